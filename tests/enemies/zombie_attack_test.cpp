// Zombie attack: the target search (cone, walls, targets of each kind), the blows and their damage,
// the mirror preference, leaving an attack outside zombie mode, barricades and soldiers.

#include "enemies/zombie_fixture.h"
#include "game/actors/Barricade.h"
#include "game/actors/SoldierAI.h"
#include "game/actors/SoldierBrain.h"

namespace fl::test {
namespace {

using ZombieAttack = ZombieYardFixture;

// The cone: a target counts only while its bearing is below half the cone's angle (a cone of
// no width sees nothing, even dead ahead).
TEST_F(ZombieAttack, TheConeIsStrictAtHalfItsAngle) {
    RotwalkZombieStateManager& z = zombie(Vec3(0));
    frames(2);
    struct Case {
        float angle, bearing;
        bool attacks;
    } cases[] = {{90, 0, true}, {90, 40, true}, {90, -40, true}, {90, 50, false}, {90, 150, false}, {0, 0, false}, {0.5f, 0, true}};
    for (const Case& c : cases) {
        z.attackBehaviour.Angle = c.angle;
        z.transform().setRotation(identityQuat());
        z.currentZombieState = ZombieStates::Idle;
        z.attackBehaviour.Player.reset();
        float a = glm::radians(c.bearing);
        player().transform().setPosition(z.transform().position() + 1.5f * Vec3(std::sin(a), 0, std::cos(a)));
        world.service<PhysicsWorld>()->syncTransforms();
        z.attackBehaviour.SearchAttackTargets();
        EXPECT_EQ(z.currentZombieState == ZombieStates::Attacking, c.attacks) << c.angle << " " << c.bearing;
        EXPECT_EQ(bool(z.attackBehaviour.Player), c.attacks) << c.angle << " " << c.bearing;
    }
}

TEST_F(ZombieAttack, AWallBetweenSendsTheZombieToFindAnotherWay) {
    RotwalkZombieStateManager& z = zombie(Vec3(6.6f, 0, 0));
    frames(2);
    z.transform().setRotation(quatFromEuler(Vec3(0, 90, 0)));  // facing the wall (+X)
    player().transform().setPosition(Vec3(9.2f, 0, 0));        // just behind it
    world.service<PhysicsWorld>()->syncTransforms();
    z.attackBehaviour.AttackDistance = 3;
    z.attackBehaviour.SearchAttackTargets();
    EXPECT_EQ(z.currentZombieState, ZombieStates::Chasing);
    EXPECT_FALSE(z.attackBehaviour.Player);
}

TEST_F(ZombieAttack, BlowsDealFiveToNineAndSetTheMirror) {
    prefs().setString(PrefKeys::Mode, "Zombie");
    RotwalkZombieStateManager& z = zombie(Vec3(0, 0, 8.5f));
    pc().hitpoints = 100000;
    frames(2);
    std::vector<int> seen(11, 0);
    int mirrored = 0, plain = 0;
    for (int blow = 0; blow < 60; ++blow) {
        float before = pc().hitpoints;
        z.currentZombieState = ZombieStates::Attacking;
        z.attackBehaviour.Player = &pc();
        z.attackBehaviour._timer = 10;  // past any delay: the next step strikes
        z.attackBehaviour.isAttacking = false;
        z.Locomotion.RotwalkAgent->isStopped = true;
        z.animBool("isAttacking", false);
        z.attackBehaviour.Attack();
        int dealt = static_cast<int>(std::lround(before - pc().hitpoints));
        ASSERT_GE(dealt, 5);
        ASSERT_LE(dealt, 9);
        ++seen[static_cast<size_t>(dealt)];
        (prefs().getInt(PrefKeys::Mirror) == 1 ? mirrored : plain)++;
        EXPECT_EQ(prefs().getInt(PrefKeys::Mirror), z.animBool("AttackMirror") ? 1 : 0);
    }
    for (int d = 5; d <= 9; ++d) EXPECT_GT(seen[static_cast<size_t>(d)], 0) << d;
    EXPECT_GT(mirrored, 10);
    EXPECT_GT(plain, 10);
    // One blow per attack: a second step in the same attack deals nothing.
    float before = pc().hitpoints;
    z.attackBehaviour.Attack();
    EXPECT_EQ(pc().hitpoints, before);
}

TEST_F(ZombieAttack, AZombieFollowsThePlayerAndStrikes) {
    prefs().setString(PrefKeys::Mode, "Campaign");
    RotwalkZombieStateManager& z = zombie(Vec3(0, 0, 4));
    pc().hitpoints = 100;
    frames(2);
    z.chaseBehaviour.targetPosition = &player();
    z.currentZombieState = ZombieStates::Chasing;
    EXPECT_TRUE(runUntil([&] { return pc().hitpoints < 100; }, 15.f));
    EXPECT_EQ(z.currentZombieState, ZombieStates::Attacking);
    EXPECT_LT(distance(z.transform().position(), player().transform().position()), 2.5f);
    // Outside zombie mode a player more than 3 m away ends the attack.
    player().transform().setPosition(Vec3(-10, 0, -10));
    frames(3);
    EXPECT_EQ(z.currentZombieState, ZombieStates::Chasing);
}

TEST_F(ZombieAttack, BarricadesLosePiecesUntilTheWayIsOpen) {
    // A barricade across the way, three planks, with an obstacle over it.
    GameObject& b = world.createObject("Window");
    Barricade* made = nullptr;
    {
        World::ConstructionScope scope(world);
        b.transform().setPosition(Vec3(0, 1, 2));
        b.addComponent<BoxCollider>().size = Vec3(2, 2, 0.3f);
        b.addComponent<NavMeshObstacle>().size = Vec3(2, 2, 0.3f);
        made = &b.addComponent<Barricade>();
        for (int i = 0; i < 3; ++i) {
            GameObject& plank = world.createObject("Plank", &b.transform());
            plank.transform().setLocalPosition(Vec3(0, -0.6f + i * 0.6f, 0));
            plank.addComponent<BoxCollider>().size = Vec3(2, 0.2f, 0.05f);
            made->pieces.push_back(&plank);
        }
    }
    Barricade& barricade = *made;
    prefs().setString(PrefKeys::Mode, "Zombie");
    player().transform().setPosition(Vec3(15, 0, -15));  // out of sight
    RotwalkZombieStateManager& z = zombie(Vec3(0, 0, 0.8f));
    frames(2);
    z.attackBehaviour.SearchAttackTargets();
    EXPECT_EQ(z.currentZombieState, ZombieStates::Attacking);
    EXPECT_TRUE(z.attackBehaviour.isAttackingBarricades);
    EXPECT_EQ(barricade.Zombie.get(), &z.gameObject());
    // The attack cycle tears the planks off one at a time; then the search finds it open.
    ASSERT_TRUE(runUntil([&] { return barricade.allDequed; }, 20.f));
    EXPECT_EQ(barricade.piecesLeft(), 0);
    EXPECT_FALSE(b.getComponent<NavMeshObstacle>()->enabled());
    EXPECT_EQ(z.currentZombieState, ZombieStates::Attacking);
    z.attackBehaviour.SearchAttackTargets();  // the next search sees it open
    EXPECT_EQ(z.currentZombieState, ZombieStates::Patrolling);
    EXPECT_FALSE(z.attackBehaviour.isAttackingBarricades);
    EXPECT_FALSE(barricade.Zombie);
}

TEST_F(ZombieAttack, SoldiersAreFoughtUntilTheyFall) {
    GameObject* s = world.instantiate("FriendlySoldier", Vec3(0, 0, 1.4f), quatFromEuler(Vec3(0, 180, 0)));
    ASSERT_NE(s, nullptr);
    SoldierAI& soldier = *s->getComponent<SoldierAI>();
    s->getComponent<SoldierBrain>()->muzzle = Handle<GameObject>();  // unarmed: the fight is the zombie's
    soldier.Health = 12;
    prefs().setString(PrefKeys::Mode, "Zombie");  // outside zombie mode a zombie fights only near the player
    player().transform().setPosition(Vec3(15, 0, -15));  // out of sight
    RotwalkZombieStateManager& z = zombie(Vec3(0));
    frames(2);
    z.attackBehaviour.SearchAttackTargets();
    EXPECT_EQ(z.currentZombieState, ZombieStates::Attacking);
    EXPECT_EQ(z.attackBehaviour.ShooterAI.get(), &soldier);
    ASSERT_TRUE(runUntil([&] { return soldier.Health < 12; }, 5.f));
    EXPECT_EQ(soldier.attackBehaviour.Zombie.get(), &z.gameObject());
    ASSERT_TRUE(runUntil([&] { return soldier.dead; }, 10.f));
    EXPECT_EQ(s->tag, "Dead");
    // A fallen soldier is dropped as target at the next blow.
    ASSERT_TRUE(runUntil([&] { return !z.attackBehaviour.ShooterAI; }, 5.f));
}

}  // namespace
}  // namespace fl::test
