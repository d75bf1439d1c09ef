// The ways of the dead. Through a boarded window: a room with one window boarded from outside, the
// player inside and zombies of a wave outside; they walk to the planks, tear them off while the
// stuck watch leaves them alone (they wait, they are not stuck), vault in over the window's link
// and come for the player. Round a wreck: a crowd of them keeps to its way past a truck cut out of
// the mesh, facing where it goes, not where its neighbours push it.

#include <gtest/gtest.h>

#include <functional>

#include "app/runtime/runtime.h"
#include "content/zombies/zombie_content.h"
#include "content/models/props.h"
#include "content/zombies/zombie_map_kit.h"
#include "engine/nav/nav.h"
#include "engine/nav/nav_stuck_watch.h"
#include "engine/physics/physics.h"
#include "engine/prefs/prefs_service.h"
#include "game/actors/Barricade.h"
#include "game/core/Layers.h"
#include "game/core/PrefKeys.h"
#include "game/enemies/RotwalkZombieStateManager.h"
#include "game/enemies/ZombieLevelSettings.h"
#include "game/enemies/ZombiePaths.h"
#include "game/player/playercontroller.h"

namespace fl::test {
namespace {

// The room: 6 x 6 m north of z = 0, walls 3 m high; the window in the south wall, its middle at
// the origin, sill 0.9 m, top 2.2 m, 1.4 m wide.
constexpr float kSill = 0.9f, kTop = 2.2f, kWidth = 1.4f, kHeight = 3.f, kThick = 0.3f;

float flatDistance(Vec3 a, Vec3 b) { return glm::length(Vec2(a.x - b.x, a.z - b.z)); }

void box(World& w, const char* name, Vec3 c, Vec3 s, int layer) {
    GameObject& o = w.createObject(name);
    o.transform().setPosition(c);
    o.setLayer(layer);
    o.addComponent<BoxCollider>().size = s;
}

// A floor 40 x 40 m with what `build` puts on it, its zombies' mesh, and the player at `start`.
struct DeadFixture : ::testing::Test {
    Runtime rt{RuntimeOptions{":memory:", std::nullopt, 1.0 / 60.0}};
    World& world = rt.world();
    NavStuckWatch& watch = world.addService<NavStuckWatch>();

    void load(std::function<void(World&)> build, Vec3 start) {
        world.registerScene(91, "DeadWays", [build, start](World& w) {
            box(w, "Floor", Vec3(0, -0.5f, 0), Vec3(40, 1, 40), Layers::Default);
            build(w);
            NavMeshSurface& surface = w.createObject("Navigation").addComponent<NavMeshSurface>();
            surface.layers = static_cast<int>(Layers::bit(Layers::Default) | Layers::bit(Layers::Walls));
            surface.agentRadius = 0.35f;
            surface.agentHeight = 1.8f;
            if (NavSystem* nav = w.service<NavSystem>()) nav->setAreaCost(content::zombiekit::kVaultArea, content::zombiekit::kVaultCost);
            w.createObject("Level").addComponent<ZombieLevelSettings>().deadParticlesTemplate = "ZombieDeadParticles";
            GameObject& player = w.createObject("playerController");
            player.tag = "Player";
            player.setLayer(Layers::Player);
            player.transform().setPosition(start);
            CharacterController& cc = player.addComponent<CharacterController>();
            cc.height = 2;
            cc.center = Vec3(0, 1, 0);
            player.addComponent<playercontroller>();
        });
        ASSERT_TRUE(rt.loadScene("DeadWays"));
        prefsOf(world)->setString(PrefKeys::Mode, "Zombie");
        rt.runFrames(1);
        pc().hitpoints = pc().maxhitpoints = 100000;  // a player who cannot die
    }

    GameObject& player() { return *world.find("playerController"); }
    playercontroller& pc() { return *player().getComponent<playercontroller>(); }

