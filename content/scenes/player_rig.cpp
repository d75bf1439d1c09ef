/*
 * Assembles the player hierarchy in code and wires its controller to the parts. The body carries
 * the collider and look components; under it hangs the recoil object, which holds the camera and
 * the head, and the weapon root hangs from the camera, so a turn of the recoil object carries
 * view, head and weapon together. The controller is filled once those objects and both audio
 * sources exist, and the weapon rig is built last because it takes the finished player and camera.
 */
#include "content/scenes/player_rig.h"

#include "content/weapons/weapon_content.h"
#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "game/actors/CameraShake.h"
#include "game/core/GameSounds.h"
#include "game/core/Layers.h"
#include "game/player/camerarotate.h"
#include "game/player/playercontroller.h"
#include "game/player/playerrotate.h"

namespace content {
namespace {

using namespace fl;

// The head and weapon animators: idle, moving and in the air.
AnimatorControllerPtr bodyController() {
    // One state graph for both animators. Idle and Move swap around a speed of 0.5, and both
    // comparisons are strict, so a speed of exactly 0.5 keeps the current state.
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
    // Leaving the air needs both grounded and no jump; with grounded alone, a jump flag still set
    // would send Idle straight back to Air. Landing at a run passes through Idle before Move.
    c->addState("Air", 0.5f).setLoop(true)
        .addTransition(AnimTransition::toState("Idle").when("grounded").when("jump", AnimConditionMode::IfNot));
    c->setDefaultState("Idle");
    c->finalize();
    return c;
}

// Each source sits on its own child object, which lets steps and effects play separately while
// both follow the player.
AudioSource& playerSource(World& w, GameObject& player, const char* name) {
    GameObject& o = w.createObject(name, &player.transform());
    AudioSource& s = o.addComponent<AudioSource>();
    s.playOnAwake = false;
    return s;
}

}  // namespace

GameObject& buildPlayer(World& w, Vec3 position) {
    GameObject& player = w.createObject("playerController");
    player.transform().setPosition(position);
    player.tag = "Player";
    player.setLayer(Layers::Player);
    CharacterController& cc = player.addComponent<CharacterController>();
    cc.height = 2;
    // A height of 2 centred at 1 spans 0 to 2 above the origin, which puts the object's position
    // at the feet.
    cc.center = Vec3(0, 1, 0);

    GameObject& recoil = w.createObject("recoilCamera", &player.transform());
    camerarotate& pitch = recoil.addComponent<camerarotate>();
    pitch.normalSens = 2;
    GameObject& cam = w.createObject("MainCamera", &recoil.transform());
    cam.tag = "MainCamera";
    cam.transform().setLocalPosition(Vec3(0, 1.75f, 0));
    cam.addComponent<AudioListener>();
    cam.addComponent<CameraShake>();  // blows and blasts jolt the view
    GameObject& weaponroot = w.createObject("weaponroot", &cam.transform());
    weaponroot.transform().setLocalPosition(Vec3(0.25f, -0.3f, 0.5f));
    AnimatorControllerPtr body = bodyController();
    weaponroot.addComponent<Animator>(body);
    GameObject& headObject = w.createObject("head", &recoil.transform());
    headObject.transform().setLocalPosition(Vec3(0, 1.6f, 0));
    headObject.addComponent<Animator>(body);

    AudioSource& steps = playerSource(w, player, "footsteps");
    AudioSource& effects = playerSource(w, player, "effects");
    // Stays null in a world without an audio system; the player is then built with no clips
    // assigned.
    ClipLibrary* clips = w.service<AudioSystem>() ? &w.service<AudioSystem>()->clips() : nullptr;

    player.addComponent<playerrotate>();

    playercontroller& pc = player.addComponent<playercontroller>();
    pc.mycamera = &cam;
    pc.recoilCamera = &recoil;
    pc.weaponroot = &weaponroot;
    pc.head = &headObject;
    pc.myAudioSource = &steps;
    pc.myAudioSource2 = &effects;
    pc.falldamage = 10;
    pc.mask = Layers::bit(Layers::Default);
    pc.Deadplayer = "Deadplayer";
    if (clips) {
        // The walk loop stands for the whole set: if the library already has it, nothing is
        // registered again and the other clips are expected to be there too.
        if (!clips->has(GameSounds::walkloop)) GameSounds::registerGameSounds(*clips);
        pc.walkloop = clips->get(GameSounds::walkloop);
        pc.runloop = clips->get(GameSounds::runloop);
        pc.crouchloop = clips->get(GameSounds::crouchloop);
        pc.climbloop = clips->get(GameSounds::climbloop);
        pc.jumpclip = clips->get(GameSounds::jumpclip);
        pc.landclip = clips->get(GameSounds::landclip);
        steps.clip = pc.walkloop;
    }
    buildWeaponRig(w, player, cam);
    return player;
}


}  // namespace content
