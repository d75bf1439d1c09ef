#pragma once
// Switches ads off for good on small devices: a start with 512 MB of system memory or less writes
// "DoNotShowAds" = "True". A size that cannot be read writes nothing.

#include "engine/core/game_object.h"

class MobileSpec : public fl::Behaviour<MobileSpec> {
public:
    static constexpr int kLowMemoryMB = 512;

    void start() override;

    static void reflect(fl::Reflector<MobileSpec>&) {}
};
