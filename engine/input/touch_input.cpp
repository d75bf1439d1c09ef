/*
 * Collects presses, axis levels and movement by virtual input index between frames, then reports
 * them in sample, which uses up the movement but keeps presses and levels.
 */
#include "engine/input/touch_input.h"

#include <cmath>

namespace fl {

// Resizes all three arrays together, so sample can index them with one loop.
void TouchInput::grow(int index) {
    size_t n = static_cast<size_t>(index) + 1;
    if (presses_.size() < n) {
        presses_.resize(n, 0);
        levels_.resize(n, 0.f);
        deltas_.resize(n, 0.f);
    }
}

void TouchInput::press(int index) {
    if (index < 0) return;
    grow(index);
    // A count, so a button pressed twice stays held until both presses are released.
    ++presses_[index];
}

void TouchInput::releasePress(int index) {
    if (index < 0 || index >= static_cast<int>(presses_.size())) return;
    if (presses_[index] > 0) --presses_[index];
}

void TouchInput::setAxis(int index, float value) {
    if (index < 0 || !std::isfinite(value)) return;
    grow(index);
    levels_[index] = value;
}

void TouchInput::addDelta(int index, float amount) {
    if (index < 0 || !std::isfinite(amount)) return;
    grow(index);
    // Moves within a frame add up: 3 then 4 reports 7.
    deltas_[index] += amount;
}

void TouchInput::clear() {
    presses_.clear();
    levels_.clear();
    deltas_.clear();
}

void TouchInput::sample(const Input&, SourceFrame& out) {
    for (size_t i = 0; i < presses_.size(); ++i) {
        int idx = static_cast<int>(i);
        if (presses_[i] > 0) out.hold(idx);
        out.setAxis(idx, levels_[i]);
        out.setAxis(idx, deltas_[i]);
        deltas_[i] = 0;
    }
}

}  // namespace fl
