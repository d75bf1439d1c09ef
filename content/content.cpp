#include "content/content.h"

#include "content/actors/soldiers.h"
#include "content/effects/effects.h"
#include "content/hud/game_hud.h"
#include "content/models/model_builder.h"
#include "content/scenes/demo_scene.h"
#include "content/scenes/figure_gallery_scene.h"
#include "content/scenes/menu_scene.h"
#include "content/scenes/test_range_scene.h"
#include "content/scenes/showcase_scene.h"
#include "content/scenes/ui_demo_scene.h"
#include "content/weapons/weapon_content.h"
#include "engine/core/world.h"

namespace content {

void registerScenes(fl::World& world) {
    world.registerScene(kBootSceneIndex, "Boot", buildBootScene);
    world.registerScene(kMenuSceneIndex, "Menu", buildMenuScene);
    world.registerScene(kTestRangeSceneIndex, "TestRange", buildTestRangeScene);
    world.registerScene(kDemoSceneIndex, "Demo", buildDemoScene);
    world.registerScene(kUiDemoSceneIndex, "UiDemo", buildUiDemoScene);
    world.registerScene(kShowcaseSceneIndex, "Showcase", buildShowcaseScene);
    world.registerScene(kFigureGallerySceneIndex, "FigureGallery", buildFigureGalleryScene);
    world.setDropScene(kMenuSceneIndex);
}

void registerTemplates(fl::World& world) {
    // Models are built once per world and shared by every prop that shows them.
    if (!world.service<model::ModelLibrary>()) world.addService<model::ModelLibrary>();
    registerDemoTemplates(world);
    registerTestRangeTemplates(world);
    registerWeaponTemplates(world);
    registerSoldierTemplates(world);
    effects::registerEffectTemplates(world);
    registerHudTemplates(world);
}

}  // namespace content
