/*
 * Checks the zombie mode's level file and builds one playable record for each level. The parser
 * walks the list and hands each entry to checkRecord, which reads single values through
 * range-checking helpers and lists through one helper apiece. Small faults cost a value or a list
 * item, while a record left without a spawn, spawn points or waves is dropped. The caller supplies
 * the known template and blockade names, so names in the file are tested against those sets. Gaps
 * between levels are filled at the end.
 */
#include "content/levels/zombie_levels.h"

#include <algorithm>

#include "content/levels/level_checks.h"

namespace content {
namespace {

using levelcheck::Checker;
using levelcheck::json;

const std::set<std::string, std::less<>> kRecordFields = {"level",     "playerSpawn", "cash",        "zombieHealth",
                                                          "waveStartDelay", "maxSpawnDistance", "blockades", "ammo",
                                                          "spawnPoints", "waves"};

// A whole number in [lo, hi] at `field` of `r`, else `fallback` with one line (absent included).
int wholeIn(Checker& c, const json& r, const std::string& where, const char* field, int lo, int hi, int fallback) {
    // A value outside the range is replaced by the fallback, not clamped: "cash" of 2000000 gives
    // 500, not 1000000.
    auto it = r.find(field);
    if (it == r.end()) {
        c.problem(where, std::string("has no \"") + field + "\"; " + std::to_string(fallback) + " is used");
        return fallback;
    }
    std::optional<int> v = c.integer(*it, where, field);
    if (v && (*v < lo || *v > hi)) {
        c.problem(where, std::string("\"") + field + "\" " + std::to_string(*v) + " is outside " + std::to_string(lo) + "-" +
                             std::to_string(hi) + "; " + std::to_string(fallback) + " is used");
        v.reset();
    } else if (!v) {
        // Reached when the field is present but c.integer gave nothing, so the log also says which
        // value is used instead.
        c.problem(where, std::string("\"") + field + "\" falls back to " + std::to_string(fallback));
    }
    return v.value_or(fallback);
}

// Unlike wholeIn, an absent field falls back without a log line. The message prints the bounds as
// whole numbers, so pass whole bounds to keep it exact.
float numberIn(Checker& c, const json& r, const std::string& where, const char* field, float lo, float hi, float fallback) {
    auto it = r.find(field);
    if (it == r.end()) return fallback;  // an optional tuning value
    std::optional<float> v = c.number(*it, where, field);
    if (v && (*v < lo || *v > hi)) {
        c.problem(where, std::string("\"") + field + "\" is outside " + std::to_string(static_cast<int>(lo)) + "-" +
                             std::to_string(static_cast<int>(hi)) + "; the default is used");
        v.reset();
    }
    return v.value_or(fallback);
}

std::vector<std::string> blockadesOf(Checker& c, const json& r, const std::string& where, const ZombieLevelNames& names) {
    std::vector<std::string> out;
    auto it = r.find("blockades");
    // Blockades are optional, so a missing list is not reported.
    if (it == r.end()) return out;
    if (!it->is_array()) {
        c.problem(where, "\"blockades\" is not a list; the level has none");
        return out;
    }
    for (size_t i = 0; i < it->size(); ++i) {
        const json& b = (*it)[i];
        // The string test has to come before get, which throws on other types. Repeated names are
        // kept as they are.
        if (b.is_string() && names.blockades.count(b.get<std::string>())) out.push_back(b.get<std::string>());
        else c.problem(where + ", blockade " + std::to_string(i + 1), b.dump() + " is no blockade of the map; left out");
    }
    return out;
}

std::vector<ZombieSpawnRecord> spawnPointsOf(Checker& c, const json& r, const std::string& where) {
    std::vector<ZombieSpawnRecord> out;
    auto it = r.find("spawnPoints");
    if (it == r.end() || !it->is_array()) {
        c.problem(where, "\"spawnPoints\" is missing or not a list");
        return out;
    }
    for (size_t i = 0; i < it->size(); ++i) {
        const json& p = (*it)[i];
        const std::string at = where + ", spawn point " + std::to_string(i + 1);
        // Just the position is passed to c.pose, so "maxAllowed" stays out of the pose check. A
        // missing position becomes null. The is_object test guards p.value, which throws on
        // anything but an object; other entries go to c.pose unchanged.
        std::optional<Placement> place = c.pose(p.is_object() ? json{{"position", p.value("position", json())}} : p, at, "spawnPoints");
        if (!place) {
            c.problem(at, "left out");
            continue;
        }
        ZombieSpawnRecord s;
        s.position = place->position;
        // Asked for only when present, because wholeIn logs an absent field and this one may be
        // left out. A value of 0 or 101 gives 2.
        if (p.contains("maxAllowed")) s.maxAllowed = wholeIn(c, p, at, "maxAllowed", 1, 100, 2);
        // "yaw" is not among the accepted keys, so a spawn point that has one gets a line here.
        for (auto f = p.begin(); f != p.end(); ++f)
            if (f.key() != "position" && f.key() != "maxAllowed") c.problem(at, "unknown field \"" + f.key() + "\" ignored");
        // File order is kept, since it is the order of preference.
        out.push_back(s);
    }
    return out;
}

std::vector<ZombieWaveRecord> wavesOf(Checker& c, const json& r, const std::string& where, const ZombieLevelNames& names) {
    std::vector<ZombieWaveRecord> out;
    auto it = r.find("waves");
    if (it == r.end() || !it->is_array()) {
        c.problem(where, "\"waves\" is missing or not a list");
        return out;
    }
    for (size_t i = 0; i < it->size(); ++i) {
        const json& w = (*it)[i];
        const std::string at = where + ", wave " + std::to_string(i + 1);
        if (!w.is_object()) {
            c.problem(at, "is not an object; left out");
            continue;
        }
        ZombieWaveRecord wave;
        // A bad or missing count does not lose the wave; it becomes 5 with a logged line.
        wave.zombies = wholeIn(c, w, at, "zombies", 1, 1000, 5);
        auto types = w.find("types");
        if (types != w.end() && types->is_array())
            for (size_t k = 0; k < types->size(); ++k) {
                const json& t = (*types)[k];
                if (t.is_string() && names.templates.count(t.get<std::string>())) wave.types.push_back(t.get<std::string>());
                else c.problem(at, "type " + t.dump() + " is no zombie template; left out");
            }
        // Also catches a missing "types" or one that isn't a list, as neither adds a name. One
        // known name is enough to keep the wave.
        if (wave.types.empty()) {
            c.problem(at, "has no usable zombie type; left out");
            continue;
        }
        for (auto f = w.begin(); f != w.end(); ++f)
            if (f.key() != "zombies" && f.key() != "types") c.problem(at, "unknown field \"" + f.key() + "\" ignored");
        out.push_back(std::move(wave));
    }
    return out;
}

std::optional<ZombieLevelRecord> checkRecord(Checker& c, const json& r, size_t index, int levelCount,
                                             const ZombieLevelNames& names, std::set<int>& seen, int& level) {
    std::string where;
    std::optional<int> n = levelcheck::recordLevel(c, r, index, levelCount, seen, where);
    if (!n) return std::nullopt;
    // Set before the remaining checks, so the caller may use it only when a record comes back.
    level = *n;
    for (auto it = r.begin(); it != r.end(); ++it)
        if (!kRecordFields.count(it.key())) c.problem(where, "unknown field \"" + it.key() + "\" ignored");

    ZombieLevelRecord e;
    auto spawn = r.find("playerSpawn");
    std::optional<Placement> pose = spawn == r.end() ? std::nullopt : c.pose(*spawn, where, "playerSpawn");
    if (!pose) {
        c.problem(where, "no player spawn; the level is not playable from this record");
        return std::nullopt;
    }
    e.playerSpawn = *pose;
    // The record's own initial values serve as fallbacks, so a default changed in the struct
    // applies here too.
    e.cash = wholeIn(c, r, where, "cash", 0, 1000000, e.cash);
    e.zombieHealth = wholeIn(c, r, where, "zombieHealth", 1, 100000, e.zombieHealth);
    e.waveStartDelay = numberIn(c, r, where, "waveStartDelay", 0, 120, e.waveStartDelay);
    e.maxSpawnDistance = numberIn(c, r, where, "maxSpawnDistance", 1, 1000, e.maxSpawnDistance);
    e.blockades = blockadesOf(c, r, where, names);
    if (auto a = r.find("ammo"); a != r.end()) {
        // A failed pose leaves ammo empty and the level is still playable, just without the box.
        e.ammo = c.pose(*a, where, "ammo");
        if (!e.ammo) c.problem(where, "the level has no ammunition box");
    }
    // Both lists are read before either is tested for being empty, so one load reports the
    // problems of both.
    e.spawnPoints = spawnPointsOf(c, r, where);
    e.waves = wavesOf(c, r, where, names);
    if (e.spawnPoints.empty()) {
        c.problem(where, "has no usable spawn point; no zombie could come, the level is not playable from this record");
        return std::nullopt;
    }
    if (e.waves.empty()) {
        c.problem(where, "has no usable wave; the level is not playable from this record");
        return std::nullopt;
    }
    return e;
}

}  // namespace

int ZombieLevelRecord::killTarget() const {
    int total = 0;
    // A wave of 2 zombies with 3 types counts 3, and a wave of 5 with one type counts 5, giving 8
    // together. Code that spawns waves must follow the same rule, or the target won't match the
    // zombies that come.
    for (const ZombieWaveRecord& w : waves) total += std::max(w.zombies, static_cast<int>(w.types.size()));
    return total;
}

ZombieLevelTable parseZombieLevels(std::string_view text, std::string_view fileName, int levelCount,
                                   const ZombieLevelNames& names) {
    ZombieLevelTable table;
    Checker c(fileName, table.problems);
    const json doc = json::parse(text.begin(), text.end(), nullptr, false);
    const json* list = levelcheck::levelList(doc, c);
    if (!list) return table;
    // A negative levelCount is treated as 0, because the cast to size_t would otherwise ask for a
    // huge vector.
    std::vector<std::optional<ZombieLevelRecord>> byLevel(static_cast<size_t>(std::max(levelCount, 0)));
    // Kept outside the loop so that level numbers carry over from one record to the next.
    std::set<int> seen;
    for (size_t i = 0; i < list->size(); ++i) {
        int level = 0;
        // Level numbers start at 1 and slots at 0, so level 3 goes into slot 2.
        if (auto e = checkRecord(c, (*list)[i], i, levelCount, names, seen, level))
            byLevel[static_cast<size_t>(level - 1)] = std::move(*e);
    }
    // If no record was usable the levels stay empty and ok() is false, which callers must test
    // before indexing.
    table.levels = levelcheck::nearestFilled(byLevel, c);
    return table;
}

ZombieLevelTable loadZombieLevels(const std::string& path, int levelCount, const ZombieLevelNames& names) {
    ZombieLevelTable table;
    std::optional<std::string> text = levelcheck::readFile(path, table.problems);
    if (!text) return table;
    // The path doubles as the file name shown in problem lines.
    return parseZombieLevels(*text, path, levelCount, names);
}

}  // namespace content
