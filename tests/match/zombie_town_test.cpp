// The zombie town against its level table: every level loads clean with its own geometry, every
// spawn point stands on the zombies' mesh with a way to the player's start; a level played to a
// win and to a loss; and the dead breaking into the boarded bakery the player holds.

#include <gtest/gtest.h>

#include "app/runtime/runtime.h"
#include "content/levels/level_table.h"
#include "content/levels/zombie_levels.h"
#include "content/scenes/zombie_town_scene.h"
#include "engine/core/log.h"
#include "engine/nav/nav_system.h"
#include "engine/prefs/prefs_service.h"
#include "game/actors/AmmoCrate.h"
#include "game/actors/Barricade.h"
#include "game/core/PrefKeys.h"
#include "game/enemies/RotwalkZombieStateManager.h"
#include "game/enemies/WaveSpawner.h"
#include "game/match/GameManager.h"
#include "game/match/LevelManager.h"
#include "game/player/playercontroller.h"
#include "game/weapons/FirearmBase.h"
#include "game/weapons/weaponselector.h"

namespace fl::test {
namespace {

// Nearer than this to the start, a zombie would come out in the player's face.
constexpr float kNearestSpawn = 12.f;

// A runtime playing one real level of the town. `world` refers into `rt` and so must stay declared
// after it.
struct Town {
    Runtime rt{RuntimeOptions::withoutAds()};  // played by the frame: no ad holds the game still
    World& world = rt.world();

