// The soldier's decisions on hand-made senses, and the arithmetic of its shooting.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/actors/SoldierMind.h"
#include "game/actors/SoldierShooting.h"

namespace {

using namespace soldiermind;
using fl::Vec3;

// Ranges, times and spread in the tests are read from these two profiles rather than copied as
// numbers, so retuning a profile moves the expected values along with it.
const SoldierProfile& rifleman = enemyProfile(static_cast<int>(EnemyType::A));
const SoldierProfile& coverMan = enemyProfile(static_cast<int>(EnemyType::ACovers));

// A soldier at its post at the origin, full of health and ammunition, seeing nothing.
Senses calm(float now = 10) {
    Senses s;
    s.now = now;
    s.hasPost = true;
    s.postPosition = Vec3(0.f);
    // A full clip of 30. Tests that need a reload lower only ammoInClip, so the clip size stays
    // 30.
    s.ammoInClip = s.clipSize = 30;
    return s;
}
Senses seeing(Vec3 at, float now = 10) {
    Senses s = calm(now);
    s.seesTarget = true;
    s.targetPosition = at;
    // Measured from the origin, where calm() puts the post: (0, 1.3, 20) gives about 20.04. A test
    // that also sets position has to work this out again.
    s.targetDistance = glm::length(at);
    // The memory of the target is filled in along with the sight of it, so a test can clear
    // seesTarget alone and still leave a place to chase. At now = 10, a lastSeenTime of 9.5 is a
    // glimpse lost half a second ago, and 8 is a target gone for two seconds.
    s.hasLastSeen = true;
    s.lastSeenPosition = at;
    s.lastSeenTime = now;
    return s;
}

TEST(SoldierMind, TransitionsFromWhatItSensesAndHowLongItHasBeenAtIt) {
    struct Case {
        const char* what;
        State from;
        // Called when the case runs, not when the table is built. The lambdas that use far capture
        // it by reference, so far has to outlive the loop below.
        std::function<Senses()> senses;
        float since;  // seconds in the state already
        const SoldierProfile* profile;
        State to;
    };
    Vec3 far(0, 1.3f, 20);
    // Several rows have a partner that differs in one sense. At health 0.2 a rifleman without a
    // post retreats, while one with a post keeps fighting; a cover man with a post runs for cover,
    // while a healthy one without a post stays in the open. Change such rows together.
    std::vector<Case> cases = {
        {"a post sees nothing and stays", State::Post, [] { return calm(); }, 5, &rifleman, State::Post},
        {"a post sees an enemy", State::Post, [&] { return seeing(far); }, 1, &rifleman, State::Engage},
        {"a post told to hunt hunts", State::Post, [] { Senses s = calm(); s.hasPost = false; return s; }, 1, &rifleman, State::Hunt},
        {"a hunter given a post goes to it", State::Hunt, [] { return calm(); }, 1, &rifleman, State::Post},
        {"a post hears a shot", State::Post, [] { Senses s = calm(); s.heard = true; s.heardPosition = Vec3(5, 0, 5); return s; }, 1, &rifleman, State::Alert},
        {"an alert ends after a while", State::Alert, [] { return calm(); }, kAlertTime + 1, &rifleman, State::Post},
        {"a hunter with no post goes back to hunting", State::Alert, [] { Senses s = calm(); s.hasPost = false; return s; }, kAlertTime + 1, &rifleman, State::Hunt},
        {"a rifleman keeps fighting in the open", State::Engage, [&] { return seeing(far); }, 3, &rifleman, State::Engage},
        {"a cover man runs to cover", State::Engage, [&] { Senses s = seeing(far); s.hasCover = true; s.coverPosition = Vec3(3, 0, 1); return s; }, 1, &coverMan, State::TakeCover},
        {"a hunting cover man presses on in the open", State::Engage, [&] { Senses s = seeing(far); s.hasPost = false; s.hasCover = true; s.coverPosition = Vec3(3, 0, 1); return s; }, 1, &coverMan, State::Engage},
        {"a hurt hunting cover man falls back", State::Engage, [&] { Senses s = seeing(far); s.hasPost = false; s.health01 = 0.2f; s.hasCover = true; return s; }, 1, &coverMan, State::Retreat},
        {"a glimpse lost is not yet a chase", State::Engage, [&] { Senses s = seeing(far); s.seesTarget = false; s.lastSeenTime = 9.5f; return s; }, 2, &rifleman, State::Engage},
        {"a target gone a while is chased", State::Engage, [&] { Senses s = seeing(far); s.seesTarget = false; s.lastSeenTime = 8; return s; }, 2, &rifleman, State::Chase},
        {"a hurt hunter falls back", State::Engage, [&] { Senses s = seeing(far); s.hasPost = false; s.health01 = 0.2f; return s; }, 1, &rifleman, State::Retreat},
        {"a hurt soldier at a post holds it", State::Engage, [&] { Senses s = seeing(far); s.health01 = 0.2f; return s; }, 1, &rifleman, State::Engage},
        {"arriving at cover, it gets down", State::TakeCover, [&] { Senses s = seeing(far); s.hasCover = true; s.coverPosition = Vec3(0.3f, 0, 0); return s; }, 1, &coverMan, State::InCover},
        {"stuck on the way to cover, it fights where it is", State::TakeCover, [&] { Senses s = seeing(far); s.hasCover = true; s.coverPosition = Vec3(5, 0, 0); s.stuck = true; return s; }, 1, &coverMan, State::Engage},
        {"behind cover for a while, it peeks", State::InCover, [&] { Senses s = seeing(far); s.seesTarget = false; s.hasCover = true; return s; }, coverMan.coverTime + 0.1f, &coverMan, State::Peek},
        {"cover flanked, it fights", State::InCover, [&] { Senses s = seeing(far); s.hasCover = true; s.coverSafe = false; return s; }, 0.5f, &coverMan, State::Engage},
        {"a peek lasts its time", State::Peek, [&] { Senses s = seeing(far); s.hasCover = true; return s; }, coverMan.peekTime + 0.1f, &coverMan, State::InCover},
        {"a chase that arrives looks around first", State::Chase, [&] { Senses s = calm(); s.hasLastSeen = true; s.lastSeenPosition = Vec3(0.5f, 0, 0); s.arrived = true; return s; }, 1, &rifleman, State::Chase},
        {"a chase does not lead a post-holder far from its post", State::Chase, [&] { Senses s = calm(); s.hasLastSeen = true; s.lastSeenPosition = Vec3(0, 0, 40); return s; }, 1, &rifleman, State::Post},
        {"a dead soldier stays dead", State::Dead, [&] { return seeing(far); }, 1, &rifleman, State::Dead},
        {"no health is death", State::Engage, [&] { Senses s = seeing(far); s.health01 = 0; return s; }, 1, &rifleman, State::Dead},
    };
    for (const Case& c : cases) {
        Senses s = c.senses();
        Memory m;
        // The state is backdated instead of running the clock: with now = 10 and since = 5 it was
        // entered at 5. The memory is new for each case, so no row depends on the one before it.
        m.stateSince = s.now - c.since;
        // The last flinch is put far in the past so that it can't count as a recent one.
        m.lastFlinch = -100;
        Orders o;
        // Comparing names instead of enum values makes a failure print readable states. The orders
        // are not looked at here; the next test covers them.
        EXPECT_EQ(stateName(think(c.from, s, m, *c.profile, o)), stateName(c.to)) << c.what;
    }
}

TEST(SoldierMind, OrdersFollowTheStateItIsIn) {
    // One memory and one set of orders serve all the calls below, so their sequence matters. The
    // state is passed in by hand each time, and only the first call's returned state is checked.
    Memory m;
    Orders o;
    Vec3 at(2, 1.3f, 15);
    // Spotting an enemy: it calls the others and starts shooting next thought.
    EXPECT_EQ(think(State::Post, seeing(at), m, rifleman, o), State::Engage);
    EXPECT_TRUE(o.alertTeam);
    think(State::Engage, seeing(at), m, rifleman, o);
    EXPECT_TRUE(o.fire);
    EXPECT_TRUE(o.aim);
    // Exact equality is intended: the mind hands on the target's position as it is, and scatter is
    // worked out separately in soldiershots.
    EXPECT_EQ(o.aimAt, at);
    EXPECT_EQ(o.move, Move::Stay) << "at its post a rifleman stands his ground";
    // Out of range it aims but holds fire.
    think(State::Engage, seeing(Vec3(0, 1.3f, rifleman.range + 5)), m, rifleman, o);
    EXPECT_FALSE(o.fire);
    // Empty: reload. In cover: crouched, reloading early.
    Senses dry = seeing(at);
    dry.ammoInClip = 0;
    think(State::Engage, dry, m, rifleman, o);
    EXPECT_TRUE(o.reload);
    Senses half = seeing(at);
    // With 10 rounds of 30 left the clip is not empty, so the reload expected below comes from
    // being in cover.
    half.ammoInClip = 10;
    half.hasCover = true;
    // No time has passed in cover, so coverTime can't have run out and turned this thought into a
    // peek.
    m.stateSince = half.now;
    think(State::InCover, half, m, coverMan, o);
    EXPECT_EQ(o.stance, Stance::Crouch);
    EXPECT_TRUE(o.reload);
    // Away from its post with nothing to do, it walks back; far away, it runs.
    Senses away = calm();
    // Four metres from the post is walked and thirty is run. The distance where one becomes the
    // other is left open.
    away.position = Vec3(4, 0, 0);
    think(State::Post, away, m, rifleman, o);
    EXPECT_EQ(o.move, Move::Walk);
    EXPECT_EQ(o.destination, Vec3(0.f));
    away.position = Vec3(30, 0, 0);
    think(State::Post, away, m, rifleman, o);
    EXPECT_EQ(o.move, Move::Run);
    // A hunter walks in on a target beyond its close-in range, firing, and stands at closer range.
    Senses hunting = seeing(Vec3(0, 1.3f, kHuntCloseIn + 6));
    hunting.hasPost = false;
    think(State::Engage, hunting, m, coverMan, o);
    EXPECT_EQ(o.move, Move::Walk);
    EXPECT_EQ(o.destination, hunting.targetPosition);
    EXPECT_TRUE(o.fire);
    // Built afresh so that targetDistance fits the nearer position, which also brings the post
    // back and means hasPost must be cleared again.
    hunting = seeing(Vec3(0, 1.3f, kHuntCloseIn - 6));
    hunting.hasPost = false;
    think(State::Engage, hunting, m, coverMan, o);
    EXPECT_EQ(o.move, Move::Stay);
}

TEST(SoldierMind, AHitMakesItFlinchAndThenCarryOn) {
    Memory m;
    m.lastFlinch = -100;
    Orders o;
    Senses s = seeing(Vec3(0, 1.3f, 12), 20);
    s.hasCover = true;
    s.wasHit = true;
    m.stateSince = 19;
    EXPECT_EQ(think(State::Peek, s, m, coverMan, o), State::Flinch);
    EXPECT_TRUE(o.flinch);
    s.wasHit = false;
    s.now = 20.2f;
    EXPECT_EQ(think(State::Flinch, s, m, coverMan, o), State::Flinch);
    // The extra 0.01 s puts the clock clearly past the end of the flinch, so float rounding can't
    // leave it a hair short.
    s.now = 20 + kFlinchTime + 0.01f;
    EXPECT_EQ(think(State::Flinch, s, m, coverMan, o), State::InCover) << "a peek hit goes back into cover";
    // Hits in quick succession do not keep it flinching.
    s.wasHit = true;
    // This hit lands kFlinchTime + 0.21 s after the first one. It has to go through the same
    // memory, since that is where the earlier flinch is remembered.
    s.now += 0.2f;
    EXPECT_NE(think(State::InCover, s, m, coverMan, o), State::Flinch);
    // Shot at its post by someone it cannot see (it heard where from): after the flinch it goes to
    // look, rather than back to its post's ease.
    Memory p;
    // A separate memory, so the flinches above can't suppress this one.
    p.lastFlinch = -100;
    Senses shot = calm(30);
    shot.wasHit = true;
    shot.heard = true;
    shot.heardPosition = Vec3(0, 0, -40);
    EXPECT_EQ(think(State::Post, shot, p, rifleman, o), State::Flinch);
    // These senses come from calm() and carry no noise, so the place the shot came from has to
    // survive the flinch in p. That is what the check on aimAt below relies on.
    Senses after = calm(30 + kFlinchTime + 0.01f);
    EXPECT_EQ(think(State::Flinch, after, p, rifleman, o), State::Alert);
    after.now += 0.2f;
    think(State::Alert, after, p, rifleman, o);
    EXPECT_LT(o.aimAt.z, -30) << "it looks where the shot came from";
}

// ---- Shooting ----

TEST(SoldierShots, TheConeWidensWithRangeSpeedAndTheShootersOwnMovement) {
    // The baseline is a still shooter and a still target at 5 m. Each of the next three checks
    // changes one argument, so a failure names the factor that stopped widening the cone.
    float close = soldiershots::spread(rifleman, 5, 0, false);
    EXPECT_LT(close, soldiershots::spread(rifleman, 30, 0, false));
    EXPECT_LT(close, soldiershots::spread(rifleman, 5, 4, false));
    EXPECT_LT(close, soldiershots::spread(rifleman, 5, 0, true));
    // A distance or speed that is not a number must fall back to the profile's base spread, or the
    // NaN would carry on into the shot's direction.
    EXPECT_FLOAT_EQ(soldiershots::spread(rifleman, std::nanf(""), std::nanf(""), false), rifleman.spread);
    // Only motion across the line of fire counts.
    EXPECT_NEAR(soldiershots::crossSpeed(Vec3(0.f), Vec3(0, 0, 10), Vec3(0, 0, 5)), 0, 1e-5f);
    // The line of fire runs along z, so of the velocity (3, 0, 4) the 4 drops out and 3 is left.
    EXPECT_NEAR(soldiershots::crossSpeed(Vec3(0.f), Vec3(0, 0, 10), Vec3(3, 0, 4)), 3, 1e-5f);
    // Every shot of a cone stays inside it, and they spread over all of it.
    float widest = 0;
    for (int i = 0; i < 200; ++i) {
        // The 200 steps form a grid of 20 by 10 values, both running from 0 to 1 with the ends
        // included: i = 39 gives 1 and 1/9. The direction passed in has length 2, so the unit
        // length checked below also shows that the result is normalised.
        Vec3 d = soldiershots::coneDirection(Vec3(0, 0, 2), 5, (i % 20) / 19.f, (i / 20) / 9.f);
        EXPECT_NEAR(glm::length(d), 1, 1e-4f);
        widest = std::max(widest, fl::angleBetween(d, Vec3(0, 0, 1)));
    }
    // The upper limit allows 0.01 degrees for rounding. The lower one fails if the shots bunch up
    // in the middle of the cone.
    EXPECT_LE(widest, 5.01f);
    EXPECT_GT(widest, 4.9f);
}

TEST(SoldierShots, BurstsWaitForTheReactionThenComeInGroupsWithPauses) {
    soldiershots::BurstTimer t;
    std::vector<float> shots;
    const float dt = 0.01f;
    for (float now = 0; now < 4; now += dt)
        if (t.trigger(now, true, rifleman, 3)) shots.push_back(now);
    // An ASSERT, because the checks below index into shots and would read past its end if too few
    // were fired.
    ASSERT_GE(shots.size(), 6u);
    // The target is in sight from time 0, so the first shot's time is the reaction time itself.
    // Shots can only fall on a 0.01 s step, hence the tolerance of one and a half steps.
    EXPECT_NEAR(shots[0], rifleman.reactionTime, dt * 1.5f);
    EXPECT_NEAR(shots[1] - shots[0], rifleman.shotInterval, dt * 1.5f);
    // Shots 0, 1 and 2 are the first burst and shot 3 opens the second, so this gap is the pause
    // and not the interval within a burst.
    EXPECT_NEAR(shots[3] - shots[2], rifleman.burstPause, dt * 1.5f) << "three shots, then a pause";
    // Out of sight briefly: the burst stops but the reaction is not lost; out of sight long: it is.
    soldiershots::BurstTimer u;
    float now = 0;
    for (; now < 1.5f; now += dt) u.trigger(now, true, rifleman, 3);
    // The clock carries on from the loop before, and end is fixed once at the start, so the timer
    // sees time run forward without a jump.
    for (float end = now + 0.5f; now < end; now += dt) EXPECT_FALSE(u.trigger(now, false, rifleman, 3));
    EXPECT_FALSE(u.reacting(now, rifleman));
    // Together with the half second above, the target has now been out of sight for longer than
    // kForgetSight, so the next sighting starts a new reaction.
    for (float end = now + soldiershots::kForgetSight + 0.1f; now < end; now += dt) u.trigger(now, false, rifleman, 3);
    u.trigger(now, true, rifleman, 3);
    EXPECT_TRUE(u.reacting(now, rifleman));
}

}  // namespace
