// The look components: turning, aim sensitivity, clamps, recoil and its pay-back, the cursor.

#include "engine/ui/graphic.h"
#include "range_fixture.h"

namespace fl::test {
namespace {

TEST_F(RangeTest, MouseTurnsByTheSensitivityAndLessWhileAiming) {
    range.yaw().normalSens = 5;
    range.pitch().normalSens = 3;
    range.in().setAxis("Mouse X", 1);
    range.in().setAxis("Mouse Y", 1);
    range.frames(1);
    EXPECT_FLOAT_EQ(range.yaw().rotationX, 5.f);
    EXPECT_FLOAT_EQ(range.pitch().rotationY, 3.f);
    range.in().hold("Aim");
    range.frames(1);
    EXPECT_FLOAT_EQ(range.yaw().rotationX, 7.f);
    EXPECT_FLOAT_EQ(range.pitch().rotationY, 5.f);
    range.in().release("Aim");
    range.in().setAxis("Mouse X", 0);
    range.in().setAxis("Mouse Y", 0);
    // With no kick set up the kick machinery changes nothing; the view eases to the target.
    range.frames(120);
    EXPECT_FLOAT_EQ(range.yaw().rotationX, 7.f);
    EXPECT_EQ(range.yaw().totalOffsetX, 0.f);
    EXPECT_EQ(range.yaw().resetDelay, 0.f);
    EXPECT_NEAR(range.player()->transform().eulerAngles().y, 7.f, 0.01f);
    // A positive pitch looks up: negative about X.
    EXPECT_NEAR(range.world().find("playerController/recoilCamera")->transform().localEulerAngles().x, 360.f - 5.f, 0.01f);
}

TEST_F(RangeTest, AnglesWrapOnceThenClamp) {
    struct Case {
        float in, out;
    } pitch[] = {{100, 70}, {-100, -70}, {400, 40}, {-420, -60}, {30, 30}},
      yaw[] = {{370, 10}, {-365, -5}, {800, 360}, {-800, -360}, {200, 200}};
    for (const auto& c : pitch) {
        range.pitch().rotationY = c.in;
        range.frames(1);
        EXPECT_FLOAT_EQ(range.pitch().rotationY, c.out) << c.in;
    }
    for (const auto& c : yaw) {
        range.yaw().rotationX = c.in;
        range.frames(1);
        EXPECT_FLOAT_EQ(range.yaw().rotationX, c.out) << c.in;
    }
}

TEST_F(RangeTest, DamageKicksTheViewUpThroughDorecoil) {
    const float dt = range.world().time().deltaTime();
    range.pitch().rotationY = 50;
    range.pc().Damage(300);
    EXPECT_FLOAT_EQ(range.pitch().rotationY, 50 + dt * 2000.f);
    EXPECT_EQ(range.pc().hitpoints, 700.f);
    range.frames(1);
    EXPECT_EQ(range.pitch().rotationY, 70.f);

    // The pain overlay shows on a later frame, for 2 s, and fades toward 1 - health / 1000.
    GameObject& pain = *range.world().findByPath("HUD/PainFlash");
    range.frames(1);
    EXPECT_TRUE(pain.activeSelf());
    range.frames(60);
    // Each frame restarts a 0.5 s fade from where it is, so it closes in on 0.3 from below.
    const float alpha = pain.getComponent<RawImage>()->crossFadeAlphaValue();
    EXPECT_GT(alpha, 0.2f);
    EXPECT_LE(alpha, 0.3f + 1e-5f);
    range.frames(61);
    EXPECT_FALSE(pain.activeSelf());
}

// A kick of 1° a frame up to 3°, paid back at 30°/s (0.5° a frame at 60 frames a second): the
// pitch climbs 1, 1.5, 2, 2.5, 3, stops kicking for good at the limit and comes back to 0.
TEST_F(RangeTest, KickIsPaidBackAtTheResetSpeed) {
    camerarotate& p = range.pitch();
    p.offsetY = 1;
    p.maxKickback = 3;
    p.resetSpeed = 30;
    const float expected[] = {1, 1.5f, 2, 2.5f, 3, 2.5f, 2, 1.5f, 1, 0.5f, 0, 0};
    for (float e : expected) {
        range.frames(1);
        EXPECT_NEAR(p.rotationY, e, 1e-4f);
    }
    EXPECT_EQ(p.offsetY, 0.f);
    EXPECT_NEAR(p.totalOffsetY, 0.f, 1e-5f);

    // While the reset delay runs nothing is paid back.
    p.offsetY = 1;
    p.maxKickback = 1;
    p.resetDelay = 0.05f;
    range.frames(1);  // kick 1, the delay runs down
    range.frames(2);  // at the limit the kick stops and the delay halves; held at 1
    EXPECT_NEAR(p.rotationY, 1.f, 1e-4f);
    EXPECT_EQ(p.resetDelay, 0.f);
    range.frames(1);
    EXPECT_NEAR(p.rotationY, 0.5f, 1e-4f);
}

TEST_F(RangeTest, EscapeFlipsBothStopFlagsEveryFrameItIsHeld) {
    Input& input = range.input();
    range.frames(1);
    EXPECT_EQ(input.cursorLockState(), CursorLockMode::Locked);
    range.in().holdKey(Key::Escape);
    range.frames(1);
    EXPECT_TRUE(range.yaw().stop);
    EXPECT_TRUE(range.pitch().stop);
    range.frames(2);  // three frames held: three flips each
    range.in().releaseKey(Key::Escape);
    range.frames(1);
    EXPECT_TRUE(range.yaw().stop);
    EXPECT_TRUE(range.pitch().stop);
    EXPECT_EQ(input.cursorLockState(), CursorLockMode::Confined);
    EXPECT_TRUE(input.cursorVisible());
    // Each flag is its own: flip one by hand and the next held frame moves them apart.
    range.pitch().stop = false;
    range.in().holdKey(Key::Escape);
    range.frames(1);
    EXPECT_FALSE(range.yaw().stop);
    EXPECT_TRUE(range.pitch().stop);
}

TEST_F(RangeTest, InstanceAccessorsFindTheLookComponents) {
    EXPECT_EQ(playerrotate::Instance(range.world()), &range.yaw());
    EXPECT_EQ(camerarotate::Instance(range.world()), &range.pitch());
    EXPECT_EQ(playerrotate::LocalInstance(range.world()), &range.yaw());
    range.pc().Damage(2000);
    range.frames(2);  // the player and its look components are gone
    EXPECT_EQ(playerrotate::Instance(range.world()), nullptr);
    EXPECT_EQ(camerarotate::Instance(range.world()), nullptr);
    EXPECT_EQ(playerrotate::LocalInstance(range.world()), nullptr);
}

}  // namespace
}  // namespace fl::test
