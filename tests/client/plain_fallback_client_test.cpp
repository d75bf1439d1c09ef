// The plain lit program, the fallback for lit programs that do not build, drawing a whole scene
// in the desktop client: the test range, whose lamps and muzzle flashes light objects per pixel,
// draws without a GL error and shows more than one flat colour. Needs a display (scripts/test.sh
// runs this suite under Xvfb).

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "client/client_support.h"
#include "engine/render/gl/png.h"

namespace fl {
namespace {

TEST(PlainFallbackInTheClient, TheTestRangeDrawsWithThePlainProgramAlone) {
    const char* d = std::getenv("DISPLAY");
    if (!d || !*d) GTEST_SKIP() << "no display";
    const std::string shot = test::makeTempDir() + "/plain.png";
    test::RunResult r = test::runGame({FIRELINE_EXECUTABLE, "--scene", "TestRange", "--prefs", ":memory:", "--ads", "consent=notrequired,fill=0",
                                       "--gl-check", "--quality", "1", "--width", "640", "--height", "360", "--frames", "60", "--screenshot", shot},
                                      {"SDL_AUDIODRIVER=dummy", "LIBGL_ALWAYS_SOFTWARE=1", "FIRELINE_PLAIN_LIT=1"}, 60);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE((r.out + r.err).find("plain lit shader"), std::string::npos) << "the fallback was not in use";
    EXPECT_EQ(r.err.find("GL error"), std::string::npos) << r.err;
    auto img = readPng(shot);
    ASSERT_TRUE(img.has_value());
    std::set<uint32_t> colours;
    for (int y = img->height / 4; y < img->height * 3 / 4; y += 8)
        for (int x = 0; x < img->width; x += 8) {
            const uint8_t* p = &img->pixels[(size_t(y) * img->width + x) * 4];
            colours.insert(uint32_t(p[0] / 16) << 8 | uint32_t(p[1] / 16) << 4 | uint32_t(p[2] / 16));
        }
    EXPECT_GT(colours.size(), 8u) << "the scene should show sky, ground and things on it";
}

}  // namespace
}  // namespace fl
