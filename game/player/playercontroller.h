#pragma once
// playercontroller: the player's first-person body. Walking, crouching, jumping and ladder
// climbing from the movement axes; health, damage, fall damage and pick-ups; footstep sounds, the
// head and weapon animators and the view height; the health HUD; death; the walk-speed setting.
//
// Sections: fields (tuning, scene references, per-frame state) · operations · callbacks.

#include <string>

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/coroutine.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/physics/character_controller.h"
#include "engine/core/layers.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"

class playerrotate;
class weaponselector;

class playercontroller : public fl::Behaviour<playercontroller> {
public:
    bool respondstoInput = true;  // false zeroes horizontal movement (gravity and jumps still act)
    fl::Handle<fl::GameObject> mycamera;   // the view camera; its yaw is the body's heading
    fl::Handle<fl::GameObject> reference;  // made at creation; holds the heading, yaw only
    float jumpHeight = 2;
    float jumpinterval = 1.5f;
    float nextjump = 1.2f;  // engine time before which no jump starts
    float maxhitpoints = 1000;
    float hitpoints = 1000;
    fl::Handle<fl::Text> healthtext;
    fl::Handle<fl::Image> HealthBar;
    fl::Handle<fl::RawImage> painflashtexture;
    fl::Handle<fl::GameObject> recoilCamera;  // carries the vertical look
    float gravity = 20;
    float speed = 0;        // the speed used this frame
    float normalspeed = 0;  // from the stored speed setting at creation
    fl::Handle<fl::Slider> MovementSpeedBar;
    fl::Handle<fl::Text> MoveSpeedValue;
    float runspeed = 8;
    float crouchspeed = 1;
    float crouchHeight = 1;
    bool crouching = false;
    float normalHeight = 2;
    float camerahighposition = 1.75f;
    float cameralowposition = 0.9f;
    float cameranextposition = 0;
    float cameranewpositionY = 0;
    fl::Vec3 cameranewposition{0.f};
    float dampTime = 2;
    fl::Vec3 forward{0, 0, 1};
    fl::Vec3 right{1, 0, 0};
    fl::Vec3 moveDirection{0.f};  // velocity handed to the character controller, units a second
    fl::Vec3 localvelocity{0.f};
    fl::Vec3 targetDirection{0.f};
    fl::Vec3 targetVelocity{0.f};
    // Kept current by the ladder volume the player is in.
    bool climbladder = false;
    fl::Vec3 ladderposition{0.f};
    fl::Vec3 ladderforward{0, 0, 1};
    fl::Vec3 climbdirection{0, 1, 0};
    float climbspeed = 2;
    bool canclimb = true;  // cleared while crouched and while a firearm reloads
    fl::Vec3 addVector{0.f};
    bool canrun = true, canrun2 = true;
    fl::Handle<fl::AudioSource> myAudioSource;   // looping steps and climbing; the jump sound
    fl::Handle<fl::AudioSource> myAudioSource2;  // take-off and landing one-shots
    fl::AudioClipPtr walkloop, runloop, crouchloop, climbloop;
    fl::AudioClipPtr jumpclip, landclip;
    float falldamage = 0;
    float airTime = 0;
    float falltreshold = 2;  // falls up to this long do no damage
    bool prevGrounded = false;
    std::string Deadplayer;  // template spawned where the player died
    fl::Handle<fl::GameObject> weaponroot, head;
    fl::Handle<fl::Animator> weaponanimator, headanimator;
    fl::LayerMask mask = 0;  // layers that count as ceiling for the crouch test
    fl::Handle<fl::CharacterController> controller;
    fl::Handle<playerrotate> rotatescript;
    fl::Handle<weaponselector> inventory;  // on the same object
    float nextcheck = 0;  // engine time before which no landing sound plays
    // What last hurt the player with a known origin (a shooter, its projectile, a blast), recorded by
    // whoever dealt the damage through DamageFrom; the HUD's hit arrow points at it on every Damage.
    fl::Handle<fl::GameObject> lastDamageSource;

    // Takes damage off the health: pain overlay, a kick of the view, no lower bound. Death is
    // handled by the next update.
    void Damage(float damage);
    // Damage with its origin: records source for the hit arrow, then Damage.
    void DamageFrom(float damage, fl::GameObject* source);
    // Heals by 25, capped at maxhitpoints.
    void HealthPickup();
    // Toggles crouching when nothing is within 2.2 units above the player.
    void crouchcheck();
    // Stores the speed slider's value as walk and run speed and marks the setting as chosen.
    void MovementSpeedApply();
    // Shows the pain overlay on the next frame and hides it 2 s later.
    void PainFlash();

    void awake() override;
    void start() override;
    void update() override;
    void onControllerColliderHit(const fl::ControllerColliderHit& hit) override;

    static void reflect(fl::Reflector<playercontroller>& r);

private:
    fl::Task painFlashSequence();
    void setAnimatorBool(const char* name, bool value);
    void footsteps();
    void dieHere();
};
