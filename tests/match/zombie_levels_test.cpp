// The zombie level table's checks: each bad value, spawn point, blockade or wave is one line naming
// the file, the record and the field, and falls back or is left out; a record that cannot be
// played gives its level the nearest one; the game's own file loads clean.

#include <gtest/gtest.h>

#include "content/levels/level_table.h"
#include "content/levels/zombie_levels.h"
#include "content/scenes/zombie_town_scene.h"
#include "engine/core/log.h"
#include "game/core/PrefKeys.h"

namespace content {
namespace {

// The parser is handed these names rather than the town's own lists, so the checks stay apart from
// the game's content. "Ghoul" and "Nowhere" in the cases below are faults because they are missing
// here.
const ZombieLevelNames kNames{{"Zombie", "ZombieRunner"}, {"NorthStreet"}};

// Builds one record as JSON text. `extra` is raw field text without a leading comma: the comma is
// added here, and left out when `extra` is empty, since a trailing one would break the JSON. The
// default spawn point and wave make the record playable, so a test's own bad value is what gets
// reported.
std::string record(int level, const std::string& extra, const std::string& spawns = R"([{"position": [1, 0, 2]}])",
                   const std::string& waves = R"([{"zombies": 4, "types": ["Zombie"]}])") {
    return R"({"level": )" + std::to_string(level) + R"(, "playerSpawn": {"position": [0, 0, 0], "yaw": 90}, "spawnPoints": )" +
           spawns + R"(, "waves": )" + waves + (extra.empty() ? "" : ", " + extra) + "}";
}

ZombieLevelTable parse(const std::string& records, int levels = 3) {
    return parseZombieLevels(R"({"levels": [)" + records + "]}", "zombie.json", levels, kNames);
}

TEST(ZombieLevels, ABadValueIsOneLineNamingItsPlaceAndFallsBackOrIsLeftOut) {
    struct Case {
        // An empty `spawns` or `waves` stands for the good default, so a case spells out just the
        // part it breaks.
        std::string extra, spawns, waves;
        const char* line;  // the problem's text, after the file and the record
    } cases[] = {
        {R"("cash": -5)", "", "", R"(zombie.json, record 1 (level 1): "cash" -5 is outside 0-1000000; 500 is used)"},
        {R"("zombieHealth": "lots")", "", "", R"(zombie.json, record 1 (level 1): "zombieHealth" is not a whole number)"},
        {R"("waveStartDelay": 500)", "", "", R"(zombie.json, record 1 (level 1): "waveStartDelay" is outside 0-120)"},
        {R"("blockades": ["Nowhere"])", "", "", R"(zombie.json, record 1 (level 1), blockade 1: "Nowhere" is no blockade)"},
        {"", R"([{"position": [1, 0]}, {"position": [1, 0, 2], "maxAllowed": 0}])", "",
         R"(zombie.json, record 1 (level 1), spawn point 1: "spawnPoints" needs "position")"},
        {"", "", R"([{"zombies": 4, "types": ["Ghoul"]}, {"zombies": 2, "types": ["Zombie"]}])",
         R"(zombie.json, record 1 (level 1), wave 1: type "Ghoul" is no zombie template)"},
        {R"("colour": "red")", "", "", R"(zombie.json, record 1 (level 1): unknown field "colour" ignored)"},
    };
    for (const Case& c : cases) {
        fl::LogCapture quiet;
        const ZombieLevelTable t = parse(record(1, c.extra, c.spawns.empty() ? R"([{"position": [1, 0, 2]}])" : c.spawns,
                                                c.waves.empty() ? R"([{"zombies": 4, "types": ["Zombie"]}])" : c.waves));
        ASSERT_TRUE(t.ok()) << c.line;
        bool found = false;
        // rfind from position 0 is a prefix test: the problem may go on after the expected text
        // but must begin with it. The whole list is searched because a case may report more than
        // one line.
        for (const std::string& p : t.problems) found = found || p.rfind(c.line, 0) == 0;
        EXPECT_TRUE(found) << c.line << "\nproblems:\n" << (t.problems.empty() ? "" : t.problems.front());
        const ZombieLevelRecord& r = t.levels.front();
        // These checks run for each case, whichever field was bad: a cash of -5 must have become
        // 500 by now, and a delay of 500 must not have got through.
        EXPECT_GE(r.cash, 0);
        EXPECT_GE(r.zombieHealth, 1);
        EXPECT_LE(r.waveStartDelay, 120.f);
        EXPECT_TRUE(r.blockades.empty());
        // Asserted first, because the loop after it would pass on an empty list. In the spawn
        // point case the first point is dropped and the second stays, with its maxAllowed of 0
        // raised to at least 1.
        ASSERT_FALSE(r.spawnPoints.empty());
        for (const ZombieSpawnRecord& s : r.spawnPoints) EXPECT_GE(s.maxAllowed, 1);
        ASSERT_FALSE(r.waves.empty());
        for (const ZombieWaveRecord& w : r.waves) EXPECT_FALSE(w.types.empty());
    }
}

TEST(ZombieLevels, ARecordWithoutSpawnPointsOrWavesPlaysTheNearestLevel) {
    fl::LogCapture quiet;
    // Cash tells which record a level got: level 2 states none and level 3 states 300, so reading
    // 100 in both shows they took level 1's.
    const ZombieLevelTable t = parse(record(1, R"("cash": 100)") + "," + record(2, "", "[]") + "," +
                                     record(3, R"("cash": 300)", R"([{"position": [1, 0, 2]}])", R"([{"zombies": 3, "types": []}])"));
    ASSERT_EQ(t.levels.size(), 3u);
    EXPECT_EQ(t.levels[0].cash, 100);
    EXPECT_EQ(t.levels[1].cash, 100);  // level 2 has no spawn point: it plays level 1
    EXPECT_EQ(t.levels[2].cash, 100);  // level 3 has no usable wave: the nearest playable is level 1
    bool said = false;
    for (const std::string& p : t.problems) said = said || p == "zombie.json, level 2: has no playable record; it plays level 1";
    EXPECT_TRUE(said);
}

TEST(ZombieLevels, TheKillTargetCountsEachWaveOrItsTypesWhenMore) {
    ZombieLevelRecord r;
    // The first wave counts 4, more than its one type; the second counts 3, its listed types, more
    // than its 1 zombie. A repeated type counts each time, so the sum is 7.
    r.waves = {{4, {"Zombie"}}, {1, {"Zombie", "ZombieRunner", "Zombie"}}};
    EXPECT_EQ(r.killTarget(), 7);
}

TEST(ZombieLevels, TheGamesTableLoadsCleanWithDifficultyRisingLevelByLevel) {
    fl::LogCapture log;
    const ZombieLevelTable t = loadZombieLevels(levelFilePath(zombietown::kLevelFile), PrefKeys::kZombieLevels, zombietown::levelNames());
    EXPECT_TRUE(t.problems.empty()) << t.problems.front();
    ASSERT_EQ(t.levels.size(), 15u);
    for (size_t i = 1; i < t.levels.size(); ++i) {
        const ZombieLevelRecord &a = t.levels[i - 1], &b = t.levels[i];
        // Kill target and cash must rise strictly, while health and wave count may stay level and
        // the delay may only hold or shrink. The growth limit is in whole numbers: after a target
        // of 9 the next may be at most 27 / 2 + 2 = 15.
        EXPECT_GT(b.killTarget(), a.killTarget()) << "level " << i + 1;
        EXPECT_GE(b.zombieHealth, a.zombieHealth) << "level " << i + 1;
        EXPECT_GE(b.waves.size(), a.waves.size()) << "level " << i + 1;
        EXPECT_LE(b.waveStartDelay, a.waveStartDelay) << "level " << i + 1;
        EXPECT_GT(b.cash, a.cash) << "level " << i + 1;
        // Smoothly: no level more than half again as many zombies as the one before.
        EXPECT_LE(b.killTarget(), a.killTarget() * 3 / 2 + 2) << "level " << i + 1;
        EXPECT_TRUE(b.ammo.has_value());
    }
}

}  // namespace
}  // namespace content
