/*
 * Finds the row of the mode table for a pair of stored values, moves a mode's progress on after a
 * win, and turns the --level text into stored keys. parseLevelRequest only builds a request or an
 * error line and writes no keys; storeLevelRequest writes them, and storedMode later finds the
 * same row from them.
 */
#include "game/match/MatchModes.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include "engine/core/log.h"
#include "engine/prefs/prefs_store.h"

namespace match {

const ModeInfo* findMode(std::string_view mode, std::string_view campaignMode) {
    for (const ModeInfo& m : kModes) {
        if (m.mode != mode) continue;
        // Outside the campaign the row matches on mode alone, so a campaign choice left in the
        // store does no harm to the lookup.
        if (!m.isCampaign() || m.campaignMode == campaignMode) return &m;
    }
    return nullptr;
}

const ModeInfo* storedMode(const fl::PrefsStore& prefs) {
    return findMode(prefs.getString(PrefKeys::Mode), prefs.getString(PrefKeys::CampaignMode));
}

const TdmMap* findTdmMap(std::string_view name) {
    for (const TdmMap& m : kTdmMaps)
        if (m.name == name) return &m;
    return nullptr;
}

// std::clamp needs a last level of at least 1. With a last level of 10, key 0 plays 1 and key 25
// plays 10.
int clampLevel(const ModeInfo& mode, int levelKey) { return std::clamp(levelKey, 1, mode.lastLevel()); }

void recordProgress(fl::PrefsStore& prefs, const ModeInfo& mode, int currentLevel) {
    const int progress = prefs.getInt(mode.keys->unlockKey);
    // With progress 3, winning level 5 gives 4, not 5; with progress 7, winning level 2 leaves 7.
    // The next line reads the key again to pick up the raised value.
    if (progress < currentLevel) prefs.setInt(mode.keys->unlockKey, progress + 1);
    if (currentLevel < mode.lastLevel()) prefs.setInt(mode.keys->selectedLevelKey, prefs.getInt(mode.keys->unlockKey));
}

namespace {

std::vector<std::string_view> splitSlashes(std::string_view text) {
    std::vector<std::string_view> parts;
    size_t from = 0;
    while (true) {
        size_t at = text.find('/', from);
        // The piece after the last slash is kept even when empty, so there is at least one part
        // and parts[0] exists for any text. The parts are views into the text and must not outlive
        // it.
        parts.push_back(text.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from));
        if (at == std::string_view::npos) return parts;
        from = at + 1;
    }
}

std::optional<int> parseInt(std::string_view s) {
    int v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The whole text has to be used up, so "7x" fails, and so does a number too large for int.
    // "-3" passes; the range is left to clampLevel.
    if (s.empty() || ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
    return v;
}

std::string knownModes() { return "Campaign/<Shipment|Desert|Snow>/N, BombDiffuse/N, Zombie/N or TeamDeath/<map>"; }

}  // namespace

std::variant<LevelRequest, std::string> parseLevelRequest(std::string_view text) {
    const std::vector<std::string_view> parts = splitSlashes(text);
    LevelRequest r;
    r.mode = std::string(parts[0]);
    if (r.mode == kTeamDeath) {
        if (parts.size() != 2) return "level '" + std::string(text) + "': team deathmatch takes a map, TeamDeath/<map>";
        const TdmMap* map = findTdmMap(parts[1]);
        if (!map) {
            // As a level number out of range plays the nearest level, an unknown map plays the first.
            map = &kTdmMaps.front();
            fl::logError("match", "level '" + std::string(text) + "': no team deathmatch map '" + std::string(parts[1]) +
                                      "' (ShipmentTdm, DesertTdm or SnowTdm); playing " + std::string(map->name));
        }
        r.tdmEnv = std::string(map->name);
        r.sceneIndex = map->sceneIndex;
        return r;
    }
    const bool campaign = r.mode == kCampaign;
    const size_t wanted = campaign ? 3 : 2;
    if (parts.size() != wanted) return "level '" + std::string(text) + "': expected " + knownModes();
    if (campaign) r.campaignMode = std::string(parts[1]);
    const ModeInfo* mode = findMode(r.mode, r.campaignMode);
    if (!mode)
        return "level '" + std::string(text) + "': no mode '" + std::string(campaign ? parts[1] : parts[0]) +
               "' (" + knownModes() + ")";
    auto level = parseInt(parts.back());
    if (!level) {
        std::string_view n = parts.back();
        if (n.starts_with('-')) n.remove_prefix(1);
        // Text made only of digits that still failed to parse can only have overflowed, which
        // tells "99999999999" from "abc" in the message.
        const bool digits = !n.empty() && n.find_first_not_of("0123456789") == std::string_view::npos;
        return "level '" + std::string(text) + "': the level '" + std::string(parts.back()) +
               (digits ? "' is too large a number" : "' is not a whole number");
    }
    r.level = *level;
    r.sceneIndex = mode->sceneIndex;
    return r;
}

void storeLevelRequest(fl::PrefsStore& prefs, const LevelRequest& request) {
    prefs.setString(PrefKeys::Mode, request.mode);
    if (request.mode == kTeamDeath) {
        prefs.setString(PrefKeys::TDMEnv, request.tdmEnv);
        return;
    }
    // An empty campaign mode is not written, so asking for a zombie level keeps the campaign
    // choice already stored.
    if (!request.campaignMode.empty()) prefs.setString(PrefKeys::CampaignMode, request.campaignMode);
    if (const ModeInfo* mode = findMode(request.mode, request.campaignMode)) prefs.setInt(mode->keys->levelKey, request.level);
}

}  // namespace match
