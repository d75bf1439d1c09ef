/*
 * Works out how wide a shot cone is, picks a direction inside it and times the trigger. Only
 * BurstTimer keeps state between calls, so it has to be called while the target is hidden too, or
 * it cannot notice the loss.
 */
#include "game/actors/SoldierShooting.h"

#include <algorithm>
#include <cmath>

namespace soldiershots {

namespace {
float finiteOr0(float v) { return std::isfinite(v) ? v : 0.f; }
}  // namespace

// Type A at 20 m, moving, against a target crossing at 3 m/s: 2.2 + 0.4 + 2.7 + 2.5 = 7.8 degrees.
float spread(const SoldierProfile& p, float distance, float targetCrossSpeed, bool shooterMoving) {
    float d = std::max(0.f, finiteOr0(distance));
    float v = std::fabs(finiteOr0(targetCrossSpeed));
    return p.spread + p.spreadPerMetre * d + p.spreadPerSpeed * v + (shooterMoving ? p.movingSpread : 0.f);
}

float crossSpeed(fl::Vec3 shooter, fl::Vec3 target, fl::Vec3 velocity) {
    fl::Vec3 line = target - shooter;
    float len = glm::length(line);
    if (!(len > 1e-4f) || !fl::isFinite(velocity)) return 0.f;
    fl::Vec3 along = line / len * glm::dot(velocity, line / len);
    return glm::length(velocity - along);
}

fl::Vec3 coneDirection(fl::Vec3 aim, float halfAngle, float u, float v) {
    float len = glm::length(aim);
    fl::Vec3 f = len > 1e-6f ? aim / len : fl::kForward;
    // Near vertical, the cross product with up shrinks towards zero and cannot be normalized
    // reliably.
    fl::Vec3 side = std::fabs(f.y) < 0.95f ? glm::normalize(glm::cross(fl::kUp, f)) : fl::kRight;
    fl::Vec3 up = glm::cross(f, side);
    float a = glm::radians(std::clamp(finiteOr0(halfAngle), 0.f, 89.f));
    // Uniform over the cone's cap: cos θ uniform between cos a and 1.
    float cosT = 1.f - fl::clamp01(u) * (1.f - std::cos(a));
    float sinT = std::sqrt(std::max(0.f, 1.f - cosT * cosT));
    float phi = fl::clamp01(v) * 6.2831853f;
    return glm::normalize(f * cosT + (side * std::cos(phi) + up * std::sin(phi)) * sinT);
}

bool BurstTimer::trigger(float now, bool inSight, const SoldierProfile& p, int burstLength) {
    if (!inSight) {
        if (seenSince_ >= 0 && lostAt_ < 0) lostAt_ = now;
        // A target back within kForgetSight keeps its old seenSince_, so no new reaction time is
        // due.
        if (lostAt_ >= 0 && now - lostAt_ > kForgetSight) seenSince_ = -1;
        left_ = 0;  // a burst ends when the target goes out of sight
        return false;
    }
    lostAt_ = -1;
    if (seenSince_ < 0) seenSince_ = now;
    if (now - seenSince_ < p.reactionTime || now < next_) return false;
    if (left_ <= 0) left_ = std::max(1, burstLength);
    --left_;
    // A type A burst of 3 starting at 0 s fires at 0, 0.14 and 0.28 s, and the next burst may
    // start at 1.38 s.
    next_ = now + (left_ > 0 ? p.shotInterval : p.burstPause);
    return true;
}

}  // namespace soldiershots
