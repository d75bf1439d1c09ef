#pragma once
// The modes a match can be played in, one row each: the keys it reads and writes, its last level,
// the scene its next level loads, its opening sound. GameManager, LevelsController and the
// command line's --level all read this one table.
//
// Sections: the table · lookups · progress · the --level argument.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "game/core/AudioType.h"
#include "game/core/PrefKeys.h"

namespace fl {
class PrefsStore;
}

namespace match {

// ---- the table ----

struct ModeInfo {
    std::string_view mode;          // the "Mode" value
    std::string_view campaignMode;  // the "CampaignMode" value; empty outside the campaign
    const PrefKeys::EnvironmentKeys* keys;  // level, progress and next-selection keys, level count
    std::string_view analyticsName;
    int sceneIndex;                          // where the next level of the mode plays
    std::optional<AudioType> openingSound;   // played when a level starts
    bool soldierLevels;                      // levels come from a soldier level table

    int lastLevel() const { return keys->levelCount; }
    bool isCampaign() const { return !campaignMode.empty(); }
};

inline constexpr std::string_view kCampaign = "Campaign";
inline constexpr std::string_view kZombie = "Zombie";
inline constexpr std::string_view kBombDiffuse = "BombDiffuse";
inline constexpr std::string_view kTeamDeath = "TeamDeath";

inline constexpr std::array<ModeInfo, 5> kModes = {{
    {kCampaign, "Shipment", PrefKeys::findEnvironment("Shipment"), "Shipment", 2, AudioType::GameStartAudio, true},
    {kCampaign, "Desert", PrefKeys::findEnvironment("Desert"), "Desert", 3, AudioType::GameStartAudio, true},
    {kCampaign, "Snow", PrefKeys::findEnvironment("Snow"), "Snow", 5, std::nullopt, true},
    {kZombie, "", PrefKeys::findEnvironment("Zombie"), "Zombie", 4, std::nullopt, false},
    {kBombDiffuse, "", PrefKeys::findEnvironment("BombDiffuse"), "BDiffuse", 5, std::nullopt, true},
}};

// Team deathmatch maps and the scenes they play in.
struct TdmMap {
    std::string_view name;  // the "TDMEnv" value
    int sceneIndex;
};
inline constexpr std::array<TdmMap, 3> kTdmMaps = {{{"ShipmentTdm", 2}, {"DesertTdm", 3}, {"SnowTdm", 5}}};

// ---- lookups ----

// The row of a "Mode" / "CampaignMode" pair, or null (team deathmatch, or values no row has).
// CampaignMode is only looked at for the campaign.
const ModeInfo* findMode(std::string_view mode, std::string_view campaignMode);
// The row the stored keys select, or null.
const ModeInfo* storedMode(const fl::PrefsStore& prefs);
const TdmMap* findTdmMap(std::string_view name);

// A level key clamped into 1..lastLevel (the level actually played for an out-of-range key).
int clampLevel(const ModeInfo& mode, int levelKey);

// ---- progress ----

// A won level: the progress key rises by one when it is below the level (never by more); unless
// the level is the mode's last, the next-selection key is set to the progress key's new value.
void recordProgress(fl::PrefsStore& prefs, const ModeInfo& mode, int currentLevel);

// ---- the --level argument ----

// "Campaign/Shipment/7", "BombDiffuse/3", "Zombie/2", "TeamDeath/SnowTdm": what the menu would
// have stored before loading the scene.
struct LevelRequest {
    std::string mode;
    std::string campaignMode;  // campaign only
    std::string tdmEnv;        // team deathmatch only
    int level = 0;             // 1-based; 0 for team deathmatch
    int sceneIndex = -1;
};

// The request, or one line saying what is wrong with the text.
std::variant<LevelRequest, std::string> parseLevelRequest(std::string_view text);
// Writes the keys the menu writes for the request ("Mode", "CampaignMode", the level key or "TDMEnv").
void storeLevelRequest(fl::PrefsStore& prefs, const LevelRequest& request);

}  // namespace match
