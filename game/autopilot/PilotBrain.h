#pragma once
// PilotBrain: the autopilot's decisions, one frame at a time, from what it sees (PilotView) and
// knows of the map (PilotMap) to what a person would do with the controls (PilotCommand): where
// to walk, how far to turn the view, when to pull the trigger, reload, crouch, jump or throw a
// grenade. It keeps to its skill's limits: the view turns no faster than turnSpeed, the first shot
// at a new contact waits out the reaction time, and the aim wanders by the aim error.
//
// Sections: the command · the choices tests check on their own (target, reload, cover) · the brain.

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "engine/core/random.h"
#include "game/autopilot/PilotMap.h"
#include "game/autopilot/PilotSkill.h"
#include "game/autopilot/PilotView.h"

namespace autopilot {

// ---- The command: the controls for one frame ----
struct PilotCommand {
    float strafe = 0;   // -1 left .. 1 right
    float forward = 0;  // -1 back .. 1 forward
    float turnYaw = 0;  // degrees to turn the view this frame, positive to the right
    float turnPitch = 0;  // degrees, positive up
    bool fire = false, aim = false, reload = false, jump = false, sprint = false;
    bool crouch = false;  // pressed this frame (the game's crouch is a toggle)
    bool grenade = false;
    bool melee = false;  // a strike with the weapon's butt or the fists
};

// ---- Choices on their own ----

// What the brain remembers of an enemy it has seen.
struct Memory {
    fl::Vec3 feet{0.f};
    fl::Vec3 chest{0.f};
    float firstSeen = 0;  // start of the current unbroken sighting
    float lastSeen = 0;
    bool visible = false;
};

// The contact to fight: the one it already fights while it stays in sight, else the one needing
// the least turn, nearer ones first (a contact twice as far weighs like 30 degrees more turn).
// Null when none is in sight.
const Contact* chooseTarget(const PilotView& view, std::optional<uint64_t> current);

// Reload now: the clip is empty with rounds in reserve, or nothing is in sight and the clip is
// below half (never during a reload, or with nothing in reserve).
bool wantsReload(const PilotSelf& self, bool contactsInSight);

// The clip's size as a player learns it: the most the HUD has shown since the gun in hand came
// out (none while the HUD shows no rounds). A different gun in the hand (one picked up off the
// ground) is learnt afresh; a moment with none shown (a ladder, a switch) forgets nothing.
struct ClipLearner {
    int size = 0;
    int weapon = -1;
    int learn(int weaponInHand, int clip);
};

// A pick-up or ammunition box it saw, and when.
struct KnownItem {
    fl::Vec3 position{0.f};
    float seen = 0;
};

// Keeps `known` up to date with the items in sight: new ones are added, and one it remembers that
// should be in plain sight from `eye` (or that it stands on) but is not there was taken or is gone.
void rememberItems(std::vector<KnownItem>& known, const std::vector<fl::Vec3>& inSight, fl::Vec3 eye, float now,
                   const PilotWorld& world);

// The nearest remembered item within `radius` (straight-line), or none; items near a place in
// `passedOver` are left out until its time (`seen`).
std::optional<fl::Vec3> nearestItem(const std::vector<KnownItem>& known, fl::Vec3 from, float radius,
                                    const std::vector<KnownItem>& passedOver = {}, float now = 0);

// Walking into a weapon lying on the ground swaps the gun in hand for it, so a player who does not
// want it walks round it. The walking direction bent away from the weapons in `items` that lie
// within 2.5 m ahead and closer than kItemClearance to the way, toward the side the ground goes
// on; unchanged when none is in the way.
constexpr float kItemClearance = 1.2f;
fl::Vec3 stepRound(fl::Vec3 feet, fl::Vec3 direction, const std::vector<KnownItem>& items, const PilotWorld& world);

// A grenade leaves the hand about a second after the throw starts, at kThrowSpeed along the view
// lifted by kThrowLift, lands and rolls on (about kThrowRoll seconds' worth of the speed it lands
// with), as a player learns from a few throws. The view pitch (degrees, up positive) that brings one
// to rest `distance` metres off and `rise` metres above the hand (negative below); none when it
// cannot go that far.
constexpr float kThrowSpeed = 10.3f;  // m/s
constexpr float kThrowLift = 14.f;    // degrees above the view
constexpr float kThrowRoll = 0.68f;   // seconds
constexpr float kThrowHold = 1.15f;   // seconds the view is held on the throw
std::optional<float> lobPitch(float distance, float rise);

// Whether the walker at `feet` is done with corner `i` of a walking path and may head for the next.
bool cornerPassed(const PilotWorld& world, fl::Vec3 feet, const std::vector<fl::Vec3>& corners, size_t i);

// Whether a shot now would hit: the aim is within the target's width at its distance (at least
// half a degree of slack).
bool onTarget(float yawError, float pitchError, float distance);

// ---- The brain ----
class PilotBrain {
public:
    PilotBrain(PilotLimits limits, uint64_t seed);

