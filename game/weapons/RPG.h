#pragma once
// RPG: a rocket launcher. No hitscan: a shot sends the loaded rocket off as a flying rocket from the
// launch point and the tube stays empty, its rocket hidden, until the reload puts one back.

#include "game/weapons/FirearmBase.h"

class RPG : public fl::BehaviourOf<RPG, FirearmBase> {
public:
    fl::Handle<fl::GameObject> rocket;         // the rocket seen in the tube
    std::string projectile;                    // the flying rocket's template
    fl::Handle<fl::GameObject> projectilePos;  // where it leaves the tube

    void fire() override;
    void reload() override;
    void onstart() override;

    void update() override;

    static void reflect(fl::Reflector<RPG>& r);

protected:
    void refilled() override;
};
