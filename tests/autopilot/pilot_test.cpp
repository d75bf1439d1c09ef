// The autopilot's pieces on small fixtures: whom it fights, when it reloads, where it takes cover,
// how it climbs a ladder, and how well it keeps its human limits.

#include <gtest/gtest.h>

#include <cmath>

#include "game/autopilot/PilotBrain.h"
#include "game/autopilot/PilotMap.h"

using namespace autopilot;
using fl::Vec3;

namespace {

// A flat floor with walls given as vertical boxes on the ground: a line is blocked when it passes
// through a box below its top. Walking goes straight (no box stands on a route the tests ask for).
class BoxWorld : public PilotWorld {
public:
    struct Box {
        Vec3 lo, hi;
    };
    std::vector<Box> boxes;

    bool clearLine(Vec3 from, Vec3 to) const override {
        for (const Box& b : boxes) {
            // Slab test of the segment against the box.
            float t0 = 0, t1 = 1;
            bool hit = true;
            for (int a = 0; a < 3 && hit; ++a) {
                const float d = to[a] - from[a];
                if (std::fabs(d) < 1e-6f) {
                    if (from[a] < b.lo[a] || from[a] > b.hi[a]) hit = false;
                    continue;
                }
                float u = (b.lo[a] - from[a]) / d, v = (b.hi[a] - from[a]) / d;
                if (u > v) std::swap(u, v);
                t0 = std::max(t0, u);
                t1 = std::min(t1, v);
                if (t0 > t1) hit = false;
            }
            if (hit) return false;
        }
        return true;
    }
    bool walkPath(Vec3 from, Vec3 to, std::vector<Vec3>& corners) const override {
        corners = {from, to};
        return std::fabs(from.y - to.y) < 0.5f;  // no stairs: another level is reached by ladder
    }
    std::optional<Vec3> onMesh(Vec3 p, float) const override { return p; }
    float walkable(Vec3 from, Vec3 to) const override { return glm::length(to - from); }
};

PilotView viewAt(Vec3 feet, float yaw) {
    PilotView v;
    v.time = 10;
    v.dt = 1.f / 60.f;
    v.self.alive = true;
    v.self.feet = feet;
    v.self.eye = feet + Vec3(0, 1.6f, 0);
    v.self.yaw = yaw;
    v.self.health = v.self.maxHealth = 1000;
    v.self.clip = 20;
    v.self.clipSize = 30;
    v.self.reserve = 90;
    return v;
}

Contact contactAt(uint64_t id, Vec3 feet) {
    Contact c;
    c.id = id;
    c.feet = feet;
    c.chest = feet + Vec3(0, 1.3f, 0);
    c.head = feet + Vec3(0, 1.65f, 0);
    c.headVisible = true;
    return c;
}

}  // namespace

TEST(PilotChoices, TargetIsTheLeastTurnNearerFirstAndStaysWhileSeen) {
    PilotView v = viewAt(Vec3(0.f), 0);  // looking along +Z
    v.contacts = {contactAt(1, Vec3(0, 0, 40)), contactAt(2, Vec3(10, 0, 10)), contactAt(3, Vec3(0, 0, -5))};
    // Ahead at 40 m (no turn) beats 45 degrees at 14 m and the one right behind at 5 m.
    ASSERT_NE(chooseTarget(v, std::nullopt), nullptr);
    EXPECT_EQ(chooseTarget(v, std::nullopt)->id, 1u);
    // One it already fights stays its target while in sight, else a new one is chosen.
    EXPECT_EQ(chooseTarget(v, 3u)->id, 3u);
    EXPECT_EQ(chooseTarget(v, 9u)->id, 1u);
    v.contacts.clear();
    EXPECT_EQ(chooseTarget(v, 1u), nullptr);
}

