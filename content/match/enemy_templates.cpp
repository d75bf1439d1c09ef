#include "content/match/enemy_templates.h"

#include <array>

#include "content/figures/humanoid_clips.h"
#include "content/figures/soldier_figure.h"
#include "engine/anim/animator_controller.h"
#include "engine/core/world.h"
#include "game/actors/SoldierHealth.h"
#include "game/match/Enemy.h"

namespace content {
namespace {

using namespace fl;

struct EnemyKind {
    EnemyType type;
    const char* templateName;
    float health;
};

// One row per EnemyType, in its order. The figure dresses each type in its own kit.
constexpr std::array<EnemyKind, kEnemyTypeCount> kKinds = {{
    {EnemyType::A, "EnemyA", 100.f},
    {EnemyType::AHealth, "EnemyAHealth", 180.f},
    {EnemyType::B, "EnemyB", 120.f},
    {EnemyType::BHealth, "EnemyBHealth", 220.f},
    {EnemyType::ACovers, "EnemyACovers", 100.f},
    {EnemyType::BossA, "EnemyBossA", 600.f},
}};

static_assert([] {
    for (int i = 0; i < kEnemyTypeCount; ++i)
        if (static_cast<int>(kKinds[static_cast<size_t>(i)].type) != i) return false;
    return true;
}(), "kKinds must list the enemy types in their order");

// A soldier holding its post: it stands aiming.
AnimatorControllerPtr holdingPostController() {
    auto c = std::make_shared<AnimatorController>("HoldingPost");
    c->addState("Aim", humanoidClip("Aim"));
    return c;
}

}  // namespace

std::vector<std::string> enemyTemplateNames() {
    std::vector<std::string> names;
    for (const EnemyKind& k : kKinds) names.emplace_back(k.templateName);
    return names;
}

void registerEnemyTemplates(World& world) {
    for (const EnemyKind& kind : kKinds)
        world.registerTemplate(kind.templateName, [kind](World& w, GameObject& root) {
            SoldierFigure s = buildSoldierFigure(w, root, Team::Enemy, static_cast<int>(kind.type));
            if (s.health) s.health->health = s.health->maxHealth = kind.health;
            animateHumanoid(s.figure, holdingPostController());
            root.setActive(false);  // stored inactive: a wave wakes each copy
        });
}

}  // namespace content
