// Clips on bones: sampling and wrapping, blends by a parameter, mirroring, cross-fades, rest poses,
// and the head's look-at on top of a clip.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/animation_clip.h"
#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace fl {
namespace {

// A clip that turns one bone about x from 0 to `degrees` and back over a loop (or 0 → degrees once).
std::shared_ptr<AnimationClip> swing(const char* name, HumanBone b, float degrees, bool loop = true, float length = 1) {
    // t runs from 0 to 1 over the clip, whatever its length in seconds. A loop follows half a
    // sine: `degrees` in the middle, 0 at both ends. A once clip rises evenly, so a quarter of the
    // way to 40 degrees it stands at 10.
    return AnimationClip::bake(name, length, loop, 40, [=](float t, Pose& p) {
        float k = loop ? std::sin(t * kPi) : t;
        p.rotate(b, Vec3(degrees * k, 0, 0));
    });
}

// eulerFromQuat gives angles from 0 up to 360, so a turn of -25 reads as 335. Folding the upper
// half down to negative values lets the tests compare near zero without a jump from 359.9 to 0.1.
float pitchOf(Quat q) {
    float x = eulerFromQuat(q).x;
    return x > 180 ? x - 360 : x;
}

TEST(AnimationClip, SamplesBetweenFramesWrapsLoopsAndClampsOnceClips) {
    auto loop = swing("Loop", HumanBone::LeftUpperLeg, 60);
    Pose p;
    loop->sample(0.5f, p);
    EXPECT_NEAR(pitchOf(p[HumanBone::LeftUpperLeg].rotation), 60, 0.5f);
    Pose wrapped;
    loop->sample(1.5f, wrapped);
    EXPECT_NEAR(pitchOf(wrapped[HumanBone::LeftUpperLeg].rotation), 60, 0.5f);
    loop->sample(0.999f, p);
    EXPECT_NEAR(pitchOf(p[HumanBone::LeftUpperLeg].rotation), 0, 1.f) << "the loop closes on its first frame";
    EXPECT_TRUE(loop->hasTrack(HumanBone::LeftUpperLeg));
    EXPECT_FALSE(loop->hasTrack(HumanBone::Head)) << "bones the clip never moves get no track";

    auto once = swing("Once", HumanBone::Head, 40, false);
    once->sample(7.f, p);
    EXPECT_NEAR(pitchOf(p[HumanBone::Head].rotation), 40, 0.1f);
    once->sample(-2.f, p);
    EXPECT_NEAR(pitchOf(p[HumanBone::Head].rotation), 0, 0.1f);
    // Every ordered comparison with NaN is false, so a range check alone need not stop it from
    // reaching the frame lookup.
    once->sample(std::nanf(""), p);
    EXPECT_NEAR(pitchOf(p[HumanBone::Head].rotation), 0, 0.1f) << "a NaN time reads as the start";
}

TEST(AnimationClip, MirroringSwapsSidesAndReflectsTurns) {
    Pose p;
    // Mirroring reflects across the body's middle plane: turns about x keep their sign, turns
    // about y and z flip, and so does the x of a position. The arm's (-30, 0, -40) arrives on the
    // right as (330, 0, 40), and the spine's y of 25 becomes -25, read as 335.
    p.rotate(HumanBone::LeftUpperArm, Vec3(-30, 0, -40));
    p.rotate(HumanBone::Spine, Vec3(10, 25, 5));
    p.translate(HumanBone::Hips, Vec3(0.2f, -0.1f, 0.3f));
    p.mirror();
    Vec3 right = eulerFromQuat(p[HumanBone::RightUpperArm].rotation);
    EXPECT_NEAR(right.x, 330, 0.1f);
    EXPECT_NEAR(right.z, 40, 0.1f) << "the arm raised out to the left is raised out to the right";
    EXPECT_NEAR(eulerFromQuat(p[HumanBone::LeftUpperArm].rotation).x, 0, 0.1f);
    Vec3 spine = eulerFromQuat(p[HumanBone::Spine].rotation);
    EXPECT_NEAR(spine.y, 335, 0.1f);
    EXPECT_NEAR(spine.z, 355, 0.1f);
    EXPECT_EQ(p[HumanBone::Hips].position, Vec3(-0.2f, -0.1f, 0.3f));
}

TEST(AnimationLibrary, FindsClipsByNameAndLogsAMissingOne) {
    AnimationLibrary lib("test");
    lib.add(swing("Walk", HumanBone::Hips, 5));
    EXPECT_TRUE(lib.has("Walk"));
    EXPECT_NE(lib.get("Walk"), nullptr);
    LogCapture log;
    EXPECT_EQ(lib.get("Fly"), nullptr);
    EXPECT_TRUE(log.contains("Fly"));
}

// A little skeleton: hips, a thigh below them and a head above, the animator on the root.
struct PoseFixture : ::testing::Test {
    // Members are built in this order: the world before its objects, and the hips before the thigh
    // and the head, whose parent they are.
    World w;
    GameObject& root = w.createObject("figure");
    GameObject& hips = w.createObject("Pelvis", &root.transform());
    GameObject& thigh = w.createObject("Thigh", &hips.transform());
    GameObject& head = w.createObject("Skull", &hips.transform());
    AnimatorControllerPtr c = std::make_shared<AnimatorController>("Figure");

