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
//
// One row per key: the key, its type, whether it is a prefix of composed keys, and for numeric
// keys the values it may hold. The store's readers hold every value they return to its key's range
// (fl::PrefsStore::setKeyRules): a stored value outside is logged once, naming the key, and reads
// as the value clamped into the range or, for an index into a table, as the range's fallback.
//
// A new key declares its range in its row with one of the helpers below:
//   between(lo, hi, fallback)   numbers from lo to hi; outside is clamped (a non-finite float reads fallback)
//   indexBelow(count)           an index into a table of count entries; outside reads 0
//   atLeast(lo)                 a counter or wallet from lo up
//   kSwitch                     an on/off setting, 0 or 1; anything else reads as on, as any non-zero
//                               value would
// String keys and presence flags carry no range.

using KeyRecord = fl::PrefKeyRule;

inline constexpr int kInt32Max = 2147483647;
constexpr fl::PrefRange between(double lo, double hi, double fallback) { return {true, lo, hi, fallback, true}; }
constexpr fl::PrefRange indexBelow(int count) { return {true, 0, static_cast<double>(count - 1), 0, false}; }
constexpr fl::PrefRange atLeast(int lo) { return {true, static_cast<double>(lo), kInt32Max, static_cast<double>(lo), true}; }
inline constexpr fl::PrefRange kSwitch = {true, 0, 1, 1, false};

// Level counts of the environments (the per-environment table below repeats them by name).
inline constexpr int kShipmentLevels = 36, kDesertLevels = 30, kSnowLevels = 15, kZombieLevels = 15,
                     kBombDiffuseLevels = 15;
// The weapon roster's size; the roster checks it against its own table.
inline constexpr int kWeaponCount = 13;
// Both settings sliders run over this range.
inline constexpr float kSliderMin = 0.1f, kSliderMax = 10.f;

// Level to play (1-based), levels completed in order, and the highlighted grid button (0-based).
constexpr fl::PrefRange levelRange(int count) { return between(1, count, 1); }
constexpr fl::PrefRange unlockRange(int count) { return between(0, count, 0); }
constexpr fl::PrefRange selectedRange(int count) { return indexBelow(count); }

