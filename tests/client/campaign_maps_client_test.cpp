// The three campaign maps in the desktop client: each level starts from --level, draws without
// a GL error, and its sky reads as its own: the port at dusk warm, the town at noon blue, the snow
// base grey in its fog. Needs a display (scripts/test.sh runs this suite under Xvfb).

#include <gtest/gtest.h>

#include <cstdlib>

#include "client/client_support.h"
#include "engine/render/gl/png.h"

namespace fl {
namespace {

struct Sky {
    double r = 0, g = 0, b = 0;
};

// The mean colour of a band of sky above the horizon, clear of the HUD.
Sky skyBand(const RgbaImage& img) {
    Sky s;
    int n = 0;
    for (int y = img.height / 5; y < img.height / 3; ++y)
        for (int x = img.width / 3; x < img.width * 2 / 3; ++x) {
            const uint8_t* p = &img.pixels[(size_t(y) * img.width + x) * 4];
            s.r += p[0], s.g += p[1], s.b += p[2], ++n;
        }
    s.r /= n, s.g /= n, s.b /= n;
    return s;
}

Sky drawn(const char* level) {
    const std::string dir = test::makeTempDir();
    const std::string shot = dir + "/map.png";
    test::RunResult r = test::runGame({FIRELINE_EXECUTABLE, "--level", level, "--prefs", ":memory:", "--ads", "form=accept", "--gl-check", "--width", "640",
                                       "--height", "360", "--frames", "100", "--screenshot", shot},
                                      {"SDL_AUDIODRIVER=dummy", "LIBGL_ALWAYS_SOFTWARE=1"}, 60);
    EXPECT_EQ(r.exitCode, 0) << level << ": " << r.err;
    EXPECT_EQ(r.err.find("GL error"), std::string::npos) << r.err;
    auto img = readPng(shot);
    EXPECT_TRUE(img.has_value()) << level;
    return img ? skyBand(*img) : Sky{};
}

TEST(CampaignMapsInTheClient, EachMapDrawsUnderItsOwnSky) {
    const char* d = std::getenv("DISPLAY");
    if (!d || !*d) GTEST_SKIP() << "no display";
    const Sky dusk = drawn("Campaign/Shipment/1");
    const Sky noon = drawn("Campaign/Desert/1");
    const Sky fog = drawn("Campaign/Snow/1");
    EXPECT_GT(dusk.r, dusk.b + 20) << "the port's sky is warm at dusk";
    EXPECT_GT(noon.b, noon.r + 20) << "the town's sky is blue at noon";
    EXPECT_LT(std::abs(fog.r - fog.b), 30) << "the snow base is grey in its fog";
    EXPECT_GT(fog.g, dusk.g) << "fog is brighter than dusk";
}

}  // namespace
}  // namespace fl
