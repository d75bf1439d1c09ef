#pragma once
// The game's preference keys: every key it stores, with its type, written once here.
//
// Sections: plain keys - composed keys - the key table - first-run defaults and values -
// per-environment keys.
//
// Game code reads and writes the store with these names directly; the table lists them for the
// console and for checks. Integer flags hold 0 or 1; some string keys are flags by mere presence.

#include <array>
#include <string>
#include <string_view>

#include "engine/prefs/prefs_store.h"

namespace PrefKeys {

// --- plain keys ---

inline constexpr std::string_view Mode = "Mode";                  // string: "Campaign", "TeamDeath", "Zombie", "BombDiffuse"
inline constexpr std::string_view CampaignMode = "CampaignMode";  // string: "Shipment", "Desert", "Snow"
inline constexpr std::string_view TDMEnv = "TDMEnv";              // string: "ShipmentTdm", "DesertTdm", "SnowTdm"

// Level to play, 1-based. "Level" (int) is not the ladder key "Level" + N (string).
inline constexpr std::string_view Level = "Level";
inline constexpr std::string_view LevelDesert = "LevelDesert";
inline constexpr std::string_view LevelSnow = "LevelSnow";
inline constexpr std::string_view LevelZombie = "LevelZombie";
inline constexpr std::string_view LevelBDiffuse = "LevelBDiffuse";

// Levels completed in order, 0 on a fresh install.
inline constexpr std::string_view Unlock = "Unlock";
inline constexpr std::string_view UnlockDesert = "UnlockDesert";
inline constexpr std::string_view UnlockSnow = "UnlockSnow";
inline constexpr std::string_view UnlockZombie = "UnlockZombie";
inline constexpr std::string_view UnlockBDiffuse = "UnlockBDiffuse";

// Highlighted button of an environment's level grid, 0-based. The digits do not follow the
// environment order: 3 is Desert, 4 Snow, 2 Zombie mode, 5 bomb-defuse mode.
inline constexpr std::string_view SelectedLevel = "SelectedLevel";
inline constexpr std::string_view SelectedLevel3 = "SelectedLevel3";
inline constexpr std::string_view SelectedLevel4 = "SelectedLevel4";
inline constexpr std::string_view SelectedLevel2 = "SelectedLevel2";
inline constexpr std::string_view SelectedLevel5 = "SelectedLevel5";

inline constexpr std::string_view Current_Level = "Current_Level";          // int: last level picked on the ladder
inline constexpr std::string_view CurrentMultiplier = "CurrentMultiplier";  // int: ladder page, ten levels each
inline constexpr std::string_view CompleteLevels = "CompleteLevels";        // int: never written, reads 0

inline constexpr std::string_view Cash = "Cash";      // int: the wallet
inline constexpr std::string_view Weapon = "Weapon";  // int: equipped weapon index

inline constexpr std::string_view HeadShot = "HeadShot";    // int: lifetime head hits
inline constexpr std::string_view BodyShot = "BodyShot";    // int: lifetime kills not by a head hit
inline constexpr std::string_view totalKill = "totalKill";  // int: lifetime soldier kills

inline constexpr std::string_view SfxVolume = "SfxVolume";                // int: 1 on, 0 off
inline constexpr std::string_view MusicVolume = "MusicVolume";            // int: 1 on, 0 off
inline constexpr std::string_view SfxVolumeFirst = "SfxVolumeFirst";      // int: present once the switch was touched
inline constexpr std::string_view MusicVolumeFirst = "MusicVolumeFirst";  // int: present once the switch was touched
inline constexpr std::string_view Quality = "Quality";                    // int: 0 low, 1 medium, 2 high
inline constexpr std::string_view AutoShoot = "AutoShoot";                // int: 1 auto-fire on

inline constexpr std::string_view PlayerMove_Speed = "PlayerMove_Speed";  // float: speed slider value
inline constexpr std::string_view SettingChange = "SettingChange";        // int: present once speed was applied
inline constexpr std::string_view TouchSens = "TouchSens";                // float: sensitivity slider value
inline constexpr std::string_view TouchChange = "TouchChange";            // int: present once sensitivity was applied

inline constexpr std::string_view Name = "Name";                    // string: profile name
inline constexpr std::string_view ProfileAvatar = "ProfileAvatar";  // int: avatar index
inline constexpr std::string_view Tutorial = "Tutorial";            // string flag: "Done"
inline constexpr std::string_view Mirror = "Mirror";                // int: last zombie attack was mirrored
inline constexpr std::string_view RewardedVideoMenu = "RewardedVideoMenu";  // int: next free-cash slot, 0-3
inline constexpr std::string_view DoNotShowAds = "DoNotShowAds";            // string flag: "True", never removed
inline constexpr std::string_view DailyRewardDay = "DailyRewardDay";        // int: next day of the reward week to claim, 0-6
inline constexpr std::string_view DailyRewardLastDate = "DailyRewardLastDate";  // int: local date of the last claim, days since 1970-01-01

// --- composed keys: prefix + N in decimal ---

inline constexpr std::string_view LevelLadderPrefix = "Level";              // string flag "Unlocked": ladder level N open
inline constexpr std::string_view WeaponIsUnlockPrefix = "WeaponIsUnlock";  // string flag "Unlocked": weapon N owned
inline constexpr std::string_view ClaimedPrefix = "Claimed";                // string flag: daily reward of day N claimed

// "Level" + n: ladder level n (the number on its button) is unlocked.
inline std::string levelLadderKey(int n) { return std::string(LevelLadderPrefix) + std::to_string(n); }
// "WeaponIsUnlock" + n: weapon n (from 0) is owned.
inline std::string weaponUnlockKey(int n) { return std::string(WeaponIsUnlockPrefix) + std::to_string(n); }
// "Claimed" + n: daily reward of day n (from 0) is claimed.
inline std::string claimedKey(int n) { return std::string(ClaimedPrefix) + std::to_string(n); }

// --- the key table ---

struct KeyRecord {
    std::string_view key;  // the key, or the prefix of a composed key
    fl::PrefType type;
    bool composed;  // true: the stored keys are key + N
};

inline constexpr std::array<KeyRecord, 48> all = {{
    {Mode, fl::PrefType::String, false},
    {CampaignMode, fl::PrefType::String, false},
    {TDMEnv, fl::PrefType::String, false},
    {Level, fl::PrefType::Int, false},
    {LevelDesert, fl::PrefType::Int, false},
    {LevelSnow, fl::PrefType::Int, false},
    {LevelZombie, fl::PrefType::Int, false},
    {LevelBDiffuse, fl::PrefType::Int, false},
    {Unlock, fl::PrefType::Int, false},
    {UnlockDesert, fl::PrefType::Int, false},
    {UnlockSnow, fl::PrefType::Int, false},
    {UnlockZombie, fl::PrefType::Int, false},
    {UnlockBDiffuse, fl::PrefType::Int, false},
    {SelectedLevel, fl::PrefType::Int, false},
    {SelectedLevel3, fl::PrefType::Int, false},
    {SelectedLevel4, fl::PrefType::Int, false},
    {SelectedLevel2, fl::PrefType::Int, false},
    {SelectedLevel5, fl::PrefType::Int, false},
    {Current_Level, fl::PrefType::Int, false},
    {CurrentMultiplier, fl::PrefType::Int, false},
    {LevelLadderPrefix, fl::PrefType::String, true},
    {CompleteLevels, fl::PrefType::Int, false},
    {Cash, fl::PrefType::Int, false},
    {Weapon, fl::PrefType::Int, false},
    {WeaponIsUnlockPrefix, fl::PrefType::String, true},
    {HeadShot, fl::PrefType::Int, false},
    {BodyShot, fl::PrefType::Int, false},
    {totalKill, fl::PrefType::Int, false},
    {SfxVolume, fl::PrefType::Int, false},
    {MusicVolume, fl::PrefType::Int, false},
    {SfxVolumeFirst, fl::PrefType::Int, false},
    {MusicVolumeFirst, fl::PrefType::Int, false},
    {Quality, fl::PrefType::Int, false},
    {AutoShoot, fl::PrefType::Int, false},
    {PlayerMove_Speed, fl::PrefType::Float, false},
    {SettingChange, fl::PrefType::Int, false},
    {TouchSens, fl::PrefType::Float, false},
    {TouchChange, fl::PrefType::Int, false},
    {Name, fl::PrefType::String, false},
    {ProfileAvatar, fl::PrefType::Int, false},
    {Tutorial, fl::PrefType::String, false},
    {Mirror, fl::PrefType::Int, false},
    {RewardedVideoMenu, fl::PrefType::Int, false},
    {DoNotShowAds, fl::PrefType::String, false},
    {ClaimedPrefix, fl::PrefType::String, true},
    {DailyRewardDay, fl::PrefType::Int, false},
    {DailyRewardLastDate, fl::PrefType::Int, false},
}};

}  // namespace PrefKeys