inline constexpr auto all = std::to_array<KeyRecord>({
    {Mode, fl::PrefType::String, false},
    {CampaignMode, fl::PrefType::String, false},
    {TDMEnv, fl::PrefType::String, false},
    {Level, fl::PrefType::Int, false, levelRange(kShipmentLevels)},
    {LevelDesert, fl::PrefType::Int, false, levelRange(kDesertLevels)},
    {LevelSnow, fl::PrefType::Int, false, levelRange(kSnowLevels)},
    {LevelZombie, fl::PrefType::Int, false, levelRange(kZombieLevels)},
    {LevelBDiffuse, fl::PrefType::Int, false, levelRange(kBombDiffuseLevels)},
    {Unlock, fl::PrefType::Int, false, unlockRange(kShipmentLevels)},
    {UnlockDesert, fl::PrefType::Int, false, unlockRange(kDesertLevels)},
    {UnlockSnow, fl::PrefType::Int, false, unlockRange(kSnowLevels)},
    {UnlockZombie, fl::PrefType::Int, false, unlockRange(kZombieLevels)},
    {UnlockBDiffuse, fl::PrefType::Int, false, unlockRange(kBombDiffuseLevels)},
    {SelectedLevel, fl::PrefType::Int, false, selectedRange(kShipmentLevels)},
    {SelectedLevel3, fl::PrefType::Int, false, selectedRange(kDesertLevels)},
    {SelectedLevel4, fl::PrefType::Int, false, selectedRange(kSnowLevels)},
    {SelectedLevel2, fl::PrefType::Int, false, selectedRange(kZombieLevels)},
    {SelectedLevel5, fl::PrefType::Int, false, selectedRange(kBombDiffuseLevels)},
    {Current_Level, fl::PrefType::Int, false, atLeast(0)},  // 0: none chosen yet
    {CurrentMultiplier, fl::PrefType::Int, false, atLeast(0)},
    {LevelLadderPrefix, fl::PrefType::String, true},
    {CompleteLevels, fl::PrefType::Int, false, atLeast(0)},
    {Cash, fl::PrefType::Int, false, atLeast(0)},
    {Weapon, fl::PrefType::Int, false, indexBelow(kWeaponCount)},
    {WeaponIsUnlockPrefix, fl::PrefType::String, true},
    {HeadShot, fl::PrefType::Int, false, atLeast(0)},
    {BodyShot, fl::PrefType::Int, false, atLeast(0)},
    {totalKill, fl::PrefType::Int, false, atLeast(0)},
    {SfxVolume, fl::PrefType::Int, false, kSwitch},
    {MusicVolume, fl::PrefType::Int, false, kSwitch},
    {SfxVolumeFirst, fl::PrefType::Int, false, kSwitch},
    {MusicVolumeFirst, fl::PrefType::Int, false, kSwitch},
    {Quality, fl::PrefType::Int, false, indexBelow(3)},  // outside reads low, the in-game default
    {AutoShoot, fl::PrefType::Int, false, kSwitch},
    {PlayerMove_Speed, fl::PrefType::Float, false, between(kSliderMin, kSliderMax, 5)},
    {SettingChange, fl::PrefType::Int, false},  // a flag by presence
    {TouchSens, fl::PrefType::Float, false, between(kSliderMin, kSliderMax, 2)},
    {TouchChange, fl::PrefType::Int, false},  // a flag by presence
    {Name, fl::PrefType::String, false},
    {ProfileAvatar, fl::PrefType::Int, false, atLeast(0)},
    {Tutorial, fl::PrefType::String, false},
    {Mirror, fl::PrefType::Int, false, kSwitch},
    {RewardedVideoMenu, fl::PrefType::Int, false, indexBelow(4)},
    {DoNotShowAds, fl::PrefType::String, false},
    {ClaimedPrefix, fl::PrefType::String, true},
    {DailyRewardDay, fl::PrefType::Int, false, indexBelow(7)},  // a day of the reward week
    {DailyRewardLastDate, fl::PrefType::Int, false, atLeast(0)},  // days since 1970-01-01
});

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
    {"Shipment", Level, Unlock, SelectedLevel, kShipmentLevels},
    {"Desert", LevelDesert, UnlockDesert, SelectedLevel3, kDesertLevels},
    {"Snow", LevelSnow, UnlockSnow, SelectedLevel4, kSnowLevels},
    {"Zombie", LevelZombie, UnlockZombie, SelectedLevel2, kZombieLevels},
    {"BombDiffuse", LevelBDiffuse, UnlockBDiffuse, SelectedLevel5, kBombDiffuseLevels},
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
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (all[i].key.empty()) return false;
        for (std::size_t j = i + 1; j < all.size(); ++j)
            if (all[i].key == all[j].key && all[i].composed == all[j].composed) return false;
    }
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
// Ranges only on numeric plain keys; integer ranges with whole ends and fallback inside 32 bits,
// the fallback within the range.
constexpr bool rangesFitTheirKeys() {
    for (const auto& record : all) {
        const fl::PrefRange& r = record.range;
        if (!r.bounded) continue;
        if (record.type == fl::PrefType::String || record.composed || !(r.min <= r.max) || !r.contains(r.fallback))
            return false;
        if (record.type == fl::PrefType::Int)
            for (double v : {r.min, r.max, r.fallback})
                if (v < -2147483648.0 || v > kInt32Max || v != static_cast<double>(static_cast<long long>(v))) return false;
    }
    return true;
}
}  // namespace detail

static_assert(detail::keysUnique(), "a key is empty or listed twice in PrefKeys::all");
static_assert(detail::rangesFitTheirKeys(), "a key's range does not fit its type (see the key table)");
static_assert(detail::environmentKeysAreIntKeys(), "an environment names a key missing from PrefKeys::all");
// The sliders' first-run values are what a non-finite stored value reads as.
static_assert(findKey(PlayerMove_Speed)->range.fallback == PrefDefaults::PlayerMove_Speed);
static_assert(findKey(TouchSens)->range.fallback == PrefDefaults::TouchSens);

}  // namespace PrefKeys
