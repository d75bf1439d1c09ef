#pragma once
// LevelsController: the level table of the soldier modes (the campaign's environments and bomb
// defusal). At the scene's first frame it makes the current level's soldiers at their posts, all
// inactive, and wakes the first wave; each soldier death releases the next one, and the last death
// wins the level (bomb defusal is won by the bomb instead).
//
// Sections: fields · the accessor · the level · release order · lifecycle.

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "game/match/Enemy.h"

namespace fl {
class Text;
class World;
}  // namespace fl

class LevelsController : public fl::Behaviour<LevelsController> {
public:
    // ---- fields ----
    std::vector<std::string> enemyPrefab;  // enemy templates by EnemyType
    std::vector<Enemy> levelData;          // index = level - 1
    int currentLevel = 0;                  // 0-based index of the level being played
    fl::Handle<fl::GameObject> doubleRewarded;  // the complete panel's double-reward button
    fl::Handle<fl::Text> doubleCash;            // the doubled reward shown on it
    std::vector<fl::Handle<fl::GameObject>> bombModel;  // one bomb per bomb-defusal level
    int x = 0;                             // the last enemy type resolved

    // ---- the accessor ----
    // The cached controller while it lives, else the scene's first one (cached); null when none.
    static LevelsController* Instance(fl::World& world);

    // ---- the level ----
    // The record played for a 1-based level key: levelData[level - 1], with an out-of-range key
    // taken to the nearest level the table has (logged by whoever reports the key). Null when the
    // table is empty.
    Enemy* record(int level);
    const Enemy* record(int level) const;
    // The record being played (levelData[currentLevel]), or null.
    Enemy* current();

    // ---- release order ----
    // A soldier died and left the level: wakes the first remaining soldier, or wins the level when
    // none is left (outside bomb defusal).
    void NextEnemy();
    // The template index of enemy i of the current level: its type when that is 0-5, else the last
    // type resolved.
    int CheckEnemyType(int i);
    // Switches off the aim outline of every living enemy of the level.
    void EnemiesInList();
    // The soldier's death handling: takes it out of the current level's living enemies. False when
    // it was not one of them.
    bool removeEnemy(const fl::GameObject& enemy);

    // ---- lifecycle ----
    void start() override;  // the enemy set-up
    static void reflect(fl::Reflector<LevelsController>& r);

private:
    void setUpEnemies(Enemy& level, bool bombDefusal);
};
