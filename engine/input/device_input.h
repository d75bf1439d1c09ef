#pragma once
// The device source: the desktop client writes the keyboard, mouse, gamepad and touch state here
// before each frame, and the bindings of the virtual input table turn it into virtual inputs.
//
//   auto& d = input.device().state();
//   d.keys[size_t(Key::W)] = true; d.mouseDelta += {dx, dy}; d.text += typed;
//
// mouseDelta and text accumulate until the next frame samples them, then start again from zero;
// everything else is a level the client keeps current.

#include <array>
#include <string>
#include <vector>

#include "engine/input/input_source.h"

namespace fl {

struct DeviceState {
    std::array<bool, kKeyCount> keys{};
    std::array<bool, kMouseButtonCount> mouseButtons{};
    bool hasMouse = false;       // the window has a mouse position to report
    Vec2 mousePosition{0.f};     // window pixels, top left origin, +y down
    Vec2 mouseDelta{0.f};        // pixels moved since the last frame (relative motion when locked)
    bool gamepadConnected = false;
    std::array<float, kGamepadAxisCount> gamepadAxes{};   // sticks in [-1, 1] (+y down), triggers in [0, 1]
    std::array<bool, kGamepadButtonCount> gamepadButtons{};
    float gamepadDeadZone = 0.15f;
    std::vector<PointerState> touches;  // fingers, ids from 1
    std::string text;
};

class DeviceInput : public InputSource {
public:
    DeviceState& state() { return state_; }
    const DeviceState& state() const { return state_; }
    void sample(const Input& input, SourceFrame& out) override;

private:
    DeviceState state_;
};

}  // namespace fl
