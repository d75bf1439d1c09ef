// Hitscan fire in a bare world with physics: rays, spread, tracers, impacts, pushes, damage order.
#include <gtest/gtest.h>

#include "content/weapons/weapon_content.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "game/actors/Crate.h"
#include "game/actors/SoldierHealth.h"
#include "game/actors/Tracer.h"
#include "game/actors/explosive.h"
#include "engine/core/log.h"
#include "game/core/Surfaces.h"
#include "game/enemies/RotwalkZombieStateManager.h"
#include "game/weapons/raycastfire.h"

using namespace fl;

namespace {

// Fires rays from one shooter in a world with little more than physics and the weapon templates,
// and checks what the hits leave behind. The shooter stands at (0, 1, 0) facing +z, so a target at
// height 1 on the z axis is on the line of fire. Tests set spread, ray count, damage or force on
// the shared rays component, call fire(), firebullet() or fireMelee(), and then look up spawned
// objects by name. Marks, tracers and damage are there as soon as the call returns, while the push
// of a ray shows only after a physics step. Targets moved by hand are followed by
// syncTransforms(), so that rays meet them where they now stand.
struct HitscanFixture : ::testing::Test {
    World world;
    PhysicsWorld& physics = world.addService<PhysicsWorld>();
    raycastfire* rays = nullptr;

