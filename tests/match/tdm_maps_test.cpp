// Team deathmatch on its three real maps with the real soldiers: the spawn points stand on the
// soldiers' mesh, far apart, and each side can walk to the other's; the teams come into play
// hunting; the two sides find each other and fight within the first minute; a soldier's death
// reaches the score and brings a replacement.

#include <gtest/gtest.h>

#include <algorithm>

#include "app/runtime/runtime.h"
#include "engine/core/world.h"
#include "engine/nav/nav_system.h"
#include "engine/physics/physics_world.h"
#include "game/actors/CoverPoint.h"
#include "game/actors/SoldierBrain.h"
#include "game/actors/SoldierHealth.h"
#include "game/actors/SoldierRoster.h"
#include "game/core/Layers.h"
#include "game/match/TeamDeathManager.h"

namespace fl::test {
namespace {

class TdmMap : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        std::string why;
        ASSERT_TRUE(rt_.startLevel(std::string("TeamDeath/") + GetParam(), why)) << why;
        rt_.runFrames(1);
        ASSERT_NE(TeamDeathManager::Instance(world()), nullptr);
    }
    World& world() { return rt_.world(); }
    TeamDeathManager& tdm() { return *TeamDeathManager::Instance(world()); }
    int deaths() { return TeamDeathManager::enemyDeathCount(world()) + TeamDeathManager::playerDeathCount(world()); }

    Runtime rt_{RuntimeOptions{":memory:", 7, 1.0 / 60.0, {}}};
};

std::vector<Vec3> positions(const std::vector<Handle<GameObject>>& points) {
    std::vector<Vec3> out;
    for (const auto& p : points)
        if (p.get()) out.push_back(p->transform().position());
    return out;
}

float flatDistance(Vec3 a, Vec3 b) { return glm::length(Vec2(a.x - b.x, a.z - b.z)); }

TEST_P(TdmMap, SpawnPointsAndCoverAreOnTheMeshTheTeamsStartApartAndCanReachEachOther) {
    const NavSystem& nav = *world().service<NavSystem>();
    ASSERT_FALSE(nav.mesh().empty());
    const std::vector<Vec3> enemies = positions(tdm().enemyTeamSpawnPoints);
    const std::vector<Vec3> friends = positions(tdm().playerTeamSpawnPoints);
    const std::vector<Vec3> players = positions(tdm().playerSpawnPoints);
    EXPECT_GE(enemies.size(), 4u);
    EXPECT_GE(friends.size(), 3u);
    EXPECT_GE(players.size(), 2u);
    auto onMesh = [&](const std::vector<Vec3>& points, const char* what) {
        for (Vec3 p : points) {
            NavHit hit;
            EXPECT_TRUE(navSucceeded(nav.samplePosition(p, 0.8f, hit))) << what << " (" << p.x << ", " << p.z << ") is off the mesh";
        }
    };
    onMesh(enemies, "enemy spawn");
    onMesh(friends, "friendly spawn");
    onMesh(players, "player spawn");
    std::vector<Vec3> covers;
    for (const auto& c : SoldierRoster::of(world()).covers)
        if (c.get()) covers.push_back(c->position());
    EXPECT_GE(covers.size(), 8u);
    onMesh(covers, "cover point");
    // The player starts looking into the map, not at a wall.
    const PhysicsWorld& physics = *world().service<PhysicsWorld>();
    for (const auto& h : tdm().playerSpawnPoints) {
        const Transform& at = h->transform();
        RaycastHit hit;
        const Vec3 eye = at.position() + Vec3(0, 1.6f, 0);
        EXPECT_FALSE(physics.raycast(eye, at.forward(), hit, 12.f, Layers::bit(Layers::Default)))
            << "the player spawn at (" << eye.x << ", " << eye.z << ") faces " << hit.collider->gameObject().path() << " "
            << hit.distance << " m ahead";
    }
    for (Vec3 e : enemies) {
        for (Vec3 f : friends) EXPECT_GT(flatDistance(e, f), 40.f) << "an enemy spawn is near a friendly one";
        for (Vec3 p : players) EXPECT_GT(flatDistance(e, p), 40.f) << "an enemy spawn is near a player one";
        NavPath path;
        EXPECT_EQ(nav.calculatePath(e, friends.front(), path), NavStatus::Ok) << "no way from an enemy spawn to the friendly side";
    }
}

TEST_P(TdmMap, TheTeamsHuntFightWithinAMinuteAndADeathIsScoredAndReplaced) {
    ASSERT_EQ(tdm().enemyTeamList.size(), 4u);
    ASSERT_EQ(tdm().playerTeamList.size(), 3u);
    for (auto* list : {&tdm().enemyTeamList, &tdm().playerTeamList})
        for (const auto& s : *list) {
            ASSERT_TRUE(s.get());
            const SoldierBrain* brain = s->getComponent<SoldierBrain>();
            ASSERT_NE(brain, nullptr);
            EXPECT_FALSE(brain->holdPost);
            EXPECT_EQ(brain->friendly, list == &tdm().playerTeamList);
        }

    // Left alone, the two sides meet somewhere and someone dies.
    int frames = 0;
    while (deaths() == 0 && frames < 60 * 60) {
        rt_.runFrames(30);
        frames += 30;
    }
    EXPECT_GT(deaths(), 0) << "no one died in the first minute";

    // An enemy killed outright counts for the player's team and leaves its list; a newcomer joins
    // the team after the replacement delay.
    const int before = TeamDeathManager::enemyDeathCount(world());
    ASSERT_FALSE(tdm().enemyTeamList.empty());
    GameObject* victim = tdm().enemyTeamList.front().get();
    ASSERT_NE(victim, nullptr);
    victim->getComponent<SoldierHealth>()->Damage(10000);
    EXPECT_EQ(TeamDeathManager::enemyDeathCount(world()), before + 1);
    std::vector<const GameObject*> known;
    for (const auto& s : tdm().enemyTeamList) {
        EXPECT_NE(s.get(), victim) << "the dead soldier is still on its list";
        known.push_back(s.get());
    }
    rt_.runFrames(static_cast<int>(3.6f * 60));  // (the delays themselves are checked on stand-ins)
    bool newcomer = false;
    for (const auto& s : tdm().enemyTeamList)
        if (std::find(known.begin(), known.end(), s.get()) == known.end()) newcomer = true;
    EXPECT_TRUE(newcomer) << "no replacement 3.5 s after the death";
}

INSTANTIATE_TEST_SUITE_P(Maps, TdmMap, ::testing::Values("ShipmentTdm", "DesertTdm", "SnowTdm"));

}  // namespace
}  // namespace fl::test
