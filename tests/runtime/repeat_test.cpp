// Headless runs repeat exactly: the same seed and the same inputs give the same world, frame for
// frame, because headless frames have a fixed length and every random draw comes from one generator.

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "app/runtime/runtime.h"

namespace fl {
namespace {

std::string playthrough(uint64_t seed) {
    RuntimeOptions options;
    options.seed = seed;
    Runtime rt(options);
    EXPECT_TRUE(rt.loadScene("TestRange"));
    std::ostringstream out;
    const char* script =
        "step 20\n"
        "axis Vertical 1\n"
        "axis \"Mouse X\" 0.4\n"
        "hold Fire1\n"
        "wait 1.5\n"
        "release Fire1\n"
        "axis Vertical 0\n"
        "axis \"Mouse X\" 0\n"
        "step 30\n"
        "get playerController/transform.position\n"
        "get playerController/transform.eulerAngles\n"
        "get LooseBall/transform.position\n"
        "get playerController/recoilCamera/camerarotate.rotationY\n"
        "objects Impact\n";
    std::istringstream in(script);
    std::ostringstream err;
    EXPECT_EQ(rt.console().runScript(in, out, err, true), 0) << err.str();
    return out.str();
}

TEST(HeadlessRuns, SameSeedAndInputsRepeatExactly) {
    std::string first = playthrough(7);
    EXPECT_EQ(first, playthrough(7));
    EXPECT_NE(first, playthrough(8)) << "the seed reaches the weapons' spread";
    EXPECT_NE(first.find("Impact"), std::string::npos) << "the burst left impacts to compare:\n" << first;
}

}  // namespace
}  // namespace fl
