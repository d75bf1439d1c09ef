#pragma once
// What both look components share: the engine-style clamps and the cursor step.

#include "engine/core/world.h"
#include "engine/input/input.h"

namespace look {

// Clamps as game engines do: below min gives min, else above max gives max (so an inverted range
// gives max rather than undefined behaviour).
inline float clampf(float v, float min, float max) {
    if (v < min) return min;
    if (v > max) return max;
    return v;
}

// Both look components' ClampAngle: one wrap step into [-360, 360], then the clamp.
inline float clampAngle(float angle, float min, float max) {
    if (angle < -360.f) angle += 360.f;
    if (angle > 360.f) angle -= 360.f;
    return clampf(angle, min, max);
}

// Escape held this frame flips the flag; released, the cursor is confined and shown, else locked.
inline void cursorStep(fl::Input& input, bool& stop) {
    if (input.getKey(fl::Key::Escape)) stop = !stop;
    if (stop) {
        input.setCursorLockState(fl::CursorLockMode::Confined);
        input.setCursorVisible(true);
    } else {
        input.setCursorLockState(fl::CursorLockMode::Locked);
    }
}

}  // namespace look
