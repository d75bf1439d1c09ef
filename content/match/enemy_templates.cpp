#include "content/match/enemy_templates.h"

#include <array>

#include "content/weapons/weapon_content.h"
#include "engine/core/world.h"
#include "engine/render/render_components.h"
#include "game/actors/SoldierHealth.h"
#include "game/match/Enemy.h"

namespace content {
namespace {

using namespace fl;

struct EnemyKind {
    EnemyType type;
    const char* templateName;
    float health;
    Vec4 uniform;  // body colour, so the kinds read apart at a glance
};

// One row per EnemyType, in its order.
constexpr std::array<EnemyKind, kEnemyTypeCount> kKinds = {{
    {EnemyType::A, "EnemyA", 100.f, {0.35f, 0.40f, 0.30f, 1.f}},
    {EnemyType::AHealth, "EnemyAHealth", 180.f, {0.25f, 0.32f, 0.22f, 1.f}},
    {EnemyType::B, "EnemyB", 120.f, {0.55f, 0.48f, 0.33f, 1.f}},
    {EnemyType::BHealth, "EnemyBHealth", 220.f, {0.45f, 0.38f, 0.25f, 1.f}},
    {EnemyType::ACovers, "EnemyACovers", 100.f, {0.38f, 0.42f, 0.44f, 1.f}},
    {EnemyType::BossA, "EnemyBossA", 600.f, {0.12f, 0.12f, 0.14f, 1.f}},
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
            root.tag = "Enemy";
            SoldierHealth& health = buildSoldierBodyOn(w, root);
            health.health = health.maxHealth = kind.health;
            if (GameObject* body = health.meshRenderer.get())
                if (auto* look = body->getComponent<MeshRenderer>()) look->color = kind.uniform;
            root.setActive(false);  // stored inactive: a wave wakes each copy
        });
}

}  // namespace content
