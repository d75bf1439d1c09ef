/*
 * Adds a scope view and a bolt cycle to the shared firearm behaviour. update() runs the common
 * frame and then decides whether the scope is up, while setScoped() keeps the overlay and the
 * rifle model in opposite states. fire() and reload() check their conditions and start coroutines
 * timed by clip lengths, which change the inherited ammunition counts along the way.
 */
#include "game/weapons/sniper.h"

#include "engine/audio/audio_source.h"
#include "engine/core/world.h"
#include "game/player/playercontroller.h"
#include "game/weapons/WeaponCore.h"
#include "game/weapons/WeaponHud.h"
#include "game/weapons/weaponselector.h"

using namespace fl;

void sniper::reflect(Reflector<sniper>& r) {
    reflectFirearm(r);
    r.field("ejectshellAnim", &sniper::ejectshellAnim).field("scoped", &sniper::scoped);
}

void sniper::update() {
    const bool aimInput = standardAimInput();
    firearmFrame({}, standardFireInput(), aimInput);
    // Aimed in once the rifle has reached the eye: the scope takes over the view.
    const bool atEye = glm::distance(transform().localPosition(), aimposition) < 0.01f;
    // The position is measured after firearmFrame(), so the test sees where this frame left the
    // rifle. Releasing the aim input drops the scope at once, without waiting for the rifle to
    // move away.
    setScoped(aimInput && canaim && !retract && atEye);
}

void sniper::setScoped(bool on) {
    scoped = on;
    // Called every frame, so each object is switched only when its state differs from the wanted
    // one.
    if (GameObject* o = scopeOverlay.get(); o && o->activeSelf() != on) o->setActive(on);
    if (GameObject* m = model.get(); m && m->activeSelf() == on) m->setActive(!on);
}

void sniper::onDisable() {
    FirearmBase::onDisable();
    // Takes the overlay down with the rifle; otherwise it could stay on the screen after a weapon
    // change.
    setScoped(false);
}

void sniper::fire() {
    if (animationPlaying()) return;
    startCoroutine(fireSequence());
    if (currentammo <= 0) reload();
}

Task sniper::fireSequence() {
    cycling_ = true;
    const int before = currentammo;
    kickBack(-0.05f, -0.01f);
    dorecoil();
    beginFlash();
    castRays(muzzle, true);
    playShot(fireAudioSource, 0.1f, sfxVolume() == 1 || before <= 1);
    playClip(fireAnim, fireAnimSpeed);
    currentammo -= 1;
    co_await waitSeconds(clipLength(fireAnim) / fireAnimSpeed);
    // Uses the count from before the shot: from 2 rounds the bolt is worked, from 1 it is left for
    // the reload.
    if (before >= 2) {
        playClip(ejectshellAnim);
        if (sfxVolume() == 1) replay(myAudioSource.get(), readySound);
        beginEjectShell(shellejectdelay);
        co_await waitSeconds(clipLength(ejectshellAnim));
    }
    cycling_ = false;
}

void sniper::reload() {
    if (animationPlaying() || !canreload || isreloading) return;
    startCoroutine(reloadSequence());
    weaponhud::reloadStart(world());
}

Task sniper::reloadSequence() {
    beginReloading(true);
    // The last shot left its casing in the chamber: the closing bolt throws it out.
    const bool spentInChamber = currentammo <= 0;
    const float L = clipLength(reloadAnim);
    playOn(myAudioSource.get(), reloadSound, 1.f);
    playClip(reloadAnim);
    // Runs beside this sequence with the same half-length delay, so it comes due as the counts
    // change. For a 3 s clip both fall at 1.5 s.
    startCoroutine(deactivateShell(L * 0.5f));
    co_await waitSeconds(L * 0.5f);
    // Overwrites currentammo, which is why spentInChamber is read at the start of the sequence.
    // Taken after this line, it would describe the new magazine.
    weaponcore::Rounds r = weaponcore::refill(clipSize, ammo);
    ammo = r.ammo;
    currentammo = r.currentammo;
    co_await waitSeconds(L * 0.5f);
    playClip(ejectshellAnim);
    playOn(myAudioSource.get(), readySound, 1.f);
    if (spentInChamber) beginEjectShell(shellejectdelay);
    co_await waitSeconds(clipLength(ejectshellAnim));
    endReloading();
    weaponhud::reloadEnd(world());
}
