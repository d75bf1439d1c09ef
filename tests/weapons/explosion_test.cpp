// One explosion for grenades, rockets and barrels: damage falling off with distance, cover that
// stops it, pushes, a chain of barrels, the thrown grenade's fuse, rockets meeting walls (at point
// blank and launched from inside one) or their range, the player hurt, and bad numbers refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "content/weapons/weapon_content.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/physics/ragdoll.h"
#include "game/actors/CameraShake.h"
#include "game/actors/Explosion.h"
#include "game/actors/Grenade.h"
#include "game/actors/Rocket.h"
#include "game/actors/SoldierHealth.h"
#include "game/actors/explosive.h"
#include "game/enemies/RotwalkZombieStateManager.h"
#include "weapon_range.h"

using namespace fl;

namespace {

TEST(BlastFalloff, FullAtTheCentreNothingFromTheEdgeOnAndNothingForBadNumbers) {
    struct Case { float distance, radius, share; };
    for (Case c : {Case{0, 6, 1}, Case{3, 6, 0.5f}, Case{6, 6, 0}, Case{9, 6, 0}, Case{1, 0, 0}, Case{1, NAN, 0},
                   Case{NAN, 6, 0}})
        EXPECT_FLOAT_EQ(blastFalloff(c.distance, c.radius), c.share) << c.distance << " " << c.radius;
    EXPECT_GT(blastShake(1, 6).magnitude, blastShake(10, 6).magnitude);
    EXPECT_EQ(blastShake(20, 6).magnitude, 0.f);
}

struct Blasts : ::testing::Test {
    World world;
    PhysicsWorld& physics = world.addService<PhysicsWorld>();

