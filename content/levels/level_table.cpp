/*
 * Turns the text of a soldier level file into a checked table with one record for each level.
 * Loading reads the file and passes its text to the parser, which runs every list entry through
 * checkRecord and stores accepted records in a slot by level number. Once the whole list is read,
 * the empty slots are filled from their neighbours. The Checker and the table's problem list are
 * shared by all steps, so complaints gather in file order while the work goes on.
 */
#include "content/levels/level_table.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>

#include <nlohmann/json.hpp>

#include "content/levels/level_checks.h"
#include "engine/core/log.h"

namespace content {
namespace {

using nlohmann::json;
using levelcheck::Checker;

// Keys must match the file's spelling exactly. A new field has to be added here as well as read
// below, or files that use it are told it is ignored.
const std::set<std::string> kRecordFields = {"level",   "playerSpwanPosition", "playerRotationAngle", "enemiesWave",
                                             "grenades", "enemies",            "bomb"};

// One record, or nullopt when it cannot be played. Its level number comes back through `level`.
std::optional<Enemy> checkRecord(Checker& c, const json& r, size_t index, int levelCount, bool bombDefusal,
                                 std::set<int>& seen, int& level) {
    // recordLevel fills this in; the later messages about the record start with it.
    std::string where;
    std::optional<int> n = levelcheck::recordLevel(c, r, index, levelCount, seen, where);
    if (!n) return std::nullopt;
    level = *n;
    // This runs before the checks that can drop the record, so stray keys are reported either way.
    // "bomb" counts as unknown outside bomb defusal.
    for (auto it = r.begin(); it != r.end(); ++it)
        if (!kRecordFields.count(it.key()) || (it.key() == "bomb" && !bombDefusal))
            c.problem(where, "unknown field \"" + it.key() + "\" ignored");

    Enemy e;
    auto spawn = r.find("playerSpwanPosition");
    std::optional<Placement> spawnPose = spawn == r.end() ? std::nullopt : c.pose(*spawn, where, "playerSpwanPosition");
    if (spawn == r.end()) c.problem(where, "has no \"playerSpwanPosition\"");
    if (!spawnPose) {
        c.problem(where, "no player spawn; the level is not playable from this record");
        return std::nullopt;
    }
    e.playerSpwanPosition = *spawnPose;
    // The spawn's yaw is the default. With a spawn yaw of 90 and a "playerRotationAngle" of 45,
    // this field ends as 45 while the spawn keeps 90.
    e.playerRotationAngle = spawnPose->yaw;
    if (auto a = r.find("playerRotationAngle"); a != r.end()) {
        if (auto v = c.number(*a, where, "playerRotationAngle")) e.playerRotationAngle = *v;
        else c.problem(where, "\"playerRotationAngle\" falls back to the spawn's yaw");
    }
    if (auto g = r.find("grenades"); g != r.end()) {
        auto v = c.integer(*g, where, "grenades");
        if (v && *v < 0) c.problem(where, "\"grenades\" is negative; 0 is used");
        // A value of -3 or one that can't be read gives 0. An absent field never gets here and
        // keeps Enemy's own default.
        e.grenades = v ? std::max(*v, 0) : 0;
    }

    auto list = r.find("enemies");
    if (list == r.end() || !list->is_array()) {
        c.problem(where, "\"enemies\" is missing or not a list");
    } else {
        for (size_t i = 0; i < list->size(); ++i) {
            const json& entry = (*list)[i];
            const std::string at = where + ", enemy " + std::to_string(i + 1);
            if (!entry.is_object()) {
                c.problem(at, "is not an object; skipped");
                continue;
            }
            auto t = entry.find("type");
            std::optional<EnemyType> type;
            // The string test comes first because get<std::string>() throws on any other JSON
            // type.
            if (t != entry.end() && t->is_string()) type = enemyTypeFromName(t->get<std::string>());
            if (!type) {
                c.problem(at, "\"type\" " + (t == entry.end() ? std::string("is missing") : "'" + t->dump() + "' is no enemy type") +
                                  " (A, AHealth, B, BHealth, ACovers, BossA); skipped");
                continue;
            }
            auto p = entry.find("post");
            std::optional<Placement> post = p == entry.end() ? std::nullopt : c.pose(*p, at, "post");
            if (!post) {
                if (p == entry.end()) c.problem(at, "has no \"post\"; skipped");
                else c.problem(at, "skipped");
                continue;
            }
            for (auto it = entry.begin(); it != entry.end(); ++it)
                if (it.key() != "type" && it.key() != "post") c.problem(at, "unknown field \"" + it.key() + "\" ignored");
            // Type and post are pushed together, after both have passed, so one index means the
            // same soldier in both lists.
            e.enemiesType.push_back(*type);
            e.enemiesPosition.push_back(*post);
        }
    }
    const int count = static_cast<int>(e.enemiesType.size());

    // At least 1, even with no enemies, because std::clamp needs its upper bound not to be below
    // the lower. With three usable enemies, a wave of 7 becomes 3.
    const int most = std::max(count, 1);
    int wave = 1;
    if (auto field = r.find("enemiesWave"); field == r.end()) {
        c.problem(where, "has no \"enemiesWave\"; 1 is used");
    } else if (auto v = c.integer(*field, where, "enemiesWave")) {
        if (*v < 1 || *v > most)
            c.problem(where, "\"enemiesWave\" " + std::to_string(*v) + " is outside 1-" + std::to_string(most) + "; clamped");
        wave = std::clamp(*v, 1, most);
    }
    e.enemiesWave = wave;

    // Bomb defusal needs a bomb but accepts an empty enemy list; the other mode needs at least one
    // enemy.
    if (bombDefusal) {
        auto b = r.find("bomb");
        std::optional<Placement> bomb = b == r.end() ? std::nullopt : c.pose(*b, where, "bomb");
        if (!bomb) {
            c.problem(where, b == r.end() ? "has no \"bomb\"; the level could never be won from this record"
                                          : "the bomb is unusable; the level could never be won from this record");
            return std::nullopt;
        }
        e.bomb = *bomb;
    } else if (count == 0) {
        c.problem(where, "has no usable enemy; the level could never be won from this record");
        return std::nullopt;
    }
    return e;
}

}  // namespace

LevelTable parseLevelTable(std::string_view text, std::string_view fileName, int levelCount, bool bombDefusal) {
    LevelTable table;
    Checker c(fileName, table.problems);
    // With exceptions turned off, malformed text gives a discarded value instead of throwing, and
    // levelList has to deal with it.
    const json doc = json::parse(text.begin(), text.end(), nullptr, false);
    const json* list = levelcheck::levelList(doc, c);
    if (!list) return table;
    std::vector<std::optional<Enemy>> byLevel(static_cast<size_t>(std::max(levelCount, 0)));
    std::set<int> seen;
    for (size_t i = 0; i < list->size(); ++i) {
        int level = 0;
        // The index relies on recordLevel accepting just 1 to levelCount. A dropped record leaves
        // its slot empty.
        if (auto e = checkRecord(c, (*list)[i], i, levelCount, bombDefusal, seen, level))
            byLevel[static_cast<size_t>(level - 1)] = std::move(*e);
    }
    // Filling waits for the full list, since a later record may be the nearest one.
    table.levels = levelcheck::nearestFilled(byLevel, c);
    return table;
}

LevelTable loadLevelTable(const std::string& path, int levelCount, bool bombDefusal) {
    LevelTable table;
    std::optional<std::string> text = levelcheck::readFile(path, table.problems);
    // The parser builds its own table, so this one is returned just when reading fails, carrying
    // that problem.
    if (!text) return table;
    return parseLevelTable(*text, path, levelCount, bombDefusal);
}

std::string levelFilePath(std::string_view fileName) {
    return std::string(FIRELINE_CONTENT_DIR) + "/levels/" + std::string(fileName);
}

}  // namespace content
