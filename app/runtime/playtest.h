#pragma once
// Playtests and replays from the command line.
//
// A playtest plays each level a selector names, once per seed, with the autopilot at a skill, in a
// fresh headless game of its own: one line per level and seed (result, time, damage taken, shots,
// hit rate, head shots, kills, cash earned, stuck time) and a CSV with the same columns. A level
// counts as lost when the player dies, when the autopilot is stuck (10 s without progress, twice),
// or when it runs past three times the level's expected length.
//
// A recording writes one run (a level or a scene, with the autopilot or without) as a replay file;
// a replay plays one back headless and checks its state hash every 60 frames.
//
// Sections: levels and selectors · playtests · recording and replaying.

#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "app/runtime/playtest_profile.h"

namespace fl {

// ---- Levels and selectors ----
// Every level the game can play now, as `--level` names them ("Campaign/Shipment/1",
// "BombDiffuse/15", ...), in the order of the modes' table.
std::vector<std::string> playableLevels();
// The levels a selector names: "all", one level, a pattern with '*' ("Zombie/*", "Campaign/*",
// "Campaign/Desert/1*"), or "sample:<key>" (sampleLevels). Empty when none matches.
std::vector<std::string> selectLevels(const std::string& selector, const std::vector<std::string>& known = {});
// The first and the last level of each mode's ladder, and three others the key picks (the build's
// commit, so each build plays a few levels the one before did not) from those not in `known` (the
// levels the last sweep saw lost).
std::vector<std::string> sampleLevels(std::string_view key, const std::vector<std::string>& known = {});
// The mode a level belongs to, as the report groups it: "Campaign/Shipment", "BombDiffuse", ...
std::string modeOfLevel(const std::string& level);

// ---- Playtests ----
struct PlaytestOptions {
    std::string selector = "all";
    int seeds = 1;
    float skill = 0.7f;
    uint64_t seed = 20261222;  // the first run's seed; each further seed adds one
    std::string report;        // CSV path; empty for none
    std::string record;        // replay path for the first run; empty for none
    bool quiet = false;        // no game log on the standard error
    bool trace = false;        // a line a second of what the autopilot does, on the standard error
};

struct PlaytestRun {
    std::string level;
    uint64_t seed = 0;
    float skill = 0;
    std::string result;  // "won", "lost", "stuck", "timeout"
    float seconds = 0;   // game time played
    float expected = 0;  // the level's expected length
    int enemies = 0;     // the soldiers a campaign or bomb level sends (0 elsewhere)
    float damageTaken = 0;
    int shots = 0, hits = 0, headShots = 0, kills = 0, grenades = 0;
    int cashEarned = 0;
    float stuckSeconds = 0;
    int agentsStuck = 0;                    // soldiers and zombies the watch saw stuck
    std::vector<std::string> stuckReports;  // one line each: who, where, doing what
    std::string note;                       // the match's own result line, where it has one
    uint64_t frames = 0;
    StartProfile profile;  // what the player started the level with
};

// One run. `record` gets the replay, `hashes` its hash lines, `trace` a line a second (each may be null).
PlaytestRun playLevel(const std::string& level, float skill, uint64_t seed, std::ostream* record = nullptr,
                      std::ostream* hashes = nullptr, std::ostream* trace = nullptr);
std::string formatRun(const PlaytestRun& r);
std::string csvHeader();
std::string csvRow(const PlaytestRun& r);
// Runs a whole playtest and prints its lines to `out`. Returns 0 when every run was won, 1 when
// any was not, 2 for a selector that names nothing or a report that cannot be written.
int runPlaytest(const PlaytestOptions& options, std::ostream& out, std::ostream& err);

// ---- Recording and replaying ----
// Plays a replay file back headless. Prints "hash <frame> <hex>" every 60 frames; returns 0 when
// every hash matched, 1 on a mismatch, 2 for a file it refuses (one error line).
int runReplay(const std::string& path, std::ostream& out, std::ostream& err);

}  // namespace fl
