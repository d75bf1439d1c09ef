// Friendly soldiers among zombies: they shoot them, and the zombies' blows reach their health.
#include "enemies/zombie_fixture.h"
#include "game/actors/SoldierAI.h"
#include "game/actors/SoldierBrain.h"
#include "game/actors/SoldierHealth.h"

namespace fl::test {
namespace {

TEST_F(ZombieYardFixture, AFriendlySoldierShootsZombiesAndTheirBlowsReachItsHealthOnce) {
    LogCapture quiet;
    GameObject* s = world.instantiate("FriendlySoldier", Vec3(-3, 0, -8));
    ASSERT_NE(s, nullptr);
    auto& brain = *s->getComponent<SoldierBrain>();
    auto& view = *s->getComponent<SoldierAI>();
    auto& health = *s->getComponent<SoldierHealth>();
    frames(2);
    float full = health.health;
    EXPECT_EQ(view.Health, static_cast<int>(full));
    view.onDamage(40);  // a zombie's blow
    EXPECT_FLOAT_EQ(health.health, full - 40);
    s->sendMessageUpwards("Damage", 10.f);  // a shot or a blast: taken once, by the health record
    EXPECT_FLOAT_EQ(health.health, full - 50);
    frames(1);
    EXPECT_EQ(view.Health, static_cast<int>(full - 50));
    view.Health = 5;  // written from outside: it goes through to the record
    frames(1);
    EXPECT_FLOAT_EQ(health.health, 5);
    health.health = full;
    frames(1);

    RotwalkZombieStateManager& z = zombie(Vec3(-3, 0, 4));
    ASSERT_TRUE(runUntil([&] { return z.currentZombieState == ZombieStates::Die || !z.isActiveAndEnabled(); }, 12));
    EXPECT_GT(brain.hits, 0);
    EXPECT_FALSE(health.dead);
}

}  // namespace
}  // namespace fl::test
