// Zombie health and damage: hit reactions, hurt sounds, the stagger, death by animation and by
// ragdoll, the fade, damage regions, and damage the record refuses.

#include <sstream>

#include "engine/physics/ragdoll.h"
#include "enemies/zombie_fixture.h"
#include "game/actors/ZombieTargets.h"
#include "game/enemies/AIDamageRegion.h"

namespace fl::test {
namespace {

using ZombieHealth = ZombieYardFixture;

// What the soldiers aim at: the live zombies, in the world's object order.
TEST_F(ZombieHealth, SoldiersSeeOnlyTheLiveZombies) {
    RotwalkZombieStateManager& a = zombie(Vec3(-5, 0, 0));
    RotwalkZombieStateManager& b = zombie(Vec3(0, 0, 0));
    RotwalkZombieStateManager& c = zombie(Vec3(5, 0, 0));
    RotwalkZombieStateManager& d = zombie(Vec3(5, 0, 5));
    frames(1);
    using Seen = std::vector<GameObject*>;
    EXPECT_EQ(zombietargets::liveZombies(world), (Seen{&a.gameObject(), &b.gameObject(), &c.gameObject(), &d.gameObject()}));
    // Three of the four drop out, each for a different reason: the state Die, an inactive object,
    // a disabled component. No frame runs in between, so the list has to reflect the zombies as
    // they stand at the call.
    b.currentZombieState = ZombieStates::Die;
    c.gameObject().setActive(false);
    d.setEnabled(false);
    EXPECT_EQ(zombietargets::liveZombies(world), (Seen{&a.gameObject()}));
    world.destroy(a.gameObject());
    EXPECT_TRUE(zombietargets::liveZombies(world).empty());
}

TEST_F(ZombieHealth, TheLevelSetsTheHealthAndHitReactionsCycleTwoSecondsApart) {
    // Set before the zombie is made, because the zombie takes its health from the level as it is
    // set up.
    level().ZombieHealth = 80;
    RotwalkZombieStateManager& z = zombie(Vec3(-5, 0, -5));
    RotwalkZombieHealth& h = z.ZombieHealthStats;
    EXPECT_EQ(h.Health, 80);
    EXPECT_EQ(h.CurrentHealth, 80.f);
    // In the first 2 s of game time a hit plays no reaction, so the first row of the table would
    // fail without this.
    pastStart();
    AudioSource& voice = *z.gameObject().getComponent<AudioSource>();
    // Each hit: (health after, reaction id played or 0 for none, seconds before the next hit).
    struct Hit {
        float after;
        int reaction;
        float wait;
    } hits[] = {{75, 1, 0.5f}, {70, 0, 2.0f}, {65, 2, 2.1f}, {60, 3, 2.1f}, {55, 1, 0.f}};
    // The second hit comes 0.5 s after reaction 1, too soon for another. The third comes 0.5 + 2.0
    // = 2.5 s after it and plays reaction 2. Reaction 3 follows 2.1 s later, and the last hit
    // wraps round to 1. The values compared are read before each hit, since the hit itself changes
    // them.
    for (const Hit& hit : hits) {
        size_t before = voice.oneShotCount();
        int nextId = h.i;
        float lastplay = h.lastplay;
        z.onDamage(5);
        EXPECT_EQ(h.CurrentHealth, hit.after);
        EXPECT_EQ(voice.oneShotCount(), before + 1);  // every hit is heard
        if (hit.reaction) {
            EXPECT_EQ(nextId, hit.reaction);
            EXPECT_GT(h.lastplay, lastplay);
        } else {
            // A hit without a reaction leaves the time of the last one alone, so the two seconds
            // run from the last reaction played, not from the last hit.
            EXPECT_EQ(h.lastplay, lastplay);
            EXPECT_EQ(h.i, nextId);
        }
        seconds(hit.wait);
    }
}

TEST_F(ZombieHealth, DamageLeavingExactlyNothingKillsWithAHurtSound) {
    RotwalkZombieStateManager& z = zombie(Vec3(-5, 0, -5));
    frames(2);
    GameObject& o = z.gameObject();
    AudioSource& voice = *o.getComponent<AudioSource>();
    // Handles rather than pointers: both objects are gone after the death, and a handle then tests
    // false where a pointer would dangle.
    Handle<GameObject> marker = z.chaseBehaviour.lastPlayerPosition;
    Handle<NavMeshAgent> agent = z.Locomotion.RotwalkAgent;
    size_t sounds = voice.oneShotCount();
    z.onDamage(20);
    z.onDamage(30);  // 50 - 50 = 0: dead
    EXPECT_EQ(z.currentZombieState, ZombieStates::Die);
    EXPECT_EQ(voice.oneShotCount(), sounds + 2);
    EXPECT_EQ(level().zombiesKilled, 1);
    // Nothing reaches it any more: a shot through it finds no collider, further damage is ignored.
    frames(1);
    RaycastHit hit;
    // The ray starts 3 m south of the body at chest height and runs 6 m north, straight through
    // where it stood.
    EXPECT_FALSE(world.service<PhysicsWorld>()->raycast(Vec3(-5, 1, -8), Vec3(0, 0, 1), hit, 6.f));
    z.onDamage(10);
    EXPECT_EQ(z.ZombieHealthStats.CurrentHealth, 0.f);
    EXPECT_EQ(level().zombiesKilled, 1);
    EXPECT_FALSE(agent);
    EXPECT_FALSE(marker);
    // 2.5 s: the drop at (-2, 0, 0.5) from the corpse, and the zombie switched off; gone by 5 s.
    Handle<GameObject> corpse(&o);
    seconds(2.6f);
    ASSERT_TRUE(corpse);
    EXPECT_FALSE(corpse->activeSelf());
    bool dropped = false;
    // The corpse lies at (-5, 0, -5), so the offset puts the drop at (-7, 0, -4.5). The 0.3 m
    // allows for small shifts of the body.
    for (const auto& obj : world.objects())
        if (obj->name == "ZombieDeadParticles(Clone)" && distance(obj->transform().position(), Vec3(-7, 0, -4.5f)) < 0.3f)
            dropped = true;
    EXPECT_TRUE(dropped);
}

TEST_F(ZombieHealth, AnimatedDeathFadesTheBodyAway) {
    RotwalkZombieStateManager& z = zombie(Vec3(-5, 0, -5));
    z.ZombieHealthStats.fadeZombieMesh = true;
    // With a delay and a duration of 0.5 s each, the checks fall at 0.4 s (still opaque), 0.75 s
    // (about half faded) and 1.25 s (body removed).
    z.ZombieHealthStats.fadeDelay = 0.5f;
    z.ZombieHealthStats.fadeDuration = 0.5f;
    frames(2);
    Handle<GameObject> body(&z.gameObject());
    Handle<MeshRenderer> skin = z.ZombieHealthStats.allRenderers.front();
    Vec3 rgb(skin->color);
    z.onDamage(100);
    seconds(0.4f);
    EXPECT_EQ(skin->color.a, 1.f);
    seconds(0.35f);
    ASSERT_TRUE(skin);
    EXPECT_LT(skin->color.a, 1.f);
    EXPECT_EQ(Vec3(skin->color), rgb);  // only the opacity fades
    seconds(0.5f);
    EXPECT_FALSE(body);  // removed when the fade ends, before the 2.5 s drop
}

TEST_F(ZombieHealth, RagdollDeathGoesLimpAndLeavesTheBody) {
    RotwalkZombieStateManager& z = zombie(Vec3(-5, 0, -5), "ZombieRunner");
    frames(2);
    GameObject& o = z.gameObject();
    Handle<GameObject> body(&o);
    Ragdoll* doll = o.getComponent<Ragdoll>();
    ASSERT_NE(doll, nullptr);
    EXPECT_FALSE(doll->isActive());
    z.onDamage(500);
    EXPECT_TRUE(doll->isActive());
    frames(1);
    // The manager is destroyed while its object lives on, so z must not be used from here on; the
    // rest of the test goes through the ragdoll and the handle.
    EXPECT_EQ(o.getComponent<RotwalkZombieStateManager>(), nullptr);  // the body lies as a ragdoll
    Vec3 hips = doll->bodies().front()->transform().position();
    seconds(1);
    EXPECT_NE(doll->bodies().front()->transform().position(), hips);  // it fell
    // With the second above this makes about 5.2 s since the death, just past the 5 s at which the
    // body is cleared.
    seconds(4.2f);
    EXPECT_FALSE(body);
}

TEST_F(ZombieHealth, AStaggeredChaserKeepsRunningAndHoldsItsState) {
    RotwalkZombieStateManager& z = zombie(Vec3(-5, 0, -5));
    frames(2);
    z.chaseBehaviour.targetPosition = &player();
    z.currentZombieState = ZombieStates::Chasing;
    frames(10);
    // Without this the hit could land in the first 2 s of game time, bring no reaction, and the
    // cool-down awaited below would never start.
    pastStart();
    z.onDamage(5);  // the hit reaction freezes motion...
    ASSERT_TRUE(runUntil([&] { return z.ZombieHealthStats.cooldown; }, 1.f));
    // ...and the chaser runs through it at speed 2 for the cool-down, its state unchanged.
    EXPECT_EQ(z.zombieSpeed, 2.f);
    EXPECT_EQ(z.Locomotion.RotwalkAgent->speed, 2.f);
    z.currentZombieState = ZombieStates::Patrolling;  // a state that would be chosen again...
    z._globalDelayTimer = 0;                           // ...as Idle, were states chosen now
    // This wait has to end within the cool-down; once that is over the manager chooses states
    // again and Patrolling would rightly be replaced.
    seconds(0.4f);
    EXPECT_EQ(z.currentZombieState, ZombieStates::Patrolling);
    // Both flags have to clear, as either the cool-down or the frozen motion may be the last to
    // end. Only then does the zeroed timer turn the state to Idle.
    ASSERT_TRUE(runUntil([&] { return !z.ZombieHealthStats.cooldown && !z.ZombieHealthStats.DisableMotion; }, 2.f));
    frames(2);
    EXPECT_EQ(z.currentZombieState, ZombieStates::Idle);
}

TEST_F(ZombieHealth, DamageRegionsHurtAtOnceThenAboutOnceASecond) {
    RotwalkZombieStateManager& z = zombie(Vec3(-5, 0, -5));
    GameObject& pool = world.createObject("Acid");
    pool.transform().setPosition(Vec3(-5, 0.5f, -5));
    BoxCollider& trigger = pool.addComponent<BoxCollider>();
    trigger.isTrigger = true;
    trigger.size = Vec3(3, 1, 3);
    AIDamageRegion& region = pool.addComponent<AIDamageRegion>();
    region.DamagePerSecond = 4;
    // Far more than the usual 50, so that the zombie outlives the test and each loss of 4 can be
    // read off.
    z.ZombieHealthStats.Health = 1000;
    z.ZombieHealthStats.CurrentHealth = 1000;
    // The short limit proves the first hurt comes on contact, not after a full second: 1000 - 4 =
    // 996.
    ASSERT_TRUE(runUntil([&] { return z.ZombieHealthStats.CurrentHealth < 1000; }, 0.2f));
    EXPECT_EQ(z.ZombieHealthStats.CurrentHealth, 996.f);
    seconds(3.05f);
    // Three more hurts in about 3 s give 996 - 12 = 984. The tolerance of 4 allows one hurt more
    // or less, as the interval is only roughly a second.
    EXPECT_NEAR(z.ZombieHealthStats.CurrentHealth, 984.f, 4.f);
}

TEST_F(ZombieHealth, DamageThatIsNotANumberIsRefused) {
    RotwalkZombieStateManager& z = zombie(Vec3(-5, 0, -5));
    frames(1);
    LogCapture log;
    // Subtracting a NaN would make the health NaN, and no comparison with zero would hold after
    // that, so the zombie could never die.
    z.onDamage(std::numeric_limits<float>::quiet_NaN());
    EXPECT_TRUE(log.contains("damage that is not a number refused"));
    EXPECT_EQ(z.ZombieHealthStats.CurrentHealth, 50.f);
    EXPECT_NE(z.currentZombieState, ZombieStates::Die);
}

TEST_F(ZombieHealth, ScriptsReachTheHealthAsAShotWould) {
    RotwalkZombieStateManager& z = zombie(Vec3(-5, 0, -5));
    frames(1);
    std::string path = z.gameObject().path();
    std::ostringstream out;
    // The quotes enclose the object's path together with the component and member, and the
    // argument follows outside them. 50 - 20 leaves the 30 read back below through the nested
    // health record.
    EXPECT_EQ(rt.console().execute("call \"" + path + "/RotwalkZombieStateManager.onDamage\" 20", out), "");
    EXPECT_EQ(z.ZombieHealthStats.CurrentHealth, 30.f);
    EXPECT_EQ(rt.console().execute("get \"" + path + "/RotwalkZombieStateManager.ZombieHealthStats.CurrentHealth\"", out), "");
    EXPECT_NE(out.str().find("30"), std::string::npos);
}

TEST_F(ZombieHealth, AZombieWithoutAnAnimatorSaysSoAndStillDies) {
    GameObject& o = world.createObject("Bare");
    // Opened before the components are added, so that an error logged while they are being set up
    // is caught too.
    LogCapture log;
    {
        World::ConstructionScope scope(world);
        o.transform().setPosition(Vec3(-5, 0, -5));
        o.addComponent<CapsuleCollider>();
        o.addComponent<NavMeshAgent>();
        o.addComponent<RotwalkZombieStateManager>();
    }
    EXPECT_EQ(log.count(LogLevel::Error), 1);
    EXPECT_TRUE(log.contains("has no animator"));
    auto& z = *o.getComponent<RotwalkZombieStateManager>();
    frames(30);
    z.onDamage(60);
    EXPECT_EQ(z.currentZombieState, ZombieStates::Die);
}

}  // namespace
}  // namespace fl::test
