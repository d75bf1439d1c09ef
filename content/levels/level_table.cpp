#include "content/levels/level_table.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"

namespace content {
namespace {

using nlohmann::json;

// Far beyond any map: a coordinate past this is a typo, not a place.
constexpr float kMaxCoordinate = 10000.f;

class Checker {
public:
    Checker(std::string_view file, LevelTable& table) : file_(file), table_(table) {}

    void problem(const std::string& where, const std::string& what) {
        std::string line = std::string(file_) + (where.empty() ? "" : ", " + where) + ": " + what;
        fl::logError("levels", line);
        table_.problems.push_back(std::move(line));
    }

    std::optional<float> number(const json& j, const std::string& where, const char* field) {
        if (!j.is_number()) {
            problem(where, std::string("\"") + field + "\" is not a number");
            return std::nullopt;
        }
        const double v = j.get<double>();
        if (!std::isfinite(v) || std::abs(v) > kMaxCoordinate) {
            problem(where, std::string("\"") + field + "\" is out of range");
            return std::nullopt;
        }
        return static_cast<float>(v);
    }

    std::optional<int> integer(const json& j, const std::string& where, const char* field) {
        if (!j.is_number_integer()) {
            problem(where, std::string("\"") + field + "\" is not a whole number");
            return std::nullopt;
        }
        const auto v = j.get<int64_t>();
        if (v < -1000000 || v > 1000000) {
            problem(where, std::string("\"") + field + "\" is out of range");
            return std::nullopt;
        }
        return static_cast<int>(v);
    }

    // {"position": [x, y, z], "yaw": degrees}; the yaw may be left out (0).
    std::optional<Placement> pose(const json& j, const std::string& where, const char* field) {
        const std::string f = std::string("\"") + field + "\"";
        if (!j.is_object()) {
            problem(where, f + " is not an object with a position");
            return std::nullopt;
        }
        auto p = j.find("position");
        if (p == j.end() || !p->is_array() || p->size() != 3) {
            problem(where, f + " needs \"position\": [x, y, z]");
            return std::nullopt;
        }
        Placement out;
        for (size_t i = 0; i < 3; ++i) {
            auto v = number((*p)[i], where, (std::string(field) + ".position").c_str());
            if (!v) return std::nullopt;
            out.position[static_cast<int>(i)] = *v;
        }
        if (auto y = j.find("yaw"); y != j.end()) {
            auto v = number(*y, where, (std::string(field) + ".yaw").c_str());
            if (!v) return std::nullopt;
            out.yaw = *v;
        }
        for (auto it = j.begin(); it != j.end(); ++it)
            if (it.key() != "position" && it.key() != "yaw") problem(where, f + " has an unknown field \"" + it.key() + "\"");
        return out;
    }

private:
    std::string_view file_;
    LevelTable& table_;
};

const std::set<std::string> kRecordFields = {"level",   "playerSpwanPosition", "playerRotationAngle", "enemiesWave",
                                             "grenades", "enemies",            "bomb"};

// One record, or nullopt when it cannot be played. Its level number comes back through `level`.
std::optional<Enemy> checkRecord(Checker& c, const json& r, size_t index, int levelCount, bool bombDefusal,
                                 std::set<int>& seen, int& level) {
    std::string where = "record " + std::to_string(index + 1);
    if (!r.is_object()) {
        c.problem(where, "is not an object; skipped");
        return std::nullopt;
    }
    auto lv = r.find("level");
    std::optional<int> n = lv == r.end() ? std::nullopt : c.integer(*lv, where, "level");
    if (lv == r.end()) c.problem(where, "has no \"level\"; skipped");
    if (!n) return std::nullopt;
    if (*n < 1 || *n > levelCount) {
        c.problem(where, "\"level\" " + std::to_string(*n) + " is outside 1-" + std::to_string(levelCount) + "; skipped");
        return std::nullopt;
    }
    if (!seen.insert(*n).second) {
        c.problem(where, "level " + std::to_string(*n) + " appears twice; the first record is kept");
        return std::nullopt;
    }
    level = *n;
    where += " (level " + std::to_string(*n) + ")";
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
    e.playerRotationAngle = spawnPose->yaw;
    if (auto a = r.find("playerRotationAngle"); a != r.end()) {
        if (auto v = c.number(*a, where, "playerRotationAngle")) e.playerRotationAngle = *v;
        else c.problem(where, "\"playerRotationAngle\" falls back to the spawn's yaw");
    }
    if (auto g = r.find("grenades"); g != r.end()) {
        auto v = c.integer(*g, where, "grenades");
        if (v && *v < 0) c.problem(where, "\"grenades\" is negative; 0 is used");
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
            e.enemiesType.push_back(*type);
            e.enemiesPosition.push_back(*post);
        }
    }
    const int count = static_cast<int>(e.enemiesType.size());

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
    Checker c(fileName, table);
    const json doc = json::parse(text.begin(), text.end(), nullptr, false);
    if (doc.is_discarded()) {
        c.problem("", "is not valid JSON; no levels");
        return table;
    }
    auto list = doc.is_object() ? doc.find("levels") : doc.end();
    if (!doc.is_object() || list == doc.end() || !list->is_array()) {
        c.problem("", "has no \"levels\" list; no levels");
        return table;
    }
    std::vector<std::optional<Enemy>> byLevel(static_cast<size_t>(std::max(levelCount, 0)));
    std::set<int> seen;
    for (size_t i = 0; i < list->size(); ++i) {
        int level = 0;
        if (auto e = checkRecord(c, (*list)[i], i, levelCount, bombDefusal, seen, level))
            byLevel[static_cast<size_t>(level - 1)] = std::move(*e);
    }
    if (std::none_of(byLevel.begin(), byLevel.end(), [](const auto& e) { return e.has_value(); })) {
        c.problem("", "has no playable level");
        return table;
    }
    // Levels without a playable record play the nearest one that has (the lower on a tie).
    const int n = static_cast<int>(byLevel.size());
    for (int i = 0; i < n; ++i) {
        if (byLevel[static_cast<size_t>(i)]) {
            table.levels.push_back(*byLevel[static_cast<size_t>(i)]);
            continue;
        }
        for (int d = 1; d < n; ++d) {
            int pick = -1;
            if (i - d >= 0 && byLevel[static_cast<size_t>(i - d)]) pick = i - d;
            else if (i + d < n && byLevel[static_cast<size_t>(i + d)]) pick = i + d;
            if (pick < 0) continue;
            c.problem("level " + std::to_string(i + 1), "has no playable record; it plays level " + std::to_string(pick + 1));
            table.levels.push_back(*byLevel[static_cast<size_t>(pick)]);
            break;
        }
    }
    return table;
}

LevelTable loadLevelTable(const std::string& path, int levelCount, bool bombDefusal) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        LevelTable table;
        Checker(path, table).problem("", "cannot be read; no levels");
        return table;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return parseLevelTable(text.str(), path, levelCount, bombDefusal);
}

std::string levelFilePath(std::string_view fileName) {
    return std::string(FIRELINE_CONTENT_DIR) + "/levels/" + std::string(fileName);
}

}  // namespace content
