#pragma once
// Audio sources and the listener.
//
// A source plays one clip (play, pause, stop, loop, a start delay) and any number of one-shots on
// top. Its clock advances with real time × pitch (or game time × pitch with useScaledTime), so the
// game's time scale does not stretch sounds; pausing the game's sounds is done by callers (pause,
// the music volume) or globally through the audio service. The model (isPlaying, time, one-shots
// ending) is the same with or without a sound card. The audio service advances every enabled
// source once a frame in afterUpdate and hands the mixer what sounds.

#include <cstdint>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/mixer.h"
#include "engine/core/game_object.h"

namespace fl {

class AudioSource : public Behaviour<AudioSource> {
public:
    AudioClipPtr clip;
    float volume = 1;        // 0..1 (clamped when mixed)
    float pitch = 1;         // playback rate; values below 0 act as 0 (no reverse playback)
    bool loop = false;
    bool mute = false;       // silent but still advancing
    bool playOnAwake = true; // plays `clip` each time the source is enabled, when it has one
    bool useScaledTime = false;
    float spatialBlend = 0;  // 0 plain stereo, 1 fully placed in the world
    float minDistance = 1;   // full volume up to here (m)
    float maxDistance = 500; // no further fall-off past here (m)

    static void reflect(Reflector<AudioSource>& r);

    // Starts `clip` from its beginning (restarting it if it plays). Without a clip: one log line.
    void play();
    // Starts `clip` after delaySeconds of the source's clock; isPlaying is true while it waits.
    void playDelayed(float delaySeconds);
    // Plays another clip once over whatever plays, at volume × volumeScale; independent of `clip`,
    // `loop` and `time`. Null clip: one log line.
    void playOneShot(const AudioClipPtr& oneShot, float volumeScale = 1);
    void pause();     // holds the clip and the one-shots where they are
    void unPause();
    void stop();      // the clip (rewound) and every one-shot
    // True while the clip plays (or waits for its delay) or a one-shot sounds; false while paused.
    bool isPlaying() const;
    bool isPaused() const { return paused_; }
    // Seconds into the clip; setTime clamps into [0, length).
    float time() const { return static_cast<float>(time_); }
    void setTime(float seconds);
    size_t oneShotCount() const { return oneShots_.size(); }

    // One step of the source's clock (before pitch). The service calls it; tests may too.
    void advance(float deltaSeconds);
    // Adds what sounds now to the mixer's list; listener pose for placement, gain from the master.
    void collectVoices(std::vector<MixVoice>& out, Vec3 listenerPosition, Quat listenerRotation) const;

    void onEnable() override;
    void onDisable() override;

    void playOp() { play(); }
    void stopOp() { stop(); }
    void pauseOp() { pause(); }
    void unPauseOp() { unPause(); }

private:
    struct OneShot {
        AudioClipPtr clip;
        float volumeScale;
        double time;
        uint64_t id;
    };
    uint64_t newVoiceId();
    void gains(Vec3 listenerPosition, Quat listenerRotation, float scale, float& left, float& right) const;

    bool playing_ = false;  // the main clip, including a pending delay
    bool paused_ = false;
    double time_ = 0;
    double delay_ = 0;
    uint64_t voiceId_ = 0;
    uint64_t localIds_ = 0;
    std::vector<OneShot> oneShots_;
};

// The ears of the scene: spatial sources are heard from the first enabled listener.
class AudioListener : public Behaviour<AudioListener> {
public:
    void onEnable() override;
    void onDisable() override;
};

}  // namespace fl
