#pragma once
// RotwalkZombieStateManager: the component on every zombie. It owns the zombie's behaviour records,
// builds them when the zombie is created, and each physics step chooses the zombie's state and
// runs that state's behaviour. It also answers the zombie's triggers (noise, destination markers,
// food), drives root motion and the head's look, carries the zombie over off-mesh links, and
// performs death.
//
// Sections: the records it owns (patrol, sight, chase, off-mesh, sounds) · the component (fields,
// creation, the state step, triggers, death, animator callbacks).
//
// Zombies released by a wave spawner (they carry a SpawnHelper) always chase its target; the others
// find targets by sight and noise, patrol their path and idle.

#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/coroutine.h"
#include "engine/core/layers.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/nav_components.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "game/enemies/DrawGizmos.h"
#include "game/enemies/RotwalkZombieHealth.h"
#include "game/enemies/ZombieAttackBehaviour.h"
#include "game/enemies/ZombieEatingBehaviour.h"
#include "game/enemies/ZombieIdleBehaviour.h"
#include "game/enemies/ZombieLocomotionBehaviour.h"
#include "game/enemies/ZombiePaths.h"
#include "game/enemies/ZombieStates.h"

class RotwalkZombieStateManager;

// ---- Patrol: along a WaypointsPath, idling at each waypoint ----
struct ZombiePatrolBehaviour {
    fl::Handle<WaypointsPath> PatrolPath;
    float PatrolAnimation = 1;  // walk blend while patrolling
    float PatrolDelay = 3;      // idle time before patrolling
    bool resetPath = false;     // pick the next waypoint at once
    int currentWaypoint = 0;
    int nextWaypoint = 0;
    fl::Handle<RotwalkZombieStateManager> _stateManager;
    fl::Handle<fl::Animator> _animator;
    fl::Handle<fl::NavMeshAgent> _RotwalkAgent;

    void Initialize(RotwalkZombieStateManager& mgr, fl::NavMeshAgent* nav, fl::Animator* anim);
    void Patrol();
};

// ---- Sight: targets in a cone within range, with line of sight ----
struct ZombieSightBehaviour {
    std::vector<TargetsToDetect> targetsToDetect;
    float Range = 10;
    float Angle = 120;
    float SearchIterationTime = 0.25f;
    fl::LayerMask targetMask = 0;
    fl::LayerMask obstacleMask = 0;
    std::vector<fl::Handle<fl::GameObject>> visibleTargets;
    fl::Handle<RotwalkZombieStateManager> _stateManager;

    fl::Task SearchTargetsCoroutine();
    void SearchVisibleTarget();
    void CreateSensorTrigger();
    int priorityOf(const std::string& tag) const;
};

// ---- Chase: the target the zombie goes after ----
struct ZombieChaseTargetBehaviour {
    bool hitZombie = false;  // the chase also drives the walk blend
    std::string currentChasingTargetTag;
    fl::Handle<fl::GameObject> targetPosition;
    float chaseAnimation = 2;
    bool useHeadTrack = true;
    fl::Handle<fl::GameObject> lastPlayerPosition;  // the "Last Known Position" marker
    fl::Handle<RotwalkZombieStateManager> _stateManager;
    fl::Handle<fl::Animator> _animator;
    fl::Handle<fl::NavMeshAgent> _RotwalkAgent;

    void Initialize(RotwalkZombieStateManager& mgr, fl::NavMeshAgent* nav, fl::Animator* anim);
    void Chase();
    void CanChaseThisTarget(fl::GameObject& t);
    void clearTarget() {
        currentChasingTargetTag.clear();
        targetPosition.reset();
    }
};

// ---- Off-mesh: crossing a link with the animation its kind names ----
struct ZombieOffMeshBehaviour {
    bool hasTraversed = false;
    bool isTraversing = false;
    std::string currentAnimatorBool;
    float currentTransitDuration = 1.5f;
    OffmeshCurve currentOffmeshCurve;
    std::vector<OffmeshLinksAreas> OffMeshAreas;
    fl::OffMeshLinkData _data;
    fl::Vec3 _startPos{0.f}, _endPos{0.f};
    fl::Handle<RotwalkZombieStateManager> _stateManager;
    fl::Handle<fl::Animator> _animator;
    fl::Handle<fl::NavMeshAgent> _RotwalkAgent;

    void Initialize(RotwalkZombieStateManager& mgr, fl::NavMeshAgent* nav, fl::Animator* anim);
    fl::Task TraverseOffmesh();
    void PrepareAIForOffmesh();
    void IdentifyOffmeshLink();
};

