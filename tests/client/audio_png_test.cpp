/*
 * Checks sound output and PNG handling against real files in a temporary directory. The audio test
 * submits one 440 Hz tone to a mixer, lets SDL's disk driver write it to a raw file and measures
 * the peak there, then tries to open a driver SDL does not know. The picture test writes images,
 * reads them back and compares the bytes, then covers shrinking and refused input. SDL's choice of
 * driver comes from process-wide environment variables, so they are set before each open.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "client/client_support.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/mixer.h"
#include "engine/core/log.h"
#include "engine/render/gl/audio_output.h"
#include "engine/render/gl/png.h"

namespace fl {
namespace {

// SDL's disk driver writes what the device plays to a file: the mixer's tone must arrive there.
TEST(AudioOutput, FeedsTheMixerToTheDeviceAndRunsSilentWithoutOne) {
    std::string dir = test::makeTempDir();
    std::string file = dir + "/out.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    {
        Mixer mixer;
        std::vector<MixVoice> voices{MixVoice{1, synth::toneClip("tone", 440, 1.f), 0, 1, 0.8f, 0.8f, true}};
        mixer.submit(voices, 1.f, false);
        AudioOutput out;
        ASSERT_TRUE(out.open(mixer, 48000)) << SDL_GetError();
        EXPECT_EQ(out.driver(), "disk");
        SDL_Delay(250);
        out.close();
        EXPECT_FALSE(out.isOpen());
    }
    // Read only after close, so the device is no longer writing to the file.
    std::ifstream in(file, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GE(bytes.size(), 4096u);
    // The bytes are taken as 32-bit floats, so the minimum of 4096 bytes stands for 1024 samples.
    const float* samples = reinterpret_cast<const float*>(bytes.data());
    float peak = 0;
    for (size_t i = 0; i < bytes.size() / 4; ++i) peak = std::max(peak, std::fabs(samples[i]));
    EXPECT_GT(peak, 0.1f);
    EXPECT_LE(peak, 1.f);

    // No such driver: open says no, logs one line, and nothing else happens.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    LogCapture log;
    Mixer mixer;
    AudioOutput out;
    EXPECT_FALSE(out.open(mixer, 48000));
    EXPECT_FALSE(out.isOpen());
    EXPECT_EQ(log.lines().size(), 1u);
    // The variable outlives this test, so a later one in the same process would inherit the
    // unknown driver.
    unsetenv("SDL_AUDIODRIVER");
}

TEST(Png, RoundTripsAndRefusesWhatItCannotWrite) {
    std::string dir = test::makeTempDir();
    RgbaImage img;
    img.width = 3, img.height = 2;
    for (int i = 0; i < 6; ++i) img.pixels.insert(img.pixels.end(), {uint8_t(i * 40), uint8_t(255 - i), uint8_t(i), 255});
    ASSERT_TRUE(writePng(dir + "/a.png", img));
    auto back = readPng(dir + "/a.png");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width, 3);
    EXPECT_EQ(back->height, 2);
    EXPECT_EQ(back->pixels, img.pixels);

    // Larger pictures take every row filter; opaque ones are stored without alpha, others with it.
    for (uint8_t alpha : {uint8_t(255), uint8_t(90)}) {
        RgbaImage big;
        big.width = 37, big.height = 23;
        // Restarting the seed gives both passes the same colours, leaving alpha as the only
        // difference.
        uint32_t seed = 7;
        for (int y = 0; y < big.height; ++y)
            for (int x = 0; x < big.width; ++x) {
                seed = seed * 1664525u + 1013904223u;
                // Two smooth ramps and one noisy channel; a single pixel at (5, 7) carries the
                // alpha under test, so one translucent pixel must survive.
                big.pixels.insert(big.pixels.end(), {uint8_t(x * 6), uint8_t(y * 11), uint8_t(seed >> 24), uint8_t(x == 5 && y == 7 ? alpha : 255)});
            }
        ASSERT_TRUE(writePng(dir + "/big.png", big));
        auto again = readPng(dir + "/big.png");
        ASSERT_TRUE(again);
        EXPECT_EQ(again->pixels, big.pixels) << int(alpha);
    }

    // Shrinking averages each block of pixels; a size that does not divide drops the last ones.
    RgbaImage four;
    four.width = 5, four.height = 2;
    for (int i = 0; i < 10; ++i) four.pixels.insert(four.pixels.end(), {uint8_t(i * 20), 100, 0, 255});
    RgbaImage small = shrunk(four, 2);
    ASSERT_EQ(small.width, 2);
    ASSERT_EQ(small.height, 1);
    // Red runs 0 to 80 in the top row and 100 to 180 below: (0+20+100+120)/4 = 60 and
    // (40+60+140+160)/4 = 100. The fifth column is dropped.
    EXPECT_EQ(small.pixels, (std::vector<uint8_t>{60, 100, 0, 255, 100, 100, 0, 255}));
    EXPECT_EQ(shrunk(four, 1).pixels, four.pixels);

    LogCapture log;
    RgbaImage bad = img;
    // Leaves 23 bytes where 3x2 RGBA needs 24.
    bad.pixels.pop_back();
    EXPECT_FALSE(writePng(dir + "/b.png", bad));
    EXPECT_FALSE(writePng(dir + "/missing/dir/c.png", img));
    EXPECT_FALSE(std::ifstream(dir + "/b.png").good());
    std::ofstream(dir + "/junk.png") << "not a png";
    EXPECT_FALSE(readPng(dir + "/junk.png"));
    EXPECT_EQ(log.count(LogLevel::Error), 3);
}

}  // namespace
}  // namespace fl
