#pragma once
// Zombies as content: the zombie's animator controller (the states and parameters its behaviours
// read and write, on the humanoid clip library), the death controller the HUD hands a dying
// zombie and the zombie templates. (The friendly soldier zombies fight is the soldiers' template
// "FriendlySoldier", content/actors/soldiers.h.)
//
//   "Zombie"            a shambler: walks when it chases, falls dead by animation
//   "ZombieRunner"      runs when it chases, goes limp as a ragdoll
//
// A zombie made from a template patrols nothing and hunts by sight and noise; give it a path and
// the player (setUpZombie) where the scene knows them.

#include "engine/anim/animator_controller.h"

namespace fl {
class World;
class GameObject;
}  // namespace fl

class RotwalkZombieStateManager;

namespace content {

// The zombie's own controller (shared by every zombie).
fl::AnimatorControllerPtr zombieController();
// The death controller: "Death" with "DeathID" 1 falls forward, 2 backward; "DeathMirror" mirrors.
fl::AnimatorControllerPtr zombieDeathController();

void registerZombieTemplates(fl::World& world);

// Points a zombie at the scene's player and, when given, a patrol path.
void setUpZombie(RotwalkZombieStateManager& zombie, fl::GameObject* player, fl::GameObject* patrolPath);

// Layers a zombie's senses and blows use.
namespace zombies {
// What a zombie sees: the player, soldiers and food.
unsigned sightMask();
// What a zombie's blows reach: the player, soldiers, barricades (on Default).
unsigned attackMask();
// What blocks its sight and its blows.
unsigned obstacleMask();
}  // namespace zombies

}  // namespace content
