// Seeded fuzzing of what comes from outside: console lines from a generator that knows the
// commands and the live objects' fields and operations (valid commands with hostile arguments, and
// garbage), and stored rows with hostile values for every key of the table. Each case must leave a
// playable game (support/playable.h).
//
// A run covers the fixed seeds below (each once found a fault, or pins an extreme) and a few more
// drawn from FIRELINE_FUZZ_SEED (default 1), so a failure names the seed that reproduces it:
//   FIRELINE_FUZZ_SEED=1234 FIRELINE_FUZZ_CASES=200 build/tests/tests_runtime --gtest_filter='Fuzz*'
//   FIRELINE_FUZZ_ONLY=3030517113 build/tests/tests_runtime --gtest_filter='FuzzConsole*'

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/runtime/runtime.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs_service.h"
#include "game/core/PrefKeys.h"
#include "support/playable.h"
#include "support/prefs_test_util.h"

namespace fl::test {
namespace {

// Sanitizer builds run each case many times slower; they fuzz fewer.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kDefaultCases = 1;
#else
constexpr int kDefaultCases = 2;
#endif

int envInt(const char* name, int fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::atoi(v) : fallback;
}

// The seeds of a run: the fixed ones, then `cases` drawn from the run's base seed; or only the one
// FIRELINE_FUZZ_ONLY names, to reproduce a failure.
std::vector<uint32_t> seeds(std::vector<uint32_t> fixed) {
    if (const char* only = std::getenv("FIRELINE_FUZZ_ONLY"); only && *only)
        return {static_cast<uint32_t>(std::strtoul(only, nullptr, 10))};
    std::mt19937 draw(static_cast<uint32_t>(envInt("FIRELINE_FUZZ_SEED", 1)));
    for (int i = 0, n = envInt("FIRELINE_FUZZ_CASES", kDefaultCases); i < n; ++i) fixed.push_back(draw());
    return fixed;
}

// Numbers and texts that have broken games before: non-finite and huge numbers, the ends of the
// integer types, tiny time scales, empty and quoted texts, control bytes, format and SQL fragments.
const std::vector<std::string> kHostile = {
    "nan", "-nan", "inf", "-inf", "Infinity", "1e38", "-1e38", "3.4e38", "1e39", "-1e39", "1e308", "1e309", "0", "-0",
    "-1", "1", "2", "13", "37", "999999", "2147483647", "-2147483648", "2147483648", "9223372036854775808",
    "0.0001", "1e-30", "-0.5", "0.5", "\"\"", "\x1b[31m", "\x07\x08", "true", "false", "1 2 3", "nan nan nan",
    "1e38 1e38 1e38", "-inf 0 0", "0 0 0 0", std::string(300, 'x'), "Zombie", "Campaign", "%s%n%x",
    "'; DROP TABLE prefs; --", "../../etc/passwd", "\xff\xfe", "a\tb",
};
const std::vector<std::string> kButtons = {"Fire1", "Aim", "Jump", "Sprint", "Crouch", "Reload", "ThrowGrenade",
                                           "Knife", "Melee", "Fire2", "Fly", "", "\x1b"};
const std::vector<std::string> kAxes = {"Horizontal", "Vertical", "\"Mouse X\"", "\"Mouse Y\"", "Nope"};
const std::vector<std::string> kSteps = {"0", "1", "3", "10", "-1", "216001", "1e9", "nan", "2147483648", "x"};
const std::vector<std::string> kScenes = {"TestRange", "6", "Demo", "UiDemo", "Menu", "0", "-1", "999", "Nowhere", "\x1b[2J"};

class LineMaker {
public:
    explicit LineMaker(uint32_t seed) : rng_(seed) {}

    std::string line(World& w) {
        switch (pick(16)) {
            case 0: case 1: case 2: return setField(w);
            case 3: case 4: return callOp(w);
            case 5: return "get " + memberPath(w, false);
            case 6: return str("set ", objectPath(w), "/transform.", oneOf({"position", "localPosition", "eulerAngles",
                                                                            "localEulerAngles", "localScale"}),
                               " ", oneOf(kHostile), " ", oneOf(kHostile), " ", oneOf(kHostile));
            case 7: return str("set ", objectPath(w), ".active ", oneOf(kHostile));
            case 8: return prefLine();
            case 9: return str(oneOf({"timescale ", "wait ", "seed ", "quality "}), oneOf(kHostile));
            case 10: return "step " + oneOf(kSteps);
            case 11: return str(oneOf({"hold ", "release ", "tap "}), oneOf(kButtons));
            case 12: return str("axis ", oneOf(kAxes), " ", oneOf(kHostile));
            case 13: return str(oneOf({"click ", "objects ", "find "}), pick(2) ? objectPath(w) : oneOf(kHostile));
            case 14: return pick(8) == 0 ? "load " + oneOf(kScenes) : "step 2";
            default: return garbage();
        }
    }

private:
    int pick(int n) { return static_cast<int>(rng_() % static_cast<uint32_t>(n)); }
    std::string oneOf(const std::vector<std::string>& v) { return v[static_cast<size_t>(pick(static_cast<int>(v.size())))]; }
    std::string quoted(const std::string& path) { return path.find(' ') == std::string::npos ? path : "\"" + path + "\""; }

