// Mixing 32 voices into a 10 ms stereo buffer at 48 kHz: half mono, half stereo, at different
// pitches (so every voice resamples), with the game submitting a fresh description each buffer.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/mixer.h"

namespace {

void BM_Mix32Voices10ms(benchmark::State& state) {
    fl::ClipLibrary lib;
    fl::registerBuiltinClips(lib);
    fl::AudioClipPtr mono = fl::synth::toneClip("t", 300, 2.0f);
    fl::AudioClipPtr stereo = lib.get("music_1");
    fl::Mixer mixer;
    std::vector<fl::MixVoice> voices;
    const int frames = 480;
    std::vector<float> out(frames * 2);
    for (auto _ : state) {
        for (int i = 0; i < 32; ++i) {
            fl::MixVoice v;
            v.id = static_cast<uint64_t>(i + 1);
            v.clip = i % 2 ? stereo : mono;
            v.pitch = 0.8f + 0.02f * i;
            v.gainLeft = 0.03f;
            v.gainRight = 0.02f;
            v.loop = true;
            voices.push_back(std::move(v));
        }
        mixer.submit(voices, 1.f, false);
        mixer.mix(out.data(), frames, 2, fl::kAudioSampleRate);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * 32 * frames);
}
BENCHMARK(BM_Mix32Voices10ms);

void BM_SynthesizeMusicLoop(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(fl::synth::musicLoop("m"));
}
BENCHMARK(BM_SynthesizeMusicLoop)->Unit(benchmark::kMillisecond);

}  // namespace
