/*
 * Ties the game's scenes and object templates to a world and answers questions about mode names.
 * registerScenes gives each build index a name and a builder function, while registerTemplates
 * makes sure the shared model library exists and then lets each content area add its own
 * templates. The two mode functions are plain string matches that hold no state.
 */
#include "content/content.h"

#include "content/actors/soldiers.h"
#include "content/effects/effects.h"
#include "content/hud/game_hud.h"
#include "content/match/enemy_templates.h"
#include "content/match/team_deathmatch.h"
#include "content/models/model_builder.h"
#include "content/scenes/campaign_scenes.h"
#include "content/scenes/demo_scene.h"
#include "content/scenes/figure_gallery_scene.h"
#include "content/scenes/menu_scene.h"
#include "content/scenes/test_range_scene.h"
#include "content/scenes/showcase_scene.h"
#include "content/scenes/ui_demo_scene.h"
#include "content/scenes/zombie_town_scene.h"
#include "content/scenes/zombie_yard_scene.h"
#include "content/weapons/weapon_content.h"
#include "content/zombies/zombie_content.h"
#include "engine/core/world.h"

namespace content {

void registerScenes(fl::World& world) {
    world.registerScene(kBootSceneIndex, "Boot", buildBootScene);
    world.registerScene(kMenuSceneIndex, "Menu", buildMenuScene);
    world.registerScene(kShipmentSceneIndex, "Shipment", buildShipmentScene);
    world.registerScene(kDesertSceneIndex, "Desert", buildDesertScene);
    world.registerScene(kZombieSceneIndex, "ZombieTown", buildZombieTownScene);
    world.registerScene(kSnowSceneIndex, "Snow", buildSnowScene);
    world.registerScene(kTestRangeSceneIndex, "TestRange", buildTestRangeScene);
    world.registerScene(kDemoSceneIndex, "Demo", buildDemoScene);
    world.registerScene(kUiDemoSceneIndex, "UiDemo", buildUiDemoScene);
    world.registerScene(kShowcaseSceneIndex, "Showcase", buildShowcaseScene);
    world.registerScene(kFigureGallerySceneIndex, "FigureGallery", buildFigureGalleryScene);
    world.registerScene(kZombieYardSceneIndex, "ZombieYard", buildZombieYardScene);
    // The drop scene is given by build index, so it must be one of those registered above.
    world.setDropScene(kMenuSceneIndex);
}

// The match is exact: "Campaign" is playable, "campaign" is not. A new mode needs a line both here
// and in modeDisplayName.
bool modeIsPlayable(std::string_view mode) {
    return mode == "Campaign" || mode == "BombDiffuse" || mode == "Zombie" || mode == "TeamDeath";
}

// Known modes return literals. An unknown one comes back as it was given, so the result then views
// the caller's characters and lasts only as long as they do.
std::string_view modeDisplayName(std::string_view mode) {
    if (mode == "Campaign") return "the campaign";
    if (mode == "BombDiffuse") return "bomb defusal";
    if (mode == "Zombie") return "zombie mode";
    if (mode == "TeamDeath") return "team deathmatch";
    return mode;
}

// The library is added only when the world has none, so models it already holds are kept.
void registerTemplates(fl::World& world) {
    // Models are built once per world and shared by every prop that shows them.
    if (!world.service<model::ModelLibrary>()) world.addService<model::ModelLibrary>();
    registerDemoTemplates(world);
    registerTestRangeTemplates(world);
    registerWeaponTemplates(world);
    registerSoldierTemplates(world);
    effects::registerEffectTemplates(world);
    registerHudTemplates(world);
    registerEnemyTemplates(world);
    registerTdmTemplates(world);
    registerZombieTemplates(world);
}

}  // namespace content
