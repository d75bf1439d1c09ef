#pragma once
// The mixer: renders every sounding voice into an interleaved float buffer for the sound card.
//
// Threads. The game thread describes what should sound once a frame (submit: a list of voices with
// clip, start position, pitch and per-side gain, plus the master volume and the pause flag); the
// audio thread renders (mix). The two meet in one slot guarded by a mutex that is held only to
// swap two vectors, never while rendering and never by game code: a frame's submit replaces any
// description the audio thread has not picked up yet. The audio thread keeps its own playback
// position per voice (matched by voice id), so a voice plays continuously across frames; the game's
// position is used only when a voice first appears. Vectors are reused, so steady playing allocates
// nothing; the audio thread may release the last reference to a clip the game dropped.
//
// Headless, nothing calls mix and each submit just overwrites the slot.

#include <cstdint>
#include <mutex>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace fl {

struct MixVoice {
    uint64_t id = 0;       // stable for one playback of one clip
    AudioClipPtr clip;
    double startFrame = 0; // where a new voice starts, in the clip's frames
    float pitch = 1;       // playback rate; 0 holds the voice still
    float gainLeft = 1, gainRight = 1;
    bool loop = false;
};

class Mixer {
public:
    Mixer();

    // Game thread. Hands over this frame's voices; `voices` comes back empty with its capacity
    // kept for the next frame.
    void submit(std::vector<MixVoice>& voices, float masterVolume, bool paused);

    // Audio thread. Overwrites out[frames × channels] (interleaved) with the mix. channels ≥ 1:
    // mono gets the average of both sides, channels past the second stay silent. sampleRate > 0;
    // clips are resampled (linear) to it. Paused or no voices: silence. Output is clamped to [-1, 1].
    void mix(float* out, int frames, int channels, int sampleRate);

    // Audio thread (or tests): voices still sounding after the last mix.
    size_t activeVoiceCount() const {
        size_t n = 0;
        for (const auto& p : playing_) n += p.done ? 0 : 1;
        return n;
    }

private:
    struct Playing {
        MixVoice v;
        double pos = 0;
        float curLeft = 0, curRight = 0;
        bool done = false;
    };

    void takeSubmission();

    std::mutex mutex_;
    std::vector<MixVoice> pending_;
    bool hasPending_ = false;
    float pendingMaster_ = 1;
    bool pendingPaused_ = false;

    // Audio thread only.
    std::vector<MixVoice> incoming_;
    std::vector<Playing> playing_, merged_;
    float master_ = 1;
    bool paused_ = false;
};

}  // namespace fl
