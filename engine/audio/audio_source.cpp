/*
 * Keeps a game-side model of what is playing and gives the mixer the full list of wanted voices
 * after each update. Sources hold flags, a time and their one-shots; advance moves them and
 * collectVoices turns them into voices with gains relative to the listener. AudioSystem tracks
 * enabled sources and listeners by handle, advances first and submits second, so the voices
 * reflect the frame's step. A voice id marks one continuous playback: play and a seek while
 * playing take a new id, while pausing and looping keep it.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_system.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace fl {

// ---- AudioSource ----

void AudioSource::reflect(Reflector<AudioSource>& r) {
    r.field("volume", &AudioSource::volume)
        .field("pitch", &AudioSource::pitch)
        .field("loop", &AudioSource::loop)
        .field("mute", &AudioSource::mute)
        .field("playOnAwake", &AudioSource::playOnAwake)
        .field("useScaledTime", &AudioSource::useScaledTime)
        .field("spatialBlend", &AudioSource::spatialBlend)
        .field("minDistance", &AudioSource::minDistance)
        .field("maxDistance", &AudioSource::maxDistance)
        .op("Play", &AudioSource::playOp)
        .op("Stop", &AudioSource::stopOp)
        .op("Pause", &AudioSource::pauseOp)
        .op("UnPause", &AudioSource::unPauseOp);
}

uint64_t AudioSource::newVoiceId() {
    if (auto* s = world().service<AudioSystem>()) return s->nextVoiceId();
    return ++localIds_;  // no service: no mixer either, the id only has to differ from the last
}

void AudioSource::play() {
    if (!clip) {
        logError("audio", str("audio source on '", gameObject().name, "' has no clip to play"));
        return;
    }
    playing_ = true;
    paused_ = false;
    time_ = 0;
    delay_ = 0;
    voiceId_ = newVoiceId();
}

void AudioSource::playDelayed(float delaySeconds) {
    play();
    // Set after play(), which resets the delay to zero. Negative delays count as none.
    if (playing_) delay_ = std::max(0.f, delaySeconds);
}

void AudioSource::playOneShot(const AudioClipPtr& oneShot, float volumeScale) {
    if (!oneShot) {
        logError("audio", str("playOneShot on '", gameObject().name, "' without a clip"));
        return;
    }
    // Holds its own clip pointer, time and id, so one-shots overlap freely and are unaffected by a
    // later change of clip.
    oneShots_.push_back(OneShot{oneShot, volumeScale, 0.0, newVoiceId()});
}

void AudioSource::pause() { paused_ = true; }
void AudioSource::unPause() { paused_ = false; }

// Ends the one-shots as well as the main clip and clears a pause, so isPlaying() is false
// afterwards.
void AudioSource::stop() {
    playing_ = false;
    paused_ = false;
    time_ = 0;
    delay_ = 0;
    oneShots_.clear();
}

bool AudioSource::isPlaying() const { return !paused_ && (playing_ || !oneShots_.empty()); }

void AudioSource::setTime(float seconds) {
    if (!clip) return;
    double len = clip->length();
    // Stops one frame short of the end, because advance treats a time equal to the length as
    // finished. For an empty clip the upper bound would be negative, so it is raised to 0.
    time_ = std::clamp<double>(seconds, 0.0, std::max(0.0, len - 1.0 / clip->sampleRate()));
    if (playing_) voiceId_ = newVoiceId();  // a jump: the mixer must pick up the new position
}

void AudioSource::advance(float deltaSeconds) {
    // A pause freezes the delay and the one-shots too, so everything resumes where it stood.
    if (paused_ || deltaSeconds <= 0) return;
    double step = static_cast<double>(deltaSeconds) * std::max(0.f, pitch);
    if (playing_) {
        if (delay_ > 0) {
            // The delay runs on the source's clock but not at its pitch; the rest of the step plays.
            double used = std::min<double>(delay_, deltaSeconds);
            delay_ -= used;
            // With a delta of 0.1 s, 0.04 s of delay left and pitch 2, the step of 0.2 shrinks by
            // 0.6 to 0.12 s of clip time.
            step *= (deltaSeconds - used) / deltaSeconds;
        }
        if (!clip) {
            playing_ = false;  // the clip was taken away while playing
        } else if (step > 0) {
            double len = clip->length();
            time_ += step;
            if (time_ >= len) {
                if (loop && len > 0) {
                    // Keeps the overshoot: in a 2 s clip, 2.05 s becomes 0.05 s. fmod also handles
                    // a step longer than the whole clip.
                    time_ = std::fmod(time_, len);
                } else {
                    playing_ = false;
                    time_ = 0;
                }
            }
        }
    }
    // Computed afresh because step may have been shortened by the delay, which applies to the main
    // clip only. At pitch 0 the one-shots stand still and do not expire.
    double shotStep = static_cast<double>(deltaSeconds) * std::max(0.f, pitch);
    for (auto& s : oneShots_) s.time += shotStep;
    std::erase_if(oneShots_, [](const OneShot& s) { return s.time >= s.clip->length(); });
}

void AudioSource::gains(Vec3 lp, Quat lr, float scale, float& left, float& right) const {
    float g = mute ? 0.f : std::clamp(volume, 0.f, 1.f) * std::max(0.f, scale);
    float blend = std::clamp(spatialBlend, 0.f, 1.f);
    float att = 1, pan = 0;
    if (blend > 0) {
        Vec3 to = transform().position() - lp;
        float d = glm::length(to);
        float minD = std::max(0.01f, minDistance), maxD = std::max(minD, maxDistance);
        // Inverse-distance fall-off, flat inside minDistance and past maxDistance.
        att = minD / std::clamp(d, minD, maxD);
        // The direction's component along the listener's right, from -1 to 1. At almost zero
        // distance there is no direction to divide out, and the sound stays centred.
        if (d > 1e-4f) pan = glm::dot(to / d, lr * kRight);
    }
    // Blends between flat and distance-based level: an attenuation of 0.25 at blend 0.5 gives a
    // factor of 0.625.
    g *= 1 + (att - 1) * blend;
    pan *= blend;
    // Panning only lowers the far side. At pan 0.5 the left gets half and the right stays at g.
    left = g * (pan > 0 ? 1 - pan : 1);
    right = g * (pan < 0 ? 1 + pan : 1);
}

void AudioSource::collectVoices(std::vector<MixVoice>& out, Vec3 lp, Quat lr) const {
    if (paused_) return;  // held voices are dropped by the mixer and resume where the model stands
    float p = std::max(0.f, pitch);
    if (playing_ && delay_ <= 0 && clip) {
        MixVoice v;
        v.id = voiceId_;
        v.clip = clip;
        v.startFrame = time_ * clip->sampleRate();
        v.pitch = p;
        v.loop = loop;
        gains(lp, lr, 1, v.gainLeft, v.gainRight);
        out.push_back(std::move(v));
    }
    for (const auto& s : oneShots_) {
        MixVoice v;
        v.id = s.id;
        v.clip = s.clip;
        v.startFrame = s.time * s.clip->sampleRate();
        v.pitch = p;
        // A one-shot follows the source's volume, mute, pitch and position, with its own scale on
        // top.
        gains(lp, lr, s.volumeScale, v.gainLeft, v.gainRight);
        out.push_back(std::move(v));
    }
}

void AudioSource::onEnable() {
    if (auto* s = world().service<AudioSystem>()) s->add(*this);
    // Runs on every enable, not just the first; as onDisable stops playback, the clip starts from
    // the beginning.
    if (playOnAwake && clip) play();
}

void AudioSource::onDisable() {
    stop();
    if (auto* s = world().service<AudioSystem>()) s->remove(*this);
}

// ---- AudioListener ----

void AudioListener::onEnable() {
    if (auto* s = world().service<AudioSystem>()) s->add(*this);
}

void AudioListener::onDisable() {
    if (auto* s = world().service<AudioSystem>()) s->remove(*this);
}

// ---- AudioSystem ----

AudioSystem::AudioSystem(bool builtinClips) {
    if (builtinClips) registerBuiltinClips(clips_);
    voices_.reserve(64);
}

// std::clamp would let NaN through, so any non-finite volume becomes silence.
void AudioSystem::setMasterVolume(float v) { master_ = std::isfinite(v) ? std::clamp(v, 0.f, 1.f) : 0.f; }

void AudioSystem::add(AudioSource& s) { addUniqueHandle(sources_, s); }
void AudioSystem::remove(AudioSource& s) { removeHandle(sources_, s); }
void AudioSystem::add(AudioListener& l) { addUniqueHandle(listeners_, l); }
void AudioSystem::remove(AudioListener& l) { removeHandle(listeners_, l); }

// The first active listener in the list wins; disabled ones are passed over.
AudioListener* AudioSystem::listener() const {
    for (const auto& h : listeners_)
        if (AudioListener* l = h.get(); l && l->isActiveAndEnabled()) return l;
    return nullptr;
}

void AudioSystem::afterUpdate(World& world) {
    std::erase_if(sources_, [](const Handle<AudioSource>& h) { return !h; });
    std::erase_if(listeners_, [](const Handle<AudioListener>& h) { return !h; });
    const Time& t = world.time();
    if (!paused_)
        for (const auto& h : sources_) {
            AudioSource* s = h.get();
            if (s && s->isActiveAndEnabled()) s->advance(s->useScaledTime ? t.deltaTime() : t.unscaledDeltaTime());
        }
    // Submits even while paused, so the mixer is told about the pause.
    submit(paused_ || world.suspended());
}

// Passes a change of suspension on at once, without advancing any source.
void AudioSystem::suspended(World&, bool on) { submit(paused_ || on); }

void AudioSystem::submit(bool paused) {
    // Without an active listener, gains are measured from the world origin with no rotation.
    Vec3 lp(0.f);
    Quat lr = identityQuat();
    if (AudioListener* l = listener()) {
        lp = l->transform().position();
        lr = l->transform().rotation();
    }
    // Rebuilt from nothing on each submit, so stopped or disabled sources drop out by not being
    // listed. clear() keeps the capacity for reuse.
    voices_.clear();
    for (const auto& h : sources_) {
        AudioSource* s = h.get();
        if (s && s->isActiveAndEnabled()) s->collectVoices(voices_, lp, lr);
    }
    mixer_.submit(voices_, master_, paused);
}

}  // namespace fl
