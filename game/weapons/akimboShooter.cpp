/*
 * Runs a pair of pistols on the shared firearm frame, with fireleft as the state that picks the
 * gun. An accepted shot takes its muzzle, smoke, sound, clip and casing port from that one choice,
 * while the rounds come off a common count. A reload starts the HUD indicator and reloadDone ends
 * it.
 */
#include "game/weapons/akimboShooter.h"

#include "engine/audio/audio_source.h"
#include "engine/core/world.h"
#include "game/weapons/WeaponHud.h"

using namespace fl;

void akimboShooter::reflect(Reflector<akimboShooter>& r) {
    reflectFirearm(r);
    r.field("fireAnim1", &akimboShooter::fireAnim1)
        .field("fireAnim2", &akimboShooter::fireAnim2)
        .field("fireleft", &akimboShooter::fireleft);
}

void akimboShooter::update() { firearmFrame({}, standardFireInput(), standardAimInput()); }

void akimboShooter::fire() {
    if (animationPlaying()) return;
    const bool second = fireleft;
    // Flipped only after the refusal above, so a refused shot keeps its turn; second holds the old
    // value for the rest of the shot.
    fireleft = !fireleft;
    kickBack(-0.05f, -0.01f);
    viewKick();
    startCoroutine(flashAt(second ? muzzle2 : muzzle1, second ? muzzlesmoke2 : muzzlesmoke1));
    castRays(second ? muzzle2 : muzzle1, false);
    playShot(second ? fireAudioSource2 : fireAudioSource1, 0.1f, sfxVolume() == 1);
    playClip(second ? fireAnim2 : fireAnim1, fireAnimSpeed);
    currentammo -= 1;
    startCoroutine(ejectFrom(second ? shellPos2 : shellPos1, shellejectdelay));
    if (currentammo <= 0) reload();
}

void akimboShooter::reload() {
    if (animationPlaying() || !canreload || isreloading) return;
    const float L = clipLength(reloadAnim);
    startCoroutine(setreload(L));
    startCoroutine(deactivateShell(L * 0.5f));
    playOn(myAudioSource.get(), reloadSound, 1.f);
    playClip(reloadAnim);
    weaponhud::reloadStart(world());
}

void akimboShooter::reloadDone() { weaponhud::reloadEnd(world()); }
