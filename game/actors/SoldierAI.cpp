#include "game/actors/SoldierAI.h"

#include <cmath>

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"

void SoldierAI::onDamage(float amount) {
    if (dead) return;
    if (!std::isfinite(amount)) {
        fl::logError("actors", fl::str("soldier '", gameObject().path(), "': damage that is not a number refused"));
        return;
    }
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