    Blasts() {
        world.addService<AudioSystem>();
        content::registerWeaponTemplates(world);
        GameObject& floor = world.createObject("Floor");
        floor.transform().setPosition(Vec3(0, -0.5f, 0));
        floor.addComponent<BoxCollider>().size = Vec3(80, 1, 80);
    }
    GameObject& wall(Vec3 at, Vec3 size) {
        GameObject& o = world.createObject("Wall");
        o.transform().setPosition(at);
        o.addComponent<BoxCollider>().size = size;
        physics.syncTransforms();
        return o;
    }
    SoldierHealth& soldier(Vec3 at) {
        SoldierHealth& h = *content::buildSoldierBody(world, at).getComponent<SoldierHealth>();
        h.health = 1000;  // stands through the blasts, so the damage can be read
        h.dropWeapon = false;
        physics.syncTransforms();
        return h;
    }
    Rigidbody& ball(Vec3 at) {
        GameObject& o = world.createObject("Ball");
        o.transform().setPosition(at);
        o.addComponent<SphereCollider>().radius = 0.3f;
        Rigidbody& rb = o.addComponent<Rigidbody>();
        rb.useGravity = false;
        physics.syncTransforms();
        return rb;
    }
    explosive& barrel(Vec3 at) {
        GameObject& o = world.createObject("Barrel");
        o.transform().setPosition(at);
        CapsuleCollider& c = o.addComponent<CapsuleCollider>();
        c.radius = 0.35f;
        c.height = 1.2f;
        physics.syncTransforms();
        return o.addComponent<explosive>();
    }
    Rocket& rocket(Vec3 at, Vec3 forward) {
        GameObject* o = world.instantiate("Rocket", at, lookRotation(forward));
        return *o->getComponent<Rocket>();
    }
    size_t count(std::string_view name) {
        size_t n = 0;
        for (const auto& o : world.objects())
            if (!o->destroyRequested() && o->name == name) ++n;
        return n;
    }
    void seconds(float s) {
        for (int i = 0; i < static_cast<int>(s * 60.f + 0.5f); ++i) world.runFrame(1.0 / 60.0);
    }
};

TEST_F(Blasts, DamageFallsOffWithDistanceAndCoverStopsItAndItsPush) {
    // Two soldiers and two balls at the same distance, one of each behind a wall.
    SoldierHealth& open = soldier(Vec3(3, 0, 0));
    SoldierHealth& covered = soldier(Vec3(-3, 0, 0));
    Rigidbody& free = ball(Vec3(0, 1.1f, 3));
    Rigidbody& sheltered = ball(Vec3(0, 1.1f, -3));
    wall(Vec3(-1.5f, 1.5f, 0), Vec3(0.3f, 3, 3));
    wall(Vec3(0, 1.5f, -1.5f), Vec3(3, 3, 0.3f));

    physics.syncTransforms();
    BlastResult r = explode(world, Vec3(0, 1.1f, 0), Blast{6, 300, 50, 0, ""});
    // The damage goes by the soldier's nearest hit box: a little over half at about 3 m.
    float nearest = 1e9f;
    for (Collider* c : open.gameObject().getComponentsInChildren<Collider>())
        nearest = std::min(nearest, distance(Vec3(0, 1.1f, 0), c->transform().transformPoint(c->center)));
    EXPECT_LT(nearest, 3.1f);
    EXPECT_NEAR(open.health, 1000 - 300 * blastFalloff(nearest, 6.f), 0.5f);
    EXPECT_FLOAT_EQ(covered.health, 1000);
    EXPECT_GT(free.velocity().z, 1.f);
    EXPECT_NEAR(glm::length(sheltered.velocity()), 0.f, 1e-4f);
    EXPECT_EQ(r.damaged, 1);
    EXPECT_EQ(r.pushed, 1);
    EXPECT_EQ(r.shielded, 2);
}

// A soldier the blast kills goes limp and is thrown away from it; a loose body is pushed, not shot
// off (the same blow for every body: a light ball flies, a heavy box shifts).
TEST_F(Blasts, WhatTheBlastKillsIsThrownAndLooseBodiesFlyByTheirWeight) {
    SoldierHealth& s = soldier(Vec3(2.5f, 0, 0));
    s.health = 50;
    Rigidbody& light = ball(Vec3(0, 1.1f, 3));
    Rigidbody& heavy = ball(Vec3(0, 1.1f, -3));
    heavy.mass = 20;
    physics.syncTransforms();
    explode(world, Vec3(0, 0.3f, 0), Blast{7, 200, 45, 1, ""});
    ASSERT_TRUE(s.dead);
    const Ragdoll& doll = *s.gameObject().getComponent<Ragdoll>();
    ASSERT_TRUE(doll.isActive());
    Vec3 momentum(0.f);
    float mass = 0;
    for (Rigidbody* part : doll.bodies()) {
        momentum += part->mass * part->velocity();
        mass += part->mass;
    }
    const Vec3 v = momentum / mass;  // the body as a whole
    EXPECT_GT(v.x, 1.f);    // away from the blast
    EXPECT_GT(v.y, 0.5f);   // and off its feet
    EXPECT_LT(glm::length(v), 15.f);
    const float fast = glm::length(light.velocity()), slow = glm::length(heavy.velocity());
    EXPECT_GT(fast, 5.f);
    EXPECT_LT(fast, 40.f);
    EXPECT_NEAR(slow * 20.f, fast, 0.05f * fast);  // the same impulse on twenty times the mass

    // A body already limp takes one push from the next blast, not two.
    const Vec3 before = doll.bodies().front()->velocity();
    Rigidbody& hips = *doll.bodies().front();
    explode(world, hips.transform().position() - Vec3(1, 0, 0), Blast{7, 200, 45, 1, ""});
    const float pushed = glm::length(hips.velocity() - before) * hips.mass;
    EXPECT_LT(pushed, 45.f * 1.05f);
}

TEST_F(Blasts, BarrelsGoOffOneAfterAnotherDownTheRow) {
    // Handles: a barrel that went off is gone at the end of its frame.
    Handle<explosive> first(&barrel(Vec3(0, 0.6f, 0))), second(&barrel(Vec3(2, 0.6f, 0))),
        third(&barrel(Vec3(4, 0.6f, 0))), far(&barrel(Vec3(14, 0.6f, 0)));
    auto wentOff = [](const Handle<explosive>& h) { return !h || h->exploded; };
    first->Damage(10);
    EXPECT_TRUE(wentOff(first));
    EXPECT_FALSE(wentOff(second));  // its fuse burns a moment
    seconds(0.15f + 0.05f);
    EXPECT_TRUE(wentOff(second));
    EXPECT_FALSE(wentOff(third));
    seconds(0.15f + 0.05f);
    EXPECT_TRUE(wentOff(third));
    EXPECT_FALSE(wentOff(far));  // out of every blast's reach
    EXPECT_EQ(count("Explosion(Clone)"), 3u);
    EXPECT_EQ(count("Barrel"), 1u);
}

TEST_F(Blasts, AThrownGrenadeBouncesRollsAndGoesOffWhenItsFuseBurnsDown) {
    SoldierHealth& near = soldier(Vec3(2, 0, 8));
    Handle<Grenade> g(world.instantiate("Grenade", Vec3(0, 1.5f, 0))->getComponent<Grenade>());
    Rigidbody& rb = *g->gameObject().getComponent<Rigidbody>();
    rb.addForce(Vec3(0, 0.6f, 2.4f), ForceMode::Impulse);  // a lob of 6 m/s
    bool bounced = false;
    float lastVy = 0;
    for (int i = 0; i < 150; ++i) {  // 2.5 s
        world.runFrame(1.0 / 60.0);
        const float vy = rb.velocity().y;
        bounced = bounced || (lastVy < -1.f && vy > 0.5f);
        lastVy = vy;
    }
    EXPECT_TRUE(bounced);
    ASSERT_TRUE(g);
    EXPECT_GT(g->transform().position().z, 3.f);  // it rolled on
    EXPECT_FALSE(g->exploded);
    seconds(0.6f);
    EXPECT_FALSE(g);  // gone in its blast
    EXPECT_EQ(count("Explosion(Clone)"), 1u);
    EXPECT_LT(near.health, 1000.f);
}

// A soldier the player's own grenade hurts has taken the player's hit (a kill it makes is the
// player's); a barrel's or a rocket's blast leaves that as it was.
TEST_F(Blasts, OnlyThePlayersGrenadeCountsAsThePlayersHit) {
    SoldierHealth& byPlayer = soldier(Vec3(2, 0, 0));
    SoldierHealth& byOther = soldier(Vec3(30, 0, 0));
    Blast own{6, 100, 10, 0, ""};
    own.byPlayer = true;
    explode(world, Vec3(0, 1.1f, 0), own);
    explode(world, Vec3(28, 1.1f, 0), Blast{6, 100, 10, 0, ""});
    EXPECT_LT(byPlayer.health, 1000.f);
    EXPECT_LT(byOther.health, 1000.f);
    EXPECT_TRUE(byPlayer.lastHitByPlayer);
    EXPECT_FALSE(byOther.lastHitByPlayer);
}

TEST_F(Blasts, ARocketMeetsAWallOnItsNearSideAtPointBlankOrFromInsideIt) {
    wall(Vec3(0, 1, 1), Vec3(6, 3, 0.2f));  // z 0.9 .. 1.1
    SoldierHealth& front = soldier(Vec3(1, 0, -1.5f));
    SoldierHealth& behind = soldier(Vec3(1, 0, 3.5f));
    // Its nose touching the wall: it goes off on its first frame.
    rocket(Vec3(0, 1, 0.85f), Vec3(0, 0, 1));
    world.runFrame(1.0 / 60.0);
    EXPECT_EQ(count("Rocket(Clone)"), 0u);
    EXPECT_LT(front.health, 1000.f);
    EXPECT_FLOAT_EQ(behind.health, 1000.f);

    // Launched from inside the wall by a shooter standing in front of it.
    front.health = 1000;
    for (auto& o : world.objects())
        if (o->name == "Explosion(Clone)") world.destroy(*o);
    world.flushDestroyed();
    Rocket& inside = *world.instantiate("Rocket", Vec3(-2, 1, 1.0f), lookRotation(Vec3(0, 0, 1)))->getComponent<Rocket>();
    inside.launchedFrom = Vec3(-2, 1.2f, 0.2f);
    world.runFrame(1.0 / 60.0);  // it is gone at the end of this frame
    GameObject* blast = world.find("Explosion(Clone)");
    ASSERT_TRUE(blast);
    EXPECT_LT(blast->transform().position().z, 0.9f);
    EXPECT_LT(front.health, 1000.f);
    EXPECT_FLOAT_EQ(behind.health, 1000.f);
}

TEST_F(Blasts, ARocketThatMeetsNothingGoesOffAtItsRange) {
    Rocket& r = rocket(Vec3(0, 5, 0), Vec3(0, 0.2f, 1));
    r.maxRange = 20;
    r.speed = 60;
    seconds(0.2f);
    EXPECT_FALSE(r.exploded);
    EXPECT_GT(r.travelled, 10.f);
    seconds(0.15f);  // 21 m of flight asked for: it stops at 20 and goes off there
    ASSERT_TRUE(world.find("Explosion(Clone)"));
    EXPECT_NEAR(glm::length(world.find("Explosion(Clone)")->transform().position() - Vec3(0, 5, 0)), 20.f, 1e-3f);
    EXPECT_EQ(count("Rocket(Clone)"), 0u);
}

TEST_F(Blasts, NumbersThatAreNotFiniteAreRefusedWithOneLine) {
    SoldierHealth& s = soldier(Vec3(1, 0, 0));
    LogCapture log;
    BlastResult r = explode(world, Vec3(0, 1, 0), Blast{NAN, 100, 10, 0, "Explosion"});
    EXPECT_EQ(r.damaged, 0);
    explode(world, Vec3(NAN, 1, 0), Blast{});
    EXPECT_EQ(log.count(LogLevel::Error), 2);
    EXPECT_FLOAT_EQ(s.health, 1000.f);
    EXPECT_EQ(count("Explosion(Clone)"), 0u);

    rocket(Vec3(0, 1, -5), Vec3(0, 0, -1)).speed = NAN;
    world.runFrame(1.0 / 60.0);
    EXPECT_EQ(log.count(LogLevel::Error), 3);
    EXPECT_EQ(count("Rocket(Clone)"), 0u);
}

// The player in the range takes a blast too, and the camera-facing effect is left where it went off.
struct RangeBlasts : RangeFixture {};

TEST_F(RangeBlasts, ABlastNearThePlayerHurtsThemAndShakesTheirView) {
    load();
    seconds(0.5f);
    playercontroller& pc = player();
    CameraShake& shake = *CameraShake::Instance(w);
    const float before = pc.hitpoints;
    explode(w, pc.transform().position() + Vec3(0, 1, 2), Blast{6, 200, 100, 1, "Explosion"});
    EXPECT_LT(pc.hitpoints, before);
    EXPECT_GT(pc.hitpoints, before - 200);
    EXPECT_EQ(pc.hitpoints, std::round(pc.hitpoints));  // whole points, as the health reads
    EXPECT_EQ(count("Explosion(Clone)"), 1u);
    // The hit arrow points at the blast: the effect left where it went off, which outlives the grenade.
    GameObject* origin = pc.lastDamageSource.get();
    ASSERT_NE(origin, nullptr);
    EXPECT_EQ(origin->name, "Explosion(Clone)");
    // It goes off with a bang, placed where it blew up.
    const AudioSource* bang = origin->getComponent<AudioSource>();
    ASSERT_NE(bang, nullptr);
    ASSERT_NE(bang->clip, nullptr);
    EXPECT_TRUE(bang->isPlaying());
    EXPECT_EQ(bang->spatialBlend, 1.f);
    EXPECT_EQ(bang->volume, 1.f);
    EXPECT_TRUE(shake.isShaking());
    EXPECT_GT(shake.magnitude, blastShake(10, 6).magnitude);  // close in, a hard jolt

    // Far off, the view stays still.
    seconds(2.f);
    EXPECT_FALSE(shake.isShaking());
    explode(w, pc.transform().position() + Vec3(0, 1, 30), Blast{6, 200, 100, 1, ""});
    EXPECT_FALSE(shake.isShaking());

    // With the sound effects switched off, a blast is seen but not heard.
    prefs.setInt(PrefKeys::SfxVolume, 0);
    GameObject* quiet = w.instantiate("Explosion", pc.transform().position() + Vec3(0, 0, 20));
    EXPECT_EQ(quiet->getComponent<AudioSource>()->volume, 0.f);

    // With no effect left, the arrow points at what went off.
    GameObject& barrel = w.createObject("Barrel");
    barrel.transform().setPosition(pc.transform().position() + Vec3(2, 1, 0));
    explode(w, barrel.transform().position(), Blast{6, 50, 10, 1, ""}, &barrel);
    EXPECT_EQ(pc.lastDamageSource.get(), &barrel);
}

TEST_F(RangeBlasts, AZombieTakesTheBlastOnItsHealthRecord) {
    load();
    seconds(0.5f);
    const Vec3 at = player().transform().position() + Vec3(0, 0, 12);
    RotwalkZombieStateManager& zombie = *w.instantiate("Zombie", at)->getComponent<RotwalkZombieStateManager>();
    zombie.ZombieHealthStats.Health = 1000;
    zombie.ZombieHealthStats.CurrentHealth = 1000;
    seconds(0.1f);
    physics().syncTransforms();
    explode(w, at + Vec3(2, 1, 0), Blast{6, 200, 100, 1, ""});
    EXPECT_LT(zombie.ZombieHealthStats.CurrentHealth, 1000.f);
    EXPECT_GT(zombie.ZombieHealthStats.CurrentHealth, 800.f);  // once, by its nearest collider
}

TEST_F(RangeBlasts, ZombiesOutOfReachHearTheBlastAndComeToSee) {
    load();
    seconds(0.5f);
    const Vec3 at = player().transform().position() + Vec3(0, 0, 12);
    RotwalkZombieStateManager& zombie = *w.instantiate("Zombie", at)->getComponent<RotwalkZombieStateManager>();
    zombie.ZombieHealthStats.Health = 100000;  // the player's friendly soldiers open fire on it
    zombie.ZombieHealthStats.CurrentHealth = 100000;
    seconds(0.1f);
    physics().syncTransforms();
    const Vec3 blastAt = at + Vec3(18, 1, 0);
    explode(w, blastAt, Blast{6, 200, 40, 1, "Explosion"});
    EXPECT_FLOAT_EQ(zombie.ZombieHealthStats.CurrentHealth, zombie.ZombieHealthStats.Health);  // out of its reach
    seconds(1.f);
    GameObject* target = zombie.chaseBehaviour.targetPosition.get();
    ASSERT_NE(target, nullptr);
    EXPECT_LT(distance(target->transform().position(), blastAt), 2.f);
    EXPECT_EQ(zombie.currentZombieState, ZombieStates::Chasing);
    seconds(5.f);  // the smoke gone with what the zombie was after: nothing left dangling
    EXPECT_EQ(count("Explosion(Clone)"), 0u);
}

}  // namespace
