#pragma once
// A breakable crate: answers "Damage" and breaks apart when its health runs out, leaving debris.

#include <string>

#include "engine/core/game_object.h"

class Crate : public fl::Behaviour<Crate> {
public:
    float health = 60.f;
    bool broken = false;
    std::string debris = "CrateDebris";  // template left where it broke

    void Damage(float amount);

    static void reflect(fl::Reflector<Crate>& r) {
        r.field("health", &Crate::health)
            .field("broken", &Crate::broken)
            .field("debris", &Crate::debris)
            .op("Damage", &Crate::Damage);
    }
};
