#pragma once
// The zombie's attack: four times a second it looks for the player, a friendly soldier or a
// barricade within reach in front of it and, while the state manager runs the Attacking state,
// stops, faces the target, starts an attack animation now and then and deals the blow.
// ZombieAttack, on the attack animation states, tells it whether one is playing and whether its
// hitting window is open.

#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/coroutine.h"
#include "engine/core/layers.h"
#include "engine/nav/nav_agent.h"

class RotwalkZombieStateManager;
class playercontroller;
class Barricade;
class SoldierAI;

struct ZombieAttackBehaviour {
    fl::Handle<playercontroller> Player;
    fl::Handle<::Barricade> Barricade;
    fl::Handle<SoldierAI> ShooterAI;
    float AttackDistance = 2;
    float Angle = 90;                 // width of the attack cone, degrees
    float SearchIterationTime = 0.25f;
    fl::LayerMask targetMask = 9;     // layers 0 and 3
    fl::LayerMask obstacleMask = 10;  // layers 1 and 3
    float AttackDelay = 1;
    int maxDamage = 10;               // exclusive
    int minDamage = 5;
    fl::Handle<RotwalkZombieStateManager> _stateManager;
    fl::Handle<fl::Animator> _animator;
    fl::Handle<fl::NavMeshAgent> _RotwalkAgent;
    bool isAttacking = false;
    bool isattackStart = false;
    bool hasAttacked = false;
    bool canAttack = false;
    bool isAttackingBarricades = false;
    float _timer = 0;
    std::vector<fl::Handle<fl::GameObject>> visibleTargets;

    void Initialize(RotwalkZombieStateManager& mgr, fl::NavMeshAgent* nav, fl::Animator* anim);
    fl::Task SearchAttackTargetsCoroutine();
    void SearchAttackTargets();
    void Attack();
    // The target the blows go to: the player only while neither a barricade nor a soldier is set,
    // else the barricade before the soldier. Null for none.
    fl::GameObject* effectiveTarget() const;
};
