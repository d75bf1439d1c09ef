#include "game/actors/SoldierHealth.h"

#include "engine/anim/animator.h"
#include "engine/core/world.h"
#include "engine/physics/ragdoll.h"
#include "engine/physics/collider.h"
#include "engine/prefs/prefs_service.h"
#include "game/actors/Outline.h"
#include "game/actors/SoldierHitBox.h"
#include "game/core/PrefKeys.h"
#include "game/hud/InGameProperties.h"
#include "game/match/LevelsController.h"
#include "game/weapons/weaponselector.h"

void SoldierHealth::Damage(float amount) {
    if (dead) return;
    health -= amount;
    if (health <= 0) die();
}

void SoldierHealth::recordPlayerHit(bool head) {
    lastHitByPlayer = true;
    lastHitHead = head;
}

bool SoldierHealth::deadBeforeThisFrame() const { return dead && deathFrame != time().frameCount(); }

void SoldierHealth::die() {
    health = 0;
    dead = true;
    deathFrame = time().frameCount();
    // The kill goes on the HUD's count (team deathmatch keeps its own score).
    fl::PrefsStore* prefs = fl::prefsOf(world());
    const bool teamDeath = prefs && prefs->getString(PrefKeys::Mode) == "TeamDeath";
    if (enemy && !teamDeath)
        if (InGameProperties* hud = InGameProperties::Instance(world())) hud->BodyShotEvent();
    // A body takes no more shots and no longer lights up under the crosshair.
    for (SoldierHitBox* box : gameObject().getComponentsInChildren<SoldierHitBox>())
        if (auto* c = box->gameObject().getComponent<fl::Collider>()) c->setEnabled(false);
    if (fl::GameObject* r = meshRenderer.get())
        if (auto* outline = r->getComponent<Outline>()) outline->setEnabled(false);
    if (onDied) onDied();
    // A figure with a ragdoll goes limp from the pose it was in; the shot that killed it pushes the
    // limb it struck once the ragdoll has taken that limb's collider.
    if (auto* doll = gameObject().getComponent<fl::Ragdoll>()) {
        if (auto* animator = gameObject().getComponent<fl::Animator>()) animator->setEnabled(false);
        doll->activate();
    }
    if (weaponselector* selector = enemy ? weaponselector::Instance(world()) : nullptr) {
        if (dropWeapon) selector->DropWeapon(gameObject());
        if (dropGrenades) selector->DropGrenades(gameObject());
        if (dropHealth) selector->DropHealth(gameObject());
    }
    // Outside team deathmatch the soldier leaves its level, which wakes the next one (or wins the
    // level after the last). A soldier that was never one of the level's releases nobody.
    if (!teamDeath)
        if (LevelsController* levels = LevelsController::Instance(world()))
            if (levels->removeEnemy(gameObject())) levels->NextEnemy();
    world().destroy(gameObject(), removeDelay);
}
