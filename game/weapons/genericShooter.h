#pragma once
// genericShooter: one hand-held firearm of the player, an object under the weapon camera. While it
// is the active weapon it reads the fire, aim, reload, grenade, knife and melee buttons every frame,
// fires through the hitscan component, kicks the view, counts the clip and the reserve, eases
// between its hip, aiming and tucked-away poses, zooms the cameras, flashes the muzzle, throws out
// casings and hands over to the grenade thrower, the knife or the melee object for their clips.
//
// Sections: fields (tuning, scene references, state) · operations · sequences · callbacks.
//
// The rate of fire is the fire clip's: a shot is refused while any clip of the weapon's clip player
// plays, so the clip's length over fireAnimSpeed is the time between shots.

#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/core/coroutine.h"
#include "engine/core/game_object.h"
#include "engine/physics/collider.h"

namespace fl {
class AudioSource;
class AnimationPlayer;
}  // namespace fl
class raycastfire;
class playercontroller;
class weaponselector;
class camerarotate;
class Outline;

class genericShooter : public fl::Behaviour<genericShooter> {
public:
    // ---- Poses and cameras ----
    fl::Vec3 normalposition{0.f}, aimposition{0.f}, retractPos{0.f};
    float aimFOV = 45, normalFOV = 65;
    float weaponnormalFOV = 32, weaponaimFOV = 20;
    float speed = 1;  // pose easing, local units a second

    // ---- Sounds ----
    fl::Handle<fl::AudioSource> myAudioSource;    // ready, reload and empty click
    fl::Handle<fl::AudioSource> fireAudioSource;  // the shot
    fl::AudioClipPtr emptySound, fireSound, readySound, reloadSound;

    // ---- Ballistics ----
    int projectilecount = 1;
    float inaccuracy = 0.02f;  // current spread, handed to the hitscan component every frame
    float spreadNormal = 0.08f, spreadAim = 0.02f;
    float force = 500;
    float damage = 0;
    float range = 100;
    float recoil = 0;  // this frame's kick: maxrecoil at the hip, 0 while aiming
    float maxrecoil = 0;

    // ---- Clips (names on the weapon's clip player) ----
    std::string fireAnim = "Fire", reloadAnim = "Reload", readyAnim = "Ready", hideAnim = "Hide";
    float fireAnimSpeed = 1.1f;

    // ---- Casings, rounds, muzzle ----
    std::string shell;  // casing template
    fl::Handle<fl::GameObject> shellPos;
    float shellejectdelay = 0;
    int ammo = 200;        // in reserve
    int currentammo = 20;  // in the clip
    int clipSize = 20;     // replaced on the first frame by the scene's currentammo
    fl::Handle<fl::GameObject> muzzle;       // the flash; also where the aim ray starts
    fl::Handle<fl::GameObject> muzzlesmoke;  // one puff per shot
    fl::Handle<fl::GameObject> clipShell;    // the visible magazine, hidden for half a reload
    fl::Handle<fl::GameObject> weaponcamera;
    fl::Handle<fl::GameObject> recoilCamera;  // carries camerarotate
    float nextField = 0, weaponnextfield = 0;
    fl::Vec3 wantedrotation{0.f};

    // ---- State ----
    bool canaim = true, canfire = true, canreload = true;
    bool retract = false;
    bool isreloading = false;

    // ---- Hand-offs and the player ----
    fl::Handle<fl::GameObject> grenadethrower, meleeweapon, punch;
    fl::Handle<fl::GameObject> rayfirer;
    fl::Handle<fl::GameObject> player;
    fl::Handle<raycastfire> weaponfirer;
    fl::Handle<playercontroller> playercontrol;
    fl::Handle<weaponselector> inventory;
    fl::Handle<camerarotate> cameracontroller;
    fl::Handle<fl::AnimationPlayer> myanimation;
    fl::RaycastHit hit;  // this frame's aim ray; its pointers are only read in the frame they were made
    fl::Handle<Outline> enemy;

    // ---- Operations ----
    void fire();
    void reload();
    void onstart();
    void doNormal() { onstart(); }
    void doRetract();
    // Replaces the reserve (it is not added to).
    void pickAmmo(int inventoryAmmo);

    // ---- Sequences ----
    fl::Task setThrowGrenade();
    fl::Task SetPunchHitter();
    fl::Task setMelee();
    fl::Task ejectshell(float waitTime);
    fl::Task deactivateShell(float waitTime);
    fl::Task setreload(float waitTime);
    fl::Task flashthemuzzle();

    // ---- Callbacks ----
    void awake() override;
    void start() override;
    void update() override;
    void onDisable() override;

    static void reflect(fl::Reflector<genericShooter>& r);

private:
    bool animationPlaying() const;
    int sfxVolume() const;
    void aimRay();
    void zoom(float dt);
    void releaseSharedFlags();
    void findInventory();
    fl::Handle<fl::GameObject> handoff_;  // the hand-off object shown right now, if any
};
