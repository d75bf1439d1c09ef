/*
 * Sets an object off once, at once or after a fuse, with exploded and lit_ turning away repeat
 * calls.
 */
#include "game/actors/explosive.h"

#include "engine/core/world.h"
#include "game/actors/Explosion.h"

void explosive::Damage(float) {
    if (exploded) return;
    exploded = true;
    fl::World& w = world();
    explode(w, transform().position(), Blast{radius, blastDamage, pushForce, upwardsModifier, explosionEffect},
            &gameObject());
    w.destroy(gameObject());
}

void explosive::ignite(float delay) {
    if (exploded || lit_) return;
    // Written as a negation so that a NaN delay also goes off at once.
    if (!(delay > 0) || !gameObject().activeInHierarchy()) {
        Damage(0);
        return;
    }
    lit_ = true;
    startCoroutine(fuse(delay));
}

fl::Task explosive::fuse(float delay) {
    co_await fl::waitSeconds(delay);
    Damage(0);
}