    // A zombie as a wave releases it: it chases the player whatever it sees.
    RotwalkZombieStateManager& released(Vec3 at, float yaw = 0) {
        GameObject* z = world.instantiate("Zombie", at, angleAxis(yaw, kUp));
        EXPECT_NE(z, nullptr);
        auto& m = *z->getComponent<RotwalkZombieStateManager>();
        content::setUpZombie(m, &player(), nullptr);
        z->addComponent<SpawnHelper>().Initialize(&player(), 0, nullptr, nullptr);
        return m;
    }
    template <class F>
    bool runUntil(F done, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            if (done()) return true;
            rt.runFrames(1);
        }
        return done();
    }
};

struct BoardedRoom : DeadFixture {
    BoardedRoom() {
        load([](World& w) {
            auto box = [&](const char* name, Vec3 c, Vec3 s, int layer) { test::box(w, name, c, s, layer); };
            const float side = (6.f - kWidth) * 0.5f;
            for (float s : {-1.f, 1.f}) box("South", Vec3(s * (3.f - side * 0.5f), kHeight * 0.5f, 0), Vec3(side, kHeight, kThick), Layers::Walls);
            box("Sill", Vec3(0, kSill * 0.5f, 0), Vec3(kWidth, kSill, kThick), Layers::Walls);
            box("Lintel", Vec3(0, (kTop + kHeight) * 0.5f, 0), Vec3(kWidth, kHeight - kTop, kThick), Layers::Walls);
            box("North", Vec3(0, kHeight * 0.5f, 6), Vec3(6, kHeight, kThick), Layers::Walls);
            for (float s : {-1.f, 1.f}) box("Side", Vec3(s * 3.f, kHeight * 0.5f, 3), Vec3(kThick, kHeight, 6), Layers::Walls);
            content::zombiekit::boardedWindow(w, "Window", {Vec3(0.f), Vec3(0, 0, -1), kWidth, kSill, kTop, kThick});
        }, Vec3(0, 0, 4));
    }
    Barricade& window() { return *world.find("Window")->getComponent<Barricade>(); }
};

TEST_F(BoardedRoom, TheDeadTearThePlanksOffAndVaultInWithoutBeingReportedStuck) {
    NavPath path;
    ASSERT_EQ(world.service<NavSystem>()->calculatePath(Vec3(0, 0, -6), Vec3(0, 0, 4), path), NavStatus::Ok)
        << "the planner has no way in through the boarded window";

    // One in front, four behind it: they queue at the window while the planks come off.
    std::vector<RotwalkZombieStateManager*> dead = {&released(Vec3(0, 0, -6))};
    for (float x : {-1.5f, 1.5f, -3.f, 3.f}) dead.push_back(&released(Vec3(x, 0, -7)));
    bool tore = false;
    int vaulted = 0;
    std::vector<bool> crossing(dead.size(), false);
    auto allIn = [&] {
        for (RotwalkZombieStateManager* z : dead)
            if (z->transform().position().z < 0.5f) return false;
        return true;
    };
    const bool in = runUntil(
        [&] {
            for (size_t i = 0; i < dead.size(); ++i) {
                tore = tore || dead[i]->attackBehaviour.isAttackingBarricades;
                if (dead[i]->offmeshBehaviour.isTraversing && !crossing[i]) ++vaulted;
                crossing[i] = dead[i]->offmeshBehaviour.isTraversing;
            }
            return allIn();
        },
        90.f);
    EXPECT_TRUE(tore) << "nobody set about the planks";
    EXPECT_TRUE(window().allDequed);
    EXPECT_GE(vaulted, static_cast<int>(dead.size())) << "some came in another way than over the window's link";
    for (RotwalkZombieStateManager* z : dead)
        EXPECT_GT(z->transform().position().z, 0.5f) << "one stands outside at (" << z->transform().position().x << ", "
                                                     << z->transform().position().z << ")";
    EXPECT_TRUE(in);
    EXPECT_LT(pc().hitpoints, 100000.f);
    for (const NavStuckWatch::Report& r : watch.reports()) ADD_FAILURE() << r.name << " reported stuck at " << r.time << " s";
}

}  // namespace
}  // namespace fl::test

namespace fl::test {
namespace {

// A truck across the way, put down after the mesh was built and cut out of it as the levels' wrecks
// are; the player beyond it and a crowd of the dead before it.
struct Wreck : DeadFixture {
    GameObject* truck = nullptr;
    Wreck() {
        load([](World&) {}, Vec3(0, 0, 12));
        truck = &content::props::vehicle(world, Vec3(0.f), 90, content::props::Vehicle::Truck);
        BoxCollider& body = *truck->getComponent<BoxCollider>();
        NavMeshObstacle& cut = truck->addComponent<NavMeshObstacle>();
        cut.size = body.size;
        cut.center = body.center;
        rt.runFrames(1);
    }
};

TEST_F(Wreck, ACrowdOfTheDeadKeepsToItsWayRoundTheTruck) {
    NavPath path;
    ASSERT_EQ(world.service<NavSystem>()->calculatePath(Vec3(0, 0, -10), Vec3(0, 0, 12), path), NavStatus::Ok);
    float widest = 0;
    for (Vec3 c : path.corners) widest = std::max(widest, std::abs(c.x));
    EXPECT_GT(widest, 3.8f) << "the way does not go round the truck: it is not cut out of the mesh";

    std::vector<RotwalkZombieStateManager*> dead;
    for (int i = 0; i < 6; ++i) dead.push_back(&released(Vec3(-1.75f + 0.7f * static_cast<float>(i), 0, -10.f - 0.6f * static_cast<float>(i % 2))));
    int walking = 0, astray = 0;
    auto arrived = [&] {
        int near = 0;
        for (RotwalkZombieStateManager* z : dead) {
            const Vec3 p = z->transform().position();
            if (flatDistance(p, player().transform().position()) < 2.5f) ++near;
            NavMeshAgent* a = z->gameObject().getComponent<NavMeshAgent>();
            const Vec3 way = a->pathDirection();
            if (z->currentZombieState != ZombieStates::Chasing || a->isStopped || way == Vec3(0.f) || z->animBool("ZombieIsTurning") ||
                a->remainingDistance() < 3.f)
                continue;
            ++walking;
            if (glm::degrees(std::acos(std::clamp(glm::dot(z->transform().forward(), way), -1.f, 1.f))) > 60.f) ++astray;
        }
        return near == static_cast<int>(dead.size());
    };
    EXPECT_TRUE(runUntil(arrived, 60.f)) << "not all of them came round the truck";
    ASSERT_GT(walking, 0);
    EXPECT_LT(static_cast<float>(astray) / static_cast<float>(walking), 0.1f) << astray << " of " << walking << " steps faced away from the way";
    for (RotwalkZombieStateManager* z : dead) {
        const Vec3 p = z->transform().position();
        EXPECT_FALSE(std::abs(p.x) < 3.8f + 0.3f && std::abs(p.z) < 1.2f + 0.3f) << "one stands in the truck";
    }
    for (const NavStuckWatch::Report& r : watch.reports()) ADD_FAILURE() << r.name << " reported stuck at " << r.time << " s";
}

}  // namespace
}  // namespace fl::test