TEST(PilotChoices, ReloadTiming) {
    struct Case {
        int clip, clipSize, reserve;
        bool reloading, inSight, want;
    };
    const Case cases[] = {
        {0, 30, 90, false, true, true},    // empty: now, fight or not
        {10, 30, 90, false, false, true},  // below half with nobody in sight
        {10, 30, 90, false, true, false},  // below half in a fight: keep shooting
        {20, 30, 90, false, false, false}, // above half
        {0, 30, 0, false, false, false},   // nothing to reload with
        {0, 30, 90, true, false, false},   // already reloading
        {-1, 0, -1, false, false, false},  // a weapon without rounds (fists)
    };
    for (const Case& c : cases) {
        PilotSelf s;
        s.clip = c.clip;
        s.clipSize = c.clipSize;
        s.reserve = c.reserve;
        s.reloading = c.reloading;
        EXPECT_EQ(wantsReload(s, c.inSight), c.want) << "clip " << c.clip << " reserve " << c.reserve;
    }
}

TEST(PilotChoices, CoverIsTheNearestPlaceNoThreatSees) {
    // Points along x; the threat stands 20 m to the north. A wall 2 m tall spans x 3-5 two metres
    // north of the line, a crate 1.1 m tall spans x -5 to -3.
    BoxWorld w;
    const fl::Vec3 north(0, 1.6f, 20);
    w.boxes = {{Vec3(3, 0, 2), Vec3(5, 2, 3)}, {Vec3(-5, 0, 2), Vec3(-3, 1.1f, 3)}};
    PilotMap map;
    std::vector<Vec3> points;
    for (int x = -8; x <= 8; ++x) points.push_back(Vec3(static_cast<float>(x), 0, 0));
    map.build(points, {});
    bool crouch = true;
    // Standing behind the wall hides it: the nearest such point.
    auto p = map.cover(w, Vec3(0.f), {north}, 10.f, crouch);
    ASSERT_TRUE(p);
    EXPECT_FLOAT_EQ(p->x, 4.f);
    EXPECT_FALSE(crouch);
    // Without the wall only the crate hides, and only crouched.
    w.boxes.erase(w.boxes.begin());
    p = map.cover(w, Vec3(0.f), {north}, 10.f, crouch);
    ASSERT_TRUE(p);
    EXPECT_FLOAT_EQ(p->x, -4.f);
    EXPECT_TRUE(crouch);
    // A second threat to the south sees every point: none.
    EXPECT_FALSE(map.cover(w, Vec3(0.f), {north, Vec3(0, 1.6f, -20)}, 10.f, crouch));
}

TEST(PilotChoices, RouteClimbsTheLadderToAnUpperFloor) {
    BoxWorld w;
    Ladder l;
    l.foot = Vec3(0, 0, 10);
    l.away = Vec3(0, 0, -1);
    l.height = 4;
    l.bottom = Vec3(0, 0, 9);
    l.top = Vec3(0, 4, 11);
    PilotMap map;
    map.build({Vec3(0.f), Vec3(0, 4, 15)}, {l});
    const Route r = map.route(w, Vec3(0.f), Vec3(0, 4, 15));
    ASSERT_TRUE(r.reachesGoal);
    ASSERT_EQ(r.legs.size(), 3u);
    EXPECT_EQ(r.legs[0].kind, RouteLeg::Kind::Walk);
    EXPECT_EQ(r.legs[1].kind, RouteLeg::Kind::ClimbUp);
    EXPECT_EQ(r.legs[2].kind, RouteLeg::Kind::Walk);
    // Down again by the same ladder.
    EXPECT_EQ(map.route(w, Vec3(0, 4, 15), Vec3(0.f)).legs.at(1).kind, RouteLeg::Kind::ClimbDown);

    // The brain on that route: it walks to the foot, jumps onto the ladder, then holds forward.
    PilotBrain brain(PilotLimits::forSkill(0.7f), 1);
    PilotView v = viewAt(Vec3(0, 0, 8.9f), 0);
    v.objective = Objective{Vec3(0, 5, 15), Vec3(1.f)};
    PilotCommand c = brain.think(v, w, map);
    bool jumped = c.jump;
    for (int i = 0; i < 60 && !jumped; ++i) {
        v.time += v.dt;
        c = brain.think(v, w, map);
        jumped = c.jump;
    }
    EXPECT_TRUE(jumped);
    v.self.grounded = false;
    v.self.climbing = true;
    v.self.feet.y = 2;
    v.time += v.dt;
    c = brain.think(v, w, map);
    EXPECT_GT(c.forward, 0.5f);
    EXPECT_FALSE(c.fire);
}

