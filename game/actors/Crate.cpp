/*
 * Takes damage until health reaches zero, then breaks once: broken is set first, so further blows
 * do nothing.
 */
#include "game/actors/Crate.h"

#include "engine/core/world.h"

void Crate::Damage(float amount) {
    if (broken) return;
    health -= amount;
    if (health > 0) return;
    broken = true;
    fl::World& w = world();
    if (!debris.empty() && w.hasTemplate(debris)) w.instantiate(debris, transform().position(), transform().rotation());
    w.destroy(gameObject());
}
