// The desktop client end to end: a scripted run in the showcase under a real (virtual) display,
// the HUD clicked through pointer events, and the screenshot checked for a drawn, lit frame.
// Needs a display (scripts/test.sh runs this suite under Xvfb); without one those tests skip.

#include <gtest/gtest.h>

#include <cstdlib>
#include <algorithm>
#include <array>
#include <fstream>
#include <sstream>

#include "client/client_support.h"
#include "engine/render/gl/png.h"

namespace fl {
namespace {

bool haveDisplay() {
    const char* d = std::getenv("DISPLAY");
    return d && *d;
}

const std::vector<std::string> kEnv = {"SDL_AUDIODRIVER=dummy", "LIBGL_ALWAYS_SOFTWARE=1"};

struct Stats {
    double mean = 0, variance = 0;
};
Stats lumaStats(const RgbaImage& img, int x0, int y0, int x1, int y1) {
    double sum = 0, sq = 0;
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const uint8_t* p = &img.pixels[(size_t(y) * img.width + x) * 4];
            double l = 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
            sum += l, sq += l * l, ++n;
        }
    Stats s;
    s.mean = sum / n;
    s.variance = sq / n - s.mean * s.mean;
    return s;
}
const uint8_t* pixel(const RgbaImage& img, int x, int y) { return &img.pixels[(size_t(y) * img.width + x) * 4]; }

TEST(ClientRun, ScriptedShowcaseRunClicksTheHudAndWritesAScreenshot) {
    if (!haveDisplay()) GTEST_SKIP() << "no display";
    std::string dir = test::makeTempDir();
    std::string shot = dir + "/frame one.png";  // a blank in the name: paths are used as given
    {
        std::ofstream s(dir + "/run.txt");
        s << "# fly right for half a second, then click the lamps button through the pointer\n"
             "get MainCamera/transform.position\n"
             "axis Horizontal 1\n"
             "wait 0.5\n"
             "axis Horizontal 0\n"
             "get MainCamera/transform.position\n"
             "pointer 1150 50\n"
             "step 2\n"
             "pointer 1150 50 down\n"
             "step 2\n"
             "pointer 1150 50 up\n"
             "step 2\n"
             "get Hud/ShowcaseHud.clicks\n"
             "get Hud/LightsButton/Label/Text.text\n"
             "tap Fire1\n"
             "step 3\n"
             "screenshot "
          << shot << "\nquit\n";
    }
    test::RunResult r = test::runGame({FIRELINE_EXECUTABLE, "--scene", "Showcase", "--prefs", ":memory:", "--gl-check", "--width", "1280", "--height",
                                       "720", "--script", dir + "/run.txt"},
                                      kEnv, 50);
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_EQ(r.err.find("GL error"), std::string::npos) << r.err;
    // Two positions, the click count, the label, the screenshot line.
    std::istringstream lines(r.out);
    std::string before, after, clicks, label, shotLine;
    std::getline(lines, before), std::getline(lines, after), std::getline(lines, clicks), std::getline(lines, label);
    std::getline(lines, shotLine);
    EXPECT_EQ(before, "0 1.7 -10");
    EXPECT_NE(after, before);
    EXPECT_GT(std::stof(after), 1.5f);  // metres to the right: half a second at up to 6 m/s
    EXPECT_EQ(clicks, "1");
    EXPECT_EQ(label, "Lamps: off");
    EXPECT_EQ(shotLine, "screenshot " + shot + " (1280x720)");

    auto img = readPng(shot);
    ASSERT_TRUE(img);
    ASSERT_EQ(img->width, 1280);
    ASSERT_EQ(img->height, 720);
    Stats whole = lumaStats(*img, 0, 0, 1280, 720);
    EXPECT_GT(whole.variance, 200.0) << "the frame looks blank";
    // The sky at the top centre is blue, the floor at the bottom is lit, neither is black.
    const uint8_t* sky = pixel(*img, 640, 170);
    EXPECT_GT(sky[2], sky[0]);
    EXPECT_GT(lumaStats(*img, 300, 450, 700, 550).mean, 40.0);
    // The lamps button is drawn where the pointer clicked it: its blue fill, its text brighter.
    const uint8_t* button = pixel(*img, 1065, 30);
    EXPECT_GT(button[2], 120);
    EXPECT_LT(button[0], 90);
    EXPECT_GT(lumaStats(*img, 1060, 24, 1240, 76).variance, 300.0);
}

TEST(ClientRun, TheTestRangeWalksAimsAndFires) {
    if (!haveDisplay()) GTEST_SKIP() << "no display";
    std::string dir = test::makeTempDir();
    std::string shot = dir + "/range.png";
    {
        std::ofstream s(dir + "/run.txt");
        s << "# walk forward for a second with the aim held, fire a burst, look at the result\n"
             "step 30\n"
             "get playerController/transform.position\n"
             "axis Vertical 1\n"
             "wait 1\n"
             "axis Vertical 0\n"
             "get playerController/transform.position\n"
             "hold Aim\n"
             "step 30\n"
             "hold Fire1\n"
             "step 20\n"
             "release Fire1\n"
             "release Aim\n"
             "get playerController/recoilCamera/MainCamera/WeaponCamera/ServicePistol/genericShooter.currentammo\n"
             "screenshot "
          << shot << "\nquit\n";
    }
    test::RunResult r = test::runGame({FIRELINE_EXECUTABLE, "--scene", "TestRange", "--prefs", ":memory:", "--gl-check", "--width", "1280",
                                       "--height", "720", "--script", dir + "/run.txt"},
                                      kEnv, 50);
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    std::istringstream lines(r.out);
    std::string before, after, ammo;
    std::getline(lines, before), std::getline(lines, after), std::getline(lines, ammo);
    auto z = [](const std::string& v) { return std::stof(v.substr(v.rfind(' ') + 1)); };
    EXPECT_GT(z(after) - z(before), 2.f) << before << " -> " << after;  // a second of walking at speed 5
    EXPECT_LT(std::stoi(ammo), 12) << "the burst fired";  // a fresh install starts with the service pistol

    auto img = readPng(shot);
    ASSERT_TRUE(img);
    EXPECT_GT(lumaStats(*img, 0, 0, 1280, 720).variance, 200.0) << "the frame looks blank";
    // The health readout at the top left (number, cross and bar) is drawn over the sky.
    EXPECT_GT(lumaStats(*img, 16, 16, 316, 78).variance, 300.0);
}

// The HUD kept as a picture while it holds still looks as it does drawn directly, and once it
// changes (the burst empties the clip) what shows is the new HUD, not the kept one.
TEST(ClientRun, TheKeptHudLooksAsDrawnAndGivesWayWhenItChanges) {
    if (!haveDisplay()) GTEST_SKIP() << "no display";
    std::string dir = test::makeTempDir();
    {
        std::ofstream s(dir + "/run.txt");
        s << "step 150\n"  // the level's banner has settled: the HUD holds still
             "screenshot " << dir << "/kept.png\n"
             "uicache off\n"
             "screenshot " << dir << "/direct.png\n"
             "uicache on\n"
             "step 10\n"
             "hold Fire1\n"
             "step 12\n"
             "release Fire1\n"
             "step 1\n"
             "screenshot " << dir << "/changed.png\n"
             "uicache off\n"
             "screenshot " << dir << "/changed-direct.png\n"
             "quit\n";
    }
    test::RunResult r = test::runGame({FIRELINE_EXECUTABLE, "--scene", "TestRange", "--prefs", ":memory:", "--gl-check", "--width", "1280",
                                       "--height", "720", "--script", dir + "/run.txt"},
                                      kEnv, 50);
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    // The largest difference of any channel over the HUD's panels: health, score, ammo.
    auto largestDifference = [&](const std::string& a, const std::string& b) {
        auto x = readPng(dir + "/" + a), y = readPng(dir + "/" + b);
        if (!x || !y || x->width != y->width || x->height != y->height) return 999;
        int most = 0;
        for (const auto& [x0, y0, x1, y1] : {std::array{16, 16, 316, 78}, std::array{450, 16, 830, 104}, std::array{1006, 604, 1256, 660}})
            for (int py = y0; py < y1; ++py)
                for (int px = x0; px < x1; ++px)
                    for (int c = 0; c < 3; ++c) most = std::max(most, std::abs(int(pixel(*x, px, py)[c]) - int(pixel(*y, px, py)[c])));
        return most;
    };
    EXPECT_LE(largestDifference("kept.png", "direct.png"), 2);
    EXPECT_LE(largestDifference("changed.png", "changed-direct.png"), 2);
    EXPECT_GT(largestDifference("kept.png", "changed.png"), 40) << "the ammo readout should have changed";
    auto img = readPng(dir + "/kept.png");
    ASSERT_TRUE(img);
    EXPECT_GT(lumaStats(*img, 16, 16, 316, 78).variance, 300.0) << "the health readout shows";
}

TEST(ClientRun, TheGameBootsIntoTheMenuAndTheArrowsMoveTheFocus) {
    if (!haveDisplay()) GTEST_SKIP() << "no display";
    std::string dir = test::makeTempDir();
    std::string shot = dir + "/menu.png";
    {
        std::ofstream s(dir + "/run.txt");
        // A first start asks for consent to personalised ads before anything else.
        s << "wait 4.2\n"
             "click AdsOverlay/ConsentForm/Card/Consent\n"
             "click MenuCanvas/MenuTutorial/Welcome/Card/GotIt\n"
             "click MenuCanvas/DailyRewardPanel/Back\n"
             "step 2\n"
             "tap UiDown\n"
             "step 2\n"
             "selected\n"
             "screenshot "
          << shot << "\nquit\n";
    }
    test::RunResult r = test::runGame({FIRELINE_EXECUTABLE, "--prefs", ":memory:", "--gl-check", "--width", "1280", "--height", "720",
                                       "--script", dir + "/run.txt"},
                                      kEnv, 50);
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("MenuCanvas/Home/Buttons/Play\n"), std::string::npos) << r.out;
    auto img = readPng(shot);
    ASSERT_TRUE(img);
    // The Play button is drawn in the accent orange with the focus frame around it; the figure
    // stands lit on the right.
    const uint8_t* play = pixel(*img, 150, 140);
    EXPECT_GT(play[0], 180);
    EXPECT_LT(play[2], 90);
    EXPECT_GT(lumaStats(*img, 800, 250, 960, 500).variance, 100.0);
}

TEST(ClientRun, ABadScriptLineEndsTheRunWithAnError) {
    if (!haveDisplay()) GTEST_SKIP() << "no display";
    std::string dir = test::makeTempDir();
    std::ofstream(dir + "/bad.txt") << "step 2\nget Nowhere/transform.position\nscreenshot " << dir << "/never.png\n";
    test::RunResult r = test::runGame({FIRELINE_EXECUTABLE, "--prefs", ":memory:", "--script", dir + "/bad.txt"}, kEnv, 50);
    EXPECT_NE(r.exitCode, 0);
    EXPECT_NE(r.err.find("error: "), std::string::npos) << r.err;
    EXPECT_FALSE(std::ifstream(dir + "/never.png").good());
}

TEST(ClientRun, WithoutADisplayTheRunCommandSaysSoAndRunsHeadless) {
    test::RunResult r = test::runGame({FIRELINE_EXECUTABLE, "--prefs", ":memory:"}, {"DISPLAY=", "WAYLAND_DISPLAY="}, 50);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("no display"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("headless demo"), std::string::npos) << r.out;
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 2) << r.out;  // the note and the demo's summary
}

}  // namespace
}  // namespace fl
