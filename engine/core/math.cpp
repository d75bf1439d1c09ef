/*
 * Implements the engine's rotation, angle and smoothing helpers, taking and returning degrees
 * while the trigonometry runs in radians. quatFromEuler and eulerFromQuat depend on the same
 * composition order, so a change to one must be matched in the other. Zero-length axes and
 * directions give the identity or a zero angle rather than a division by zero. The functions keep
 * no state; smoothDamp's velocity lives with the caller.
 */
#include "engine/core/math.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace fl {
namespace {
constexpr float kDegToRad = 3.14159265358979323846f / 180.f;
constexpr float kRadToDeg = 180.f / 3.14159265358979323846f;
}  // namespace

Quat quatFromEuler(Vec3 d) {
    Quat qx = glm::angleAxis(d.x * kDegToRad, Vec3(1, 0, 0));
    Quat qy = glm::angleAxis(d.y * kDegToRad, Vec3(0, 1, 0));
    Quat qz = glm::angleAxis(d.z * kDegToRad, Vec3(0, 0, 1));
    // The rightmost factor acts first, so this product applies Z, then X, then Y.
    return qy * qx * qz;
}

Vec3 eulerFromQuat(Quat q) {
    glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // GLM is column-major: m[col][row]. R = Ry * Rx * Rz gives R(1,2) = -sin(x).
    float r12 = m[2][1];
    // Rounding can push the entry slightly past 1, where asin would return NaN.
    float sx = std::clamp(-r12, -1.f, 1.f);
    float x = std::asin(sx);
    float y, z;
    if (std::abs(sx) < 0.99999f) {
        y = std::atan2(m[2][0], m[2][2]);  // R(0,2), R(2,2)
        z = std::atan2(m[0][1], m[1][1]);  // R(1,0), R(1,1)
    } else {
        // Gimbal lock: fold the roll into the yaw.
        y = std::atan2(-m[0][2], m[0][0]);  // -R(2,0), R(0,0)
        // At 90 degrees of pitch, yaw and roll turn about the same axis and only their difference
        // survives: (90, 30, 10) reads back as about (90, 20, 0), the same rotation.
        z = 0;
    }
    return {wrapDegrees(x * kRadToDeg), wrapDegrees(y * kRadToDeg), wrapDegrees(z * kRadToDeg)};
}

Quat angleAxis(float degrees, Vec3 axis) {
    float len = glm::length(axis);
    if (len < 1e-8f) return identityQuat();
    return glm::angleAxis(degrees * kDegToRad, axis / len);
}

Quat lookRotation(Vec3 forward, Vec3 up) {
    float len = glm::length(forward);
    if (len < 1e-8f) return identityQuat();
    Vec3 f = forward / len;
    Vec3 r = glm::cross(up, f);
    // Also taken when up is zero. The helper axis is X unless forward lies close to X, so the
    // cross product can't vanish; looking along +Y gives right = +Z.
    if (glm::length(r) < 1e-6f) {
        // Looking straight along up: pick any perpendicular right.
        r = glm::cross(std::abs(f.x) < 0.9f ? Vec3(1, 0, 0) : Vec3(0, 0, 1), f);
        r = glm::cross(f, r);
        r = glm::cross(r, f);
    }
    r = glm::normalize(r);
    Vec3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);  // columns: right, up, forward
    return glm::normalize(glm::quat_cast(m));
}

float quatAngle(Quat a, Quat b) {
    // q and -q are the same rotation, so the sign of the dot product is dropped; the cap at 1
    // keeps acos defined.
    float d = std::min(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.f);
    // Rotations closer than about 0.16 degrees count as equal, which makes rotateTowards snap to
    // its goal.
    return d > 1.f - 1e-6f ? 0.f : 2.f * std::acos(d) * kRadToDeg;
}

Quat rotateTowards(Quat from, Quat to, float maxDegrees) {
    float angle = quatAngle(from, to);
    if (angle == 0.f) return to;
    // The fraction of the arc this step may cover: 30 degrees allowed out of 90 gives t = 1/3.
    return slerp(from, to, std::min(1.f, maxDegrees / angle));
}

Quat slerp(Quat a, Quat b, float t) { return glm::normalize(glm::slerp(a, b, clamp01(t))); }

