#pragma once
// One pooled sound effect: a few variants of a clip, one audio source each, played in turn and
// never more often than minInterval allows. A plain record the scene fills in; SoundController
// builds the sources at its scene start.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/handle.h"
#include "game/core/AudioType.h"

struct AudioPool {
    std::string name;  // label for the scene editor only
    AudioType type = AudioType::Grenade;
    std::vector<fl::Handle<fl::AudioSource>> sources;  // built at scene start, one per clip
    std::vector<fl::AudioClipPtr> clips;               // the variants, set in the scene
    int32_t index = 0;   // the source that plays next
    int32_t length = 0;  // number of sources, set at scene start
    float minInterval = 0;  // seconds of game time that must strictly pass between accepted plays
    float lastPlay = 0;     // game time of the last accepted play

    // A play at game time `now`: refused unless now - lastPlay > minInterval (so two requests in
    // one frame, or any while the time scale is 0, play once); otherwise records now, restarts
    // sources[index] from its beginning and moves index on, wrapping at length. A pool without
    // a source at index (no clips) logs one error line and plays nothing.
    void play(float now);
    // Every source of the pool to that volume.
    void setVolume(float volume);
};
