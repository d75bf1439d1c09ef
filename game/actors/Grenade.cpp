/*
 * Burns a fuse in a coroutine begun at start, then sets off the shared blast and destroys the
 * object. Explode can also be called early by hand or by its reflected name, and the exploded flag
 * lets just the first call through. Collisions only make sound.
 */
#include "game/actors/Grenade.h"

#include <algorithm>

#include "engine/audio/audio_source.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "game/actors/Explosion.h"

void Grenade::reflect(fl::Reflector<Grenade>& r) {
    r.field("fuse", &Grenade::fuse)
        .field("radius", &Grenade::radius)
        .field("blastDamage", &Grenade::blastDamage)
        .field("pushForce", &Grenade::pushForce)
        .field("upwardsModifier", &Grenade::upwardsModifier)
        .field("explosionEffect", &Grenade::explosionEffect)
        .field("bounceSpeed", &Grenade::bounceSpeed)
        .field("exploded", &Grenade::exploded)
        .op("Explode", &Grenade::Explode);
}

void Grenade::start() { startCoroutine(burn()); }

fl::Task Grenade::burn() {
    co_await fl::waitSeconds(fuse);
    Explode();
}

void Grenade::Explode() {
    if (exploded) return;
    // Set before the blast, so a call arriving while explode runs returns at once.
    exploded = true;
    // The values are matched to Blast's fields by position, so their order must follow that
    // struct.
    Blast blast{radius, blastDamage, pushForce, upwardsModifier, explosionEffect};
    blast.byPlayer = thrownByPlayer;
    explode(world(), transform().position(), blast, &gameObject());
    world().destroy(gameObject());
}

void Grenade::onCollisionEnter(const fl::Collision& collision) {
    const float speed = glm::length(collision.relativeVelocity);
    fl::AudioSource* s = bounceSource.get();
    if (!s || !bounceSound || speed < bounceSpeed || s->isPlaying()) return;
    s->clip = bounceSound;
    // An impact at 4 units per second plays at volume 0.5; one at 1.5 gives 0.1875 and is raised
    // to 0.2.
    s->volume = std::clamp(speed / 8.f, 0.2f, 1.f);
    s->pitch = 0.9f + 0.2f * random().value();
    s->play();
}
