#pragma once
// PunchHit: the fists and the knife. A weapon of its own in the arsenal (the fist weapon), and the
// knife a firearm shows for one attack while "Knife" is held. An attack is a short melee ray a
// fixed 0.3 s after the swing starts; the attack clip's length sets the rate. The fists show no
// crosshair and report an empty clip; "ThrowGrenade" hands over to the grenade thrower.

#include <string>

#include "engine/core/coroutine.h"
#include "engine/core/game_object.h"

namespace fl {
class AudioSource;
class AnimationPlayer;
}  // namespace fl
class raycastfire;
class playercontroller;
class weaponselector;

class PunchHit : public fl::Behaviour<PunchHit> {
public:
    fl::Vec3 normalposition{0.f};
    float speed = 2;  // pose easing, local units a second
    fl::Handle<fl::GameObject> player;
    fl::Handle<fl::AudioSource> myAudioSource;    // its own clip when the weapon comes out
    fl::Handle<fl::AudioSource> fireAudioSource;  // the swing
    std::string fireAnimsA = "Attack";            // the attack clip
    std::string hideA = "Hide";                   // the put-away clip
    float normalFOV = 65, weaponnormalFOV = 32;
    bool isA = true;  // attack allowed
    float inaccuracy = 0.02f, force = 500, damage = 50, range = 2;
    fl::Vec3 retractPos{0.f};
    bool retract = false;  // tucked away while a grenade is thrown
    fl::Handle<fl::GameObject> rayfirer, grenadethrower;
    fl::Vec3 wantedrotation{0.f};
    fl::Handle<raycastfire> weaponfirer;
    fl::Handle<weaponselector> inventory;
    fl::Handle<fl::GameObject> weaponcamera;
    fl::Handle<playercontroller> playercontrol;
    fl::Handle<fl::AnimationPlayer> myanimation;

    void onstart();
    void doNormal();
    void doRetract();
    void fire();
    fl::Task firedelayed(float waitTime);
    fl::Task setThrowGrenade();

    void awake() override;
    void start() override;
    void update() override;

    static void reflect(fl::Reflector<PunchHit>& r);

private:
    bool clipPlaying() const;
    void findInventory();
};