// ---- Sounds ----
struct RotwalkZombieSFX {
    std::vector<fl::AudioClipPtr> _hurtSFX;
    std::vector<fl::AudioClipPtr> _attackSFX;
    fl::Handle<fl::GameObject> _Rotwalk;
    fl::Handle<fl::AudioSource> _source;

    void Initialize(fl::GameObject& zombie);
    void PlaySFX(const fl::AudioClipPtr& clip);
};

// The zombie's sight sensor: a sphere trigger on a child, which passes what it meets to the
// zombie's state manager (made by ZombieSightBehaviour::CreateSensorTrigger).
class ZombieSensor : public fl::Behaviour<ZombieSensor> {
public:
    fl::Handle<RotwalkZombieStateManager> owner;
    void onTriggerEnter(fl::Collider& other) override;
    void onTriggerExit(fl::Collider& other) override;
};

// ---- The component ----
class RotwalkZombieStateManager : public fl::Behaviour<RotwalkZombieStateManager>, public fl::AnimatorListener {
public:
    static constexpr bool kWorldIndexed = true;  // soldiers look for live zombies as they think
    ZombieStates currentZombieState = ZombieStates::Idle;
    ZombieLocomotionBehaviour Locomotion;
    ZombieIdleBehaviour idleBehaviour;
    ZombiePatrolBehaviour patrolBehaviour;
    ZombieSightBehaviour sightBehaviour;
    ZombieChaseTargetBehaviour chaseBehaviour;
    ZombieAttackBehaviour attackBehaviour;
    ZombieEatingBehaviour eatingBehaviour;
    ZombieOffMeshBehaviour offmeshBehaviour;
    DrawGizmos drawGizmos;
    RotwalkZombieHealth ZombieHealthStats;
    RotwalkZombieSFX ZombieSFX;
    fl::Handle<fl::Animator> _animator;
    float _globalDelayTimer = 0;
    std::vector<fl::Handle<fl::Rigidbody>> AllChildRBodies;
    std::vector<fl::Handle<fl::Collider>> AllColliders;
    fl::Handle<fl::GameObject> bloodParticles;
    float zombieSpeed = 0.1f;
    fl::Handle<fl::GameObject> playerpos;

    // ---- Operations (the console's and animation events' reach) ----
    void Die();
    void PerformRagdollDeath(float force, fl::Vec3 pos, float radius);
    // 2.5 s after death: the drop at the corpse, then the zombie is switched off.
    void DeadParticle();
    void OnHitParticle();
    void SetLastPlayerPositionVector(fl::GameObject& p);
    void OnDestinationReached();
    void TraverseOffMesh();
    void IdentifyStates();
    void SetState();
    // The health record's entry point, as a shot reaches it.
    void onDamage(float amount) { ZombieHealthStats.onDamage(amount); }
    bool hasSpawnHelper() const;
    // The zombie's SpawnHelper (it tells the state manager when it joins), or null.
    SpawnHelper* spawnHelper() const;
    void setSpawnHelper(SpawnHelper* helper) { spawnHelper_ = helper; }

    // ---- Lifecycle and callbacks ----
    void awake() override;
    void fixedUpdate() override;
    void onTriggerEnter(fl::Collider& other) override;
    void onTriggerExit(fl::Collider& other) override;
    void onAnimatorMove(fl::Animator& animator) override;
    void onAnimatorIK(fl::Animator& animator, int layer) override;
    // A trigger of the zombie's sensor child (the sensor tells its parent).
    void sensorEnter(fl::Collider& other) { onTriggerEnter(other); }
    void sensorExit(fl::Collider& other) { onTriggerExit(other); }

    // Animator calls that do nothing when the zombie has no animator.
    void animBool(std::string_view name, bool v);
    bool animBool(std::string_view name) const;
    void animFloat(std::string_view name, float v);
    void animInt(std::string_view name, int v);
    void animTrigger(std::string_view name);
    // Turns the zombie about +Y to face a point (its pitch and roll stay upright).
    void face(fl::Vec3 point);

    static void reflect(fl::Reflector<RotwalkZombieStateManager>& r);

private:
    void dieCommon(bool fade);
    void startFade();
    void onDamageOp(float amount);
    void eatingParticleOp();
    friend struct ZombieSightBehaviour;
    fl::Handle<fl::GameObject> sensor_;
    fl::Handle<SpawnHelper> spawnHelper_;
};
