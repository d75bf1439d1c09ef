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

void akimboShooter::update() {
    const float dt = time().deltaTime();
    const bool fireInput = standardFireInput();
    manualReload();
    aimRay(true, true);
    spreadToFirer();
    zoom(dt);
    publishClip();
    handOffs(false, true);
    pose(standardAimInput(), dt);
    easeRotation(dt);
    emptyClip(fireInput);
    trigger(fireInput);
}

void akimboShooter::fire() {
    if (animationPlaying()) return;
    const bool second = fireleft;
    fireleft = !fireleft;
    kickBack(-0.05f, -0.01f);
    viewKick();
    startCoroutine(flashAt(second ? muzzle2 : muzzle1, second ? muzzlesmoke2 : muzzlesmoke1));
    castRays(second ? muzzle2 : muzzle1, false);
    if (AudioSource* s = (second ? fireAudioSource2 : fireAudioSource1).get(); s && fireSound) {
        s->clip = fireSound;
        s->pitch = 0.9f + 0.1f * random().value();
        if (sfxVolume() == 1) s->play();
    }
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
