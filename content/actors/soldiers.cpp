// Soldiers and turrets: the animator controller, the builders and the templates.

#include "content/actors/soldiers.h"

#include <string>

#include "content/figures/humanoid_clips.h"
#include "content/figures/soldier_figure.h"
#include "content/scenes/looks.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/nav/nav.h"
#include "engine/physics/physics.h"
#include "engine/render/render_components.h"
#include "game/actors/Outline.h"
#include "game/actors/SoldierAI.h"
#include "game/actors/SoldierBrain.h"
#include "game/actors/SoldierHealth.h"
#include "game/actors/SoldierHitBox.h"
#include "game/actors/Turret.h"
#include "game/core/Layers.h"

namespace content {
namespace {

using namespace fl;

// What each enemy type leaves behind: a weapon always; the tougher ones grenades or a health pack.
struct Drops {
    bool grenades, health;
};
// Indexed by enemy type, so it needs a row for each type that buildSoldier lets through. Type 4
// leaves grenades, type 5 both extras.
constexpr std::array<Drops, 6> kDrops = {{{false, false}, {false, true}, {false, false}, {false, true}, {true, false}, {true, true}}};

// The flash is a child of the muzzle, so it follows the aim, and it starts disabled: whoever fires
// has to switch it on.
GameObject& muzzleFlash(World& w, GameObject& muzzle) {
    GameObject& f = w.createObject("Flash", &muzzle.transform());
    Billboard& b = f.addComponent<Billboard>();
    b.size = Vec2(0.35f);
    b.color = Vec4(1.f, 0.78f, 0.38f, 1.f);
    b.setEnabled(false);
    return f;
}

AudioSource& voice(GameObject& root) {
    AudioSource& a = root.addComponent<AudioSource>();
    a.playOnAwake = false;
    a.spatialBlend = 1.f;
    a.minDistance = 3.f;
    a.maxDistance = 80.f;
    return a;
}

}  // namespace

// Stand and Crouched are the two resting states. Fire and reload clips branch off them, hits can
// cut in from any state, and each clip leads back to whichever rest the Crouch flag names.
// Parameter and state names are matched as strings, so a rename must be made in each transition
// and in the code that sets them.
AnimatorControllerPtr soldierController() {
    auto c = std::make_shared<AnimatorController>("Soldier");
    c->addFloat("Speed").addBool("Crouch").addTrigger("Fire").addTrigger("Reload").addTrigger("Hit").addInt("HitDir");
    // The numbers are Speed thresholds: 0 is standing aim, 1.2 the walk and 3.6 the run, with
    // speeds in between mixing neighbours.
    c->addState("Stand").setBlend("Speed", {{0, humanoidClip("Aim")}, {1.2f, humanoidClip("AimWalk")}, {3.6f, humanoidClip("RifleRun")}});
    c->addState("Crouched").setBlend("Speed", {{0, humanoidClip("Crouch")}, {0.9f, humanoidClip("CrouchWalk")}});
    c->addState("Fire", humanoidClip("Fire"));
    c->addState("CrouchFire", humanoidClip("CrouchFire"));
    c->addState("Reload", humanoidClip("Reload"));
    c->addState("CrouchReload", humanoidClip("CrouchReload"));
    // The order is the meaning of HitDir: 0 front, 1 back, 2 left, 3 right. Reordering the names
    // changes which clip a hit plays.
    const char* hits[] = {"HitFront", "HitBack", "HitLeft", "HitRight"};
    for (const char* h : hits) c->addState(h, humanoidClip(h));

    using T = AnimTransition;
    using M = AnimConditionMode;
    c->state("Stand")->addTransition(T::toState("Crouched").when("Crouch").withDuration(0.25f));
    // The standing shot plays only below speed 0.4, so a soldier on the move keeps its walk or
    // run. The crouched shot has no such limit.
    c->state("Stand")->addTransition(T::toState("Fire").when("Fire").when("Speed", M::Less, 0.4f).withDuration(0.04f));
    c->state("Stand")->addTransition(T::toState("Reload").when("Reload").withDuration(0.15f));
    c->state("Crouched")->addTransition(T::toState("Stand").when("Crouch", M::IfNot).withDuration(0.25f));
    c->state("Crouched")->addTransition(T::toState("CrouchFire").when("Fire").withDuration(0.04f));
    c->state("Crouched")->addTransition(T::toState("CrouchReload").when("Reload").withDuration(0.15f));
    // Short clips go back to where they came from; a crouch or a stand-up in between is honoured.
    for (const char* s : {"Fire", "Reload", "HitFront", "HitBack", "HitLeft", "HitRight"}) {
        // The two exits test opposite values of Crouch, so exactly one is open once 92% of the
        // clip has played.
        c->state(s)->addTransition(T::toState("Crouched").atExitTime(0.92f).when("Crouch").withDuration(0.15f));
        c->state(s)->addTransition(T::toState("Stand").atExitTime(0.92f).when("Crouch", M::IfNot).withDuration(0.15f));
    }
    for (const char* s : {"CrouchFire", "CrouchReload"}) {
        c->state(s)->addTransition(T::toState("Crouched").atExitTime(0.92f).when("Crouch").withDuration(0.15f));
        c->state(s)->addTransition(T::toState("Stand").atExitTime(0.92f).when("Crouch", M::IfNot).withDuration(0.2f));
    }
    // HitDir has to be set by the time Hit fires, since both conditions are tested together. With
    // HitDir 2 the soldier goes to HitLeft.
    for (int i = 0; i < 4; ++i)
        c->addAnyStateTransition(T::toState(hits[i]).when("Hit").when("HitDir", M::Equals, static_cast<float>(i)).withDuration(0.08f));
    return c;
}

// The figure comes first because it supplies the hit boxes, muzzle and health that later steps
// wire up. The root then gets its agent, voice and brain, and the returned brain can still be
// adjusted by the caller.
SoldierBrain& buildSoldier(World& w, GameObject& root, Team team, int enemyType) {
    // The check runs before the type picks a figure or a row of kDrops, so a bad number costs a
    // log line and not a read outside the table. Friendlies skip it, as their type is ignored.
    if (team == Team::Enemy && (enemyType < 0 || enemyType >= kEnemyTypeCount)) {
        logError("content", str("soldier '", root.name, "': no enemy type ", enemyType, "; building type A"));
        enemyType = 0;
    }
    bool friendly = team == Team::Friendly;
    // Friendlies wear figure variant 1, though their brain is given enemy type 0 below.
    SoldierFigure s = buildSoldierFigure(w, root, team, friendly ? 1 : enemyType);
    if (friendly) {
        // The player's own side: its shots only bleed on them. Zombies see and attack them through a
        // body capsule on the soldiers' layer (a trigger, so shots still find the hit boxes inside)
        // and the zombie-facing view of their health.
        root.tag = "ShooterAI";
        for (GameObject* box : s.figure.hitBoxes) box->tag = "flesh";
        root.setLayer(Layers::Soldier);
        CapsuleCollider& body = root.addComponent<CapsuleCollider>();
        body.isTrigger = true;
        body.radius = 0.32f;
        body.height = 1.8f;
        // Centred at half its height, the capsule runs from the feet at 0 to 1.8.
        body.center = Vec3(0, 0.9f, 0);
        root.addComponent<SoldierAI>();
    }
    Animator& anim = animateHumanoid(s.figure, soldierController());
    // Clips must not move the root, because the brain places it from the agent.
    anim.applyRootMotion = false;

    NavMeshAgent& agent = root.addComponent<NavMeshAgent>();
    agent.radius = 0.35f;
    agent.height = 1.8f;
    agent.angularSpeed = 360;
    agent.acceleration = 12;
    agent.stoppingDistance = 0.3f;
    agent.updatePosition = false;  // the brain puts the feet on the ground under the agent
    voice(root);

    SoldierHealth& health = *s.health;
    health.removeDelay = 6;
    health.dropWeapon = !friendly;
    // Only enemies read the drop table; a friendly keeps the component's own defaults for these
    // two flags.
    if (!friendly) {
        health.dropGrenades = kDrops[static_cast<size_t>(enemyType)].grenades;
        health.dropHealth = kDrops[static_cast<size_t>(enemyType)].health;
    }
    SoldierBrain& brain = root.addComponent<SoldierBrain>();
    brain.enemyType = friendly ? 0 : enemyType;
    brain.friendly = friendly;
    brain.muzzle = s.muzzle;
    brain.flash = &muzzleFlash(w, *s.muzzle);
    return brain;
}

// The parts form a chain: root, head, barrel, muzzle. Turning the head carries the barrel and
// muzzle with it, while the base stays put under the root. Health sits on the root.
Turret& buildTurret(World& w, GameObject& root, bool friendly) {
    SoldierHealth& health = root.addComponent<SoldierHealth>();
    GameObject& base = w.createObject("Base", &root.transform());
    base.addComponent<BoxCollider>().size = Vec3(0.9f, 0.9f, 0.9f);
    // Half the box's height, so the base rests on the root's ground level.
    base.getComponent<BoxCollider>()->center = Vec3(0, 0.45f, 0);
    base.tag = "metal";
    Vec4 steel(0.28f, 0.3f, 0.27f, 1.f), dark(0.12f, 0.12f, 0.13f, 1.f);
    addLook(w, base, PrimitiveMesh::Cylinder, Vec3(0.8f, 0.45f, 0.8f), steel, Vec3(0, 0.45f, 0));

    GameObject& head = w.createObject("Head", &root.transform());
    head.transform().setLocalPosition(Vec3(0, 1.15f, 0));
    head.setLayer(Layers::HitBox);
    head.tag = "HitBox";
    BoxCollider& box = head.addComponent<BoxCollider>();
    box.size = Vec3(0.7f, 0.45f, 0.8f);
    SoldierHitBox& hb = head.addComponent<SoldierHitBox>();
    // The head's box is the one linked to the turret's health; the base has a plain collider
    // tagged metal.
    hb.health = &health;
    // Gathers the renderers of the head and barrels for the outline; the base's look is not among
    // them.
    std::vector<GameObject*> looks;
    looks.push_back(&addLook(w, head, PrimitiveMesh::Box, Vec3(0.7f, 0.45f, 0.8f), steel).gameObject());
    looks.push_back(&addLook(w, head, PrimitiveMesh::Box, Vec3(0.5f, 0.08f, 0.5f), dark, Vec3(0, 0.26f, -0.05f)).gameObject());

    GameObject& barrel = w.createObject("Barrel", &head.transform());
    barrel.transform().setLocalPosition(Vec3(0, 0.05f, 0.35f));
    for (float x : {-0.12f, 0.12f}) {
        MeshRenderer& r = addLook(w, barrel, PrimitiveMesh::Cylinder, Vec3(0.07f, 0.45f, 0.07f), dark, Vec3(x, 0, 0.45f));
        // A quarter turn about x lays the upright cylinder along z, the direction in which the
        // muzzle is offset.
        r.gameObject().transform().setLocalEulerAngles(Vec3(90, 0, 0));
        looks.push_back(&r.gameObject());
    }
    GameObject& muzzle = w.createObject("Muzzle", &barrel.transform());
    // Adding up the offsets, the muzzle sits 1.2 above the root and 1.3 in front of it.
    muzzle.transform().setLocalPosition(Vec3(0, 0, 0.95f));

    // This object has no mesh of its own: it holds the outline, disabled at first, and is what
    // health.meshRenderer points to.
    GameObject& look = w.createObject("Body", &root.transform());
    Outline& outline = look.addComponent<Outline>();
    for (GameObject* o : looks) outline.renderers.emplace_back(o->getComponent<MeshRenderer>());
    outline.setEnabled(false);
    health.meshRenderer = &look;
    health.removeDelay = 8;

    voice(root);
    Turret& t = root.addComponent<Turret>();
    t.friendly = friendly;
    t.yawPivot = &head;
    t.barrel = &barrel;
    t.muzzle = &muzzle;
    t.flash = &muzzleFlash(w, muzzle);
    return t;
}

// The physics service has to be added to the world before this call, or the layer rule is skipped
// without a message. Templates are registered either way.
void registerSoldierTemplates(World& world) {
    // A friendly soldier's body capsule is there for zombies to find; the hit boxes inside it (its
    // own, or a neighbour's) are no contact for it, and testing them every step costs a squad dear.
    if (auto* physics = world.service<PhysicsWorld>()) physics->setLayerCollision(Layers::Soldier, Layers::HitBox, false);
    // The 0 is only a placeholder, since buildSoldier ignores the type for friendlies.
    world.registerTemplate(std::string(kFriendlyTemplate), [](World& w, GameObject& root) { buildSoldier(w, root, Team::Friendly, 0); });
    // Turrets made from the template are hostile; a friendly one takes a direct buildTurret call
    // or a change to its flag afterwards.
    world.registerTemplate(std::string(kTurretTemplate), [](World& w, GameObject& root) { buildTurret(w, root, false); });
}

}  // namespace content
