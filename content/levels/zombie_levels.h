#pragma once
// The zombie mode's level table: content/levels/zombie.json, read once when the zombie scene loads
// and checked field by field. The game only ever sees checked records.
//
// The file holds {"levels": [record, ...]}, one record per level:
//   {"level": 3,
//    "playerSpawn": {"position": [x, y, z], "yaw": 90},
//    "cash": 900, "zombieHealth": 55,
//    "waveStartDelay": 6, "maxSpawnDistance": 40,
//    "blockades": ["NorthStreet", ...],                 the level's own geometry (the map's names)
//    "ammo": {"position": [x, y, z]},                   an ammunition box near the start (optional)
//    "spawnPoints": [{"position": [x, y, z], "maxAllowed": 2}, ...],   in order of preference
//    "waves": [{"zombies": 5, "types": ["Zombie", "ZombieRunner"]}, ...]}
// Positions are where the feet stand; yaws are degrees about +Y (0 faces +Z, 90 faces +X).
//
// Every problem is one log line naming the file, the record and the field. A bad value falls back
// to a safe one; an unknown blockade, a bad spawn point or a wave without a usable zombie type is
// left out; a record without a player spawn, a spawn point or a wave cannot be played and its level
// plays the nearest level that can.

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "game/match/Enemy.h"

namespace content {

struct ZombieSpawnRecord {
    fl::Vec3 position{0.f};
    int maxAllowed = 2;
};

struct ZombieWaveRecord {
    int zombies = 5;
    std::vector<std::string> types;  // zombie templates
};

struct ZombieLevelRecord {
    Placement playerSpawn;
    int cash = 500;
    int zombieHealth = 50;
    float waveStartDelay = 5;
    float maxSpawnDistance = 40;
    std::vector<std::string> blockades;
    std::optional<Placement> ammo;
    std::vector<ZombieSpawnRecord> spawnPoints;
    std::vector<ZombieWaveRecord> waves;

    // The zombies the level holds: each wave its count, or one of each type when it has more types.
    int killTarget() const;
};

// What a record may name: the zombie templates and the map's blockades.
struct ZombieLevelNames {
    std::set<std::string, std::less<>> templates;
    std::set<std::string, std::less<>> blockades;
};

struct ZombieLevelTable {
    std::vector<ZombieLevelRecord> levels;  // one per level (index = level - 1), or empty
    std::vector<std::string> problems;      // every line logged, in order
    bool ok() const { return !levels.empty(); }
};

ZombieLevelTable parseZombieLevels(std::string_view text, std::string_view fileName, int levelCount,
                                   const ZombieLevelNames& names);
ZombieLevelTable loadZombieLevels(const std::string& path, int levelCount, const ZombieLevelNames& names);

}  // namespace content
