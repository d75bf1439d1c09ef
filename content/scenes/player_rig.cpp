#include "content/scenes/player_rig.h"

#include "content/scenes/test_range_scene.h"
#include "content/weapons/weapon_content.h"
#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "game/core/GameSounds.h"
#include "game/player/camerarotate.h"
#include "game/player/playercontroller.h"
#include "game/player/playerrotate.h"

namespace content {
namespace {

using namespace fl;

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

AudioSource& playerSource(World& w, GameObject& player, const char* name) {
    GameObject& o = w.createObject(name, &player.transform());
    AudioSource& s = o.addComponent<AudioSource>();
    s.playOnAwake = false;
    return s;
}

}  // namespace

void buildHealthHud(World& w, GameObject& panel, PlayerHud& hud) {
    GameObject& pain = w.createObject("PainFlash", &panel.transform());
    pain.addComponent<RectTransform>().stretchToParent();
    hud.pain = &pain.addComponent<RawImage>();
    hud.pain->color = Vec4(0.8f, 0.f, 0.f, 0.6f);
    hud.pain->raycastTarget = false;
    pain.setActive(false);

    hud.health = &uiElement<Text>(w, panel, "HealthText", Vec2(0, 1), Vec2(160, 40), Vec2(100, -70));
    hud.health->fontSize = 28;
    hud.bar = &uiElement<Image>(w, panel, "HealthBar", Vec2(0, 1), Vec2(240, 18), Vec2(140, -40));
    hud.bar->type = ImageType::Filled;
    hud.bar->fillMethod = FillMethod::Horizontal;
    hud.bar->color = Vec4(0.2f, 0.85f, 0.3f, 1.f);
    hud.bar->raycastTarget = false;
}

void buildSettingsSliders(World& w, GameObject& parent, PlayerHud& hud, Vec2 anchor, Vec2 offset) {
    GameObject& settings = w.createObject("Settings", &parent.transform());
    settings.addComponent<RectTransform>().place(anchor, Vec2(320, 160), offset);
    uiElement<Text>(w, settings, "SpeedTitle", Vec2(0, 0), Vec2(120, 30), Vec2(60, 20)).text = "Speed";
    hud.speedBar = &uiElement<Slider>(w, settings, "MovementSpeedBar", Vec2(0, 0), Vec2(200, 24), Vec2(160, 55));
    hud.speedLabel = &uiElement<Text>(w, settings, "MoveSpeedValue", Vec2(1, 0), Vec2(60, 30), Vec2(-30, 55));
    uiElement<Text>(w, settings, "SensTitle", Vec2(0, 0), Vec2(120, 30), Vec2(60, 90)).text = "Sensitivity";
    hud.sensBar = &uiElement<Slider>(w, settings, "SensitivityBar", Vec2(0, 0), Vec2(200, 24), Vec2(160, 125));
    hud.sensLabel = &uiElement<Text>(w, settings, "SensPercenetage", Vec2(1, 0), Vec2(60, 30), Vec2(-30, 125));
    for (Slider* s : {hud.speedBar, hud.sensBar}) s->setRange(0.1f, 10.f);
}

GameObject& buildPlayer(World& w, const PlayerHud& hud, Vec3 position) {
    GameObject& player = w.createObject("playerController");
    player.tag = "Player";
    player.setLayer(kPlayerLayer);
    player.transform().setPosition(position);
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
    pc.mask = layerBit(0);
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
    if (hud.speedBar) hud.speedBar->onValueChanged.addOperation(player, "playercontroller", "MovementSpeedApply");
    if (hud.sensBar) hud.sensBar->onValueChanged.addOperation(player, "playerrotate", "SensApply");

    buildWeaponRig(w, player, cam);
    return player;
}

}  // namespace content