TEST(PilotBrainLimits, TurnsNoFasterThanItsSkillAndWaitsOutItsReaction) {
    BoxWorld w;
    PilotMap map;
    map.build({Vec3(0.f)}, {});
    for (float skill : {0.f, 0.7f, 1.f}) {
        const PilotLimits limits = PilotLimits::forSkill(skill);
        PilotBrain brain(limits, 7);
        PilotView v = viewAt(Vec3(0.f), 0);
        v.contacts = {contactAt(5, Vec3(0, 0, -10))};  // right behind
        float firstShot = -1;
        for (int frame = 0; frame < 600 && firstShot < 0; ++frame) {
            const PilotCommand c = brain.think(v, w, map);
            EXPECT_LE(std::fabs(c.turnYaw), limits.turnSpeed * v.dt + 1e-3f) << "skill " << skill;
            v.self.yaw += c.turnYaw;
            v.self.pitch += c.turnPitch;
            if (c.fire) firstShot = v.time - 10;
            v.time += v.dt;
        }
        ASSERT_GE(firstShot, 0) << "skill " << skill << " never fired";
        // The first shot waits for the reaction time and for a half turn at the skill's speed.
        EXPECT_GE(firstShot, std::max(limits.reactionTime, 180.f / limits.turnSpeed) - 2 * v.dt) << "skill " << skill;
    }
}

TEST(PilotBrainLimits, BombZoneIsWalkedIntoAndHeld) {
    BoxWorld w;
    PilotMap map;
    map.build({Vec3(0.f), Vec3(0, 0, 20)}, {});
    PilotBrain brain(PilotLimits::forSkill(0.7f), 3);
    PilotView v = viewAt(Vec3(0.f), 90);
    v.objective = Objective{Vec3(0, 1, 20), Vec3(2, 1, 2)};
    // Far from the zone it walks toward it (forward once the view turns there).
    float forward = 0;
    for (int i = 0; i < 120; ++i) {
        const PilotCommand c = brain.think(v, w, map);
        v.self.yaw += c.turnYaw;
        forward = c.forward;
        v.time += v.dt;
    }
    EXPECT_NEAR(v.self.yaw, 0.f, 5.f);
    EXPECT_GT(forward, 0.9f);
    // Inside it, it stands still even with an enemy in sight.
    v.self.feet = Vec3(0, 0, 20);
    v.self.eye = v.self.feet + Vec3(0, 1.6f, 0);
    v.contacts = {contactAt(4, Vec3(0, 0, 40))};
    const PilotCommand c = brain.think(v, w, map);
    EXPECT_STREQ(brain.activity(), "objective");
    EXPECT_FALSE(brain.goal());
    EXPECT_LT(std::fabs(c.forward), 0.7f);
}

// ---- Pick-ups, a dry gun, cover and peeking ----

TEST(PilotChoices, ItemsAreRememberedUntilSeenGone) {
    BoxWorld w;
    w.boxes = {{Vec3(4, 0, -1), Vec3(5, 3, 1)}};  // a wall between the pilot and the first item
    std::vector<KnownItem> known;
    const Vec3 eye(0, 1.6f, 0);
    rememberItems(known, {Vec3(10, 0, 0), Vec3(0, 0, 12)}, eye, 1, w);
    ASSERT_EQ(known.size(), 2u);
    // Both drop out of what it sees: the one behind the wall is still remembered, the one in
    // plain view was taken.
    rememberItems(known, {}, eye, 2, w);
    ASSERT_EQ(known.size(), 1u);
    EXPECT_EQ(known[0].position, Vec3(10, 0, 0));
    EXPECT_EQ(nearestItem(known, Vec3(0.f), 30.f), Vec3(10, 0, 0));
    EXPECT_FALSE(nearestItem(known, Vec3(0.f), 5.f));
    // Standing on it and not seeing it: gone.
    rememberItems(known, {}, Vec3(10, 1.6f, 0), 3, w);
    EXPECT_TRUE(known.empty());
}

