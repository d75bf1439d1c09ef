/*
 * Synthesizes weapon and blast sounds and registers them by name as recipes in a clip library.
 * Small builders shape seeded noise and tones into knocks, scrapes and swishes; sequence() lays
 * those on a timeline in seconds, levels the mix and makes the clip, while the loops and the blast
 * do their own mixing. Registration has to come before weaponClip() can find a name, and a failed
 * lookup gives null. effectsVolume() stands apart: it reads the player's preference and takes no
 * part in building clips.
 */
#include "content/weapons/weapon_sounds.h"

#include <cmath>
#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_system.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs_service.h"
#include "game/core/PrefKeys.h"

namespace content {
namespace {

using namespace fl;
using namespace fl::synth;

// A short metallic knock: a filtered noise burst with a ringing tone under it.
Buffer clack(float lowCut, float highCut, float ring, uint32_t seed, float gain = 1.f) {
    // The low pass takes highCut and the high pass lowCut, so the band between them is left and
    // lowCut must stay below highCut. The tone decays more slowly than the noise (0.02 against
    // 0.012), which leaves a ring after the knock.
    Buffer b = noise(0.07f, seed, gain);
    lowPass(b, highCut);
    highPass(b, lowCut);
    decay(b, 0.012f);
    Buffer tone = synth::tone(ring, 0.07f, Wave::Triangle, 0.35f * gain);
    decay(tone, 0.02f);
    mixInto(b, tone);
    return b;
}

// Metal sliding on metal: band-limited noise with a soft attack and release.
Buffer slide(float seconds, uint32_t seed, float gain = 0.35f) {
    Buffer b = noise(seconds, seed, gain);
    highPass(b, 1800);
    lowPass(b, 7000);
    // Attack and release are shares of the length, so the shape is the same at any duration: a
    // 0.12 s slide rises for 0.036 s and falls for 0.048 s.
    envelope(b, seconds * 0.3f, 0, 1, seconds * 0.4f);
    return b;
}

// Air pushed aside: noise swept from dull to bright and back.
Buffer whoosh(float seconds, uint32_t seed, float gain = 0.6f) {
    Buffer b = noise(seconds, seed, gain);
    lowPass(b, 2500);
    highPass(b, 300);
    envelope(b, seconds * 0.45f, 0, 1, seconds * 0.5f);
    return b;
}

// One sound on a sequence's timeline: `at` is its start in seconds, `gain` its level against the
// other events.
struct Event {
    float at;
    Buffer sound;
    float gain;
};

// The buffer is sized up front, so `seconds` should cover the last event's start plus its own
// length (a clack runs 0.07 s). Levelling comes after all events are mixed, so gains set the
// balance between them, not the clip's loudness.
AudioClipPtr sequence(std::string name, float seconds, std::initializer_list<Event> events) {
    Buffer out(framesFor(seconds), 0.f);
    for (const Event& e : events) mixInto(out, e.sound, e.at, e.gain);
    normalize(out, 0.9f);
    return toClip(std::move(name), std::move(out));
}

// A hum that loops without a seam: every partial is a whole number of cycles over the loop.
AudioClipPtr servoLoop(std::string name) {
    const float seconds = 0.5f;
    const size_t n = framesFor(seconds);
    Buffer b(n, 0.f);
    // Over the 0.5 s loop these make 55, 110, 165 and 440 cycles. A new frequency has to be a
    // multiple of 2 Hz, or the wave would jump where the loop restarts.
    const float partials[][2] = {{110, 0.5f}, {220, 0.3f}, {330, 0.15f}, {880, 0.06f}};
    for (size_t i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(kAudioSampleRate);
        float v = 0;
        for (const auto& p : partials) v += p[1] * std::sin(2.f * 3.14159265f * p[0] * t);
        // A gear whine wobbling four times a loop.
        v *= 0.8f + 0.2f * std::sin(2.f * 3.14159265f * 8.f * t);
        b[i] = v;
    }
    normalize(b, 0.6f);
    return toClip(std::move(name), std::move(b));
}

// A rocket motor: a roar of low noise that loops (its ends are faded into each other).
AudioClipPtr rocketLoop(std::string name) {
    const float seconds = 1.0f;
    Buffer b = noise(seconds + 0.1f, 77, 1.f);
    lowPass(b, 1400);
    highPass(b, 60);
    const size_t n = framesFor(seconds);
    const size_t fade = framesFor(0.1f);
    Buffer out(b.begin(), b.begin() + static_cast<long>(n));
    for (size_t i = 0; i < fade; ++i) {
        const float u = static_cast<float>(i) / static_cast<float>(fade);
        // The extra 0.1 s of noise is what would have followed the loop's end. At i = 0 the output
        // is b[n] alone, the natural successor of the last sample b[n - 1], and over the fade it
        // gives way to the loop's own start.
        out[i] = out[i] * u + b[n + i] * (1.f - u);
    }
    normalize(out, 0.7f);
    return toClip(std::move(name), std::move(out));
}

// A blast: the crack of the charge, a deep thump that sinks in pitch, a long rumble rolling
// away, and debris pattering down after it.
AudioClipPtr blastClip(std::string name) {
    Buffer crack = noise(0.08f, 101, 1.f);
    highPass(crack, 900);
    decay(crack, 0.015f);
    Buffer thump = sweep(95, 28, 0.9f, Wave::Sine, 1.f);
    decay(thump, 0.28f);
    Buffer rumble = noise(2.4f, 102, 0.8f);
    lowPass(rumble, 420);
    lowPass(rumble, 420);
    envelope(rumble, 0.02f, 0.f, 1.f, 1.6f);
    decay(rumble, 0.7f);
    Buffer out(framesFor(2.6f), 0.f);
    mixInto(out, crack, 0.f, 0.8f);
    mixInto(out, thump, 0.f, 1.f);
    mixInto(out, rumble, 0.01f, 0.9f);
    const float debris[][2] = {{0.35f, 0.35f}, {0.52f, 0.25f}, {0.7f, 0.3f}, {0.95f, 0.18f}, {1.25f, 0.12f}};
    uint32_t seed = 103;
    for (const auto& d : debris) {
        // The seed varies both the noise and the pitch: 103 to 107 leave remainders 5, 6, 0, 1 and
        // 2, so the rings are 1100, 1140, 900, 940 and 980 Hz.
        const float ring = 900.f + 40.f * static_cast<float>(seed % 7);
        mixInto(out, clack(400, 4500, ring, seed, 0.6f), d[0], d[1]);
        ++seed;
    }
    normalize(out, 0.95f);
    return toClip(std::move(name), std::move(out));
}

}  // namespace

AudioClipPtr weaponClip(World& world, std::string_view name) {
    auto* audio = world.service<AudioSystem>();
    return audio && audio->clips().has(name) ? audio->clips().get(name) : nullptr;
}

float effectsVolume(World& world) {
    PrefsStore* prefs = prefsOf(world);
    // Without a preferences store the sounds stay on; with one, any value other than 1 mutes them.
    return !prefs || prefs->getInt(PrefKeys::SfxVolume) == 1 ? 1.f : 0.f;
}

void registerWeaponSounds(ClipLibrary& clips) {
    // One name stands for the whole set: a library that already has "shotgun_pump" gets nothing
    // more, so a second call adds nothing.
    if (clips.has("shotgun_pump")) return;
    for (int i = 1; i <= 3; ++i) {
        std::string name = "shell_bounce_" + std::to_string(i);
        const float f = 2600.f + 700.f * static_cast<float>(i);
        // Name and pitch are captured by value because they are locals of this pass and the recipe
        // may run after it. The pitches are 3300, 4000 and 4700 Hz.
        clips.addRecipe(name, [name, f] { return synth::click(name, f); });
    }
    // Pump action: the fore-end back, then forward.
    clips.addRecipe("shotgun_pump", [] {
        return sequence("shotgun_pump", 0.5f,
                        {{0.0f, clack(500, 5000, 420, 31), 1.f}, {0.05f, slide(0.12f, 32), 0.8f},
                         {0.24f, clack(700, 6000, 520, 33), 1.f}});
    });
    clips.addRecipe("shell_load", [] {
        return sequence("shell_load", 0.3f, {{0.0f, slide(0.08f, 34, 0.25f), 1.f}, {0.08f, clack(300, 3000, 260, 35, 0.7f), 1.f}});
    });
    clips.addRecipe("shotgun_close", [] {
        return sequence("shotgun_close", 0.7f,
                        {{0.05f, clack(500, 5000, 420, 36), 1.f}, {0.3f, clack(700, 6000, 520, 37), 1.f}});
    });
    // Bolt: up, back, forward, down.
    clips.addRecipe("bolt_cycle", [] {
        return sequence("bolt_cycle", 0.9f,
                        {{0.0f, clack(900, 7000, 900, 41, 0.6f), 1.f}, {0.12f, slide(0.14f, 42), 1.f},
                         {0.45f, slide(0.12f, 43), 1.f}, {0.6f, clack(900, 7000, 760, 44), 1.f},
                         {0.72f, clack(1200, 8000, 1100, 45, 0.5f), 1.f}});
    });
    clips.addRecipe("minigun_servo", [] { return servoLoop("minigun_servo"); });
    // Feed cover up, the old belt out, a new one laid in, the cover slammed and the bolt racked.
    clips.addRecipe("belt_reload", [] {
        return sequence("belt_reload", 4.2f,
                        {{0.2f, clack(400, 4000, 300, 51), 1.f}, {0.9f, slide(0.5f, 52, 0.4f), 1.f},
                         {1.8f, slide(0.6f, 53, 0.5f), 1.f}, {2.9f, clack(300, 3500, 240, 54), 1.f},
                         {3.5f, clack(700, 6000, 520, 55), 1.f}});
    });
    clips.addRecipe("belt_topup", [] {
        return sequence("belt_topup", 3.0f,
                        {{0.2f, clack(400, 4000, 300, 56), 1.f}, {1.0f, slide(0.5f, 57, 0.5f), 1.f},
                         {2.2f, clack(300, 3500, 240, 58), 1.f}});
    });
    // Rocket tube: the new rocket slid in and latched.
    clips.addRecipe("launcher_reload", [] {
        return sequence("launcher_reload", 2.8f,
                        {{0.4f, slide(0.7f, 61, 0.5f), 1.f}, {1.3f, clack(200, 2500, 150, 62), 1.f},
                         {1.9f, clack(800, 6000, 700, 63, 0.7f), 1.f}});
    });
    // Break-open barrels.
    clips.addRecipe("thumper_reload", [] {
        return sequence("thumper_reload", 2.6f,
                        {{0.1f, clack(300, 3500, 200, 71), 1.f}, {0.5f, slide(0.1f, 72, 0.3f), 1.f},
                         {0.9f, clack(300, 3000, 260, 73, 0.7f), 1.f}, {1.5f, clack(300, 3000, 260, 74, 0.7f), 1.f},
                         {2.1f, clack(250, 3500, 180, 75), 1.f}});
    });
    clips.addRecipe("thumper_reload_one", [] {
        return sequence("thumper_reload_one", 1.8f,
                        {{0.1f, clack(300, 3500, 200, 76), 1.f}, {0.8f, clack(300, 3000, 260, 77, 0.7f), 1.f},
                         {1.4f, clack(250, 3500, 180, 78), 1.f}});
    });
    clips.addRecipe("thumper_shot", [] { return gunshot("thumper_shot", GunshotParams{0.7f, 85, 3200, 0.11f, 79}); });
    clips.addRecipe("grenade_throw", [] { return toClip("grenade_throw", whoosh(0.45f, 81)); });
    clips.addRecipe("grenade_bounce", [] {
        return sequence("grenade_bounce", 0.15f, {{0.0f, clack(600, 5000, 1400, 82, 0.8f), 1.f}});
    });
    clips.addRecipe("rocket_flight", [] { return rocketLoop("rocket_flight"); });
    clips.addRecipe("blast", [] { return blastClip("blast"); });
    // The swishes go to toClip() without normalize(), so here the gain does set the clip's level:
    // 0.6 by default, then 0.7 and 0.8 for the next two.
    clips.addRecipe("swing_1", [] { return toClip("swing_1", whoosh(0.3f, 91)); });
    clips.addRecipe("swing_2", [] { return toClip("swing_2", whoosh(0.35f, 92, 0.7f)); });
    clips.addRecipe("hatchet_swing", [] { return toClip("hatchet_swing", whoosh(0.4f, 93, 0.8f)); });
}

}  // namespace content
