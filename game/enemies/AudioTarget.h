#pragma once
// Noise sources zombies hear. An AudioTarget makes a noise (EnableAudioTarget): a child object
// "AwarenessTrigger" on that layer with a sphere trigger of AudioRange, and its sound; over 0.3 s the
// sphere shrinks away and the object becomes a "Destination" marker, so zombies that heard it walk
// to where it was. AudioTargetEnabler sets one source off on demand and shows its indicator.

#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/coroutine.h"
#include "engine/core/game_object.h"

class AudioTarget : public fl::Behaviour<AudioTarget> {
public:
    bool enableAtStart = false;
    fl::AudioClipPtr clipToPlay;
    float AudioRange = 5;

    // Makes the noise now.
    void EnableAudioTarget();

    void start() override;
    static void reflect(fl::Reflector<AudioTarget>& r) {
        r.field("enableAtStart", &AudioTarget::enableAtStart)
            .field("AudioRange", &AudioTarget::AudioRange)
            .op("EnableAudioTarget", &AudioTarget::EnableAudioTarget);
    }

private:
    fl::Task noise();
};

class AudioTargetEnabler : public fl::Behaviour<AudioTargetEnabler> {
public:
    std::vector<fl::Handle<AudioTarget>> _targets;
    std::vector<fl::Handle<fl::GameObject>> Indicators;  // one per source, shown when it sounds
    int i = 0;  // the next source

    // Sets off the next source (wrapping round) and shows its indicator.
    void EnableTarget();

    void awake() override;
    static void reflect(fl::Reflector<AudioTargetEnabler>& r) {
        r.field("i", &AudioTargetEnabler::i).op("EnableTarget", &AudioTargetEnabler::EnableTarget);
    }
};
