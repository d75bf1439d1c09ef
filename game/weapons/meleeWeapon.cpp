/*
 * Plays a random swing with its sound and lands the strike later from a coroutine. awake looks up
 * the animation player and the ray component, so it has to run before melee.
 */
#include "game/weapons/meleeWeapon.h"

#include "engine/anim/animation_player.h"
#include "engine/audio/audio_source.h"
#include "engine/core/world.h"
#include "game/weapons/raycastfire.h"

using namespace fl;

void meleeWeapon::reflect(Reflector<meleeWeapon>& r) {
    r.field("firedelay", &meleeWeapon::firedelay)
        .op("melee", &meleeWeapon::melee)
        .op("firedelayed", &meleeWeapon::firedelayed);
}

void meleeWeapon::awake() {
    myanimation = gameObject().getComponent<AnimationPlayer>();
    if (GameObject* r = rayfirer.get()) weaponfirer = r->getComponent<raycastfire>();
}

void meleeWeapon::melee() {
    AnimationPlayer* a = myanimation.get();
    if (a && a->isPlaying()) return;
    if (!attackAnims.empty()) {
        const std::string& swing = attackAnims[static_cast<size_t>(random().range(0, static_cast<int>(attackAnims.size())))];
        if (a && a->hasClip(swing)) a->play(swing);
    }
    if (AudioSource* s = myAudioSource.get(); s && attackSound) {
        s->clip = attackSound;
        s->loop = false;
        s->pitch = 0.9f + 0.1f * random().value();
        s->play();
    }
    // Started whether or not a clip or sound was found, so the strike does not depend on either.
    startCoroutine(firedelayed(firedelay));
}

Task meleeWeapon::firedelayed(float waitTime) {
    co_await waitSeconds(waitTime);
    // The handle is read after the wait, so a component that is gone by then is skipped.
    if (raycastfire* f = weaponfirer.get()) f->fireMelee();
}
