// The zombie state manager: creation, the state step, triggers, death and the animator callbacks;
// then the records it owns (patrol, sight, chase, off-mesh, sounds).

#include "game/enemies/RotwalkZombieStateManager.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/ragdoll.h"
#include "engine/render/particle_system.h"
#include "game/actors/Barricade.h"
#include "game/core/AudioType.h"
#include "game/core/Layers.h"
#include "game/core/SoundController.h"
#include "game/enemies/ShakeCameraZombieHit.h"
#include "game/enemies/ZombieLevel.h"
#include "game/enemies/ZombieSenses.h"
#include "game/hud/InGameProperties.h"

using namespace fl;

// ---------------------------------------------------------------------------------------------
// Reflection and animator helpers
// ---------------------------------------------------------------------------------------------

void RotwalkZombieStateManager::reflect(Reflector<RotwalkZombieStateManager>& r) {
    using M = RotwalkZombieStateManager;
    // A dotted name reaches into one of the owned records through two member pointers: first the
    // record inside the manager, then the field inside that record. The strings are written apart
    // from the C++ members, so renaming a member leaves its reflected name as it was. The op name
    // DeadParticle is also the string that dieCommon hands to invoke, so the two must stay alike.
    r.field("currentZombieState", &M::currentZombieState)
        .field("zombieSpeed", &M::zombieSpeed)
        .field("_globalDelayTimer", &M::_globalDelayTimer)
        .field("ZombieHealthStats.Health", &M::ZombieHealthStats, &RotwalkZombieHealth::Health)
        .field("ZombieHealthStats.CurrentHealth", &M::ZombieHealthStats, &RotwalkZombieHealth::CurrentHealth)
        .field("ZombieHealthStats._DeathType", &M::ZombieHealthStats, &RotwalkZombieHealth::_DeathType)
        .field("ZombieHealthStats.DeathID", &M::ZombieHealthStats, &RotwalkZombieHealth::DeathID)
        .field("ZombieHealthStats.fadeZombieMesh", &M::ZombieHealthStats, &RotwalkZombieHealth::fadeZombieMesh)
        .field("ZombieHealthStats.cooldown", &M::ZombieHealthStats, &RotwalkZombieHealth::cooldown)
        .field("ZombieHealthStats.DisableMotion", &M::ZombieHealthStats, &RotwalkZombieHealth::DisableMotion)
        .field("ZombieHealthStats.i", &M::ZombieHealthStats, &RotwalkZombieHealth::i)
        .field("attackBehaviour.AttackDistance", &M::attackBehaviour, &ZombieAttackBehaviour::AttackDistance)
        .field("attackBehaviour.Angle", &M::attackBehaviour, &ZombieAttackBehaviour::Angle)
        .field("attackBehaviour.isattackStart", &M::attackBehaviour, &ZombieAttackBehaviour::isattackStart)
        .field("attackBehaviour.isAttackingBarricades", &M::attackBehaviour, &ZombieAttackBehaviour::isAttackingBarricades)
        .field("eatingBehaviour.currentHunger", &M::eatingBehaviour, &ZombieEatingBehaviour::currentHunger)
        .field("eatingBehaviour.isEating", &M::eatingBehaviour, &ZombieEatingBehaviour::isEating)
        .field("eatingBehaviour.canEat", &M::eatingBehaviour, &ZombieEatingBehaviour::canEat)
        .field("chaseBehaviour.currentChasingTargetTag", &M::chaseBehaviour, &ZombieChaseTargetBehaviour::currentChasingTargetTag)
        .field("chaseBehaviour.hitZombie", &M::chaseBehaviour, &ZombieChaseTargetBehaviour::hitZombie)
        .field("chaseBehaviour.useHeadTrack", &M::chaseBehaviour, &ZombieChaseTargetBehaviour::useHeadTrack)
        .field("sightBehaviour.Range", &M::sightBehaviour, &ZombieSightBehaviour::Range)
        .field("sightBehaviour.Angle", &M::sightBehaviour, &ZombieSightBehaviour::Angle)
        .field("patrolBehaviour.PatrolDelay", &M::patrolBehaviour, &ZombiePatrolBehaviour::PatrolDelay)
        .field("patrolBehaviour.currentWaypoint", &M::patrolBehaviour, &ZombiePatrolBehaviour::currentWaypoint)
        .field("patrolBehaviour.nextWaypoint", &M::patrolBehaviour, &ZombiePatrolBehaviour::nextWaypoint)
        .field("Locomotion.walkAnimation", &M::Locomotion, &ZombieLocomotionBehaviour::walkAnimation)
        .field("Locomotion.useTurnOnSpot", &M::Locomotion, &ZombieLocomotionBehaviour::useTurnOnSpot)
        .field("offmeshBehaviour.isTraversing", &M::offmeshBehaviour, &ZombieOffMeshBehaviour::isTraversing)
        .op("onDamage", &M::onDamageOp)
        .op("Die", &M::Die)
        .op("DeadParticle", &M::DeadParticle)
        .op("OnHitParticle", &M::OnHitParticle)
        .op("OnDestinationReached", &M::OnDestinationReached)
        .op("TraverseOffMesh", &M::TraverseOffMesh)
        .op("Eatingparticle", &M::eatingParticleOp);
}

// These two forwarders give the reflection table a method of the manager itself to bind, as the
// functions they call belong to owned records.
void RotwalkZombieStateManager::onDamageOp(float amount) { ZombieHealthStats.onDamage(amount); }
void RotwalkZombieStateManager::eatingParticleOp() { eatingBehaviour.Eatingparticle(); }