TEST(PilotBrainChoices, ADryGunGoesForAWeaponItSawAndStrikesUpClose) {
    BoxWorld w;
    PilotMap map;
    map.build({Vec3(0.f), Vec3(0, 0, 15)}, {});
    {
        // No rounds left, a dropped weapon seen 15 m off and an enemy far away: it goes for the weapon.
        PilotBrain brain(PilotLimits::forSkill(0.7f), 5);
        PilotView v = viewAt(Vec3(0.f), 0);
        v.self.clip = v.self.reserve = 0;
        v.weaponItems = {Vec3(0, 0, 15)};
        v.contacts = {contactAt(2, Vec3(30, 0, 30))};
        brain.think(v, w, map);
        EXPECT_STREQ(brain.activity(), "rearm");
        ASSERT_TRUE(brain.goal());
        EXPECT_LT(glm::length(*brain.goal() - Vec3(0, 0, 15)), 0.5f);
        // Arrived and it still lies there (on a crate, out of reach): it is passed over.
        v.self.feet = Vec3(0, 0, 15);
        v.self.eye = v.self.feet + Vec3(0, 1.6f, 0);
        for (int i = 0; i < 3; ++i, v.time += v.dt) brain.think(v, w, map);
        EXPECT_STRNE(brain.activity(), "rearm");
        // With rounds in the clip, the same weapon on the ground is left where it lies.
        PilotBrain armed(PilotLimits::forSkill(0.7f), 5);
        v.self.feet = Vec3(0.f);
        v.self.eye = Vec3(0, 1.6f, 0);
        v.self.clip = 20;
        v.self.reserve = 90;
        armed.think(v, w, map);
        EXPECT_STRNE(armed.activity(), "rearm");
    }
    {
        // Nothing to pick up and an enemy at arm's length in front: it strikes, and never fires.
        PilotBrain brain(PilotLimits::forSkill(0.7f), 5);
        PilotView v = viewAt(Vec3(0.f), 0);
        v.self.clip = v.self.reserve = 0;
        v.contacts = {contactAt(3, Vec3(0, 0, 1.8f))};
        int strikes = 0;
        for (int i = 0; i < 120; ++i) {
            const PilotCommand c = brain.think(v, w, map);
            strikes += c.melee;
            EXPECT_FALSE(c.fire);
            v.self.yaw += c.turnYaw;
            v.self.pitch += c.turnPitch;
            v.time += v.dt;
        }
        EXPECT_GE(strikes, 2);
    }
}

TEST(PilotBrainChoices, HurtItHoldsCoverThenPeeksAndDoesNotFlickerAtItsEdge) {
    // A wall at z 3..4 hides the point behind it (0,0,0) from an enemy at (0,0,20); standing at
    // (6,0,0) it sees the enemy.
    BoxWorld w;
    w.boxes = {{Vec3(-3, 0, 3), Vec3(3, 3, 4)}};
    PilotMap map;
    map.build({Vec3(0.f), Vec3(6, 0, 0), Vec3(-6, 0, 0)}, {});
    PilotBrain brain(PilotLimits::forSkill(0.7f), 9);
    PilotView v = viewAt(Vec3(6, 0, 0), 0);
    v.self.health = 200;  // of 1000
    const Contact enemy = contactAt(8, Vec3(0, 0, 20));
    v.contacts = {enemy};
    brain.think(v, w, map);
    EXPECT_STREQ(brain.activity(), "cover");
    ASSERT_TRUE(brain.goal());
    EXPECT_LT(glm::length(*brain.goal() - Vec3(0.f)), 0.5f);
    // In cover the enemy drops out of sight: it stays there a while rather than walking back out.
    v.self.feet = Vec3(0.f);
    v.self.eye = Vec3(0, 1.6f, 0);
    v.contacts.clear();
    const float arrived = v.time;
    float leftAt = -1;
    for (int i = 0; i < 600 && leftAt < 0; ++i) {
        v.time += v.dt;
        brain.think(v, w, map);
        if (std::string_view(brain.activity()) != "cover") leftAt = v.time - arrived;
    }
    // It looks out after a short hold, not at once and not never.
    ASSERT_GT(leftAt, 0) << "never looked out";
    EXPECT_GT(leftAt, 1.f);
    EXPECT_LT(leftAt, 4.f);
    // Looking out and seeing the enemy again, it fights rather than ducking straight back.
    v.self.feet = Vec3(6, 0, 0);
    v.self.eye = Vec3(6, 1.6f, 0);
    v.contacts = {enemy};
    v.time += v.dt;
    brain.think(v, w, map);
    EXPECT_STREQ(brain.activity(), "fight");
}

