#pragma once
// Keyboard keys, mouse buttons and gamepad controls as the input layer names them. The desktop
// client maps its device codes onto these; scripts and the console use the lower-case names.

#include <cstdint>
#include <optional>
#include <string_view>

namespace fl {

enum class Key : uint8_t {
    None,
    Escape, Return, Backquote, Space, Tab, Backspace, Delete,
    Up, Down, Left, Right,
    LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Count
};
inline constexpr int kKeyCount = static_cast<int>(Key::Count);

// "escape", "return" (also "enter"), "backquote", "space", "a".."z", "0".."9", "f1".."f12",
// "leftshift", "up", ... Case-insensitive. Unknown names give nullopt.
std::optional<Key> keyFromName(std::string_view name);
// The lower-case name of a key ("" for None and Count).
std::string_view keyName(Key key);

// Mouse buttons: 0 left, 1 right, 2 middle.
inline constexpr int kMouseButtonCount = 3;

enum class GamepadAxis : uint8_t { None, LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Count };
inline constexpr int kGamepadAxisCount = static_cast<int>(GamepadAxis::Count);

enum class GamepadButton : uint8_t {
    None, South, East, West, North, LeftShoulder, RightShoulder, Back, Start, LeftStick, RightStick,
    DpadUp, DpadDown, DpadLeft, DpadRight, Count
};
inline constexpr int kGamepadButtonCount = static_cast<int>(GamepadButton::Count);

}  // namespace fl