// The animator helpers resolve the handle on each call. Without an animator a write is dropped, so
// callers such as Patrol, Chase and dieCommon need no check of their own.
void RotwalkZombieStateManager::animBool(std::string_view name, bool v) {
    if (Animator* a = _animator.get()) a->setBool(name, v);
}
// With no animator the answer is false, so "ZombieIsTurning" reads as not turning and Patrol and
// Chase carry on with their steering.
bool RotwalkZombieStateManager::animBool(std::string_view name) const {
    const Animator* a = _animator.get();
    return a && a->getBool(name);
}
void RotwalkZombieStateManager::animFloat(std::string_view name, float v) {
    if (Animator* a = _animator.get()) a->setFloat(name, v);
}
void RotwalkZombieStateManager::animInt(std::string_view name, int v) {
    if (Animator* a = _animator.get()) a->setInteger(name, v);
}
void RotwalkZombieStateManager::animTrigger(std::string_view name) {
    if (Animator* a = _animator.get()) a->setTrigger(name);
}

// The height difference is dropped first, so the zombie only yaws and does not lean towards a
// point above or below it. For a point straight overhead or at its own position the flat distance
// is near zero; the facing is then kept, as normalising a zero vector gives no direction.
void RotwalkZombieStateManager::face(Vec3 point) {
    Vec3 d = point - transform().position();
    d.y = 0;
    if (glm::length(d) > 1e-4f) transform().setRotation(lookRotation(glm::normalize(d)));
}

// The helper is looked up once, in awake. Its presence marks a zombie released by a wave:
// onTriggerEnter then returns at once, fixedUpdate switches the sensor off, and IdentifyStates
// sends the zombie after the helper's Target.
SpawnHelper* RotwalkZombieStateManager::spawnHelper() const { return spawnHelper_.get(); }
bool RotwalkZombieStateManager::hasSpawnHelper() const { return spawnHelper_.get() != nullptr; }

// ---------------------------------------------------------------------------------------------
// Creation
// ---------------------------------------------------------------------------------------------

void RotwalkZombieStateManager::awake() {
    GameObject& self = gameObject();
    self.tag = "RotwalkZombie";
    NavMeshAgent* agent = self.getComponent<NavMeshAgent>();
    Animator* anim = self.getComponentInChildren<Animator>(true);
    Locomotion.RotwalkAgent = agent;
    // Stored before the animBool call below, which writes through this handle and would otherwise
    // drop the mirror setting.
    _animator = anim;
    if (!anim) logError("enemies", str("zombie '", self.path(), "' has no animator: it moves without animations"));
    if (!agent) logError("enemies", str("zombie '", self.path(), "' has no navigation agent: it stands where it is"));
    animBool("LocomotionMirror", Locomotion.mirrorLocomotion);

    // The records are handed the same agent and animator, either of which may be null after the
    // errors logged above. Patrol, chase and off-mesh keep them as handles and test the agent when
    // they use it.
    idleBehaviour.Initialize(*this, agent, anim);
    patrolBehaviour.Initialize(*this, agent, anim);
    chaseBehaviour.Initialize(*this, agent, anim);
    attackBehaviour.Initialize(*this, agent, anim);
    eatingBehaviour.Initialize(*this, agent, anim);
    offmeshBehaviour.Initialize(*this, agent, anim);

    // The sight record gets its way back to the manager here, and this has to come before the two
    // calls below: without it CreateSensorTrigger returns early and no sensor is made.
    sightBehaviour._stateManager = this;
    startCoroutine(sightBehaviour.SearchTargetsCoroutine());
    sightBehaviour.CreateSensorTrigger();

    startCoroutine(attackBehaviour.SearchAttackTargetsCoroutine());
    ZombieHealthStats.Initialize(*this, agent, anim);
    ZombieSFX.Initialize(self);
    startCoroutine(eatingBehaviour.DepleteHunger());

    // The chase target is set at creation already, because Chase does nothing without one.
    // IdentifyStates sets it again when it starts the chase.
    if (SpawnHelper* helper = self.getComponent<SpawnHelper>()) {
        spawnHelper_ = helper;
        chaseBehaviour.targetPosition = helper->Target;
    }

    // Ragdoll bodies (on the children) lie still until a ragdoll death.
    for (Rigidbody* rb : self.getComponentsInChildren<Rigidbody>(true)) {
        // A body on the zombie's own object is not part of the ragdoll. Left out of
        // AllChildRBodies, it is neither made kinematic here nor thrown by PerformRagdollDeath.
        if (&rb->gameObject() == &self) continue;
        AllChildRBodies.push_back(rb);
        // A kinematic body ignores gravity and forces, so the limbs stay with the animation. Their
        // colliders go off as well and come back in PerformRagdollDeath.
        rb->isKinematic = true;
        if (Collider* c = rb->gameObject().getComponent<Collider>()) c->setEnabled(false);
    }
    // This list takes in the limb colliders just switched off and the sensor sphere, which
    // CreateSensorTrigger has already hung under the zombie. dieCommon disables the whole list, so
    // a ragdoll death has to enable the limbs again afterwards.
    for (Collider* c : self.getComponentsInChildren<Collider>(true)) AllColliders.push_back(c);
}

// ---------------------------------------------------------------------------------------------
// The state step
// ---------------------------------------------------------------------------------------------

