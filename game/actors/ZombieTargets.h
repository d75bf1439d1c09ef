#pragma once
// What soldiers know of zombies: which objects are live zombies, how fast they move, and how a shot
// hurts one. Zombies are the objects tagged "RotwalkZombie" whose state manager is not in its Die
// state; a shot reaches a zombie's health the way the player's does, through the state manager.

#include <vector>

#include "engine/core/game_object.h"

namespace zombietargets {

bool isZombie(const fl::GameObject& root);
// Live zombies of the scene, by their root objects.
std::vector<fl::GameObject*> liveZombies(fl::World& world);
fl::Vec3 velocityOf(const fl::GameObject& zombie);
void hurt(fl::GameObject& zombie, float amount);

}  // namespace zombietargets
