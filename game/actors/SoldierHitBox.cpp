#include "game/actors/SoldierHitBox.h"

#include "engine/core/world.h"
#include "game/actors/SoldierBrain.h"
#include "game/actors/SoldierFire.h"
#include "game/actors/SoldierHealth.h"
#include "game/actors/Turret.h"
#include "game/hud/InGameProperties.h"
#include "game/weapons/WeaponCore.h"

bool SoldierHitBox::isHead() const { return gameObject().name == weaponcore::kHeadCollider; }

void SoldierHitBox::playerDamage(float amount) {
    SoldierHealth* h = health.get();
    if (!h || h->deadBeforeThisFrame()) return;
    h->recordPlayerHit(isHead());
    // The soldier learns where the shot came from: it flinches away from it and, not seeing the
    // player, goes to look (a sniper beyond earshot included).
    if (fl::GameObject* player = soldierfire::findPlayer(world())) {
        fl::Vec3 from = player->transform().position();
        if (auto* b = h->gameObject().getComponent<SoldierBrain>()) b->noteAttacker(from);
        if (auto* t = h->gameObject().getComponent<Turret>()) t->noteAttacker(from);
    }
    // Every head hit counts and pays, the one that kills included.
    if (isHead())
        if (InGameProperties* hud = InGameProperties::Instance(world())) hud->HeadShotEvent();
    if (multiplier > 1.f) h->Damage(amount * (multiplier - 1.f));
}
