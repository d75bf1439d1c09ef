/*
 * Pins down the conventions of the math and transform code: the sign and order of Euler angles,
 * parent and child poses, and the ranges of the random and noise functions. Rotations are judged
 * by where they turn a vector, by the angle between them or by their Euler reading, not by
 * quaternion components, since q and -q are the same rotation. Only the transform tree test needs
 * a World; the others call the functions directly.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/world.h"

namespace fl {
namespace {

// The tolerance is absolute and per component. Readings in degrees pass a looser 1e-3, as their
// values are far larger than those of unit vectors.
void expectVec(Vec3 a, Vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Rotation, AxisConventions) {
    // Positive yaw turns forward toward +X; positive pitch looks down.
    expectVec(quatFromEuler({0, 90, 0}) * kForward, {1, 0, 0});
    // Pitch 30 gives y = -sin 30 = -0.5 and z = cos 30 = 0.866.
    expectVec(quatFromEuler({30, 0, 0}) * kForward, {0, -0.5f, 0.8660254f});
    // Z first, then X, then Y: roll does not change where forward points.
    expectVec(quatFromEuler({0, 0, 45}) * kForward, kForward);
    expectVec(quatFromEuler({10, 20, 30}) * kForward, quatFromEuler({10, 20, 0}) * kForward);
}

TEST(Rotation, EulerReadsBackInZeroTo360) {
    const Vec3 cases[] = {{10, 20, 30}, {-10, -20, -30}, {350, 5, 180}, {80, 270, 1}, {0, 0, 0}};
    for (Vec3 c : cases) {
        Vec3 back = eulerFromQuat(quatFromEuler(c));
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(back[i], 0.f);
            EXPECT_LT(back[i], 360.f);
        }
        // Same rotation, whatever representation came back.
        EXPECT_LT(quatAngle(quatFromEuler(back), quatFromEuler(c)), 0.01f) << c.x << " " << c.y << " " << c.z;
    }
    // Negative angles come back with 360 added: -10 reads as 350.
    expectVec(eulerFromQuat(quatFromEuler({-10, -20, -30})), {350, 340, 330}, 1e-3f);
    // signbit is needed because -0.f == 0.f, so the range checks above would let a negative zero
    // through.
    EXPECT_FALSE(std::signbit(eulerFromQuat(identityQuat()).x)) << "no negative zero in readings";
}

TEST(Rotation, LookRotationAndAngles) {
    expectVec(lookRotation({1, 0, 0}) * kForward, {1, 0, 0});
    expectVec(eulerFromQuat(lookRotation({1, 0, 0})), {0, 90, 0}, 1e-3f);
    EXPECT_NEAR(signedAngle(kForward, kRight, kUp), 90.f, 1e-3f);
    EXPECT_NEAR(signedAngle(kForward, -kRight, kUp), -90.f, 1e-3f);
    // The short way from 350 to 10 crosses 360, so it is +20 and not -340; a step of 5 therefore
    // goes up to 355.
    EXPECT_NEAR(deltaAngle(350, 10), 20.f, 1e-4f);
    EXPECT_NEAR(moveTowardsAngle(350, 10, 5), 355.f, 1e-4f);
}

TEST(TransformTree, WorldPoseFollowsParentAndReparentKeepsWorldPose) {
    World w;
    auto& parent = w.createObject("p");
    auto& child = w.createObject("c", &parent.transform());
    parent.transform().setPosition({10, 0, 0});
    parent.transform().setEulerAngles({0, 90, 0});
    child.transform().setLocalPosition({0, 0, 1});
    // Yaw 90 turns the local (0, 0, 1) into (1, 0, 0), and the parent's (10, 0, 0) is added.
    expectVec(child.transform().position(), {11, 0, 0});
    expectVec(child.transform().forward(), {1, 0, 0});

    child.transform().setParent(nullptr, true);
    expectVec(child.transform().position(), {11, 0, 0});
    expectVec(child.transform().eulerAngles(), {0, 90, 0}, 1e-3f);

    // The local pose now counts from the turned parent, so the child moves in the world, to (10,
    // 0, -11).
    child.transform().setParent(&parent.transform(), false);
    expectVec(child.transform().localPosition(), {11, 0, 0});  // without worldPositionStays the local pose stays

    LogCapture log;
    // The child hangs under parent again since the call above, so this would close a loop.
    parent.transform().setParent(&child.transform());
    EXPECT_EQ(parent.transform().parent(), nullptr) << "a cycle is refused";
    EXPECT_EQ(log.count(LogLevel::Error), 1);
}

TEST(RandomNumbers, SeedRepeatsAndRangesHoldTheirEnds) {
    Random a(42), b(42);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(a.nextU32(), b.nextU32());
    Random r(7);
    for (int i = 0; i < 200000; ++i) {
        int v = r.range(0, 3);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 3) << "the integer range excludes its top";
        float f = r.range(-2.f, 2.f);
        ASSERT_GE(f, -2.f);
        ASSERT_LE(f, 2.f);
    }
    // The extremes are checked directly, since random draws would hardly ever hit them.
    EXPECT_EQ(Random::unitFloat(0xFFFFFFFFu), 1.f) << "the float range includes its top";
    EXPECT_EQ(Random::unitFloat(0xFFu), 0.f);
    // With its top excluded this range is empty, and the result is its lower end.
    EXPECT_EQ(r.range(5, 5), 5);
}

TEST(RandomNumbers, PerlinIsSmoothAndBounded) {
    float prev = perlinNoise(0.1f, 0.3f);
    for (int i = 1; i < 1000; ++i) {
        // x runs from 0.1 to about 1.1 and so crosses the grid line at 1, where a seam between
        // cells would show as a jump.
        float v = perlinNoise(0.1f + i * 0.001f, 0.3f);
        ASSERT_GE(v, 0.f);
        ASSERT_LE(v, 1.f);
        ASSERT_LT(std::abs(v - prev), 0.01f);
        prev = v;
    }
    // Gradient noise is zero at whole coordinates, which lands in the middle of the 0 to 1 range.
    EXPECT_FLOAT_EQ(perlinNoise(3, 4), 0.5f);
    // A constant 0.5 would pass all the checks above; this one rules it out.
    EXPECT_NE(perlinNoise(3.5f, 4.2f), perlinNoise(7.1f, 0.2f));
}

}  // namespace
}  // namespace fl
