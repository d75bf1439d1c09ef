#pragma once
// Audio clips and the synthesizer that makes every sound of the game without asset files.
//
// Sections: the clip · synthesis building blocks · sound recipes · the clip library.
//
// A clip is immutable PCM (float, interleaved, mono or stereo, 48 kHz by default) shared through a
// shared_ptr, so the mixer thread can keep one alive while the game drops it.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace fl {

inline constexpr int kAudioSampleRate = 48000;

class AudioClip {
public:
    // samples are interleaved frames; channels 1 or 2 (others are a programmer error).
    AudioClip(std::string name, int channels, std::vector<float> samples, int sampleRate = kAudioSampleRate);

    const std::string& name() const { return name_; }
    int channels() const { return channels_; }
    int sampleRate() const { return sampleRate_; }
    int64_t frames() const { return static_cast<int64_t>(samples_.size()) / channels_; }
    float length() const { return static_cast<float>(frames()) / static_cast<float>(sampleRate_); }
    const std::vector<float>& samples() const { return samples_; }
    // Sample of one frame and channel; a mono clip answers its one channel for both.
    float sample(int64_t frame, int channel) const {
        return samples_[static_cast<size_t>(frame * channels_ + (channels_ == 1 ? 0 : channel))];
    }

private:
    std::string name_;
    int channels_;
    int sampleRate_;
    std::vector<float> samples_;
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

// ---- Synthesis building blocks: mono buffers at 48 kHz ----
namespace synth {

using Buffer = std::vector<float>;
enum class Wave { Sine, Square, Saw, Triangle };

// A small deterministic noise generator, so a recipe sounds the same on every run.
class Noise {
public:
    explicit Noise(uint32_t seed = 1) : state_(seed ? seed : 1) {}
    float next();  // uniform in [-1, 1]

private:
    uint32_t state_;
};

size_t framesFor(float seconds);
// A tone of constant frequency, or a sweep from f0 to f1 (exponential, as pitch is heard).
Buffer tone(float frequency, float seconds, Wave wave = Wave::Sine, float amplitude = 1);
Buffer sweep(float f0, float f1, float seconds, Wave wave = Wave::Sine, float amplitude = 1);
Buffer noise(float seconds, uint32_t seed, float amplitude = 1);
// Attack, decay to sustain level, release at the end (seconds); the buffer's length is kept.
void envelope(Buffer& b, float attack, float decay, float sustain, float release);
// Exponential decay with the given time constant (seconds).
void decay(Buffer& b, float timeConstant);
// One-pole filters; cutoff in Hz.
void lowPass(Buffer& b, float cutoff);
void highPass(Buffer& b, float cutoff);
// Adds src into dst from offsetSeconds on, scaled by gain; dst grows when needed.
void mixInto(Buffer& dst, const Buffer& src, float offsetSeconds = 0, float gain = 1);
// Scales the buffer so its peak is `peak` (silence stays silent).
void normalize(Buffer& b, float peak = 0.9f);
AudioClipPtr toClip(std::string name, Buffer b);
// Stereo clip from two equal-length channels.
AudioClipPtr toStereoClip(std::string name, const Buffer& left, const Buffer& right);

// ---- Sound recipes ----
struct GunshotParams {
    float length = 0.35f;     // seconds
    float body = 180;         // Hz of the low thump
    float brightness = 6000;  // noise low-pass cutoff, Hz
    float decayTime = 0.07f;  // seconds
    uint32_t seed = 1;
};
struct NoiseBurstParams {
    float length = 0.1f;
    float lowCut = 200;    // Hz
    float highCut = 4000;  // Hz
    float attack = 0.002f;
    float decayTime = 0.03f;
    float amplitude = 0.8f;
    uint32_t seed = 1;
};
struct MusicParams {
    float tempo = 100;            // beats per minute
    int bars = 4;                 // four beats a bar
    float rootFrequency = 110;    // Hz of the progression's root
    std::vector<int> progression = {0, 5, 3, 4};  // semitone offsets of each bar's chord root (minor feel)
    uint32_t seed = 1;
};

AudioClipPtr gunshot(std::string name, const GunshotParams& p = {});
AudioClipPtr noiseBurst(std::string name, const NoiseBurstParams& p = {});
AudioClipPtr toneClip(std::string name, float frequency, float seconds, Wave wave = Wave::Sine, float amplitude = 0.5f);
// A clean UI click, a footstep on a surface (its brightness and seed vary the sound), a mechanical
// reload (clicks and a slide), a stereo music loop of whole bars that loops without a seam.
AudioClipPtr click(std::string name, float frequency = 2000);
AudioClipPtr footstep(std::string name, float brightness, uint32_t seed);
AudioClipPtr reload(std::string name, uint32_t seed = 7);
AudioClipPtr musicLoop(std::string name, const MusicParams& p = {});

}  // namespace synth

// ---- The clip library ----
// Named clips made on first use from a table of recipes. The engine's own recipes are registered
// by registerBuiltinClips; the game adds its own with addRecipe. Game thread only.
class ClipLibrary {
public:
    using Recipe = std::function<AudioClipPtr()>;

    // Adds or replaces a recipe; a replaced recipe's cached clip is dropped.
    void addRecipe(std::string name, Recipe recipe);
    bool has(std::string_view name) const;
    // The clip, made now if it is the first request. Unknown names log one line and give null.
    AudioClipPtr get(std::string_view name);
    std::vector<std::string> names() const;
    size_t cachedCount() const { return cache_.size(); }

private:
    std::unordered_map<std::string, Recipe> recipes_;
    std::unordered_map<std::string, AudioClipPtr> cache_;
};

// "pistol_shot", "rifle_shot", "shotgun_shot", "sniper_shot", "smg_shot", "minigun_shot",
// "rocket_launch", "explosion", "empty_click", "reload", "weapon_ready", "knife_swing", "punch",
// "step_concrete_1".."4", "step_metal_1".."4", "step_sand_1".."4", "step_snow_1".."4",
// "ladder_1".."2", "jump", "land", "ui_click", "pickup", "headshot", "hit_marker",
// "zombie_hurt_1".."2", "zombie_attack_1".."2", "zombie_voice_1".."2", "level_start",
// "level_complete", "level_fail", "music_1".."3".
void registerBuiltinClips(ClipLibrary& library);

}  // namespace fl
