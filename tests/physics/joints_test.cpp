// Joints (hinge, cone-twist), bodies nested under bodies, and ragdolls.
#include <cmath>

#include "physics_fixture.h"

namespace fl::test {
namespace {

struct JointFixture : PhysicsFixture {
    // A dynamic body with one sphere of radius r.
    Rigidbody& ball(const std::string& name, Vec3 pos, float r = 0.1f, Transform* parent = nullptr) {
        GameObject& o = world.createObject(name, parent);
        o.transform().setPosition(pos);
        o.addComponent<SphereCollider>().radius = r;
        return o.addComponent<Rigidbody>();
    }
    static float angleFromDown(Vec3 anchor, Vec3 at) { return angleBetween(at - anchor, Vec3(0, -1, 0)); }
};

TEST_F(JointFixture, AHingeHoldsItsBodyAtTheAnchorAndStopsAtItsLimits) {
    // A pendulum hung from the world 1 m above its bob, started sideways at 80°: the limit of 30°
    // about z catches it.
    Rigidbody& bob = ball("Bob", Vec3(std::sin(1.396f), 5 - std::cos(1.396f), 0));
    // The turn matches the position: at 80° the body's local (0, 1, 0) points to about (-0.985,
    // 0.174, 0) in the world, which from the bob at (0.985, 4.826, 0) lands on the pivot (0, 5,
    // 0). Without it the anchor would start away from the point the loop measures against.
    bob.transform().setRotation(angleAxis(80, Vec3(0, 0, 1)));
    HingeJoint& h = bob.gameObject().addComponent<HingeJoint>();
    h.axis = Vec3(0, 0, 1);
    h.anchor = Vec3(0, 1, 0);  // one metre above the bob, in its own frame
    h.minAngle = -30;
    h.maxAngle = 30;
    physics.syncTransforms();
    EXPECT_EQ(physics.jointCount(), 1u);
    float worst = 0;
    for (int i = 0; i < 150; ++i) {
        steps(1);
        Vec3 anchor = bob.transform().position() + bob.transform().rotation() * Vec3(0, 1, 0);
        worst = std::max(worst, glm::length(anchor - Vec3(0, 5, 0)));
    }
    // The anchor stays put, and the rest pose was the pose at 80°: the bob may swing at most 30°
    // away from it, so it hangs no lower than 50° from the vertical.
    EXPECT_LT(worst, 0.05f);
    float a = angleFromDown(Vec3(0, 5, 0), bob.transform().position());
    EXPECT_NEAR(a, 50.f, 3.f) << "resting against the limit";
    EXPECT_NEAR(std::fabs(h.angle()), 30.f, 3.f);
}

TEST_F(JointFixture, ARestPoseRecordedAtBuildTimeKeepsTheLimitsWhereverTheBodyStarts) {
    // Recorded hanging straight down; started at 80° to the side: the 20° limit pulls it back.
    Rigidbody& bob = ball("Bob", Vec3(0, 4, 0));
    HingeJoint& h = bob.gameObject().addComponent<HingeJoint>();
    // Kept out of the simulation while it is set up and moved: the rest pose is captured with the
    // bob at (0, 4, 0), so the limits count from hanging straight down and not from the 80° pose
    // it starts in later.
    h.setEnabled(false);
    h.axis = Vec3(0, 0, 1);
    h.anchor = Vec3(0, 1, 0);
    h.minAngle = -20;
    h.maxAngle = 20;
    h.captureRestPose();
    EXPECT_FALSE(h.autoConfigureConnectedAnchor);
    bob.transform().setPositionAndRotation(Vec3(std::sin(1.396f), 5 - std::cos(1.396f), 0), angleAxis(80, Vec3(0, 0, 1)));
    h.setEnabled(true);
    steps(200);
    float a = angleFromDown(Vec3(0, 5, 0), bob.transform().position());
    EXPECT_LT(a, 22.f);
    EXPECT_NEAR(glm::length(bob.transform().position() - Vec3(0, 5, 0)), 1.f, 0.05f);
}

TEST_F(JointFixture, AHingeAngleFollowsTheRightHandAboutItsAxis) {
    Rigidbody& bob = ball("Bob", Vec3(0, 4, 0));
    bob.useGravity = false;
    HingeJoint& h = bob.gameObject().addComponent<HingeJoint>();
    h.axis = Vec3(1, 0, 0);
    h.useLimits = false;
    physics.syncTransforms();
    bob.setAngularVelocity(Vec3(2, 0, 0));  // a positive turn about +x, on the spot
    steps(10);
    Vec3 e = bob.transform().eulerAngles();
    // Brings the angle into -180 to 180, so that a small turn the wrong way, read as 350, becomes
    // -10 and fails the check below instead of passing it.
    float pitch = e.x > 180 ? e.x - 360 : e.x;
    EXPECT_GT(pitch, 5.f);
    EXPECT_NEAR(h.angle(), pitch, 1.5f);
}

TEST_F(JointFixture, AConeTwistChainHangsTogetherAndSwingsNoFurtherThanItsCone) {
    floor();
    Rigidbody& top = ball("Top", Vec3(0, 3, 0));
    top.isKinematic = true;
    Rigidbody& low = ball("Low", Vec3(0, 2.5f, 0));
    ConeTwistJoint& j = low.gameObject().addComponent<ConeTwistJoint>();
    j.connectedBody = &top;
    j.axis = Vec3(0, 1, 0);
    // A point 0.5 m above Low's centre is y = 3, the centre of Top, so the distance between the
    // two bodies must stay 0.5 m however far Low swings.
    j.anchor = Vec3(0, 0.5f, 0);
    j.swingLimit1 = j.swingLimit2 = 25;
    physics.syncTransforms();
    low.setVelocity(Vec3(4, 0, 0));  // a hard kick sideways
    float widest = 0;
    for (int i = 0; i < 120; ++i) {
        steps(1);
        Vec3 d = low.transform().position() - top.transform().position();
        EXPECT_NEAR(glm::length(d), 0.5f, 0.05f) << "step " << i;
        widest = std::max(widest, angleBetween(d, Vec3(0, -1, 0)));
    }
    // The lower bound shows that the kick really swung the body, without which the cone would go
    // untested; the upper one leaves 5° over the 25° limit.
    EXPECT_GT(widest, 15.f);
    EXPECT_LT(widest, 30.f);
}

// Joining and leaving differ in time: the joint enters the world at a sync, once both bodies are
// enabled, but leaves as soon as its own body is disabled, with no sync between the call and the
// check. For the destroyed body one step is run first.
TEST_F(JointFixture, AJointLivesOnlyWhileBothBodiesAreInTheWorld) {
    Rigidbody& a = ball("A", Vec3(0, 3, 0));
    Rigidbody& b = ball("B", Vec3(0, 2, 0));
    b.setEnabled(false);
    ConeTwistJoint& j = a.gameObject().addComponent<ConeTwistJoint>();
    j.connectedBody = &b;
    physics.syncTransforms();
    EXPECT_FALSE(j.inWorld()) << "waits for the connected body";
    b.setEnabled(true);
    physics.syncTransforms();
    EXPECT_TRUE(j.inWorld());
    a.setEnabled(false);
    EXPECT_FALSE(j.inWorld()) << "leaves with its own body";
    EXPECT_EQ(physics.jointCount(), 0u);
    a.setEnabled(true);
    physics.syncTransforms();
    EXPECT_TRUE(j.inWorld());
    world.destroy(b.gameObject());
    steps(1);
    EXPECT_FALSE(j.inWorld()) << "a destroyed connected body takes the constraint with it";
}

TEST_F(JointFixture, BadJointValuesAreRefusedWithOneLine) {
    LogCapture log;
    Rigidbody& a = ball("A", Vec3(0, 3, 0));
    HingeJoint& h = a.gameObject().addComponent<HingeJoint>();
    h.setEnabled(false);
    h.axis = Vec3(0);
    h.setEnabled(true);
    ConeTwistJoint& c = ball("B", Vec3(3, 3, 0)).gameObject().addComponent<ConeTwistJoint>();
    c.setEnabled(false);
    c.twistLimit = std::nanf("");
    c.setEnabled(true);
    steps(3);
    EXPECT_FALSE(h.inWorld());
    EXPECT_FALSE(c.inWorld());
    // Three steps with two bad joints would log six lines if the refusal were repeated at each
    // step.
    EXPECT_EQ(log.count(LogLevel::Error), 2) << "one line each, not one a step";
    h.axis = Vec3(1, 0, 0);  // fixed: it joins at the next sync
    steps(1);
    EXPECT_TRUE(h.inWorld());
}

TEST_F(JointFixture, ABodyUnderAnotherBodyTakesItsOwnSimulatedPose) {
    // Two free bodies, one the child of the other in the hierarchy: both fall as Bullet says, the
    // child neither dragged twice by its parent nor left behind.
    Rigidbody& parent = ball("Parent", Vec3(0, 10, 0));
    Rigidbody& child = ball("Child", Vec3(2, 10, 0), 0.1f, &parent.transform());
    child.useGravity = false;
    physics.syncTransforms();
    steps(30);
    EXPECT_LT(parent.transform().position().y, 9.f);
    // The parent has dropped more than 1 m by now, and a child carried along by the hierarchy
    // would have dropped with it. With its gravity off it must keep its own world position to
    // within 1 mm.
    EXPECT_NEAR(child.transform().position().y, 10.f, 1e-3f);
    EXPECT_NEAR(child.transform().position().x, 2.f, 1e-3f);
}

// ---- Ragdolls ----

struct RagdollFixture : JointFixture {
    // A figure of three parts: hips, a spine above them on a cone joint, a shin below on a hinge.
    GameObject& root = world.createObject("Figure");
    Ragdoll& doll = root.addComponent<Ragdoll>();
    Rigidbody* hips = nullptr;
    Rigidbody* spine = nullptr;
    Rigidbody* shin = nullptr;
    Collider* spineBox = nullptr;