void RotwalkZombieStateManager::fixedUpdate() {
    // Death ends the step: no stagger, no choice of state and no behaviour runs from here on.
    if (currentZombieState == ZombieStates::Die) return;
    // A zombie a wave released heeds none of its triggers: its sensor goes off (it costs physics a
    // sphere test a step).
    if (GameObject* sensor = sensor_.get(); sensor && sensor->activeSelf() && hasSpawnHelper()) sensor->setActive(false);
    // Has to run ahead of the test below. It steps the stagger, and placed behind that return it
    // would not be called while DisableMotion or cooldown is set.
    ZombieHealthStats.ZombieGotHit();
    // During a stagger no state is chosen or run, but currentZombieState keeps its value, so the
    // zombie takes up again what it was doing unless a trigger or a sighting has changed the state
    // meanwhile.
    if (ZombieHealthStats.ZombieGotHitted() || ZombieHealthStats.cooldown) return;
    IdentifyStates();
    SetState();
}

// Chooses the state by rank. Attacking, eating and a barricade attack are left alone; then comes
// an off-mesh link, then a chase already under way, then the wave's target, and the patrol timer
// decides only when none of these applied.
void RotwalkZombieStateManager::IdentifyStates() {
    NavMeshAgent* agent = Locomotion.RotwalkAgent.get();
    if (!agent || attackBehaviour.isAttackingBarricades || currentZombieState == ZombieStates::Attacking ||
        currentZombieState == ZombieStates::Eating)
        return;
    // This holds on every step the agent spends on the link, so the call repeats; TraverseOffMesh
    // turns the repeats away through hasTraversed.
    if (agent->isOnOffMeshLink()) {
        TraverseOffMesh();
        return;
    }
    // With a crossing still marked as running but the agent off the link, every state except
    // Patrolling is kept. A patrolling zombie goes on to the wave and timer tests.
    if (offmeshBehaviour.isTraversing) {
        if (currentZombieState != ZombieStates::Patrolling) return;
    } else if (currentZombieState == ZombieStates::Chasing) {
        return;
    }
    // A wave zombie is sent after its helper's target unless the attack record holds a Barricade,
    // in which case the patrol timer below decides. As a chase returned further up, this starts a
    // chase and does not refresh one on each step.
    if (SpawnHelper* helper = spawnHelper(); helper && !attackBehaviour.Barricade) {
        chaseBehaviour.targetPosition = helper->Target;
        currentZombieState = ZombieStates::Chasing;
        return;
    }
    // With a PatrolDelay of 3, a timer at 2.9 gives Idle and one at 3.1 gives Patrolling. At
    // exactly 3 neither test holds and the state stays as it was.
    if (_globalDelayTimer < patrolBehaviour.PatrolDelay) currentZombieState = ZombieStates::Idle;
    else if (_globalDelayTimer > patrolBehaviour.PatrolDelay) currentZombieState = ZombieStates::Patrolling;
}

void RotwalkZombieStateManager::SetState() {
    // One behaviour runs per physics step, for the state IdentifyStates has just left in place.
    // Hit and Die have nothing to run.
    switch (currentZombieState) {
        case ZombieStates::Idle: idleBehaviour.Idle(); break;
        case ZombieStates::Patrolling: patrolBehaviour.Patrol(); break;
        case ZombieStates::Chasing: chaseBehaviour.Chase(); break;
        case ZombieStates::Hit: break;
        case ZombieStates::Attacking: attackBehaviour.Attack(); break;
        case ZombieStates::Eating: eatingBehaviour.Eat(); break;
        case ZombieStates::Die: break;
    }
    drawGizmos.DrawAIGizmos(Locomotion.RotwalkAgent.get());
}

void RotwalkZombieStateManager::TraverseOffMesh() {
    // PrepareAIForOffmesh sets hasTraversed and TraverseOffmesh clears it once the link is
    // completed. In between, this test keeps the physics step from starting a second crossing over
    // the first.
    if (offmeshBehaviour.hasTraversed) return;
    startCoroutine(offmeshBehaviour.TraverseOffmesh());
}

// ---------------------------------------------------------------------------------------------
// Triggers
// ---------------------------------------------------------------------------------------------

void RotwalkZombieStateManager::onTriggerEnter(Collider& other) {
    // The dead and the wave-released react to no trigger. For the others the tag of what was
    // touched decides: a noise, a destination marker, or the food already claimed.
    if (currentZombieState == ZombieStates::Die || hasSpawnHelper()) return;
    GameObject& o = other.gameObject();
    if (o.compareTag("AwarenessTrigger")) {
        // A noise: heard unless the zombie is after the player already.
        if (chaseBehaviour.currentChasingTargetTag == "Player") return;
        // The noise trigger hangs under whatever made the noise, and that parent is what gets
        // chased. A trigger without a parent is ignored.
        Transform* up = o.transform().parent();
        if (!up) return;
        GameObject& owner = up->gameObject();
        if (owner.tag == chaseBehaviour.currentChasingTargetTag) return;
        chaseBehaviour.CanChaseThisTarget(owner);
        // A player who was heard is listed as visible even if CanChaseThisTarget turned the chase
        // down. The entry lasts until the next SearchVisibleTarget, which clears the list first.
        if (owner.compareTag("Player")) sightBehaviour.visibleTargets.push_back(&owner);
        return;
    }
    // A zombie with a food source walks past destination markers, so that it is not sent back to
    // Idle on its way to the food.
    if (o.compareTag("Destination") && !eatingBehaviour.currentFoodSource) {
        OnDestinationReached();
        return;
    }
    // Compared by object, not by tag: only the food this zombie claimed in CanChaseThisTarget
    // starts the meal, and other food it brushes against does not.
    if (eatingBehaviour.currentFoodSource.get() == &o) currentZombieState = ZombieStates::Eating;
}

