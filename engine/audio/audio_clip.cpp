/*
 * Synthesizes sounds as mono float buffers and wraps them in clips that a library builds on
 * request. A recipe starts from a tone, sweep or noise, shapes the buffer in place with filters,
 * envelopes and decay, layers parts with mixInto and ends in toClip or toStereoClip. The order of
 * the steps matters, since normalize sets the peak whatever came before it and later steps change
 * it again. registerBuiltinClips only stores closures; a sound is computed when ClipLibrary::get
 * first asks for it, and is then cached.
 */
#include "engine/audio/audio_clip.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/math.h"

namespace fl {

AudioClip::AudioClip(std::string name, int channels, std::vector<float> samples, int sampleRate)
    : name_(std::move(name)), channels_(channels), sampleRate_(sampleRate), samples_(std::move(samples)) {
    assert((channels_ == 1 || channels_ == 2) && sampleRate_ > 0);
    // Drops trailing samples that do not fill a frame: five stereo samples become four, so the
    // sample count is always frames() times the channel count.
    samples_.resize(samples_.size() - samples_.size() % channels_);
}

namespace synth {

namespace {
constexpr float kTwoPi = 6.2831853f;
constexpr float kRate = static_cast<float>(kAudioSampleRate);

// Every shape spans -1 to 1, but only the sine starts at zero. The others begin at full
// deflection, so they need a short attack to avoid a step at the start.
float waveAt(Wave w, float phase) {  // phase in [0, 1)
    switch (w) {
        case Wave::Sine: return std::sin(kTwoPi * phase);
        case Wave::Square: return phase < 0.5f ? 1.f : -1.f;
        case Wave::Saw: return 2.f * phase - 1.f;
        case Wave::Triangle: return phase < 0.5f ? 4.f * phase - 1.f : 3.f - 4.f * phase;
    }
    return 0;
}
}  // namespace

// Zero would stay zero under these shifts; the constructor turns a zero seed into 1, and the steps
// map no other state to zero. Dividing by 2^31 and subtracting 1 maps the 32-bit state to -1..1.
float Noise::next() {
    // xorshift32
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<float>(state_) / 2147483648.f - 1.f;
}

// Rounds instead of truncating: 0.03f is slightly below 0.03, so truncation would give 1439 frames
// where 1440 are meant. Zero, negative and NaN lengths give no frames.
size_t framesFor(float seconds) {
    return seconds > 0 ? static_cast<size_t>(saturatingInt(std::round(static_cast<double>(seconds) * kRate))) : 0;
}

Buffer tone(float frequency, float seconds, Wave wave, float amplitude) { return sweep(frequency, frequency, seconds, wave, amplitude); }

// Adds up phase sample by sample instead of computing it from time, so the wave stays continuous
// while the frequency moves. A glide from 120 to 60 Hz passes about 85 Hz at its midpoint, the
// geometric mean. If either end is zero or negative the ratio is unusable, and the frequency moves
// linearly.
Buffer sweep(float f0, float f1, float seconds, Wave wave, float amplitude) {
    Buffer b(framesFor(seconds));
    double phase = 0;
    const double n = static_cast<double>(b.size());
    const bool glide = f0 > 0 && f1 > 0;
    // An exponential glide multiplies the frequency by the same step every sample (a steady tone's
    // step is 1), rather than raising the ratio to a power per sample.
    const double step = glide ? std::pow(static_cast<double>(f1) / f0, 1.0 / std::max(n, 1.0)) : 1.0;
    double f = f0;
    for (size_t i = 0; i < b.size(); ++i) {
        if (!glide) f = f0 + (f1 - f0) * (i / n);
        b[i] = amplitude * waveAt(wave, static_cast<float>(phase));
        phase += f / kRate;
        // Keeps the phase in the range waveAt expects. floor also covers negative frequencies,
        // where -0.25 becomes 0.75, and steps of more than one cycle.
        if (phase >= 1.0 || phase < 0.0) phase -= std::floor(phase);
        if (glide) f *= step;
    }
    return b;
}

Buffer noise(float seconds, uint32_t seed, float amplitude) {
    Buffer b(framesFor(seconds));
    Noise n(seed);
    for (auto& s : b) s = amplitude * n.next();
    return b;
}

// Works in samples. An attack or decay of zero makes its branch unreachable, so neither divides by
// zero. The release multiplies whatever gain applies at that point, so it still fades the end when
// the buffer is too short for the other stages. Callers pass decay 0 and sustain 1 for a plain
// fade in and out.
void envelope(Buffer& b, float attack, float decayTime, float sustain, float release) {
    const float n = static_cast<float>(b.size());
    const float a = attack * kRate, d = decayTime * kRate, r = release * kRate;
    for (size_t i = 0; i < b.size(); ++i) {
        float t = static_cast<float>(i);
        float g;
        if (t < a)
            g = t / a;
        else if (t < a + d)
            g = 1.f - (1.f - sustain) * (t - a) / d;
        else
            g = sustain;
        float fromEnd = n - t;
        // The last sample has fromEnd = 1, so a 0.02 s release, 960 samples, ends at 1/960 of the
        // gain.
        if (r > 0 && fromEnd < r) g *= fromEnd / r;
        b[i] *= g;
    }
}

void decay(Buffer& b, float timeConstant) {
    if (timeConstant <= 0) return;
    // The factor for one sample; multiplied up over timeConstant seconds it reaches 1/e, about
    // 0.37. For 0.006 s that takes 288 samples. The running product saves an exp call per sample.
    const float k = std::exp(-1.f / (timeConstant * kRate));
    float g = 1;
    for (auto& s : b) {
        s *= g;
        g *= k;
    }
}

void lowPass(Buffer& b, float cutoff) {
    // The share of the gap to the input that y closes each sample. A 400 Hz cutoff gives about
    // 0.051; higher cutoffs approach 1, where the output follows the input.
    float alpha = 1.f - std::exp(-kTwoPi * cutoff / kRate);
    float y = 0;
    for (auto& s : b) {
        y += alpha * (s - y);
        s = y;
    }
}

// Runs the same one-pole low-pass and subtracts its output, leaving what the low-pass would have
// removed.
void highPass(Buffer& b, float cutoff) {
    float alpha = 1.f - std::exp(-kTwoPi * cutoff / kRate);
    float low = 0;
    for (auto& s : b) {
        low += alpha * (s - low);
        s -= low;
    }
}

void mixInto(Buffer& dst, const Buffer& src, float offsetSeconds, float gain) {
    size_t off = framesFor(offsetSeconds);
    if (dst.size() < off + src.size()) dst.resize(off + src.size(), 0.f);
    for (size_t i = 0; i < src.size(); ++i) dst[off + i] += gain * src[i];
}

void normalize(Buffer& b, float peak) {
    float m = 0;
    for (float s : b) m = std::max(m, std::fabs(s));
    if (m <= 0) return;
    for (auto& s : b) s *= peak / m;
}

AudioClipPtr toClip(std::string name, Buffer b) { return std::make_shared<AudioClip>(std::move(name), 1, std::move(b)); }

AudioClipPtr toStereoClip(std::string name, const Buffer& left, const Buffer& right) {
    // The longer channel is cut to the shorter one, so every frame has both a left and a right
    // sample.
    size_t n = std::min(left.size(), right.size());
    std::vector<float> s(n * 2);
    for (size_t i = 0; i < n; ++i) {
        s[2 * i] = left[i];
        s[2 * i + 1] = right[i];
    }
    return std::make_shared<AudioClip>(std::move(name), 2, std::move(s));
}

// Layers three sounds: a noise crack, a falling sine thump and a quieter, duller noise tail. For
// pistol_shot, with body 200, the thump falls from 320 to 100 Hz. Its decay is 1.8 times that of
// the crack, so the low end outlasts the noise.
AudioClipPtr gunshot(std::string name, const GunshotParams& p) {
    Buffer crack = noise(p.length, p.seed, 1.f);
    lowPass(crack, p.brightness);
    decay(crack, p.decayTime);
    Buffer thump = sweep(p.body * 1.6f, p.body * 0.5f, p.length, Wave::Sine, 1.f);
    decay(thump, p.decayTime * 1.8f);
    // A different seed keeps the tail from repeating the crack's noise sample for sample.
    Buffer tail = noise(p.length, p.seed + 11, 0.25f);
    lowPass(tail, p.brightness * 0.25f);
    decay(tail, p.length * 0.35f);
    Buffer out = crack;
    mixInto(out, thump, 0, 0.9f);
    mixInto(out, tail, 0, 1.f);
    envelope(out, 0.0005f, 0, 1, 0.02f);
    // The summed layers can exceed full scale, so the level is set last, after the fades.
    normalize(out, 0.95f);
    return toClip(std::move(name), std::move(out));
}

AudioClipPtr noiseBurst(std::string name, const NoiseBurstParams& p) {
    Buffer b = noise(p.length, p.seed, 1.f);
    highPass(b, p.lowCut);
    lowPass(b, p.highCut);
    // The filters remove an amount of level that depends on the cutoffs. Restoring the peak here
    // gives the envelope a known starting level; as envelope and decay only lower it, p.amplitude
    // is an upper bound on the final peak.
    normalize(b, 1.f);
    // The release is at most a fifth of the burst, so a 0.03 s burst fades over 0.006 s instead of
    // 0.01 s.
    envelope(b, p.attack, 0, 1, std::min(0.01f, p.length * 0.2f));
    decay(b, p.decayTime);
    for (auto& s : b) s *= p.amplitude;
    return toClip(std::move(name), std::move(b));
}

AudioClipPtr toneClip(std::string name, float frequency, float seconds, Wave wave, float amplitude) {
    Buffer b = tone(frequency, seconds, wave, amplitude);
    envelope(b, 0.005f, 0, 1, 0.005f);  // no clicks at the ends
    return toClip(std::move(name), std::move(b));
}

// Needs no envelope for the tone: the sine starts at zero, and 0.03 s is five time constants,
// which leaves under 1% of its level at the end. The noise fades three times faster and only
// colours the onset.
AudioClipPtr click(std::string name, float frequency) {
    Buffer b = tone(frequency, 0.03f, Wave::Sine, 0.6f);
    decay(b, 0.006f);
    Buffer n = noise(0.03f, 5, 0.2f);
    decay(n, 0.002f);
    mixInto(b, n);
    return toClip(std::move(name), std::move(b));
}

AudioClipPtr footstep(std::string name, float brightness, uint32_t seed) {
    Buffer b = noise(0.18f, seed, 1.f);
    lowPass(b, brightness);
    highPass(b, 80);
    // Evens out the noise before the thud joins it. A 900 Hz low-pass takes away far more level
    // than a 6000 Hz one, and without this the balance between noise and thud would shift with the
    // surface.
    normalize(b, 1.f);
    envelope(b, 0.004f, 0, 1, 0.02f);
    decay(b, 0.035f);
    Buffer thud = sweep(120, 60, 0.18f, Wave::Sine, 0.5f);
    decay(thud, 0.03f);
    mixInto(b, thud);
    normalize(b, 0.7f);
    return toClip(std::move(name), std::move(b));
}

AudioClipPtr reload(std::string name, uint32_t seed) {
    // Long enough for every part: the last burst starts at 1.0 s and lasts 0.06 s, so mixInto does
    // not extend the buffer.
    Buffer out(framesFor(1.2f), 0.f);
    NoiseBurstParams clack{0.06f, 800, 7000, 0.001f, 0.012f, 0.8f, seed};
    auto addBurst = [&](float at, uint32_t s, float gain) {
        // The parameters are shared between calls and only the seed changes, so the bursts have
        // the same character but different noise.
        clack.seed = s;
        auto c = noiseBurst("", clack);
        mixInto(out, c->samples(), at, gain);
    };
    addBurst(0.05f, seed, 0.8f);   // magazine out
    Buffer slide = noise(0.2f, seed + 3, 0.3f);
    highPass(slide, 1500);
    envelope(slide, 0.05f, 0, 1, 0.08f);
    // Sits between two bursts: it runs from 0.45 to 0.65 s, and the next one starts at 0.7 s.
    mixInto(out, slide, 0.45f);
    addBurst(0.7f, seed + 5, 1.0f);  // magazine in
    addBurst(1.0f, seed + 9, 0.9f);  // the bolt
    normalize(out, 0.8f);
    return toClip(std::move(name), std::move(out));
}

// Builds the loop bar by bar, mixing pad, bass, hats and kick straight into two channel buffers.
// At tempo 100 a beat is 0.6 s and a bar 2.4 s, so eight bars last 19.2 s. Tempo and bar count are
// raised to at least 1, which avoids a division by zero and an empty loop.
AudioClipPtr musicLoop(std::string name, const MusicParams& p) {
    const float beat = 60.f / std::max(1.f, p.tempo);
    const int bars = std::max(1, p.bars);
    const float total = beat * 4 * bars;
    Buffer left(framesFor(total), 0.f), right(framesFor(total), 0.f);
    // Equal-tempered steps: 12 semitones double the frequency, 7 multiply it by about 1.5.
    auto semis = [&](float base, int s) { return base * std::pow(2.f, s / 12.f); };
    Noise rng(p.seed);
    for (int bar = 0; bar < bars; ++bar) {
        // The progression repeats when there are more bars than chords, so four chords over eight
        // bars play twice. An empty one stays on the root.
        int root = p.progression.empty() ? 0 : p.progression[bar % p.progression.size()];
        float barStart = bar * beat * 4;
        // Pad: a minor triad held over the bar, one voice per side for width.
        const int chord[] = {0, 3, 7};
        for (int k = 0; k < 3; ++k) {
            Buffer pad = tone(semis(p.rootFrequency * 2, root + chord[k]), beat * 4, Wave::Triangle, 0.12f);
            envelope(pad, 0.08f, 0.2f, 0.8f, 0.08f);
            lowPass(pad, 1800);
            // The root is quieter on the right and the fifth quieter on the left, while the third
            // is equal on both sides.
            mixInto(left, pad, barStart, k == 2 ? 0.6f : 1.f);
            mixInto(right, pad, barStart, k == 0 ? 0.6f : 1.f);
        }
        // Bass on every beat, an octave figure.
        for (int b = 0; b < 4; ++b) {
            // Beats 2 and 4 jump up an octave. The note fills 0.9 of a beat, leaving a gap before
            // the next one.
            Buffer bass = tone(semis(p.rootFrequency * 0.5f, root + (b % 2 ? 12 : 0)), beat * 0.9f, Wave::Saw, 0.25f);
            lowPass(bass, 400);
            envelope(bass, 0.005f, 0.1f, 0.6f, 0.05f);
            mixInto(left, bass, barStart + b * beat);
            mixInto(right, bass, barStart + b * beat);
        }
        // Hats on the off-beats, a kick on 1 and 3.
        for (int e = 0; e < 8; ++e) {
            float at = barStart + e * beat * 0.5f;
            if (e % 2) {
                // Each off-beat draws once from rng to choose between two noise seeds, so the hats
                // vary within a bar yet repeat exactly for the same p.seed.
                Buffer hat = noise(0.05f, rng.next() > 0 ? p.seed + e : p.seed + 100 + e, 0.15f);
                highPass(hat, 6000);
                decay(hat, 0.012f);
                mixInto(left, hat, at, 0.8f);
                mixInto(right, hat, at, 1.f);
            } else if (e % 4 == 0) {
                // Reached for e = 0 and 4 only; the half-beats 2 and 6 get neither hat nor kick.
                Buffer kick = sweep(150, 45, 0.2f, Wave::Sine, 0.5f);
                decay(kick, 0.06f);
                mixInto(left, kick, at);
                mixInto(right, kick, at);
            }
        }
    }
    // Notes that ring past the end are folded back to the start so the loop has no seam.
    size_t n = framesFor(total);
    for (Buffer* ch : {&left, &right}) {
        // A sample at n + 5 is added to sample 5. Cutting both channels to n afterwards keeps them
        // equal in length for toStereoClip.
        for (size_t i = n; i < ch->size(); ++i) (*ch)[i - n] += (*ch)[i];
        ch->resize(n);
    }
    float peak = 0;
    // One peak is taken over both channels, since scaling each to its own peak would change the
    // stereo balance.
    for (size_t i = 0; i < n; ++i) peak = std::max({peak, std::fabs(left[i]), std::fabs(right[i])});
    if (peak > 0)
        for (size_t i = 0; i < n; ++i) {
            left[i] *= 0.7f / peak;
            right[i] *= 0.7f / peak;
        }
    return toStereoClip(std::move(name), left, right);
}

}  // namespace synth

// ---- The clip library ----

void ClipLibrary::addRecipe(std::string name, Recipe recipe) {
    // Must come before the next line, which moves name away. Code that already holds the old clip
    // keeps it alive through its shared pointer.
    cache_.erase(name);
    recipes_[std::move(name)] = std::move(recipe);
}

bool ClipLibrary::has(std::string_view name) const { return recipes_.count(std::string(name)) > 0; }

// Builds the clip in the caller's thread on the first request and returns the same pointer
// afterwards. A recipe that is empty or returns null is not cached, so the next request tries
// again and logs again.
AudioClipPtr ClipLibrary::get(std::string_view name) {
    std::string key(name);
    if (auto it = cache_.find(key); it != cache_.end()) return it->second;
    auto r = recipes_.find(key);
    if (r == recipes_.end()) {
        logError("audio", str("no clip named '", name, "'"));
        return nullptr;
    }
    AudioClipPtr clip = r->second ? r->second() : nullptr;
    if (!clip) {
        logError("audio", str("the recipe of clip '", name, "' made nothing"));
        return nullptr;
    }
    cache_.emplace(std::move(key), clip);
    return clip;
}

std::vector<std::string> ClipLibrary::names() const {
    std::vector<std::string> out;
    for (const auto& [n, r] : recipes_) out.push_back(n);
    // The map has no defined order; sorting makes the list the same from run to run.
    std::sort(out.begin(), out.end());
    return out;
}

void registerBuiltinClips(ClipLibrary& lib) {
    using namespace synth;
    struct Shot {
        const char* name;
        GunshotParams p;
    };
    const Shot shots[] = {
        {"pistol_shot", {0.3f, 200, 6500, 0.05f, 1}},      {"smg_shot", {0.22f, 230, 7000, 0.035f, 2}},
        {"rifle_shot", {0.4f, 160, 7500, 0.07f, 3}},       {"shotgun_shot", {0.6f, 110, 4500, 0.12f, 4}},
        {"sniper_shot", {0.9f, 90, 8000, 0.15f, 5}},       {"minigun_shot", {0.15f, 250, 7000, 0.025f, 6}},
        {"rocket_launch", {1.0f, 70, 2500, 0.3f, 7}},      {"explosion", {1.6f, 45, 1800, 0.45f, 8}},
    };
    for (const auto& s : shots) {
        std::string n = s.name;
        GunshotParams p = s.p;
        // Captures copies, because the table and loop variables are gone by the time the recipe
        // runs.
        lib.addRecipe(n, [n, p] { return gunshot(n, p); });
    }
    lib.addRecipe("empty_click", [] { return click("empty_click", 900); });
    lib.addRecipe("ui_click", [] { return click("ui_click", 2200); });
    lib.addRecipe("hit_marker", [] { return click("hit_marker", 3200); });
    lib.addRecipe("reload", [] { return reload("reload"); });
    lib.addRecipe("weapon_ready", [] {
        return noiseBurst("weapon_ready", NoiseBurstParams{0.25f, 1200, 8000, 0.01f, 0.06f, 0.6f, 21});
    });
    lib.addRecipe("knife_swing", [] {
        return noiseBurst("knife_swing", NoiseBurstParams{0.3f, 2000, 9000, 0.08f, 0.08f, 0.5f, 22});
    });
    lib.addRecipe("punch", [] { return noiseBurst("punch", NoiseBurstParams{0.15f, 60, 900, 0.002f, 0.04f, 0.9f, 23}); });
    struct Surface {
        const char* name;
        float brightness;
    };
    const Surface surfaces[] = {{"concrete", 2500}, {"metal", 6000}, {"sand", 900}, {"snow", 1400}};
    for (const auto& s : surfaces)
        for (int i = 1; i <= 4; ++i) {
            std::string n = str("step_", s.name, "_", i);
            float b = s.brightness;
            // Mixes brightness into the seed so the same step number differs between surfaces:
            // step 1 gets 2617 on concrete and 6117 on metal.
            uint32_t seed = static_cast<uint32_t>(100 + i * 17 + static_cast<int>(b));
            lib.addRecipe(n, [n, b, seed] { return footstep(n, b, seed); });
        }
    for (int i = 1; i <= 2; ++i) {
        std::string n = str("ladder_", i);
        lib.addRecipe(n, [n, i] { return footstep(n, 5000, 300 + i); });
    }
    lib.addRecipe("jump", [] { return footstep("jump", 1800, 401); });
    lib.addRecipe("land", [] {
        return noiseBurst("land", NoiseBurstParams{0.25f, 40, 700, 0.002f, 0.06f, 1.f, 402});
    });
    lib.addRecipe("pickup", [] {
        Buffer b = tone(880, 0.08f, Wave::Square, 0.25f);
        // The second note starts as the first ends, at 0.08 s, and mixInto extends the buffer to
        // 0.2 s. The envelope comes after, so its release falls on the end of the second note.
        mixInto(b, tone(1320, 0.12f, Wave::Square, 0.25f), 0.08f);
        envelope(b, 0.002f, 0, 1, 0.03f);
        return toClip("pickup", std::move(b));
    });
    lib.addRecipe("headshot", [] {
        Buffer b = sweep(1800, 600, 0.2f, Wave::Triangle, 0.5f);
        decay(b, 0.06f);
        return toClip("headshot", std::move(b));
    });
    for (int i = 1; i <= 2; ++i) {
        std::string hurt = str("zombie_hurt_", i), attack = str("zombie_attack_", i), voice = str("zombie_voice_", i);
        lib.addRecipe(hurt, [hurt, i] {
            // The variants differ in start pitch, 260 and 300 Hz, and in noise seed; both fall to
            // 120 Hz.
            Buffer b = sweep(220.f + 40 * i, 120, 0.5f, Wave::Saw, 0.4f);
            Buffer n = noise(0.5f, 500 + i, 0.3f);
            mixInto(b, n);
            lowPass(b, 1500);
            envelope(b, 0.02f, 0.1f, 0.7f, 0.15f);
            return toClip(hurt, std::move(b));
        });
        lib.addRecipe(attack, [attack, i] {
            // Rises instead of falling, from 160 Hz to 380 or 440 Hz.
            Buffer b = sweep(160, 320.f + 60 * i, 0.6f, Wave::Saw, 0.4f);
            mixInto(b, noise(0.6f, 600 + i, 0.35f));
            lowPass(b, 2000);
            envelope(b, 0.05f, 0.2f, 0.6f, 0.2f);
            return toClip(attack, std::move(b));
        });
        lib.addRecipe(voice, [voice, i] {
            Buffer b = sweep(90.f + 15 * i, 70, 1.8f, Wave::Saw, 0.35f);
            mixInto(b, noise(1.8f, 700 + i, 0.2f));
            lowPass(b, 900);
            envelope(b, 0.3f, 0.5f, 0.6f, 0.6f);
            return toClip(voice, std::move(b));
        });
    }
    // Notes overlap: each lasts 1.5 note lengths and starts its release just as the next one
    // begins. Three notes of 0.15 s therefore end at 0.525 s. The output starts empty and grows
    // with each mixInto.
    auto jingle = [](std::string name, std::vector<float> notes, float noteLength, Wave w) {
        Buffer out;
        for (size_t k = 0; k < notes.size(); ++k) {
            Buffer n = tone(notes[k], noteLength * 1.5f, w, 0.3f);
            envelope(n, 0.01f, 0.1f, 0.6f, noteLength * 0.5f);
            mixInto(out, n, noteLength * k);
        }
        return toClip(std::move(name), std::move(out));
    };
    lib.addRecipe("level_start", [jingle] { return jingle("level_start", {392, 523.25f, 659.25f}, 0.15f, Wave::Square); });
    lib.addRecipe("level_complete", [jingle] {
        return jingle("level_complete", {523.25f, 659.25f, 783.99f, 1046.5f}, 0.18f, Wave::Triangle);
    });
    lib.addRecipe("level_fail", [jingle] { return jingle("level_fail", {392, 349.23f, 311.13f, 261.63f}, 0.25f, Wave::Saw); });
    // Eight bars play each four-chord progression twice. The tempos give loops of 19.2 s, 15 s and
    // about 22.9 s.
    const MusicParams tracks[] = {
        {100, 8, 110, {0, 8, 3, 10}, 1},
        {128, 8, 98, {0, 0, 5, 3}, 2},
        {84, 8, 123.47f, {0, 5, 8, 7}, 3},
    };
    for (int i = 0; i < 3; ++i) {
        std::string n = str("music_", i + 1);
        MusicParams p = tracks[i];
        lib.addRecipe(n, [n, p] { return musicLoop(n, p); });
    }
}

}  // namespace fl