    RagdollFixture() {
        floor();
        root.transform().setPosition(Vec3(0, 0, 0));
        // The hips come first, as the other two parts hang under their transform and are jointed
        // to their body. The offsets are local: the spine ends up at y = 1.4 and the shin at 0.5.
        hips = &part("Hips", root.transform(), Vec3(0, 1, 0), nullptr);
        spine = &part("Spine", hips->transform(), Vec3(0, 0.4f, 0), hips);
        shin = &part("Shin", hips->transform(), Vec3(0, -0.5f, 0), hips);
        doll.limpTag = "flesh";
    }
    Rigidbody& part(const char* name, Transform& parent, Vec3 local, Rigidbody* connected) {
        GameObject& o = world.createObject(name, &parent);
        o.tag = "HitBox";
        o.transform().setLocalPosition(local);
        BoxCollider& box = o.addComponent<BoxCollider>();
        box.size = Vec3(0.3f, 0.3f, 0.2f);
        Rigidbody& rb = o.addComponent<Rigidbody>();
        // A part starts disabled and kinematic, so it adds no body to the simulation until the
        // ragdoll is activated.
        rb.setEnabled(false);
        rb.isKinematic = true;
        Joint* j = nullptr;
        if (connected) {
            // The sign of the local height picks the joint: the spine at 0.4 gets the cone, the
            // shin at -0.5 the hinge. Both anchors lie between the part and the hips, at 1.4 - 0.2
            // = 1.2 and 0.5 + 0.25 = 0.75.
            if (local.y > 0) {
                auto& c = o.addComponent<ConeTwistJoint>();
                c.axis = Vec3(0, 1, 0);
                c.anchor = Vec3(0, -0.2f, 0);
                j = &c;
            } else {
                auto& h = o.addComponent<HingeJoint>();
                h.axis = Vec3(1, 0, 0);
                h.anchor = Vec3(0, 0.25f, 0);
                h.minAngle = 0;
                h.maxAngle = 120;
                j = &h;
            }
            j->connectedBody = connected;
            j->setEnabled(false);
            // Captured last, when axis, anchor and connected body are set and the part stands in
            // its place by the hips, since the rest pose relates the two bodies.
            j->captureRestPose();
        }
        if (std::string(name) == "Spine") spineBox = &box;
        doll.addPart(rb, j, {&box});
        return rb;
    }
};

TEST_F(RagdollFixture, StaysOutOfTheSimulationUntilItGoesLimp) {
    steps(10);
    EXPECT_EQ(physics.bodyCount(), 0u);
    EXPECT_NEAR(hips->transform().position().y, 1.f, 1e-5f) << "animated parts do not fall";
    spineBox->setEnabled(false);  // as a death handler switches the hit boxes off
    doll.activate(Vec3(0, 0, 1));
    EXPECT_TRUE(doll.isActive());
    // Read without a step in between: activate brings bodies and joints in at once. Three parts
    // give three bodies but two joints, as the hips have none.
    EXPECT_EQ(physics.bodyCount(), 3u);
    EXPECT_EQ(physics.jointCount(), 2u);
    EXPECT_TRUE(spineBox->enabled()) << "the colliders are the ragdoll's shapes";
    EXPECT_EQ(spine->gameObject().tag, "flesh");
    EXPECT_NEAR(spine->velocity().z, 1.f, 1e-4f);
    doll.activate();  // a second time changes nothing
    EXPECT_EQ(physics.jointCount(), 2u);
}

TEST_F(RagdollFixture, FallsInOnePieceAndComesToRestOnTheFloor) {
    doll.activate();
    steps(240);
    for (Rigidbody* rb : {hips, spine, shin}) {
        Vec3 p = rb->transform().position();
        EXPECT_GT(p.y, 0.05f) << rb->gameObject().name << " stays above the floor";
        EXPECT_LT(p.y, 0.6f) << rb->gameObject().name << " has fallen";
    }
    // The joints keep the anchors together.
    Vec3 spineJoint = spine->transform().position() + spine->transform().rotation() * Vec3(0, -0.2f, 0);
    // The spine's anchor lies 0.2 m below its centre and 0.2 m above that of the hips (1.4 - 0.2 =
    // 1 + 0.2), so the two points, each turned with its part, should still meet after the fall.
    Vec3 hipsSide = hips->transform().position() + hips->transform().rotation() * Vec3(0, 0.2f, 0);
    EXPECT_LT(glm::length(spineJoint - hipsSide), 0.05f);
}

TEST_F(RagdollFixture, AHitPushesThePartNearestToIt) {
    doll.activate();
    Vec3 at = spine->transform().position() + Vec3(0, 0.05f, -0.1f);
    // The point is about 0.11 m from the spine's centre, 0.46 m from that of the hips and 0.96 m
    // from the shin's, so the spine takes the push. The velocities are read before a step runs.
    doll.applyHit(Vec3(0, 0, 30), at);
    EXPECT_GT(spine->velocity().z, 1.f);
    EXPECT_LT(std::fabs(shin->velocity().z), spine->velocity().z);
    LogCapture log;
    doll.applyHit(Vec3(std::nanf(""), 0, 0), at);
    EXPECT_EQ(log.count(LogLevel::Error), 1);
}

TEST_F(RagdollFixture, DeactivatingPutsTheFigureBackUnderAnimation) {
    doll.activate();
    steps(5);
    doll.deactivate();
    EXPECT_EQ(physics.bodyCount(), 0u);
    EXPECT_EQ(physics.jointCount(), 0u);
    // Compared exactly after ten steps: even a slight movement would mean that the simulation
    // still drives the part.
    Vec3 p = hips->transform().position();
    steps(10);
    EXPECT_EQ(hips->transform().position(), p);
}

}  // namespace
}  // namespace fl::test
