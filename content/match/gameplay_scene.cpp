#include "content/match/gameplay_scene.h"

#include "content/ads/ads_content.h"
#include "content/hud/game_hud.h"
#include "content/levels/level_table.h"
#include "content/match/enemy_templates.h"
#include "content/match/match_ui.h"
#include "content/match/team_deathmatch.h"
#include "content/scenes/looks.h"
#include "content/scenes/player_rig.h"
#include "content/sound_setup.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/nav/nav_components.h"
#include "engine/physics/physics.h"
#include "engine/prefs/prefs_service.h"
#include "engine/render/render_components.h"
#include "engine/render/render_settings.h"
#include "engine/ui/selectable.h"
#include "game/ads/Banner.h"
#include "game/core/Layers.h"
#include "game/core/PrefKeys.h"
#include "game/match/BombDiffuse.h"
#include "game/match/GameManager.h"
#include "game/match/LevelsController.h"
#include "game/match/MatchModes.h"
#include "game/player/CursorChanger.h"
#include "game/player/playercontroller.h"

namespace content {
namespace {

using namespace fl;

// The level table the stored mode plays in this scene: bomb defusal's where the scene hosts it,
// else the environment's campaign. A file with nothing playable leaves the map's fallback level.
std::vector<Enemy> levelsFor(World& w, const Environment& env, bool& bombDefusal) {
    PrefsStore* prefs = prefsOf(w);
    const match::ModeInfo* mode = prefs ? match::storedMode(*prefs) : nullptr;
    bombDefusal = mode && mode->mode == match::kBombDiffuse && !env.bombFile.empty();
    const match::ModeInfo* table = bombDefusal ? match::findMode(match::kBombDiffuse, "")
                                               : match::findMode(match::kCampaign, env.name);
    const std::string_view file = bombDefusal ? env.bombFile : env.levelFile;
    LevelTable t = loadLevelTable(levelFilePath(file), table->lastLevel(), bombDefusal);
    if (t.ok()) return std::move(t.levels);
    logError("levels", str(env.name, ": no playable level in ", file, "; every level plays the map's fallback level"));
    Enemy fallback;
    fallback.playerSpwanPosition = env.fallbackSpawn;
    fallback.playerRotationAngle = env.fallbackSpawn.yaw;
    fallback.enemiesType = {EnemyType::A};
    fallback.enemiesPosition = {env.fallbackPost};
    if (bombDefusal) fallback.bomb = env.fallbackPost;
    return {fallback};
}

// A bomb of bomb defusal: a charge on the ground inside a marked zone the player has to hold.
GameObject& buildBomb(World& w, const Placement& at, int level, Slider* progress) {
    GameObject& bomb = w.createObject("Bomb " + std::to_string(level));
    bomb.transform().setPosition(at.position);
    bomb.transform().setRotation(angleAxis(at.yaw, kUp));
    addLook(w, bomb, PrimitiveMesh::Box, Vec3(0.6f, 0.3f, 0.4f), Vec4(0.18f, 0.2f, 0.16f, 1.f), Vec3(0, 0.15f, 0));
    MeshRenderer& lamp = addLook(w, bomb, PrimitiveMesh::Sphere, Vec3(0.08f), Vec4(1.f, 0.1f, 0.05f, 1.f), Vec3(0.2f, 0.33f, 0));
    lamp.emission = Vec3(3.f, 0.2f, 0.1f);
    addLook(w, bomb, PrimitiveMesh::Cylinder, Vec3(5.f, 0.01f, 5.f), Vec4(1.f, 0.35f, 0.1f, 0.25f), Vec3(0, 0.02f, 0));
    BoxCollider& zone = bomb.addComponent<BoxCollider>();
    zone.isTrigger = true;
    zone.size = Vec3(5.f, 2.5f, 5.f);
    zone.center = Vec3(0, 1.25f, 0);
    bomb.addComponent<BombDiffuse>().bombSlider = progress;
    bomb.setActive(false);  // the level's own bomb is switched on at set-up
    return bomb;
}

}  // namespace

void applyEnvironmentLook(World& w, const EnvironmentLook& look) {
    if (RenderSettings* r = w.service<RenderSettings>()) {
        r->skyTopColor = look.skyTop;
        r->skyHorizonColor = look.skyHorizon;
        r->skyGroundColor = look.skyGround;
        r->ambientLight = look.ambient;
        r->ambientGroundColor = look.ambientGround;
        r->skybox.setFloat("_CloudCover", look.cloudCover);
        r->fog = look.fog;
        r->fogColor = look.fogColor;
        r->fogDensity = look.fogDensity;
        r->skybox.setFloat("_Rotation", 0.f);
    }
    GameObject& sun = w.createObject("Sun");
    sun.transform().setEulerAngles(look.sunEuler);
    Light& light = sun.addComponent<Light>();
    light.type = LightType::Directional;
    light.color = look.sunColor;
    light.intensity = look.sunIntensity;
}

void buildGameplayScene(World& w, const Environment& env) {
    applyEnvironmentLook(w, env.look);
    env.buildMap(w);
    const PrefsStore* prefs = prefsOf(w);
    const std::string mode = prefs ? prefs->getString(PrefKeys::Mode) : std::string();
    const bool teamDeath = mode == match::kTeamDeath;
    addGameServices(w);  // a level started on its own (--level) has its ads and analytics too
    // The banner host, switched on by the sound controller when the device is online.
    GameObject& bannerHost = w.createObject("BannerAd");
    bannerHost.addComponent<Banner>();
    bannerHost.setActive(false);
    addSoundController(w, &bannerHost);  // first to start, so the opening sound finds its pools

    // The soldiers' mesh, built from the map's solids once the scene has loaded.
    NavMeshSurface& surface = w.createObject("NavMesh").addComponent<NavMeshSurface>();
    surface.layers = static_cast<int>(Layers::bit(Layers::Default));
    surface.agentRadius = 0.4f;

    // The level controller starts first: its set-up drops what cannot be played, and the
    // manager's opening then shows the level's real enemy count.
    LevelsController& levels = w.createObject("LevelsController").addComponent<LevelsController>();
    GameManager& manager = w.createObject("GameManager").addComponent<GameManager>();
    levels.enemyPrefab = enemyTemplateNames();
    bool bombDefusal = false;
    levels.levelData = levelsFor(w, env, bombDefusal);

    GameObject& player = buildPlayer(w, env.fallbackSpawn.position);
    manager.playerController = player.getComponent<playercontroller>();
    HudOptions hudOptions;
    hudOptions.mission = mode == match::kBombDiffuse ? "FIND THE BOMB AND DEFUSE IT"
                         : teamDeath                 ? "FIRST TEAM TO 30 KILLS WINS"
                                                     : "ELIMINATE ALL ENEMIES";
    const GameHud hud = buildGameHud(w, player, hudOptions);
    MatchUi ui = buildMatchUi(w, manager, levels, hud);
    // The level's line on the HUD and the level's soldiers are the campaign's; a match switches them off.
    Transform* levelLine = hud.gameplay ? hud.gameplay->transform().find("LevelPanel") : nullptr;
    GameObject* const campaignOnly[] = {levelLine ? &levelLine->gameObject() : nullptr, &levels.gameObject()};
    buildTeamDeathmatch(w, env.tdm, teamDeath, manager, player, hud, campaignOnly);
    if (bombDefusal)
        for (size_t i = 0; i < levels.levelData.size(); ++i)
            if (const auto& bomb = levels.levelData[i].bomb)
                levels.bombModel.emplace_back(&buildBomb(w, *bomb, static_cast<int>(i) + 1, ui.bombSlider));
    w.createObject("Cursor").addComponent<CursorChanger>().cursor = "crosshair_cursor";
}

}  // namespace content
