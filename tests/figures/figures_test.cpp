// Humanoid figures: the rig's bones and hit boxes, the clip library on a figure, the rifle hold,
// and the ragdoll from an animated pose.
#include <gtest/gtest.h>

#include <cmath>

#include "content/figures/humanoid.h"
#include "content/figures/humanoid_clips.h"
#include "content/figures/soldier_figure.h"
#include "engine/anim/animation_system.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "game/actors/SoldierHealth.h"
#include "game/core/Layers.h"
#include "game/actors/SoldierHitBox.h"

namespace content {
namespace {

using namespace fl;
using H = HumanBone;

// The fixture gives each test its own world with physics, animation and a floor, and the helpers
// below build a figure, put one clip on it and step time. Tests read the pose back from the bones'
// world positions, so a helper that moves the figure or the clock changes what every later check
// in that test sees.
struct FigureFixture : ::testing::Test {
    World w;
    // w has to stay declared above this reference: members are initialised in declaration order,
    // and this initialiser already calls into the world.
    PhysicsWorld& physics = w.addService<PhysicsWorld>();
    FigureFixture() {
        w.addService<AnimationSystem>();
        GameObject& floor = w.createObject("Floor");
        // The box is 1 high and centred at -0.5, so its top lies at y = 0 and a bone's y reads
        // directly as its height above the ground.
        floor.transform().setPosition(Vec3(0, -0.5f, 0));
        floor.addComponent<BoxCollider>().size = Vec3(40, 1, 40);
    }
    Humanoid figure(const char* name, Vec3 at = Vec3(0.f), HumanoidLook look = soldierLook(Team::Enemy, 0)) {
        GameObject& o = w.createObject(name);
        o.transform().setPosition(at);
        return buildHumanoid(w, o, look);
    }
    // The controller holds a single state named after the clip, so nothing can move the figure on
    // to another animation. The returned Animator lets a test turn on root motion, advance it by
    // hand or switch it off.
    Animator& play(const Humanoid& h, const char* clip) {
        auto c = std::make_shared<AnimatorController>("Test");
        c->addState(clip, humanoidClip(clip));
        return animateHumanoid(h, c);
    }
    // Steps are a fixed sixtieth of a second, so frame counts are times: 120 frames are two
    // seconds, whatever the machine's speed.
    void frames(int n) {
        for (int i = 0; i < n; ++i) w.runFrame(1.0 / 60);
    }
    // The bone's world position. It dereferences the bone unchecked, so pass only bones the rig
    // has; a figure's Jaw, for one, is null.
    static Vec3 at(const Humanoid& h, H b) { return h.bone(b)->transform().position(); }
};

TEST_F(FigureFixture, BonesAreNamedLikeTheRigAndCarryHitBoxes) {
    Humanoid h = figure("Soldier");
    // The lookup goes by full path, so this checks the order of the spine's parents as well as
    // their names.
    EXPECT_EQ(w.findByPath("Soldier/mixamorig:Hips/mixamorig:Spine/mixamorig:Spine1/mixamorig:Spine2/mixamorig:Neck/mixamorig:Head"),
              h.bone(H::Head));
    EXPECT_EQ(h.bone(H::LeftLowerArm)->name, "mixamorig:LeftForeArm");
    EXPECT_EQ(h.bone(H::RightUpperLeg)->name, "mixamorig:RightUpLeg");
    EXPECT_EQ(h.bone(H::Jaw), nullptr);
    EXPECT_EQ(rigBoneName(H::UpperChest), "mixamorig:Spine2");
    ASSERT_EQ(h.hitBoxes.size(), 11u);
    for (GameObject* box : h.hitBoxes) {
        EXPECT_EQ(box->tag, "HitBox") << box->name;
        EXPECT_EQ(box->layer(), Layers::HitBox) << box->name;
        EXPECT_NE(box->getComponent<Collider>(), nullptr) << box->name;
    }
    // Standing, the head's hit box is a head's height up and the feet are on the ground.
    EXPECT_NEAR(h.bone(H::Head)->transform().transformPoint(h.bone(H::Head)->getComponent<SphereCollider>()->center).y, 1.75f, 0.01f);
    EXPECT_NEAR(at(h, H::LeftFoot).y, 0.08f, 0.01f);
    EXPECT_LT(at(h, H::LeftHand).x, 0) << "the left side is the figure's left, -x";
    // A shot at head height finds the head first.
    physics.syncTransforms();
    RaycastHit hit;
    // The ray starts 3 units away on the -z side at the height of the head's hit box, and its mask
    // admits that one layer, so neither the floor nor any other layer can answer.
    ASSERT_TRUE(physics.raycast(Vec3(0, 1.75f, -3), Vec3(0, 0, 1), hit, 10, Layers::bit(Layers::HitBox)));
    EXPECT_EQ(hit.gameObject->name, "mixamorig:Head");
}

TEST_F(FigureFixture, ALookSetsColoursProportionsAndKit) {
    // The capture has to exist before the looks are asked for, since the count below is of what
    // those two calls log.
    LogCapture log;
    HumanoidLook boss = soldierLook(Team::Enemy, 5);
    HumanoidLook bad = soldierLook(Team::Enemy, 17);
    // Variant 5 logs nothing and 17 logs the one error, then falls back to the look of variant 0,
    // as the shirt shows.
    EXPECT_EQ(log.count(LogLevel::Error), 1);
    EXPECT_EQ(bad.shirt, soldierLook(Team::Enemy, 0).shirt);
    EXPECT_GT(boss.scale, 1.f);
    EXPECT_NE(soldierLook(Team::Friendly, 0).armbandColor, soldierLook(Team::Enemy, 0).armbandColor);
    Humanoid big = figure("Boss", Vec3(3, 0, 0), boss);
    // At scale 1 the head bone sits 1.64 up, 0.11 under the centre of its hit box, and the look's
    // scale multiplies that height.
    EXPECT_NEAR(at(big, H::Head).y, 1.64f * boss.scale, 0.01f);
    HumanoidLook z = zombieLook(-4);  // any variant number is fine
    EXPECT_GT(z.stoop, 0.f);
    Humanoid zombie = figure("Zombie", Vec3(-3, 0, 0), z);
    EXPECT_GT(at(zombie, H::Head).z - at(zombie, H::Hips).z, 0.1f) << "the stoop carries the head forward";
}

TEST_F(FigureFixture, TheLibraryHasEveryClipTheFiguresPlay) {
    for (const char* name : {"Idle", "Walk", "Run", "Shamble", "TurnLeft", "TurnRight", "Attack1", "Attack2", "HitFront",
                             "HitBack", "HitLeft", "HitRight", "DieForward", "DieBackward", "Eat", "Vault", "Jump", "Aim",
                             "AimWalk", "RifleRun", "Fire", "Reload", "Crouch", "CrouchWalk", "CrouchFire", "CrouchReload"})
        EXPECT_TRUE(humanoidClips().has(name)) << name;
    EXPECT_GT(clipSpeed("Run"), clipSpeed("Walk"));
    EXPECT_GT(clipSpeed("Walk"), clipSpeed("Shamble"));
    EXPECT_EQ(clipSpeed("Idle"), 0.f);
    // Positive yaw turns from +z toward +x, the figure's right, so a left turn has to be negative.
    EXPECT_LT(humanoidClip("TurnLeft")->rootAngularVelocity.y, 0.f);
    EXPECT_GT(humanoidClip("TurnRight")->rootAngularVelocity.y, 0.f);
    EXPECT_LT(humanoidClip("HitFront")->rootVelocity.z, 0.f) << "a blow from the front pushes back";
}

TEST_F(FigureFixture, WalkingSwingsTheLegsInTurnAndMovesTheFigureAtItsClipSpeed) {
    Humanoid h = figure("Walker");
    Animator& a = play(h, "Walk");
    // Root motion carries the figure along; the distance check at the end depends on it.
    a.applyRootMotion = true;
    float length = humanoidClip("Walk")->length;
    float z0 = h.root->transform().position().z;
    float aheadL = 0, aheadR = 0;
    // The cast drops a part frame: a clip of 1.03 s would give 61 frames, not 61.8. The expected
    // distance therefore uses frames60 / 60 and not the clip's length.
    int frames60 = static_cast<int>(length * 60);
    for (int i = 0; i < frames60; ++i) {
        frames(1);
        // Feet are measured from the hips, so the figure's own travel doesn't count as a leg
        // swinging forward.
        float dl = at(h, H::LeftFoot).z - at(h, H::Hips).z, dr = at(h, H::RightFoot).z - at(h, H::Hips).z;
        aheadL = std::max(aheadL, dl);
        aheadR = std::max(aheadR, dr);
        // Never both feet off the ground at a walk.
        EXPECT_LT(std::min(at(h, H::LeftFoot).y, at(h, H::RightFoot).y), 0.14f) << "frame " << i;
    }
    // Each foot's furthest reach over the cycle must pass 0.2, which fails if one leg drags behind
    // while the other does all the stepping.
    EXPECT_GT(aheadL, 0.2f);
    EXPECT_GT(aheadR, 0.2f);
    EXPECT_NEAR(h.root->transform().position().z - z0, clipSpeed("Walk") * frames60 / 60.f, 0.05f);
}

TEST_F(FigureFixture, EveryRifleClipPointsTheRifleWhereTheChestFaces) {
    for (const char* clip : {"Aim", "AimWalk", "Fire", "Crouch", "CrouchWalk", "CrouchFire"}) {
        Humanoid h = figure(clip);
        Animator& a = play(h, clip);
        // This poses the bones 0.05 s into the clip without running a world frame.
        a.advance(0.05f);
        Transform& chest = h.bone(H::UpperChest)->transform();
        Transform& hand = h.bone(H::RightHand)->transform();
        // Undoing the chest's rotation leaves the hand's forward axis in chest space, so a clip
        // that turns the whole upper body still passes. The result has length 1 and its z is the
        // cosine of the angle off the chest: 0.98 allows about 11 degrees.
        Vec3 gun = glm::inverse(chest.rotation()) * hand.rotation() * kForward;
        EXPECT_GT(gun.z, 0.98f) << clip;
        // Both hands on the rifle: the left under the handguard, ahead of the grip.
        Vec3 grip = chest.inverseTransformPoint(hand.position());
        Vec3 guard = chest.inverseTransformPoint(h.bone(H::LeftHand)->transform().position());
        // The hands may be 0.16 to 0.22 apart. Distance alone would also accept a left hand beside
        // or behind the grip, hence the check on z that follows.
        EXPECT_NEAR(glm::length(guard - grip), 0.19f, 0.03f) << clip;
        EXPECT_GT(guard.z, grip.z + 0.1f) << clip;
    }
}

TEST_F(FigureFixture, DyingByClipEndsLyingOnTheGround) {
    for (const char* clip : {"DieForward", "DieBackward"}) {
        Humanoid h = figure(clip);
        play(h, clip);
        frames(120);
        EXPECT_LT(at(h, H::Hips).y, 0.3f) << clip;
        EXPECT_LT(at(h, H::Head).y, 0.4f) << clip;
        float toHead = at(h, H::Head).z - at(h, H::Hips).z;
        // Figures face +z, so falling forward puts the head at a greater z than the hips. Negating
        // it for the backward fall lets one threshold serve both.
        EXPECT_GT(std::string(clip) == "DieForward" ? toHead : -toHead, 0.5f) << clip << " falls that way";
    }
}

TEST_F(FigureFixture, TheRagdollGoesLimpFromTheAnimatedPoseAndHoldsTogether) {
    Humanoid h = figure("Limp");
    Animator& a = play(h, "Run");
    frames(20);
    Vec3 kneeBefore = at(h, H::LeftLowerLeg);
    ASSERT_NE(h.ragdoll, nullptr);
    EXPECT_EQ(h.ragdoll->bodies().size(), 11u);
    EXPECT_EQ(physics.bodyCount(), 0u) << "nothing simulated while animated";
    // The animator goes off before the ragdoll comes on, so that the clip and the physics don't
    // both drive the same bones.
    a.setEnabled(false);
    h.ragdoll->activate(Vec3(0, 0, 3));
    EXPECT_EQ(physics.bodyCount(), 11u);
    // Ten joints tie eleven bodies into one tree; one fewer would leave a part loose.
    EXPECT_EQ(physics.jointCount(), 10u);
    // No frame has run since activate, so any shift here would come from the switch itself and not
    // from falling.
    EXPECT_NEAR(glm::length(at(h, H::LeftLowerLeg) - kneeBefore), 0.f, 1e-4f) << "it starts from the pose it was in";
    EXPECT_EQ(h.bone(H::Spine)->tag, "flesh");
    frames(180);
    for (GameObject* b : h.hitBoxes) {
        float y = b->transform().position().y;
        EXPECT_GT(y, -0.05f) << b->name << " fell through the floor";
        EXPECT_LT(y, 0.5f) << b->name << " is still up";
    }
    // Still in one piece: each limb's root stays where its parent's bone puts it.
    for (H child : {H::Head, H::LeftLowerArm, H::RightUpperArm, H::LeftLowerLeg, H::RightUpperLeg}) {
        Transform& c = h.bone(child)->transform();
        Vec3 local = c.localPosition();
        // These are the bones' offsets from their parents in the standing rig. Being local, they
        // hold however the body lies, so a difference over 0.05 means a joint has stretched.
        Vec3 rest = child == H::Head ? Vec3(0, 0.11f, 0) : child == H::LeftLowerArm ? Vec3(0, -0.28f, 0)
                    : child == H::RightUpperArm ? Vec3(0.15f, 0, 0) : child == H::LeftLowerLeg ? Vec3(0, -0.44f, 0)
                                                                      : Vec3(0.095f, -0.06f, 0);
        EXPECT_LT(glm::length(local - rest), 0.05f) << c.gameObject().name;
    }
    EXPECT_GT(at(h, H::Hips).z, 0.4f) << "it kept some of the run's way";
}

// A body that has come to rest stops simulating soon after, not when it is removed; a blow wakes it.
TEST_F(FigureFixture, ALimpBodyAtRestSleepsUntilABlowWakesIt) {
    Humanoid h = figure("Limp");
    Animator& a = play(h, "Run");
    frames(20);
    a.setEnabled(false);
    h.ragdoll->activate(Vec3(0, 0, 3));
    auto sleeping = [&] {
        int n = 0;
        // isSleeping is a bool and adds 1 for each body at rest, so 11 means the whole figure
        // sleeps.
        for (Rigidbody* rb : h.ragdoll->bodies()) n += rb->isSleeping();
        return n;
    };
    frames(15);
    EXPECT_EQ(sleeping(), 0) << "it sleeps while it is still falling";
    int frame = 15;
    // The cap of 360 frames makes a body that never settles fail the check below instead of
    // hanging the test.
    while (sleeping() < 11 && frame < 360) {
        frames(1);
        ++frame;
    }
    EXPECT_EQ(sleeping(), 11);
    // frame started at 15 to include the frames already run, so 240 is four seconds from activate.
    EXPECT_LT(frame, 240) << "it came to rest and slept within four seconds of going limp";
    const Vec3 hips = at(h, H::Hips);
    frames(60);
    // The comparison is exact on purpose: a body still being simulated would drift by tiny amounts
    // that a tolerance would hide.
    EXPECT_EQ(at(h, H::Hips), hips) << "asleep, it stays put";
    h.ragdoll->applyHit(Vec3(0, 0, 40), hips);
    frames(10);
    // One woken body is enough here; the blow need not rouse all eleven.
    EXPECT_LT(sleeping(), 11);
    EXPECT_GT(glm::length(at(h, H::Hips) - hips), 0.02f) << "the blow moved it";
}

TEST_F(FigureFixture, ASoldiersHitBoxesCountByBoneAndDeathLetsTheBodyGoLimp) {
    GameObject& root = w.createObject("Soldier");
    SoldierFigure s = buildSoldierFigure(w, root, Team::Enemy, 0);
    Animator& a = play(s.figure, "Aim");
    // The clip needs to have posed the arms before the muzzle's position means anything.
    frames(2);
    ASSERT_NE(s.muzzle, nullptr);
    EXPECT_GT(s.muzzle->transform().position().z, 0.3f) << "the rifle is held out in front";
    auto* head = s.figure.bone(H::Head)->getComponent<SoldierHitBox>();
    auto* shin = s.figure.bone(H::LeftLowerLeg)->getComponent<SoldierHitBox>();
    ASSERT_TRUE(head && shin);
    EXPECT_GT(head->multiplier, shin->multiplier);
    // The hit box refers to the soldier's own health, so a hit on the bone draws on the soldier's
    // one life.
    EXPECT_EQ(head->health.get(), s.health);
    // No frame runs after this call, so death, the limp body and the stopped animator must all
    // follow within Damage itself.
    s.health->Damage(1000);
    EXPECT_TRUE(s.health->dead);
    EXPECT_TRUE(s.figure.ragdoll->isActive());
    EXPECT_FALSE(a.enabled());
}

}  // namespace
}  // namespace content
