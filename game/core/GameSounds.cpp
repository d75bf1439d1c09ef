/*
 * Builds the game's sound clips in code from tones, sweeps, filtered noise and a few engine-made
 * sounds. A single static table drives both sides: registration turns its rows into named,
 * deferred recipes in the clip library, and the query functions derive names and play intervals
 * from the same rows, so the two cannot drift apart. When the library runs a recipe, the row's
 * function mixes its layers in a buffer and, except for music, sets the final level through one
 * shared last step. Variant numbers count from 0 inside the recipes and from 1 in clip names. The
 * recipes use fixed seeds and pitches, and a variant number shifts them.
 */
#include "game/core/GameSounds.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

#include "engine/core/log.h"

namespace GameSounds {
namespace {

using namespace fl::synth;
using fl::AudioClipPtr;

// ---- small building blocks shared by the recipes ----

// Notes one after another, each `step` seconds apart, ringing for `ring` seconds.
Buffer arpeggio(const std::vector<float>& notes, float step, float ring, Wave wave, float amplitude) {
    // Starts empty and grows as notes are mixed in, so the length follows from the last note:
    // three notes with step 0.06 and ring 0.14 end at 2 * 0.06 + 0.14 = 0.26 seconds. An empty
    // note list gives an empty buffer.
    Buffer out;
    for (size_t i = 0; i < notes.size(); ++i) {
        Buffer n = tone(notes[i], ring, wave, amplitude);
        // Shaped per note, before mixing, so overlapping notes each keep their own onset and fade.
        // The last argument scales with the ring, which keeps the fade in proportion for short and
        // long notes alike.
        envelope(n, 0.004f, 0.05f, 0.7f, ring * 0.4f);
        // A step of 0 puts the notes on top of each other and yields a chord; the level-complete
        // jingle relies on this.
        mixInto(out, n, step * static_cast<float>(i));
    }
    return out;
}

// A band of noise shaped like a swish: slow attack, quick fall.
Buffer swish(float seconds, float lowCut, float highCut, float attack, uint32_t seed, float amplitude) {
    Buffer b = noise(seconds, seed, 1.f);
    highPass(b, lowCut);
    // The two filters leave the band between lowCut and highCut, so lowCut must be the smaller of
    // the two.
    lowPass(b, highCut);
    // Filtering changes the level by an amount that depends on the cuts, so the peak is set after
    // it. That makes `amplitude` comparable between swishes of different bands.
    normalize(b, amplitude);
    envelope(b, attack, seconds * 0.3f, 0.4f, seconds * 0.4f);
    return b;
}

// A soft low thud: a falling sine under dark noise.
Buffer thud(float seconds, float from, float to, uint32_t seed, float darkness) {
    Buffer b = sweep(from, to, seconds, Wave::Sine, 0.8f);
    decay(b, seconds * 0.3f);
    Buffer n = noise(seconds, seed, 0.6f);
    lowPass(n, darkness);
    // The noise fades with half the time constant of the sine (0.06 against 0.12 for a 0.4 second
    // thud), so it colours the impact and leaves the low tone to ring on.
    decay(n, seconds * 0.15f);
    mixInto(b, n);
    return b;
}

// One step: the engine's footstep at a brightness, scaled by gain.
Buffer step(float brightness, uint32_t seed, float gain) {
    AudioClipPtr f = footstep("", brightness, seed);
    // Works on its own copy of the samples. The gain matters as a balance against whatever else is
    // mixed in, because finish rescales the sum afterwards.
    Buffer b = f->samples();
    for (float& s : b) s *= gain;
    return b;
}

// A loop of `period` seconds holding one sound at each offset; tails past the end wrap to the
// start, so the loop has no seam.
Buffer loopOf(float period, const std::vector<std::pair<float, Buffer>>& hits) {
    Buffer out(framesFor(period), 0.f);
    // A hit that runs past the period makes the buffer longer than its initial size; that surplus
    // is the tail folded back below.
    for (const auto& [at, b] : hits) mixInto(out, b, at);
    const size_t n = framesFor(period);
    // Folds the surplus back by one period. With a period of 0.64, a hit at 0.32 that lasts 0.4
    // seconds spills 0.08 seconds onto the start. The pass shifts by a single period, so offset
    // plus hit length must stay within two periods; anything later would land past the end and be
    // cut by the resize.
    for (size_t i = n; i < out.size(); ++i) out[i - n] += out[i];
    out.resize(n);
    return out;
}

// Brings the mix to a given peak and wraps it as a clip. Amplitudes inside a recipe therefore only
// set the balance between its layers, while `peak` decides how loud the clip is next to others.
AudioClipPtr finish(std::string name, Buffer b, float peak = 0.85f) {
    normalize(b, peak);
    return toClip(std::move(name), std::move(b));
}

// ---- the table ----

enum class Kind { Effect, Player, Music };

// One row of the table. The name is a view, so it must point at text that lives as long as the
// program, such as a literal or one of the header's constants.
struct Recipe {
    Kind kind;
    std::optional<AudioType> effect;  // the pool it feeds (effects only)
    std::string_view name;            // effects and music: base name, "_<n>" appended per variant
    int variants;
    // Rows of the other kinds carry 0 here.
    float minInterval;  // effects only
    std::function<AudioClipPtr(std::string name, int variant)> make;  // variant from 0
};

// Built on the first call and constant from then on, so pointers to its rows stay valid. Both
// effectRecipe and the registered recipes hold on to such pointers.
const std::vector<Recipe>& table() {
    static const std::vector<Recipe> recipes = {
        // ---- pooled effects ----
        {Kind::Effect, AudioType::Grenade, "sfx_grenade", 2, 0.1f,
         [](std::string n, int v) {
             Buffer b = swish(0.4f, 600, 5000, 0.06f, 11 + v, 0.6f);  // the throw
             AudioClipPtr pin = click("", 2600 + 300.f * v);               // the pin
             mixInto(b, pin->samples(), 0, 0.7f);
             return finish(std::move(n), std::move(b));
         }},
        {Kind::Effect, AudioType::HeadShot, "sfx_headshot", 3, 0.05f,
         [](std::string n, int v) {
             // Scales both ends of the sweep, keeping its shape: the variants start at 2000, 2160
             // and 2320.
             const float pitch = 1.f + 0.08f * v;
             Buffer b = sweep(2000 * pitch, 700 * pitch, 0.22f, Wave::Triangle, 0.6f);
             decay(b, 0.05f);
             mixInto(b, thud(0.15f, 220, 90, 21 + v, 1500), 0, 0.6f);
             return finish(std::move(n), std::move(b));
         }},
        {Kind::Effect, AudioType::BodyShot, "sfx_bodyshot", 3, 0.05f,
         [](std::string n, int v) {
             // Later variants start lower (200, 180, 160) but let more noise through (1200, 1500,
             // 1800), so repeated hits differ in both pitch and colour.
             Buffer b = thud(0.25f, 200 - 20.f * v, 70, 31 + v, 1200 + 300.f * v);
             return finish(std::move(n), std::move(b));
         }},
        {Kind::Effect, AudioType::HealthPickup, "sfx_healthpickup", 2, 0.1f,
         [](std::string n, int v) {
             const float root = v == 0 ? 660 : 740;
             // The ratios 1.25 and 1.5 make a major triad: 660, 825, 990 for the first variant.
             Buffer b = arpeggio({root, root * 1.25f, root * 1.5f}, 0.06f, 0.14f, Wave::Square, 0.2f);
             lowPass(b, 5000);
             return finish(std::move(n), std::move(b), 0.7f);
         }},
        {Kind::Effect, AudioType::HealHealth, "sfx_healhealth", 2, 0.2f,
         [](std::string n, int v) {
             Buffer b = sweep(400 + 40.f * v, 900 + 80.f * v, 0.55f, Wave::Sine, 0.5f);
             // Doubles both ends of the first sweep, so this layer stays an octave above it
             // throughout. Variant 1 pairs 440 to 980 with 880 to 1960.
             mixInto(b, sweep(800 + 80.f * v, 1800 + 160.f * v, 0.55f, Wave::Sine, 0.2f));
             envelope(b, 0.08f, 0.1f, 0.8f, 0.2f);
             return finish(std::move(n), std::move(b), 0.7f);
         }},
        {Kind::Effect, AudioType::LevelCompleteAudio, "sfx_levelcomplete", 1, 0.5f,
         [](std::string n, int) {
             Buffer b = arpeggio({523.3f, 659.3f, 784.f, 1046.5f}, 0.14f, 0.5f, Wave::Triangle, 0.5f);
             Buffer chord = arpeggio({523.3f, 659.3f, 784.f}, 0.f, 1.0f, Wave::Triangle, 0.3f);
             // The chord enters at 4 * 0.14 = 0.56, the beat after the fourth note, while that
             // note is still ringing.
             mixInto(b, chord, 0.56f);
             return finish(std::move(n), std::move(b));
         }},
        {Kind::Effect, AudioType::LevelFailAudio, "sfx_levelfail", 1, 0.5f,
         [](std::string n, int) {
             Buffer b = arpeggio({440.f, 415.3f, 392.f, 311.1f}, 0.3f, 0.6f, Wave::Saw, 0.35f);
             lowPass(b, 1500);
             return finish(std::move(n), std::move(b));
         }},
        {Kind::Effect, AudioType::GameStartAudio, "sfx_gamestart", 1, 0.5f,
         [](std::string n, int) {
             Buffer b = arpeggio({440.f, 440.f, 660.f}, 0.25f, 0.35f, Wave::Square, 0.3f);
             lowPass(b, 2500);
             return finish(std::move(n), std::move(b));
         }},
        {Kind::Effect, AudioType::BossComing, "sfx_bosscoming", 1, 1.f,
         [](std::string n, int) {
             Buffer b = sweep(45, 90, 2.2f, Wave::Saw, 0.6f);
             lowPass(b, 320);
             Buffer rumble = noise(2.2f, 41, 0.5f);
             lowPass(rumble, 150);
             mixInto(b, rumble);
             // Applied after the rumble is mixed in, so both layers swell and fade as one.
             envelope(b, 0.8f, 0.4f, 0.8f, 0.6f);
             return finish(std::move(n), std::move(b));
         }},
        {Kind::Effect, AudioType::BossDead, "sfx_bossdead", 1, 1.f,
         [](std::string n, int) {
             AudioClipPtr blast = gunshot("", GunshotParams{1.4f, 50, 2200, 0.4f, 51});
             Buffer b = blast->samples();
             Buffer fall = sweep(300, 60, 1.2f, Wave::Saw, 0.3f);
             lowPass(fall, 900);
             envelope(fall, 0.01f, 0.3f, 0.6f, 0.4f);
             mixInto(b, fall, 0.1f);
             return finish(std::move(n), std::move(b));
         }},
        {Kind::Effect, AudioType::Jump, "sfx_jump", 2, 0.1f,
         [](std::string n, int v) {
             Buffer b = step(1800 + 400.f * v, 61 + v, 1.f);
             mixInto(b, swish(0.2f, 800, 4000, 0.02f, 63 + v, 0.3f));
             return finish(std::move(n), std::move(b), 0.7f);
         }},
        {Kind::Effect, AudioType::Realod, "sfx_reload", 2, 0.1f,
         [](std::string n, int v) {
             AudioClipPtr r = reload("", 7 + 4 * static_cast<uint32_t>(v));
             return finish(std::move(n), r->samples(), 0.8f);
         }},
        {Kind::Effect, AudioType::UI_Click, "sfx_uiclick", 1, 0.05f,
         [](std::string n, int) { return finish(std::move(n), click("", 2200)->samples(), 0.6f); }},
        {Kind::Effect, AudioType::UI_Click2, "sfx_uiclick2", 1, 0.05f,
         [](std::string n, int) {
             Buffer b = click("", 1500)->samples();
             mixInto(b, tone(1100, 0.05f, Wave::Sine, 0.3f), 0.01f);
             // Comes after the mix so that click and tone die away together.
             decay(b, 0.03f);
             return finish(std::move(n), std::move(b), 0.6f);
         }},
        {Kind::Effect, AudioType::UI_Click3, "sfx_uiclick3", 1, 0.05f,
         [](std::string n, int) {
             Buffer b = click("", 3000)->samples();
             mixInto(b, click("", 2400)->samples(), 0.045f);
             return finish(std::move(n), std::move(b), 0.6f);
         }},
        {Kind::Effect, AudioType::WeaponBuy, "sfx_weaponbuy", 1, 0.2f,
         [](std::string n, int) {
             Buffer b = arpeggio({1200.f, 1600.f}, 0.08f, 0.25f, Wave::Square, 0.25f);
             lowPass(b, 6000);
             Buffer shimmer = noise(0.4f, 71, 0.15f);
             highPass(shimmer, 6000);
             decay(shimmer, 0.1f);
             mixInto(b, shimmer, 0.08f);
             mixInto(b, reload("", 73)->samples(), 0.3f, 0.5f);  // the weapon handed over
             return finish(std::move(n), std::move(b));
         }},
        {Kind::Effect, AudioType::TdmVoice, "sfx_tdmvoice", 2, 0.5f,
         [](std::string n, int v) {
             // A radio call: static, three beeps, static.
             Buffer b = noise(1.0f, 81 + v, 0.12f);
             highPass(b, 500);
             lowPass(b, 3500);
             const float beep = v == 0 ? 1000.f : 800.f;
             for (int i = 0; i < 3; ++i) {
                 Buffer t = tone(beep, 0.12f, Wave::Square, 0.3f);
                 lowPass(t, 2500);
                 envelope(t, 0.005f, 0, 1, 0.02f);
                 // Beeps start at 0.15, 0.35 and 0.55 and last 0.12 seconds. The final one ends at
                 // 0.67, leaving bare static at both ends of the one-second call.
                 mixInto(b, t, 0.15f + 0.2f * i);
             }
             return finish(std::move(n), std::move(b));
         }},
        {Kind::Effect, AudioType::Cardopen, "sfx_cardopen", 2, 0.1f,
         [](std::string n, int v) {
             Buffer b = swish(0.3f, 2000, 9000, 0.03f, 91 + v, 0.5f);
             // Both notes rise together with the variant, keeping the ratio of 1.5: 880 and 1320,
             // then 990 and 1485.
             mixInto(b, arpeggio({880.f + 110.f * v, 1320.f + 165.f * v}, 0.08f, 0.25f, Wave::Sine, 0.25f), 0.12f);
             return finish(std::move(n), std::move(b), 0.7f);
         }},
        {Kind::Effect, AudioType::BodyAudio, "sfx_bodyaudio", 3, 0.08f,
         [](std::string n, int v) {
             Buffer b = thud(0.4f, 110 - 10.f * v, 45, 101 + v, 600 + 150.f * v);
             return finish(std::move(n), std::move(b));
         }},

        // ---- the player's movement (single clips; the step and climb sounds loop) ----
        {Kind::Player, std::nullopt, walkloop, 1, 0,
         [](std::string n, int) {
             // Two feet half a period apart; the second is slightly darker and quieter so the loop
             // does not sound like one repeated step.
             return finish(std::move(n), loopOf(1.0f, {{0.f, step(2500, 201, 1.f)}, {0.5f, step(2300, 202, 0.9f)}}), 0.7f);
         }},
        {Kind::Player, std::nullopt, runloop, 1, 0,
         [](std::string n, int) {
             return finish(std::move(n), loopOf(0.64f, {{0.f, step(3200, 211, 1.f)}, {0.32f, step(3000, 212, 0.95f)}}), 0.85f);
         }},
        {Kind::Player, std::nullopt, crouchloop, 1, 0,
         [](std::string n, int) {
             // Finish evens out levels, so the peak argument alone makes crouching (0.4) quieter
             // than walking (0.7) and running (0.85).
             return finish(std::move(n), loopOf(1.4f, {{0.f, step(1200, 221, 1.f)}, {0.7f, step(1100, 222, 0.9f)}}), 0.4f);
         }},
        {Kind::Player, std::nullopt, climbloop, 1, 0,
         [](std::string n, int) {
             // Hands and boots on metal rungs.
             auto rung = [](uint32_t seed, float pitch) {
                 Buffer b = step(5000, seed, 1.f);
                 Buffer ring = tone(pitch, 0.2f, Wave::Triangle, 0.25f);
                 decay(ring, 0.05f);
                 mixInto(b, ring);
                 return b;
             };
             return finish(std::move(n), loopOf(1.2f, {{0.f, rung(231, 820)}, {0.6f, rung(232, 760)}}), 0.7f);
         }},
        {Kind::Player, std::nullopt, jumpclip, 1, 0,
         [](std::string n, int) {
             Buffer b = step(2000, 241, 1.f);
             mixInto(b, swish(0.25f, 700, 3500, 0.03f, 242, 0.35f), 0.03f);
             return finish(std::move(n), std::move(b), 0.7f);
         }},
        {Kind::Player, std::nullopt, landclip, 1, 0,
         [](std::string n, int) {
             Buffer b = thud(0.3f, 130, 50, 251, 800);
             mixInto(b, step(2200, 252, 0.8f), 0.01f);
             return finish(std::move(n), std::move(b), 0.85f);
         }},

        // ---- music: seamless loops of whole bars ----
        {Kind::Music, std::nullopt, "music_track", 3, 0,
         [](std::string n, int v) {
             static const MusicParams tracks[] = {
                 {112, 8, 110.f, {0, 5, 3, 4, 0, 5, 7, 4}, 301},   // A minor drive
                 {92, 8, 98.f, {0, 3, 8, 7, 0, 3, 5, 7}, 302},     // G minor, slower and heavier
                 {128, 8, 123.5f, {0, 0, 5, 7, 0, 0, 8, 7}, 303},  // B minor, fast
             };
             // The row's variant count and this array belong together. The clamp keeps the index
             // inside the array, so raising the count without adding an entry would repeat the
             // last track under a new name. The clip skips finish, leaving its level to musicLoop.
             return musicLoop(std::move(n), tracks[std::clamp(v, 0, 2)]);
         }},
    };
    return recipes;
}

// Player rows use the bare name, so such a row must keep a single variant or its clips would share
// one name. Other rows get a number even when they have one variant, as in "sfx_uiclick_1".
std::string variantName(const Recipe& r, int v) {
    if (r.kind == Kind::Player) return std::string(r.name);
    return fl::str(r.name, "_", v + 1);
}

// Returns the first matching row, so a second row for the same type would be registered but not
// found here. Null means the type has no recipe.
const Recipe* effectRecipe(AudioType type) {
    for (const Recipe& r : table())
        if (r.kind == Kind::Effect && r.effect == type) return &r;
    return nullptr;
}

}  // namespace

void registerGameSounds(fl::ClipLibrary& library) {
    for (const Recipe& r : table())
        for (int v = 0; v < r.variants; ++v) {
            std::string name = variantName(r, v);
            const Recipe* recipe = &r;  // the table is static: rows outlive the library
            // Name and variant are captured by value because the recipe runs after this loop has
            // ended. The captured name is constant inside the lambda, so make receives a copy and
            // the recipe can run again with the name intact.
            library.addRecipe(name, [recipe, name, v] { return recipe->make(name, v); });
        }
}

// Builds names through variantName, as registration does, so each result matches a registered
// clip.
std::vector<std::string> effectClipNames(AudioType type) {
    std::vector<std::string> out;
    if (const Recipe* r = effectRecipe(type))
        for (int v = 0; v < r->variants; ++v) out.push_back(variantName(*r, v));
    return out;
}

float effectMinInterval(AudioType type) {
    const Recipe* r = effectRecipe(type);
    // A type without a recipe gets 0, in step with the empty name list it gets above.
    return r ? r->minInterval : 0.f;
}

// Keeps table order, so the entry at index i is the track made from variant i.
std::vector<std::string> musicTrackNames() {
    std::vector<std::string> out;
    for (const Recipe& r : table())
        if (r.kind == Kind::Music)
            for (int v = 0; v < r.variants; ++v) out.push_back(variantName(r, v));
    return out;
}

}  // namespace GameSounds
