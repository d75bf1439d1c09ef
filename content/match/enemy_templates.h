#pragma once
// The enemy soldiers of the soldier modes, one template per EnemyType, listed in one table so the
// level set-up indexes it by type.

#include <string>
#include <vector>

namespace fl {
class World;
}

namespace content {

// Template names in EnemyType order (LevelsController's enemyPrefab).
std::vector<std::string> enemyTemplateNames();
void registerEnemyTemplates(fl::World& world);

}  // namespace content
