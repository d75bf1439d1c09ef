#pragma once
// The placement vocabulary: callers write a value's name into the ads controller before each show
// call, and the name goes into the impression's analytics event ("Interstitial_Pause_Impression").
// Values marked unused are part of the vocabulary but no screen shows an ad there.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/sdk/banner_ad_view.h"

enum class AdsLocation : int32_t {
    None = 0,
    Interstitial_LevelComplete = 1,
    Interstitial_LevelFail = 2,
    Interstitial_SettingPanel = 3,  // unused
    Interstitial_Pause = 4,
    Interstitial_StorePanel = 5,  // unused
    Interstitial_MainMenu = 6,
    Interstitial_Exit = 7,
    Interstitial_Restart = 8,  // unused
    Interstitial_LoadingPanel = 9,
    Rewarded_DoubleReward = 10,
    Rewarded_WeaponPanel = 11,
    Rewarded_RewardedPanel = 12,
    Rewarded_DailyReward = 13,
    Rewarded_Undo = 14,        // unused
    Rewarded_SpinWheel = 15,   // unused
    Rewarded_ThemePanel = 16,  // unused
};

inline constexpr std::array<std::string_view, 17> kAdsLocationNames = {
    "None",
    "Interstitial_LevelComplete",
    "Interstitial_LevelFail",
    "Interstitial_SettingPanel",
    "Interstitial_Pause",
    "Interstitial_StorePanel",
    "Interstitial_MainMenu",
    "Interstitial_Exit",
    "Interstitial_Restart",
    "Interstitial_LoadingPanel",
    "Rewarded_DoubleReward",
    "Rewarded_WeaponPanel",
    "Rewarded_RewardedPanel",
    "Rewarded_DailyReward",
    "Rewarded_Undo",
    "Rewarded_SpinWheel",
    "Rewarded_ThemePanel",
};

// The value's name, as the controller stores it.
constexpr std::string_view AdsLocationName(AdsLocation l) {
    const auto i = static_cast<size_t>(l);
    return i < kAdsLocationNames.size() ? kAdsLocationNames[i] : std::string_view("None");
}

constexpr std::optional<AdsLocation> parseAdsLocation(std::string_view name) {
    for (size_t i = 0; i < kAdsLocationNames.size(); ++i)
        if (kAdsLocationNames[i] == name) return static_cast<AdsLocation>(i);
    return std::nullopt;
}

// What a banner callback hears: Failed 0, Skipped 1, Finished 2.
using AdsResult = fl::sdk::AdsResult;
