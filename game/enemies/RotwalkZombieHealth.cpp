// The zombie's health record: damage, hit reactions, the stagger and the fade after death.

#include "game/enemies/RotwalkZombieHealth.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/enemies/RotwalkZombieStateManager.h"
#include "game/enemies/ZombieHealthBar.h"
#include "game/enemies/ZombieLevel.h"

using namespace fl;

void RotwalkZombieHealth::Initialize(RotwalkZombieStateManager& mgr, NavMeshAgent* nav, Animator* anim) {
    _stateManager = &mgr;
    _RotwalkAgent = nav;
    _animator = anim;
    // The level's table sets the health; without a level (or an entry) the zombie keeps its own.
    if (ZombieLevel* level = ZombieLevel::find(mgr.world()))
        if (std::optional<int> h = level->zombieHealth()) Health = *h;
    CurrentHealth = static_cast<float>(Health);
}

void RotwalkZombieHealth::onDamage(float amt) {
    RotwalkZombieStateManager* mgr = _stateManager.get();
    if (!mgr) return;
    if (!std::isfinite(amt)) {
        logError("enemies", str("zombie '", mgr->gameObject().path(), "': damage that is not a number refused"));
        return;
    }
    // A dead zombie takes no more damage: its colliders are off, and a direct call must not kill it twice.
    if (mgr->currentZombieState == ZombieStates::Die) return;
    CurrentHealth -= amt;
    if (ZombieHealthBar* bar = healthBar.get()) bar->startSlide(CurrentHealth, static_cast<float>(Health));
    if (CurrentHealth > 0) {
        HitReaction();
    } else if (_DeathType == DeathType::Ragdoll) {
        // The push starts at the chest (the bone's place in the world).
        Vec3 centre = mgr->transform().position() + Vec3(0, 1.2f, 0);
        if (Animator* a = _animator.get())
            if (Transform* chest = a->getBoneTransform(HumanBone::Chest)) centre = chest->position();
        mgr->PerformRagdollDeath(500, centre, 10);
    } else {
        mgr->Die();
    }
    const auto& hurt = mgr->ZombieSFX._hurtSFX;
    if (!hurt.empty()) mgr->ZombieSFX.PlaySFX(hurt[static_cast<size_t>(mgr->random().range(0, static_cast<int>(hurt.size())))]);
    if (mgr->eatingBehaviour.isEating) mgr->eatingBehaviour.ExitEatBehaviour();
}

void RotwalkZombieHealth::HitReaction() {
    RotwalkZombieStateManager* mgr = _stateManager.get();
    if (!mgr) return;
    float now = mgr->time().time();
    if (now < lastplay + hitReactionDelay) return;
    mgr->animTrigger("HitReaction");
    mgr->animInt("HitID", i);
    if (lookAtCameraOnHit)
        if (GameObject* cam = mgr->world().findWithTag("MainCamera")) mgr->face(cam->transform().position());
    cooldown = false;
    i = i < hitReactionsAvailable ? i + 1 : 1;
    lastplay = now;
}

void RotwalkZombieHealth::ZombieGotHit() {
    RotwalkZombieStateManager* mgr = _stateManager.get();
    NavMeshAgent* agent = _RotwalkAgent.get();
    if (!mgr || !agent || mgr->currentZombieState == ZombieStates::Die) return;
    DisableMotion = mgr->animBool("DisableMotion");
    if (DisableMotion) {
        if (agent->remainingDistance() - agent->stoppingDistance > 0 && mgr->currentZombieState == ZombieStates::Chasing &&
            !mgr->attackBehaviour.isattackStart) {
            // Hit while chasing: it keeps running through the hit reaction.
            mgr->zombieSpeed = 2;
            agent->speed = 2;
            agent->isStopped = false;
            mgr->animFloat("Vertical", 2);
            _timer = 0;
            cooldown = true;
        } else if (CurrentHealth > 0 && mgr->currentZombieState == ZombieStates::Attacking) {
            mgr->attackBehaviour.Attack();
        }
    } else {
        mgr->animFloat("Vertical", 1);
    }
    if (_timer < _cooldownTimer && cooldown) {
        _timer += mgr->time().deltaTime();
    } else {
        _timer = 0;
        cooldown = false;
    }
}

Task RotwalkZombieHealth::FadeOnDeath() {
    RotwalkZombieStateManager* mgr = _stateManager.get();
    if (!mgr) co_return;
    co_await waitSeconds(fadeDelay);
    if (Animator* a = _animator.get()) a->setEnabled(false);
    float alpha = 1, elapsed = 0;
    while (elapsed < fadeDuration) {
        alpha += (0 - alpha) * std::clamp(elapsed / fadeDuration, 0.f, 1.f);
        // Each renderer keeps its own colour; only its opacity fades.
        for (auto& h : allRenderers)
            if (MeshRenderer* r = h.get()) r->color.a = alpha;
        elapsed += mgr->time().deltaTime();
        co_await nextFrame();
    }
    if (RotwalkZombieStateManager* m = _stateManager.get()) m->world().destroy(m->gameObject());
}