TEST(PilotBrainChoices, AGoalItIsHeldUpOnIsGivenUpForAnother) {
    // Two places to explore; something the map does not show keeps it from moving at all.
    BoxWorld w;
    PilotMap map;
    map.build({Vec3(0.f), Vec3(0, 0, 20), Vec3(20, 0, 0)}, {});
    PilotBrain brain(PilotLimits::forSkill(0.7f), 4);
    PilotView v = viewAt(Vec3(0.f), 0);
    brain.think(v, w, map);
    ASSERT_TRUE(brain.goal());
    const Vec3 first = *brain.goal();
    float changedAt = -1;
    for (int i = 0; i < 60 * 12 && changedAt < 0; ++i) {
        v.time += v.dt;
        const PilotCommand c = brain.think(v, w, map);
        v.self.yaw += c.turnYaw;
        if (!brain.goal() || glm::length(*brain.goal() - first) > 1.f) changedAt = v.time - 10;
    }
    // Given up well before the playtest's 10 s stuck report, not at the first stumble.
    ASSERT_GT(changedAt, 0) << "kept walking into the wall";
    EXPECT_GT(changedAt, 3.f);
    EXPECT_LT(changedAt, 9.f);
}

TEST(PilotBrainChoices, ZombiesThatDoNotComeAreGoneAfter) {
    BoxWorld w;
    PilotMap map;
    map.build({Vec3(0.f), Vec3(0, 0, 25)}, {});
    PilotBrain brain(PilotLimits::forSkill(0.7f), 6);
    PilotView v = viewAt(Vec3(0.f), 0);
    v.mode = PilotMode::Zombie;
    Contact z = contactAt(12, Vec3(0, 0, 25));
    z.kind = ContactKind::Zombie;
    v.contacts = {z};
    brain.think(v, w, map);
    v.contacts.clear();
    // Out of sight for a good while: it holds its ground for them.
    for (int i = 0; i < 60 * 25; ++i, v.time += v.dt) brain.think(v, w, map);
    EXPECT_STREQ(brain.activity(), "watch");
    EXPECT_FALSE(brain.goal());
    // Long past that, it goes looking for them.
    for (int i = 0; i < 60 * 7; ++i, v.time += v.dt) brain.think(v, w, map);
    EXPECT_STREQ(brain.activity(), "explore");
}

// Down to its last clip with an ammunition box in sight and the nearest enemy far off, it goes to
// refill; with one close, or with rounds to spare, it fights on.
TEST(PilotBrainChoices, ItRefillsAtAnAmmunitionBoxBeforeItRunsDry) {
    BoxWorld w;
    PilotMap map;
    map.build({Vec3(0.f), Vec3(0, 0, 15), Vec3(20, 0, 20)}, {});
    struct Case {
        int reserve;
        float enemyAt;
        bool refills;
    } cases[] = {{20, 20, true}, {20, 6, false}, {60, 20, false}};
    for (const Case& c : cases) {
        PilotBrain brain(PilotLimits::forSkill(0.7f), 5);
        PilotView v = viewAt(Vec3(0.f), 0);
        v.self.reserve = c.reserve;
        v.ammoBoxes = {Vec3(0, 0, 15)};
        v.contacts = {contactAt(2, Vec3(c.enemyAt, 0, 0))};
        brain.think(v, w, map);
        EXPECT_EQ(std::string_view(brain.activity()) == "rearm", c.refills) << c.reserve << " rounds, enemy at " << c.enemyAt
                                                                            << " m: " << brain.activity();
    }
}

