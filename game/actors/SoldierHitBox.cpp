#include "game/actors/SoldierHitBox.h"

#include "game/actors/SoldierHealth.h"
#include "game/hud/InGameProperties.h"
#include "game/weapons/WeaponCore.h"

bool SoldierHitBox::isHead() const { return gameObject().name == weaponcore::kHeadCollider; }

void SoldierHitBox::playerDamage(float amount) {
    SoldierHealth* h = health.get();
    if (!h || h->deadBeforeThisFrame()) return;
    h->recordPlayerHit(isHead());
    // Every head hit counts and pays, the one that kills included.
    if (isHead())
        if (InGameProperties* hud = InGameProperties::Instance(world())) hud->HeadShotEvent();
    if (multiplier > 1.f) h->Damage(amount * (multiplier - 1.f));
}
