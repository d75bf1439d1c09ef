// The wave spawner on the zombie yard fixture: release order and each spawn point's limit, the
// distance limit, the wave's delay, the messages of a level, the random mix of a wave, and bad
// waves and spawn points.

#include <algorithm>

#include "enemies/zombie_fixture.h"
#include "game/enemies/WaveSpawner.h"

namespace fl::test {
namespace {

struct WaveSpawnerTest : ZombieYardFixture {
    // A spawner after the player, its points at the given places (each holding `allowed`), and
    // one wave per count of walkers. Its first frame comes with the next frame run.
    WaveSpawner& spawner(std::vector<Vec3> points, std::vector<int> waves, int allowed = 2, float delay = 1.f) {
        GameObject& o = world.createObject("Spawner");
        WaveSpawner& s = o.addComponent<WaveSpawner>();
        s.Target = &player();
        s.WaveStartDelay = delay;
        s.maxSpawnDistance = 30;
        for (size_t i = 0; i < points.size(); ++i) {
            GameObject& p = world.createObject("Point" + std::to_string(i + 1));
            p.transform().setPosition(points[i]);
            s._SpawnPoints.push_back(WaveSpawnPoint{&p, allowed, 0});
        }
        for (int n : waves) s._Waves.push_back(Wave{n, {"Zombie"}, {}});
        return s;
    }
    // The released zombies of the current wave, alive.
    std::vector<GameObject*> released(WaveSpawner& s) {
        std::vector<GameObject*> out;
        if (s._currentWave >= static_cast<int>(s._Waves.size())) return out;
        for (auto& h : s._Waves[static_cast<size_t>(s._currentWave)]._myZombies)
            if (h.get() && h->getComponent<SpawnHelper>()) out.push_back(h.get());
        return out;
    }
    void kill(GameObject& zombie) { zombie.getComponent<RotwalkZombieStateManager>()->ZombieHealthStats.onDamage(100000); }
    // Seconds until the count of released zombies of the current wave reaches n (-1 if not in `limit`).
    float secondsUntilReleased(WaveSpawner& s, int n, float limit) {
        const float from = now();
        return runUntil([&] { return s._currentWaveTotalZombies >= n; }, limit) ? now() - from : -1.f;
    }
};

TEST_F(WaveSpawnerTest, ZombiesComeOneByOneAndASpawnPointHoldsOnlyItsLimit) {
    WaveSpawner& s = spawner({Vec3(-10, 0, -10)}, {5});
    frames(1);
    ASSERT_EQ(s._totalZombiesSpawned, 5);
    for (auto& h : s._Waves[0]._myZombies) EXPECT_FALSE(h->activeSelf());  // all hidden at the start
    // The delay (1 s) and then 1.5 s for the first; 1.5 s more for the second.
    EXPECT_NEAR(secondsUntilReleased(s, 1, 4), 2.5f, 0.1f);
    EXPECT_NEAR(secondsUntilReleased(s, 2, 3), 1.5f, 0.1f);
    seconds(6);
    ASSERT_EQ(released(s).size(), 2u);  // the point is full
    for (GameObject* z : released(s)) {
        EXPECT_TRUE(z->activeInHierarchy());
        EXPECT_EQ(z->getComponent<SpawnHelper>()->Target.get(), &player());
    }
    EXPECT_EQ(s._SpawnPoints[0].currentlySpawned, 2);
    // A death frees the slot; the next comes 1.5 s later, not before.
    kill(*released(s).front());
    EXPECT_EQ(s._SpawnPoints[0].currentlySpawned, 1);
    frames(60);
    EXPECT_EQ(s._currentWaveTotalZombies, 2);
    EXPECT_NEAR(secondsUntilReleased(s, 3, 2), 0.5f, 0.1f);
    EXPECT_EQ(released(s).size(), 2u);
    EXPECT_EQ(s._SpawnPoints[0].currentlySpawned, 2);
}

TEST_F(WaveSpawnerTest, APointBeyondTheDistanceIsNeverUsedEvenWhenTheNearOnesAreFull) {
    WaveSpawner& s = spawner({Vec3(-10, 0, 0), Vec3(-15, 0, -15)}, {6}, 1);
    s.maxSpawnDistance = 20;  // the player stands at (0, 0, 10): the second point is 29 m off
    seconds(12);
    EXPECT_EQ(s._SpawnPoints[0].currentlySpawned, 1);
    EXPECT_EQ(s._SpawnPoints[1].currentlySpawned, 0);
    EXPECT_EQ(released(s).size(), 1u);
    // With the player near it, it takes the next zombie after the next death.
    player().transform().setPosition(Vec3(-8, 0, -8));
    kill(*released(s).front());
    seconds(2);
    EXPECT_EQ(released(s).size(), 1u);
    EXPECT_EQ(s._SpawnPoints[0].currentlySpawned, 1);
}

TEST_F(WaveSpawnerTest, WavesFollowAfterTheirDelayAndTheLevelIsWonAfterTheLast) {
    LogCapture quiet;
    WaveSpawner& s = spawner({Vec3(-10, 0, -10)}, {2, 2}, 2, 4.f);
    seconds(4.f);
    EXPECT_EQ(s._currentWaveTotalZombies, 0);  // still in the wave's delay
    seconds(3.5f);
    ASSERT_EQ(released(s).size(), 2u);
    for (GameObject* z : released(s)) kill(*z);
    frames(1);
    // Cleared: announced at once; the next wave waits its delay from here.
    EXPECT_EQ(s._currentWave, 1);
    EXPECT_EQ(s.messages().back(), "Wave 1 Survived !");
    EXPECT_EQ(s._currentWaveTotalZombies, 0);
    seconds(4.f);
    EXPECT_EQ(s._currentWaveTotalZombies, 0);
    seconds(3.5f);
    ASSERT_EQ(released(s).size(), 2u);
    EXPECT_FALSE(s.allWavesCleared());
    for (GameObject* z : released(s)) kill(*z);
    frames(1);
    EXPECT_TRUE(s.allWavesCleared());
    // The last wave's end is announced as survived, then as the end of them all.
    const std::vector<std::string> expected = {"Wave 1/2", "Wave 1 Survived !", "Wave 2/2", "Wave 2 Survived !",
                                               "All waves Survived !"};
    EXPECT_EQ(s.messages(), expected);
    EXPECT_EQ(level().zombiesKilled, 4);
}

TEST_F(WaveSpawnerTest, AWaveOfTwoKindsHoldsItsCountOfBothAtRandom) {
    int runners = 0, walkers = 0;
    for (uint32_t seed : {1u, 2u, 3u, 4u}) {
        world.random().setSeed(seed);
        WaveSpawner& s = spawner({Vec3(-10, 0, -10)}, {});
        s._Waves.push_back(Wave{5, {"Zombie", "ZombieRunner"}, {}});
        frames(1);
        ASSERT_EQ(s._Waves[0]._myZombies.size(), 5u);
        for (auto& h : s._Waves[0]._myZombies) {
            const bool runner = h->name.rfind("ZombieRunner", 0) == 0;
            (runner ? runners : walkers) += 1;
            EXPECT_NE(h->name.find(" Wave : 0"), std::string::npos);
        }
        world.destroy(s.gameObject());
        frames(1);
    }
    EXPECT_GT(runners, 4);  // one of each at least per wave, and the rest drawn
    EXPECT_GT(walkers, 4);
}

TEST_F(WaveSpawnerTest, BadWavesAndPointsAreOneLineEachAndTheLevelCanStillEnd) {
    LogCapture log;
    WaveSpawner& s = spawner({Vec3(0, 0, 60), Vec3(-10, 0, -10)}, {});  // the first point is off the floor
    s._Waves.push_back(Wave{3, {}, {}});                     // no templates at all
    s._Waves.push_back(Wave{2, {"NoSuchZombie", "Zombie"}, {}});  // one unknown
    frames(1);
    EXPECT_TRUE(log.contains("spawn point 'Point1'"));
    EXPECT_TRUE(log.contains("wave 1 has no zombie templates"));
    EXPECT_TRUE(log.contains("names no zombie template 'NoSuchZombie'"));
    EXPECT_EQ(s._totalZombiesSpawned, 2);
    // The empty wave is survived at once; the real one comes from the point on the mesh.
    ASSERT_TRUE(runUntil([&] { return released(s).size() == 2; }, 10));
    EXPECT_EQ(s._currentWave, 1);
    EXPECT_EQ(s._SpawnPoints[0].currentlySpawned, 0);
    for (GameObject* z : released(s)) kill(*z);
    frames(1);
    EXPECT_TRUE(s.allWavesCleared());
}

TEST_F(WaveSpawnerTest, WithoutATargetOrPointsOrWavesNothingIsMade) {
    struct Case {
        bool target, points, waves;
        const char* line;
    } cases[] = {{false, true, true, "Please assign a Target"},
                 {true, false, true, "Please assign Spawn Points"},
                 {true, true, false, "Please Create at least one Wave to start!"}};
    for (const Case& c : cases) {
        LogCapture log;
        WaveSpawner& s = spawner(c.points ? std::vector<Vec3>{Vec3(-10, 0, -10)} : std::vector<Vec3>{}, c.waves ? std::vector<int>{3} : std::vector<int>{});
        if (!c.target) s.Target.reset();
        seconds(5);
        EXPECT_TRUE(log.contains(c.line)) << c.line;
        EXPECT_EQ(s._totalZombiesSpawned, 0) << c.line;
        EXPECT_FALSE(s.allWavesCleared()) << c.line;
        world.destroy(s.gameObject());
        frames(1);
    }
}

TEST_F(WaveSpawnerTest, QuickDeathsNeverReleaseAZombieTwiceNorOverfillAPoint) {
    WaveSpawner& s = spawner({Vec3(-10, 0, -10)}, {8}, 3, 0.f);
    seconds(6);
    ASSERT_EQ(released(s).size(), 3u);
    // Three deaths in three frames: three release sequences run side by side.
    for (int i = 0; i < 3; ++i) {
        kill(*released(s).front());
        frames(1);
    }
    for (int i = 0; i < 60 * 8; ++i) {
        frames(1);
        ASSERT_LE(s._SpawnPoints[0].currentlySpawned, 3);
        ASSERT_LE(released(s).size(), 3u);
    }
    for (auto& h : s._Waves[0]._myZombies)
        if (h.get()) { EXPECT_LE(h->getComponents<SpawnHelper>().size(), 1u); }
    EXPECT_EQ(s._currentWaveTotalZombies, 6);
}

TEST_F(WaveSpawnerTest, AWaveWithNobodyOutKeepsAskingUntilThePlayerComesInRange) {
    WaveSpawner& s = spawner({Vec3(-15, 0, -15)}, {2});
    s.maxSpawnDistance = 10;  // the player stands 29 m off
    seconds(8);
    EXPECT_EQ(s._currentWaveTotalZombies, 0);
    player().transform().setPosition(Vec3(-10, 0, -10));
    seconds(2);
    EXPECT_EQ(s._currentWaveTotalZombies, 1);
}

}  // namespace
}  // namespace fl::test
