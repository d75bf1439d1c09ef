#pragma once
// The soldier level tables: one JSON file per environment and one for bomb defusal, read once when
// the scene loads and checked field by field. The game only ever sees checked records.
//
// A file holds {"levels": [record, ...]}, one record per level:
//   {"level": 7,
//    "playerSpwanPosition": {"position": [x, y, z], "yaw": 90},
//    "playerRotationAngle": 90,
//    "enemiesWave": 2, "grenades": 1,
//    "enemies": [{"type": "A", "post": {"position": [x, y, z], "yaw": 180}}, ...],
//    "bomb": {"position": [x, y, z], "yaw": 0}}          (bomb defusal only)
// Positions are where the feet stand; yaws are degrees about +Y (0 faces +Z, 90 faces +X).
//
// Every problem is one log line naming the file, the record and the field. A bad enemy entry is
// skipped; a bad wave or grenade count falls back to a safe value; a record that cannot be played
// (no spawn, no enemies, no bomb) is dropped, and its level plays the nearest level that can be.

#include <string>
#include <string_view>
#include <vector>

#include "game/match/Enemy.h"

namespace content {

struct LevelTable {
    // One record per level (index = level - 1), or empty when the file had no usable record.
    std::vector<Enemy> levels;
    std::vector<std::string> problems;  // every line logged, in order
    bool ok() const { return !levels.empty(); }
};

// Checks a level file's text. `levelCount` is the mode's last level; bomb files also need a bomb
// per record. Logs each problem (module "levels").
LevelTable parseLevelTable(std::string_view text, std::string_view fileName, int levelCount, bool bombDefusal);
// Reads and checks a file; a missing or unreadable file is one problem and an empty table.
LevelTable loadLevelTable(const std::string& path, int levelCount, bool bombDefusal);
// Where the game's level files are: content/levels/ of the source tree.
std::string levelFilePath(std::string_view fileName);

}  // namespace content
