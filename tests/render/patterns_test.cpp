/*
 * Generates surface patterns as square four-channel images and measures their pixels, comparing
 * the step across the wrapped edge with the steps inside and the mean with 128. It also checks
 * that refused requests give an empty image and one logged error.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "engine/core/log.h"
#include "engine/render/patterns.h"

namespace fl {
namespace {

// Every pattern tiles (its edges run on into each other as smoothly as its inside does) and keeps
// the colour it is laid on (its detail averages about 1, stored as 128).
TEST(Patterns, EveryPatternTilesAndKeepsTheBaseColour) {
    const int size = 64;
    for (int p = 1; p < kSurfacePatternCount; ++p) {
        PatternImage img = generatePattern(static_cast<SurfacePattern>(p), size);
        ASSERT_EQ(img.size, size) << p;
        ASSERT_EQ(img.pixels.size(), size_t(size * size * 4)) << p;
        auto at = [&](int x, int y, int c) { return int(img.pixels[(size_t(y) * size + size_t(x)) * 4 + size_t(c)]); };
        double sum = 0, inside = 0, seam = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                for (int c = 0; c < 3; ++c) sum += at(x, y, c);
                // The last factor drops the wrapped pair at the row's end, leaving size - 1 inner
                // steps a row, the count meanStep divides by.
                inside += std::abs(at(x, y, 1) - at((x + 1) % size, y, 1)) * (x + 1 < size);
            }
        for (int y = 0; y < size; ++y) seam += std::abs(at(size - 1, y, 1) - at(0, y, 1));
        const double meanStep = inside / double(size * (size - 1)), seamStep = seam / double(size);
        // Scaled to the pattern's own roughness: a mean step of 2 allows a seam below 10.
        EXPECT_LT(seamStep, meanStep * 3 + 4) << "pattern " << p << " shows a seam";
        EXPECT_NEAR(sum / double(size * size * 3), 128, 28) << "pattern " << p;
    }
}

TEST(Patterns, SizesThatCannotBeMadeAreRefusedWithOneLine) {
    for (int size : {0, -8, 100, 4096}) {
        // A fresh capture for each size keeps the count at one.
        LogCapture log;
        EXPECT_TRUE(generatePattern(SurfacePattern::Concrete, size).pixels.empty()) << size;
        EXPECT_EQ(log.count(LogLevel::Error), 1) << size;
    }
    LogCapture log;
    EXPECT_TRUE(generatePattern(SurfacePattern::None, 64).pixels.empty());
    EXPECT_EQ(log.count(LogLevel::Error), 1);
}

}  // namespace
}  // namespace fl
