// Soldiers in a small world: what they see and hear, the cover they take, getting unstuck, never
// hurting their own side, how well they shoot, bad input, death, and the turret.
#include "soldier_fixture.h"

#include <cmath>

#include "game/actors/Explosion.h"
#include "game/actors/Grenade.h"
#include "game/player/playercontroller.h"
#include "game/weapons/raycastfire.h"

namespace soldiertest {
namespace {

using content::Team;
using Mind = soldiermind::State;

// An unarmed friendly soldier that stands where it is put and takes any number of hits.
SoldierBrain& dummy(SoldierFixture& f, Vec3 at, float yaw = 180, const char* name = "Dummy") {
    SoldierBrain& b = f.soldier(Team::Friendly, 0, at, yaw, name);
    b.muzzle = Handle<GameObject>();
    b.gameObject().getComponent<NavMeshAgent>()->setEnabled(false);
    return b;
}

void giveHealth(SoldierBrain& b, float hp) {
    auto* h = b.gameObject().getComponent<SoldierHealth>();
    h->health = h->maxHealth = hp;
}

TEST_F(SoldierFixture, SeesThroughAGapButNotThroughAWallNorBehindItself) {
    LogCapture quiet;
    SoldierBrain& me = soldier(Team::Enemy, 0, Vec3(0.f), 0, "Watcher");
    SoldierBrain& ahead = dummy(*this, Vec3(0, 0, 14), 180, "Ahead");
    SoldierBrain& behind = dummy(*this, Vec3(0, 0, -14), 0, "Behind");
    SoldierBrain& close = dummy(*this, Vec3(0.5f, 0, -1.8f), 0, "Close");
    seconds(0.1f);
    EXPECT_TRUE(me.canSee(ahead.gameObject(), ahead.aimPoint()));
    EXPECT_FALSE(me.canSee(behind.gameObject(), behind.aimPoint())) << "outside its view cone";
    EXPECT_TRUE(me.canSee(close.gameObject(), close.aimPoint())) << "felt right behind it";
    // A wall across the line, then the same wall with a gap where the line passes.
    GameObject& left = wall("WallLeft", Vec3(-2.3f, 1.5f, 7), Vec3(4, 3, 0.3f));
    GameObject& right = wall("WallRight", Vec3(2.3f, 1.5f, 7), Vec3(4, 3, 0.3f));
    physics.syncTransforms();
    EXPECT_TRUE(me.canSee(ahead.gameObject(), ahead.aimPoint())) << "through the 0.6 m gap";
    right.transform().setPosition(Vec3(1.9f, 1.5f, 7));
    left.transform().setPosition(Vec3(-1.9f, 1.5f, 7));
    physics.syncTransforms();
    EXPECT_FALSE(me.canSee(ahead.gameObject(), ahead.aimPoint())) << "the gap closed";
    me.Think();
    EXPECT_EQ(me.target.get(), &close.gameObject()) << "the one it can see is its target";
}

TEST_F(SoldierFixture, HearsAShotWithinItsRangeAndTheNoisesReach) {
    LogCapture quiet;
    struct Case {
        float distance, radius;
        bool heard;
    } cases[] = {{20, 45, true}, {44, 45, true}, {30, 25, false}, {50, 60, false}};  // A hears 45 m at most
    for (const Case& c : cases) {
        SoldierBrain& me = soldier(Team::Enemy, 0, Vec3(0.f), 0, "Listener");
        seconds(0.05f);
        me.Think();
        ASSERT_EQ(me.mindState(), Mind::Post);
        SoldierRoster::emitNoise(w, Vec3(c.distance, 0, 0), c.radius);
        me.Think();
        EXPECT_EQ(me.mindState() == Mind::Alert, c.heard) << c.distance << " m, noise carrying " << c.radius;
        w.destroy(me.gameObject());
        seconds(0.05f);
    }
    // A blast is heard farther than a shot; the player's own gunfire is heard by the enemy and not
    // by his friendly soldiers.
    SoldierBrain& enemy = soldier(Team::Enemy, 0, Vec3(0.f), 0, "Enemy");
    SoldierBrain& friendly = soldier(Team::Friendly, 0, Vec3(0, 0, -25), 180, "Friend");  // back to back, out of sight
    seconds(0.05f);
    SoldierRoster::emitNoise(w, Vec3(0, 0, 10), kGunshotReach, Side::Friendly);
    enemy.Think();
    friendly.Think();
    EXPECT_EQ(enemy.mindState(), Mind::Alert);
    EXPECT_EQ(friendly.mindState(), Mind::Post);
    w.destroy(enemy.gameObject());
    seconds(0.05f);
    SoldierBrain& far = soldier(Team::Enemy, 0, Vec3(0.f), 0, "Far");
    seconds(0.05f);
    explode(w, Vec3(40, 0, 0), Blast{.effect = ""});
    far.Think();
    EXPECT_EQ(far.mindState(), Mind::Alert) << "a blast 40 m off";
    w.destroy(far.gameObject());
    w.destroy(friendly.gameObject());
    seconds(0.05f);
    // An enemy's shot from 10 m ahead at something off to the east: its teammate turns to what it
    // shoots at, a friendly soldier behind turns to the shooter.
    SoldierBrain& mate = soldier(Team::Enemy, 0, Vec3(0.f), 0, "Mate");
    SoldierBrain& foe = soldier(Team::Friendly, 0, Vec3(0, 0, -25), 180, "Foe");
    seconds(0.05f);
    SoldierRoster::of(w).gunfire(Vec3(0, 1.4f, 10), Vec3(30, 1.3f, 10), Side::Enemy);
    seconds(1.5f);
    EXPECT_GT(mate.transform().forward().x, 0.8f) << "the teammate faces the fight, not the shooter";
    EXPECT_GT(foe.transform().forward().z, 0.9f) << "the other side faces the shot";
    w.destroy(mate.gameObject());
    w.destroy(foe.gameObject());
    seconds(0.05f);
    // Shot in the back by the player from beyond earshot: it turns to where the shot came from.
    SoldierBrain& back = soldier(Team::Enemy, 0, Vec3(0.f), 0, "ShotInTheBack");
    giveHealth(back, 1e6f);
    w.createObject("Player").transform().setPosition(Vec3(0, 0, -60));
    w.find("Player")->addComponent<playercontroller>();
    GameObject& gun = w.createObject("PlayerGun");
    gun.transform().setPosition(Vec3(0, 1.3f, -60));
    raycastfire& rays = gun.addComponent<raycastfire>();
    rays.inaccuracy = 0;
    rays.range = 100;
    rays.mask = kDefaultRaycastLayers;
    seconds(0.5f);
    rays.fire();
    seconds(2);
    EXPECT_LT(back.transform().forward().z, -0.8f) << "it turned to the shot";
}

TEST_F(SoldierFixture, TakesTheNearestCoverThatHidesItFromTheThreat) {
    LogCapture quiet;
    // The threat is 16 m ahead. Three cover points: the nearest has nothing in front of it, the
    // next is behind a low wall, the third behind another low wall but farther.
    for (Vec3 at : {Vec3(-3, 0.65f, 3.6f), Vec3(4, 0.65f, 6.6f)}) wall("LowWall", at, Vec3(2, 1.3f, 0.3f));
    bake();
    CoverPoint& open = cover(Vec3(1.2f, 0, 1.5f));
    CoverPoint& nearSafe = cover(Vec3(-3, 0, 3));
    CoverPoint& farSafe = cover(Vec3(4, 0, 6));
    SoldierBrain& me = soldier(Team::Enemy, static_cast<int>(EnemyType::ACovers), Vec3(0.f), 0, "Taker");
    SoldierBrain& threat = dummy(*this, Vec3(0, 0, 16));
    giveHealth(threat, 1e6f);
    seconds(2);
    EXPECT_EQ(me.cover(), &nearSafe);
    EXPECT_EQ(nearSafe.occupant.get(), &me);
    EXPECT_EQ(open.occupant.get(), nullptr);
    EXPECT_EQ(farSafe.occupant.get(), nullptr);
    seconds(2);
    EXPECT_LT(distance(me.transform().position(), nearSafe.position()), 0.8f);
    // Down behind it, then up to peek and shoot, then down again.
    bool crouched = false, peeked = false;
    for (int i = 0; i < 6 * 60; ++i) {
        w.runFrame(1.0 / 60);
        crouched = crouched || me.mindState() == Mind::InCover;
        peeked = peeked || me.mindState() == Mind::Peek;
    }
    EXPECT_TRUE(crouched);
    EXPECT_TRUE(peeked);
    EXPECT_GT(me.shotsFired, 0);
}

TEST_F(SoldierFixture, RunsClearOfALiveGrenadeAndThenBackToItsPost) {
    LogCapture quiet;
    bake();
    SoldierBrain& me = soldier(Team::Enemy, 0, Vec3(0.f), 0, "Sentry");
    seconds(0.5f);
    GameObject* grenade = w.instantiate("Grenade", Vec3(1.2f, 0.1f, 0.5f));
    ASSERT_NE(grenade, nullptr);
    const float reach = grenade->getComponent<Grenade>()->radius;
    const Vec3 at = grenade->transform().position();
    seconds(2.7f);  // the fuse is 3 s
    EXPECT_GT(distance(me.transform().position(), at), reach) << "still in the blast's reach";
    seconds(1);
    EXPECT_FLOAT_EQ(health(me), me.profile().health);
    EXPECT_TRUE(waitFor([&] { return distance(me.transform().position(), Vec3(0.f)) < soldiermind::kPostSlack; }, 10))
        << "it went back to its post";
}

TEST_F(SoldierFixture, ASoldierWithNoWayForwardAsksForANewPathThenAnotherGoal) {
    LogCapture quiet;
    // A room with one door on its south side; the soldier's post is outside, south of it.
    wall("RoomNorth", Vec3(0, 1.25f, 3), Vec3(6.4f, 2.5f, 0.4f));
    wall("RoomEast", Vec3(3, 1.25f, 0), Vec3(0.4f, 2.5f, 6.4f));
    wall("RoomWest", Vec3(-3, 1.25f, 0), Vec3(0.4f, 2.5f, 6.4f));
    wall("RoomSouthWest", Vec3(-1.9f, 1.25f, -3), Vec3(2.6f, 2.5f, 0.4f));
    wall("RoomSouthEast", Vec3(1.9f, 1.25f, -3), Vec3(2.6f, 2.5f, 0.4f));
    bake();
    SoldierBrain& me = soldier(Team::Enemy, 0, Vec3(0, 0, -9), 180, "Walker");
    seconds(0.2f);
    // Put it inside: it heads for the door, and something shuts the door.
    me.gameObject().getComponent<NavMeshAgent>()->warp(Vec3(0, 0, 1.5f));
    GameObject& block = w.createObject("Block");
    block.transform().setPosition(Vec3(0, 1, -3));
    block.addComponent<NavMeshObstacle>().size = Vec3(1.8f, 2, 0.6f);
    float wait = 0;
    ASSERT_TRUE(waitFor([&] { return me.repaths > 0; }, 15, &wait)) << "a fresh path once it stops getting closer";
    EXPECT_GT(wait, 5.f);
    EXPECT_EQ(me.stucks, 0);
    ASSERT_TRUE(waitFor([&] { return me.stucks > 0; }, 6, &wait));
    EXPECT_NEAR(wait, 5.f, 0.2f) << "5 s more, and the mind hears it is stuck";
    EXPECT_EQ(me.repaths, 1);
    EXPECT_GT(me.transform().position().z, -2.8f) << "it never got through";
    // The door opens again: it gets to its post.
    w.destroy(block);
    seconds(10);
    EXPECT_LT(distance(me.transform().position(), Vec3(0, 0, -9)), 1.6f);
}

TEST_F(SoldierFixture, NeverHurtsItsOwnSideAndHoldsFireWhileOneIsInTheWay) {
    LogCapture quiet;
    SoldierBrain& shooter = soldier(Team::Enemy, static_cast<int>(EnemyType::BossA), Vec3(0.f), 0, "Shooter");
    SoldierBrain& target = dummy(*this, Vec3(0, 0, 14));
    giveHealth(target, 1e6f);
    // A teammate just beside the line: the view and most shots pass, some would clip it.
    SoldierBrain& mate = soldier(Team::Enemy, 0, Vec3(0.45f, 0, 6), 0, "Mate");
    mate.muzzle = Handle<GameObject>();
    seconds(6);
    EXPECT_GT(shooter.shotsFired, 10);
    EXPECT_LT(health(target), 1e6f) << "the target is hit";
    EXPECT_FLOAT_EQ(health(mate), mate.profile().health) << "the teammate never";
    // Now right on the line: no shot goes through it.
    mate.gameObject().getComponent<NavMeshAgent>()->setEnabled(false);
    mate.transform().setPosition(Vec3(0, 0, 6));
    int before = shooter.shotsFired;
    seconds(3);
    EXPECT_LE(shooter.shotsFired, before + 1) << "it waits for a clear line (a shot already on its way aside)";
    EXPECT_FLOAT_EQ(health(mate), mate.profile().health);
    // The player's own shots only bleed on a friendly soldier.
    GameObject& gun = w.createObject("PlayerGun");
    gun.transform().setPositionAndRotation(Vec3(0, 1.3f, 10), quatFromEuler(Vec3(0, 0, 0)));
    raycastfire& rays = gun.addComponent<raycastfire>();
    rays.inaccuracy = 0;
    rays.damage = 50;
    rays.mask = kDefaultRaycastLayers;
    physics.syncTransforms();
    float hp = health(target);
    rays.fire();
    EXPECT_FLOAT_EQ(health(target), hp);
}

TEST_F(SoldierFixture, HitsAStandingTargetFarMoreOftenThanAMovingOneAndLessWithRange) {
    LogCapture quiet;
    struct Case {
        float distance;
        float standingAtLeast, standingAtMost;  // hit rate
    } cases[] = {{8, 0.45f, 1.f}, {20, 0.12f, 0.7f}, {35, 0.f, 0.35f}};  // a soldier is a narrow target
    float lastStanding = 2;
    for (const Case& c : cases) {
        float rate[2];
        for (int moving = 0; moving < 2; ++moving) {
            SoldierBrain& shooter = soldier(Team::Enemy, 0, Vec3(0.f), 0, "Shooter");
            shooter.gameObject().getComponent<NavMeshAgent>()->setEnabled(false);
            SoldierBrain& target = dummy(*this, Vec3(0, 0, c.distance));
            giveHealth(target, 1e9f);
            if (moving) {
                Strafer& s = target.gameObject().addComponent<Strafer>();
                s.a = Vec3(-4, 0, c.distance);
                s.b = Vec3(4, 0, c.distance);
            }
            seconds(10);
            ASSERT_GT(shooter.shotsFired, 15) << c.distance << " m";
            rate[moving] = static_cast<float>(shooter.hits) / static_cast<float>(shooter.shotsFired);
            w.destroy(shooter.gameObject());
            w.destroy(target.gameObject());
            seconds(0.05f);
        }
        EXPECT_GE(rate[0], c.standingAtLeast) << c.distance << " m standing";
        EXPECT_LE(rate[0], c.standingAtMost) << c.distance << " m standing";
        if (rate[0] > 0.05f) { EXPECT_LT(rate[1], rate[0] * 0.6f) << c.distance << " m: a target that keeps moving is much harder to hit"; }
        EXPECT_LE(rate[0], lastStanding) << "farther is harder";
        lastStanding = rate[0];
    }
}

TEST_F(SoldierFixture, BadInputGetsOneLineAndASafeDefault) {
    LogCapture log;
    // No navigation mesh: it stays where it is.
    SoldierBrain& lost = soldier(Team::Enemy, 0, Vec3(0, 0, 0), 0, "Lost");
    seconds(0.1f);
    lost.transform().setPosition(Vec3(3, 0, 0));  // away from its post
    seconds(3);
    EXPECT_EQ(lost.transform().position(), Vec3(3, 0, 0));
    // Unarmed: it never shoots.
    SoldierBrain& unarmed = soldier(Team::Enemy, 0, Vec3(8, 0, 0), 0, "Unarmed");
    unarmed.muzzle = Handle<GameObject>();
    SoldierBrain& foe = dummy(*this, Vec3(8, 0, 10));
    giveHealth(foe, 1e6f);
    // A target at a place that is not a number.
    SoldierBrain& nowhere = dummy(*this, Vec3(-8, 0, 10), 180, "Nowhere");
    nowhere.transform().setPosition(Vec3(std::nanf(""), 0, 0));
    seconds(3);
    EXPECT_EQ(unarmed.shotsFired, 0);
    auto lines = [&](const char* text) {
        int n = 0;
        for (const LogLine& l : log.lines())
            if (l.text.find(text) != std::string::npos) ++n;
        return n;
    };
    EXPECT_EQ(lines("'Lost' has no navigation mesh under it"), 1);
    EXPECT_EQ(lines("'Unarmed' has no weapon"), 1);
    EXPECT_GE(lines("is at a position that is not a number"), 1);
    EXPECT_LE(lines("is at a position that is not a number"), 3) << "one for each soldier that looked";
    // A bad enemy type builds type A.
    SoldierBrain& odd = soldier(Team::Enemy, 9, Vec3(-12, 0, 0), 0, "Odd");
    EXPECT_EQ(odd.enemyType, 0);
    EXPECT_EQ(lines("no enemy type 9"), 1);
}

TEST_F(SoldierFixture, HuntersOfOneSideComeAtTheEnemyOnThreeLanes) {
    bake();
    // Three friendly hunters side by side at one end, one enemy far off at the other, out of sight.
    std::vector<SoldierBrain*> team;
    for (float x : {-1.f, 0.f, 1.f}) {
        SoldierBrain& s = soldier(Team::Friendly, 0, Vec3(x, 0, -30), 180);
        s.holdPost = false;
        team.push_back(&s);
    }
    SoldierBrain& enemy = soldier(Team::Enemy, 0, Vec3(0, 0, 30), 180, "Far");
    enemy.holdFire = true;
    seconds(0.5f);
    std::vector<float> across;
    for (SoldierBrain* s : team) {
        ASSERT_EQ(s->state, "Hunt");
        const Vec3 goal = s->gameObject().getComponent<NavMeshAgent>()->destination();
        EXPECT_GT(goal.z, 20.f) << "a hunter heads for the enemy";
        across.push_back(goal.x);
    }
    std::sort(across.begin(), across.end());
    EXPECT_GT(across[1] - across[0], 6.f) << "two hunters share a lane";
    EXPECT_GT(across[2] - across[1], 6.f) << "two hunters share a lane";
}

TEST_F(SoldierFixture, ACoverPointOffTheMeshIsNeverChosen) {
    LogCapture log;
    wall("Block", Vec3(-3, 1, 3), Vec3(2, 2, 2));
    wall("LowWall", Vec3(3, 0.65f, 3.6f), Vec3(2, 1.3f, 0.3f));
    bake();
    CoverPoint& inside = cover(Vec3(-3, 1, 3));  // inside a solid block
    CoverPoint& good = cover(Vec3(3, 0, 3));
    SoldierBrain& me = soldier(Team::Enemy, static_cast<int>(EnemyType::ACovers), Vec3(0.f), 0, "Taker");
    SoldierBrain& threat = dummy(*this, Vec3(0, 0, 16));
    giveHealth(threat, 1e6f);
    seconds(2);
    EXPECT_TRUE(inside.unreachable);
    EXPECT_EQ(me.cover(), &good);
    int n = 0;
    for (const LogLine& l : log.lines()) n += l.text.find("is not on the navigation mesh") != std::string::npos;
    EXPECT_EQ(n, 1);
}

TEST_F(SoldierFixture, DeathStopsTheSoldierRunsTheHooksOnceAndLetsTheBodyGo) {
    LogCapture quiet;
    bake();
    SoldierBrain& me = soldier(Team::Enemy, 0, Vec3(0.f), 0, "Doomed");
    int hooks = 0, rosterHooks = 0;
    me.onDeath = [&](SoldierBrain& b) {
        ++hooks;
        EXPECT_EQ(&b, &me);
    };
    SoldierRoster::of(w).onSoldierDied = [&](SoldierBrain&) { ++rosterHooks; };
    seconds(0.5f);
    auto* health = me.gameObject().getComponent<SoldierHealth>();
    health->Damage(30);
    seconds(0.1f);
    EXPECT_EQ(me.mindState(), Mind::Flinch) << "a hit it survives makes it flinch";
    health->Damage(500);
    health->Damage(500);
    EXPECT_EQ(hooks, 1);
    EXPECT_EQ(rosterHooks, 1);
    EXPECT_EQ(me.mindState(), Mind::Dead);
    EXPECT_FALSE(me.gameObject().getComponent<NavMeshAgent>()->enabled());
    EXPECT_TRUE(me.gameObject().getComponent<Ragdoll>()->isActive());
    EXPECT_TRUE(SoldierRoster::of(w).side(Side::Enemy).empty());
    seconds(7);
    EXPECT_EQ(w.find("Doomed"), nullptr) << "the body is removed after a while";
}

TEST_F(SoldierFixture, ATurretTurnsToTargetsInItsArcAndFiresButNotThroughWalls) {
    LogCapture quiet;
    GameObject& root = w.createObject("Gun");
    Turret& t = content::buildTurret(w, root, false);
    SoldierBrain& inArc = dummy(*this, Vec3(6, 0, 14));
    giveHealth(inArc, 1e6f);
    seconds(4);
    EXPECT_EQ(t.target.get(), &inArc.gameObject());
    EXPECT_GT(t.shotsFired, 3);
    EXPECT_LT(health(inArc), 1e6f);
    float yaw = root.transform().find("Head")->eulerAngles().y;
    EXPECT_NEAR(deltaAngle(yaw, glm::degrees(std::atan2(6.f, 14.f))), 0, 6);
    // Behind it, outside its arc: ignored.
    inArc.transform().setPosition(Vec3(0, 0, -10));
    seconds(1);
    EXPECT_EQ(t.target.get(), nullptr);
    int shots = t.shotsFired;
    // In the arc again but behind a wall.
    inArc.transform().setPosition(Vec3(0, 0, 12));
    wall("Screen", Vec3(0, 1.5f, 6), Vec3(6, 3, 0.3f));
    physics.syncTransforms();
    seconds(3);
    EXPECT_EQ(t.shotsFired, shots);
}

}  // namespace
}  // namespace soldiertest
