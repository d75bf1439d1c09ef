/*
 * Fires and reloads a single-muzzle gun with the steps shared by the firearm kinds. update passes
 * the frame's input to firearmFrame; fire shoots, takes one round off and asks for a reload once
 * the clip is empty. reload starts timed coroutines and the HUD indicator, which reloadDone ends.
 */
#include "game/weapons/genericShooter.h"

#include "engine/audio/audio_source.h"
#include "engine/core/world.h"
#include "game/core/SoundController.h"
#include "game/weapons/WeaponHud.h"

using namespace fl;

void genericShooter::update() { firearmFrame({.knife = true}, standardFireInput(), standardAimInput()); }

void genericShooter::fire() {
    if (animationPlaying()) return;
    kickBack(-0.05f, -0.01f);
    viewKick();
    beginFlash();
    castRays(muzzle, false);
    playShot(fireAudioSource, 0.1f, sfxVolume() == 1);
    playClip(fireAnim, fireAnimSpeed);
    currentammo -= 1;
    beginEjectShell(shellejectdelay);
    if (currentammo <= 0) reload();
}

void genericShooter::reload() {
    // The isreloading test keeps a second setreload from starting while one is under way.
    if (animationPlaying() || !canreload || isreloading) return;
    const float L = clipLength(reloadAnim);
    if (SoundController* sound = SoundController::instance(world())) sound->playFromPool(AudioType::Realod);
    startCoroutine(setreload(L));
    startCoroutine(deactivateShell(L * 0.5f));
    playOn(myAudioSource.get(), reloadSound, static_cast<float>(sfxVolume()));
    playClip(reloadAnim);
    weaponhud::reloadStart(world());
}

void genericShooter::reloadDone() { weaponhud::reloadEnd(world()); }