void RotwalkZombieStateManager::onTriggerExit(Collider& other) {
    if (currentZombieState == ZombieStates::Die) return;
    // Any collider that leaves is passed on; the tags are sorted out in
    // SetLastPlayerPositionVector.
    SetLastPlayerPositionVector(other.gameObject());
}

// The sphere sits on a child object, so its events arrive here and are passed to the manager,
// provided the manager still exists and is enabled.
void ZombieSensor::onTriggerEnter(Collider& other) {
    if (RotwalkZombieStateManager* m = owner.get(); m && m->isActiveAndEnabled()) m->sensorEnter(other);
}
void ZombieSensor::onTriggerExit(Collider& other) {
    if (RotwalkZombieStateManager* m = owner.get(); m && m->isActiveAndEnabled()) m->sensorExit(other);
}

// Ends a walk to a marker and hands the zombie back to its patrol. The zeroed timer makes
// IdentifyStates answer Idle until PatrolDelay has passed; resetPath then lets Patrol take its
// next waypoint without waiting or checking for arrival.
void RotwalkZombieStateManager::OnDestinationReached() {
    logDebug("enemies", "Destination Reached");
    if (NavMeshAgent* agent = Locomotion.RotwalkAgent.get()) agent->isStopped = true;
    _globalDelayTimer = 0;
    if (GameObject* marker = chaseBehaviour.lastPlayerPosition.get()) marker->setActive(false);
    patrolBehaviour.resetPath = true;
    currentZombieState = ZombieStates::Idle;
}

void RotwalkZombieStateManager::SetLastPlayerPositionVector(GameObject& p) {
    const std::string& tag = chaseBehaviour.currentChasingTargetTag;
    // Both sides must match: what was lost and what is being chased each have to be the player or
    // a noise. While the zombie is after food, for instance, a player leaving its sensor changes
    // nothing.
    if (!(p.compareTag("Player") || p.compareTag("AwarenessTrigger")) || !(tag == "Player" || tag == "AwarenessTrigger")) return;
    // With the tag empty, CanChaseThisTarget skips its comparison of priorities, so the next
    // target is taken whatever its rank. The name tag above refers to this same string and is
    // empty from here on.
    chaseBehaviour.currentChasingTargetTag.clear();
    if (GameObject* marker = chaseBehaviour.lastPlayerPosition.get()) {
        // Moved before it is switched on, so that its trigger comes up at the new place and not
        // where it last lay. The state is not touched: a chasing zombie goes on chasing, now
        // towards the marker, and touching it leads to OnDestinationReached.
        marker->transform().setPosition(p.transform().position());
        chaseBehaviour.targetPosition = marker;
        marker->setActive(true);
    }
}

// ---------------------------------------------------------------------------------------------
// Death
// ---------------------------------------------------------------------------------------------

void RotwalkZombieStateManager::Die() { dieCommon(ZombieHealthStats.fadeZombieMesh); }

// The part common to both kinds of death. With fade set, FadeOnDeath is left to remove the zombie;
// otherwise the object is destroyed after five seconds.
void RotwalkZombieStateManager::dieCommon(bool fade) {
    // Set first, since the physics step, both trigger callbacks and the sight search stop on this
    // state.
    currentZombieState = ZombieStates::Die;
    World& w = world();
    if (SoundController* sound = SoundController::instance(w)) sound->playFromPool(AudioType::BodyShot);
    InGameProperties* hud = InGameProperties::Instance(w);
    if (hud) hud->KillIndicatorOn();
    // Half way to the five-second removal, DeadParticle drops the weapon and switches the object
    // off.
    invoke("DeadParticle", 2.5f);
    if (ZombieLevel* level = ZombieLevel::find(w)) level->zombieKilled();
    Animator* anim = _animator.get();
    // The controller is swapped before the three death parameters are written, as they are meant
    // for the controller that plays the death and not for the one that walked.
    if (anim && hud && hud->animatorController) anim->setController(hud->animatorController);
    animBool("DeathMirror", random().value() < 0.5f);
    animTrigger("Death");
    animInt("DeathID", ZombieHealthStats.DeathID);
    // A zombie killed in the middle of a crossing keeps its agent, because TraverseOffmesh still
    // runs and completes the link on it.
    if (NavMeshAgent* agent = Locomotion.RotwalkAgent.get(); agent && !offmeshBehaviour.isTraversing) w.destroy(*agent);
    for (auto& h : AllColliders)
        if (Collider* c = h.get()) c->setEnabled(false);
    // The marker was created as an object of its own, not under the zombie, so it would stay in
    // the world after the zombie is gone.
    if (GameObject* marker = chaseBehaviour.lastPlayerPosition.get()) w.destroy(*marker);
    if (SpawnHelper* helper = spawnHelper()) helper->DetachFromWave();
    if (!fade) w.destroy(gameObject(), 5.f);
    else startFade();
}

void RotwalkZombieStateManager::startFade() { startCoroutine(ZombieHealthStats.FadeOnDeath()); }

