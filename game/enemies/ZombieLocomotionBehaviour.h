#pragma once
// The locomotion record every zombie behaviour shares: the navigation agent, the walk blend written
// to the animator float "Vertical", and the turn-on-the-spot thresholds.

#include "engine/nav/nav_agent.h"

struct ZombieLocomotionBehaviour {
    fl::Handle<fl::NavMeshAgent> RotwalkAgent;
    float walkAnimation = 0;
    bool mirrorLocomotion = false;
    bool useTurnOnSpot = true;
    float PatrolAngleThreshold = 65;
    float ChaseAngleThreshold = 150;
};
