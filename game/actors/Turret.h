#pragma once
// A mounted gun: it turns toward the nearest enemy in sight within its arc, and fires bursts at it
// under the same fair-shooting rules as a soldier (a reaction time, bursts and pauses, a cone that
// widens with range and with the target's speed). It sits on the turret's root beside a health
// record, so it can be shot to pieces; enemy turrets fight the player and friendly soldiers.
//
// The parts: `yawPivot` turns about the vertical, `barrel` (below it) tips up and down, shots leave
// from `muzzle`. Without a muzzle it only turns.

#include <string>

#include "engine/core/game_object.h"
#include "game/actors/SoldierShooting.h"

class SoldierHealth;

namespace fl {
class AudioSource;
}

class Turret : public fl::Behaviour<Turret> {
public:
    fl::Handle<fl::GameObject> yawPivot;
    fl::Handle<fl::GameObject> barrel;
    fl::Handle<fl::GameObject> muzzle;
    fl::Handle<fl::GameObject> flash;
    bool friendly = false;
    float arc = 70.f;          // degrees either side of the way it faces at rest
    float turnSpeed = 90.f;    // degrees a second
    float minPitch = -20.f;    // degrees, down
    float maxPitch = 35.f;     // degrees, up
    std::string tracer = "Tracer";
    std::string shotSound = "rifle_shot";

    fl::Handle<fl::GameObject> target;  // the enemy it aims at
    int shotsFired = 0;
    int hits = 0;

    bool alive() const;
    fl::Vec3 aimPoint() const;  // where enemies aim at it
    void noteAttacker(fl::Vec3 from) {}

    void awake() override;
    void start() override;
    void onEnable() override;
    void onDisable() override;
    void update() override;

    static void reflect(fl::Reflector<Turret>& r);

private:
    bool inArc(fl::Vec3 point) const;
    void look();
    void aim(float dt);
    void shoot();

    fl::Handle<SoldierHealth> health_;
    fl::Handle<fl::AudioSource> audio_;
    fl::Handle<fl::GameObject> player_;
    soldiershots::BurstTimer burst_;
    float restYaw_ = 0;
    float yaw_ = 0, pitch_ = 0;   // the gun's turn from rest, degrees
    float nextLook_ = 0;
    float flashOff_ = 0;
    fl::Vec3 aimAt_{0.f};
    fl::Vec3 targetVelocity_{0.f};
    bool sees_ = false;
};
