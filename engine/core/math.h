#pragma once
// Vector and rotation helpers on GLM with the engine's conventions: left-handed, +Y up, +Z forward,
// +X right; Euler angles in degrees applied Z, then X, then Y, read back in [0, 360).

#include <cstdint>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace fl {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

inline constexpr Vec3 kForward{0, 0, 1};
inline constexpr Vec3 kUp{0, 1, 0};
inline constexpr Vec3 kRight{1, 0, 0};

inline Quat identityQuat() { return Quat(1, 0, 0, 0); }

// Rotation from Euler degrees: roll about Z first, then pitch about X, then yaw about Y.
Quat quatFromEuler(Vec3 degrees);
// Euler degrees of a rotation, each in [0, 360).
Vec3 eulerFromQuat(Quat q);
Quat angleAxis(float degrees, Vec3 axis);
// Rotation that looks along forward with the given up; identity for a zero forward.
Quat lookRotation(Vec3 forward, Vec3 up = kUp);
// Angle in degrees between two rotations.
float quatAngle(Quat a, Quat b);
Quat rotateTowards(Quat from, Quat to, float maxDegrees);
Quat slerp(Quat a, Quat b, float t);  // t clamped to [0, 1]
Quat lerp(Quat a, Quat b, float t);   // normalized linear blend, t clamped

float clamp01(float v);
float lerp(float a, float b, float t);  // t clamped to [0, 1]
float moveTowards(float current, float target, float maxDelta);
Vec3 moveTowards(Vec3 current, Vec3 target, float maxDistance);
// Difference of two angles in degrees, in (-180, 180].
float deltaAngle(float current, float target);
float moveTowardsAngle(float current, float target, float maxDelta);
// Unsigned angle between two vectors, degrees in [0, 180].
float angleBetween(Vec3 from, Vec3 to);
// Signed angle from `from` to `to` about `axis` (positive when turning clockwise seen from +axis
// in the left-handed frame, as yaw turns +Z toward +X about +Y).
float signedAngle(Vec3 from, Vec3 to, Vec3 axis);
// Angle wrapped into [0, 360).
float wrapDegrees(float degrees);
// Critically damped smoothing toward a target; velocity is carried between calls.
float smoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed = 1e30f);
// Float to integer, defined for every input (a plain cast of NaN or of a value beyond the target's
// range is undefined): NaN reads as 0, values beyond the range stop at its ends.
// The nearest integer, halves to the even neighbour.
int roundHalfEven(float v);
// Toward zero, as a cast would for the values a cast can take.
int saturatingInt(double v);
int64_t saturatingInt64(double v);

bool isFinite(Vec3 v);
float distance(Vec3 a, Vec3 b);

}  // namespace fl
