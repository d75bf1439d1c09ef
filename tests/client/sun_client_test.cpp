// The sun in the desktop client: turned to stand low ahead of the player, its disc shows there as
// the brightest spot of the sky, and a small one, at every quality level. Needs a display
// (scripts/test.sh runs this suite under Xvfb).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <fstream>

#include "client/client_support.h"
#include "engine/render/gl/png.h"

namespace fl {
namespace {

int brightness(const RgbaImage& img, int x, int y) {
    const uint8_t* p = &img.pixels[(size_t(y) * img.width + x) * 4];
    return p[0] + p[1] + p[2];
}

RgbaImage drawnFacingTheSun(int quality) {
    const std::string dir = test::makeTempDir();
    const std::string script = dir + "/sun.txt", shot = dir + "/sun.png";
    std::ofstream(script) << "step 5\nset Sun/transform.eulerAngles 12 180 0\nstep 90\n";  // past the fade-in
    test::RunResult r = test::runGame({FIRELINE_EXECUTABLE, "--scene", "TestRange", "--prefs", ":memory:", "--ads", "consent=notrequired,fill=0",
                                       "--gl-check", "--quality", std::to_string(quality), "--width", "640", "--height", "360", "--script", script,
                                       "--screenshot", shot},
                                      {"SDL_AUDIODRIVER=dummy", "LIBGL_ALWAYS_SOFTWARE=1"}, 60);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    auto img = readPng(shot);
    EXPECT_TRUE(img.has_value());
    return img ? *img : RgbaImage{};
}

TEST(SunInTheClient, TheDiscShowsWhereTheSunStandsAtEveryQuality) {
    const char* d = std::getenv("DISPLAY");
    if (!d || !*d) GTEST_SKIP() << "no display";
    for (int quality : {0, 1, 2}) {
        SCOPED_TRACE(quality);
        const RgbaImage img = drawnFacingTheSun(quality);
        if (img.width != 640 || img.height != 360) continue;
        // The sun stands straight ahead, above the horizon: the brightest sky pixel of the upper
        // half, clear of the HUD's panels at the top.
        int bx = 0, by = 0, best = -1;
        for (int y = 60; y < img.height / 2; ++y)
            for (int x = 0; x < img.width; ++x)
                if (brightness(img, x, y) > best) best = brightness(img, x, y), bx = x, by = y;
        EXPECT_NEAR(bx, img.width / 2, 12) << "the disc is ahead of the player, found at " << bx << "," << by;
        // A small disc: bright at its centre, the sky a few of its radii away is clearly darker.
        for (auto [dx, dy] : {std::pair{24, 0}, std::pair{-24, 0}, std::pair{0, -24}}) {
            const int x = std::clamp(bx + dx, 0, img.width - 1), y = std::clamp(by + dy, 0, img.height - 1);
            EXPECT_GT(best, brightness(img, x, y) + 60) << "beside the disc at " << dx << "," << dy;
        }
    }
}

}  // namespace
}  // namespace fl
