#pragma once
// A soldier's body: the humanoid figure in the team's and type's uniform, with the health record,
// a hit box record on every hit box (the head counts 2.5 times, the limbs three quarters), the aim
// highlight over all its meshes, and the rifle in its hands.

#include "content/figures/humanoid.h"

class SoldierHealth;

namespace content {

struct SoldierFigure {
    Humanoid figure;
    SoldierHealth* health = nullptr;
    fl::GameObject* muzzle = nullptr;  // the rifle's muzzle
};

// Builds it under root (which keeps its name, place and other components).
SoldierFigure buildSoldierFigure(fl::World& world, fl::GameObject& root, Team team, int enemyType);

// How much more than a shot's damage a hit on this bone costs.
float hitBoxMultiplier(fl::HumanBone bone);

}  // namespace content
