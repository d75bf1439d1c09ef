#include "app/runtime/playtest_profile.h"

#include <algorithm>
#include <string_view>
#include <variant>

#include "content/levels/level_table.h"
#include "content/levels/zombie_levels.h"
#include "content/match/gameplay_scene.h"
#include "content/scenes/campaign_scenes.h"
#include "content/scenes/zombie_town_scene.h"
#include "engine/core/log.h"
#include "engine/prefs/prefs_store.h"
#include "game/core/Cash.h"
#include "game/core/PrefKeys.h"
#include "game/match/MatchModes.h"
#include "game/weapons/WeaponRoster.h"

namespace fl {

namespace {

// What a won level pays besides its kills, and what each kill pays as a body kill.
constexpr int kLevelPay = 500;
constexpr int kKillPay = 50;
// The weapons the shop hands every player (written owned when it first opens).
constexpr int kFreeWeapons[] = {0, 1};

// The soldier level file of a ladder, as the maps name them: each map's table, and bomb
// defusal's from the map that hosts it.
std::string_view soldierLevelFile(std::string_view mode, std::string_view campaignMode) {
    for (const content::Environment* e :
         {&content::shipmentEnvironment(), &content::desertEnvironment(), &content::snowEnvironment()}) {
        if (mode == match::kBombDiffuse && !e->bombFile.empty()) return e->bombFile;
        if (mode != match::kBombDiffuse && e->name == campaignMode) return e->levelFile;
    }
    return {};
}

// Every level's pay of a ladder, level 1 first; empty when the mode has no ladder or no table.
std::vector<int> ladderRewards(const match::ModeInfo& m) {
    std::vector<int> pay;
    if (m.mode == match::kZombie) {
        const content::ZombieLevelTable t = content::loadZombieLevels(
            content::levelFilePath(content::zombietown::kLevelFile), m.lastLevel(), content::zombietown::levelNames());
        for (const content::ZombieLevelRecord& r : t.levels) pay.push_back(r.cash);
        return pay;
    }
    const std::string_view file = soldierLevelFile(m.mode, m.campaignMode);
    if (file.empty()) return pay;
    const bool bomb = m.mode == match::kBombDiffuse;
    const content::LevelTable t = content::loadLevelTable(content::levelFilePath(file), m.lastLevel(), bomb);
    for (const Enemy& e : t.levels)
        pay.push_back(bomb ? kLevelPay : Cash::saturatingAdd(kLevelPay, kKillPay * static_cast<int>(e.enemiesType.size())));
    return pay;
}


// Before a level: the dearest weapon affordable that costs more than the one carried, bought and equipped.
void shopBeforeLevel(StartProfile& p) {
    const roster::WeaponRecord* carried = roster::find(p.equipped);
    const int carriedPrice = carried ? carried->price : 0;
    const roster::WeaponRecord* best = nullptr;
    for (const roster::WeaponRecord& w : roster::kWeapons) {
        if (!buysAsOnlyWeapon(w) || w.price <= carriedPrice || w.price > p.cash) continue;
        if (!best || w.price > best->price) best = &w;
    }
    if (!best) return;
    p.cash -= best->price;
    p.bought.push_back(best->index);
    p.equipped = best->index;
}

const match::ModeInfo* ladderOf(const match::LevelRequest& r) {
    if (r.level < 1) return nullptr;  // team deathmatch: no ladder
    return match::findMode(r.mode, r.campaignMode);
}

}  // namespace

int levelReward(const std::string& mode, const std::string& campaignMode, int n) {
    const match::ModeInfo* m = match::findMode(mode, campaignMode);
    if (!m) return 0;
    const std::vector<int> pay = ladderRewards(*m);
    return n >= 1 && n <= static_cast<int>(pay.size()) ? pay[static_cast<size_t>(n - 1)] : 0;
}

bool buysAsOnlyWeapon(const roster::WeaponRecord& w) {
    if (w.kind == roster::Kind::FistWeapon || w.kind == roster::Kind::Flashlight) return false;
    return w.clip + w.reserve >= kMinRoundsCarried && w.spreadAim <= kMaxAimedSpread;
}

StartProfile startProfileFor(const std::string& level) {
    StartProfile p;
    auto parsed = match::parseLevelRequest(level);
    const auto* request = std::get_if<match::LevelRequest>(&parsed);
    const match::ModeInfo* m = request ? ladderOf(*request) : nullptr;
    if (!m) return p;
    const std::vector<int> pay = ladderRewards(*m);
    // A level past the ladder's end plays its last level, and so starts with that level's profile.
    const int target = std::min(request->level, m->lastLevel());
    for (int n = 1; n < target; ++n) {
        shopBeforeLevel(p);
        if (n > static_cast<int>(pay.size())) {
            logError("playtest", str("profile: ", level, ": the level table has no level ", n, "; it pays nothing"));
            continue;
        }
        const int reward = pay[static_cast<size_t>(n - 1)];
        p.earned = Cash::saturatingAdd(p.earned, reward);
        p.cash = Cash::saturatingAdd(p.cash, reward);
        ++p.levelsWon;
    }
    shopBeforeLevel(p);
    return p;
}

void writeStartProfile(PrefsStore& prefs, const std::string& level, const StartProfile& profile) {
    prefs.setInt(PrefKeys::Cash, profile.cash);
    for (int w : kFreeWeapons) prefs.setString(PrefKeys::weaponUnlockKey(w), PrefDefaults::UnlockedValue);
    for (int w : profile.bought) prefs.setString(PrefKeys::weaponUnlockKey(w), PrefDefaults::UnlockedValue);
    prefs.setInt(PrefKeys::Weapon, profile.equipped);
    auto parsed = match::parseLevelRequest(level);
    if (const auto* r = std::get_if<match::LevelRequest>(&parsed))
        if (const match::ModeInfo* m = ladderOf(*r)) prefs.setInt(m->keys->unlockKey, profile.levelsWon);
}

std::string describeProfile(const StartProfile& p) {
    const roster::WeaponRecord* carried = roster::find(p.equipped);
    return str("profile: ", p.levelsWon, " levels won, ", p.earned, " earned, cash ", p.cash, ", ",
               carried ? carried->name : std::string_view("no weapon"));
}

}  // namespace fl
