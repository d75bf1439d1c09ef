#pragma once
// Idling: the zombie stands, its walk blend fades out and the idle clock runs toward the patrol
// delay.

#include "engine/anim/animator.h"
#include "engine/nav/nav_agent.h"

class RotwalkZombieStateManager;

struct ZombieIdleBehaviour {
    float idleTransitionDuration = 5;  // the rate of the blend-out
    float idleAnimation = 0;           // the idle variant, animator float "idleAnimation"
    fl::Handle<RotwalkZombieStateManager> _stateManager;
    fl::Handle<fl::Animator> _animator;
    fl::Handle<fl::NavMeshAgent> _RotwalkAgent;

    void Initialize(RotwalkZombieStateManager& mgr, fl::NavMeshAgent* nav, fl::Animator* anim);
    void Idle();
};
