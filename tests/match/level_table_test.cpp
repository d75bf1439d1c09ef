// The level files: the loader's checks, each problem named by file, record and field, and the
// committed tables loading clean and getting harder along each map.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "content/levels/level_table.h"
#include "engine/core/log.h"

namespace content {
namespace {

// A record with one enemy at a post; `extra` is spliced into the record's fields.
std::string record(int level, const std::string& extra = "", const std::string& enemies = R"([{"type": "A", "post": {"position": [1, 0, 20], "yaw": 180}}])") {
    // `extra` lands directly after the enemies array, so it must begin with its own comma, as in
    // `, "enemieWave": 3`. `enemies` is raw JSON for the whole list. Nothing is checked here,
    // which lets a case write level 0 or an empty list.
    return R"({"level": )" + std::to_string(level) + R"(, "playerSpwanPosition": {"position": [0, 0, 0], "yaw": 90}, "enemiesWave": 1, "grenades": 1, "enemies": )" +
           enemies + extra + "}";
}
// Records are joined by the caller with commas; a bare `7` is passed too, to make a list entry
// that is no object.
std::string file(const std::string& records) { return R"({"levels": [)" + records + "]}"; }

struct Case {
    const char* name;
    std::string text;
    // Either 0 or 2 here: the loader is asked for two levels, and one playable record is enough to
    // fill both. "unknown type" holds a single record for level 1 and still ends with 2.
    size_t levels;       // records in the table afterwards
    // Searched for in the first problem only, so a case may raise further problems behind it.
    const char* problem;  // a piece of the one line expected, or "" for a clean file
};

TEST(LevelTable, EachProblemIsOneLineNamingFileRecordAndField) {
    // The cases with one bad enemy add a sound "B" beside it. The bad one is dropped with its
    // line, the record stays playable, and level 2 borrows it, hence 2 levels. Where the record
    // itself cannot be used and no other stands in, the table ends empty.
    const Case cases[] = {
        {"clean", file(record(1) + "," + record(2)), 2, ""},
        {"not JSON", "{\"levels\": [", 0, "bad.json: is not valid JSON"},
        {"no list", "[1, 2]", 0, "has no \"levels\" list"},
        {"not a record", file("7"), 0, "record 1: is not an object"},
        {"no level number", file(R"({"enemiesWave": 1})"), 0, "record 1: has no \"level\""},
        {"level zero", file(record(0)), 0, "record 1: \"level\" 0 is outside 1-2"},
        {"level past the last", file(record(3)), 0, "\"level\" 3 is outside 1-2"},
        {"twice", file(record(1) + "," + record(1)), 2, "record 2: level 1 appears twice"},
        {"unknown type", file(record(1, "", R"([{"type": "C", "post": {"position": [1, 0, 2]}}, {"type": "B", "post": {"position": [1, 0, 2]}}])")), 2,
         "bad.json, record 1 (level 1), enemy 1: \"type\" '\"C\"' is no enemy type"},
        {"type by number", file(record(1, "", R"([{"type": 2, "post": {"position": [1, 0, 2]}}, {"type": "B", "post": {"position": [1, 0, 2]}}])")), 2,
         "enemy 1: \"type\" '2' is no enemy type"},
        {"post without position", file(record(1, "", R"([{"type": "A", "post": {"yaw": 3}}, {"type": "B", "post": {"position": [1, 0, 2]}}])")), 2,
         "enemy 1: \"post\" needs \"position\": [x, y, z]"},
        {"two numbers", file(record(1, "", R"([{"type": "A", "post": {"position": [1, 2]}}, {"type": "B", "post": {"position": [1, 0, 2]}}])")), 2,
         "\"post\" needs \"position\""},
        {"far away", file(record(1, "", R"([{"type": "A", "post": {"position": [1e9, 0, 2]}}, {"type": "B", "post": {"position": [1, 0, 2]}}])")), 2,
         "\"post.position\" is out of range"},
        {"text for a yaw", file(record(1, "", R"([{"type": "A", "post": {"position": [1, 0, 2], "yaw": "north"}}, {"type": "B", "post": {"position": [1, 0, 2]}}])")), 2,
         "\"post.yaw\" is not a number"},
        {"no post", file(record(1, "", R"([{"type": "A"}, {"type": "B", "post": {"position": [1, 0, 2]}}])")), 2, "enemy 1: has no \"post\""},
        {"no enemies", file(record(1, "", "[]") + "," + record(2)), 2, "record 1 (level 1): has no usable enemy"},
        {"a misspelt field", file(record(1, R"(, "enemieWave": 3)") + "," + record(2)), 2, "unknown field \"enemieWave\" ignored"},
        {"no spawn", file(R"({"level": 1, "enemiesWave": 1, "enemies": [{"type": "A", "post": {"position": [1, 0, 2]}}]})"), 0,
         "record 1 (level 1): has no \"playerSpwanPosition\""},
    };
    for (const Case& c : cases) {
        // A new capture for each case keeps its count of error lines apart from the cases before
        // it.
        fl::LogCapture log;
        LevelTable t = parseLevelTable(c.text, "bad.json", 2, false);
        EXPECT_EQ(t.levels.size(), c.levels) << c.name;
        // A clean table has no first problem to read, so this branch leaves before the calls to
        // front() below.
        if (std::string(c.problem).empty()) {
            EXPECT_TRUE(t.problems.empty()) << c.name << ": " << (t.problems.empty() ? "" : t.problems.front());
            continue;
        }
        // ASSERT rather than EXPECT, because front() on an empty vector is undefined. It also ends
        // the test, so later cases do not run.
        ASSERT_FALSE(t.problems.empty()) << c.name;
        EXPECT_NE(t.problems.front().find(c.problem), std::string::npos) << c.name << ": " << t.problems.front();
        EXPECT_EQ(t.problems.front().find('\n'), std::string::npos);
        // Every entry in problems must also have been logged as exactly one Error line, including
        // those behind the first.
        EXPECT_EQ(log.count(fl::LogLevel::Error), static_cast<int>(t.problems.size())) << c.name;
    }
}

TEST(LevelTable, BadCountsFallBackToSafeValues) {
    fl::LogCapture quiet;
    const std::string two = R"([{"type": "A", "post": {"position": [1, 0, 2]}}, {"type": "BossA", "post": {"position": [3, 0, 2]}}])";
    // `value` goes into the JSON unquoted, so the caller decides its type: `0` is a number,
    // `"two"` with its quotes is text. The record has two enemies, which sets the upper limit for
    // the wave.
    auto wave = [&](const std::string& value) {
        std::string text = file(R"({"level": 1, "playerSpwanPosition": {"position": [0, 0, 0]}, "enemiesWave": )" + value +
                                R"(, "grenades": -3, "enemies": )" + two + "}");
        return parseLevelTable(text, "w.json", 1, false);
    };
    // The wave is held between 1 and the number of enemies: 0 rises to 1, 99 falls to 2, text
    // counts as 1, and 2 is kept.
    EXPECT_EQ(wave("0").levels.at(0).enemiesWave, 1);
    EXPECT_EQ(wave("99").levels.at(0).enemiesWave, 2);
    EXPECT_EQ(wave("\"two\"").levels.at(0).enemiesWave, 1);
    EXPECT_EQ(wave("2").levels.at(0).enemiesWave, 2);
    // The record asks for -3 grenades; a negative count becomes 0.
    EXPECT_EQ(wave("2").levels.at(0).grenades, 0);
    EXPECT_EQ(wave("2").levels.at(0).enemiesType.back(), EnemyType::BossA);
    // Without an angle of its own, the Shipment turn is the spawn's yaw (0 here).
    EXPECT_EQ(wave("2").levels.at(0).playerRotationAngle, 0.f);
}

TEST(LevelTable, ALevelWithoutAPlayableRecordPlaysTheNearestOne) {
    fl::LogCapture quiet;
    // The first enemy's x carries a mark equal to the record's own level, so the test can tell
    // which record a filled level was copied from.
    auto marked = [](int level, float x) {
        return record(level, "", R"([{"type": "A", "post": {"position": [)" + std::to_string(x) + R"(, 0, 20]}}])");
    };
    // Five levels are wanted, but only records 1 and 4 are playable, since 5 has no enemies. Level
    // 2 is one step from 1 and two from 4, so it plays 1; level 3 is the reverse and plays 4;
    // level 5 plays 4.
    LevelTable t = parseLevelTable(file(marked(1, 1) + "," + marked(4, 4) + "," + record(5, "", "[]")), "gaps.json", 5, false);
    ASSERT_EQ(t.levels.size(), 5u);
    const float expected[] = {1, 1, 4, 4, 4};  // level 3 is as near to 4 as 2 is to 1
    for (int i = 0; i < 5; ++i) EXPECT_EQ(t.levels[static_cast<size_t>(i)].enemiesPosition.at(0).position.x, expected[i]) << i + 1;
    EXPECT_TRUE(quiet.contains("gaps.json, level 2: has no playable record; it plays level 1"));
}

TEST(LevelTable, BombDefusalRecordsNeedABomb) {
    fl::LogCapture quiet;
    const std::string bomb = R"(, "bomb": {"position": [5, 0, 5], "yaw": 0})";
    // The last argument turns on the bomb rules, which reverse what makes a record playable:
    // record 1 has no enemies but is kept for its bomb, while record 2 has an enemy and is
    // rejected for lacking one.
    LevelTable t = parseLevelTable(file(record(1, bomb, "[]") + "," + record(2)), "bomb.json", 2, true);
    ASSERT_EQ(t.levels.size(), 2u);
    ASSERT_TRUE(t.levels[0].bomb.has_value());  // no soldiers is still a level: the bomb wins it
    EXPECT_EQ(t.levels[1].bomb->position, fl::Vec3(5, 0, 5));  // level 2 had no bomb: plays level 1
    EXPECT_TRUE(quiet.contains("bomb.json, record 2 (level 2): has no \"bomb\""));
    // Outside bomb defusal a bomb is a field nobody reads.
    EXPECT_TRUE(parseLevelTable(file(record(1, bomb)), "c.json", 1, false).problems.at(0).find("unknown field \"bomb\"") !=
                std::string::npos);
}

TEST(LevelTable, AMissingFileIsOneLineAndNoLevels) {
    fl::LogCapture log;
    // Although 36 levels are asked for, the failed read gives a single line, not one for each
    // level left empty.
    LevelTable t = loadLevelTable("/nonexistent/levels.json", 36, false);
    EXPECT_FALSE(t.ok());
    EXPECT_EQ(log.count(fl::LogLevel::Error), 1);
    EXPECT_TRUE(log.contains("/nonexistent/levels.json: cannot be read"));
}

TEST(LevelTable, TheGamesTablesLoadCleanAndGetHarderAlongEachMap) {
    struct Table {
        const char* file;
        int levels;
        bool bomb;
    };
    // Each row gives the number of levels the table must fill and whether its records need a bomb.
    for (const Table t : {Table{"shipment.json", 36, false}, Table{"desert.json", 30, false},
                           Table{"snow.json", 15, false}, Table{"bomb_defuse.json", 15, true}}) {
        LevelTable table = loadLevelTable(levelFilePath(t.file), t.levels, t.bomb);
        EXPECT_EQ(table.levels.size(), static_cast<size_t>(t.levels)) << t.file;
        // An empty problem list matters beside the size check: gaps are filled from neighbours, so
        // a table with a broken record could still have the full number of levels.
        EXPECT_TRUE(table.problems.empty()) << t.file << ": " << (table.problems.empty() ? "" : table.problems.front());
        // Harder along the table: never fewer soldiers or fewer awake than the level before, no
        // boss in the first third, and one waiting at the end.
        auto bosses = [](const Enemy& e) { return std::count(e.enemiesType.begin(), e.enemiesType.end(), EnemyType::BossA); };
        // Starts at the second level because each one is compared with the one before it. Equal
        // counts pass; only a drop fails.
        for (size_t i = 1; i < table.levels.size(); ++i) {
            EXPECT_GE(table.levels[i].enemiesType.size(), table.levels[i - 1].enemiesType.size()) << t.file << " level " << i + 1;
            EXPECT_GE(table.levels[i].enemiesWave, table.levels[i - 1].enemiesWave) << t.file << " level " << i + 1;
        }
        // Integer division sets the boss-free part: levels 1-12 of 36, 1-10 of 30 and 1-5 of 15.
        for (size_t i = 0; i < table.levels.size() / 3; ++i) EXPECT_EQ(bosses(table.levels[i]), 0) << t.file << " level " << i + 1;
        // The size check above is an EXPECT and does not stop the test, so an empty table can
        // reach this line, where back() would be undefined.
        if (!table.levels.empty()) { EXPECT_EQ(bosses(table.levels.back()), 1) << t.file; }
    }
}

}  // namespace
}  // namespace content
