#pragma once
// The arithmetic of a soldier's (and a turret's) shooting, as plain functions over plain data: how
// wide its shot cone is, where one shot of that cone goes, and when the next shot of a burst falls.
// The components call these; tests check them without a world.

#include "engine/core/math.h"
#include "game/actors/SoldierProfile.h"

namespace soldiershots {

// Half-angle of the shot cone in degrees: the profile's own spread, wider with range, with the
// target's speed across the line of fire, and while the shooter moves. Non-finite inputs count as 0.
float spread(const SoldierProfile& p, float distance, float targetCrossSpeed, bool shooterMoving);

// The part of a target's velocity across the line from the shooter (what makes it hard to hit).
float crossSpeed(fl::Vec3 shooter, fl::Vec3 target, fl::Vec3 targetVelocity);

// One shot's direction inside a cone of `halfAngle` degrees around `aim` (unit or not), from two
// uniform numbers in [0, 1]: u picks how far out (area-uniform), v the way round.
fl::Vec3 coneDirection(fl::Vec3 aim, float halfAngle, float u, float v);

// When to pull the trigger. A target has to be in sight for the reaction time before the first
// shot; then bursts of shots a shot interval apart, with a pause between bursts. Losing sight ends
// the burst, and the reaction starts over once the target has been out of sight for a while.
class BurstTimer {
public:
    // Whether a shot falls in this frame (at most one). burstLength is drawn by the caller for each
    // new burst (from the profile's range).
    bool trigger(float now, bool targetInSight, const SoldierProfile& p, int burstLength);
    void reset() { *this = BurstTimer(); }
    int shotsLeftInBurst() const { return left_; }
    bool reacting(float now, const SoldierProfile& p) const { return seenSince_ < 0 || now - seenSince_ < p.reactionTime; }

private:
    float seenSince_ = -1;   // when the target came into sight, -1 while out of sight
    float lostAt_ = -1;
    float next_ = 0;         // earliest time of the next shot
    int left_ = 0;           // shots left in the running burst
};

// How long out of sight makes a soldier react again from scratch.
inline constexpr float kForgetSight = 1.5f;

}  // namespace soldiershots