    PoseFixture() {
        hips.transform().setLocalPosition(Vec3(0, 1, 0));
        thigh.transform().setLocalPosition(Vec3(0.1f, -0.05f, 0));
        thigh.transform().setLocalEulerAngles(Vec3(0, 0, 5));  // a rest rotation of its own
        head.transform().setLocalPosition(Vec3(0, 0.7f, 0));
    }
    // Called once the test has filled the controller with its states and parameters. Only three
    // bones are bound, so a clip that moves others shows nothing on this skeleton.
    Animator& make() {
        Animator& a = root.addComponent<Animator>(c);
        a.setBone(HumanBone::Hips, hips.transform());
        a.setBone(HumanBone::LeftUpperLeg, thigh.transform());
        a.setBone(HumanBone::Head, head.transform());
        return a;
    }
    // The bone's rotation is its rest times the clip's turn, so multiplying by the inverse rest
    // from the left leaves just the clip's part.
    float thighPitch() { return pitchOf(glm::inverse(quatFromEuler(Vec3(0, 0, 5))) * thigh.transform().localRotation()); }
};

TEST_F(PoseFixture, AClipPosesBonesOnTheirRestAndBonesItLeavesGoBackToRest) {
    c->addTrigger("Stop");
    // The first state added is the one that plays without being asked for. Its transition names
    // Stand before that state exists, so the target is looked up later by name.
    c->addState("Kick", swing("Kick", HumanBone::LeftUpperLeg, -50, false, 1.f))
        .addTransition(AnimTransition::toState("Stand").when("Stop").withDuration(0));
    auto crouch = AnimationClip::bake("Crouch", 1, true, 4, [](float, Pose& p) { p.translate(HumanBone::Hips, Vec3(0, -0.4f, 0)); });
    c->addState("Stand", crouch);
    Animator& a = make();
    a.advance(0.5f);
    EXPECT_NEAR(thighPitch(), -25, 1.f) << "half way through, on top of the rest rotation";
    a.setTrigger("Stop");
    a.advance(0.1f);
    // Stand has no track for the thigh, so the animator itself must write the rest rotation back;
    // otherwise the bone would keep the last pose of the kick.
    EXPECT_NEAR(thighPitch(), 0, 0.1f) << "a bone the new clip leaves alone is at rest";
    EXPECT_NEAR(hips.transform().localPosition().y, 0.6f, 1e-4f) << "translations add to the rest position";
}

TEST_F(PoseFixture, ABlendMixesNeighbouringClipsAndTheirSpeedsByAParameter) {
    auto walk = swing("Walk", HumanBone::LeftUpperLeg, 20, true, 1.f);
    auto run = swing("Run", HumanBone::LeftUpperLeg, 60, true, 0.5f);
    const_cast<AnimationClip&>(*walk).rootVelocity = Vec3(0, 0, 1);
    const_cast<AnimationClip&>(*run).rootVelocity = Vec3(0, 0, 4);
    c->addFloat("Speed");
    c->addState("Move").setBlend("Speed", {{0, nullptr}, {1, walk}, {3, run}});  // a null entry is dropped
    Animator& a = make();
    a.applyRootMotion = true;
    struct Case {
        float speed;
        float peak;     // thigh pitch at the middle of the loop
        float length;   // of the state, seconds
        float velocity;
    };
    // Below 1 and above 3 the end clips play alone. At 2, walk and run each weigh one half: peak
    // (20 + 60) / 2 = 40, length (1 + 0.5) / 2 = 0.75, velocity (1 + 4) / 2 = 2.5.
    for (Case k : {Case{-5, 20, 1, 1}, Case{1, 20, 1, 1}, Case{2, 40, 0.75f, 2.5f}, Case{3, 60, 0.5f, 4}, Case{9, 60, 0.5f, 4}}) {
        a.setFloat("Speed", k.speed);
        // The start is a fraction of the state's length, so 0.5 is the peak at any blend. The zero
        // step that follows poses the bones without moving on from it.
        a.play("Move", 0.5f);
        a.advance(0.f);
        EXPECT_NEAR(thighPitch(), k.peak, 1.f) << "speed " << k.speed;
        EXPECT_NEAR(a.getCurrentAnimatorStateInfo().length, k.length, 1e-4f) << "speed " << k.speed;
        Vec3 before = root.transform().position();
        a.advance(0.1f);
        EXPECT_NEAR(root.transform().position().z - before.z, k.velocity * 0.1f, 1e-4f) << "speed " << k.speed;
    }
}

TEST_F(PoseFixture, AMirroredStateSwapsSidesByItsParameter) {
    auto lean = AnimationClip::bake("Lean", 1, true, 4, [](float, Pose& p) {
        p.rotate(HumanBone::RightUpperLeg, Vec3(-30, 0, 0));
        p.translate(HumanBone::Hips, Vec3(0.1f, 0, 0));
    });
    const_cast<AnimationClip&>(*lean).rootAngularVelocity = Vec3(0, 90, 0);
    c->addBool("Mirror");
    c->addState("Lean", lean).setMirrorParameter("Mirror");
    Animator& a = make();
    a.advance(0.1f);
    EXPECT_NEAR(thighPitch(), 0, 0.1f) << "the right leg moves, not this left one";
    EXPECT_NEAR(hips.transform().localPosition().x, 0.1f, 1e-5f);
    a.setBool("Mirror", true);
    a.advance(0.1f);
    EXPECT_NEAR(thighPitch(), -30, 0.5f);
    EXPECT_NEAR(hips.transform().localPosition().x, -0.1f, 1e-5f);
    // 90 degrees a second over 0.1 s is a turn of 9; mirrored it is -9, read as 351.
    EXPECT_NEAR(eulerFromQuat(a.deltaRotation()).y, 351, 0.1f) << "the turn goes the other way";
}

TEST_F(PoseFixture, ACrossFadeBlendsThePosesOfBothStates) {
    c->addTrigger("Go");
    auto up = AnimationClip::bake("Up", 1, true, 4, [](float, Pose& p) { p.rotate(HumanBone::LeftUpperLeg, Vec3(-40, 0, 0)); });
    c->addState("Rest", AnimationClip::bake("Rest", 1, true, 4, [](float, Pose& p) { p.translate(HumanBone::Hips, Vec3(0, 0.f, 0.001f)); }))
        .addTransition(AnimTransition::toState("Up").when("Go").withDuration(0.4f));
    c->addState("Up", up);
    Animator& a = make();
    a.advance(0.1f);
    a.setTrigger("Go");
    // A zero step takes the trigger without using up any of the fade, so the next 0.2 s is exactly
    // half of its 0.4 s.
    a.advance(0.f);  // the fade starts
    a.advance(0.2f);
    EXPECT_NEAR(thighPitch(), -20, 1.f) << "half way through the fade";
    a.advance(0.3f);
    EXPECT_NEAR(thighPitch(), -40, 0.5f);
}

TEST_F(PoseFixture, TheHeadLooksAtItsTargetFromThePoseTheClipGaveIt) {
    auto nod = AnimationClip::bake("Nod", 1, true, 4, [](float, Pose& p) { p.rotate(HumanBone::Head, Vec3(30, 0, 0)); });
    c->addState("Nod", nod);
    Animator& a = make();
    a.advance(0.1f);
    EXPECT_NEAR(pitchOf(head.transform().localRotation()), 30, 0.5f);
    a.setLookAtPosition(head.transform().position() + Vec3(5, 0, 0));
    a.setLookAtWeight(1);
    for (int i = 0; i < 3; ++i) a.advance(0.1f);  // never accumulating from step to step
    // Both vectors have unit length, so a dot product of 1 means the head faces straight along x,
    // with nothing of the clip's 30-degree nod left at full weight.
    EXPECT_NEAR(glm::dot(head.transform().forward(), Vec3(1, 0, 0)), 1.f, 1e-3f);
    a.setLookAtWeight(0);
    a.advance(0.1f);
    EXPECT_NEAR(pitchOf(head.transform().localRotation()), 30, 0.5f) << "released: back to the clip's pose";
}

TEST(AnimatorController, BadMotionSettingsAreDroppedWithALine) {
    LogCapture log;
    auto c = std::make_shared<AnimatorController>("Bad");
    c->addInt("Speed");
    c->addState("Still", AnimationClipPtr{});
    // Three faults in one state: the parameter is an int where a float is needed, the thresholds
    // run from 2 down to 1, and no parameter is called Nope. The clips survive them: the entries
    // are sorted, which puts A in front, and the controller still counts as posing bones.
    c->addState("Move").setBlend("Speed", {{2, swing("B", HumanBone::Hips, 5)}, {1, swing("A", HumanBone::Hips, 5)}})
        .setMirrorParameter("Nope");
    c->finalize();
    EXPECT_TRUE(log.contains("has no clip"));
    EXPECT_TRUE(log.contains("blends by 'Speed'"));
    EXPECT_TRUE(log.contains("mirrors by 'Nope'"));
    EXPECT_TRUE(log.contains("out of order"));
    EXPECT_EQ(c->state("Move")->blend.front().clip->name, "A");
    EXPECT_TRUE(c->posesBones());
}

}  // namespace
}  // namespace fl
