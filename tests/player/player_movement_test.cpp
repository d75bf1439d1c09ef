// The player's body in the test range: falls, pick-ups, crouching, jumps, speed choice, ladders
// and death.

#include <vector>

#include "content/scenes/test_range_scene.h"
#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/physics/character_controller.h"
#include "engine/render/render_components.h"
#include "game/core/Layers.h"
#include "game/core/PrefKeys.h"
#include "game/weapons/weaponselector.h"
#include "range_fixture.h"

namespace fl::test {
namespace {

using namespace content::testrange;

bool grounded(Range& r) { return r.player()->getComponent<CharacterController>()->isGrounded(); }

// With a frame of 0.25 s the time in the air is an exact multiple of the frame, so the threshold
// is met exactly: from 50 units up the landing comes on the 8th frame in the air (2 s), from 74 on
// the 10th (2.5 s).
TEST(FallDamage, ThresholdIsExclusiveAndDamageIsTwiceAirTimeTimesFactor) {
    struct Case {
        float height;
        float airTime;
        float damage;
    } cases[] = {{50, 2.f, 0.f}, {74, 2.5f, 50.f}};
    for (const auto& c : cases) {
        Range range(0.25);
        range.load();
        ASSERT_EQ(range.pc().falldamage, 10.f);
        range.teleport(Vec3(0, c.height, 0));
        ASSERT_TRUE(range.runUntil([&] { return range.pc().prevGrounded && range.position().y < 1; }, 40));
        EXPECT_EQ(range.pc().airTime, c.airTime) << c.height;
        EXPECT_EQ(range.pc().hitpoints, 1000.f - c.damage) << c.height;
    }
}

TEST_F(RangeTest, PickupsHealUpToFullHealth) {
    struct Case {
        float before, after;
    } cases[] = {{990, 1000}, {900, 925}, {1000, 1000}, {-10, 15}};
    for (const auto& c : cases) {
        range.pc().hitpoints = c.before;
        range.pc().HealthPickup();
        EXPECT_EQ(range.pc().hitpoints, c.after) << c.before;
    }
}

TEST_F(RangeTest, WalkingIntoPickupsCollectsThem) {
    LogCapture log;
    range.pc().hitpoints = 990;
    // Both pick-ups are 6 units behind the start, 4 to either side.
    range.teleport(Vec3(-4, 0, -4));
    range.in().setAxis("Vertical", -1);
    ASSERT_TRUE(range.runUntil([&] { return range.world().find("HealthPack") == nullptr; }, 90));
    EXPECT_EQ(range.pc().hitpoints, 1000.f);
    EXPECT_TRUE(log.contains("Current Health 1000"));
    range.frames(5);
    EXPECT_EQ(range.pc().hitpoints, 1000.f) << "collected once";

    const int grenades = weaponselector::Instance(range.world())->grenade;
    range.teleport(Vec3(4, 0, -4));
    ASSERT_TRUE(range.runUntil([&] { return range.world().find("GrenadeCrate") == nullptr; }, 90));
    EXPECT_EQ(range.pc().hitpoints, 1000.f);
    range.frames(5);
    EXPECT_EQ(weaponselector::Instance(range.world())->grenade, grenades + 1) << "one grenade more, once";
}

// Landings sound at most once in 0.8 s: two drops in quick succession make one sound, a third
// after the pause another.
TEST_F(RangeTest, LandingSoundsKeepTheirPause) {
    range.pc().jumpclip = nullptr;  // only landings sound on this source now
    AudioSource& effects = *range.pc().myAudioSource2;
    int sounds = 0;
    auto drop = [&] {
        range.teleport(range.position() + Vec3(0, 0.4f, 0));
        range.frames(1);
        ASSERT_FALSE(grounded(range));
        size_t before = effects.oneShotCount();
        ASSERT_TRUE(range.runUntil([&] { return grounded(range); }, 60));
        if (effects.oneShotCount() > before) ++sounds;
    };
    range.frames(60);  // past the first pause since the start
    drop();
    drop();
    EXPECT_EQ(sounds, 1) << "the second landing came within 0.8 s of the first";
    range.frames(60);
    drop();
    EXPECT_EQ(sounds, 2);
}

TEST_F(RangeTest, CrouchTogglesOnlyWithHeadRoom) {
    CharacterController& cc = *range.player()->getComponent<CharacterController>();
    // Under a ceiling 2.1 above the feet: standing fits, crouching is refused.
    range.teleport(Vec3(-10, 0, 8));
    range.frames(2);
    range.in().tap("Crouch");
    range.frames(2);
    EXPECT_FALSE(range.pc().crouching);
    EXPECT_EQ(cc.height, 2.f);

    // In the open it toggles: lower capsule, lower view, no running or climbing.
    range.teleport(Vec3(0, 0, 0));
    range.frames(2);
    range.in().tap("Crouch");
    range.frames(2);
    EXPECT_TRUE(range.pc().crouching);
    EXPECT_EQ(cc.height, 1.f);
    EXPECT_EQ(cc.center, Vec3(0, 0.5f, 0));
    EXPECT_FALSE(range.pc().canrun || range.pc().canrun2 || range.pc().canclimb);
    range.frames(120);
    EXPECT_NEAR(range.world().find("playerController/recoilCamera/MainCamera")->transform().localPosition().y, 0.9f, 0.01f);

    // Under the crawl ceiling it cannot stand up again.
    range.teleport(Vec3(-10, 0, 16));
    range.frames(2);
    range.in().tap("Crouch");
    range.frames(2);
    EXPECT_TRUE(range.pc().crouching);
    range.teleport(Vec3(0, 0, 0));
    range.frames(2);
    range.in().tap("Crouch");
    range.frames(2);
    EXPECT_FALSE(range.pc().crouching);
    EXPECT_EQ(cc.height, 2.f);
    EXPECT_TRUE(range.pc().canrun && range.pc().canrun2 && range.pc().canclimb);
}

// Crouched, moving forward soon picks the run speed; sideways and backwards stay slow.
TEST_F(RangeTest, CrouchedSpeedDependsOnDirection) {
    range.pc().runspeed = 6;  // tell the speeds apart
    range.in().tap("Crouch");
    range.frames(2);
    ASSERT_TRUE(range.pc().crouching);
    struct Case {
        float h, v, speed;
    } cases[] = {{0, 1, 6}, {1, 0, 1}, {0, -1, 1}, {-1, 0, 1}};
    for (const auto& c : cases) {
        range.in().setAxis("Horizontal", c.h);
        range.in().setAxis("Vertical", c.v);
        range.frames(30);
        EXPECT_EQ(range.pc().speed, c.speed) << c.h << " " << c.v;
        EXPECT_NEAR(glm::length(range.player()->getComponent<CharacterController>()->velocity()), c.speed, 0.05f);
    }
    // Standing, Sprint picks the run speed.
    range.in().setAxis("Horizontal", 0);
    range.in().setAxis("Vertical", 0);
    range.in().tap("Crouch");
    range.in().hold("Sprint");
    range.frames(3);
    EXPECT_EQ(range.pc().speed, 6.f);
    range.in().release("Sprint");
    range.frames(1);
    EXPECT_EQ(range.pc().speed, range.pc().normalspeed);
}

// Holding Jump: the first jump waits for nextjump (1.2 s); each later one comes as soon as 1.5 s
// have passed since the last frame in the air, which is also at least 1.5 s after the jump before.
TEST_F(RangeTest, HeldJumpKeepsItsIntervals) {
    Animator& head = *range.world().find("playerController/recoilCamera/head")->getComponent<Animator>();
    range.in().hold("Jump");
    std::vector<float> jumps;
    float lastAirFrame = -1;
    const float dt = 1.f / 60.f;
    bool jumpShown = false;
    for (int i = 0; i < 60 * 8; ++i) {
        bool wasGrounded = grounded(range);
        range.frames(1);
        if (!wasGrounded) lastAirFrame = range.now();
        const bool started = head.getBool("jump") && !jumpShown;  // the bool stays up until the next grounded frame
        jumpShown = head.getBool("jump");
        if (started) {
            EXPECT_EQ(range.pc().moveDirection.y, range.pc().jumpHeight);
            if (!jumps.empty()) {
                EXPECT_GE(range.now() - jumps.back(), 1.5f);
                EXPECT_GT(range.now(), lastAirFrame + 1.5f - 1e-4f);
                EXPECT_LE(range.now(), lastAirFrame + 1.5f + 2 * dt) << "jumps as soon as it may";
            } else {
                EXPECT_GT(range.now(), 1.2f);
            }
            jumps.push_back(range.now());
        }
    }
    EXPECT_GE(jumps.size(), 4u);
    range.in().release("Jump");
    range.frames(120);
    EXPECT_FALSE(head.getBool("jump"));
}

TEST_F(RangeTest, LadderClimbFacesTheLadderAndHoldsOnIt) {
    // In front of the ladder on the tower's south face, turned to face east.
    const Vec3 foot(kTowerX, 0, kTowerZ - kTowerHalf - 0.6f);
    range.teleport(foot + Vec3(0, 0, -0.1f));
    range.yaw().rotationX = 90;
    range.frames(60);
    ASSERT_NEAR(range.player()->transform().eulerAngles().y, 90.f, 1.f);
    ASSERT_TRUE(range.pc().climbladder);
    EXPECT_EQ(range.pc().ladderforward, Vec3(0, 0, 1));

    // On the ground inside the volume it still walks; a jump gets it onto the ladder.
    EXPECT_FALSE(range.yaw().climbing);
    range.in().hold("Jump");
    ASSERT_TRUE(range.runUntil([&] { return range.yaw().climbing; }, 30));
    range.in().release("Jump");
    range.in().setAxis("Vertical", 1);
    float y0 = range.position().y;
    range.frames(120);
    EXPECT_NEAR(range.position().y - y0, 2.f * 2.f, 0.3f) << "climbs at climbspeed";
    EXPECT_NEAR(range.position().x, foot.x, 0.1f);
    EXPECT_NEAR(range.position().z, foot.z, 0.1f);
    EXPECT_NEAR(range.player()->transform().eulerAngles().y, 0.f, 1.f) << "faces the ladder whatever the look";
    EXPECT_EQ(range.yaw().rotationX, 0.f);
    EXPECT_EQ(range.pc().airTime, 0.f);

    // Let go of the stick: it hangs on; pull back: it climbs down to the ground and walks again.
    range.in().setAxis("Vertical", 0);
    float hang = range.position().y;
    range.frames(60);
    EXPECT_NEAR(range.position().y, hang, 0.05f);
    range.in().setAxis("Vertical", -1);
    ASSERT_TRUE(range.runUntil([&] { return grounded(range); }, 400));
    range.in().setAxis("Vertical", 0);
    range.frames(30);
    EXPECT_FALSE(range.yaw().climbing);
    EXPECT_EQ(range.pc().hitpoints, 1000.f);
    // After the climb the yaw is measured from the ladder's facing.
    EXPECT_NEAR(range.player()->transform().eulerAngles().y, 0.f, 1.f);
}

// The whole tower: up the ladder, onto the top, off the far edge, a fall of more than 2 s.
TEST_F(RangeTest, ClimbTheTowerAndFallOff) {
    range.teleport(Vec3(kTowerX, 0, kTowerZ - kTowerHalf - 0.7f));
    range.in().hold("Jump");  // the first jump waits for nextjump
    ASSERT_TRUE(range.runUntil([&] { return range.yaw().climbing; }, 120));
    range.in().release("Jump");
    range.in().setAxis("Vertical", 1);
    // Off the top of the ladder it walks on over the roof (its heading faces the ladder: north).
    ASSERT_TRUE(range.runUntil([&] { return !range.pc().climbladder; }, 60 * 30));
    ASSERT_TRUE(range.runUntil([&] { return grounded(range); }, 60));
    EXPECT_NEAR(range.position().y, kTowerHeight, 0.2f);
    EXPECT_EQ(range.pc().hitpoints, 1000.f);

    float airTime = 0;
    ASSERT_TRUE(range.runUntil(
        [&] {
            airTime = range.pc().airTime;
            return range.pc().prevGrounded && range.position().y < 1;
        },
        60 * 5));
    EXPECT_GT(airTime, 2.f);
    EXPECT_NEAR(range.pc().hitpoints, 1000.f - airTime * 10.f * 2.f, 1e-3f);
}

TEST_F(RangeTest, DeathLeavesABodyOutsideTeamDeathmatch) {
    range.teleport(Vec3(3, 0, 2));
    range.pitch().rotationY = 30;  // looking up when it happens
    range.frames(60);
    const Camera* eyes = Camera::main(range.world());
    ASSERT_NE(eyes, nullptr);
    const Vec3 eyeAt = eyes->transform().position();
    const Vec3 lookingAlong = eyes->transform().forward();
    range.pc().Damage(1200);
    EXPECT_EQ(range.pc().hitpoints, -200.f) << "no lower bound";
    range.frames(1);
    EXPECT_EQ(range.player(), nullptr);
    GameObject* body = range.world().find("Deadplayer(Clone)");
    ASSERT_NE(body, nullptr);
    EXPECT_NEAR(glm::distance(body->transform().position(), Vec3(3, 0, 2)), 0.f, 0.2f);
    // The level stays drawn: the body's eyes take the view over from where the player's were and
    // sink to the ground.
    const Camera* view = Camera::main(range.world());
    ASSERT_NE(view, nullptr) << "nothing left to draw the level from";
    EXPECT_TRUE(view->transform().isChildOf(body->transform()));
    EXPECT_NEAR(glm::distance(view->transform().position(), eyeAt), 0.f, 0.1f);
    EXPECT_GT(glm::dot(view->transform().forward(), lookingAlong), 0.95f);
    EXPECT_FALSE(view->seesLayer(Layers::WeaponView));
    range.frames(60);
    EXPECT_LT(view->transform().position().y - body->transform().position().y, 0.5f);
    EXPECT_GT(view->transform().position().y - body->transform().position().y, 0.1f) << "not under the floor";
    range.frames(5);
    EXPECT_EQ(range.world().findAllWithTag("Dead").size(), 1u);
}

TEST(PlayerDeath, TeamDeathmatchKeepsThePlayer) {
    Range range;
    range.load();
    range.prefs().setString(PrefKeys::Mode, "TeamDeath");
    range.pc().Damage(1000);
    range.frames(3);
    ASSERT_NE(range.player(), nullptr);
    EXPECT_EQ(range.world().find("Deadplayer(Clone)"), nullptr);
}

}  // namespace
}  // namespace fl::test