// A death by blast: the animation lets go of the body and physics takes over. The order matters,
// because dieCommon destroys the agent and disables the colliders that this method needs before
// and after it.
void RotwalkZombieStateManager::PerformRagdollDeath(float force, Vec3 pos, float radius) {
    if (Animator* anim = _animator.get()) anim->setEnabled(false);
    // Read before dieCommon, which may destroy the agent. The ragdoll starts with this speed, so a
    // running zombie falls onward; without an agent it starts from rest.
    Vec3 velocity = Locomotion.RotwalkAgent ? Locomotion.RotwalkAgent->velocity() : Vec3(0.f);
    dieCommon(false);
    // A figure's ragdoll comes on as a whole (bodies with their joints), from the pose it stands in.
    if (Ragdoll* doll = gameObject().getComponent<Ragdoll>()) doll->activate(velocity);
    for (auto& h : AllChildRBodies) {
        Rigidbody* rb = h.get();
        if (!rb) continue;
        rb->setEnabled(true);
        // Comes before the explosion force, which a kinematic body would ignore.
        rb->isKinematic = false;
        rb->addExplosionForce(force, pos, radius);
        // Undoes, for the limbs alone, what dieCommon did to AllColliders. The zombie's other
        // colliders stay off.
        if (Collider* c = rb->gameObject().getComponent<Collider>()) c->setEnabled(true);
        rb->gameObject().tag = "RotwalkZombie";
    }
    if (ZombieHealthStats.fadeZombieMesh) startFade();
    else world().destroy(*this);  // the body lies as a ragdoll until it goes
}

void RotwalkZombieStateManager::DeadParticle() {
    // The drop comes while the object is still active, and a zombie without this component just
    // disappears.
    if (auto* drop = gameObject().getComponent<ShakeCameraZombieHit>()) drop->DropWeapon(&gameObject());
    gameObject().setActive(false);
}

void RotwalkZombieStateManager::OnHitParticle() {
    if (ZombieHealthStats.Health <= 0) return;
    if (GameObject* blood = bloodParticles.get()) {
        blood->setActive(true);
        if (auto* ps = blood->getComponentInChildren<ParticleSystem>(true)) ps->Play();
    }
}

// ---------------------------------------------------------------------------------------------
// Animator callbacks
// ---------------------------------------------------------------------------------------------

void RotwalkZombieStateManager::onAnimatorMove(Animator& animator) {
    // Root motion moves the zombie in Patrolling and Chasing only. In the other states this
    // returns before applying any, so an attack or idle animation does not shift it.
    NavMeshAgent* agent = Locomotion.RotwalkAgent.get();
    if (!agent || (currentZombieState != ZombieStates::Patrolling && currentZombieState != ZombieStates::Chasing)) return;
    if (animBool("ZombieIsTurning")) {
        // While a turn on the spot plays, the agent is slowed to a crawl and root motion is not
        // applied. The branch below restores zombieSpeed once the turn is over.
        agent->speed = 0.1f;
    } else {
        // It walks where it faces, so it keeps facing along its way (the turns on the spot take the
        // sharp ones); the agent itself does not turn it.
        if (!agent->isStopped && !offmeshBehaviour.isTraversing)
            if (const Vec3 way = agent->pathDirection(); way != Vec3(0.f)) {
                // Passing x before z measures the yaw from +Z: a way along +Z gives 0 degrees and
                // one along +X gives 90.
                const float yaw = glm::degrees(std::atan2(way.x, way.z));
                const float current = eulerFromQuat(transform().rotation()).y;
                // The largest turn for this frame. An angularSpeed of 120 at 0.02 s allows 2.4
                // degrees, and a negative speed counts as zero.
                const float step = std::max(agent->angularSpeed, 0.f) * time().deltaTime();
                transform().setRotation(angleAxis(moveTowardsAngle(current, yaw, step), kUp));
            }
        animator.applyBuiltinRootMotion();
        agent->speed = zombieSpeed;
    }
}

void RotwalkZombieStateManager::onAnimatorIK(Animator& animator, int) {
    GameObject* target = chaseBehaviour.targetPosition.get();
    bool look = (currentZombieState == ZombieStates::Attacking || currentZombieState == ZombieStates::Chasing) && target &&
                chaseBehaviour.useHeadTrack;
    // Aims one unit above the target's origin, and is skipped when not looking because the target
    // may be null.
    if (look) animator.setLookAtPosition(target->transform().position() + Vec3(0, 1, 0));
    // Written on every call, so the weight falls to zero as soon as the zombie stops chasing or
    // attacking and the head goes back to its animation.
    animator.setLookAtWeight(look ? 1.f : 0.f);
}

// ---------------------------------------------------------------------------------------------
// Patrol
// ---------------------------------------------------------------------------------------------

void ZombiePatrolBehaviour::Initialize(RotwalkZombieStateManager& mgr, NavMeshAgent* nav, Animator* anim) {
    _stateManager = &mgr;
    _RotwalkAgent = nav;
    _animator = anim;
}

namespace {
// The signed turn, degrees about +Y, from the zombie's facing to where its way goes: the way itself,
// not the crowd's velocity, for a zombie walks by its animation at a token agent speed, and among
// other zombies the crowd's push apart outweighs that speed and points it anywhere.
float turnToPath(const RotwalkZombieStateManager& mgr, const NavMeshAgent& agent) {
    const Vec3 want = agent.pathDirection();
    // No way to follow counts as straight ahead, so the callers start no turn. Otherwise the sign
    // gives the side: facing +Z with the way along +X is +90, which becomes a ZombieTurn of 1.
    if (want == Vec3(0.f)) return 0;
    return signedAngle(mgr.transform().forward(), want, kUp);
}
}  // namespace

