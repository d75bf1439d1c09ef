// Zombies as content: controllers, templates and the friendly soldier.
//
// Sections: layers · the zombie's controller · the death controller · templates.

#include "content/zombies/zombie_content.h"

#include <string>

#include "content/effects/effects.h"
#include "content/figures/humanoid.h"
#include "content/figures/humanoid_clips.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/world.h"
#include "engine/nav/nav_agent.h"
#include "engine/physics/physics.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_components.h"
#include "game/core/Layers.h"
#include "game/enemies/RotwalkZombieStateManager.h"
#include "game/enemies/ShakeCameraZombieHit.h"
#include "game/enemies/ZombieAnimatorStates.h"
#include "game/enemies/ZombieHealthBar.h"

namespace content {

using namespace fl;
using Mode = AnimConditionMode;

// ---------------------------------------------------------------------------------------------
// Layers
// ---------------------------------------------------------------------------------------------

namespace zombies {
unsigned sightMask() { return Layers::bit(Layers::Player) | Layers::bit(Layers::Soldier) | Layers::bit(Layers::Food); }
// Food is in sightMask() but not here. This mask has Default instead, the layer buildZombie()
// gives a zombie's own root.
unsigned attackMask() { return Layers::bit(Layers::Player) | Layers::bit(Layers::Soldier) | Layers::bit(Layers::Default); }
unsigned obstacleMask() { return Layers::bit(Layers::Walls); }
}  // namespace zombies

namespace {

// ---------------------------------------------------------------------------------------------
// The zombie's controller
// ---------------------------------------------------------------------------------------------

AnimState& clipState(AnimatorController& c, const char* name, const char* clip) {
    AnimState& s = c.addState(name);
    s.setClip(humanoidClip(clip));
    return s;
}

// The two deaths, reached from any state by "Death" with "DeathID".
void addDeaths(AnimatorController& c) {
    c.addBool("DeathMirror").addTrigger("Death").addInt("DeathID", 1);
    clipState(c, "Die Forward", "DieForward").setMirrorParameter("DeathMirror");
    clipState(c, "Die Backward", "DieBackward").setMirrorParameter("DeathMirror");
    // Equals 2 and NotEqual 2 split all values between them, so a "Death" trigger finds one way to
    // fall whatever DeathID holds; 1, the default, and any unexpected number fall forward. Neither
    // state gets a transition of its own back to another.
    c.addAnyStateTransition(AnimTransition::toState("Die Backward").when("Death").when("DeathID", Mode::Equals, 2).withDuration(0.15f));
    c.addAnyStateTransition(AnimTransition::toState("Die Forward").when("Death").when("DeathID", Mode::NotEqual, 2).withDuration(0.15f));
}

// Locomotion is the hub: attacks, turns and eating start only from it, while hits, link crossings
// and deaths can break in from any state. Apart from the deaths, the other states lead back to it,
// at an exit time, when a bool is cleared or, for attacks, also on "Null".
AnimatorControllerPtr buildZombieController() {
    auto c = std::make_shared<AnimatorController>("Zombie");
    c->addFloat("Vertical").addFloat("idleAnimation");
    c->addBool("isAttacking").addBool("AttackMirror").addBool("Eating").addBool("ZombieIsTurning");
    c->addBool("DisableMotion").addBool("LocomotionMirror").addBool("Vault").addBool("Jump");
    c->addTrigger("Attack").addTrigger("Attack 2").addTrigger("Null").addTrigger("HitReaction");
    c->addInt("HitID", 1).addInt("ZombieTurn");

    // Standing, shambling and running along one blend of "Vertical" (0, 1, 2).
    AnimState& loco = c->addState("Locomotion");
    loco.setBlend("Vertical", {{0, humanoidClip("Idle")}, {1, humanoidClip("Shamble")}, {2, humanoidClip("Run")}});
    loco.setMirrorParameter("LocomotionMirror");
    loco.addTransition(AnimTransition::toState("Attack 1").when("Attack").withDuration(0.1f));
    loco.addTransition(AnimTransition::toState("Attack 2").when("Attack 2").withDuration(0.1f));
    // ZombieTurn is an int, not a trigger, so taking the transition does not clear it: if it still
    // holds -1 once the turn has returned to Locomotion, the turn starts again.
    loco.addTransition(AnimTransition::toState("Turn Left").when("ZombieTurn", Mode::Equals, -1).withDuration(0.15f));
    loco.addTransition(AnimTransition::toState("Turn Right").when("ZombieTurn", Mode::Equals, 1).withDuration(0.15f));
    loco.addTransition(AnimTransition::toState("Biting Loop").when("Eating").withDuration(0.3f));
    c->setDefaultState("Locomotion");

    // Two attacks: the blow lands mid-swing (the HUD's shake and claw mark come with it).
    for (auto [state, clip] : {std::pair{"Attack 1", "Attack1"}, std::pair{"Attack 2", "Attack2"}}) {
        AnimState& a = clipState(*c, state, clip);
        a.setMirrorParameter("AttackMirror");
        a.addBehaviour<ZombieAttack>(0.35f, 0.6f);
        a.addEvent(0.45f, "attackIndicator");
        a.addTransition(AnimTransition::toState("Locomotion").when("Null").withDuration(0.1f));
        a.addTransition(AnimTransition::toState("Locomotion").atExitTime(0.95f).withDuration(0.15f));
    }
    // Turns on the spot.
    for (auto [state, clip] : {std::pair{"Turn Left", "TurnLeft"}, std::pair{"Turn Right", "TurnRight"}}) {
        AnimState& t = clipState(*c, state, clip);
        t.addBehaviour<ZombieTurnOnSpot>();
        t.addTransition(AnimTransition::toState("Locomotion").atExitTime(0.9f).withDuration(0.2f));
    }
    // Hit reactions 1-3 freeze the zombie's motion while they play (and bleed).
    const char* hits[3] = {"HitFront", "HitLeft", "HitRight"};
    for (int i = 0; i < 3; ++i) {
        std::string name = "Hit " + std::to_string(i + 1);
        AnimState& h = clipState(*c, name.c_str(), hits[i]);
        h.addBehaviour<ToggleZombieMotion>(true);
        h.addEvent(0.05f, "OnHitParticle");
        h.addTransition(AnimTransition::toState("Locomotion").atExitTime(0.9f).withDuration(0.15f));
        // HitID counts from 1 while hits[] counts from 0: HitID 2 plays "Hit 2", whose clip is
        // hits[1] (HitLeft). Another HitID matches none of the three, so no reaction starts.
        AnimTransition t = AnimTransition::toState(name).when("HitReaction").when("HitID", Mode::Equals, static_cast<float>(i + 1)).withDuration(0.08f);
        // Lets a second hit of the same kind restart the reaction instead of being ignored while
        // the first still plays.
        t.canTransitionToSelf = true;
        c->addAnyStateTransition(t);
    }
    // Eating, kneeling over the food.
    clipState(*c, "Biting Loop", "Eat").addTransition(AnimTransition::toState("Locomotion").when("Eating", Mode::IfNot).withDuration(0.3f));
    // Crossing links.
    for (const char* kind : {"Vault", "Jump"}) {
        // One word serves as state, clip and bool. The bool must stay set for the whole crossing,
        // since clearing it sends the zombie back to Locomotion.
        AnimState& s = clipState(*c, kind, kind);
        s.addTransition(AnimTransition::toState("Locomotion").when(kind, Mode::IfNot).withDuration(0.15f));
        c->addAnyStateTransition(AnimTransition::toState(kind).when(kind).withDuration(0.1f));
    }
    addDeaths(*c);
    // Transitions above name states that were added only later (Locomotion points to "Attack 1"
    // before it exists), so finalize() has to wait until every state is in.
    c->finalize();
    return c;
}

// A controller with nothing but dying in it: it waits in a looping state that is given no clip
// until "Death" arrives, then falls as the full controller does, through the same addDeaths().
AnimatorControllerPtr buildDeathController() {
    auto c = std::make_shared<AnimatorController>("ZombieDeath");
    c->addState("Dying").setLoop(true);
    c->setDefaultState("Dying");
    addDeaths(*c);
    c->finalize();
    return c;
}

}  // namespace

AnimatorControllerPtr zombieController() {
    // Built at the first call and then kept. All callers hold the same object, so a change made
    // through one pointer reaches every zombie that uses it.
    static const AnimatorControllerPtr c = buildZombieController();
    return c;
}

AnimatorControllerPtr zombieDeathController() {
    static const AnimatorControllerPtr c = buildDeathController();
    return c;
}

// ---------------------------------------------------------------------------------------------
// Templates
// ---------------------------------------------------------------------------------------------

namespace {

AudioClipPtr clip(World& w, std::string_view name) {
    AudioSystem* audio = w.service<AudioSystem>();
    return audio && audio->clips().has(name) ? audio->clips().get(name) : nullptr;
}

// What sets one zombie apart from another: `look` chooses the figure, the voice and the DeathID,
// `runner` the chase and the kind of death.
struct ZombieKind {
    int look;
    bool runner;  // runs when it chases (and stumbles into a ragdoll when it dies)
};

// The figure comes first because later steps need it: the animator drives it, the blood hangs on
// its chest bone, and the health part collects its renderers. The state manager comes last and is
// handed the blood and bar objects made before it.
void buildZombie(World& w, GameObject& root, ZombieKind kind) {
    root.tag = "RotwalkZombie";
    root.setLayer(Layers::Default);
    Humanoid figure = buildHumanoid(w, root, zombieLook(kind.look));
    Animator& anim = animateHumanoid(figure, zombieController());
    anim.applyRootMotion = true;
    anim.coarseWhenFar = true;  // a wave is a crowd: far zombies are posed and steered less often

    // The body shots hit: the hit boxes on the bones stay off while the zombie lives.
    CapsuleCollider& body = root.addComponent<CapsuleCollider>();
    body.radius = 0.32f;
    body.height = 1.75f;
    // Raised so that the capsule stands on the root's origin: its lower end is at 0.9 - 1.75 / 2 =
    // 0.025.
    body.center = Vec3(0, 0.9f, 0);

    NavMeshAgent& agent = root.addComponent<NavMeshAgent>();
    agent.radius = 0.35f;
    agent.height = 1.8f;
    agent.speed = 0.1f;
    agent.angularSpeed = 240;
    agent.acceleration = 12;
    // Less than the AttackDistance of 1.8 set below, so the agent does not halt before its target
    // is within reach.
    agent.stoppingDistance = 0.8f;
    agent.autoTraverseOffMeshLink = false;  // the zombie vaults and jumps by itself
    agent.updateRotation = false;           // and faces along its way by itself (the state manager)
    agent.coarseWhenFar = true;

    AudioSource& voice = root.addComponent<AudioSource>();
    voice.playOnAwake = false;
    voice.spatialBlend = 1;
    voice.clip = clip(w, kind.look % 2 ? "zombie_voice_2" : "zombie_voice_1");

    // A health bar over the head, and blood for the hit reactions.
    GameObject& barObject = w.createObject("HealthBar", &root.transform());
    barObject.transform().setLocalPosition(Vec3(0, 2.05f, 0));
    ZombieHealthBar& bar = barObject.addComponent<ZombieHealthBar>();
    // On the chest bone the blood moves with the animation; a figure without that bone gets it on
    // the root.
    GameObject& blood = w.createObject("Blood", figure.bone(HumanBone::Chest) ? &figure.bone(HumanBone::Chest)->transform() : &root.transform());
    effects::blood(blood.addComponent<ParticleSystem>());
    // Set after effects::blood() so that the preset cannot override it: the blood must wait for a
    // hit, not spray at spawn.
    blood.getComponent<ParticleSystem>()->playOnAwake = false;

    ShakeCameraZombieHit& hit = root.addComponent<ShakeCameraZombieHit>();
    if (AudioClipPtr punch = clip(w, "punch")) hit.clips.push_back(punch);

    RotwalkZombieStateManager& z = root.addComponent<RotwalkZombieStateManager>();
    z.bloodParticles = &blood;
    z.zombieSpeed = 0.1f;
    z.chaseBehaviour.hitZombie = kind.runner;
    z.sightBehaviour.Range = 12;
    z.sightBehaviour.Angle = 150;
    z.sightBehaviour.targetMask = zombies::sightMask();
    z.sightBehaviour.obstacleMask = zombies::obstacleMask();
    z.sightBehaviour.targetsToDetect = {{"Player", 3}, {"ShooterAI", 2}, {"Food", 1}};
    z.attackBehaviour.Angle = 120;
    z.attackBehaviour.AttackDistance = 1.8f;
    z.attackBehaviour.targetMask = zombies::attackMask();
    z.attackBehaviour.obstacleMask = zombies::obstacleMask();
    // Has to match the template name in registerZombieTemplates().
    z.eatingBehaviour.EatingPfx = "ZombieEatingFx";
    // The keys are also the controller's "Vault" and "Jump" states and bools. Each curve starts
    // and ends at 0 with its peak in between: 0.9 at 0.45 for the vault, 0.5 at 0.4 for the jump.
    z.offmeshBehaviour.OffMeshAreas = {
        {"Vault", OffmeshCurve{{{0.f, 0.f}, {0.45f, 0.9f}, {1.f, 0.f}}}, 1.0f},
        {"Jump", OffmeshCurve{{{0.f, 0.f}, {0.4f, 0.5f}, {1.f, 0.f}}}, 0.9f},
    };
    RotwalkZombieHealth& health = z.ZombieHealthStats;
    health._DeathType = kind.runner ? DeathType::Ragdoll : DeathType::Animation;
    // Look 0 gives 1, the forward fall; look 1 gives 2, the backward one, matching the test in
    // addDeaths().
    health.DeathID = 1 + kind.look % 2;
    // A walker's body goes after its fall, in a burst of what was left of it (the drop at 2.5 s);
    // set fadeZombieMesh for one that fades away instead.
    health.fadeZombieMesh = false;
    health.fadeDelay = 0.8f;
    health.fadeDuration = 1.4f;
    health.healthBar = &bar;
    for (GameObject* look : figure.looks)
        if (auto* r = look->getComponent<MeshRenderer>()) health.allRenderers.push_back(r);
    // Clips the library lacks are skipped, so the list gets no nulls but may stay empty.
    for (const char* name : {"zombie_hurt_1", "zombie_hurt_2"})
        if (AudioClipPtr c = clip(w, name)) z.ZombieSFX._hurtSFX.push_back(c);
    for (const char* name : {"zombie_attack_1", "zombie_attack_2"})
        if (AudioClipPtr c = clip(w, name)) z.ZombieSFX._attackSFX.push_back(c);
}

}  // namespace

void registerZombieTemplates(World& world) {
    world.registerTemplate("Zombie", [](World& w, GameObject& root) { buildZombie(w, root, {0, false}); });
    world.registerTemplate("ZombieRunner", [](World& w, GameObject& root) { buildZombie(w, root, {1, true}); });
    // The meal's gore at the head, and what is left of a zombie that has gone.
    world.registerTemplate("ZombieEatingFx", [](World& w, GameObject& root) { effects::gore(root.addComponent<ParticleSystem>()); });
    world.registerTemplate("ZombieDeadParticles", [](World& w, GameObject& root) {
        ParticleSystem& ps = root.addComponent<ParticleSystem>();
        effects::blood(ps);
        // Ties the object's life to its particles: once they have played out it is destroyed, so
        // whoever spawns it need not do that.
        ps.stopAction = ParticleStopAction::Destroy;
    });
}

// Gives a spawned zombie what its template does not set, the player and the patrol path. A null
// patrolPath leaves the current path alone, but an object without a WaypointsPath replaces it with
// null.
void setUpZombie(RotwalkZombieStateManager& zombie, GameObject* player, GameObject* patrolPath) {
    zombie.playerpos = player;
    if (patrolPath) zombie.patrolBehaviour.PatrolPath = patrolPath->getComponent<WaypointsPath>();
}

}  // namespace content