// --- first-run defaults and stored values ---

// Values the owning code writes when it finds its key absent, and the fixed values of flag keys.
namespace PrefDefaults {

inline constexpr std::string_view Mode = "Campaign";             // written at menu start
inline constexpr std::string_view CampaignMode = "Shipment";     // written at menu start
inline constexpr std::string_view TDMEnv = "ShipmentTdm";        // written at menu start
inline constexpr float PlayerMove_Speed = 5.f;                   // at player creation, until SettingChange exists; on settings reset
inline constexpr float TouchSens = 2.f;                          // at look creation, until TouchChange exists; on settings reset
inline constexpr int AutoShoot = 1;                              // written by the HUD
inline constexpr int QualitySettingsScreen = 1;                  // medium, written by the settings screen
inline constexpr int QualityInGame = 0;                          // low, written by the in-game HUD
inline constexpr int SfxVolume = 1;                              // on, written by the settings code
inline constexpr int MusicVolume = 1;                            // on, written by the settings code
inline constexpr std::string_view NameShown = "GUEST PLAYER";   // shown while Name is absent (never written)
inline constexpr int RewardedVideoMenuLast = 3;                  // the slot after 3 is 0 again

// Values of the string flags (readers test only that the key exists).
inline constexpr std::string_view UnlockedValue = "Unlocked";  // ladder levels and owned weapons
inline constexpr std::string_view DoneValue = "Done";          // Tutorial
inline constexpr std::string_view TrueValue = "True";          // DoNotShowAds

inline constexpr int QualityLow = 0;
inline constexpr int QualityMedium = 1;
inline constexpr int QualityHigh = 2;

}  // namespace PrefDefaults