// Steers along the current path first, then decides whether to go on to the next waypoint. Without
// an agent or a path with waypoints it does nothing.
void ZombiePatrolBehaviour::Patrol() {
    RotwalkZombieStateManager* mgr = _stateManager.get();
    NavMeshAgent* agent = _RotwalkAgent.get();
    WaypointsPath* path = PatrolPath.get();
    if (!mgr || !agent || !path || path->waypoints.empty()) return;
    const float dt = mgr->time().deltaTime();
    auto& loco = mgr->Locomotion;
    if (agent->hasPath()) {
        agent->isStopped = false;
        // A turn or a crossing already under way is left to finish; a new turn order or walk value
        // would cut into it.
        if (!mgr->animBool("ZombieIsTurning") && !mgr->offmeshBehaviour.isTraversing) {
            float a = turnToPath(*mgr, *agent);
            if (std::abs(a) > loco.PatrolAngleThreshold && loco.useTurnOnSpot) {
                mgr->animInt("ZombieTurn", a < 0 ? -1 : 1);
            } else {
                // Closes a share of the gap each step: at 0.02 s the share is 0.1, so from 0
                // towards 1 it goes 0.1, 0.19 and on. The clamp keeps a long step from
                // overshooting; 0.3 s would give 1.5 and is held at 1. Chase blends the same
                // shared value, so a change between the two is smooth.
                loco.walkAnimation += (PatrolAnimation - loco.walkAnimation) * std::clamp(5 * dt, 0.f, 1.f);
                mgr->animFloat("Vertical", loco.walkAnimation);
            }
        }
    }
    // While a path is still being searched the remaining distance is no sign of arrival.
    bool arrived = !agent->pathPending() && agent->remainingDistance() <= agent->stoppingDistance;
    // A new waypoint is wanted on arrival, but also when the path is partial, invalid or stale, so
    // that an unreachable waypoint does not hold up the patrol.
    bool looking = arrived || agent->pathStatus() != NavPathStatus::Complete || agent->isPathStale() || resetPath;
    // Wanting one is not enough: the zombie must have no path or be all but standing. resetPath
    // passes both tests.
    bool free = !agent->hasPath() || glm::length(agent->velocity()) < 0.01f || resetPath;
    if (!looking || !free) return;
    if (mgr->_globalDelayTimer < PatrolDelay && !resetPath) {
        mgr->_globalDelayTimer += dt;
        return;
    }
    const int n = static_cast<int>(path->waypoints.size());
    // Brings an index that no longer fits the list back to the start, before it is used to read
    // from it.
    if (nextWaypoint < 0 || nextWaypoint >= n) nextWaypoint = 0;
    currentWaypoint = nextWaypoint;
    if (GameObject* w = path->waypoints[static_cast<size_t>(currentWaypoint)].get()) agent->setDestination(w->transform().position());
    resetPath = false;
    // Wraps round: with three waypoints the order is 0, 1, 2, 0. The index moves on even if the
    // waypoint's object is gone, so the following pick tries another one.
    nextWaypoint = nextWaypoint + 1 >= n ? 0 : nextWaypoint + 1;
}

// ---------------------------------------------------------------------------------------------
// Sight
// ---------------------------------------------------------------------------------------------

Task ZombieSightBehaviour::SearchTargetsCoroutine() {
    while (true) {
        // The wait comes first, so the first search happens one SearchIterationTime after
        // creation. The loop itself has no end; after death SearchVisibleTarget returns at once.
        co_await waitSeconds(SearchIterationTime);
        SearchVisibleTarget();
    }
}

void ZombieSightBehaviour::SearchVisibleTarget() {
    RotwalkZombieStateManager* mgr = _stateManager.get();
    if (!mgr || mgr->currentZombieState == ZombieStates::Die) return;
    // Emptied before each search, so the list holds the latest findings and not a growing history.
    visibleTargets.clear();
    PhysicsWorld* physics = mgr->world().service<PhysicsWorld>();
    if (!physics) return;
    const Vec3 self = mgr->transform().position();
    for (auto& h : zombiesenses::around(*physics, self, Range, targetMask)) {
        Collider* c = h.get();
        // Compares the collider's topmost parent with the zombie, which recognises its own limbs
        // and sensor as long as the zombie has no parent itself.
        if (!c || &c->transform().root() == &mgr->transform()) continue;  // not itself
        GameObject* t = &c->gameObject();
        if (mgr->currentZombieState == ZombieStates::Die) continue;
        auto look = zombiesenses::glance(*physics, self, mgr->transform().forward(), t->transform().position(), Angle, obstacleMask);
        if (look == zombiesenses::Glance::OutsideTheCone) continue;
        // Inside the cone but hidden by an obstacle: if this is the player or a noise and such a
        // target is being chased, the zombie goes to where it was just hidden instead of following
        // it.
        if (look == zombiesenses::Glance::Blocked) {
            mgr->SetLastPlayerPositionVector(*t);
            continue;
        }
        visibleTargets.push_back(t);
        // Each target in sight is offered in turn, and the priorities decide which one is kept.
        mgr->chaseBehaviour.CanChaseThisTarget(*t);
    }
}

void ZombieSightBehaviour::CreateSensorTrigger() {
    RotwalkZombieStateManager* mgr = _stateManager.get();
    if (!mgr) return;
    // The layer rules below belong to the physics world and are shared. Each new zombie sets the
    // same ones again, which changes nothing for the others.
    World& w = mgr->world();
    // The sensor hears the player and noises only (markers and food it must touch, not sense).
    if (PhysicsWorld* physics = w.service<PhysicsWorld>())
        for (int l = 0; l < kLayerCount; ++l)
            physics->setLayerCollision(Layers::Sensor, l, l == Layers::Player || l == Layers::AwarenessTrigger);
    // Made switched off, so the sphere joins physics as the trigger it is.
    GameObject& sensor = w.createObject("Sensor Trigger", &mgr->transform());
    sensor.setActive(false);
    sensor.setLayer(Layers::Sensor);
    SphereCollider& sphere = sensor.addComponent<SphereCollider>();
    sphere.isTrigger = true;
    // Copied once. Changing Range later alters the timed search but not this sphere.
    sphere.radius = Range;
    // The owner is set before the sensor is switched on, so the first events already find the
    // manager.
    sensor.addComponent<ZombieSensor>().owner = mgr;
    sensor.setActive(true);
    mgr->sensor_ = &sensor;
}

