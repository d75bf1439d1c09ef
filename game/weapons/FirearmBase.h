#pragma once
// FirearmBase: what every hand-held gun of the player shares, whatever its kind. The general
// firearm (genericShooter) and each other kind (shotgun, sniper, minigun, machinegun,
// akimboShooter, Thumper, RPG, flashlight) derive from it and write their own frame, shot and
// reload from the steps here: the aim ray with auto-fire and the enemy outline, the camera zoom,
// the hip, aiming and tucked-away poses, the grenade, knife and melee hand-offs, the dry clip, the
// magazine refill, casings and the muzzle flash.
//
// Sections: fields (poses and cameras, sounds, ballistics, clips, rounds, state, hand-offs) ·
// operations · sequences · callbacks · the frame's steps for the kinds · helpers.
//
// The rate of fire is the fire clip's: a shot is refused while any clip of the weapon's clip
// player plays (and while a kind's own shot or reload cycle runs between two clips).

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

class FirearmBase : public fl::Component {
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
    fl::RaycastHit hit;  // this frame's aim ray; cleared once read (its pointers last one frame)
    fl::Handle<Outline> enemy;

    // ---- Operations ----
    virtual void fire() = 0;
    virtual void reload() = 0;
    virtual void onstart();
    void doNormal() { onstart(); }
    virtual void doRetract();
    // Replaces the reserve (it is not added to).
    void pickAmmo(int inventoryAmmo);

    // ---- Sequences ----
    fl::Task setThrowGrenade();
    fl::Task SetPunchHitter();
    fl::Task setMelee();
    fl::Task ejectshell(float waitTime);
    fl::Task deactivateShell(float waitTime);
    // The magazine reload: the refill at half the clip, ready at its end.
    fl::Task setreload(float waitTime);
    fl::Task flashthemuzzle();

    // ---- Callbacks ----
    void awake() override;
    void start() override;
    void onDisable() override;

    static void reflect(fl::Reflector<FirearmBase>& r);

protected:
    // ---- The frame's steps, for the kinds to put together in their own order ----
    // Which steps a kind's frame takes, in the general firearm's order.
    struct FrameSteps {
        bool manualReload = true;
        bool autoShoot = true;  // fires at a soldier's hit box on its own when the player asked for it
        bool outline = true;    // lights up the soldier the muzzle points at
        bool knife = false;     // only the general firearm hands over to the knife
        bool melee = true;
    };
    // The whole frame of a firearm: manual reload, aim ray, spread, zoom, the clip for the HUD,
    // the hand-offs, the pose and its rotation, the dry clip and the trigger.
    void firearmFrame(const FrameSteps& steps, bool fireInput, bool aimInput);
    bool held(const char* button) const;   // a virtual button held
    bool axis(const char* name) const;     // a virtual axis above 0.1
    // The fire and aim inputs of the general firearm: "Fire2" held, or the axes "Fire1" / "Aim".
    bool standardFireInput() const { return held("Fire2") || axis("Fire1"); }
    bool standardAimInput() const { return held("Fire2") || axis("Aim"); }
    void manualReload();
    // The ray from the muzzle along the weapon's forward: auto-fire at a soldier's hit box when the
    // player asked for it, and the outline of the soldier the muzzle points at.
    void aimRay(bool autoShoot, bool outline);
    void spreadToFirer();
    void zoom(float dt);
    void publishClip();
    // The grenade (at most one a second of level time), the knife and the melee hand-offs.
    void handOffs(bool knife, bool melee);
    // Tucked away during a hand-off; otherwise the aiming or the hip pose, spread and kick.
    void pose(bool aimInput, float dt);
    void easeRotation(float dt);
    // An empty clip: dry when the reserve is gone too (the trigger clicks), else a reload.
    void emptyClip(bool fireInput);
    // Fires on the trigger when it may; the aim marker is hidden while aiming (unless the kind
    // keeps it, as a gun that does not zoom does).
    void trigger(bool fireInput, bool hideMarkerWhileAiming = true);

    // ---- Helpers ----
    // Any clip of the weapon plays, or a shot or reload cycle runs between two of them.
    virtual bool animationPlaying() const;
    int sfxVolume() const;
    void findInventory();
    float clipLength(const std::string& clip) const;  // 0 for a clip the weapon does not have
    // Plays a clip of the weapon's clip player (nothing for one it does not have).
    void playClip(const std::string& clip, float clipSpeed = 1.f);
    // Plays a clip on a source once, at a volume; nothing without a source or a clip.
    static void playOn(fl::AudioSource* source, const fl::AudioClipPtr& clip, float volume, float pitch = 1.f);
    // The same at the source's own volume.
    static void replay(fl::AudioSource* source, const fl::AudioClipPtr& clip, float pitch = 1.f);
    // The weapon's local position jumps along z by a random amount in [lo, hi].
    void kickBack(float lo, float hi);
    // The shot's sound on a source: pitched 0.9 plus up to `pitchSpread` more; it plays only when
    // `audible` (most kinds follow the effects setting).
    void playShot(const fl::Handle<fl::AudioSource>& source, float pitchSpread, bool audible);
    // The view kicks up by recoil × frame time × 20 degrees.
    void viewKick();
    // All of the weapon's rays (or one ray per count through firebullet), traced from this muzzle.
    void castRays(const fl::Handle<fl::GameObject>& from, bool rayByRay);
    void releaseSharedFlags();
    // A reload under way holds the player from climbing and switching and the weapon from aiming;
    // its end lets them go. `cycle` also holds the trigger between the reload's clips.
    void beginReloading(bool cycle);
    void endReloading();
    // What a kind adds to the magazine reload: at the refill (a rocket back in the tube) and once
    // the weapon is ready again (the HUD's reload indicator goes off).
    virtual void refilled() {}
    virtual void reloadDone() {}
    // A casing from one ejection port, a flash at one muzzle (for the guns with two).
    fl::Task ejectFrom(fl::Handle<fl::GameObject> port, float waitTime);
    fl::Task flashAt(fl::Handle<fl::GameObject> flash, fl::Handle<fl::GameObject> smoke);
    void beginEjectShell(float w) { startCoroutine(ejectshell(w)); }
    void beginFlash() { startCoroutine(flashthemuzzle()); }
    void dorecoil();  // the vertical look's own kick, by this frame's recoil

    bool cycling_ = false;  // a kind's shot or reload cycle runs (shotgun pump, sniper bolt)

private:
    fl::Task handOff(fl::Handle<fl::GameObject> target, const char* message);
    fl::Handle<fl::GameObject> handoff_;  // the hand-off object shown right now, if any
};

// The reflection of a kind: the shared table first, then the kind's own fields.
template <class Kind>
void reflectFirearm(fl::Reflector<Kind>& r) {
    auto base = r.template base<FirearmBase>();
    FirearmBase::reflect(base);
}
