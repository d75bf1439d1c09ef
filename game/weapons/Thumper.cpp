/*
 * Fires two barrels in turn and reloads them round by round. The clip count is the shared state:
 * it picks the barrel that fires, the rounds shown and the length of the reload. fire spends a
 * round, and reloadSequence moves rounds from the reserve, refreshing the visible ones after each
 * step.
 */
#include "game/weapons/Thumper.h"

#include "engine/audio/audio_source.h"
#include "engine/core/world.h"
#include "game/player/playercontroller.h"
#include "game/weapons/WeaponCore.h"
#include "game/weapons/WeaponHud.h"
#include "game/weapons/weaponselector.h"

using namespace fl;

void Thumper::reflect(Reflector<Thumper>& r) {
    reflectFirearm(r);
    r.field("reload2Anim", &Thumper::reload2Anim);
}

void Thumper::update() { firearmFrame({}, standardFireInput(), standardAimInput()); }

// The right barrel holds the clip's last round, the left one the round before it.
void Thumper::showLoadedBarrels() {
    if (GameObject* r = clipShellRight.get()) r->setActive(currentammo >= 1);
    if (GameObject* l = clipShellLeft.get()) l->setActive(currentammo >= 2);
}

void Thumper::onstart() {
    FirearmBase::onstart();
    showLoadedBarrels();
}

void Thumper::fire() {
    if (animationPlaying()) return;
    // Read before the count drops: at 2 the left barrel fires, leaving 1, which selects the right
    // one next.
    const bool last = currentammo == 1;
    const Handle<GameObject>& barrel = last ? muzzleRight : muzzleLeft;
    kickBack(-0.05f, -0.01f);
    startCoroutine(flashAt(barrel, last ? muzzlesmokeright : muzzlesmokeleft));
    dorecoil();
    castRays(barrel, false);
    playShot(fireAudioSource, 0.1f, true);
    playClip(fireAnim, fireAnimSpeed);
    currentammo -= 1;
    if (currentammo <= 0) reload();
}

void Thumper::reload() {
    if (animationPlaying() || !canreload || isreloading) return;
    if (currentammo <= 0) weaponhud::reloadStart(world());
    startCoroutine(reloadSequence());
}

Task Thumper::reloadSequence() {
    // Holds the trigger as well until endReloading, so no shot can change the count between
    // loading steps.
    beginReloading(true);

    // The gun breaks open and the spent casings fly out of the barrels that fired.
    if (currentammo < 2) startCoroutine(ejectFrom(clipShellLeft, 0.f));
    // A count of 1 throws out the left casing only, a count of 0 both.
    if (currentammo < 1) startCoroutine(ejectFrom(clipShellRight, 0.f));
    showLoadedBarrels();
    // Fixed before loading begins, because currentammo changes in the loop and must not alter the
    // clip or the number of steps.
    const bool oneBarrel = currentammo >= 1;
    const std::string& clip = oneBarrel ? reload2Anim : reloadAnim;
    const int steps = oneBarrel ? 1 : 2;
    const float L = clipLength(clip);
    playClip(clip);
    playOn(myAudioSource.get(), oneBarrel ? reload2Sound : reloadSound, 1.f);

    // The loading steps fall evenly through the clip, the gun closes at its end.
    for (int step = 0; step < steps; ++step) {
        // A 3 s clip on an empty gun loads at 1 s and 2 s and closes at 3 s; with one round left,
        // a 3 s clip loads at 1.5 s.
        co_await waitSeconds(L / static_cast<float>(steps + 1));
        weaponcore::Rounds r = weaponcore::loadingStep(clipSize, weaponcore::Rounds{currentammo, ammo});
        currentammo = r.currentammo;
        ammo = r.ammo;
        showLoadedBarrels();
    }
    co_await waitSeconds(L / static_cast<float>(steps + 1));
    endReloading();
    weaponhud::reloadEnd(world());
}
