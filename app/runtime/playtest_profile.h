#pragma once
// The profile a playtest starts a level with: what a player who reached that level by winning each
// earlier level of its ladder would have. Their wallet holds what those levels paid; along the way
// they bought weapons in the shop by one plain rule (below) and carry the best of them.
//
// What a level pays is read from the game's own tables: a soldier level pays the level's 500 and 50
// for each of its soldiers (a kill paid as a body kill: head hits pay more, so this is the floor), a
// bomb is paid its 500 alone (its guards need not be fought), a zombie level its table's cash. No
// doubled reward, daily prize or advert is counted. Team deathmatch has no ladder, so its maps start
// from a first-run profile.
//
// The buying rule: before each level the player looks at the shop and buys the dearest weapon they
// can afford that costs more than the one they carry, and equips it. Only weapons that can carry a
// whole level on their own are bought: a firearm with at least kMinRoundsCarried rounds in clip and
// reserve (so not the fists, the flashlight, or a launcher of a few rockets) whose aimed spread is at
// most kMaxAimedSpread, as soldiers are fought from cover at 20-60 m (so not the spraying minigun,
// machine gun or twin pistols: with them the autopilot won about half as many late levels as with
// the assault or battle rifle).
//
// Sections: the profile · writing it to the store.

#include <string>
#include <vector>

namespace roster {
struct WeaponRecord;
}

namespace fl {

class PrefsStore;

// ---- the profile ----
inline constexpr int kMinRoundsCarried = 100;
inline constexpr float kMaxAimedSpread = 0.02f;

struct StartProfile {
    int levelsWon = 0;         // levels of the ladder before this one
    int earned = 0;            // what they paid
    int cash = 0;              // what is left in the wallet after buying
    std::vector<int> bought;   // weapon numbers bought, in the order bought
    int equipped = 0;          // the weapon carried into the level
};

// The profile for a level as `--level` names it ("Campaign/Desert/12", "Zombie/7"). Team
// deathmatch and a level that names no ladder get the first-run profile.
StartProfile startProfileFor(const std::string& level);
// Whether the buying rule would buy the weapon at all.
bool buysAsOnlyWeapon(const roster::WeaponRecord& weapon);
// What winning level `n` (1-based) of a mode's ladder pays, as above; 0 outside the ladder.
int levelReward(const std::string& mode, const std::string& campaignMode, int n);

// ---- writing it to the store ----
// Writes the profile as the game would have: the wallet, each bought weapon owned, the carried one
// equipped in "Weapon", and the ladder's progress key at the levels won.
void writeStartProfile(PrefsStore& prefs, const std::string& level, const StartProfile& profile);
// One line for the playtest's output: "profile: 3 levels won, 1950 earned, cash 450, Assault rifle".
std::string describeProfile(const StartProfile& profile);

}  // namespace fl
