/*
 * Runs the zombie's hunger as a cycle of full belly, slow emptying and meal. DepleteHunger counts
 * the full time and then lowers currentHunger, which sets canEat; Eat, called step by step, raises
 * it again and closes the meal through ExitEatBehaviour. The two share isEating, which halts the
 * clock during a meal, and canEat, which stays false after a meal until the belly starts to empty
 * again.
 */
#include "game/enemies/ZombieEatingBehaviour.h"

#include <algorithm>

#include "engine/core/world.h"
#include "game/enemies/RotwalkZombieStateManager.h"

using namespace fl;

namespace {
Transform* headOf(Animator* a) {
    if (!a) return nullptr;
    if (Transform* head = a->getBoneTransform(HumanBone::Head)) return head;
    return a->getBoneTransform("mixamorig:Head");
}
}  // namespace

void ZombieEatingBehaviour::Initialize(RotwalkZombieStateManager& mgr, NavMeshAgent* nav, Animator* anim) {
    _stateManager = &mgr;
    _RotwalkAgent = nav;
    _animator = anim;
    currentHunger = Hunger;
    // Remembers whether head tracking was on at the start, so a meal switches back on only what it
    // switched off.
    cacheHeadTrack = mgr.chaseBehaviour.useHeadTrack;
    // Only the effect is set up below this line, so a zombie without one still has its hunger and
    // handles ready.
    if (EatingPfx.empty()) return;
    Transform* head = headOf(anim);
    GameObject* copy = mgr.world().instantiate(EatingPfx, Vec3(0.f), identityQuat(), head ? head : &mgr.transform());
    if (!copy) return;
    copy->transform().setLocalPosition(Vec3(0.f));
    copy->transform().setLocalRotation(identityQuat());
    if (auto* ps = copy->getComponentInChildren<ParticleSystem>(true)) {
        // Stopped at once, so the effect stays quiet until StartEatBehaviour finds the biting
        // animation playing.
        ps->Stop(true);
        Pfx = ps;
    }
}

Task ZombieEatingBehaviour::DepleteHunger() {
    while (true) {
        if (RotwalkZombieStateManager* mgr = _stateManager.get(); mgr && !isEating) {
            const float dt = mgr->time().deltaTime();
            // With the defaults the belly stays full for 15 s, then loses 3 a second and is empty
            // about 33 s later.
            if (_timer >= bellyFilledDuration) {
                float next = currentHunger - depletionRate * dt;
                // The last point is dropped at once: a result of 1 or less becomes 0.
                currentHunger = next > 1 ? next : 0;
                canEat = true;
            } else {
                _timer += dt;
            }
            currentHunger = std::clamp(currentHunger, 0.f, Hunger);
        }
        co_await nextFrame();
    }
}

void ZombieEatingBehaviour::Eat() {
    if (currentHunger < Hunger && canEat) {
        StartEatBehaviour();
        // The meal ends within one point of full, at 99 of 100; from 40, at 6 a second, that takes
        // about 10 s.
        if (currentHunger >= Hunger - 1) ExitEatBehaviour();
    }
    currentHunger = std::clamp(currentHunger, 0.f, Hunger);
}

void ZombieEatingBehaviour::StartEatBehaviour() {
    RotwalkZombieStateManager* mgr = _stateManager.get();
    if (!mgr) return;
    currentHunger += replenishRate * mgr->time().deltaTime();
    isEating = true;
    mgr->animBool("Eating", true);
    if (NavMeshAgent* agent = mgr->Locomotion.RotwalkAgent.get()) agent->isStopped = true;
    if (cacheHeadTrack) mgr->chaseBehaviour.useHeadTrack = false;
    if (ParticleSystem* ps = Pfx.get())
        if (Animator* a = _animator.get(); a && a->getCurrentAnimatorStateInfo(0).isName("Biting Loop") && !ps->isPlaying())
            ps->Play();
}

// Ends a meal at any level of hunger. The timer and canEat are reset together, so the full-belly
// wait starts over.
void ZombieEatingBehaviour::ExitEatBehaviour() {
    RotwalkZombieStateManager* mgr = _stateManager.get();
    if (!mgr) return;
    mgr->animBool("Eating", false);
    currentHunger = Hunger;  // a meal always ends with a full belly
    if (NavMeshAgent* agent = _RotwalkAgent.get()) agent->isStopped = false;
    _timer = 0;
    canEat = false;
    mgr->chaseBehaviour.clearTarget();
    // A zombie killed at its meal stays dead.
    if (mgr->currentZombieState != ZombieStates::Die) mgr->currentZombieState = ZombieStates::Patrolling;
    isEating = false;
    // The food is freed for other zombies before the handle is dropped, since afterwards it could
    // not be reached.
    if (GameObject* food = currentFoodSource.get())
        if (auto* f = food->getComponent<FoodObject>()) f->_availability = FoodAvailability::Available;
    currentFoodSource.reset();
    if (cacheHeadTrack) mgr->chaseBehaviour.useHeadTrack = true;
    if (ParticleSystem* ps = Pfx.get()) ps->Stop();
}

void ZombieEatingBehaviour::Eatingparticle() {
    RotwalkZombieStateManager* mgr = _stateManager.get();
    if (!mgr || EatingPfx.empty()) return;
    Transform* head = headOf(_animator.get());
    // Without a head bone the effect appears 1.6 above the zombie's origin.
    Vec3 at = head ? head->position() : mgr->transform().position() + Vec3(0, 1.6f, 0);
    if (GameObject* copy = mgr->world().instantiate(EatingPfx, at))
        if (auto* ps = copy->getComponentInChildren<ParticleSystem>(true)) ps->Play();
}

void FoodObject::onTriggerEnter(Collider& other) {
    // Food nobody has claimed ignores the touch, so _Zombie is recorded only while the food is
    // taken.
    if (_availability != FoodAvailability::UnAvailable || !other.gameObject().compareTag("RotwalkZombie")) return;
    if (auto* zombie = other.gameObject().getComponentInParent<RotwalkZombieStateManager>()) _Zombie = zombie;
}
