/*
 * Maps keys to their lower-case names and back through one table, built on first use and indexed
 * by the key's number.
 */
#include "engine/input/keys.h"

#include <array>
#include <cctype>
#include <string>

namespace fl {
namespace {

// Slots that are not set stay empty, which is how Key::None comes to have no name.
struct KeyNames {
    std::array<std::string, kKeyCount> names;
    KeyNames() {
        auto set = [&](Key k, std::string n) { names[static_cast<size_t>(k)] = std::move(n); };
        set(Key::Escape, "escape");
        set(Key::Return, "return");
        set(Key::Backquote, "backquote");
        set(Key::Space, "space");
        set(Key::Tab, "tab");
        set(Key::Backspace, "backspace");
        set(Key::Delete, "delete");
        set(Key::Up, "up");
        set(Key::Down, "down");
        set(Key::Left, "left");
        set(Key::Right, "right");
        set(Key::LeftShift, "leftshift");
        set(Key::RightShift, "rightshift");
        set(Key::LeftControl, "leftcontrol");
        set(Key::RightControl, "rightcontrol");
        set(Key::LeftAlt, "leftalt");
        set(Key::RightAlt, "rightalt");
        // These loops rely on the letters, digits and function keys each being consecutive in the
        // enum: i = 2 gives Key::C and "c".
        for (int i = 0; i < 26; ++i) set(static_cast<Key>(static_cast<int>(Key::A) + i), std::string(1, char('a' + i)));
        for (int i = 0; i < 10; ++i) set(static_cast<Key>(static_cast<int>(Key::Alpha0) + i), std::string(1, char('0' + i)));
        for (int i = 0; i < 12; ++i) set(static_cast<Key>(static_cast<int>(Key::F1) + i), "f" + std::to_string(i + 1));
    }
};

// The table lives until the program exits, so the views keyName returns into it stay valid.
const KeyNames& table() {
    static const KeyNames t;
    return t;
}

}  // namespace

std::optional<Key> keyFromName(std::string_view name) {
    std::string lower(name);
    // The cast to unsigned char is required, as tolower is undefined for negative values.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower == "enter") lower = "return";
    if (lower == "esc") lower = "escape";
    if (lower.empty()) return std::nullopt;
    const auto& names = table().names;
    // Skips 0, the unnamed Key::None.
    for (int i = 1; i < kKeyCount; ++i)
        if (names[i] == lower) return static_cast<Key>(i);
    return std::nullopt;
}

std::string_view keyName(Key key) {
    int i = static_cast<int>(key);
    // Bounds the index, since a Key can be cast from any number.
    if (i <= 0 || i >= kKeyCount) return {};
    return table().names[i];
}

}  // namespace fl
