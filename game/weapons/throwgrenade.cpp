/*
 * Throws a grenade in two stages. throwstuff() finds the player's arsenal, takes one grenade from
 * its count and starts the sound and animation; the throwprojectile() coroutine creates the
 * grenade after a delay and pushes it a frame later.
 */
#include "game/weapons/throwgrenade.h"

#include "engine/anim/animation_player.h"
#include "engine/audio/audio_source.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "game/actors/Grenade.h"
#include "game/core/SoundController.h"
#include "game/weapons/weaponselector.h"

using namespace fl;

void throwgrenade::reflect(Reflector<throwgrenade>& r) {
    r.field("throwforce", &throwgrenade::throwforce)
        .field("ejectdelay", &throwgrenade::ejectdelay)
        .field("projectile", &throwgrenade::projectile)
        .op("throwstuff", &throwgrenade::throwstuff)
        .op("throwprojectile", &throwgrenade::throwprojectile);
}

void throwgrenade::awake() { myanimation = gameObject().getComponent<AnimationPlayer>(); }

void throwgrenade::throwstuff() {
    // The lookups are repeated on later calls until they succeed, so the player may appear after
    // this object does.
    if (!player) player = world().find("playerController");
    if (!inventory)
        if (GameObject* p = player.get()) inventory = p->getComponent<weaponselector>();
    weaponselector* inv = inventory.get();
    AnimationPlayer* a = myanimation.get();
    // One throw at a time, and none without a grenade (the count never goes below zero).
    if (!inv || (a && a->isPlaying()) || inv->grenade - 1 < 0) return;

    // The grenade is paid for at the start of the throw, not at the release.
    inv->grenade -= 1;
    startCoroutine(throwprojectile(ejectdelay));
    if (AudioSource* s = myAudioSource.get(); s && throwSound) {
        s->clip = throwSound;
        s->loop = false;
        s->pitch = 0.9f + 0.1f * random().value();
        s->play();
    }
    if (a && a->hasClip("throwAnim")) a->play("throwAnim");
}

Task throwgrenade::throwprojectile(float waitTime) {
    co_await waitSeconds(waitTime);
    if (projectile.empty()) co_return;
    Transform& hand = transform();
    // The hand's position and rotation are read after the wait, so the grenade leaves from where
    // the hand is at the release.
    Handle<GameObject> grenade(world().instantiate(projectile, hand.position(), hand.rotation()));
    if (GameObject* g = grenade.get())
        if (auto* fuse = g->getComponent<Grenade>()) fuse->thrownByPlayer = true;
    if (SoundController* sound = SoundController::instance(world())) sound->playFromPool(AudioType::Grenade);
    co_await nextFrame();
    // The handle is asked again because the grenade may be gone after the frame's wait. The force
    // is in the grenade's own axes, which it took from the hand: a throwforce of 200 gives 200
    // forward and 50 up.
    if (GameObject* g = grenade.get())
        if (auto* rb = g->getComponent<Rigidbody>()) rb->addRelativeForce(Vec3(0, 0.25f * throwforce, throwforce));
}
