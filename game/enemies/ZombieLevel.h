#pragma once
// What zombies ask of the level they are in and of the waves that release them. The zombie mode's
// level manager and wave spawner answer (they come with the zombie mode); a test scene may answer
// with its own settings (ZombieLevelSettings). Without one, zombies keep their own health, their
// kills are counted nowhere and nothing is dropped at a corpse.
//
// A scene component answers by deriving from the interface as well as from its Behaviour.

#include <optional>
#include <string>

#include "engine/core/world.h"

class ZombieLevel {
public:
    virtual ~ZombieLevel() = default;
    // The health of this level's zombies; nullopt when the level has no entry (one log line from
    // the level), and the zombie keeps its own.
    virtual std::optional<int> zombieHealth() = 0;
    // A zombie of this level died.
    virtual void zombieKilled() = 0;
    // The template left at a dead zombie; empty for none.
    virtual std::string deadParticles() = 0;

    // The scene's level, or null.
    static ZombieLevel* find(fl::World& world) { return world.findObjectOfType<ZombieLevel>(); }
};

// The wave spawner's side of a released zombie (see SpawnHelper).
class ZombieWaves {
public:
    virtual ~ZombieWaves() = default;
    // The zombie of wave `wave` released at `spawnPoint` has died.
    virtual void zombieDied(fl::GameObject& zombie, int wave, fl::Transform* spawnPoint) = 0;
};
