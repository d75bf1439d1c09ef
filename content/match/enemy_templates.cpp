#include "content/match/enemy_templates.h"

#include <array>

#include "content/actors/soldiers.h"
#include "engine/core/world.h"
#include "game/match/Enemy.h"

namespace content {
namespace {

using namespace fl;

struct EnemyKind {
    EnemyType type;
    const char* templateName;
};

// One row per EnemyType, in its order. Each type's health, senses and shooting are its soldier
// profile's (game/actors/SoldierProfile.h); the figure dresses each type in its own kit.
constexpr std::array<EnemyKind, kEnemyTypeCount> kKinds = {{
    {EnemyType::A, "EnemyA"},
    {EnemyType::AHealth, "EnemyAHealth"},
    {EnemyType::B, "EnemyB"},
    {EnemyType::BHealth, "EnemyBHealth"},
    {EnemyType::ACovers, "EnemyACovers"},
    {EnemyType::BossA, "EnemyBossA"},
}};

static_assert([] {
    for (int i = 0; i < kEnemyTypeCount; ++i)
        if (static_cast<int>(kKinds[static_cast<size_t>(i)].type) != i) return false;
    return true;
}(), "kKinds must list the enemy types in their order");

}  // namespace

std::vector<std::string> enemyTemplateNames() {
    std::vector<std::string> names;
    for (const EnemyKind& k : kKinds) names.emplace_back(k.templateName);
    return names;
}

void registerEnemyTemplates(World& world) {
    for (const EnemyKind& kind : kKinds)
        world.registerTemplate(kind.templateName, [kind](World& w, GameObject& root) {
            buildSoldier(w, root, Team::Enemy, static_cast<int>(kind.type));
            root.setActive(false);  // stored inactive: a wave wakes each copy
        });
}

}  // namespace content
