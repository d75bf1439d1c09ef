/*
 * Feeds shots from a belt whose drawn rounds are switched on and off to match currentammo.
 * showBelt redraws the slots from that count, so it has to run after the count changes: fire calls
 * it after taking a round, and the refilled hook calls it too. reload picks one of two clips by
 * what is left.
 */
#include "game/weapons/machinegun.h"

#include <algorithm>

#include "engine/audio/audio_source.h"
#include "engine/core/world.h"
#include "game/weapons/WeaponCore.h"

using namespace fl;

void machinegun::reflect(Reflector<machinegun>& r) {
    reflectFirearm(r);
    r.field("reload2Anim", &machinegun::reload2Anim);
}

std::array<Handle<GameObject>*, 8> machinegun::belt() {
    return {&bullet1, &bullet2, &bullet3, &bullet4, &bullet5, &bullet6, &bullet7, &bullet8};
}

void machinegun::showBelt() {
    int slot = 1;
    for (Handle<GameObject>* b : belt()) {
        if (GameObject* round = b->get()) round->setActive(weaponcore::beltSlotShown(slot, currentammo));
        ++slot;
    }
}

void machinegun::onstart() {
    FirearmBase::onstart();
    showBelt();
}

void machinegun::update() { firearmFrame({.autoShoot = false, .outline = false}, held("Fire1") || axis("Fire1"), held("Aim") || axis("Aim")); }

void machinegun::fire() {
    if (animationPlaying()) {
        // A refused shot: the round being fed is back on the belt.
        showBelt();
        return;
    }
    // The belt's first drawn round is the one this shot feeds.
    const int slot = std::clamp(currentammo, 1, weaponcore::kBeltSlots);
    // With 100 rounds this is bullet8, with 5 it is bullet5; the lower clamp keeps the index at 0
    // when the clip is empty.
    nextbullet = *belt()[static_cast<size_t>(slot - 1)];

    kickBack(-0.05f, 0.05f);
    viewKick();
    beginFlash();
    castRays(muzzle, false);
    playShot(fireAudioSource, 0.2f, true);
    playClip(fireAnim, fireAnimSpeed);
    currentammo -= 1;
    showBelt();
    // Must follow showBelt, which would switch this round on again: with 99 left, all eight slots
    // are shown.
    if (GameObject* b = nextbullet.get()) b->setActive(false);
    beginEjectShell(shellejectdelay);
    if (currentammo <= 0) reload();
}

void machinegun::reload() {
    if (animationPlaying() || !canreload || isreloading) return;
    // Decided once so that timing, sound and clip agree: 0 rounds with 50 in reserve takes the
    // full reload, 4 with 50 the short one.
    const bool shortReload = weaponcore::shortBeltReload(currentammo, ammo);
    const std::string& clip = shortReload ? reload2Anim : reloadAnim;
    startCoroutine(setreload(clipLength(clip)));
    playOn(myAudioSource.get(), shortReload ? reload2Sound : reloadSound, 1.f);
    playClip(clip);
}
