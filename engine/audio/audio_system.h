#pragma once
// The audio service: owns the clip library and the mixer, advances every enabled AudioSource once a
// frame in afterUpdate (after the per-frame updates), and submits what sounds to the mixer. It also
// holds the master volume and the global pause (which freezes every source and silences the mix).
// While the world is suspended (a full-screen ad covers the game) the mix is silent and the
// sources wait where they are.
//
// The desktop client pulls `mixer().mix(...)` from its audio thread; headless nobody does.

#include <cstdint>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/mixer.h"
#include "engine/core/handle.h"
#include "engine/core/world.h"

namespace fl {

class AudioSource;
class AudioListener;

class AudioSystem : public Service {
public:
    // With builtinClips the library starts with the engine's recipes (registerBuiltinClips).
    explicit AudioSystem(bool builtinClips = true);

    void afterUpdate(World& world) override;
    void suspended(World& world, bool on) override;

    ClipLibrary& clips() { return clips_; }
    Mixer& mixer() { return mixer_; }

    // 0..1; other values are clamped.
    void setMasterVolume(float v);
    float masterVolume() const { return master_; }
    void setPaused(bool paused) { paused_ = paused; }
    bool paused() const { return paused_; }

    // The listener in use: the first enabled one, or null (sources are then heard from the origin).
    AudioListener* listener() const;

    // Registration, called by the components.
    void add(AudioSource& s);
    void remove(AudioSource& s);
    void add(AudioListener& l);
    void remove(AudioListener& l);
    size_t sourceCount() const { return sources_.size(); }
    uint64_t nextVoiceId() { return ++voiceIds_; }

private:
    // Hands the sounding voices to the mixer.
    void submit(bool paused);

    ClipLibrary clips_;
    Mixer mixer_;
    std::vector<Handle<AudioSource>> sources_;
    std::vector<Handle<AudioListener>> listeners_;
    std::vector<MixVoice> voices_;
    float master_ = 1;
    bool paused_ = false;
    uint64_t voiceIds_ = 0;
};

}  // namespace fl
