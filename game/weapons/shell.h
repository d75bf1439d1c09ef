#pragma once
// A cartridge casing thrown out by a firearm: it bounces with a clink (one at a time, only while
// effects are on), leaves the shot layers after its first contact and is gone after waitTime.

#include <cstdint>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/game_object.h"

namespace fl {
class AudioSource;
}

class shell : public fl::Behaviour<shell> {
public:
    float waitTime = 2.f;
    fl::Handle<fl::AudioSource> myAudioSource;
    std::vector<fl::AudioClipPtr> shellsounds;
    // The layer the casing moves to once it has touched something (the lowest layer in the mask);
    // an empty mask leaves it where it is.
    uint32_t desiredmask = 0;

    void start() override;
    void onCollisionEnter(const fl::Collision& collision) override;

    static void reflect(fl::Reflector<shell>& r) {
        r.field("waitTime", &shell::waitTime).field("desiredmask", &shell::desiredmask);
    }
};