// By the level's ammunition box it holds out: the dead last seen far from it are not gone after
// until none has come for a minute, and from far off it comes back to the box.
TEST(PilotBrainChoices, InZombieModeItHoldsOutByTheAmmunitionBox) {
    BoxWorld w;
    PilotMap map;
    map.build({Vec3(0.f), Vec3(0, 0, 40), Vec3(0, 0, 20)}, {});
    PilotBrain brain(PilotLimits::forSkill(0.7f), 6);
    PilotView v = viewAt(Vec3(0.f), 0);
    v.mode = PilotMode::Zombie;
    v.ammoBoxes = {Vec3(2, 0, 0)};
    Contact z = contactAt(12, Vec3(0, 0, 40));
    z.kind = ContactKind::Zombie;
    v.contacts = {z};
    brain.think(v, w, map);
    v.contacts.clear();
    for (int i = 0; i < 60 * 40; ++i, v.time += v.dt) brain.think(v, w, map);
    EXPECT_STREQ(brain.activity(), "watch") << "it went after one 40 m from its box";
    EXPECT_FALSE(brain.goal());
    for (int i = 0; i < 60 * 25; ++i, v.time += v.dt) brain.think(v, w, map);
    EXPECT_STREQ(brain.activity(), "explore") << "none came for a minute and it still waits";

    // Far from the box with nothing in sight: back to it.
    PilotBrain away(PilotLimits::forSkill(0.7f), 7);
    PilotView far = viewAt(Vec3(0, 0, 40), 0);
    far.mode = PilotMode::Zombie;
    far.ammoBoxes = {Vec3(2, 0, 0)};
    far.contacts = {z};
    away.think(far, w, map);
    far.contacts.clear();
    for (int i = 0; i < 60 * 35; ++i, far.time += far.dt) away.think(far, w, map);
    EXPECT_STREQ(away.activity(), "hold");
    ASSERT_TRUE(away.goal());
    EXPECT_LT(glm::length(*away.goal() - Vec3(2, 0, 0)), 1.f);
}

TEST(PilotBrainChoices, AShotHeardFromOutOfSightIsGoneToLikeOneSeen) {
    BoxWorld w;
    PilotMap map;
    map.build({Vec3(0.f), Vec3(30, 0, 10)}, {});
    PilotBrain brain(PilotLimits::forSkill(0.7f), 8);
    PilotView v = viewAt(Vec3(0.f), 0);
    v.gunfire = {Vec3(30, 0, 10)};
    brain.think(v, w, map);
    v.gunfire.clear();
    v.time += v.dt;
    brain.think(v, w, map);
    EXPECT_STREQ(brain.activity(), "search");
    ASSERT_TRUE(brain.goal());
    EXPECT_LT(glm::length(*brain.goal() - Vec3(30, 0, 10)), 1.f);
}

// Ground that ends at a line x = edge (walking toward lower x stops there), as beside a stair.
class EdgeWorld : public BoxWorld {
public:
    float edge = -1e9f;
    float walkable(Vec3 from, Vec3 to) const override {
        const float full = glm::length(fl::Vec3(to.x - from.x, 0, to.z - from.z));
        if (to.x >= edge || to.x >= from.x) return full;
        return full * std::max(0.f, (from.x - edge) / (from.x - to.x));
    }
};