    GameObject* object(World& w) {
        const auto& all = w.objects();
        return all.empty() ? nullptr : all[static_cast<size_t>(pick(static_cast<int>(all.size())))].get();
    }
    std::string objectPath(World& w) {
        GameObject* o = object(w);
        return o ? quoted(o->path()) : "Nothing";
    }
    // "Path/component.member" for a field or an operation of a live component.
    std::string memberPath(World& w, bool operation) {
        for (int tries = 0; tries < 8; ++tries) {
            GameObject* o = object(w);
            if (!o || o->components().empty()) continue;
            Component& c = *o->components()[static_cast<size_t>(pick(static_cast<int>(o->components().size())))];
            const TypeInfo& t = c.typeInfo();
            if (operation && !t.ops.empty())
                return quoted(o->path() + "/" + t.name + "." + t.ops[static_cast<size_t>(pick(static_cast<int>(t.ops.size())))].name);
            if (!operation && !t.fields.empty())
                return quoted(o->path() + "/" + t.name + "." +
                              t.fields[static_cast<size_t>(pick(static_cast<int>(t.fields.size())))].name);
        }
        return "Nothing/none.none";
    }
    std::string setField(World& w) { return str("set ", memberPath(w, false), " ", oneOf(kHostile)); }
    std::string callOp(World& w) {
        std::string path = memberPath(w, true);
        if (path.find(".Deadplayer") != std::string::npos) return "step 1";
        return pick(3) ? str("call ", path, " ", oneOf(kHostile)) : "call " + path;
    }
    std::string prefLine() {
        const auto& record = PrefKeys::all[static_cast<size_t>(pick(static_cast<int>(PrefKeys::all.size())))];
        std::string key(record.key);
        if (record.composed) key += oneOf({"0", "1", "12", "13", "-1", "999999"});
        switch (pick(4)) {
            case 0: return str("pref set int ", key, " ", oneOf(kHostile));
            case 1: return str("pref set float ", key, " ", oneOf(kHostile));
            case 2: return str("pref set string ", key, " ", oneOf(kHostile));
            default: return str("pref ", oneOf({"get ", "has "}), pick(4) ? key : oneOf(kHostile));
        }
    }
    std::string garbage() {
        std::string s;
        for (int i = 0, n = 1 + pick(40); i < n; ++i) s += static_cast<char>(1 + pick(255));
        for (char& c : s)
            if (c == '\n') c = ' ';
        return s;
    }

