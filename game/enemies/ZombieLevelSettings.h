#pragma once
// A scene's own answers to what zombies ask of their level, for scenes outside the zombie mode (the
// zombie yard): one health for all its zombies, the drop at a corpse, and a count of the kills.

#include <string>

#include "game/enemies/ZombieLevel.h"

class ZombieLevelSettings : public fl::Behaviour<ZombieLevelSettings>, public ZombieLevel {
public:
    int ZombieHealth = 50;
    std::string deadParticlesTemplate;
    int zombiesKilled = 0;

    std::optional<int> zombieHealth() override { return ZombieHealth; }
    void zombieKilled() override { ++zombiesKilled; }
    std::string deadParticles() override { return deadParticlesTemplate; }

    static void reflect(fl::Reflector<ZombieLevelSettings>& r) {
        r.field("ZombieHealth", &ZombieLevelSettings::ZombieHealth)
            .field("deadParticlesTemplate", &ZombieLevelSettings::deadParticlesTemplate)
            .field("zombiesKilled", &ZombieLevelSettings::zombiesKilled);
    }
};
