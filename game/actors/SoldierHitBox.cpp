#include "game/actors/SoldierHitBox.h"

#include "game/actors/SoldierHealth.h"
#include "game/weapons/WeaponCore.h"

bool SoldierHitBox::isHead() const { return gameObject().name == weaponcore::kHeadCollider; }

void SoldierHitBox::playerDamage(float amount) {
    SoldierHealth* h = health.get();
    if (!h || h->dead) return;
    h->recordPlayerHit(isHead());
    if (multiplier > 1.f) h->Damage(amount * (multiplier - 1.f));
}