// --- per-environment keys ---

namespace PrefKeys {

// The keys one environment's progression uses, so that code walking the environments needs no
// switch over names of its own.
struct EnvironmentKeys {
    std::string_view environment;  // "Shipment", "Desert", "Snow" (CampaignMode values), "Zombie", "BombDiffuse" (Mode values)
    std::string_view levelKey;          // level to play, 1-based
    std::string_view unlockKey;         // levels completed in order
    std::string_view selectedLevelKey;  // highlighted grid button, 0-based
    int levelCount;
};

inline constexpr std::array<EnvironmentKeys, 5> environments = {{
    {"Shipment", Level, Unlock, SelectedLevel, 36},
    {"Desert", LevelDesert, UnlockDesert, SelectedLevel3, 30},
    {"Snow", LevelSnow, UnlockSnow, SelectedLevel4, 15},
    {"Zombie", LevelZombie, UnlockZombie, SelectedLevel2, 15},
    {"BombDiffuse", LevelBDiffuse, UnlockBDiffuse, SelectedLevel5, 15},
}};

// The record of an environment by name, or nullptr when there is none of that name.
constexpr const EnvironmentKeys* findEnvironment(std::string_view environment) {
    for (const auto& record : environments)
        if (record.environment == environment) return &record;
    return nullptr;
}

// The table's record of a plain key or composed-key prefix, or nullptr.
constexpr const KeyRecord* findKey(std::string_view key) {
    for (const auto& record : all)
        if (record.key == key && !record.composed) return &record;
    for (const auto& record : all)
        if (record.key == key && record.composed) return &record;
    return nullptr;
}

namespace detail {
constexpr bool keysUnique() {
    for (std::size_t i = 0; i < all.size(); ++i)
        for (std::size_t j = i + 1; j < all.size(); ++j)
            if (all[i].key == all[j].key && all[i].composed == all[j].composed) return false;
    return true;
}
constexpr bool isPlainIntKey(std::string_view key) {
    for (const auto& record : all)
        if (record.key == key && !record.composed) return record.type == fl::PrefType::Int;
    return false;
}
constexpr bool environmentKeysAreIntKeys() {
    for (const auto& env : environments)
        if (!isPlainIntKey(env.levelKey) || !isPlainIntKey(env.unlockKey) || !isPlainIntKey(env.selectedLevelKey))
            return false;
    return true;
}
}  // namespace detail

static_assert(detail::keysUnique(), "a key is listed twice in PrefKeys::all");
static_assert(detail::environmentKeysAreIntKeys(), "an environment names a key missing from PrefKeys::all");

}  // namespace PrefKeys
