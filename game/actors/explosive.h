#pragma once
// An explosive object (a barrel, a gas tank): any damage sets it off. The blast sends "Damage" to
// everything in its radius (less with distance), pushes rigid bodies away and leaves an explosion
// effect; the object itself is gone.

#include <string>

#include "engine/core/game_object.h"

class explosive : public fl::Behaviour<explosive> {
public:
    float radius = 6.f;
    float blastDamage = 120.f;  // at the centre, falling off linearly to 0 at the radius
    float pushForce = 900.f;
    float upwardsModifier = 1.f;
    std::string explosionEffect = "Explosion";  // template left where it blew up
    bool exploded = false;

    // The damage operation: the first call sets it off; later ones find it already gone.
    void Damage(float amount);

    static void reflect(fl::Reflector<explosive>& r) {
        r.field("radius", &explosive::radius)
            .field("blastDamage", &explosive::blastDamage)
            .field("pushForce", &explosive::pushForce)
            .field("upwardsModifier", &explosive::upwardsModifier)
            .field("explosionEffect", &explosive::explosionEffect)
            .field("exploded", &explosive::exploded)
            .op("Damage", &explosive::Damage);
    }
};
