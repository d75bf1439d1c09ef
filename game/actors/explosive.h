#pragma once
// An explosive object (a barrel, a gas tank): any damage sets it off. It goes up in one explosion
// (damage with falloff and line of sight, a push, the effect) and is gone. A blast next to it sets
// it off a moment later, so a row of barrels goes up one after another.

#include <string>

#include "engine/core/coroutine.h"
#include "engine/core/game_object.h"

class explosive : public fl::Behaviour<explosive> {
public:
    float radius = 6.f;
    float blastDamage = 120.f;  // at the centre, falling off linearly to 0 at the radius
    float pushForce = 40.f;  // impulse (N·s) at the centre
    float upwardsModifier = 1.f;
    float chainDelay = 0.15f;  // seconds from a neighbour's blast to this one
    std::string explosionEffect = "Explosion";  // template left where it blew up
    bool exploded = false;

    // The damage operation: the first call sets it off; later ones find it already gone.
    void Damage(float amount);
    // Sets it off after a delay (once; a fuse already burning is left alone).
    void ignite(float delay);

    static void reflect(fl::Reflector<explosive>& r) {
        r.field("radius", &explosive::radius)
            .field("blastDamage", &explosive::blastDamage)
            .field("pushForce", &explosive::pushForce)
            .field("upwardsModifier", &explosive::upwardsModifier)
            .field("chainDelay", &explosive::chainDelay)
            .field("explosionEffect", &explosive::explosionEffect)
            .field("exploded", &explosive::exploded)
            .op("Damage", &explosive::Damage)
            .op("ignite", &explosive::ignite);
    }

private:
    fl::Task fuse(float delay);
    bool lit_ = false;
};
