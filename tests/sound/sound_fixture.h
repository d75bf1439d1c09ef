#pragma once
// A bare world with the services the sound controller uses: preferences in memory, audio without
// the engine's recipes, and a device whose reachability the test pins (offline by default).

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/world.h"
#include "engine/device/device.h"
#include "engine/prefs/prefs_service.h"
#include "game/core/PrefKeys.h"
#include "game/core/SoundController.h"

struct SoundWorld : ::testing::Test {
    fl::World world;
    fl::PrefsService& prefs = world.addService<fl::PrefsService>(":memory:", PrefKeys::all);
    fl::AudioSystem& audio = world.addService<fl::AudioSystem>(false);
    fl::Device& device = world.addService<fl::Device>();

    SoundWorld() { device.setReachabilityOverride(fl::NetworkReachability::NotReachable); }

    // A short tone named after its pool and variant, so scene objects can be told apart.
    static fl::AudioClipPtr clip(std::string name) { return fl::synth::toneClip(std::move(name), 440, 0.05f); }

    static std::shared_ptr<AudioPool> makePool(AudioType type, int clips, float minInterval = 0) {
        auto p = std::make_shared<AudioPool>();
        p->type = type;
        p->name = audioTypeName(type);
        p->minInterval = minInterval;
        for (int j = 0; j < clips; ++j) p->clips.push_back(clip(p->name + "_" + std::to_string(j)));
        return p;
    }

    // A controller object with the given pools and a music source with two tracks; not started.
    SoundController& addController(std::vector<std::shared_ptr<AudioPool>> pools) {
        fl::GameObject& o = world.createObject("SoundController");
        SoundController& c = o.addComponent<SoundController>();
        fl::GameObject& m = world.createObject("Music", &o.transform());
        fl::AudioSource& music = m.addComponent<fl::AudioSource>();
        music.loop = true;
        music.playOnAwake = false;
        c.audioMusic = &music;
        c.musicSounds = {clip("track_a"), clip("track_b")};
        c.pool = std::move(pools);
        return c;
    }

    void setSwitches(int sfx, int music) {
        prefs.store().setInt(PrefKeys::SfxVolume, sfx);
        prefs.store().setInt(PrefKeys::MusicVolume, music);
    }
    void frame(double seconds = 1.0 / 60.0) { world.runFrame(seconds); }

    // Which of a pool's sources is sounding (-1 for none, -2 for more than one).
    static int soundingSource(const AudioPool& p) {
        int found = -1;
        for (size_t j = 0; j < p.sources.size(); ++j)
            if (p.sources[j] && p.sources[j]->isPlaying()) found = found == -1 ? static_cast<int>(j) : -2;
        return found;
    }
    static void stopAll(const AudioPool& p) {
        for (const auto& s : p.sources)
            if (s) s->stop();
    }
};
