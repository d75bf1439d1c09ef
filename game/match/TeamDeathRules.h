#pragma once
// The rules of a team deathmatch as plain numbers: team sizes, the kill limits, the delays, the
// reward, and the functions that decide a match and write its clock and scores. TeamDeathManager
// and Timer run them in the scene; the tests check them without one.

#include <string>

namespace tdm {

// The player's team wins at 30 enemy deaths; the enemy team needs 31 of the player's team.
inline constexpr int kPlayerTeamKillLimit = 30;
inline constexpr int kEnemyTeamKillLimit = 31;
// A score is never shown above this.
inline constexpr int kShownScoreMax = 30;

inline constexpr int kEnemyTeamSize = 4;
inline constexpr int kFriendlyTeamSize = 3;  // beside the player

inline constexpr float kPlayerHealth = 40.f;
inline constexpr float kFriendlyReplaceDelay = 3.f;  // seconds after a friendly soldier's death
inline constexpr float kEnemyReplaceDelay = 3.5f;
inline constexpr float kPlayerRespawnDelay = 3.f;
inline constexpr int kWaitingWeapon = 8;  // fists and knife while the player waits to respawn

inline constexpr int kVictoryReward = 500;
inline constexpr int kDoubledReward = 1000;  // shown after the double-reward advert; pays 500 more

inline constexpr float kMatchSeconds = 120.f;

enum class Outcome { None, Victory, Defeat };

// A kill limit reached exactly by the death just counted. The limits are tested for equality, so
// each one ends the match once, at the death that reaches it.
inline Outcome atKillLimit(int enemyDeaths, int playerTeamDeaths) {
    if (playerTeamDeaths == kEnemyTeamKillLimit) return Outcome::Defeat;
    if (enemyDeaths == kPlayerTeamKillLimit) return Outcome::Victory;
    return Outcome::None;
}

// The clock has run out: the team ahead wins; level scores go to the player's team.
inline Outcome atTheBell(int enemyDeaths, int playerTeamDeaths) {
    return enemyDeaths < playerTeamDeaths ? Outcome::Defeat : Outcome::Victory;
}

// A score as the scoreboard shows it: decimal, never above 30.
inline std::string shownScore(int count) { return std::to_string(count > kShownScoreMax ? kShownScoreMax : count); }

// The clock's face for t seconds left: "mm:ss" (65 s reads "01:05").
std::string clockText(float seconds);

}  // namespace tdm
