#pragma once
// Lightflicker: makes the light on its object flicker. Each light draws its own row of Perlin noise
// on its first frame, so lamps next to each other flicker independently; the intensity follows the
// noise along game time, always within [minFlickerIntensity, maxFlickerIntensity].

#include "engine/core/game_object.h"

namespace fl {
class Light;
}

class Lightflicker : public fl::Behaviour<Lightflicker> {
public:
    float minFlickerIntensity = 0.5f;
    float maxFlickerIntensity = 2.5f;
    fl::Handle<fl::Light> mylight;  // found on the object every frame
    float randomintensity = 0;      // this light's noise row

    void start() override;
    void update() override;

    static void reflect(fl::Reflector<Lightflicker>& r) {
        r.field("minFlickerIntensity", &Lightflicker::minFlickerIntensity)
            .field("maxFlickerIntensity", &Lightflicker::maxFlickerIntensity)
            .field("randomintensity", &Lightflicker::randomintensity);
    }
};
