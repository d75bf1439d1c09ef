// Zombie idle, hunger and eating, and the state manager: target choice by priority, noise, food,
// destination markers and patrols, wave zombies, and crossing links.

#include "enemies/zombie_fixture.h"
#include "game/hud/InGameProperties.h"
#include "game/enemies/AudioTarget.h"
#include "game/enemies/ZombiePaths.h"

namespace fl::test {
namespace {

using ZombieBehaviour = ZombieYardFixture;

GameObject& food(World& w, Vec3 at) {
    GameObject& f = w.createObject("Carcass");
    f.tag = "Food";
    f.setLayer(Layers::Food);
    f.transform().setPosition(at);
    SphereCollider& s = f.addComponent<SphereCollider>();
    s.isTrigger = true;
    s.radius = 0.8f;
    f.addComponent<FoodObject>();
    return f;
}

TEST_F(ZombieBehaviour, HungerWaitsFifteenSecondsThenFallsAndSnapsToNothing) {
    RotwalkZombieStateManager& z = zombie(Vec3(-10, 0, -10));
    ZombieEatingBehaviour& e = z.eatingBehaviour;
    e.depletionRate = 20;
    seconds(14.8f);
    EXPECT_EQ(e.currentHunger, 100.f);
    EXPECT_FALSE(e.canEat);
    seconds(1.0f);
    EXPECT_TRUE(e.canEat);
    EXPECT_LT(e.currentHunger, 100.f);
    seconds(5.5f);  // 20 a second: down to at most 1, then nothing
    EXPECT_EQ(e.currentHunger, 0.f);
}

TEST_F(ZombieBehaviour, AHungryZombieGoesForFoodEatsAndIsInterruptedByAHit) {
    GameObject& meal = food(world, Vec3(-4, 0, -10));
    RotwalkZombieStateManager& z = zombie(Vec3(-10, 0, -10));
    z.transform().setRotation(quatFromEuler(Vec3(0, 90, 0)));  // looking at the food
    ZombieEatingBehaviour& e = z.eatingBehaviour;
    e.bellyFilledDuration = 0.1f;
    e.depletionRate = 200;
    ASSERT_TRUE(runUntil([&] { return e.currentHunger == 0; }, 2.f));
    // Seen: chased, taken from the others, eaten on touch.
    ASSERT_TRUE(runUntil([&] { return e.currentFoodSource.get() == &meal; }, 2.f));
    EXPECT_EQ(meal.getComponent<FoodObject>()->_availability, FoodAvailability::UnAvailable);
    EXPECT_EQ(z.currentZombieState, ZombieStates::Chasing);
    ASSERT_TRUE(runUntil([&] { return e.isEating; }, 15.f));
    EXPECT_EQ(z.currentZombieState, ZombieStates::Eating);
    EXPECT_EQ(meal.getComponent<FoodObject>()->_Zombie.get(), &z);
    ASSERT_TRUE(runUntil([&] { return z.animBool("Eating") && z._animator->getCurrentAnimatorStateInfo(0).isName("Biting Loop"); }, 2.f));
    seconds(0.2f);
    EXPECT_TRUE(e.Pfx && e.Pfx->isPlaying());  // the gore only while biting
    float hunger = e.currentHunger;
    seconds(1);
    EXPECT_NEAR(e.currentHunger - hunger, 6.f, 0.3f);
    // A hit ends the meal at once with a full belly; the food is free again.
    pastStart();
    z.onDamage(5);
    EXPECT_FALSE(e.isEating);
    EXPECT_EQ(e.currentHunger, 100.f);
    EXPECT_FALSE(e.canEat);
    EXPECT_EQ(e._timer, 0.f);
    EXPECT_EQ(meal.getComponent<FoodObject>()->_availability, FoodAvailability::Available);
    EXPECT_EQ(z.currentZombieState, ZombieStates::Patrolling);
}

TEST_F(ZombieBehaviour, AMealFromNothingEndsAtNinetyNine) {
    RotwalkZombieStateManager& z = zombie(Vec3(-10, 0, -10));
    ZombieEatingBehaviour& e = z.eatingBehaviour;
    e.currentHunger = 0;
    e.canEat = true;
    float dt = world.time().deltaTime();  // each step eats for the time of a frame
    int steps = 0;
    while (e.currentHunger < 99 && steps < 2000) {
        e.Eat();
        ++steps;
    }
    EXPECT_FALSE(e.isEating);  // ended by itself...
    EXPECT_EQ(e.currentHunger, 100.f);  // ...with a full belly
    EXPECT_NEAR(steps * dt, 16.5f, 0.1f);
}

TEST_F(ZombieBehaviour, IdlingFadesTheWalkAndCountsTowardThePatrol) {
    RotwalkZombieStateManager& z = zombie(Vec3(-10, 0, -10));
    z.Locomotion.walkAnimation = 1;
    z.chaseBehaviour.currentChasingTargetTag = "Player";
    seconds(1);
    EXPECT_LT(z.Locomotion.walkAnimation, 0.01f);
    EXPECT_TRUE(z.chaseBehaviour.currentChasingTargetTag.empty());
    EXPECT_TRUE(z.Locomotion.RotwalkAgent->isStopped);
    EXPECT_NEAR(z._globalDelayTimer, 1.f, 0.1f);
    seconds(2.5f);
    EXPECT_GE(z._globalDelayTimer, 3.f);
    EXPECT_EQ(z.currentZombieState, ZombieStates::Patrolling);
}

TEST_F(ZombieBehaviour, TargetPrioritiesDecideWhatIsChased) {
    RotwalkZombieStateManager& z = zombie(Vec3(-10, 0, -10));
    z.sightBehaviour.targetsToDetect = {{"Player", 2}, {"ShooterAI", 2}, {"Dog", 1}};
    frames(1);
    GameObject& dog = world.createObject("Dog");
    dog.tag = "Dog";
    GameObject& soldier = world.createObject("Soldier");
    soldier.tag = "ShooterAI";
    auto& chase = z.chaseBehaviour;
    chase.CanChaseThisTarget(player());
    EXPECT_EQ(chase.targetPosition.get(), &player());
    chase.CanChaseThisTarget(dog);  // lower: kept on the player
    EXPECT_EQ(chase.targetPosition.get(), &player());
    chase.CanChaseThisTarget(soldier);  // equal: switches
    EXPECT_EQ(chase.targetPosition.get(), &soldier);
    EXPECT_EQ(chase.currentChasingTargetTag, "ShooterAI");
    EXPECT_EQ(z.currentZombieState, ZombieStates::Chasing);
}

TEST_F(ZombieBehaviour, ANoiseIsHeardAndItsPlaceVisited) {
    GameObject& radio = world.createObject("Radio");
    radio.transform().setPosition(Vec3(-2, 0.6f, -10));  // on a crate: its marker is at a zombie's hips
    AudioTarget& noise = radio.addComponent<AudioTarget>();
    noise.AudioRange = 4;
    RotwalkZombieStateManager& z = zombie(Vec3(-14, 0, -10));  // 12 m away: heard through the sensor
    z.transform().setRotation(quatFromEuler(Vec3(0, 180, 0)));  // looking away
    frames(2);
    noise.EnableAudioTarget();
    ASSERT_TRUE(runUntil([&] { return z.chaseBehaviour.targetPosition.get() == &radio; }, 1.f));
    EXPECT_EQ(z.currentZombieState, ZombieStates::Chasing);
    // The noise becomes a destination marker: reaching it, the zombie idles there.
    EXPECT_TRUE(runUntil([&] { return z.currentZombieState == ZombieStates::Idle; }, 25.f));
    EXPECT_LT(distance(z.transform().position(), radio.transform().position()), 1.5f);
    EXPECT_TRUE(z.patrolBehaviour.resetPath);
}

TEST_F(ZombieBehaviour, AtTheMarkerItIdlesThreeSecondsThenPatrolsFromTheFirstWaypoint) {
    GameObject& path = world.createObject("Path");
    for (Vec3 p : {Vec3(-12, 0, 6), Vec3(-4, 0, 6)}) {
        GameObject& w = world.createObject("Waypoint", &path.transform());
        w.transform().setPosition(p);
    }
    {
        World::ConstructionScope scope(world);
        path.addComponent<WaypointsPath>();
    }
    RotwalkZombieStateManager& z = zombie(Vec3(-12, 0, -6), "Zombie", &path);
    frames(1);
    // Lost the player: it walks to the last known position.
    z.chaseBehaviour.currentChasingTargetTag = "Player";
    z.currentZombieState = ZombieStates::Chasing;
    player().transform().setPosition(Vec3(-12, 0, -2));
    z.SetLastPlayerPositionVector(player());
    player().transform().setPosition(Vec3(15, 0, 15));
    GameObject* marker = z.chaseBehaviour.lastPlayerPosition.get();
    ASSERT_NE(marker, nullptr);
    EXPECT_TRUE(marker->activeSelf());
    EXPECT_EQ(z.chaseBehaviour.targetPosition.get(), marker);
    ASSERT_TRUE(runUntil([&] { return z.currentZombieState == ZombieStates::Idle; }, 15.f));
    EXPECT_FALSE(marker->activeSelf());
    float idleFrom = now();
    ASSERT_TRUE(runUntil([&] { return z.currentZombieState == ZombieStates::Patrolling; }, 5.f));
    EXPECT_NEAR(now() - idleFrom, 3.f, 0.15f);
    frames(2);
    EXPECT_EQ(z.patrolBehaviour.currentWaypoint, 0);
    EXPECT_EQ(z.patrolBehaviour.nextWaypoint, 1);
    EXPECT_LT(distance(z.Locomotion.RotwalkAgent->destination(), Vec3(-12, 0, 6)), 0.01f);
}

TEST_F(ZombieBehaviour, WaveZombiesChaseTheTargetAndIgnoreNoiseMarkersAndFood) {
    RotwalkZombieStateManager& z = zombie(Vec3(-10, 0, -10));
    z.gameObject().addComponent<SpawnHelper>().Initialize(&player(), 0, nullptr, nullptr);
    frames(2);
    EXPECT_EQ(z.currentZombieState, ZombieStates::Chasing);
    EXPECT_EQ(z.chaseBehaviour.targetPosition.get(), &player());
    // Triggers of every kind change nothing.
    GameObject& meal = food(world, z.transform().position());
    GameObject& marker = world.createObject("Marker");
    marker.tag = "Destination";
    z.onTriggerEnter(*meal.getComponent<Collider>());
    marker.addComponent<SphereCollider>().isTrigger = true;
    z.onTriggerEnter(*marker.getComponent<Collider>());
    EXPECT_EQ(z.currentZombieState, ZombieStates::Chasing);
    // After an attack it chases again.
    z.currentZombieState = ZombieStates::Patrolling;
    frames(2);
    EXPECT_EQ(z.currentZombieState, ZombieStates::Chasing);
}

// A fence across the yard's west half and a vault link over it, its ends named "Vault" (start, south)
// and "Jump" (end, north).
void vaultFence(World& world) {
    GameObject& fence = world.createObject("Fence");
    fence.transform().setPosition(Vec3(-10, 0.6f, 0));
    fence.addComponent<BoxCollider>().size = Vec3(20, 1.2f, 0.2f);
    GameObject& a = world.createObject("A");
    a.transform().setPosition(Vec3(-12, 0, -1));
    GameObject& b = world.createObject("B");
    b.transform().setPosition(Vec3(-12, 0, 1));
    GameObject& linkObject = world.createObject("Vault");
    OffMeshLink& link = linkObject.addComponent<OffMeshLink>();
    link.startTransform = &a;
    link.endTransform = &b;
    link.area = 3;
    OffMeshLinkIdentifier& names = linkObject.addComponent<OffMeshLinkIdentifier>();
    names.startBoolName = "Vault";
    names.endBoolName = "Jump";
    world.find("Navigation")->getComponent<NavMeshSurface>()->BuildNavMesh();
}

TEST_F(ZombieBehaviour, AZombieVaultsALinkWithTheAnimationItsEndNames) {
    vaultFence(world);
    // Make the yard's wall a fence too, so the way round is long.
    RotwalkZombieStateManager& z = zombie(Vec3(-12, 0, -5));
    frames(2);
    z.chaseBehaviour.targetPosition = &player();
    player().transform().setPosition(Vec3(-12, 0, 5));
    z.currentZombieState = ZombieStates::Chasing;
    ASSERT_TRUE(runUntil([&] { return z.offmeshBehaviour.isTraversing; }, 12.f));
    EXPECT_EQ(z.offmeshBehaviour.currentAnimatorBool, "Vault");  // it came from the start end
    EXPECT_TRUE(z.animBool("Vault"));
    EXPECT_NEAR(z.offmeshBehaviour.currentTransitDuration, 1.0f, 1e-4f);
    float peak = 0;
    ASSERT_TRUE(runUntil(
        [&] {
            peak = std::max(peak, z.transform().position().y);
            return !z.offmeshBehaviour.isTraversing;
        },
        3.f));
    EXPECT_GT(peak, 0.6f);  // lifted over the fence
    EXPECT_FALSE(z.animBool("Vault"));
    EXPECT_FALSE(z.Locomotion.RotwalkAgent->isOnOffMeshLink());
    EXPECT_GT(z.transform().position().z, 0.5f);
}

TEST_F(ZombieBehaviour, AZombieShotDeadOnTheWayOverFinishesTheVaultWithoutAnError) {
    vaultFence(world);
    RotwalkZombieStateManager& z = zombie(Vec3(-12, 0, -5));
    frames(2);
    z.chaseBehaviour.targetPosition = &player();
    player().transform().setPosition(Vec3(-12, 0, 5));
    z.currentZombieState = ZombieStates::Chasing;
    // The HUD's death controller, which the zombie plays from its death on.
    world.createObject("HUD").addComponent<InGameProperties>().animatorController = content::zombieDeathController();
    ASSERT_TRUE(runUntil([&] { return z.offmeshBehaviour.isTraversing; }, 12.f));
    LogCapture log;
    z.ZombieHealthStats.onDamage(100000);
    ASSERT_EQ(z.currentZombieState, ZombieStates::Die);
    EXPECT_TRUE(runUntil([&] { return !z.offmeshBehaviour.isTraversing; }, 3.f));
    for (const LogLine& line : log.lines()) EXPECT_NE(line.level, LogLevel::Error) << line.text;
}

}  // namespace
}  // namespace fl::test
