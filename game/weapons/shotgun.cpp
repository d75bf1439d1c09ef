/*
 * Fires and reloads a pump gun through two coroutines that pace themselves by the lengths of their
 * animation clips. fire() and reload() only check whether they may begin and then start
 * fireSequence() or reloadSequence(). Both sequences work on the inherited currentammo and ammo
 * counts.
 */
#include "game/weapons/shotgun.h"

#include "engine/audio/audio_source.h"
#include "engine/core/world.h"
#include "game/player/playercontroller.h"
#include "game/weapons/WeaponHud.h"
#include "game/weapons/weaponselector.h"

using namespace fl;

void shotgun::reflect(Reflector<shotgun>& r) {
    reflectFirearm(r);
    r.field("toreloadAnim", &shotgun::toreloadAnim)
        .field("reloadonceAnim", &shotgun::reloadonceAnim)
        .field("reloadlastAnim", &shotgun::reloadlastAnim)
        .field("pumpAnim", &shotgun::pumpAnim);
}

void shotgun::update() { firearmFrame({}, standardFireInput(), standardAimInput()); }

void shotgun::onstart() {
    FirearmBase::onstart();
    if (GameObject* h = handshell.get()) h->setActive(false);
}

void shotgun::fire() {
    if (animationPlaying()) return;
    kickBack(-0.05f, -0.01f);
    dorecoil();
    startCoroutine(fireSequence());
    // This test depends on fireSequence() having already run as far as its first wait, where the
    // round has been taken off.
    if (currentammo <= 0) reload();
}

Task shotgun::fireSequence() {
    cycling_ = true;
    // The count before the shot is kept because currentammo drops below. With 2 shells loaded the
    // gun pumps and has 1 left; with 1 loaded it skips the pump.
    const int before = currentammo;
    beginFlash();
    castRays(muzzle, true);
    // The last shell's shot sounds whatever the effects setting; every other one only with effects on.
    playShot(fireAudioSource, 0.1f, sfxVolume() == 1 || before <= 1);
    playClip(fireAnim, fireAnimSpeed);
    currentammo -= 1;
    co_await waitSeconds(clipLength(fireAnim) / fireAnimSpeed);
    if (before >= 2) {
        if (sfxVolume() == 1) replay(myAudioSource.get(), pumpSound);
        playClip(pumpAnim);
        beginEjectShell(shellejectdelay);
        co_await waitSeconds(clipLength(pumpAnim));
    }
    cycling_ = false;
}

void shotgun::reload() {
    if (animationPlaying() || !canreload || isreloading) return;
    startCoroutine(reloadSequence());
    weaponhud::reloadStart(world());
}

Task shotgun::reloadSequence() {
    beginReloading(true);
    playClip(toreloadAnim);
    co_await waitSeconds(clipLength(toreloadAnim));
    for (;;) {
        // Tested before each shell, so a full tube or an empty reserve goes straight to the
        // closing clip. With clipSize 8, 6 loaded and 1 in reserve, one cycle gives 7 and 0, and
        // the next pass closes the gun.
        if (currentammo >= clipSize || ammo <= 0) {
            replay(myAudioSource.get(), reloadlastSound);
            playClip(reloadlastAnim);
            beginEjectShell(1.5f * shellejectdelay);
            co_await waitSeconds(clipLength(reloadlastAnim));
            break;
        }
        const float once = clipLength(reloadonceAnim);
        playClip(reloadonceAnim);
        replay(myAudioSource.get(), reloadonceSound);
        if (GameObject* h = handshell.get()) h->setActive(true);
        // The shell changes hands 0.4 of the way through the clip, at 0.4 s of a 1 s clip. A
        // sequence stopped before that has moved nothing for this shell, and the two waits
        // together last the whole clip.
        co_await waitSeconds(0.4f * once);
        ammo -= 1;
        currentammo += 1;
        if (GameObject* h = handshell.get()) h->setActive(false);
        co_await waitSeconds(0.6f * once);
    }
    endReloading();
    weaponhud::reloadEnd(world());
}