    void start(int level) {
        std::string why;
        // The level is asked for by a name such as "Zombie/5"; on failure `why` holds the reason.
        // The assertion leaves this method only, and the calling test goes on.
        ASSERT_TRUE(rt.startLevel("Zombie/" + std::to_string(level), why)) << why;
        rt.runFrames(2);
    }
    WaveSpawner& spawner() { return *WaveSpawner::Instance(world); }
    GameManager& manager() { return *GameManager::Instance(world); }
    playercontroller& player() { return *world.find("playerController")->getComponent<playercontroller>(); }
    std::vector<RotwalkZombieStateManager*> released() {
        std::vector<RotwalkZombieStateManager*> out;
        WaveSpawner& s = spawner();
        // Past the last wave there is no list to read, so the result is empty.
        if (s._currentWave >= static_cast<int>(s._Waves.size())) return out;
        for (auto& h : s._Waves[static_cast<size_t>(s._currentWave)]._myZombies)
            if (h.get() && h->getComponent<SpawnHelper>()) out.push_back(h->getComponent<RotwalkZombieStateManager>());
        return out;
    }
    template <class F>
    bool runUntil(F done, float limit) {
        // The condition is tested before each single frame; a limit of 240 allows 14400 frames of
        // play.
        for (int i = 0; i < static_cast<int>(limit * 60) && !done(); ++i) rt.runFrames(1);
        return done();
    }
};

// The parameter is the level number, counted from 1, so the lists are read at n - 1.
class TownLevel : public ::testing::TestWithParam<int> {};

TEST_P(TownLevel, LoadsCleanAndEverySpawnPointHasAWayToTheStart) {
    const int n = GetParam();
    // Made before the town, so that errors logged during the load are caught too. Lines of other
    // levels do not fail the test.
    LogCapture log;
    Town town;
    town.start(n);
    for (const LogLine& line : log.lines()) EXPECT_NE(line.level, LogLevel::Error) << line.text;

    // Reads the file a second time, on its own, to compare what it says with what the running
    // level was given.
    const content::ZombieLevelTable table = content::loadZombieLevels(content::levelFilePath(content::zombietown::kLevelFile), PrefKeys::kZombieLevels,
                                                    content::zombietown::levelNames());
    ASSERT_EQ(table.levels.size(), 15u);
    const content::ZombieLevelRecord& record = table.levels[static_cast<size_t>(n - 1)];
    LevelManager& level = *LevelManager::Instance(town.world);
    EXPECT_EQ(level.currentLevel, n);
    EXPECT_TRUE(level.levelsList[static_cast<size_t>(n - 1)]->activeSelf());
    EXPECT_EQ(level.totalKillText->text, std::to_string(record.killTarget()));

    const NavSystem& nav = *town.world.service<NavSystem>();
    const Vec3 start = town.player().transform().position();
    NavHit ground;
    // Snaps the start to the mesh within 0.5 m. The paths below lead to this snapped point, since
    // the start itself may lie slightly off the mesh.
    ASSERT_TRUE(navSucceeded(nav.samplePosition(start, 0.5f, ground))) << "level " << n << ": the start is off the mesh";
    WaveSpawner& spawner = town.spawner();
    ASSERT_EQ(spawner._SpawnPoints.size(), record.spawnPoints.size());
    bool anyInRange = false;
    for (const WaveSpawnPoint& p : spawner._SpawnPoints) {
        const Vec3 at = p.SpawnPoint->transform().position();
        EXPECT_GE(glm::distance(at, start), kNearestSpawn) << "level " << n << " " << p.SpawnPoint->name;
        // Each point has to keep the least distance, but a single one within the spawner's reach
        // is enough for the level to pass.
        anyInRange = anyInRange || glm::distance(at, start) <= spawner.maxSpawnDistance;
        NavPath path;
        EXPECT_EQ(nav.calculatePath(at, ground.position, path), NavStatus::Ok) << "level " << n << " " << p.SpawnPoint->name;
        if (!path.corners.empty()) {
            // A good status is not taken as enough: the last corner must also lie within 0.5 m of
            // the start, which catches a path that stops short.
            EXPECT_LT(glm::distance(path.corners.back(), ground.position), 0.5f) << "level " << n << " " << p.SpawnPoint->name;
        }
    }
    EXPECT_TRUE(anyInRange) << "level " << n;
}

// The end of the range is left out, so this runs levels 1 to 15, as many as the table must hold.
INSTANTIATE_TEST_SUITE_P(Zombie, TownLevel, ::testing::Range(1, 16));

TEST(TownPlay, LevelOneIsWonByKillingWhatComesAndPaysItsReward) {
    Town town;
    town.start(1);
    town.player().hitpoints = 100000;  // the test plays a player who cannot die
    int killed = 0;
    // Every zombie that comes within 15 m of the player falls, as if shot.
    ASSERT_TRUE(town.runUntil(
        [&] {
            const Vec3 p = town.player().transform().position();
            // The list is a copy made for this frame, so zombies that fall during the loop do not
            // disturb it.
            for (RotwalkZombieStateManager* z : town.released())
                if (glm::distance(z->transform().position(), p) < 15.f) {
                    z->ZombieHealthStats.onDamage(100000);
                    ++killed;
                }
            return town.manager().resultDecided();
        },
        240));
    // `killed` counts hits, so 9 here and 9 in the level's own count also show that a fallen
    // zombie is not listed and hit again.
    EXPECT_EQ(killed, 9);
    EXPECT_EQ(LevelManager::Instance(town.world)->currentZombieKill, 9);
    PrefsStore& prefs = *prefsOf(town.world);
    EXPECT_EQ(prefs.getInt(PrefKeys::Cash), 500);
    EXPECT_EQ(prefs.getInt(PrefKeys::UnlockZombie), 1);
    // The game does not stop at the moment the result is decided, so the panel is looked at once
    // time has come to a halt.
    ASSERT_TRUE(town.runUntil([&] { return town.world.time().timeScale() == 0.f; }, 10));
    EXPECT_TRUE(town.world.findByPath("GameUI/CompletePanel")->activeSelf());
}

TEST(TownPlay, ThePlayerWhoDoesNotFightIsKilledAndTheLevelIsLost) {
    Town town;
    town.start(1);
    // Few enough hit points for the level to be lost well within the 150 s allowed.
    town.player().hitpoints = 30;
    ASSERT_TRUE(town.runUntil([&] { return town.manager().resultDecided(); }, 150));
    ASSERT_TRUE(town.runUntil([&] { return town.world.time().timeScale() == 0.f; }, 5));
    EXPECT_TRUE(town.world.findByPath("GameUI/FailPanel")->activeSelf());
    // A loss must not unlock anything; the same key reads 1 after the win above.
    EXPECT_EQ(prefsOf(town.world)->getInt(PrefKeys::UnlockZombie), 0);
}

TEST(TownPlay, TheAmmunitionBoxGivesTheReserveBackThenIsEmptyForAWhile) {
    Town town;
    town.start(1);
    weaponselector& arsenal = *weaponselector::Instance(town.world);
    town.rt.runFrames(30);  // the first weapon is out
    FirearmBase& gun = *arsenal.Weapons[static_cast<size_t>(arsenal.currentweapon)]->getComponent<FirearmBase>();
    GameObject& box = *town.world.findByPath("Levels/Level 1/AmmoBox");
    AmmoCrate& crate = *box.getComponent<AmmoCrate>();
    // Leaves a low reserve, so that a refill up to the crate's rounds is plain to see.
    gun.ammo = 3;
    // Puts the player 0.9 m beside the box. It stays there for the rest of the test, so the later
    // refill comes without stepping away and back.
    town.player().transform().setPosition(box.transform().position() + Vec3(0.9f, 0, 0));
    ASSERT_TRUE(town.runUntil([&] { return gun.ammo == crate.rounds; }, 1));
    // The visible rounds vanish once they are taken, which marks the box as empty.
    EXPECT_FALSE(town.world.findByPath("Levels/Level 1/AmmoBox/Rounds")->activeSelf());
    gun.ammo = 3;
    town.rt.runFrames(60 * 10);
    EXPECT_EQ(gun.ammo, 3);  // empty for its refill time
    // With the 10 s before, 31 s have passed since the reserve was lowered again, so the refill
    // time must lie between those two marks.
    town.rt.runFrames(60 * 21);
    EXPECT_EQ(gun.ammo, crate.rounds);
}

TEST(TownPlay, TheDeadTearTheBoardsOffTheBakeryAndComeIn) {
    Town town;
    town.start(5);  // the player holds the boarded-up bakery
    town.player().hitpoints = 100000;
    // Counts the barricades whose name begins with "Bakery" and whose boards are all gone; those
    // elsewhere in the town do not count.
    auto boardsDown = [&] {
        int down = 0;
        for (Barricade* b : town.world.findObjectsOfType<Barricade>())
            if (b->gameObject().name.rfind("Bakery", 0) == 0 && b->allDequed) ++down;
        return down;
    };
    // The first lost hit point is the sign that a zombie has reached the player inside.
    ASSERT_TRUE(town.runUntil([&] { return town.player().hitpoints < 100000; }, 120)) << "nobody got in";
    // Being hurt alone does not prove a break-in, so at least one of the bakery's barricades must
    // also be down.
    EXPECT_GE(boardsDown(), 1);
}

}  // namespace
}  // namespace fl::test
