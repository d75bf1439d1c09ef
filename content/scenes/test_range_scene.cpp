#include "content/scenes/test_range_scene.h"

#include <string>

#include "content/actors/soldiers.h"
#include "content/match/enemy_templates.h"
#include "content/models/props.h"
#include "content/scenes/looks.h"
#include "content/hud/game_hud.h"
#include "content/scenes/player_rig.h"
#include "content/sound_setup.h"

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/world.h"
#include "engine/nav/nav.h"
#include "engine/physics/physics.h"
#include "engine/render/render_components.h"
#include "engine/render/render_settings.h"
#include "content/weapons/weapon_content.h"
#include "game/core/GameSounds.h"
#include "game/core/Layers.h"
#include "game/actors/CoverPoint.h"
#include "game/actors/DeathCamera.h"
#include "game/core/PrefKeys.h"
#include "game/actors/LadderVolume.h"
#include "game/actors/SoldierBrain.h"
#include "game/player/CursorChanger.h"
#include "game/player/camerarotate.h"
#include "game/player/playercontroller.h"
#include "game/player/playerrotate.h"
#include "game/weapons/Lightflicker.h"
#include "game/weapons/Respawn.h"

namespace content {
namespace {

using namespace fl;
using namespace testrange;

// The range's look: concrete greys, with colour only where the player should notice something.
constexpr Vec4 kConcrete{0.55f, 0.56f, 0.58f, 1.f};
constexpr Vec4 kFloorGrey{0.42f, 0.44f, 0.43f, 1.f};

// A box the player collides with, drawn by a child scaled to its size (the collider keeps an
// unscaled object, so its size is its size).
GameObject& solid(World& w, const char* name, Vec3 centre, Vec3 size, Vec4 color = kConcrete) {
    GameObject& o = w.createObject(name);
    o.transform().setPosition(centre);
    o.addComponent<BoxCollider>().size = size;
    addLook(w, o, PrimitiveMesh::Box, size, color);
    return o;
}

void lightTheRange(World& w) {
    GameObject& sun = w.createObject("Sun");
    sun.transform().setEulerAngles(Vec3(50, -30, 0));
    Light& light = sun.addComponent<Light>();
    light.type = LightType::Directional;
    light.intensity = 1.1f;
    if (RenderSettings* look = w.service<RenderSettings>()) {
        look->fog = true;
        look->fogDensity = 0.012f;
    }
}

void buildLevel(World& w) {
    lightTheRange(w);
    solid(w, "Floor", Vec3(0, -0.5f, 0), Vec3(80, 1, 80), kFloorGrey);
    solid(w, "WallNorth", Vec3(0, 3, 40.5f), Vec3(82, 6, 1));
    solid(w, "WallSouth", Vec3(0, 3, -40.5f), Vec3(82, 6, 1));
    solid(w, "WallEast", Vec3(40.5f, 3, 0), Vec3(1, 6, 82));
    solid(w, "WallWest", Vec3(-40.5f, 3, 0), Vec3(1, 6, 82));
    // Two slabs: under the first one can stand but not crouch, under the second only crouch.
    solid(w, "LowCeiling", Vec3(-10, kLowCeilingBottom + 0.25f, 8), Vec3(8, 0.5f, 8));
    solid(w, "CrawlCeiling", Vec3(-10, kCrawlCeilingBottom + 0.25f, 16), Vec3(8, 0.5f, 8));

    // A tower tall enough that stepping off its top is a fall of more than 2 s.
    solid(w, "Tower", Vec3(kTowerX, kTowerHeight * 0.5f, kTowerZ), Vec3(2 * kTowerHalf, kTowerHeight, 2 * kTowerHalf));
    // The ladder on the tower's south face; its volume reaches a little above the top so the
    // climber leaves it with the feet above the edge.
    GameObject& ladder = w.createObject("Ladder");
    ladder.transform().setPosition(Vec3(kTowerX, 0, kTowerZ - kTowerHalf));
    ladder.transform().setRotation(lookRotation(Vec3(0, 0, -1)));
    LadderVolume& volume = ladder.addComponent<LadderVolume>();
    BoxCollider& trigger = ladder.addComponent<BoxCollider>();
    trigger.isTrigger = true;
    trigger.size = Vec3(1.6f, kTowerHeight + 0.3f, 2 * volume.standOff);
    trigger.center = Vec3(0, (kTowerHeight + 0.3f) * 0.5f, volume.standOff);

    // Pick-ups behind the start.
    addLook(w, ladder, PrimitiveMesh::Box, Vec3(1.2f, kTowerHeight, 0.1f), Vec4(0.75f, 0.55f, 0.2f, 1.f),
            Vec3(0, kTowerHeight * 0.5f, -0.05f));

    GameObject& health = solid(w, "HealthPack", Vec3(-4, 0.3f, -6), Vec3(0.6f), Vec4(0.85f, 0.15f, 0.15f, 1.f));
    health.tag = "Health";
    GameObject& grenade = solid(w, "GrenadeCrate", Vec3(4, 0.3f, -6), Vec3(0.6f), Vec4(0.3f, 0.45f, 0.2f, 1.f));
    grenade.tag = "Gernade";

    w.createObject("Cursor").addComponent<CursorChanger>().cursor = "crosshair_cursor";

    // A worn lamp over the pick-ups that flickers.
    solid(w, "LampPost", Vec3(0, 1.6f, -8), Vec3(0.15f, 3.2f, 0.15f), Vec4(0.2f, 0.2f, 0.22f, 1.f));
    GameObject& lamp = w.createObject("FlickeringLamp");
    lamp.transform().setPosition(Vec3(0, 3.3f, -7.6f));
    addLook(w, lamp, PrimitiveMesh::Sphere, Vec3(0.3f), Vec4(1.f, 0.85f, 0.55f, 1.f)).emission = Vec3(2.f, 1.6f, 0.9f);
    Light& bulb = lamp.addComponent<Light>();
    bulb.type = LightType::Point;
    bulb.color = Vec4(1.f, 0.82f, 0.55f, 1.f);
    bulb.range = 9;
    lamp.addComponent<Lightflicker>();

    // Whatever falls out of the range (over a wall, through a gap) comes back to the start.
    GameObject& start = w.createObject("RespawnNode");
    start.transform().setPosition(Vec3(0, 0.2f, -2));
    GameObject& fallOut = w.createObject("FallOutVolume");
    fallOut.transform().setPosition(Vec3(0, -30, 0));
    BoxCollider& below = fallOut.addComponent<BoxCollider>();
    below.isTrigger = true;
    below.size = Vec3(400, 20, 400);
    fallOut.addComponent<Respawn>().RespawnNode = &start;
}

// The west yard: a walled yard entered by one door, where a squad holds posts behind sandbags and a
// crate, with a turret at the back; two friendly soldiers follow the player in.
void buildSquadYard(World& w, GameObject& player) {
    // The yard's south wall with its door, and its east side.
    props::wall(w, Vec3(-28, 0, 24), 0, Vec3(24, 3, 0.3f), {{props::Opening::Door, 0, 1.6f, 2.2f}});
    props::wall(w, Vec3(-16, 0, 32), 90, Vec3(16, 3, 0.3f));
    // Cover for the squad, with a cover point behind each piece (on the side away from the door).
    struct Post {
        Vec3 sandbags;  // where the cover stands
        Vec3 post;      // where the soldier stands
        int type;
    };
    const Post posts[] = {{Vec3(-33.5f, 0, 29), Vec3(-33.5f, 0, 31), 0},
                          {Vec3(-22.5f, 0, 29), Vec3(-22.5f, 0, 31), 4},
                          {Vec3(-28.5f, 0, 33), Vec3(-28.5f, 0, 35.5f), 2}};
    for (const Post& p : posts) {
        if (p.type == 2)
            props::crate(w, p.sandbags, 10, props::Crate::Military);
        else
            props::sandbags(w, p.sandbags, 0, 3.2f, 7);  // chest-high: 1.2 m
        GameObject& cover = w.createObject("CoverPoint");
        cover.transform().setPosition(p.sandbags + Vec3(0, 0, p.type == 2 ? 1.1f : 0.9f));
        cover.addComponent<CoverPoint>();
        if (GameObject* e = w.instantiate(enemyTemplateNames()[static_cast<size_t>(p.type)], p.post, quatFromEuler(Vec3(0, 180, 0))))
            e->setActive(true);  // stored asleep for the levels' waves; here they stand from the start
    }
    // Spare cover further back for whoever falls back.
    props::sandbags(w, Vec3(-21, 0, 36), 0, 2.5f, 7);
    GameObject& spare = w.createObject("CoverPoint");
    spare.transform().setPosition(Vec3(-21, 0, 36.9f));
    spare.addComponent<CoverPoint>();
    w.instantiate(kTurretTemplate, Vec3(-37, 0, 37.5f), quatFromEuler(Vec3(0, 160, 0)));
    // Two friendly soldiers behind the player, one each side, who go where the player goes.
    for (float side : {-1.f, 1.f}) {
        GameObject* f = w.instantiate(kFriendlyTemplate, Vec3(2.2f * side, 0, -2.5f));
        if (!f) continue;
        auto* brain = f->getComponent<SoldierBrain>();
        brain->escort = &player;
        brain->escortOffset = Vec3(2.2f * side, 0, -2.5f);
    }
}

}  // namespace

void buildTestRangeScene(World& w) {
    buildLevel(w);
    GameObject& player = buildPlayer(w);
    buildWeaponTargets(w, Vec3(0.f));
    buildSquadYard(w, player);
    // The soldiers' ground: everything solid on the default layer.
    NavMeshSurface& nav = w.createObject("NavMesh").addComponent<NavMeshSurface>();
    nav.layers = static_cast<int>(Layers::bit(Layers::Default));
    nav.agentRadius = 0.35f;
    nav.agentHeight = 1.8f;
    HudOptions hudOptions;
    hudOptions.mission = "TEST RANGE: three targets downrange, a squad in the west yard, a ladder up the tower";
    hudOptions.pauseButton = false;  // no match here to pause
    GameHud hud = buildGameHud(w, player, hudOptions);
    hud.totalKill->text = "3";
    addSoundController(w);
}

void registerTestRangeTemplates(World& world) {
    // A small body left where the player died.
    world.registerTemplate("Deadplayer", [](World& w, GameObject& root) {
        root.tag = "Dead";
        CapsuleCollider& body = root.addComponent<CapsuleCollider>();
        body.radius = 0.3f;
        body.height = 1.8f;
        body.direction = 2;  // lying along its forward
        body.center = Vec3(0, 0.3f, 0);
        // Its eyes: the player's camera hands the view over to them at the death (the level stays
        // drawn under the fail panel), and they sink to the ground as the body falls.
        GameObject& eyes = w.createObject("DeathCamera", &root.transform());
        eyes.tag = "MainCamera";
        eyes.transform().setLocalPosition(Vec3(0, 1.75f, 0));
        Camera& view = eyes.addComponent<Camera>();
        view.fieldOfView = 65;
        view.cullingMask &= ~static_cast<int>(Layers::bit(Layers::WeaponView));
        eyes.addComponent<AudioListener>();
        eyes.addComponent<DeathCamera>();
    });
}

}  // namespace content
