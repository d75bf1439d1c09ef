#pragma once
// Applies the stored effects switch ("SfxVolume") to the audio source on its own object each time
// the object is enabled, for stand-alone effect sources outside the controller's pools.

#include "engine/core/component.h"

class SoundStatus : public fl::Behaviour<SoundStatus> {
public:
    void onEnable() override;
};
