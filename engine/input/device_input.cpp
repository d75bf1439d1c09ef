/*
 * Translates the raw device state that the client keeps current into one SourceFrame, using the
 * bindings in the Input's table. Input::sampleFrame sizes the frame to the table before calling
 * sample, so a table position serves directly as the axis and button index. Several bindings may
 * feed one input: presses add up to held, and for axes the value of largest magnitude stays. Raw
 * keys, mouse buttons, pointers and text are passed along beside the virtual inputs.
 */
#include "engine/input/device_input.h"

#include <cmath>

#include "engine/input/input.h"

namespace fl {

namespace {
bool keyDown(const DeviceState& s, Key k) { return k != Key::None && s.keys[static_cast<size_t>(k)]; }
}  // namespace

void DeviceInput::sample(const Input& input, SourceFrame& out) {
    const DeviceState& s = state_;
    const auto& table = input.table();
    for (size_t i = 0; i < table.size(); ++i) {
        const VirtualInputDef& d = table[i];
        const int idx = static_cast<int>(i);
        bool pos = keyDown(s, d.positiveKey) || keyDown(s, d.altPositiveKey);
        bool neg = keyDown(s, d.negativeKey) || keyDown(s, d.altNegativeKey);
        if (d.kind == VirtualInputKind::Button) {
            if (pos) out.hold(idx);
            if (d.mouseButton >= 0 && d.mouseButton < kMouseButtonCount && s.mouseButtons[d.mouseButton]) out.hold(idx);
            if (s.gamepadConnected && d.padButton != GamepadButton::None && s.gamepadButtons[static_cast<size_t>(d.padButton)])
                out.hold(idx);
            // A trigger past half way holds the button; its travel is the axis value.
            if (s.gamepadConnected && d.padAxis != GamepadAxis::None) {
                float v = s.gamepadAxes[static_cast<size_t>(d.padAxis)];
                // Travel inside the dead zone is dropped and the rest is not rescaled: with a zone
                // of 0.15, 0.15 gives nothing and 0.2 gives 0.2 times padScale.
                if (std::isfinite(v) && std::fabs(v) > s.gamepadDeadZone) {
                    out.setAxis(idx, v * d.padScale);
                    if (std::fabs(v) >= 0.5f) out.hold(idx);
                }
            }
            continue;
        }
        // Opposite keys held together cancel out, leaving the axis free for the gamepad.
        if (pos != neg) out.setAxis(idx, pos ? 1.f : -1.f);
        if (d.kind == VirtualInputKind::Delta && d.mouseAxis >= 0 && d.mouseAxis <= 1) {
            // Window y grows downward; the look axis is up-positive.
            float m = d.mouseAxis == 0 ? s.mouseDelta.x : -s.mouseDelta.y;
            // setAxis keeps the larger magnitude, so mouse and stick compete instead of adding up.
            out.setAxis(idx, m * d.mouseScale);
        }
        if (s.gamepadConnected && d.padAxis != GamepadAxis::None) {
            float v = s.gamepadAxes[static_cast<size_t>(d.padAxis)];
            if (std::isfinite(v) && std::fabs(v) > s.gamepadDeadZone) out.setAxis(idx, v * d.padScale);
        }
    }
    out.keys = s.keys;
    out.keys[0] = false;
    out.mouseButtons = s.mouseButtons;
    if (s.hasMouse) {
        out.mousePosition = s.mousePosition;
        // The mouse takes pointer id 0 and touches are accepted only with ids above 0, so the two
        // cannot collide.
        out.pointers.push_back(PointerState{0, s.mousePosition, s.mouseButtons[0]});
    }
    for (const PointerState& t : s.touches)
        if (t.id > 0) out.pointers.push_back(t);
    out.text = s.text;
    // Text and mouse movement are amounts since the last sample, so they are used up here; left in
    // place, they would be reported again next frame.
    state_.text.clear();
    state_.mouseDelta = Vec2(0.f);
}

}  // namespace fl
