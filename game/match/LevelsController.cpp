#include "game/match/LevelsController.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs_service.h"
#include "game/actors/Outline.h"
#include "game/match/GameManager.h"
#include "game/match/MatchModes.h"

using namespace fl;

// ---- the accessor ----

LevelsController* LevelsController::Instance(World& world) {
    if (LevelsController* cached = world.cachedInstance<LevelsController>()) return cached;
    LevelsController* found = world.findObjectOfType<LevelsController>();
    world.cacheInstance(found);
    return found;
}

// ---- the level ----

Enemy* LevelsController::record(int level) {
    if (levelData.empty()) return nullptr;
    const int index = std::clamp(level, 1, static_cast<int>(levelData.size())) - 1;
    return &levelData[static_cast<size_t>(index)];
}

const Enemy* LevelsController::record(int level) const { return const_cast<LevelsController*>(this)->record(level); }

Enemy* LevelsController::current() {
    if (currentLevel < 0 || currentLevel >= static_cast<int>(levelData.size())) return nullptr;
    return &levelData[static_cast<size_t>(currentLevel)];
}

// ---- release order ----

void LevelsController::NextEnemy() {
    Enemy* level = current();
    if (!level) return;
    // A soldier that went away without its death handling must not hold up the release.
    std::erase_if(level->totalEnemies, [](const Handle<GameObject>& h) { return !h.get(); });
    if (!level->totalEnemies.empty()) {
        level->totalEnemies.front()->setActive(true);
        return;
    }
    PrefsStore* prefs = prefsOf(world());
    if (prefs && prefs->getString(PrefKeys::Mode) == match::kBombDiffuse) return;
    if (GameManager* manager = GameManager::Instance(world())) manager->GameComplete();
}

int LevelsController::CheckEnemyType(int i) {
    const Enemy* level = current();
    if (!level || i < 0 || i >= static_cast<int>(level->enemiesType.size())) {
        logError("match", str("LevelsController.CheckEnemyType: level ", currentLevel + 1, " has no enemy ", i,
                              "; using type ", x));
        return x;
    }
    const int type = static_cast<int>(level->enemiesType[static_cast<size_t>(i)]);
    if (type >= 0 && type < kEnemyTypeCount) x = type;
    return x;
}

void LevelsController::EnemiesInList() {
    Enemy* level = current();
    if (!level) return;
    for (const auto& h : level->totalEnemies)
        if (GameObject* enemy = h.get())
            for (Outline* outline : enemy->getComponentsInChildren<Outline>(true)) outline->setEnabled(false);
}

bool LevelsController::removeEnemy(const GameObject& enemy) {
    Enemy* level = current();
    if (!level) return false;
    return std::erase_if(level->totalEnemies, [&](const Handle<GameObject>& h) { return h.get() == &enemy; }) > 0;
}

// ---- lifecycle ----

void LevelsController::start() {
    PrefsStore* prefs = prefsOf(world());
    if (!prefs) return;
    const match::ModeInfo* mode = match::storedMode(*prefs);
    if (!mode || !mode->soldierLevels) return;  // zombie mode and team deathmatch set up their own
    if (levelData.empty()) {
        logError("match", str("LevelsController: the scene has no ", mode->analyticsName, " levels; no soldiers"));
        return;
    }
    const int level = match::clampLevel(*mode, prefs->getInt(mode->keys->levelKey));
    currentLevel = std::min(level, static_cast<int>(levelData.size())) - 1;
    setUpEnemies(levelData[static_cast<size_t>(currentLevel)], mode->mode == match::kBombDiffuse);
}

void LevelsController::setUpEnemies(Enemy& level, bool bombDefusal) {
    level.totalEnemies.clear();
    for (int i = 0; i < static_cast<int>(level.enemiesType.size()); ++i) {
        const int type = CheckEnemyType(i);
        if (type < 0 || type >= static_cast<int>(enemyPrefab.size())) {
            logError("match", str("LevelsController: no enemy template for type ", enemyTypeName(static_cast<EnemyType>(type)),
                                  " (", enemyPrefab.size(), " templates); enemy ", i, " skipped"));
            continue;
        }
        if (i >= static_cast<int>(level.enemiesPosition.size())) {
            logError("match", str("LevelsController: level ", currentLevel + 1, " has no post for enemy ", i, "; skipped"));
            continue;
        }
        const Placement& post = level.enemiesPosition[static_cast<size_t>(i)];
        GameObject* enemy = world().instantiate(enemyPrefab[static_cast<size_t>(type)], post.position,
                                                angleAxis(post.yaw, kUp));
        if (!enemy) continue;  // the world named the missing template
        enemy->setActive(false);  // templates are stored inactive; a wave wakes them
        level.totalEnemies.emplace_back(enemy);
    }
    const int wave = std::min(level.enemiesWave, static_cast<int>(level.totalEnemies.size()));
    for (int i = 0; i < wave; ++i) level.totalEnemies[static_cast<size_t>(i)]->setActive(true);

    if (!bombDefusal) return;
    if (currentLevel >= static_cast<int>(bombModel.size()) || !bombModel[static_cast<size_t>(currentLevel)].get()) {
        logError("match", str("LevelsController: no bomb for bomb-defusal level ", currentLevel + 1, " (",
                              bombModel.size(), " bombs)"));
        return;
    }
    bombModel[static_cast<size_t>(currentLevel)]->setActive(true);
}

void LevelsController::reflect(Reflector<LevelsController>& r) {
    r.field("currentLevel", &LevelsController::currentLevel)
        .field("x", &LevelsController::x)
        .op("NextEnemy", &LevelsController::NextEnemy)
        .op("CheckEnemyType", &LevelsController::CheckEnemyType)
        .op("EnemiesInList", &LevelsController::EnemiesInList);
}
