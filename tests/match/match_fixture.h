#pragma once
// A small soldier level to play the match flow on: a floor, the player, the match screens,
// GameManager and LevelsController with a table the test writes, a bomb per level, a menu scene
// to go home to, and the stored keys of the mode under test.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/runtime/runtime.h"
#include "content/hud/game_hud.h"
#include "content/match/enemy_templates.h"
#include "content/match/match_ui.h"
#include "content/scenes/player_rig.h"
#include "content/scenes/map_kit.h"
#include "content/sound_setup.h"
#include "engine/core/log.h"
#include "engine/nav/nav_components.h"
#include "engine/prefs/prefs_service.h"
#include "engine/render/render_settings.h"
#include "game/actors/SoldierHealth.h"
#include "game/core/Layers.h"
#include "game/core/PrefKeys.h"
#include "game/match/BombDiffuse.h"
#include "game/match/GameManager.h"
#include "game/match/LevelsController.h"
#include "game/player/playercontroller.h"
#include "game/player/playerrotate.h"
#include "game/weapons/weaponselector.h"

namespace fl::test {

inline constexpr int kFixtureScene = 40;
inline constexpr int kFixtureMenu = 1;

// A level of n soldiers standing in a row 30 m north of the spawn, the first `wave` awake.
inline Enemy makeLevel(int n, int wave, Placement spawn = Placement{Vec3(0, 0, 0), 0.f}) {
    Enemy e;
    e.playerSpwanPosition = spawn;
    e.playerRotationAngle = spawn.yaw;
    e.enemiesWave = wave;
    for (int i = 0; i < n; ++i) {
        e.enemiesType.push_back(EnemyType::A);
        e.enemiesPosition.push_back(Placement{Vec3(-10.f + 4.f * i, 0, 30), 180});
    }
    e.bomb = Placement{Vec3(0, 0, 12), 0};
    return e;
}

class MatchWorld {
public:
    MatchWorld() {
        world().registerScene(kFixtureScene, "MatchFixture", [this](World& w) { build(w); });
        // Where Home and Next lead, when the game has no scene there yet.
        for (auto [index, name] : {std::pair{kFixtureMenu, "MenuStandIn"}, std::pair{5, "SnowStandIn"}})
            if (!world().hasSceneIndex(index)) world().registerScene(index, name, [](World& w) { w.createObject("StandIn"); });
    }

    std::vector<Enemy> table{makeLevel(3, 1)};
    bool navMesh = false;  // build the soldiers' mesh over the floor

    // Stores the mode's keys and loads the fixture scene; runs its first frame.
    void play(const std::string& mode, const std::string& campaign, std::string_view levelKey, int level) {
        prefs().setString(PrefKeys::Mode, mode);
        if (!campaign.empty()) prefs().setString(PrefKeys::CampaignMode, campaign);
        if (!levelKey.empty()) prefs().setInt(levelKey, level);
        ASSERT_TRUE(world().loadScene(kFixtureScene));
        world().finishPendingLoad();
        frames(1);
    }
    void playShipment(int level) { play("Campaign", "Shipment", PrefKeys::Level, level); }

    Runtime& rt() { return rt_; }
    World& world() { return rt_.world(); }
    PrefsStore& prefs() { return *prefsOf(world()); }
    GameManager& manager() { return *GameManager::Instance(world()); }
    LevelsController& levels() { return *LevelsController::Instance(world()); }
    playercontroller& player() { return *world().find("playerController")->getComponent<playercontroller>(); }
    void frames(int n) { rt_.runFrames(n); }
    void seconds(float s) { frames(static_cast<int>(s * 60.f + 0.5f)); }
    float timeScale() { return world().time().timeScale(); }
    bool shown(const char* path) {
        GameObject* o = world().findByPath(path);
        return o && o->activeInHierarchy();
    }
    // Which panel of Reference is showing, -1 for none, -2 for more than one.
    int panel() {
        int showing = -1;
        const auto& panels = manager().Reference;
        for (size_t i = 0; i < panels.size(); ++i)
            if (panels[i].get() && panels[i]->activeSelf()) showing = showing == -1 ? static_cast<int>(i) : -2;
        return showing;
    }

    // The level's living soldiers in spawn order.
    std::vector<GameObject*> living() {
        std::vector<GameObject*> out;
        if (Enemy* e = levels().current())
            for (auto& h : e->totalEnemies)
                if (h.get()) out.push_back(h.get());
        return out;
    }
    std::vector<bool> awake() {
        std::vector<bool> out;
        for (GameObject* g : living()) out.push_back(g->activeSelf());
        return out;
    }
    void kill(GameObject& soldier) { soldier.getComponent<SoldierHealth>()->Damage(100000.f); }
    void killFirstAwake() {
        for (GameObject* g : living())
            if (g->activeSelf()) return kill(*g);
        ADD_FAILURE() << "no soldier awake";
    }

private:
    void build(World& w) {
        content::addSoundController(w);
        content::kit::ground(w, "Floor", Vec3(0.f), Vec2(80, 80), Vec4(0.4f, 0.4f, 0.4f, 1.f));
        if (navMesh) w.createObject("NavMesh").addComponent<NavMeshSurface>().layers = static_cast<int>(Layers::bit(Layers::Default));
        LevelsController& lc = w.createObject("LevelsController").addComponent<LevelsController>();
        GameManager& gm = w.createObject("GameManager").addComponent<GameManager>();
        lc.enemyPrefab = content::enemyTemplateNames();
        lc.levelData = table;
        GameObject& player = content::buildPlayer(w, Vec3(0, 0, -20));
        gm.playerController = player.getComponent<playercontroller>();
        const content::GameHud hud = content::buildGameHud(w, player);
        content::MatchUi ui = content::buildMatchUi(w, gm, lc, hud);
        for (size_t i = 0; i < table.size(); ++i) {
            GameObject& bomb = w.createObject("Bomb " + std::to_string(i + 1));
            bomb.transform().setPosition(table[i].bomb ? table[i].bomb->position : Vec3(0.f));
            BoxCollider& zone = bomb.addComponent<BoxCollider>();
            zone.isTrigger = true;
            zone.size = Vec3(4, 2.5f, 4);
            zone.center = Vec3(0, 1.25f, 0);
            bomb.addComponent<BombDiffuse>().bombSlider = ui.bombSlider;
            bomb.setActive(false);
            lc.bombModel.emplace_back(&bomb);
        }
    }

    Runtime rt_;
};

struct MatchTest : ::testing::Test {
    MatchWorld match;
};

}  // namespace fl::test
