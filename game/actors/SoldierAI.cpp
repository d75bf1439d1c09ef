/*
 * Keeps plain health fields in step with a separate record, copying from it on waking and on each
 * update. Damage goes through that record when there is one, or else comes off the local counter,
 * which leads to death at zero.
 */
#include "game/actors/SoldierAI.h"

#include <cmath>

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "game/actors/SoldierHealth.h"

void SoldierAI::awake() {
    record_ = gameObject().getComponent<SoldierHealth>();
    follow();
}

void SoldierAI::update() { follow(); }

// Health and death follow the soldier's health record, when it has one; a Health written here (the
// console, a test) is written through to the record first.
void SoldierAI::follow() {
    SoldierHealth* h = record_.get();
    if (!h) return;
    // mirrored_ starts at 0, so the first call pushes a nonzero starting Health into a living
    // record.
    if (Health != mirrored_ && !h->dead) {
        // The blow is one point more than what is left: 30 health gives 31.
        if (Health <= 0) h->Damage(std::max(0.f, h->health) + 1);
        else h->health = static_cast<float>(Health);
    }
    // Rounding up shows 0.2 health as 1, so a living soldier does not read as 0.
    Health = static_cast<int>(std::ceil(std::max(0.f, h->health)));
    mirrored_ = Health;
    maxHealth = static_cast<int>(std::ceil(std::max(0.f, h->maxHealth)));
    dead = h->dead;
    if (dead) Health = 0;
}

void SoldierAI::Damage(float amount) {
    if (record_) return;  // the health record answers "Damage" itself
    onDamage(amount);
}

void SoldierAI::onDamage(float amount) {
    if (dead) return;
    if (!std::isfinite(amount)) {
        fl::logError("actors", fl::str("soldier '", gameObject().path(), "': damage that is not a number refused"));
        return;
    }
    if (SoldierHealth* h = record_.get()) {
        h->Damage(amount);
        // Copying back now lets the caller see the new Health and dead before the next update.
        follow();
        return;
    }
    // Rounds to nearest: 0.4 takes nothing, 0.5 takes one point.
    long points = std::lround(amount);
    Health = static_cast<int>(std::max<long>(static_cast<long>(Health) - points, 0));
    if (Health <= 0) die();
}

void SoldierAI::die() {
    Health = 0;
    dead = true;
    gameObject().tag = "Dead";
    for (fl::Collider* c : gameObject().getComponentsInChildren<fl::Collider>()) c->setEnabled(false);
    if (auto* anim = gameObject().getComponentInChildren<fl::Animator>())
        if (anim->hasParameter("Death")) anim->setTrigger("Death");
    world().destroy(gameObject(), removeDelay);
}