    std::mt19937 rng_;
};

std::string runLines(Runtime& rt, LineMaker& maker, int count, std::string& lines) {
    std::ostringstream out;
    for (int i = 0; i < count && !rt.console().quitRequested(); ++i) {
        std::string line = maker.line(rt.world());
        lines += escapeControlBytes(line) + "\n";
        rt.console().execute(line, out);  // a refused line is fine; what it leaves behind is checked
        if (auto e = playerFinite(rt.world()); !e.empty()) return e + " after: " + escapeControlBytes(line);
    }
    return "";
}

// What the fixed seeds below once found, as the lines that did it: the scenes they ran against keep
// changing, and with them the lines a seed draws, so a seed alone may no longer replay its case.
TEST(FuzzConsole, TheLinesThatOnceFoundAFaultLeaveAPlayableGame) {
    const std::vector<std::vector<std::string>> found = {
        // An enormous time scale sent the player to infinity.
        {"load TestRange", "step 3", "timescale 1e38", "axis Vertical 1", "step 60"},
        // A chosen-marker stored without its setting froze the player (its speed read the absent 0).
        {"pref set float SettingChange -0", "load TestRange", "step 3"},
        {"pref set string TouchChange x", "pref set int SettingChange 1", "load TestRange", "step 3"},
    };
    LogCapture quiet;
    for (const auto& lines : found) {
        Runtime rt;
        std::ostringstream out;
        std::string fault;
        for (const std::string& line : lines) {
            rt.console().execute(line, out);
            if (fault.empty()) fault = playerFinite(rt.world());
        }
        if (fault.empty()) fault = playableAfterReload(rt);
        std::string script;
        for (const std::string& line : lines) script += line + "; ";
        EXPECT_EQ(fault, "") << script;
    }
}

TEST(FuzzConsole, HostileLinesLeaveAPlayableGame) {
    LogCapture quiet;  // the refusals log plenty; the checks below say what matters
    // These seeds once drove the player off to infinity with a finite but enormous time scale, and
    // the last four froze it: a "chosen" marker written without its speed read the absent key's 0.
    for (uint32_t seed : seeds({1517742036, 1031802230, 3030517113, 2411908035, 3161079002, 236996814, 3832876142,
                                3246679712, 933222897})) {
        Runtime rt(RuntimeOptions{":memory:", seed});
        rt.console().maxFrames = 120;  // a hostile wait gives up quickly
        // Mostly the test range, where the player is; the other test scenes and the menu too.
        const char* scenes[] = {"TestRange", "TestRange", "TestRange", "Menu", "UiDemo", "FigureGallery", "Demo"};
        ASSERT_TRUE(rt.loadScene(scenes[seed % std::size(scenes)]));
        rt.runFrames(3);
        LineMaker maker(seed);
        std::string lines;
        std::string fault = runLines(rt, maker, 80, lines);
        if (fault.empty()) fault = playableAfterReload(rt);
        EXPECT_EQ(fault, "") << "seed " << seed << "; the lines were:\n" << lines;
        quiet.clear();
    }
}

// Every key of the table at once holds a hostile value of a hostile type, written to the file as
// the store would write it; the game opens on that file.
TEST(FuzzStoredRows, HostileValuesForEveryKeyLeaveAPlayableGame) {
    const int32_t ints[] = {INT32_MIN, -999999, -1, 0, 1, 2, 3, 13, 37, 999999, INT32_MAX};
    const float floats[] = {-std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity(),
                            -3.4e38f, -1e38f, -1.f, -0.f, 0.f, 1e-30f, 0.05f, 11.f, 1e38f, 3.4e38f};
    const char* strings[] = {"", "Zombie", "Campaign", "TeamDeath", "BombDiffuse", "Snow", "Nowhere", "\x1b[31m",
                             "'; DROP TABLE prefs; --"};
    LogCapture quiet;
    // Seeds 1-3 pin the extremes: every integer at its lowest, every one at its highest, every float
    // not finite. 1, 2 and 3093770124 once froze the player: a speed key holding another type read 0.
    for (uint32_t seed : seeds({1, 2, 3, 3093770124})) {
        std::mt19937 rng(seed);
        auto pick = [&](int n) { return static_cast<size_t>(rng() % static_cast<uint32_t>(n)); };
        prefs_test::ScratchDir dir;
        const std::string path = dir.file("prefs.sqlite3");
        std::string rows;
        {
            auto store = PrefsStore::open(path);
            ASSERT_NE(store, nullptr);
            for (const auto& record : PrefKeys::all) {
                std::vector<std::string> keys{std::string(record.key)};
                if (record.composed) keys = {keys[0] + "0", keys[0] + "1", keys[0] + "12", keys[0] + "-1"};
                for (const std::string& key : keys) {
                    // Mostly the key's own type, sometimes another.
                    int type = pick(4) == 0 ? static_cast<int>(pick(3)) : static_cast<int>(record.type);
                    if (seed <= 3) type = seed == 3 ? 1 : 0;
                    if (type == 0) {
                        int32_t v = seed == 1 ? INT32_MIN : seed == 2 ? INT32_MAX : ints[pick(std::size(ints))];
                        store->setInt(key, v);
                        rows += str(key, "=", v, " ");
                    } else if (type == 1) {
                        float v = seed == 3 ? std::numeric_limits<float>::infinity() : floats[pick(std::size(floats))];
                        store->setFloat(key, v);
                        rows += str(key, "=", v, " ");
                    } else {
                        const char* v = strings[pick(std::size(strings))];
                        store->setString(key, v);
                        rows += str(key, "='", escapeControlBytes(v), "' ");
                    }
                }
            }
        }
        Runtime rt(RuntimeOptions{path, seed});
        EXPECT_EQ(playableAfterReload(rt), "") << "seed " << seed << "; the rows were: " << rows;
        quiet.clear();
    }
}

}  // namespace
}  // namespace fl::test