Quat lerp(Quat a, Quat b, float t) {
    t = clamp01(t);
    // Flipping b keeps its rotation but makes the blend take the shorter way round.
    if (glm::dot(a, b) < 0) b = -b;
    return glm::normalize(Quat(a.w + (b.w - a.w) * t, a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t,
                               a.z + (b.z - a.z) * t));
}

float clamp01(float v) { return std::clamp(v, 0.f, 1.f); }
float lerp(float a, float b, float t) { return a + (b - a) * clamp01(t); }

float moveTowards(float current, float target, float maxDelta) {
    if (std::abs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

Vec3 moveTowards(Vec3 current, Vec3 target, float maxDistance) {
    Vec3 d = target - current;
    float len = glm::length(d);
    // The zero test matters when maxDistance is negative, where equal points would otherwise
    // divide by zero.
    if (len <= maxDistance || len == 0.f) return target;
    return current + d / len * maxDistance;
}

float deltaAngle(float current, float target) {
    float d = std::fmod(target - current, 360.f);
    // From 350 to 10 the raw difference is -340, which becomes +20, the short way; exactly -180
    // becomes 180.
    if (d > 180.f) d -= 360.f;
    if (d <= -180.f) d += 360.f;
    return d;
}

float moveTowardsAngle(float current, float target, float maxDelta) {
    float d = deltaAngle(current, target);
    if (-maxDelta < d && d < maxDelta) return target;
    // Stepping toward current + d crosses the 0/360 seam correctly, but the result isn't wrapped:
    // 358 toward 10 by 5 gives 363.
    return moveTowards(current, current + d, maxDelta);
}

float angleBetween(Vec3 from, Vec3 to) {
    float denom = std::sqrt(glm::dot(from, from) * glm::dot(to, to));
    if (denom < 1e-15f) return 0.f;
    return std::acos(std::clamp(glm::dot(from, to) / denom, -1.f, 1.f)) * kRadToDeg;
}

float signedAngle(Vec3 from, Vec3 to, Vec3 axis) {
    float unsignedAngle = angleBetween(from, to);
    Vec3 c = glm::cross(from, to);
    // Opposite vectors have a zero cross product and so read as +180.
    float sign = glm::dot(axis, c) < 0 ? -1.f : 1.f;
    return unsignedAngle * sign;
}

float wrapDegrees(float degrees) {
    float w = std::fmod(degrees, 360.f);
    if (w < 0) w += 360.f;
    // A tiny negative such as -0.000001 rounds to exactly 360 when 360 is added, which would break
    // the half-open range.
    if (w >= 360.f) w -= 360.f;
    return w + 0.f;  // -0 reads back as 0
}

float smoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime, float maxSpeed) {
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.f / smoothTime;
    float x = omega * deltaTime;
    float e = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float originalTarget = target;
    float maxChange = maxSpeed * smoothTime;
    // Limits the gap being closed, and so the speed: maxSpeed 10 with smoothTime 0.5 treats at
    // most 5 units as remaining.
    change = std::clamp(change, -maxChange, maxChange);
    target = current - change;
    float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * e;
    float output = target + (change + temp) * e;
    // True when the step reached or passed the real target from either side; it then lands there
    // and stops.
    if ((originalTarget - current > 0.f) == (output > originalTarget)) {
        output = originalTarget;
        velocity = deltaTime > 0 ? (output - originalTarget) / deltaTime : 0.f;
    }
    return output;
}

namespace {
template <class I>
I saturating(double v) {
    // NaN fails both range comparisons and would otherwise reach the cast.
    if (std::isnan(v)) return 0;
    // Both limits convert to double exactly, or (int64's top) to the next power of two above it.
    if (v <= static_cast<double>(std::numeric_limits<I>::min())) return std::numeric_limits<I>::min();
    // For int64 this limit is 2^63, itself too large to cast, so the test must be >= and not >.
    if (v >= static_cast<double>(std::numeric_limits<I>::max())) return std::numeric_limits<I>::max();
    return static_cast<I>(v);
}
}  // namespace

int saturatingInt(double v) { return saturating<int>(v); }
int64_t saturatingInt64(double v) { return saturating<int64_t>(v); }

// nearbyint in the default rounding mode sends halves to the even neighbour.
int roundHalfEven(float v) { return saturatingInt(std::nearbyint(static_cast<double>(v))); }

bool isFinite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
float distance(Vec3 a, Vec3 b) { return glm::length(a - b); }

}  // namespace fl
