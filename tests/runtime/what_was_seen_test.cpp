// Hostile stored and typed values, one row per case that once left the game unplayable or a fault
// hidden: each must now leave a playable game with at most one line naming what was wrong.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <sstream>
#include <string>

#include "app/runtime/runtime.h"
#include "engine/core/log.h"
#include "engine/prefs/prefs_service.h"
#include "game/core/PrefKeys.h"
#include "game/player/percentlabel.h"
#include "game/player/playercontroller.h"
#include "game/player/playerrotate.h"
#include "support/playable.h"
#include "support/prefs_test_util.h"

namespace fl::test {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

struct ScriptRun {
    int code;
    std::string out, err;
};
ScriptRun run(Runtime& rt, const std::string& script) {
    std::istringstream in(script);
    std::ostringstream out, err;
    int code = rt.console().runScript(in, out, err, true);
    return {code, out.str(), err.str()};
}

// 1. Stored slider values of ±inf or ±1e38, in the file: the player walked off to NaN or froze.
void storedSliderExtremes() {
    for (float bad : {kInf, -kInf, 1e38f, -1e38f, 3.4e38f}) {
        prefs_test::ScratchDir dir;
        const std::string path = dir.file("prefs.sqlite3");
        {
            auto store = PrefsStore::open(path);
            store->setFloat(PrefKeys::PlayerMove_Speed, bad);
            store->setFloat(PrefKeys::TouchSens, bad);
            store->setInt(PrefKeys::SettingChange, 1);  // applied once: the stored values are kept
            store->setInt(PrefKeys::TouchChange, 1);
        }
        LogCapture log;
        Runtime rt(RuntimeOptions{path});
        ASSERT_TRUE(rt.loadScene("TestRange"));
        rt.runFrames(3);
        auto& pc = *rt.world().find("playerController")->getComponent<playercontroller>();
        const float expected = std::isfinite(bad) ? (bad > 0 ? PrefKeys::kSliderMax : PrefKeys::kSliderMin)
                                                  : PrefDefaults::PlayerMove_Speed;
        EXPECT_EQ(pc.normalspeed, expected) << bad;
        EXPECT_TRUE(std::isfinite(rt.world().find("playerController")->getComponent<playerrotate>()->normalSens)) << bad;
        EXPECT_EQ(log.count(LogLevel::Error), 2) << "one line per key, not one per frame: " << bad;
        EXPECT_EQ(playableAfterReload(rt), "") << bad;
        EXPECT_EQ(log.count(LogLevel::Error), 2) << bad;
    }
}

// 2. A stored "Weapon" that names no weapon left every weapon inactive: the player could never fire.
void storedWeaponOutOfRange() {
    for (int bad : {-1, 13, 999999, INT_MAX, INT_MIN}) {
        Runtime rt;
        LogCapture log;
        prefsOf(rt.world())->setInt(PrefKeys::Weapon, bad);
        EXPECT_EQ(playableAfterReload(rt), "") << bad;
        EXPECT_TRUE(log.contains("'Weapon' holds")) << bad;
    }
}

// 3. roundHalfEven converted NaN, infinities and values beyond int to int: undefined behaviour,
// reached from the health bar and the slider labels (which read "-2147483648%").
void roundingAnyFloat() {
    struct Case {
        float in;
        int out;
    } cases[] = {{std::nanf(""), 0},  {kInf, INT_MAX}, {-kInf, INT_MIN}, {1e38f, INT_MAX}, {-1e38f, INT_MIN},
                 {2147483648.f, INT_MAX}, {2.5f, 2}, {3.5f, 4}, {-2.5f, -2}, {0.5f, 0}};
    for (const Case& c : cases) EXPECT_EQ(roundHalfEven(c.in), c.out) << c.in;
    EXPECT_EQ(sliderPercentLabel(3.4e38f), "2147483647%");
    EXPECT_EQ(saturatingInt(std::nan("")), 0);
    EXPECT_EQ(saturatingInt64(1e300), std::numeric_limits<int64_t>::max());
}

// 4. `call ... Damage nan` made health NaN: the player could never die and every ray was refused.
void typedNonFiniteNumbers() {
    Runtime rt;
    ASSERT_TRUE(rt.loadScene("TestRange"));
    rt.runFrames(3);
    const char* lines[] = {
        "call playerController/playercontroller.Damage nan",
        "call playerController/playercontroller.Damage -inf",
        "set playerController/playercontroller.hitpoints inf",
        "set playerController/transform.position nan 0 0",
        "pref set float PlayerMove_Speed inf",
        "timescale nan",
        "axis Vertical 1e39",
    };
    for (const char* line : lines) {
        ScriptRun r = run(rt, line);
        EXPECT_EQ(r.code, 1) << line;
        EXPECT_NE(r.err.find("is not a finite number"), std::string::npos) << line << ": " << r.err;
    }
    EXPECT_EQ(playerFinite(rt.world()), "");
    EXPECT_EQ(run(rt, "call playerController/playercontroller.Damage 5000").code, 0);
    rt.runFrames(2);
    EXPECT_EQ(rt.world().find("playerController"), nullptr) << "the player can still die";
}

// 5. `wait 1` after `timescale 0.0001` said "game time stopped moving" though time moved, and at
// 1e-30 it ran for many seconds.
void waitsUnderTinyTimeScales() {
    Runtime rt;
    ASSERT_TRUE(rt.loadScene("Demo"));
    rt.console().maxFrames = 600;
    for (const char* scale : {"0.0001", "1e-30"}) {
        const uint64_t before = rt.world().time().frameCount();
        ScriptRun r = run(rt, std::string("timescale ") + scale + "\nwait 1\n");
        EXPECT_EQ(r.code, 1) << scale;
        EXPECT_NE(r.err.find("gave up at its cap of 600 frames"), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("stopped moving"), std::string::npos) << r.err;
        EXPECT_EQ(rt.world().time().frameCount() - before, 600u) << scale;
    }
    const double t0 = rt.world().time().timePrecise();
    EXPECT_EQ(run(rt, "timescale 1\nwait 1\n").code, 0);
    EXPECT_GE(rt.world().time().timePrecise() - t0, 1.0 - 1e-9);
    for (const char* bad : {"step 216001", "step -1", "wait 3601", "wait -1"}) EXPECT_EQ(run(rt, bad).code, 1) << bad;
    ScriptRun help = run(rt, "help\n");
    EXPECT_NE(help.out.find("0 to 216000"), std::string::npos) << help.out;
    EXPECT_NE(help.out.find("gives up after 216000 frames"), std::string::npos) << help.out;
}

// 6. A store in a read-only folder was not read at all: cash and progress looked lost. The check
// runs in a child process that, when the tests run as root, gives up root so that the folder's
// permissions hold for it.
void readOnlyStore() {
    prefs_test::ScratchDir dir;
    const std::string path = dir.file("prefs.sqlite3");
    PrefsStore::open(path)->setInt(PrefKeys::Cash, 4321);
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    ASSERT_EQ(chmod(dir.path().c_str(), 0555), 0);
    EXPECT_EXIT(
        {
            if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
            Runtime rt(RuntimeOptions{path});
            PrefsStore& store = *prefsOf(rt.world());
            if (!store.readOnly() || store.getInt(PrefKeys::Cash) != 4321) _exit(1);
            store.setInt(PrefKeys::Cash, 5);  // kept for the run, quietly
            if (store.getInt(PrefKeys::Cash) != 5) _exit(2);
            _exit(playableAfterReload(rt).empty() ? 0 : 4);
        },
        ::testing::ExitedWithCode(0), "cannot be written .*; its values are read, but changes will not be kept");
    chmod(dir.path().c_str(), 0755);
    chmod(path.c_str(), 0644);
    EXPECT_EQ(PrefsStore::open(path)->getInt(PrefKeys::Cash), 4321) << "nothing was written";
}

// 7. Scripts with CRLF endings failed on their first line, and error lines echoed raw control bytes.
void crlfScriptsAndControlBytes() {
    Runtime rt;
    ScriptRun r = run(rt, "pref set int Cash 5\r\npref get Cash\r\n# a comment\r\n\r\n");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "5\n");
    r = run(rt, "load \x1b[31mred\x07\r\n");
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err.find('\x1b'), std::string::npos) << "no raw escape byte reaches the terminal";
    EXPECT_NE(r.err.find("\\x1b[31mred\\x07"), std::string::npos) << r.err;
}

struct Seen {
    const char* name;
    std::function<void()> check;
};
void PrintTo(const Seen& s, std::ostream* os) { *os << s.name; }

const Seen kSeen[] = {
    {"StoredSliderExtremes", storedSliderExtremes},
    {"StoredWeaponOutOfRange", storedWeaponOutOfRange},
    {"RoundingAnyFloat", roundingAnyFloat},
    {"TypedNonFiniteNumbers", typedNonFiniteNumbers},
    {"WaitsUnderTinyTimeScales", waitsUnderTinyTimeScales},
    {"ReadOnlyStore", readOnlyStore},
    {"CrlfScriptsAndControlBytes", crlfScriptsAndControlBytes},
};

class WhatWasSeen : public ::testing::TestWithParam<Seen> {};

TEST_P(WhatWasSeen, LeavesAPlayableGame) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    GetParam().check();
}

INSTANTIATE_TEST_SUITE_P(Cases, WhatWasSeen, ::testing::ValuesIn(kSeen),
                         [](const ::testing::TestParamInfo<Seen>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace fl::test