int ZombieSightBehaviour::priorityOf(const std::string& tag) const {
    for (const TargetsToDetect& t : targetsToDetect)
        if (t.targetTag == tag) return t.targetDetectionPriority;
    // A tag that is not listed ranks as 0, so it loses to any current target with a positive
    // priority.
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Chase
// ---------------------------------------------------------------------------------------------

void ZombieChaseTargetBehaviour::Initialize(RotwalkZombieStateManager& mgr, NavMeshAgent* nav, Animator* anim) {
    _stateManager = &mgr;
    _RotwalkAgent = nav;
    _animator = anim;
    // The marker is made once and used again each time the player is lost. Its Destination tag is
    // what onTriggerEnter looks for when the zombie reaches it.
    GameObject& marker = mgr.world().createObject("Last Known Position");
    marker.setActive(false);
    marker.setLayer(Layers::Destination);
    marker.tag = "Destination";
    marker.addComponent<SphereCollider>().isTrigger = true;
    lastPlayerPosition = &marker;
}

void ZombieChaseTargetBehaviour::Chase() {
    RotwalkZombieStateManager* mgr = _stateManager.get();
    NavMeshAgent* agent = _RotwalkAgent.get();
    GameObject* target = targetPosition.get();
    // The target handle may be empty, for instance with nothing chosen yet; the zombie then gets
    // no new orders.
    if (!mgr || !agent || !target || mgr->currentZombieState == ZombieStates::Hit ||
        mgr->currentZombieState == ZombieStates::Attacking)
        return;
    const float dt = mgr->time().deltaTime();
    Vec3 goal = target->transform().position();
    Vec3 d = agent->destination() - goal;
    // A search that failed (the zombie stood where the mesh was being cut again, under planks just
    // torn off) is asked again, or it would stand there for as long as its target stands still.
    const bool failed = !agent->pathPending() && !agent->hasPath() && agent->pathStatus() == NavPathStatus::Invalid;
    // A new path is asked for only if the goal has moved, since a search on every step would be
    // wasted on a target standing still. The limit is a squared distance, so 1e-10 means 0.00001
    // units.
    if (glm::dot(d, d) >= 1e-10f || failed) agent->setDestination(goal);
    // Heading for the last known position means giving up the food it had claimed.
    if (target == lastPlayerPosition.get() && mgr->eatingBehaviour.currentFoodSource) mgr->eatingBehaviour.ExitEatBehaviour();
    agent->isStopped = false;
    agent->speed = mgr->zombieSpeed;
    if (mgr->animBool("ZombieIsTurning") || mgr->offmeshBehaviour.isTraversing) return;
    auto& loco = mgr->Locomotion;
    float a = turnToPath(*mgr, *agent);
    // Past the threshold the animator is told to turn and the walk value is left alone for this
    // step. With useTurnOnSpot off, the zombie walks through even sharp bends.
    if (std::abs(a) > loco.ChaseAngleThreshold && loco.useTurnOnSpot) {
        mgr->animInt("ZombieTurn", a < 0 ? -1 : 1);
        return;
    }
    if (hitZombie) {
        loco.walkAnimation += (chaseAnimation - loco.walkAnimation) * std::clamp(5 * dt, 0.f, 1.f);
        mgr->animFloat("Vertical", loco.walkAnimation);
    }
}

// Decides whether an offered target replaces the current one, and is called for both sights and
// noises. Accepting one sets the target, the state and the tag together, as Chase follows the
// first and later offers are measured against the last.
void ZombieChaseTargetBehaviour::CanChaseThisTarget(GameObject& t) {
    RotwalkZombieStateManager* mgr = _stateManager.get();
    // Tags are compared, not objects: a second target with the tag already being chased does not
    // replace the first.
    if (!mgr || t.tag == currentChasingTargetTag) return;
    if (!currentChasingTargetTag.empty()) {
        int current = mgr->sightBehaviour.priorityOf(currentChasingTargetTag);
        int offered = mgr->sightBehaviour.priorityOf(t.tag);
        // Only a lower priority is refused. With a current priority of 2, an offer of 1 is turned
        // down, while another tag that also ranks 2 takes over.
        if (current > offered) {
            logDebug("enemies", str("Can't chase : ", t.tag, " because of low priority then : ", currentChasingTargetTag));
            return;
        }
    }
    auto& eating = mgr->eatingBehaviour;
    if (t.tag == eating.FoodTag) {
        auto* food = t.getComponentInParent<FoodObject>();
        // Food is taken only by a zombie whose hunger value is below Hunger, and only if nobody
        // has claimed it. Failing that, the current target stays.
        if (food && food->_availability == FoodAvailability::Available && eating.currentHunger < eating.Hunger) {
            logDebug("enemies", "Started chasing FOOD");
            targetPosition = &t;
            mgr->currentZombieState = ZombieStates::Chasing;
            currentChasingTargetTag = t.tag;
            eating.currentFoodSource = &t;
            // The claim: any other zombie offered this food now fails the test above.
            food->_availability = FoodAvailability::UnAvailable;
        } else if (!currentChasingTargetTag.empty()) {
            logDebug("enemies", "Food is Un Available");
        }
        return;
    }
    // Something on the food layer without the zombie's own FoodTag is not chased as an ordinary
    // target.
    if (t.layer() == Layers::Food) return;
    targetPosition = &t;
    mgr->currentZombieState = ZombieStates::Chasing;
    currentChasingTargetTag = t.tag;
    if (eating.isEating) eating.ExitEatBehaviour();
}

// ---------------------------------------------------------------------------------------------
// Off-mesh links
// ---------------------------------------------------------------------------------------------

void ZombieOffMeshBehaviour::Initialize(RotwalkZombieStateManager& mgr, NavMeshAgent* nav, Animator* anim) {
    _stateManager = &mgr;
    _RotwalkAgent = nav;
    _animator = anim;
}

Task ZombieOffMeshBehaviour::TraverseOffmesh() {
    while (!_RotwalkAgent) co_await nextFrame();
    // Raised for the whole crossing. Meanwhile Patrol and Chase do not steer, onAnimatorMove does
    // not turn the zombie, and dieCommon spares the agent.
    isTraversing = true;
    PrepareAIForOffmesh();
    RotwalkZombieStateManager* mgr = _stateManager.get();
    if (!mgr) co_return;
    // A copy, so that the bool cleared at the end is the one set here, even if currentAnimatorBool
    // has changed by then.
    const std::string animatorBool = currentAnimatorBool;
    mgr->animBool(animatorBool, true);
    float t = 0;
    // The floor keeps a transit time of zero from dividing by zero below.
    const float duration = std::max(currentTransitDuration, 0.01f);
    while (t <= duration) {
        float u = std::clamp(t / duration, 0.f, 1.f);
        // A straight line between the two ends with the curve's height added on top. With a
        // duration of 1 and t at 0.5, the zombie is midway, raised by the curve's value at 0.5.
        mgr->transform().setPosition(glm::mix(_startPos, _endPos, u) + kUp * currentOffmeshCurve.evaluate(t / duration));
        t += mgr->time().deltaTime();
        co_await nextFrame();
    }
    if (NavMeshAgent* agent = _RotwalkAgent.get()) agent->completeOffMeshLink();
    // Cleared after the link is completed; earlier, a physics step with the agent still on the
    // link could start the crossing again.
    hasTraversed = false;
    // One shot dead on the way over plays the death controller by now, which has no such bool.
    if (mgr->currentZombieState != ZombieStates::Die) mgr->animBool(animatorBool, false);
    isTraversing = false;
}

void ZombieOffMeshBehaviour::PrepareAIForOffmesh() {
    RotwalkZombieStateManager* mgr = _stateManager.get();
    NavMeshAgent* agent = _RotwalkAgent.get();
    if (!mgr || !agent) return;
    _data = agent->currentOffMeshLinkData();
    _startPos = mgr->transform().position();
    // The link ends on the mesh, while the zombie's origin rides baseOffset above it. The start
    // needs no such lift, as it is taken from the zombie itself.
    _endPos = _data.endPos + Vec3(0, agent->baseOffset, 0);
    hasTraversed = true;
    // Needs the _data stored above, from which it reads the link.
    IdentifyOffmeshLink();
}

void ZombieOffMeshBehaviour::IdentifyOffmeshLink() {
    RotwalkZombieStateManager* mgr = _stateManager.get();
    if (!mgr) return;
    const Vec3 self = mgr->transform().position();
    OffMeshLink* link = _data.offMeshLink.get();
    OffMeshLinkIdentifier* id = link ? link->gameObject().getComponent<OffMeshLinkIdentifier>() : nullptr;
    GameObject* start = link ? link->startTransform.get() : nullptr;
    GameObject* end = link ? link->endTransform.get() : nullptr;
    // A link without its names crosses as the first kind the zombie knows (or a plain vault).
    OffmeshLinksAreas fallback = OffMeshAreas.empty() ? OffmeshLinksAreas{} : OffMeshAreas.front();
    if (!id || !start || !end) {
        logError("enemies", str("zombie '", mgr->gameObject().path(), "': the off-mesh link it crosses has no OffMeshLinkIdentifier; it crosses as \"",
                                fallback.AnimatorBool, "\""));
        currentAnimatorBool = fallback.AnimatorBool;
    } else {
        // The nearer end tells which way the zombie is going. At 0.5 from the start and 2 from the
        // end it uses startBoolName; a tie also counts as the start.
        bool fromStart = distance(start->transform().position(), self) <= distance(end->transform().position(), self);
        currentAnimatorBool = fromStart ? id->startBoolName : id->endBoolName;
    }
    // The fallback's curve and time go in first, so a link whose name matches no entry keeps its
    // own animator bool but crosses with these values. Should several entries match, the last one
    // counts.
    currentOffmeshCurve = fallback.offmeshCurve;
    currentTransitDuration = fallback.TransitDuration;
    for (const OffmeshLinksAreas& a : OffMeshAreas)
        if (a.AnimatorBool == currentAnimatorBool) {
            currentOffmeshCurve = a.offmeshCurve;
            currentTransitDuration = a.TransitDuration;
        }
}

// ---------------------------------------------------------------------------------------------
// Sounds
// ---------------------------------------------------------------------------------------------

void RotwalkZombieSFX::Initialize(GameObject& zombie) {
    _Rotwalk = &zombie;
    _source = zombie.getComponentInChildren<AudioSource>(true);
}

void RotwalkZombieSFX::PlaySFX(const AudioClipPtr& clip) {
    // A missing source or an empty clip makes no sound, so callers may pass a clip that was not
    // set.
    if (AudioSource* s = _source.get(); s && clip) s->playOneShot(clip);
}
