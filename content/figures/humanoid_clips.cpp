// The humanoid clips as functions of normalised time, baked into the shared library.
//
// Sections: shaping helpers · body parts (legs, arms, the rifle hold) · the clips · the library.
//
// Rotations are Euler degrees in the figure's frame (bones have no rest rotation): a positive x
// swings a hanging limb back, bends a knee, leans the spine forward and nods the head; a negative x
// raises an arm or a thigh forward and bends an elbow. A positive z tilts toward the figure's left
// (-x), a positive y turns to its right (+x).

#include "content/figures/humanoid_clips.h"

#include <cmath>

#include "content/figures/rig.h"
#include "engine/core/log.h"

namespace content {
namespace {

using fl::AnimationClip;
using fl::HumanBone;
using fl::kPi;
using fl::Pose;
using fl::Quat;
using fl::Vec3;
using H = HumanBone;

constexpr float kTau = 2 * kPi;
constexpr int kLoopFrames = 24;
constexpr int kOnceFrames = 30;

// ---- Shaping helpers ----

float sn(float t, float phase = 0) { return std::sin(kTau * (t + phase)); }
float cs(float t, float phase = 0) { return std::cos(kTau * (t + phase)); }
float smooth(float x) {
    x = fl::clamp01(x);
    return x * x * (3 - 2 * x);
}
// 0 before a, rising smoothly to 1 at b.
float ramp(float t, float a, float b) { return b > a ? smooth((t - a) / (b - a)) : (t >= b ? 1.f : 0.f); }
// 0 outside [a, c], rising smoothly to 1 at b and falling back by c.
float bump(float t, float a, float b, float c) { return t < b ? ramp(t, a, b) : 1 - ramp(t, b, c); }

Quat fromTo(Vec3 a, Vec3 b) {
    a = glm::normalize(a);
    b = glm::normalize(b);
    float d = glm::dot(a, b);
    if (d < -0.9999f) {
        Vec3 axis = std::fabs(a.x) < 0.9f ? glm::cross(a, Vec3(1, 0, 0)) : glm::cross(a, Vec3(0, 1, 0));
        return glm::angleAxis(kPi, glm::normalize(axis));
    }
    Vec3 c = glm::cross(a, b);
    return glm::normalize(Quat(1 + d, c.x, c.y, c.z));
}

// ---- Body parts ----

void breathe(Pose& p, float t, float amount = 1) {
    p.rotate(H::Spine, Vec3(1.5f * amount * sn(t), 0, 0));
    p.rotate(H::UpperChest, Vec3(-1.5f * amount * sn(t), 0, 0));
    p.rotate(H::Head, Vec3(1.f * amount * sn(t, 0.2f), 0, 0));
}

void armsAtSides(Pose& p, float t) {
    p.rotate(H::LeftUpperArm, Vec3(2 * sn(t), 0, -5));
    p.rotate(H::RightUpperArm, Vec3(2 * sn(t, 0.5f), 0, 5));
    p.rotate(H::LeftLowerArm, Vec3(-10, 0, 0));
    p.rotate(H::RightLowerArm, Vec3(-10, 0, 0));
}

void standLegs(Pose& p, float bend = 0) {
    p.rotate(H::LeftUpperLeg, Vec3(-bend, 0, -3));
    p.rotate(H::RightUpperLeg, Vec3(-bend, 0, 3));
    p.rotate(H::LeftLowerLeg, Vec3(2 * bend, 0, 0));
    p.rotate(H::RightLowerLeg, Vec3(2 * bend, 0, 0));
    p.rotate(H::LeftFoot, Vec3(-bend, 0, 0));
    p.rotate(H::RightFoot, Vec3(-bend, 0, 0));
    float leg = rig::kThigh + rig::kShin;
    float r = bend * kPi / 180;
    p.translate(H::Hips, Vec3(0, -leg * (1 - std::cos(r)), 0));
}

// One leg of a stride. phase 0: the leg passes under the body moving forward; the thigh swings
// `swing` degrees either side, the knee bends up to `knee` while the foot is in the air.
void strideLeg(Pose& p, bool left, float t, float swing, float knee, float kneeStance = 8) {
    float ph = left ? 0.f : 0.5f;
    float thigh = -swing * sn(t, ph);          // forward (negative) in the first half
    float lift = std::max(0.f, cs(t, ph));     // the leg swings through in the air around phase 0
    float k = kneeStance + (knee - kneeStance) * lift * lift;
    p.rotate(left ? H::LeftUpperLeg : H::RightUpperLeg, Vec3(thigh, 0, 0));
    p.rotate(left ? H::LeftLowerLeg : H::RightLowerLeg, Vec3(k, 0, 0));
    // Keep the sole near level: undo most of the leg's pitch, toes up as the heel strikes.
    p.rotate(left ? H::LeftFoot : H::RightFoot, Vec3(-(thigh + k) * 0.8f - 8 * lift, 0, 0));
}

// A stride of both legs with the hips bobbing as the stance leg passes under them.
void stride(Pose& p, float t, float swing, float knee, float bob = 1) {
    strideLeg(p, true, t, swing, knee);
    strideLeg(p, false, t, swing, knee);
    float leg = rig::kThigh + rig::kShin;
    float r = swing * kPi / 180 * std::fabs(sn(t));
    p.translate(H::Hips, Vec3(0, -bob * leg * (1 - std::cos(r)) - 0.01f, 0));
    p.rotate(H::Hips, Vec3(0, 5 * sn(t), 0));
    p.rotate(H::Spine, Vec3(0, -5 * sn(t), 0));
}

void swingArms(Pose& p, float t, float swing, float elbow) {
    p.rotate(H::LeftUpperArm, Vec3(swing * sn(t), 0, -6));
    p.rotate(H::RightUpperArm, Vec3(-swing * sn(t), 0, 6));
    p.rotate(H::LeftLowerArm, Vec3(-elbow - 0.3f * swing * std::max(0.f, -sn(t)), 0, 0));
    p.rotate(H::RightLowerArm, Vec3(-elbow - 0.3f * swing * std::max(0.f, sn(t)), 0, 0));
}

// Two-bone reach: the wrist of one arm to `target` in the upper chest's frame, the elbow toward
// `pole`, the hand turned to `hand` (a rotation in the upper chest's frame). Overwrites the arm.
void reach(Pose& p, bool left, Vec3 target, Vec3 pole, Quat hand) {
    Vec3 s = left ? rig::kLeftShoulderInChest : rig::kRightShoulderInChest;
    float a = rig::kUpperArm, b = rig::kForearm;
    Vec3 d = target - s;
    float len = std::clamp(glm::length(d), 0.05f, a + b - 1e-3f);
    Vec3 dir = glm::normalize(d);
    float cosA = std::clamp((a * a + len * len - b * b) / (2 * a * len), -1.f, 1.f);
    Vec3 side = pole - dir * glm::dot(pole, dir);
    side = glm::length(side) > 1e-5f ? glm::normalize(side) : Vec3(0, -1, 0);
    Vec3 elbow = s + a * (cosA * dir + std::sqrt(1 - cosA * cosA) * side);
    Vec3 wrist = s + dir * len;
    Quat upper = fromTo(Vec3(0, -1, 0), elbow - s);
    Quat lowerWorld = fromTo(upper * Vec3(0, -1, 0), wrist - elbow) * upper;
    p[left ? H::LeftUpperArm : H::RightUpperArm].rotation = upper;
    p[left ? H::LeftLowerArm : H::RightLowerArm].rotation = glm::inverse(upper) * lowerWorld;
    p[left ? H::LeftHand : H::RightHand].rotation = glm::inverse(lowerWorld) * hand;
}

// The rifle held in both hands: the grip at `grip` and the gun turned by `gun` (both in the upper
// chest's frame); the left hand under the handguard. The right hand's rotation is the gun's, so a
// rifle fixed in the right hand points where the hold says.
void holdRifle(Pose& p, Vec3 grip, Quat gun) {
    reach(p, false, grip, Vec3(0.8f, -0.6f, 0), gun);
    reach(p, true, grip + gun * Vec3(-0.02f, -0.02f, 0.19f), Vec3(-0.5f, -0.8f, 0), gun);
}

void aimRifle(Pose& p, float t, float sway = 1) {
    Vec3 grip = rig::kGripInChest + Vec3(0, 0.004f * sway * sn(t), 0);
    holdRifle(p, grip, fl::quatFromEuler(Vec3(0.4f * sway * sn(t, 0.3f), 0, 0)));
    p.rotate(H::Head, Vec3(10, 6, 0));
}

void crouchLegs(Pose& p, float t, float step = 0) {
    // Down on the right knee, the left foot planted ahead; `step` shuffles them along.
    float sw = step * sn(t);
    p.translate(H::Hips, Vec3(0, -0.46f + 0.02f * step * std::fabs(sn(t)), 0));
    p.rotate(H::LeftUpperLeg, Vec3(-80 + 15 * sw, 0, -4));
    p.rotate(H::LeftLowerLeg, Vec3(85 - 10 * sw, 0, 0));
    p.rotate(H::LeftFoot, Vec3(-5 - 5 * sw, 0, 0));
    p.rotate(H::RightUpperLeg, Vec3(-5 - 15 * sw, 0, 4));
    p.rotate(H::RightLowerLeg, Vec3(95 + 10 * sw, 0, 0));
    p.rotate(H::RightFoot, Vec3(30, 0, 0));
    p.rotate(H::Spine, Vec3(10, 0, 0));
}

// ---- The clips ----

using PoseFn = std::function<void(float, Pose&)>;

std::shared_ptr<AnimationClip> loop(const char* name, float length, PoseFn f, Vec3 velocity = Vec3(0.f),
                                    Vec3 turn = Vec3(0.f)) {
    auto c = AnimationClip::bake(name, length, true, kLoopFrames, f);
    c->rootVelocity = velocity;
    c->rootAngularVelocity = turn;
    return c;
}

std::shared_ptr<AnimationClip> once(const char* name, float length, PoseFn f, Vec3 velocity = Vec3(0.f),
                                    Vec3 turn = Vec3(0.f)) {
    auto c = AnimationClip::bake(name, length, false, kOnceFrames, f);
    c->rootVelocity = velocity;
    c->rootAngularVelocity = turn;
    return c;
}

void idle(float t, Pose& p) {
    breathe(p, t);
    armsAtSides(p, t);
    standLegs(p, 3);
    p.translate(H::Hips, Vec3(0.01f * sn(t, 0.1f), 0, 0));
    p.rotate(H::Head, Vec3(0, 8 * sn(t * 0.5f), 0));
}

void walk(float t, Pose& p) {
    stride(p, t, 24, 45);
    swingArms(p, t, 18, 12);
    p.rotate(H::Spine, Vec3(3, 0, 0));
}

void run(float t, Pose& p) {
    stride(p, t, 36, 95, 0.6f);
    swingArms(p, t, 40, 70);
    p.rotate(H::Spine, Vec3(10, 0, 0));
    p.rotate(H::Head, Vec3(-8, 0, 0));
    p.translate(H::Hips, Vec3(0, 0.04f * std::fabs(cs(t)), 0));  // the flight between steps
}

void shamble(float t, Pose& p) {
    // The right leg drags: a short swing and hardly any lift.
    strideLeg(p, true, t, 22, 40);
    strideLeg(p, false, t, 12, 14);
    p.rotate(H::RightFoot, Vec3(0, 15, 0));
    p.translate(H::Hips, Vec3(0.03f * sn(t), -0.04f - 0.03f * std::fabs(sn(t)), 0));
    p.rotate(H::Hips, Vec3(0, 0, 6 * sn(t)));
    p.rotate(H::Spine, Vec3(8, 0, -6 * sn(t)));
    p.rotate(H::Head, Vec3(5, 0, 14 + 4 * sn(t)));
    p.rotate(H::LeftUpperArm, Vec3(-40 + 8 * sn(t), 0, -8));
    p.rotate(H::RightUpperArm, Vec3(-25 - 8 * sn(t), 0, 12));
    p.rotate(H::LeftLowerArm, Vec3(-25, 0, 0));
    p.rotate(H::RightLowerArm, Vec3(-10, 0, 0));
}

void turn(float t, Pose& p) {
    // Two shuffling steps while the root turns.
    float step = std::sin(kTau * 2 * t) * (1 - ramp(t, 0.8f, 1.f)) * ramp(t, 0.f, 0.15f);
    p.rotate(H::LeftUpperLeg, Vec3(-14 * std::max(0.f, step), 0, -4));
    p.rotate(H::RightUpperLeg, Vec3(-14 * std::max(0.f, -step), 0, 4));
    p.rotate(H::LeftLowerLeg, Vec3(25 * std::max(0.f, step), 0, 0));
    p.rotate(H::RightLowerLeg, Vec3(25 * std::max(0.f, -step), 0, 0));
    p.translate(H::Hips, Vec3(0, -0.03f * std::fabs(step), 0));
    armsAtSides(p, t);
    p.rotate(H::Spine, Vec3(4, 0, 0));
}

void attackSwipe(float t, Pose& p) {
    float wind = bump(t, 0.f, 0.32f, 0.48f);
    float strike = bump(t, 0.32f, 0.48f, 0.9f);
    p.rotate(H::RightUpperArm, Vec3(-140 * wind - 50 * strike, 0, 45 * wind - 35 * strike));
    p.rotate(H::RightLowerArm, Vec3(-40 * wind - 10 * strike, 0, 0));
    p.rotate(H::LeftUpperArm, Vec3(-35 * (wind + strike) * 0.6f, 0, -10));
    p.rotate(H::LeftLowerArm, Vec3(-30, 0, 0));
    p.rotate(H::Spine, Vec3(-6 * wind + 18 * strike, 22 * wind - 28 * strike, 0));
    p.rotate(H::UpperChest, Vec3(0, 10 * wind - 12 * strike, 0));
    p.rotate(H::LeftUpperLeg, Vec3(-22 * strike, 0, -4));
    p.rotate(H::LeftLowerLeg, Vec3(15 * strike, 0, 0));
    p.rotate(H::RightUpperLeg, Vec3(10 * strike, 0, 4));
    p.translate(H::Hips, Vec3(0, -0.05f * strike, 0));
}

void attackLunge(float t, Pose& p) {
    float raise = bump(t, 0.f, 0.3f, 0.6f);
    float grab = bump(t, 0.35f, 0.55f, 0.95f);
    for (bool left : {true, false}) {
        float side = left ? -1.f : 1.f;
        p.rotate(left ? H::LeftUpperArm : H::RightUpperArm, Vec3(-95 * raise - 60 * grab, 0, side * (8 - 14 * grab)));
        p.rotate(left ? H::LeftLowerArm : H::RightLowerArm, Vec3(-10 * raise - 45 * grab, 0, 0));
    }
    p.rotate(H::Spine, Vec3(-5 * raise + 30 * grab, 0, 0));
    p.rotate(H::Head, Vec3(-10 * raise + 15 * grab, 0, 0));
    p.rotate(H::LeftUpperLeg, Vec3(-30 * grab, 0, -4));
    p.rotate(H::LeftLowerLeg, Vec3(30 * grab, 0, 0));
    p.rotate(H::RightUpperLeg, Vec3(15 * grab, 0, 4));
    p.translate(H::Hips, Vec3(0, -0.08f * grab, 0));
}

// A blow from the front throws the body back; the other directions are this one turned.
void hitFront(float t, Pose& p) {
    float k = bump(t, 0.f, 0.12f, 0.85f);
    p.rotate(H::Spine, Vec3(-16 * k, 0, 0));
    p.rotate(H::UpperChest, Vec3(-10 * k, 0, 0));
    p.rotate(H::Head, Vec3(-25 * k, 0, 0));
    p.rotate(H::LeftUpperArm, Vec3(15 * k, 0, -25 * k));
    p.rotate(H::RightUpperArm, Vec3(15 * k, 0, 25 * k));
    p.rotate(H::LeftLowerArm, Vec3(-30 * k, 0, 0));
    p.rotate(H::RightLowerArm, Vec3(-30 * k, 0, 0));
    p.rotate(H::RightUpperLeg, Vec3(14 * k, 0, 3));
    p.rotate(H::LeftUpperLeg, Vec3(-6 * k, 0, -3));
    p.rotate(H::LeftLowerLeg, Vec3(12 * k, 0, 0));
    p.translate(H::Hips, Vec3(0, -0.04f * k, -0.04f * k));
}

void hitBack(float t, Pose& p) {
    float k = bump(t, 0.f, 0.12f, 0.85f);
    p.rotate(H::Spine, Vec3(22 * k, 0, 0));
    p.rotate(H::UpperChest, Vec3(8 * k, 0, 0));
    p.rotate(H::Head, Vec3(-15 * k, 0, 0));  // the head snaps back as the body lurches forward
    p.rotate(H::LeftUpperArm, Vec3(-25 * k, 0, -15 * k));
    p.rotate(H::RightUpperArm, Vec3(-25 * k, 0, 15 * k));
    p.rotate(H::LeftUpperLeg, Vec3(-18 * k, 0, -3));
    p.rotate(H::LeftLowerLeg, Vec3(20 * k, 0, 0));
    p.translate(H::Hips, Vec3(0, -0.05f * k, 0.05f * k));
}

// From the left: the body bends away to the right and steps right.
void hitLeft(float t, Pose& p) {
    float k = bump(t, 0.f, 0.12f, 0.85f);
    p.rotate(H::Spine, Vec3(4 * k, -10 * k, -16 * k));
    p.rotate(H::UpperChest, Vec3(0, 0, -8 * k));
    p.rotate(H::Head, Vec3(0, -12 * k, 20 * k));
    p.rotate(H::LeftUpperArm, Vec3(-10 * k, 0, -35 * k));
    p.rotate(H::RightUpperArm, Vec3(0, 0, 15 * k));
    p.rotate(H::RightUpperLeg, Vec3(0, 0, 10 * k));
    p.rotate(H::LeftUpperLeg, Vec3(0, 0, 4 * k));
    p.translate(H::Hips, Vec3(0.05f * k, -0.03f * k, 0));
}

void mirrored(PoseFn f, float t, Pose& p) {
    f(t, p);
    p.mirror();
}

void eat(float t, Pose& p) {
    // Kneeling over the food, tearing at it, head bobbing as it bites.
    p.translate(H::Hips, Vec3(0, -0.5f, -0.05f));
    for (bool left : {true, false}) {
        p.rotate(left ? H::LeftUpperLeg : H::RightUpperLeg, Vec3(-5, 0, left ? -6.f : 6.f));
        p.rotate(left ? H::LeftLowerLeg : H::RightLowerLeg, Vec3(92, 0, 0));
        p.rotate(left ? H::LeftFoot : H::RightFoot, Vec3(35, 0, 0));
    }
    float tear = sn(t, 0.f), bite = sn(3 * t);
    p.rotate(H::Spine, Vec3(28, 0, 3 * tear));
    p.rotate(H::Chest, Vec3(18, 0, 0));
    p.rotate(H::UpperChest, Vec3(12 + 3 * bite, 0, 0));
    p.rotate(H::Head, Vec3(20 + 10 * bite, 0, 0));
    p.rotate(H::LeftUpperArm, Vec3(-55 + 15 * tear, 0, 8));
    p.rotate(H::RightUpperArm, Vec3(-55 - 15 * tear, 0, -8));
    p.rotate(H::LeftLowerArm, Vec3(-50 - 10 * tear, 0, 0));
    p.rotate(H::RightLowerArm, Vec3(-50 + 10 * tear, 0, 0));
}

void vault(float t, Pose& p) {
    float up = bump(t, 0.05f, 0.45f, 0.85f);
    float tuck = bump(t, 0.15f, 0.45f, 0.75f);
    float land = bump(t, 0.75f, 0.85f, 1.f);
    p.translate(H::Hips, Vec3(0, 0.5f * up - 0.12f * land, 0));
    p.rotate(H::LeftUpperLeg, Vec3(-75 * tuck - 20 * land, 0, -4));
    p.rotate(H::RightUpperLeg, Vec3(-60 * tuck + 5 * land, 0, 4));
    p.rotate(H::LeftLowerLeg, Vec3(105 * tuck + 35 * land, 0, 0));
    p.rotate(H::RightLowerLeg, Vec3(95 * tuck + 20 * land, 0, 0));
    p.rotate(H::Spine, Vec3(25 * up, 0, 0));
    // The left hand goes down on the obstacle, the right swings for balance.
    p.rotate(H::LeftUpperArm, Vec3(-50 * up, 0, -10));
    p.rotate(H::RightUpperArm, Vec3(-80 * up, 0, 35 * up));
    p.rotate(H::RightLowerArm, Vec3(-30 * up, 0, 0));
}

void jump(float t, Pose& p) {
    float crouch = bump(t, 0.f, 0.18f, 0.3f) + bump(t, 0.7f, 0.82f, 1.f);
    float air = bump(t, 0.2f, 0.45f, 0.75f);
    p.translate(H::Hips, Vec3(0, -0.16f * crouch + 0.5f * air, 0));
    for (bool left : {true, false}) {
        p.rotate(left ? H::LeftUpperLeg : H::RightUpperLeg, Vec3(-40 * crouch - 50 * air, 0, left ? -4.f : 4.f));
        p.rotate(left ? H::LeftLowerLeg : H::RightLowerLeg, Vec3(75 * crouch + 80 * air, 0, 0));
        p.rotate(left ? H::LeftFoot : H::RightFoot, Vec3(-35 * crouch + 20 * air, 0, 0));
        p.rotate(left ? H::LeftUpperArm : H::RightUpperArm, Vec3(30 * crouch - 70 * air, 0, left ? -10.f : 10.f));
    }
    p.rotate(H::Spine, Vec3(20 * crouch, 0, 0));
}

// Falling forward onto the face: the knees give, the body pitches over the hips, the arms go out to
// break the fall; over its last fifth the body lies still.
void dieForward(float t, Pose& p) {
    float buckle = ramp(t, 0.f, 0.3f);
    float fall = ramp(t, 0.2f, 0.75f);
    float settle = ramp(t, 0.7f, 0.85f);
    p.translate(H::Hips, Vec3(0, -0.25f * buckle * (1 - fall) - 0.86f * fall, 0.3f * fall));
    p.rotate(H::Hips, Vec3(86 * fall, 0, 0));
    for (bool left : {true, false}) {
        float side = left ? -1.f : 1.f;
        p.rotate(left ? H::LeftUpperLeg : H::RightUpperLeg, Vec3(-35 * buckle * (1 - fall), 0, side * 6));
        p.rotate(left ? H::LeftLowerLeg : H::RightLowerLeg, Vec3(70 * buckle * (1 - fall) + 10 * fall, 0, 0));
        p.rotate(left ? H::LeftFoot : H::RightFoot, Vec3(40 * fall, 0, 0));
        p.rotate(left ? H::LeftUpperArm : H::RightUpperArm,
                 Vec3(-110 * fall * (1 - settle) - 160 * settle, 0, side * (20 + 30 * settle)));
        p.rotate(left ? H::LeftLowerArm : H::RightLowerArm, Vec3(-40 * fall, 0, 0));
    }
    p.rotate(H::Spine, Vec3(15 * buckle * (1 - fall), 0, 0));
    p.rotate(H::Head, Vec3(20 * buckle * (1 - fall) - 40 * settle, 70 * settle, 0));
}

void dieBackward(float t, Pose& p) {
    float buckle = ramp(t, 0.f, 0.25f);
    float fall = ramp(t, 0.15f, 0.7f);
    float settle = ramp(t, 0.65f, 0.85f);
    p.translate(H::Hips, Vec3(0, -0.2f * buckle * (1 - fall) - 0.86f * fall, -0.35f * fall));
    p.rotate(H::Hips, Vec3(-84 * fall, 0, 0));
    for (bool left : {true, false}) {
        float side = left ? -1.f : 1.f;
        p.rotate(left ? H::LeftUpperLeg : H::RightUpperLeg, Vec3(-30 * buckle * (1 - fall) - 20 * settle * (left ? 1.f : 0.f), 0, side * 8));
        p.rotate(left ? H::LeftLowerLeg : H::RightLowerLeg, Vec3(60 * buckle * (1 - fall) + 35 * settle * (left ? 1.f : 0.f), 0, 0));
        p.rotate(left ? H::LeftUpperArm : H::RightUpperArm, Vec3(-30 * fall, 0, side * 75 * fall));
        p.rotate(left ? H::LeftLowerArm : H::RightLowerArm, Vec3(-25 * fall, 0, 0));
    }
    p.rotate(H::Spine, Vec3(-10 * fall, 0, 0));
    p.rotate(H::Head, Vec3(-20 * fall + 10 * settle, -50 * settle, 0));
}

// ---- The soldier's rifle ----

void aim(float t, Pose& p) {
    breathe(p, t, 0.6f);
    aimRifle(p, t);
    standLegs(p, 6);
    p.rotate(H::LeftUpperLeg, Vec3(-8, 0, -6));  // the left foot a little ahead
    p.rotate(H::RightUpperLeg, Vec3(6, 0, 4));
}

void aimWalk(float t, Pose& p) {
    stride(p, t, 18, 38, 0.8f);
    aimRifle(p, t, 0.5f);
    p.rotate(H::Spine, Vec3(4, 5 * sn(t), 0));  // the torso keeps the gun on target against the hips' sway
}

void rifleRun(float t, Pose& p) {
    stride(p, t, 34, 90, 0.6f);
    p.translate(H::Hips, Vec3(0, 0.03f * std::fabs(cs(t)), 0));
    // Port arms: the rifle across the chest, muzzle up and to the left.
    holdRifle(p, Vec3(0.1f, -0.14f, 0.2f), fl::quatFromEuler(Vec3(-35, -40, 0)));
    p.rotate(H::Spine, Vec3(12, 6 * sn(t), 0));
}

void fire(float t, Pose& p) {
    aim(0, p);
    float kick = bump(t, 0.f, 0.15f, 1.f);
    p.rotate(H::UpperChest, Vec3(-5 * kick, 2 * kick, 0));
    p.rotate(H::Head, Vec3(-3 * kick, 0, 0));
}

void reloadArms(float t, Pose& p, Vec3 grip) {
    // Tilt the rifle, the left hand drops the magazine, takes a fresh one from the belt, seats it and
    // works the charging handle.
    float tilt = bump(t, 0.f, 0.15f, 0.95f);
    Quat gun = fl::quatFromEuler(Vec3(-15 * tilt, -20 * tilt, -30 * tilt));
    Vec3 g = grip + Vec3(-0.02f, -0.06f, -0.04f) * tilt;
    reach(p, false, g, Vec3(0.8f, -0.6f, 0), gun);
    Vec3 magazine = g + gun * Vec3(0, -0.08f, 0.1f);
    Vec3 pouch(-0.14f, -0.42f, 0.12f);
    Vec3 handle = g + gun * Vec3(-0.05f, 0.08f, 0.05f);
    Vec3 handguard = g + gun * Vec3(-0.02f, -0.02f, 0.19f);
    Vec3 left;
    if (t < 0.2f) left = glm::mix(handguard, magazine, ramp(t, 0.05f, 0.2f));
    else if (t < 0.45f) left = glm::mix(magazine, pouch, ramp(t, 0.22f, 0.42f));
    else if (t < 0.7f) left = glm::mix(pouch, magazine, ramp(t, 0.47f, 0.67f));
    else if (t < 0.85f) left = glm::mix(magazine, handle, ramp(t, 0.72f, 0.82f));
    else left = glm::mix(handle, handguard, ramp(t, 0.87f, 0.98f));
    reach(p, true, left, Vec3(-0.6f, -0.8f, 0), gun);
    p.rotate(H::Head, Vec3(22 * tilt, -10 * tilt, 0));
}

void reload(float t, Pose& p) {
    breathe(p, t, 0.5f);
    reloadArms(t, p, rig::kGripInChest);
    standLegs(p, 6);
}

void crouch(float t, Pose& p) {
    crouchLegs(p, t);
    breathe(p, t, 0.6f);
    aimRifle(p, t);
}

void crouchWalk(float t, Pose& p) {
    crouchLegs(p, t, 1);
    aimRifle(p, t, 0.5f);
}

void crouchFire(float t, Pose& p) {
    crouch(0, p);
    float kick = bump(t, 0.f, 0.15f, 1.f);
    p.rotate(H::UpperChest, Vec3(-5 * kick, 2 * kick, 0));
}

void crouchReload(float t, Pose& p) {
    crouchLegs(p, 0);
    reloadArms(t, p, rig::kGripInChest);
}

// ---- The library ----

fl::AnimationLibrary buildLibrary() {
    fl::AnimationLibrary lib("humanoid clips");
    lib.add(loop("Idle", 3.2f, idle));
    lib.add(loop("Walk", 1.1f, walk, Vec3(0, 0, 1.35f)));
    lib.add(loop("Run", 0.7f, run, Vec3(0, 0, 3.8f)));
    lib.add(loop("Shamble", 1.6f, shamble, Vec3(0, 0, 0.7f)));
    lib.add(once("TurnLeft", 1.5f, turn, Vec3(0.f), Vec3(0, -120, 0)));
    lib.add(once("TurnRight", 1.5f, [](float t, Pose& p) { mirrored(turn, t, p); }, Vec3(0.f), Vec3(0, 120, 0)));
    lib.add(once("Attack1", 1.1f, attackSwipe, Vec3(0, 0, 0.3f)));
    lib.add(once("Attack2", 1.3f, attackLunge, Vec3(0, 0, 0.6f)));
    lib.add(once("HitFront", 0.7f, hitFront, Vec3(0, 0, -0.5f)));
    lib.add(once("HitBack", 0.7f, hitBack, Vec3(0, 0, 0.5f)));
    lib.add(once("HitLeft", 0.7f, hitLeft, Vec3(0.5f, 0, 0)));
    lib.add(once("HitRight", 0.7f, [](float t, Pose& p) { mirrored(hitLeft, t, p); }, Vec3(-0.5f, 0, 0)));
    lib.add(once("DieForward", 1.6f, dieForward, Vec3(0, 0, 0.25f)));
    lib.add(once("DieBackward", 1.6f, dieBackward, Vec3(0, 0, -0.25f)));
    lib.add(loop("Eat", 3.0f, eat));
    lib.add(once("Vault", 1.0f, vault, Vec3(0, 0, 2.5f)));
    lib.add(once("Jump", 0.9f, jump, Vec3(0, 0, 1.6f)));
    lib.add(loop("Aim", 2.4f, aim));
    lib.add(loop("AimWalk", 1.0f, aimWalk, Vec3(0, 0, 1.2f)));
    lib.add(loop("RifleRun", 0.72f, rifleRun, Vec3(0, 0, 3.6f)));
    lib.add(once("Fire", 0.16f, fire));
    lib.add(once("Reload", 2.2f, reload));
    lib.add(loop("Crouch", 2.4f, crouch));
    lib.add(loop("CrouchWalk", 1.2f, crouchWalk, Vec3(0, 0, 0.9f)));
    lib.add(once("CrouchFire", 0.16f, crouchFire));
    lib.add(once("CrouchReload", 2.2f, crouchReload));
    return lib;
}

}  // namespace

const fl::AnimationLibrary& humanoidClips() {
    static const fl::AnimationLibrary library = buildLibrary();
    return library;
}

fl::AnimationClipPtr humanoidClip(std::string_view name) { return humanoidClips().get(name); }

float clipSpeed(std::string_view name) {
    if (!humanoidClips().has(name)) return 0;
    return humanoidClip(name)->rootVelocity.z;
}

}  // namespace content
