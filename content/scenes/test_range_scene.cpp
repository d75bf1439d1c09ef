#include "content/scenes/test_range_scene.h"

#include <string>

#include "content/scenes/looks.h"
#include "content/sound_setup.h"

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/render/render_components.h"
#include "engine/render/render_settings.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "content/weapons/weapon_content.h"
#include "game/core/GameSounds.h"
#include "game/core/Layers.h"
#include "game/core/PrefKeys.h"
#include "game/actors/LadderVolume.h"
#include "game/player/CursorChanger.h"
#include "game/player/camerarotate.h"
#include "game/player/playercontroller.h"
#include "game/player/playerrotate.h"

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

// The head and weapon animators: idle, moving and in the air.
AnimatorControllerPtr bodyController() {
    auto c = std::make_shared<AnimatorController>("PlayerBody");
    c->addBool("jump").addBool("grounded", true).addFloat("speed");
    c->addState("Idle", 1.f).setLoop(true)
        .addTransition(AnimTransition::toState("Move").when("speed", AnimConditionMode::Greater, 0.5f))
        .addTransition(AnimTransition::toState("Air").when("jump"))
        .addTransition(AnimTransition::toState("Air").when("grounded", AnimConditionMode::IfNot));
    c->addState("Move", 0.6f).setLoop(true)
        .addTransition(AnimTransition::toState("Idle").when("speed", AnimConditionMode::Less, 0.5f))
        .addTransition(AnimTransition::toState("Air").when("jump"))
        .addTransition(AnimTransition::toState("Air").when("grounded", AnimConditionMode::IfNot));
    c->addState("Air", 0.5f).setLoop(true)
        .addTransition(AnimTransition::toState("Idle").when("grounded").when("jump", AnimConditionMode::IfNot));
    c->setDefaultState("Idle");
    c->finalize();
    return c;
}

template <class T>
T& uiElement(World& w, GameObject& parent, const char* name, Vec2 anchor, Vec2 size, Vec2 offset) {
    GameObject& o = w.createObject(name, &parent.transform());
    o.addComponent<RectTransform>().place(anchor, size, offset);
    return o.addComponent<T>();
}

struct Hud {
    Text* health;
    Image* bar;
    RawImage* pain;
    Slider* speedBar;
    Text* speedLabel;
    Slider* sensBar;
    Text* sensLabel;
};

Hud buildHud(World& w) {
    GameObject& canvas = w.createObject("HUD");
    canvas.addComponent<Canvas>();
    Hud hud{};
    // The pain overlay first, so the rest of the HUD draws over it; shown by the pain flash.
    GameObject& pain = w.createObject("PainFlash", &canvas.transform());
    pain.addComponent<RectTransform>().stretchToParent();
    hud.pain = &pain.addComponent<RawImage>();
    hud.pain->color = Vec4(0.8f, 0.f, 0.f, 0.6f);
    hud.pain->raycastTarget = false;
    pain.setActive(false);

    hud.health = &uiElement<Text>(w, canvas, "HealthText", Vec2(0, 1), Vec2(160, 40), Vec2(100, -70));
    hud.health->fontSize = 28;
    hud.bar = &uiElement<Image>(w, canvas, "HealthBar", Vec2(0, 1), Vec2(240, 18), Vec2(140, -40));
    hud.bar->type = ImageType::Filled;
    hud.bar->fillMethod = FillMethod::Horizontal;
    hud.bar->color = Vec4(0.2f, 0.85f, 0.3f, 1.f);

    GameObject& settings = w.createObject("Settings", &canvas.transform());
    settings.addComponent<RectTransform>().place(Vec2(1, 0), Vec2(320, 160), Vec2(-180, 100));
    uiElement<Text>(w, settings, "SpeedTitle", Vec2(0, 0), Vec2(120, 30), Vec2(60, 20)).text = "Speed";
    hud.speedBar = &uiElement<Slider>(w, settings, "MovementSpeedBar", Vec2(0, 0), Vec2(200, 24), Vec2(160, 55));
    hud.speedLabel = &uiElement<Text>(w, settings, "MoveSpeedValue", Vec2(1, 0), Vec2(60, 30), Vec2(-30, 55));
    uiElement<Text>(w, settings, "SensTitle", Vec2(0, 0), Vec2(120, 30), Vec2(60, 90)).text = "Sensitivity";
    hud.sensBar = &uiElement<Slider>(w, settings, "SensitivityBar", Vec2(0, 0), Vec2(200, 24), Vec2(160, 125));
    hud.sensLabel = &uiElement<Text>(w, settings, "SensPercenetage", Vec2(1, 0), Vec2(60, 30), Vec2(-30, 125));
    for (Slider* s : {hud.speedBar, hud.sensBar}) s->setRange(PrefKeys::kSliderMin, PrefKeys::kSliderMax);
    return hud;
}

