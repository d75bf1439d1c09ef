#pragma once
// Soldiers and turrets as content: the templates the levels and modes create them from, and the
// builders behind them.
//
// Templates, by enemy type in the level tables' order (EnemyType A = 0 … BossA = 5): "EnemyA",
// "EnemyAHealth", "EnemyB", "EnemyBHealth", "EnemyACovers", "EnemyBossA"; the player's side's
// "FriendlySoldier"; and "Turret" (an enemy gun on a post). A copy holds the place it is put as its
// post; set its SoldierBrain.holdPost to false to make it hunt, and its onDeath to hear of its
// death (the match flow's hook).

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

inline constexpr std::array<std::string_view, 6> kEnemyTemplates = {
    "EnemyA", "EnemyAHealth", "EnemyB", "EnemyBHealth", "EnemyACovers", "EnemyBossA"};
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
