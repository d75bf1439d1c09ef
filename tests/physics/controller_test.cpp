/*
 * Moves a CharacterController capsule against boxes that stand for floor, wall, step, ceiling,
 * ramp and door, and checks where it stops and which contacts it reports. SetUp starts the player
 * 0.2 m above its standing height, so the tests first call walk(Vec3(0), n) to settle it on the
 * floor. The walks then drive it through cc->move, followed by a frame, and the expected positions
 * come from the box faces less the radius or skinWidth.
 */
#include "physics_fixture.h"

namespace fl::test {
namespace {

struct Controller : PhysicsFixture {
    GameObject* player = nullptr;
    CharacterController* cc = nullptr;
    void SetUp() override {
        floor();
        player = &world.createObject("Player");
        player->transform().setPosition(Vec3(0, 1.2f, 0));
        cc = &player->addComponent<CharacterController>();
        cc->center = Vec3(0, 0, 0);  // origin at the capsule's middle: feet at y - 1
    }
    // Runs n frames, each moving by velocity × dt plus gravity, as a player controller does.
    void walk(Vec3 velocity, int frames) {
        // The fall is a constant 5 m/s, not an acceleration: a pass asks for 5 × 0.02 = 0.1 m
        // down, which presses a standing capsule onto the floor and keeps it grounded. A forward
        // speed of 2 m/s gives 0.04 m a pass, so 50 frames ask for 2 m.
        for (int i = 0; i < frames; ++i) {
            cc->move((velocity + Vec3(0, -5.f, 0)) * 0.02f);
            world.runFrame(0.02);
        }
    }
    Vec3 pos() const { return player->transform().position(); }
};

TEST_F(Controller, FallsToTheGroundAndStaysGroundedWhileWalking) {
    EXPECT_FALSE(cc->isGrounded());
    walk(Vec3(0), 30);
    EXPECT_TRUE(cc->isGrounded());
    EXPECT_TRUE(cc->collisionFlags() & kCollidedBelow);
    EXPECT_NEAR(pos().y, 1.f + cc->skinWidth, 0.02f);
    walk(Vec3(0, 0, 2), 50);
    EXPECT_TRUE(cc->isGrounded());
    EXPECT_NEAR(pos().z, 2.f, 0.05f);
    EXPECT_NEAR(pos().y, 1.f + cc->skinWidth, 0.02f);
    EXPECT_NEAR(cc->velocity().z, 2.f, 0.05f);
}

TEST_F(Controller, SlidesAlongAWallAndReportsItsSidesAndTheHit) {
    box("Wall", Vec3(0, 1, 2), Vec3(10, 2, 1));  // face at z = 1.5
    auto& journal = player->addComponent<PhysicsJournal>();
    walk(Vec3(0), 20);
    // Into the wall at 45 degrees: the forward part stops, the sideways part carries on.
    walk(Vec3(2, 0, 2), 60);
    EXPECT_NEAR(pos().z, 1.5f - cc->radius - cc->skinWidth, 0.03f);
    EXPECT_GT(pos().x, 2.f);
    EXPECT_TRUE(cc->collisionFlags() & kCollidedSides);
    EXPECT_TRUE(cc->isGrounded());
    ASSERT_TRUE(std::find(journal.lines.begin(), journal.lines.end(), "hit:Wall") != journal.lines.end());
    const ControllerColliderHit& h = *std::find_if(journal.hits.begin(), journal.hits.end(),
                                                   [](const ControllerColliderHit& x) { return x.gameObject->name == "Wall"; });
    EXPECT_NEAR(h.normal.z, -1.f, 0.05f);
    EXPECT_EQ(h.controller, cc);
}

TEST_F(Controller, StepsUpALowStepButNotAHighOne) {
    struct Case {
        float height;
        bool climbs;
    };
    for (Case c : {Case{0.2f, true}, Case{0.5f, false}}) {
        GameObject& step = box("Step", Vec3(0, c.height / 2, 3), Vec3(4, c.height, 2));  // front at z = 2
        player->transform().setPosition(Vec3(0, 1.2f, 0));
        walk(Vec3(0), 20);
        // 80 frames at 0.04 m ask for 3.2 m, enough to end on top of the step, which spans z = 2
        // to 4. When the step is too high, the capsule's front stops at z = 2.
        walk(Vec3(0, 0, 2), 80);
        if (c.climbs) {
            EXPECT_NEAR(pos().y, 1.f + c.height + cc->skinWidth, 0.03f) << c.height;
            EXPECT_GT(pos().z, 2.5f) << c.height;
            EXPECT_TRUE(cc->isGrounded()) << c.height;
        } else {
            EXPECT_NEAR(pos().y, 1.f + cc->skinWidth, 0.03f) << c.height;
            EXPECT_LT(pos().z, 2.f - cc->radius + 0.01f) << c.height;
        }
        world.destroy(step);
        steps(1);
    }
}

TEST_F(Controller, ACeilingStopsAJump) {
    box("Ceiling", Vec3(0, 3.5f, 0), Vec3(4, 1, 4));  // underside at y = 3
    walk(Vec3(0), 20);
    // Standing, the centre is near y = 1, so this 3 m rise would carry it to about 4; the head, 1
    // m above the centre, meets the ceiling first. Flags and position are read without running a
    // frame, since move acts at once.
    uint32_t flags = cc->move(Vec3(0, 3, 0));
    EXPECT_TRUE(flags & kCollidedAbove);
    EXPECT_FALSE(cc->isGrounded());
    EXPECT_NEAR(pos().y, 3.f - 1.f - cc->skinWidth, 0.02f);
}

TEST_F(Controller, SlopesSteeperThanTheLimitAreNotClimbed) {
    for (float degrees : {30.f, 60.f}) {
        GameObject& ramp = box("Ramp", Vec3(0, 0, 4), Vec3(4, 0.2f, 6));
        ramp.transform().setEulerAngles(Vec3(-degrees, 0, 0));  // rises toward +z
        physics.syncTransforms();
        player->transform().setPosition(Vec3(0, 1.2f, 0));
        walk(Vec3(0), 20);
        walk(Vec3(0, 0, 2), 150);
        if (degrees < cc->slopeLimit) EXPECT_GT(pos().y, 1.8f) << degrees;
        else EXPECT_LT(pos().y, 1.5f) << degrees;
        world.destroy(ramp);
        steps(1);
    }
}

TEST_F(Controller, ANonFiniteMoveIsRefusedAndMovesNothing) {
    walk(Vec3(0), 20);
    Vec3 before = pos();
    LogCapture log;
    cc->move(Vec3(std::numeric_limits<float>::quiet_NaN(), 0, 0));
    cc->move(Vec3(0, 0, std::numeric_limits<float>::infinity()));
    EXPECT_EQ(log.count(LogLevel::Error), 2);
    EXPECT_EQ(pos(), before);
    EXPECT_TRUE(isFinite(pos()));
    walk(Vec3(0, 0, 1), 5);
    EXPECT_GT(pos().z, before.z);
}

TEST_F(Controller, PushesOutOfAKinematicBodyThatMovedIntoIt) {
    walk(Vec3(0), 20);
    GameObject& door = box("Door", Vec3(0, 1, 0.6f), Vec3(2, 2, 0.4f));  // overlaps the capsule
    door.addComponent<Rigidbody>().isKinematic = true;
    // The walk has no sideways speed, so a change in z can only come from the push out of the
    // door, whose near face is at 0.6 - 0.2 = 0.4.
    walk(Vec3(0), 2);
    EXPECT_LT(pos().z, 0.4f - cc->radius + 0.01f);
}

}  // namespace
}  // namespace fl::test