    HitscanFixture() {
        // The prefabs below are given by name, so their templates have to be registered before the
        // first shot.
        content::registerWeaponTemplates(world);
        GameObject& o = world.createObject("RayFirer");
        o.transform().setPosition(Vec3(0, 1, 0));
        rays = &o.addComponent<raycastfire>();
        rays->lineprefab = "Tracer";
        rays->impactnormal = "ImpactNormal";
        rays->impactblood = "ImpactBlood";
        rays->impactmetal = "ImpactMetal";
        rays->impactmelee = "ImpactMelee";
    }
    // Puts a box on the line of fire, centred at depth z; with the default size its front face is
    // 0.1 nearer. The sync lets a ray hit it at once, without running a frame.
    GameObject& wall(const char* tag, float z, Vec3 size = Vec3(20, 20, 0.2f)) {
        GameObject& o = world.createObject(std::string("Wall_") + tag);
        o.tag = tag;
        o.transform().setPosition(Vec3(0, 1, z));
        o.addComponent<BoxCollider>().size = size;
        physics.syncTransforms();
        return o;
    }
    // Objects waiting to be destroyed are still listed by the world, so they are skipped. The name
    // must match in full, including "(Clone)" for spawned copies.
    size_t count(std::string_view name) {
        size_t n = 0;
        for (const auto& o : world.objects())
            if (!o->destroyRequested() && o->name == name) ++n;
        return n;
    }
    // Same filter as count(), but returns the objects. The world owns them, so the pointers last
    // only until they are destroyed.
    std::vector<GameObject*> all(std::string_view name) {
        std::vector<GameObject*> out;
        for (const auto& o : world.objects())
            if (!o->destroyRequested() && o->name == name) out.push_back(o.get());
        return out;
    }
};

TEST_F(HitscanFixture, EightRaysEachWithItsOwnSpreadTracerImpactAndPush) {
    GameObject& target = wall("metal", 5, Vec3(20, 20, 0.5f));
    Rigidbody& rb = target.addComponent<Rigidbody>();
    // Without gravity and with a mass of 1, the speed gained comes from the pushes alone.
    rb.useGravity = false;
    rb.mass = 1;
    physics.syncTransforms();
    rays->projectilecount = 8;
    rays->inaccuracy = 0.2f;
    rays->force = 10;
    rays->fire();
    EXPECT_EQ(count("Tracer(Clone)"), 8u);
    auto marks = all("ImpactMetal(Clone)");
    ASSERT_EQ(marks.size(), 8u);
    for (GameObject* m : marks) EXPECT_EQ(m->transform().parent(), &target.transform());  // stuck to what it hit
    // Each ray drew its own spread: no two marks in the same place.
    for (size_t i = 0; i < marks.size(); ++i)
        for (size_t j = i + 1; j < marks.size(); ++j)
            EXPECT_GT(distance(marks[i]->transform().position(), marks[j]->transform().position()), 1e-4f);
    // Eight pushes of forward × 10 for one fixed step.
    world.runFrame(world.time().fixedDeltaTime());
    // Force times step over mass, eight times: a step of 0.02 s would give 8 * 10 * 0.02 / 1 =
    // 1.6.
    EXPECT_NEAR(rb.velocity().z, 8 * 10 * world.time().fixedDeltaTime() / rb.mass, 0.05f);
}

TEST_F(HitscanFixture, ZeroSpreadFollowsForwardAndAMissLeavesNothing) {
    rays->projectilecount = 3;
    rays->inaccuracy = 0;
    rays->fire();
    EXPECT_EQ(count("Tracer(Clone)"), 0u);  // nothing there yet

    wall("Untagged", 6);
    rays->fire();
    auto marks = all("ImpactNormal(Clone)");
    ASSERT_EQ(marks.size(), 3u);
    for (GameObject* m : marks) {
        EXPECT_NEAR(m->transform().position().x, 0.f, 1e-4f);
        EXPECT_NEAR(m->transform().position().y, 1.f, 1e-4f);
    }
    auto lines = all("Tracer(Clone)");
    ASSERT_EQ(lines.size(), 3u);
    // points[1] is the tracer's far end. It stops on the wall's front face: centre 6 minus half of
    // the 0.2 thickness is 5.9.
    EXPECT_NEAR(lines[0]->getComponent<Tracer>()->points[1].z, 5.9f, 1e-3f);
    // With no projectiles fire() does nothing, so the three tracers from the previous call are
    // still the whole count.
    rays->projectilecount = 0;
    rays->fire();
    EXPECT_EQ(count("Tracer(Clone)"), 3u);
}

TEST_F(HitscanFixture, EverySurfaceGetsTheImpactOfItsRowAndAnUnknownTagNone) {
    // Gives each impact kind its template from the table, beyond the four the fixture sets, so
    // that no row fails merely for lack of a prefab.
    for (const ImpactRecord& impact : kImpacts) rays->impactTemplate(impact.impact) = std::string(impact.templateName);
    rays->inaccuracy = 0;
    for (const Surface& surface : kSurfaces) {
        GameObject& target = wall(std::string(surface.tag).c_str(), 4);
        rays->firebullet();
        const std::string mark = std::string(impactRecord(surface.impact).templateName) + "(Clone)";
        EXPECT_EQ(count(mark), 1u) << surface.tag;
        world.destroy(target);  // and the mark with it
        // destroy() only requests the removal. Flushing takes the wall and its mark out now, so
        // the next wall at the same place is hit by its own ray and counted from zero.
        world.flushDestroyed();
    }
    // The tag has no row in kSurfaces, so the ray hits but no impact can be chosen.
    wall("Gravel", 4);
    rays->firebullet();
    for (const ImpactRecord& impact : kImpacts)
        EXPECT_EQ(count(std::string(impact.templateName) + "(Clone)"), 0u) << "a tag that is no surface leaves no mark";
}

TEST_F(HitscanFixture, SoldierHitsDamageByHitBoxAndATaggedHitBoxOnlyBleeds) {
    rays->inaccuracy = 0;
    rays->damage = 20;
    GameObject& soldier = content::buildSoldierBody(world, Vec3(0, -0.75f, 4));  // head at ray height
    physics.syncTransforms();
    auto* health = soldier.getComponent<SoldierHealth>();
    rays->fire();
    // 20 damage times 2.5 for the head is 50, which leaves 50 of 100.
    EXPECT_FLOAT_EQ(health->health, 100 - 20 * 2.5f);  // "Damage" at face value, then the head's extra
    EXPECT_TRUE(health->lastHitHead);
    EXPECT_TRUE(health->lastHitByPlayer);

    // The torso sits 1.1 above the body's origin, so an origin at -0.1 brings it to the ray's
    // height of 1.
    soldier.transform().setPosition(Vec3(0, 1 - 1.1f, 4));  // now the torso is on the line
    physics.syncTransforms();
    rays->fire();
    // The torso takes the plain 20 with no extra: 50 becomes 30.
    EXPECT_FLOAT_EQ(health->health, 50 - 20);
    EXPECT_FALSE(health->lastHitHead);

    // Tagging the struck hit box as a surface makes the ray stop at the impact step, before damage
    // is handed on, so health stays at 30.
    world.find("EnemySoldier/mixamorig:Hips")->tag = "flesh";
    rays->fire();
    EXPECT_FLOAT_EQ(health->health, 30);  // surface first: only the blood mark
    EXPECT_EQ(count("ImpactBlood(Clone)"), 1u);
}

TEST_F(HitscanFixture, AKillingShotLetsTheSoldierGoLimpAndThrowsTheLimbItStruck) {
    rays->inaccuracy = 0;
    // Well above the soldier's 100 health, so a single shot kills.
    rays->damage = 500;
    rays->force = 400;
    GameObject& soldier = content::buildSoldierBody(world, Vec3(0, -0.1f, 4));  // the hips on the line
    physics.syncTransforms();
    rays->fire();
    auto* health = soldier.getComponent<SoldierHealth>();
    EXPECT_TRUE(health->dead);
    auto* doll = soldier.getComponent<Ragdoll>();
    ASSERT_TRUE(doll && doll->isActive());
    // The limb's push turns into velocity only when physics steps, so one step has to run before
    // the hips are measured.
    physics.step(0.02f);
    Rigidbody* hips = world.find("EnemySoldier/mixamorig:Hips")->getComponent<Rigidbody>();
    EXPECT_GT(hips->velocity().z, 0.1f) << "pushed along the shot";
    // The body now only bleeds: no more damage, no second death.
    rays->fire();
    // A count of one means the killing shot left no blood mark and only this second shot did.
    EXPECT_EQ(count("ImpactBlood(Clone)"), 1u);
}

TEST_F(HitscanFixture, AShotSetsOffABarrelThatPushesAndHurtsWhatIsNear) {
    rays->inaccuracy = 0;
    GameObject& barrel = world.createObject("Barrel");
    barrel.tag = "Explosive";
    barrel.transform().setPosition(Vec3(0, 1, 5));
    barrel.addComponent<SphereCollider>().radius = 0.4f;
    explosive& bomb = barrel.addComponent<explosive>();
    // The soldier at x = 2 and the ball at x = -1.5 stand off the line of fire, so only the blast
    // can reach them.
    GameObject& soldier = content::buildSoldierBody(world, Vec3(2, 0, 5));
    GameObject& ball = world.createObject("Ball");
    ball.transform().setPosition(Vec3(-1.5f, 1, 5));
    ball.addComponent<SphereCollider>().radius = 0.3f;
    Rigidbody& rb = ball.addComponent<Rigidbody>();
    rb.useGravity = false;
    physics.syncTransforms();

    rays->fire();
    EXPECT_TRUE(bomb.exploded);
    // The barrel is only marked for destruction at this point, which is why barrel and bomb can
    // still be read here.
    EXPECT_TRUE(barrel.destroyRequested());
    EXPECT_LT(soldier.getComponent<SoldierHealth>()->health, 100.f);
    // The ball is on the negative x side of the barrel, so away from the blast means a negative x
    // speed.
    EXPECT_LT(rb.velocity().x, -0.1f);  // thrown away from the blast
    EXPECT_EQ(count("Explosion(Clone)"), 1u);
}

TEST_F(HitscanFixture, MeleeUsesFixedValuesAndHurtsOnlyDamageReceivers) {
    // The component's own values must not matter to a strike.
    rays->damage = 999;
    rays->range = 100;
    rays->inaccuracy = 0;
    // The front face is at 2.5 - 0.5 = 2, inside the melee reach of 3.
    GameObject& crate = wall("wood", 2.5f, Vec3(1, 1, 1));
    auto& c = crate.addComponent<Crate>();
    c.health = 120;
    rays->fireMelee();
    // The strike takes a fixed 50, so 120 becomes 70; the component's damage of 999 would have
    // emptied the crate.
    EXPECT_FLOAT_EQ(c.health, 70);
    EXPECT_EQ(count("ImpactMelee(Clone)"), 1u);
    EXPECT_EQ(count("Tracer(Clone)"), 0u);  // no tracer for melee

    // The near face is now at 4.2 - 0.5 = 3.7. The component's range of 100 would still reach it,
    // the strike's own 3 does not.
    crate.transform().setPosition(Vec3(0, 1, 4.2f));  // beyond the 3-unit reach
    physics.syncTransforms();
    rays->fireMelee();
    EXPECT_FLOAT_EQ(c.health, 70);

    // A body with no "Damage" receiver (a zombie has none) takes nothing and only gets the mark.
    GameObject& flesh = wall("flesh", 1.5f, Vec3(1, 1, 0.2f));
    rays->fireMelee();
    EXPECT_EQ(count("ImpactBlood(Clone)"), 1u);
    (void)flesh;
}

}  // namespace