AudioSource& playerSource(World& w, GameObject& player, const char* name) {
    GameObject& o = w.createObject(name, &player.transform());
    AudioSource& s = o.addComponent<AudioSource>();
    s.playOnAwake = false;
    return s;
}

void buildPlayer(World& w, const Hud& hud) {
    GameObject& player = w.createObject("playerController");
    player.tag = "Player";
    player.setLayer(Layers::Player);
    CharacterController& cc = player.addComponent<CharacterController>();
    cc.height = 2;
    cc.center = Vec3(0, 1, 0);

    GameObject& recoil = w.createObject("recoilCamera", &player.transform());
    camerarotate& pitch = recoil.addComponent<camerarotate>();
    pitch.normalSens = 2;
    GameObject& cam = w.createObject("MainCamera", &recoil.transform());
    cam.tag = "MainCamera";
    cam.transform().setLocalPosition(Vec3(0, 1.75f, 0));
    cam.addComponent<AudioListener>();
    GameObject& weaponroot = w.createObject("weaponroot", &cam.transform());
    weaponroot.transform().setLocalPosition(Vec3(0.25f, -0.3f, 0.5f));
    AnimatorControllerPtr body = bodyController();
    weaponroot.addComponent<Animator>(body);
    GameObject& headObject = w.createObject("head", &recoil.transform());
    headObject.transform().setLocalPosition(Vec3(0, 1.6f, 0));
    headObject.addComponent<Animator>(body);

    AudioSource& steps = playerSource(w, player, "footsteps");
    AudioSource& effects = playerSource(w, player, "effects");
    ClipLibrary* clips = w.service<AudioSystem>() ? &w.service<AudioSystem>()->clips() : nullptr;

    playerrotate& yaw = player.addComponent<playerrotate>();
    yaw.SensitivityBar = hud.sensBar;
    yaw.SensPercenetage = hud.sensLabel;

    playercontroller& pc = player.addComponent<playercontroller>();
    pc.mycamera = &cam;
    pc.recoilCamera = &recoil;
    pc.weaponroot = &weaponroot;
    pc.head = &headObject;
    pc.healthtext = hud.health;
    pc.HealthBar = hud.bar;
    pc.painflashtexture = hud.pain;
    pc.MovementSpeedBar = hud.speedBar;
    pc.MoveSpeedValue = hud.speedLabel;
    pc.myAudioSource = &steps;
    pc.myAudioSource2 = &effects;
    pc.falldamage = 10;
    pc.mask = Layers::bit(Layers::Default);
    pc.Deadplayer = "Deadplayer";
    if (clips) {
        if (!clips->has(GameSounds::walkloop)) GameSounds::registerGameSounds(*clips);
        pc.walkloop = clips->get(GameSounds::walkloop);
        pc.runloop = clips->get(GameSounds::runloop);
        pc.crouchloop = clips->get(GameSounds::crouchloop);
        pc.climbloop = clips->get(GameSounds::climbloop);
        pc.jumpclip = clips->get(GameSounds::jumpclip);
        pc.landclip = clips->get(GameSounds::landclip);
        steps.clip = pc.walkloop;
    }
    // The sliders apply as they move.
    hud.speedBar->onValueChanged.addOperation(player, "playercontroller", "MovementSpeedApply");
    hud.sensBar->onValueChanged.addOperation(player, "playerrotate", "SensApply");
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
}

}  // namespace

void buildTestRangeScene(World& w) {
    buildLevel(w);
    Hud hud = buildHud(w);
    buildPlayer(w, hud);
    if (GameObject* player = w.find("playerController"))
        if (GameObject* cam = w.find("playerController/recoilCamera/MainCamera")) buildWeaponRig(w, *player, *cam);
    buildWeaponTargets(w, Vec3(0.f));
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
    });
}

}  // namespace content
