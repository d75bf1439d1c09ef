/*
 * Turns the stored mode and level into soldiers in the scene, then lets them in as others die.
 * start picks the record from levelData, and setUpEnemies rewrites it to what could really be
 * made, so its types, posts and totalEnemies line up by index. The release calls then work on the
 * record currentLevel points to: removeEnemy takes a dead soldier out, and NextEnemy wakes the
 * next one or completes the game. That order matters, because NextEnemy itself drops only entries
 * whose object is gone.
 */
#include "game/match/LevelsController.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/nav/nav_system.h"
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
    // Tested first because std::clamp needs an upper bound, here the table size, that is not below
    // 1. With 10 records, level 0 gives index 0 and level 99 gives index 9.
    if (levelData.empty()) return nullptr;
    const int index = std::clamp(level, 1, static_cast<int>(levelData.size())) - 1;
    return &levelData[static_cast<size_t>(index)];
}

const Enemy* LevelsController::record(int level) const { return const_cast<LevelsController*>(this)->record(level); }

Enemy* LevelsController::current() {
    // Unlike record, this does not clamp: an index outside the table gives null, and the callers
    // here then do nothing or fall back.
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
    // In the other modes an empty list completes the game; here the bomb decides, so running out
    // of soldiers changes nothing.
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
    // x changes only for a type in range, so a bad entry takes the type resolved before it: with 6
    // types, entries 2, 9, 4 resolve to 2, 2, 4.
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
    // The mode's last level and the table size both limit the key: with a last level of 10 and 8
    // records, key 12 becomes 10, then 8, so index 7. It must be set before setUpEnemies, whose
    // CheckEnemyType calls read the level through current().
    currentLevel = std::min(level, static_cast<int>(levelData.size())) - 1;
    setUpEnemies(levelData[static_cast<size_t>(currentLevel)], mode->mode == match::kBombDiffuse);
}

namespace {

// How far a post may lie from the navigation mesh: a soldier stands on the mesh within this.
constexpr float kPostReach = 0.75f;

// Whether a soldier at the post can walk: true when the scene has no mesh to ask.
bool onNavMesh(const World& world, Vec3 post) {
    const NavSystem* nav = world.service<NavSystem>();
    if (!nav || nav->mesh().empty()) return true;
    NavHit hit;
    // The distance counts height too, so a post 1.0 straight above a flat mesh fails against the
    // reach of 0.75.
    return navSucceeded(nav->samplePosition(post, kPostReach, hit)) && glm::distance(hit.position, post) <= kPostReach;
}

}  // namespace

void LevelsController::setUpEnemies(Enemy& level, bool bombDefusal) {
    level.totalEnemies.clear();
    // Entries that cannot be played are dropped from the record, so its enemy count is the
    // number of soldiers the level really has.
    std::vector<EnemyType> types;
    // Kept entries are gathered aside because the loop still reads the record by its old index i.
    // If the second of three posts is off the mesh, the third soldier is still matched with the
    // third post, and the record ends with two of each.
    std::vector<Placement> posts;
    for (int i = 0; i < static_cast<int>(level.enemiesType.size()); ++i) {
        const int type = CheckEnemyType(i);
        if (type < 0 || type >= static_cast<int>(enemyPrefab.size())) {
            logError("match", str("LevelsController: no enemy template for type ", enemyTypeName(static_cast<EnemyType>(type)),
                                  " (", enemyPrefab.size(), " templates); enemy ", i + 1, " skipped"));
            continue;
        }
        if (i >= static_cast<int>(level.enemiesPosition.size())) {
            logError("match", str("LevelsController: level ", currentLevel + 1, " has no post for enemy ", i + 1, "; skipped"));
            continue;
        }
        const Placement& post = level.enemiesPosition[static_cast<size_t>(i)];
        if (!onNavMesh(world(), post.position)) {
            logError("match", str("LevelsController: level ", currentLevel + 1, ", enemy ", i + 1, ": the post (",
                                  TextCodec<Vec3>::toText(post.position), ") is off the navigation mesh; skipped"));
            continue;
        }
        GameObject* enemy = world().instantiate(enemyPrefab[static_cast<size_t>(type)], post.position,
                                                angleAxis(post.yaw, kUp));
        if (!enemy) continue;  // the world named the missing template
        enemy->setActive(false);  // templates are stored inactive; a wave wakes them
        level.totalEnemies.emplace_back(enemy);
        types.push_back(static_cast<EnemyType>(type));
        posts.push_back(post);
    }
    level.enemiesType = std::move(types);
    level.enemiesPosition = std::move(posts);
    // A wave larger than the number of soldiers made is cut down to it, so the loop stays inside
    // totalEnemies: a wave of 4 with 2 soldiers wakes 2.
    const int wave = std::min(level.enemiesWave, static_cast<int>(level.totalEnemies.size()));
    for (int i = 0; i < wave; ++i) level.totalEnemies[static_cast<size_t>(i)]->setActive(true);

    if (!bombDefusal) return;
    // The bombs share the level index with levelData; a short list and an entry whose object is
    // gone are reported alike, and the soldiers stay in place.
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
