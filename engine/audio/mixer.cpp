/*
 * Passes the game's list of voices to the audio thread through one locked slot and renders it
 * additively into the sound card's buffer. The submit method fills the slot; mix empties it
 * through takeSubmission, which matches the new list by id against the voices already playing, so
 * their positions and gains carry on. From there only the audio thread touches the playing list.
 * Each voice is resampled, ramped to its new gains and added, and the sum is clamped last.
 */
#include "engine/audio/mixer.h"

#include <algorithm>
#include <cmath>

namespace fl {

Mixer::Mixer() {
    pending_.reserve(64);
    incoming_.reserve(64);
    playing_.reserve(64);
    merged_.reserve(64);
}

void Mixer::submit(std::vector<MixVoice>& voices, float masterVolume, bool paused) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // If the last description was never picked up, the swap returns it in voices, and the
        // clear below drops it after the lock is released.
        pending_.swap(voices);
        hasPending_ = true;
        pendingMaster_ = masterVolume;
        pendingPaused_ = paused;
    }
    voices.clear();
}

void Mixer::takeSubmission() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        master_ = pendingMaster_;
        paused_ = pendingPaused_;
        if (!hasPending_) return;
        incoming_.swap(pending_);
        hasPending_ = false;
    }
    // Keep the positions of voices already sounding; new voices start where the game says.
    merged_.clear();
    // Playing voices absent from this list are not carried into merged_, which is how a stopped
    // voice ends.
    for (auto& v : incoming_) {
        // Later code relies on at least one frame: mix indexes the samples and wraps by the frame
        // count.
        if (!v.clip || v.clip->frames() == 0) continue;
        auto it = std::find_if(playing_.begin(), playing_.end(), [&](const Playing& p) { return p.v.id == v.id; });
        if (it != playing_.end()) {
            Playing p = std::move(*it);
            p.v = std::move(v);
            merged_.push_back(std::move(p));
        } else {
            Playing p;
            p.pos = v.startFrame;
            // A new voice starts at its target gain, so its first buffer has no ramp and its
            // attack stays intact.
            p.curLeft = v.gainLeft;
            p.curRight = v.gainRight;
            p.v = std::move(v);
            merged_.push_back(std::move(p));
        }
    }
    playing_.swap(merged_);
    merged_.clear();  // drops the clips of voices that stopped
    incoming_.clear();
}

void Mixer::mix(float* out, int frames, int channels, int sampleRate) {
    if (!out || frames <= 0 || channels <= 0) return;
    std::fill(out, out + static_cast<size_t>(frames) * channels, 0.f);
    takeSubmission();
    // Returning before the voices are touched holds their positions through a pause.
    if (paused_ || sampleRate <= 0) return;
    const float invFrames = 1.f / static_cast<float>(frames);
    for (auto& p : playing_) {
        if (p.done) continue;
        const AudioClip& clip = *p.v.clip;
        const int64_t n = clip.frames();
        // Clip frames per output frame: a 22050 Hz clip at pitch 1 into 44100 Hz output advances
        // 0.5.
        const double rate = static_cast<double>(std::max(0.f, p.v.pitch)) * clip.sampleRate() / sampleRate;
        const float l0 = p.curLeft, r0 = p.curRight;
        const float dl = (p.v.gainLeft - l0) * invFrames, dr = (p.v.gainRight - r0) * invFrames;
        const bool stereo = clip.channels() == 2;
        const float* s = clip.samples().data();
        double pos = p.pos;
        for (int i = 0; i < frames; ++i) {
            if (pos >= n) {
                if (!p.v.loop) {
                    p.done = true;
                    break;
                }
                pos = std::fmod(pos, static_cast<double>(n));
            }
            if (!(pos >= 0 && pos < static_cast<double>(n))) pos = 0;  // an endless pitch wraps to nothing sensible
            int64_t a = static_cast<int64_t>(pos);
            // The last frame blends towards the first in a loop, otherwise towards itself, so no
            // read passes the end.
            int64_t b = a + 1 < n ? a + 1 : (p.v.loop ? 0 : a);
            float f = static_cast<float>(pos - a);
            float left, right;
            if (stereo) {
                left = s[2 * a] + (s[2 * b] - s[2 * a]) * f;
                right = s[2 * a + 1] + (s[2 * b + 1] - s[2 * a + 1]) * f;
            } else {
                left = right = s[a] + (s[b] - s[a]) * f;
            }
            // Gains ramp across the buffer so volume changes do not click.
            float gl = (l0 + dl * i) * master_, gr = (r0 + dr * i) * master_;
            float* o = out + static_cast<size_t>(i) * channels;
            if (channels == 1) {
                o[0] += 0.5f * (left * gl + right * gr);
            } else {
                o[0] += left * gl;
                o[1] += right * gr;
            }
            pos += rate;
        }
        p.pos = pos;
        p.curLeft = p.v.gainLeft;
        p.curRight = p.v.gainRight;
    }
    for (size_t i = 0, total = static_cast<size_t>(frames) * channels; i < total; ++i)
        out[i] = std::clamp(out[i], -1.f, 1.f);
    // Finished voices stay (silent) until the game stops listing them: were they forgotten, the
    // next submission would bring them back as new voices and replay their tail.
}

}  // namespace fl
