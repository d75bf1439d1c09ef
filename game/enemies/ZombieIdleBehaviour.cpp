/*
 * Holds the zombie in place step by step while it fades the walk blend, drops the chase target and
 * advances the manager's shared delay timer.
 */
#include "game/enemies/ZombieIdleBehaviour.h"

#include <algorithm>

#include "game/enemies/RotwalkZombieStateManager.h"

using namespace fl;

void ZombieIdleBehaviour::Initialize(RotwalkZombieStateManager& mgr, NavMeshAgent* nav, Animator* anim) {
    _stateManager = &mgr;
    _RotwalkAgent = nav;
    _animator = anim;
    mgr.animFloat("idleAnimation", idleAnimation);
}

void ZombieIdleBehaviour::Idle() {
    RotwalkZombieStateManager* mgr = _stateManager.get();
    if (!mgr) return;
    const float dt = mgr->time().deltaTime();
    if (NavMeshAgent* agent = _RotwalkAgent.get()) agent->isStopped = true;
    float& walk = mgr->Locomotion.walkAnimation;
    // At the default rate of 5, a dt of 0.02 removes a tenth of the blend; the clamp stops a long
    // frame at 0.
    walk += (0 - walk) * std::clamp(dt * idleTransitionDuration, 0.f, 1.f);
    mgr->animFloat("Vertical", walk);
    if (Animator* a = _animator.get()) a->applyRootMotion = false;
    mgr->chaseBehaviour.clearTarget();
    if (mgr->_globalDelayTimer < mgr->patrolBehaviour.PatrolDelay) mgr->_globalDelayTimer += dt;
}