TEST(PilotChoices, WalksRoundAWeaponItDoesNotWantAndNotOffTheGroundForIt) {
    // Walking along +z from the origin; the ground ends 0.5 m to the left in the last case.
    struct Case {
        const char* what;
        Vec3 item;
        float edge;
        int side;  // -1 bends left (-x), 0 unchanged, 1 bends right (+x)
    };
    const Case cases[] = {
        {"dead ahead: to the right", Vec3(0, 0.8f, 1.5f), -1e9f, 1},
        {"ahead on the left: to the right", Vec3(-0.5f, 0.8f, 1.5f), -1e9f, 1},
        {"ahead on the right: to the left", Vec3(0.5f, 0.8f, 1.5f), -1e9f, -1},
        {"right side is taken up by an edge", Vec3(0.5f, 0.8f, 1.5f), -0.5f, 1},
        {"behind", Vec3(0, 0.8f, -1.5f), -1e9f, 0},
        {"far ahead", Vec3(0, 0.8f, 4.f), -1e9f, 0},
        {"well aside", Vec3(1.5f, 0.8f, 1.f), -1e9f, 0},
        {"on the floor above", Vec3(0, 3.8f, 1.f), -1e9f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EdgeWorld w;
        w.edge = c.edge;
        const Vec3 d = stepRound(Vec3(0.f), Vec3(0, 0, 2), {KnownItem{c.item, 0}}, w);
        EXPECT_NEAR(glm::length(d), 2.f, 1e-3f);  // the same pace, bent
        EXPECT_GT(d.z, 0.f);                      // still on its way
        if (c.side == 0) EXPECT_NEAR(d.x, 0.f, 1e-4f);
        else EXPECT_GT(d.x * static_cast<float>(c.side), 0.2f);
    }
}

TEST(PilotChoices, AStairsTopCornerIsCutOnlyWhereTheGroundGoesOn) {
    // Up a stair along +z (its west side at x = -0.5 drops away), then west along the floor above.
    const std::vector<Vec3> corners = {Vec3(0, 3, 4), Vec3(-10, 3, 5)};
    EdgeWorld stairs;
    stairs.edge = -0.5f;
    EXPECT_FALSE(cornerPassed(stairs, Vec3(0, 2.6f, 3.4f), corners, 0));  // cut short it walks off the side
    EXPECT_TRUE(cornerPassed(stairs, Vec3(0, 2.9f, 3.8f), corners, 0));   // close enough to turn
    EdgeWorld open;
    EXPECT_TRUE(cornerPassed(open, Vec3(0, 2.6f, 3.4f), corners, 0));     // the floor goes on there
    // On level ground it is cut, and a far corner is never passed; but the turn round a rail's end
    // (a gallery's open edge just past it) is cut only once the rail is out of the way on.
    const std::vector<Vec3> flatWay = {Vec3(0, 0, 4), Vec3(-10, 0, 5)};
    EXPECT_TRUE(cornerPassed(stairs, Vec3(0, 0, 3.4f), flatWay, 0));
    EXPECT_FALSE(cornerPassed(open, Vec3(0, 0, 2.f), flatWay, 0));
    EdgeWorld railed;
    railed.boxes.push_back({Vec3(-10, 0, 3.4f), Vec3(-0.3f, 1.f, 3.5f)});
    EXPECT_FALSE(cornerPassed(railed, Vec3(0, 0, 3.4f), flatWay, 0));
    EXPECT_TRUE(cornerPassed(railed, Vec3(0, 0, 3.8f), flatWay, 0));
}

TEST(PilotMapLook, GroundRoundTheBodyIsSeenButNotTheGalleryOverhead) {
    // Standing under a gallery 3.5 m up: its floor hides what is on it; the ground beside counts
    // as seen whichever way the view points (out to an arm's span and more to the side, where a
    // walk past a point goes by it), the gallery only when a clear line shows it.
    BoxWorld w;
    w.boxes.push_back({Vec3(-10, 3.2f, 0.5f), Vec3(10, 3.5f, 5)});
    PilotMap map;
    map.build({Vec3(1, 0, 1), Vec3(1, 3.5f, 1.5f), Vec3(0, 3.5f, 30), Vec3(-2.7f, 0, 0)}, {});
    const Vec3 eye(0, 1.6f, 0);
    map.look(w, eye, 180.f, 50.f, 100.f, 5.f, 4);  // facing away from all of them
    EXPECT_EQ(map.points()[0].lastSeen, 5.f);
    EXPECT_LT(map.points()[1].lastSeen, 0.f);
    EXPECT_EQ(map.points()[3].lastSeen, 5.f);
    map.look(w, eye, 0.f, 50.f, 100.f, 6.f, 4);  // facing them: the far end of the gallery shows over its edge
    EXPECT_LT(map.points()[1].lastSeen, 0.f);
    EXPECT_EQ(map.points()[2].lastSeen, 6.f);
}

TEST(PilotChoices, AGrenadeIsLobbedFartherForAFartherTargetAndHeldUntilItLeaves) {
    // Farther (or higher) needs a higher lob; past a throw there is none.
    const float rise = -1.8f;  // the target's feet below the hand
    ASSERT_TRUE(lobPitch(9.f, rise) && lobPitch(13.f, rise) && lobPitch(16.f, rise));
    EXPECT_LT(*lobPitch(9.f, rise), *lobPitch(13.f, rise));
    EXPECT_LT(*lobPitch(13.f, rise), *lobPitch(16.f, rise));
    EXPECT_LT(*lobPitch(13.f, rise), *lobPitch(13.f, 2.f));
    EXPECT_FALSE(lobPitch(30.f, rise));

    BoxWorld w;
    PilotMap map;
    map.build({Vec3(0.f)}, {});
    for (const float range : {12.f, 25.f}) {
        SCOPED_TRACE(range);
        // Two soldiers side by side in front, in reach of a throw or not.
        PilotBrain brain(PilotLimits::forSkill(0.7f), 9);
        PilotView v = viewAt(Vec3(0.f), 0);
        v.self.grenades = 3;
        v.contacts = {contactAt(1, Vec3(-1, 0, range)), contactAt(2, Vec3(1, 0, range))};
        int thrown = 0;
        float thrownAt = -1, pitchAtRelease = 0;
        for (int i = 0; i < 600; ++i) {
            const PilotCommand c = brain.think(v, w, map);
            if (c.grenade) ++thrown, thrownAt = v.time;
            // While it leaves the hand the view stays up on the lob and nothing is fired.
            if (thrownAt >= 0 && v.time - thrownAt < kThrowHold) {
                EXPECT_FALSE(c.fire);
            }
            if (thrownAt >= 0 && v.time - thrownAt < 1.f) pitchAtRelease = v.self.pitch;
            v.self.yaw += c.turnYaw;
            v.self.pitch += c.turnPitch;
            v.time += v.dt;
        }
        if (range > 20.f) {
            EXPECT_EQ(thrown, 0);
        } else {
            ASSERT_GE(thrown, 1);
            // The view at the release is the lob's, well above the chests it fights.
            EXPECT_NEAR(pitchAtRelease, *lobPitch(range, -1.6f), 3.f);
        }
    }
}

TEST(PilotChoices, TheClipSizeIsLearntAfreshForAGunPickedUpButNotForgottenOnALadder) {
    ClipLearner clip;
    EXPECT_EQ(clip.learn(3, 150), 150);  // the machine gun, full
    EXPECT_EQ(clip.learn(3, 40), 150);   // shot down: still a 150-round clip
    EXPECT_EQ(clip.learn(-1, 40), 150);  // put away on a ladder: the same gun after
    EXPECT_EQ(clip.learn(3, 40), 150);
    // A shotgun walked over: two shells in it, not a machine gun forever short of rounds.
    EXPECT_EQ(clip.learn(5, 2), 2);
    EXPECT_EQ(clip.learn(5, 0), 2);
    EXPECT_EQ(clip.learn(5, -1), 0);  // the HUD shows no rounds (the fists)
}
