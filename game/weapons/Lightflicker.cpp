/*
 * Samples Perlin noise by game time along a row drawn once at start.
 */
#include "game/weapons/Lightflicker.h"

#include <algorithm>

#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/render/render_components.h"

void Lightflicker::start() { randomintensity = random().range(0.f, 6.f); }

void Lightflicker::update() {
    mylight = gameObject().getComponent<fl::Light>();
    fl::Light* light = mylight.get();
    if (!light) return;
    // The clamp keeps the blend in range: between 0.5 and 2.5, n = 0.25 gives 1.0.
    const float n = std::clamp(fl::perlinNoise(randomintensity, time().time()), 0.f, 1.f);
    light->intensity = minFlickerIntensity + n * (maxFlickerIntensity - minFlickerIntensity);
}
