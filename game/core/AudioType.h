#pragma once
// The pooled sound effects. Values are stored as 32-bit integers in scene data, so they never
// change; names are kept exactly as the scenes know them (Realod included).

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/value.h"

enum class AudioType : int32_t {
    Grenade = 0,
    HeadShot = 1,
    BodyShot = 2,
    HealthPickup = 3,
    HealHealth = 4,
    LevelCompleteAudio = 5,
    LevelFailAudio = 6,
    GameStartAudio = 7,
    BossComing = 8,
    BossDead = 9,
    Jump = 10,
    Realod = 11,
    UI_Click = 12,
    UI_Click2 = 13,
    UI_Click3 = 14,
    WeaponBuy = 15,
    TdmVoice = 16,
    Cardopen = 17,
    BodyAudio = 18,
};

inline constexpr int kAudioTypeCount = 19;

inline constexpr std::array<std::string_view, kAudioTypeCount> kAudioTypeNames = {
    "Grenade",        "HeadShot",   "BodyShot",  "HealthPickup", "HealHealth", "LevelCompleteAudio", "LevelFailAudio",
    "GameStartAudio", "BossComing", "BossDead",  "Jump",         "Realod",     "UI_Click",           "UI_Click2",
    "UI_Click3",      "WeaponBuy",  "TdmVoice",  "Cardopen",     "BodyAudio",
};

// The name of a value, or its number in decimal when it names no effect (values come from data).
inline std::string audioTypeName(AudioType t) {
    const auto v = static_cast<int32_t>(t);
    if (v >= 0 && v < kAudioTypeCount) return std::string(kAudioTypeNames[static_cast<size_t>(v)]);
    return std::to_string(v);
}

// By name, or nullopt.
inline std::optional<AudioType> audioTypeFromName(std::string_view name) {
    for (int i = 0; i < kAudioTypeCount; ++i)
        if (kAudioTypeNames[static_cast<size_t>(i)] == name) return static_cast<AudioType>(i);
    return std::nullopt;
}

// The console and scene text write effects by name ("HeadShot") or by number ("1"). A number
// outside the table is still accepted: it is what the scene holds, and a lookup of it fails
// the way the controller reports (a missing key), not here.
template <>
struct fl::TextCodec<AudioType, void> {
    static std::string toText(AudioType v) { return audioTypeName(v); }
    static std::optional<AudioType> fromText(std::string_view s) {
        if (auto named = audioTypeFromName(s)) return named;
        if (auto n = TextCodec<int32_t>::fromText(s)) return static_cast<AudioType>(*n);
        return std::nullopt;
    }
};