    // The command for this frame. `map` is its knowledge of the level (points and ladders).
    PilotCommand think(const PilotView& view, const PilotWorld& world, PilotMap& map);

    // What it is doing, for the stuck report and the log: "explore", "fight", "cover", "objective",
    // "pickup", "search", "watch", "hold" (back to where it holds out in zombie mode).
    const char* activity() const { return activity_; }
    // Where it is walking to, if anywhere.
    std::optional<fl::Vec3> goal() const { return goal_; }
    // How far it still has to go along its route from `feet`: progress is this shrinking.
    float remainingDistance(fl::Vec3 feet) const;
    // Drops the goal it walks to, and any enemy it searched for there (it could not get there).
    void abandonGoal();

private:
    struct Walk {
        Route route;
        size_t leg = 0, corner = 0;
        float legStarted = 0;
        float planned = 0;
        bool jumped = false;
    };
    void remember(const PilotView& view);
    void dropGoal();
    void replan(const PilotWorld& world, const PilotMap& map, float now);
    void setGoal(const PilotWorld& world, const PilotMap& map, fl::Vec3 p, float now, const char* why);
    // The flat direction to walk this frame along the route (zero when there), with ladder handling.
    fl::Vec3 steer(const PilotView& view, const PilotWorld& world, PilotCommand& cmd);
    const Ladder* ladderOf(const RouteLeg& leg) const;
    void turnToward(const PilotView& view, float yaw, float pitch, PilotCommand& cmd);
    void moveAlong(const PilotView& view, fl::Vec3 direction, PilotCommand& cmd);

    PilotLimits limits_;
    fl::Random random_;
    std::map<uint64_t, Memory> memory_;
    std::optional<uint64_t> target_;
    bool aimHead_ = false;
    fl::Vec2 wander_{0.f};      // the aim's current error, degrees
    fl::Vec2 wanderGoal_{0.f};
    float nextWander_ = 0;
    float flick_ = 0;           // extra error after a big turn, settling
    float lastYaw_ = 0;
    bool haveYaw_ = false;
    bool fireHeld_ = false;
    int lastClip_ = -1;
    int roundsAtTarget_ = 0;  // rounds spent on the target it fights
    float clipStill_ = 0;       // seconds the trigger was held without the clip going down
    float nextGrenade_ = 0;
    float throwUntil_ = 0, throwYaw_ = 0, throwPitch_ = 0;  // the view held while a grenade leaves the hand
    bool startThrow(const PilotView& view, fl::Vec3 at);
    float nextReload_ = 0;
    float strafeSign_ = 1, nextStrafeFlip_ = 0;
    bool wantCrouch_ = false;
    float coverFailedUntil_ = 0;
    std::optional<fl::Vec3> coverPoint_;  // the cover it is going to or holds
    std::optional<fl::Vec3> holdAt_;      // zombie mode: where it holds out (by the ammunition box)
    float holdFailedUntil_ = 0;           // held up on the way back there: not sent back before then
    static constexpr float kHoldRadius = 25.f;
    float coverSince_ = 0;
    std::optional<fl::Vec3> goal_;
    const char* goalWhy_ = "explore";
    Walk walk_;
    float lastHealth_ = -1;
    bool lastGrounded_ = true;
    float nextExplore_ = 0;
    std::optional<fl::Vec3> lastHurtFrom_;
    float hurtAt_ = -1e9f;
    fl::Vec3 lastFeet_{0.f};
    float stillFor_ = 0;  // seconds it meant to walk but stayed put
    fl::Vec3 stillAnchor_{0.f};
    const char* activity_ = "explore";
    // Pick-ups and ammunition boxes it has seen, remembered as a player remembers them.
    std::vector<KnownItem> weaponsSeen_, healthSeen_, grenadesSeen_, ammoSeen_;
    // Cover and peeking: once in cover it holds a moment (a reload, a breath), then looks out and
    // fights for a few seconds before it hides again.
    float coverArrived_ = -1, coverHoldUntil_ = 0, peekUntil_ = 0;
    float nextMelee_ = 0;
    float goalSince_ = 0, goalBudget_ = 0;  // when the goal was set, and how long it may take
    std::vector<KnownItem> givenUp_;  // goals given up, each until its `seen` time
    float lastNow_ = 0;
    float lastContactAt_ = 0;  // the last time an enemy was in sight
    int stillTries_ = 0;       // times it was held up on the way to the goal set at stillGoal_
    float stillGoal_ = -1;
    bool blocked_ = false;     // held up too often: the goal is given up
    bool givenUp(fl::Vec3 p, float now) const;
    void passOver(fl::Vec3 p, float until);  // gives a place up until then
    const std::vector<Ladder>* ladders_ = nullptr;  // the map's, for this frame's steering
    std::optional<float> faceYaw_;  // where the steering wants the view this frame (a ladder's rungs)
};

}  // namespace autopilot
