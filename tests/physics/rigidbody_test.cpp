/*
 * Checks how rigid bodies move and what they report: falling and sleeping, bouncing, swept motion,
 * force modes, explosions, contacts and ignored layers. Most tests create a body with gravity off,
 * apply one force and compare the velocity with a value worked out by hand. Impulses and velocity
 * changes can be read back at once, while a continuous force needs a step first. Tests that reuse
 * a spot destroy the earlier body before the next case.
 */
#include "physics_fixture.h"

namespace fl::test {
namespace {

struct Bodies : PhysicsFixture {
    // Builds on box, giving a cube with a half size of 0.25, which the expected heights and
    // distances below rely on. Mass and gravity are set after the component is added, so a second
    // sync is needed to bring them in.
    Rigidbody& body(const std::string& name, Vec3 pos, float mass = 1.f, bool gravity = false) {
        GameObject& o = box(name, pos, Vec3(0.5f));
        auto& rb = o.addComponent<Rigidbody>();
        rb.mass = mass;
        rb.useGravity = gravity;
        physics.syncTransforms();
        return rb;
    }
};

TEST_F(Bodies, FallsUnderGravityAndTheObjectFollowsUntilItRestsAndSleeps) {
    floor();
    Rigidbody& rb = body("Crate", Vec3(0, 3, 0), 1.f, true);
    steps(10);
    EXPECT_LT(rb.transform().position().y, 3.f);
    EXPECT_LT(rb.velocity().y, -1.f);
    steps(200);
    // At rest the centre is half the cube's size above the floor: 0.5 / 2 = 0.25.
    EXPECT_NEAR(rb.transform().position().y, 0.25f, 0.03f);
    EXPECT_TRUE(rb.isSleeping());
    rb.addForce(Vec3(0, 0, 1), ForceMode::Impulse);
    EXPECT_FALSE(rb.isSleeping());
}

// The bottom of the ball falls 1.9. Keeping 0.6 of its speed would bring it back to 0.6 * 0.6 *
// 1.9 = 0.68, well inside the accepted range of 0.35 to 1.2; with no bounciness it should barely
// leave the floor.
TEST_F(Bodies, ABallBouncesByItsOwnBouncinessOffTheLevel) {
    floor();
    struct Case {
        float bounciness;
        float lowest, highest;  // the top of the first bounce, dropped from 2 m
    };
    for (Case c : {Case{0.f, 0.f, 0.3f}, Case{0.6f, 0.35f, 1.2f}}) {
        GameObject& o = sphere("Ball", Vec3(0, 2, 0), 0.1f);
        Rigidbody& rb = o.addComponent<Rigidbody>();
        rb.bounciness = c.bounciness;
        physics.syncTransforms();
        steps(40);  // well past the first contact
        float top = 0;
        for (int i = 0; i < 60; ++i) {
            steps(1);
            // The radius of 0.1 is taken off to get the height of the ball's lowest point.
            top = std::max(top, o.transform().position().y - 0.1f);
        }
        EXPECT_GE(top, c.lowest) << c.bounciness;
        EXPECT_LE(top, c.highest) << c.bounciness;
        // Removed, so the next ball does not land on this one.
        world.destroy(o);
        world.flushDestroyed();
    }
}

TEST_F(Bodies, ASweptSmallFastBodyNeverPassesThroughAThinWall) {
    // The wall spans z 2.975 to 3.025. An unswept pellet of radius 0.03 is near 2.8 after one step
    // and 5.6 after two, so no step ends with it touching the wall.
    box("Wall", Vec3(0, 0, 3), Vec3(4, 4, 0.05f));
    for (bool swept : {false, true}) {
        GameObject& o = sphere("Pellet", Vec3(0, 0, 0), 0.03f);
        Rigidbody& rb = o.addComponent<Rigidbody>();
        rb.useGravity = false;
        rb.continuousCollision = swept;
        physics.syncTransforms();
        rb.setVelocity(Vec3(0, 0, 140));  // 2.8 m a step: the unswept one is never inside the wall
        steps(10);
        if (swept) EXPECT_LT(o.transform().position().z, 3.f);
        else EXPECT_GT(o.transform().position().z, 3.f);  // the unswept one tunnels: what the flag is for
        world.destroy(o);
        world.flushDestroyed();
    }
}

// Force and Acceleration act over the step of 0.02 s, the other two at once; Force and Impulse are
// divided by the mass. For input 4 and mass 2 that gives 0.04, 0.08, 2 and 4.
TEST_F(Bodies, ForceModesScaleWithMassAsDocumented) {
    struct Case {
        ForceMode mode;
        float expectedSpeed;  // after one step, mass 2, input 4
    };
    const Case cases[] = {{ForceMode::Force, 4.f / 2 * 0.02f},
                          {ForceMode::Acceleration, 4.f * 0.02f},
                          {ForceMode::Impulse, 4.f / 2},
                          {ForceMode::VelocityChange, 4.f}};
    int i = 0;
    for (const Case& c : cases) {
        // A fresh body for each mode, 10 apart, so neither leftover speed nor contact disturbs the
        // result.
        Rigidbody& rb = body("Body" + std::to_string(i), Vec3(10.f * i, 0, 0), 2.f);
        ++i;
        // Damping would take away part of the speed during the step.
        rb.drag = 0;
        rb.addForce(Vec3(0, 0, 4), c.mode);
        steps(1);
        EXPECT_NEAR(rb.velocity().z, c.expectedSpeed, 1e-3f) << static_cast<int>(c.mode);
    }
}

TEST_F(Bodies, RelativeForceAndForceAtAPointTurnWithTheBody) {
    Rigidbody& a = body("A", Vec3(0));
    a.transform().setEulerAngles(Vec3(0, 90, 0));  // forward is now +x
    physics.syncTransforms();
    a.addRelativeForce(Vec3(0, 0, 1), ForceMode::VelocityChange);
    EXPECT_NEAR(a.velocity().x, 1.f, 1e-4f);
    EXPECT_NEAR(a.velocity().z, 0.f, 1e-4f);
    Rigidbody& b = body("B", Vec3(10, 0, 0));
    // The lever of 0.25 along x and the push along z turn the body about y. The sign depends on
    // the side that is pushed, so the check takes the absolute value.
    b.addForceAtPosition(Vec3(0, 0, 1), Vec3(10.25f, 0, 0), ForceMode::Impulse);  // off-centre push spins it
    EXPECT_GT(std::abs(b.angularVelocity().y), 0.1f);
    Rigidbody& c = body("C", Vec3(20, 0, 0));
    // As a velocity change the torque ignores inertia: 1 in gives 1 rad/s out.
    c.addRelativeTorque(Vec3(0, 1, 0), ForceMode::VelocityChange);
    EXPECT_NEAR(c.angularVelocity().y, 1.f, 1e-3f);
}

// Falloff goes by the nearest face, not the centre. With a radius of 8 and mass 1, a face at 2
// gets 10 * (1 - 2/8) = 7.5 and a face at 6 gets 2.5. The third body's face is at 12, so its
// velocity must stay exactly zero.
TEST_F(Bodies, ExplosionPushesAwayWithLinearFalloffAndAnUpwardLift) {
    Rigidbody& near = body("Near", Vec3(2.25f, 0, 0));   // nearest face 2 from the centre
    Rigidbody& far = body("Far", Vec3(0, 0, 6.25f));     // nearest face 6 away
    Rigidbody& out = body("Out", Vec3(-12.25f, 0, 0));   // beyond the radius
    for (Rigidbody* rb : {&near, &far, &out}) rb->addExplosionForce(10.f, Vec3(0), 8.f, 0, ForceMode::Impulse);
    EXPECT_NEAR(near.velocity().x, 10.f * (1 - 2.f / 8), 1e-3f);
    EXPECT_NEAR(far.velocity().z, 10.f * (1 - 6.f / 8), 1e-3f);
    EXPECT_NEAR(near.velocity().y, 0.f, 1e-4f);
    EXPECT_EQ(out.velocity(), Vec3(0));
    Rigidbody& lifted = body("Lifted", Vec3(0, 0, -2.25f));
    lifted.addExplosionForce(10.f, Vec3(0), 8.f, 2.f, ForceMode::Impulse);
    Vec3 v = lifted.velocity();
    EXPECT_NEAR(glm::length(v), 10.f * (1 - 2.f / 8), 1e-3f);  // falloff ignores the lift
    // The lift turns the push upwards: the vertical part must exceed half of the part pointing
    // away, while the total stays 7.5.
    EXPECT_GT(v.y, 0.5f * -v.z);
}

TEST_F(Bodies, ContactBeginsAreReportedOnceOnBothSidesWithPointNormalAndSpeed) {
    GameObject& ground = floor();
    auto& groundLog = ground.addComponent<PhysicsJournal>();
    Rigidbody& shell = body("Shell", Vec3(0, 1, 0), 0.1f, true);
    auto& shellLog = shell.gameObject().addComponent<PhysicsJournal>();
    steps(100);
    ASSERT_GE(shellLog.collisions.size(), 1u);
    EXPECT_EQ(shellLog.lines.front(), "collide:Floor");
    EXPECT_EQ(groundLog.lines.front(), "collide:Shell");
    // A reference into the journal's vector, so it is read before the further steps, which could
    // add entries and move the storage.
    const Collision& c = shellLog.collisions.front();
    EXPECT_NEAR(c.normal.y, 1.f, 0.05f);
    EXPECT_NEAR(c.point.y, 0.f, 0.05f);
    EXPECT_LT(c.relativeVelocity.y, -3.f);  // it fell about 0.75 m
    EXPECT_EQ(c.rigidbody, nullptr);
    // Each side gets the normal that points towards itself: up for the shell, down for the floor.
    // Likewise each is given the other's rigidbody, which is null for the floor.
    EXPECT_NEAR(groundLog.collisions.front().normal.y, -1.f, 0.05f);
    EXPECT_EQ(groundLog.collisions.front().rigidbody, &shell);
    // Resting on the floor is not a new contact every step.
    size_t n = shellLog.collisions.size();
    steps(20);
    EXPECT_EQ(shellLog.collisions.size(), n);
}

TEST_F(Bodies, TheLayerMatrixLetsABodyFallThroughAnIgnoredLayer) {
    GameObject& ground = floor();
    // Set after the floor's own sync; the syncs inside body bring the new layer in.
    ground.setLayer(layerFromName("Water"));
    Rigidbody& rb = body("Crate", Vec3(0, 2, 0), 1.f, true);
    physics.setLayerCollision(0, layerFromName("Water"), false);
    steps(50);
    EXPECT_LT(rb.transform().position().y, -1.f);
}

// Three errors are expected, one per bad value. Mass is a plain field with no call that could
// refuse it, so the count is taken after a step.
TEST_F(Bodies, BadValuesAreRefusedAndTheBodyKeepsWorking) {
    Rigidbody& rb = body("Crate", Vec3(0));
    LogCapture log;
    rb.addForce(Vec3(std::numeric_limits<float>::quiet_NaN()));
    rb.setVelocity(Vec3(0, std::numeric_limits<float>::infinity(), 0));
    rb.mass = -3;
    steps(1);
    EXPECT_EQ(log.count(LogLevel::Error), 3);
    EXPECT_TRUE(isFinite(rb.transform().position()));
    // A velocity change does not depend on mass, so the result is 1 whatever became of the bad
    // mass.
    rb.addForce(Vec3(0, 0, 1), ForceMode::VelocityChange);
    steps(1);
    EXPECT_NEAR(rb.velocity().z, 1.f, 1e-4f);
}

}  // namespace
}  // namespace fl::test
