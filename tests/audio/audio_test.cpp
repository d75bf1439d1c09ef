/*
 * Checks how sound sources keep time and what the mixer makes of them. A world frame moves the
 * sources' clocks and hands the playing voices to the mixer, which fills a buffer when asked; the
 * fixture drives the two separately, so a test can move one without the other. A change to a
 * source therefore reaches the output only after another frame, and some tests throw away a buffer
 * before measuring because gains ramp. The last test covers the library that makes clips by name.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace fl {
namespace {

// A clip of exactly `seconds` at 48 kHz.
AudioClipPtr silentClip(float seconds) { return synth::toClip("c", synth::Buffer(synth::framesFor(seconds), 0.1f)); }

// Samples are interleaved, so one channel is every `channels`-th value. An empty buffer gives 0
// instead of a division by zero.
float rms(const std::vector<float>& b, int channels, int channel) {
    double sum = 0;
    size_t n = 0;
    for (size_t i = channel; i < b.size(); i += channels, ++n) sum += double(b[i]) * b[i];
    return n ? static_cast<float>(std::sqrt(sum / n)) : 0.f;
}

// Frequency from the rate of upward zero crossings.
float crossingsFrequency(const std::vector<float>& b, int channels, int sampleRate) {
    // Reads the first channel only. 4800 frames at 48 kHz last 0.1 s, so 44 crossings give 44 *
    // 48000 / 4800 = 440 Hz; one crossing more or less shifts the result by 10 Hz, which the
    // tolerances below allow for.
    int ups = 0;
    for (size_t i = channels; i < b.size(); i += channels)
        if (b[i - channels] < 0 && b[i] >= 0) ++ups;
    return ups * static_cast<float>(sampleRate) / static_cast<float>(b.size() / channels);
}

struct AudioFixture : ::testing::Test {
    World w;
    AudioSystem& audio = w.addService<AudioSystem>(false);
    GameObject& o = w.createObject("speaker");
    AudioSource& src = o.addComponent<AudioSource>();
    void frames(int n, double dt = 0.1) {
        for (int i = 0; i < n; ++i) w.runFrame(dt);
    }
    std::vector<float> render(int frames, int channels = 2, int rate = kAudioSampleRate) {
        std::vector<float> out(static_cast<size_t>(frames) * channels, 7.f);
        audio.mixer().mix(out.data(), frames, channels, rate);
        return out;
    }
};

TEST_F(AudioFixture, TimeAdvancesWithRealTimeAndPitchAndEndsOrWraps) {
    src.clip = silentClip(1.0f);
    src.play();
    frames(3);
    EXPECT_NEAR(src.time(), 0.3f, 1e-4f);
    w.time().setTimeScale(0);
    frames(2);
    EXPECT_NEAR(src.time(), 0.5f, 1e-4f) << "game pause does not stop sound";
    src.pitch = 2;
    frames(2);
    EXPECT_NEAR(src.time(), 0.9f, 1e-4f);
    // At pitch 2 a 0.1 s frame covers 0.2 s of the clip: 0.9 + 0.2 passes its end at 1.0.
    frames(1);
    EXPECT_FALSE(src.isPlaying()) << "a clip that ends stops";
    EXPECT_EQ(src.time(), 0.f);

    src.loop = true;
    src.pitch = 1;
    src.play();
    frames(13);
    EXPECT_TRUE(src.isPlaying());
    EXPECT_NEAR(src.time(), 0.3f, 1e-4f) << "a loop wraps";

    src.useScaledTime = true;
    w.time().setTimeScale(0);
    frames(3);
    EXPECT_NEAR(src.time(), 0.3f, 1e-4f) << "a scaled-time source stands with the game";
}

TEST_F(AudioFixture, PauseDelayAndStop) {
    src.clip = silentClip(1.0f);
    // Two frames use up 0.2 s of the delay. The third spends the last 0.05 s of it and plays for
    // the other 0.05 s, so the start is not rounded to a whole frame.
    src.playDelayed(0.25f);
    EXPECT_TRUE(src.isPlaying());
    frames(2);
    EXPECT_EQ(src.time(), 0.f) << "still waiting";
    frames(1);
    EXPECT_NEAR(src.time(), 0.05f, 1e-4f);
    src.pause();
    EXPECT_FALSE(src.isPlaying());
    frames(3);
    src.unPause();
    EXPECT_NEAR(src.time(), 0.05f, 1e-4f);
    src.stop();
    EXPECT_FALSE(src.isPlaying());
    audio.setPaused(true);
    src.play();
    frames(3);
    EXPECT_EQ(src.time(), 0.f) << "the global pause freezes every source";
}

TEST_F(AudioFixture, OneShotsOverlapAndEndByThemselves) {
    src.clip = silentClip(2.0f);
    src.playOneShot(silentClip(0.25f));
    src.playOneShot(silentClip(0.45f), 0.5f);
    EXPECT_TRUE(src.isPlaying()) << "a one-shot counts as playing";
    EXPECT_EQ(src.time(), 0.f) << "one-shots leave the clip's time alone";
    // After 0.3 s the 0.25 s shot is over and the 0.45 s one still sounds; after 0.5 s both are
    // gone.
    frames(3);
    EXPECT_EQ(src.oneShotCount(), 1u);
    frames(2);
    EXPECT_EQ(src.oneShotCount(), 0u);
    EXPECT_FALSE(src.isPlaying());
    LogCapture log;
    src.playOneShot(nullptr);
    src.clip = nullptr;
    src.play();
    EXPECT_EQ(log.count(LogLevel::Error), 2);
    EXPECT_FALSE(src.isPlaying());
}

TEST_F(AudioFixture, PlayOnAwakeAndDeactivation) {
    auto& o2 = w.createObject("music");
    {
        // The scope holds back waking the component until it closes, so the clip is set by the
        // time play-on-awake needs it.
        World::ConstructionScope scope(w);
        auto& s2 = o2.addComponent<AudioSource>();
        s2.clip = silentClip(1.0f);
    }
    auto* s2 = o2.getComponent<AudioSource>();
    EXPECT_TRUE(s2->isPlaying());
    o2.setActive(false);
    EXPECT_FALSE(s2->isPlaying());
    o2.setActive(true);
    EXPECT_TRUE(s2->isPlaying());
}

TEST_F(AudioFixture, MixerRendersAKnownTone) {
    src.clip = synth::toneClip("a440", 440.f, 1.0f, synth::Wave::Sine, 0.5f);
    src.loop = true;
    src.play();
    frames(1, 0.016);
    auto out = render(4800);
    // A 0.5 sine has an RMS of 0.5 / sqrt(2) on both sides.
    EXPECT_NEAR(rms(out, 2, 0), 0.3536f, 0.01f);
    EXPECT_NEAR(rms(out, 2, 1), 0.3536f, 0.01f);
    EXPECT_NEAR(crossingsFrequency(out, 2, kAudioSampleRate), 440.f, 15.f);

    src.pitch = 2;
    frames(1, 0.016);
    out = render(4800);
    EXPECT_NEAR(crossingsFrequency(out, 2, kAudioSampleRate), 880.f, 20.f) << "pitch raises the frequency";
    src.pitch = 1;

    frames(1, 0.016);
    // Copied over without resampling, the tone would come out at 440 * 44100 / 48000, about 404
    // Hz, outside the tolerance.
    out = render(4410, 1, 44100);
    EXPECT_NEAR(crossingsFrequency(out, 1, 44100), 440.f, 15.f) << "resampled to the device rate";
    EXPECT_NEAR(rms(out, 1, 0), 0.3536f, 0.01f);

    audio.setMasterVolume(0.5f);
    frames(1, 0.016);
    render(480);  // the volume ramps within the first buffer
    out = render(4800);
    EXPECT_NEAR(rms(out, 2, 0), 0.1768f, 0.01f);
}

TEST_F(AudioFixture, MixerIsSilentWhenMutedPausedOrIdle) {
    auto out = render(480);
    EXPECT_EQ(rms(out, 2, 0), 0.f) << "the buffer is overwritten, not added to";
    src.clip = synth::toneClip("t", 300.f, 1.0f);
    src.loop = true;
    src.play();
    src.mute = true;
    frames(1, 0.016);
    render(480);
    // The buffer before this one takes up the ramp down to silence; this one must be exactly zero.
    EXPECT_EQ(rms(render(480), 2, 0), 0.f);
    src.mute = false;
    audio.setPaused(true);
    frames(1, 0.016);
    EXPECT_EQ(rms(render(480), 2, 0), 0.f);
    audio.setPaused(false);
    src.pause();
    frames(1, 0.016);
    EXPECT_EQ(rms(render(480), 2, 0), 0.f);
    src.unPause();
    frames(1, 0.016);
    render(480);
    EXPECT_GT(rms(render(480), 2, 0), 0.1f);
}

TEST_F(AudioFixture, MixerKeepsPlayingAcrossFramesAndEndsWithTheClip) {
    // A 0.1 s clip mixed in 10 ms buffers: ten buffers of sound, then silence, without a replay
    // of the tail when the game still lists the voice for a frame.
    src.clip = synth::toneClip("blip", 1000.f, 0.1f);
    src.play();
    // A frame of no length hands the voice over while the source's clock stays at 0. The mixer has
    // to keep its own position, and remember that it has finished when the same voice is listed
    // again before the eleventh buffer.
    frames(1, 0.0);
    int loud = 0;
    for (int i = 0; i < 14; ++i) {
        if (i == 10) frames(1, 0.0);  // a frame later, the game still lists the voice
        if (rms(render(480), 2, 0) > 0.05f) ++loud;
    }
    EXPECT_EQ(loud, 10);
}

TEST_F(AudioFixture, SpatialSourcesFallOffAndPan) {
    auto& ears = w.createObject("ears");
    ears.addComponent<AudioListener>();
    src.clip = synth::toneClip("t", 300.f, 1.0f);
    src.loop = true;
    src.spatialBlend = 1;
    src.minDistance = 1;
    o.transform().setPosition(Vec3(4, 0, 0));  // to the listener's right, 4 m away
    src.play();
    frames(1, 0.016);
    render(480);
    auto out = render(4800);
    // Distance 4 over a minimum of 1 gives a gain of 1/4, and with full panning the right side
    // carries all of it.
    EXPECT_NEAR(rms(out, 2, 1), 0.3536f * 0.25f, 0.01f) << "inverse distance: a quarter at 4 m";
    EXPECT_LT(rms(out, 2, 0), 0.01f) << "fully to the right";
}

TEST_F(AudioFixture, MixerRunsOnAnotherThreadWhileTheGameSubmits) {
    src.clip = synth::toneClip("t", 300.f, 1.0f);
    src.loop = true;
    src.play();
    std::atomic<bool> stop{false};
    std::thread device([&] {
        std::vector<float> buf(960);
        while (!stop) audio.mixer().mix(buf.data(), 480, 2, kAudioSampleRate);
    });
    for (int i = 0; i < 300; ++i) {
        // Short one-shots keep starting and ending while the other thread mixes, each with a new
        // clip that the test does not hold on to, so its samples have to last as long as the mixer
        // reads them.
        if (i % 7 == 0) src.playOneShot(synth::toneClip("s", 500.f, 0.05f));
        w.runFrame(0.016);
    }
    stop = true;
    // The thread uses the fixture's mixer and the local flag, so it must be finished before either
    // goes away.
    device.join();
    EXPECT_TRUE(src.isPlaying());
}

TEST(ClipLibrary, MakesNamedClipsOnceAndReportsUnknownNames) {
    ClipLibrary lib;
    registerBuiltinClips(lib);
    for (const char* n : {"pistol_shot", "step_concrete_1", "reload", "ui_click", "music_1", "zombie_voice_2"}) {
        AudioClipPtr c = lib.get(n);
        // Stops the test here on a missing clip, since the lines below read through the pointer.
        ASSERT_TRUE(c) << n;
        EXPECT_GT(c->length(), 0.f) << n;
        EXPECT_EQ(c->sampleRate(), kAudioSampleRate);
        float peak = 0;
        for (float s : c->samples()) peak = std::max(peak, std::fabs(s));
        EXPECT_GT(peak, 0.1f) << n << " is audible";
        EXPECT_LE(peak, 1.f) << n << " does not clip";
    }
    EXPECT_EQ(lib.get("pistol_shot"), lib.get("pistol_shot")) << "made once, then cached";
    EXPECT_EQ(lib.get("music_1")->channels(), 2);
    lib.addRecipe("custom", [] { return synth::toneClip("custom", 200, 0.5f); });
    EXPECT_NEAR(lib.get("custom")->length(), 0.5f, 1e-4f);
    LogCapture log;
    EXPECT_EQ(lib.get("nope"), nullptr);
    EXPECT_TRUE(log.contains("nope"));
}

}  // namespace
}  // namespace fl
