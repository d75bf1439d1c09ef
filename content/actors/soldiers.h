#pragma once
// Soldiers and turrets as content: the templates the levels and modes create them from, and the
// builders behind them.
//
// Templates: the player's side's "FriendlySoldier" and "Turret" (an enemy gun on a post), made
// active. The enemy soldiers' templates, one per EnemyType ("EnemyA" … "EnemyBossA"), are the
// level tables' (content/match/enemy_templates.h): buildSoldier on a root stored inactive, woken by
// the level's waves. A soldier holds the place it is put (or woken) as its post; set its
// SoldierBrain.holdPost to false to make it hunt, and its onDeath to hear of its death.

#include <array>
#include <string_view>

#include "content/figures/humanoid.h"

namespace fl {
class World;
class GameObject;
}  // namespace fl
class SoldierBrain;
class Turret;

namespace content {

inline constexpr std::string_view kFriendlyTemplate = "FriendlySoldier";
inline constexpr std::string_view kTurretTemplate = "Turret";

// The soldiers' animator: standing and crouched locomotion blended by "Speed" (aiming, walking with
// the rifle up, running with it across the chest), "Crouch", the "Fire" and "Reload" triggers, and
// hit reactions by the "Hit" trigger with "HitDir" (0 front, 1 back, 2 left, 3 right).
fl::AnimatorControllerPtr soldierController();

// A whole soldier on root: figure, health, hit boxes, rifle with its flash, animator, navigation
// agent, voice and brain. Enemy types outside 0-5 log one line and build type A.
SoldierBrain& buildSoldier(fl::World& world, fl::GameObject& root, Team team, int enemyType);
// A turret on root: a base, a head that turns and a barrel that tips, a hit box on its head.
Turret& buildTurret(fl::World& world, fl::GameObject& root, bool friendly);

void registerSoldierTemplates(fl::World& world);

}  // namespace content