namespace {

// A shot that strikes a zombie reaches its health record; a tagged surface only gets the impact.
TEST_F(HitscanFixture, AShotOnAZombieReachesItsHealthRecord) {
    rays->inaccuracy = 0;
    rays->damage = 12;
    GameObject& zombie = wall("Untagged", 5, Vec3(1, 2, 0.5f));
    LogCapture quiet;  // a bare zombie: no animator, no agent
    RotwalkZombieStateManager& z = zombie.addComponent<RotwalkZombieStateManager>();
    z.ZombieHealthStats.CurrentHealth = 50;
    // Adding the zombie component replaces the "Untagged" tag the wall was made with, and that is
    // what keeps the shot from being treated as a plain surface hit.
    EXPECT_EQ(zombie.tag, "RotwalkZombie");
    rays->firebullet();
    // 50 - 12 = 38: the shot's damage arrives unchanged.
    EXPECT_EQ(z.ZombieHealthStats.CurrentHealth, 38.f);
    EXPECT_EQ(count("ImpactNormal(Clone)"), 0u);
    // A surface tag wins over the zombie component still on the object, so the second shot leaves
    // health at 38.
    zombie.tag = "flesh";
    rays->firebullet();
    EXPECT_EQ(z.ZombieHealthStats.CurrentHealth, 38.f);
}

}  // namespace
