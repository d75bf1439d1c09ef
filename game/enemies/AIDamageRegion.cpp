/*
 * Deals damage from a shared timer: the zombie whose call finds it full is hurt and empties it,
 * while other calls add frame time.
 */
#include "game/enemies/AIDamageRegion.h"

#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "game/enemies/RotwalkZombieStateManager.h"

void AIDamageRegion::onTriggerStay(fl::Collider& other) {
    if (!other.gameObject().compareTag("RotwalkZombie")) return;
    auto* zombie = other.gameObject().getComponent<RotwalkZombieStateManager>();
    if (!zombie) return;
    // start() sets 1, so the first contact hurts at once.
    if (_timer >= 1) {
        zombie->ZombieHealthStats.onDamage(static_cast<float>(DamagePerSecond));
        _timer = 0;
    } else {
        _timer += time().deltaTime();
    }
}
