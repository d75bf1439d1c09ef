/*
 * Spins a set of barrels up and down and lets the gun shoot only while they turn fast enough. Each
 * frame update() runs the shared firearm steps, picks a target spin and pitch from the input,
 * eases the current values toward them, and from those turns the barrels, drives the servo sound
 * and sets canfire. fire() and reload() act on the ammunition state inherited from FirearmBase.
 * The current spin, wantedspeed, links the parts: update() changes it, fire() tests it and
 * onDisable() clears it.
 */
#include "game/weapons/minigun.h"

#include "engine/audio/audio_source.h"
#include "engine/core/world.h"
#include "game/weapons/WeaponCore.h"

using namespace fl;

void minigun::reflect(Reflector<minigun>& r) {
    reflectFirearm(r);
    r.field("barrelrotatedirection", &minigun::barrelrotatedirection)
        .field("barrelsrotatespeed", &minigun::barrelsrotatespeed)
        .field("wantedspeed", &minigun::wantedspeed)
        .field("wantedpitch", &minigun::wantedpitch)
        .field("pitchspeed", &minigun::pitchspeed);
}

void minigun::update() {
    const float dt = time().deltaTime();
    const bool fireInput = standardFireInput();
    const bool spinInput = held("Fire1") || axis("Aim");
    manualReload();
    aimRay(true, false);
    spreadToFirer();
    zoom(dt);
    publishClip();
    handOffs(false, true);

    // Spinning is this gun's aiming: the aiming spread and pose while the spin input is held.
    pose(spinInput, dt);
    // A rotary gun kicks whether it spins or not.
    recoil = maxrecoil;
    // Only the targets jump here. The current spin and pitch follow through zoomStep below, so
    // releasing the input lets the barrels run down instead of stopping dead.
    if (spinInput && canaim && !retract) {
        barrelsrotatespeed = weaponcore::kMinigunSpin;
        pitchspeed = 1.0f;
    } else {
        barrelsrotatespeed = 0;
        pitchspeed = 0.3f;
    }
    // This step comes before the barrel turn, the servo test and the canfire test, so all three
    // work from this frame's spin.
    wantedspeed = weaponcore::zoomStep(wantedspeed, barrelsrotatespeed, dt);
    wantedpitch = weaponcore::zoomStep(wantedpitch, pitchspeed, dt);
    if (GameObject* b = barrels.get())
        b->transform().setLocalRotation(b->transform().localRotation() *
                                        quatFromEuler(barrelrotatedirection * dt * wantedspeed));
    if (AudioSource* servo = servoAudioSource.get()) {
        servo->pitch = wantedpitch;
        // The isPlaying() tests in both branches make stop and play happen once per change;
        // without them the hum would restart from its beginning every frame.
        if (wantedspeed < weaponcore::kServoSilentBelow) {
            if (servo->isPlaying()) servo->stop();
        } else if (!servo->isPlaying() && servosound) {
            servo->clip = servosound;
            servo->loop = true;
            servo->play();
        }
    }
    // It fires only once the barrels are up to speed.
    if (!retract) canfire = wantedspeed >= weaponcore::kMinigunFiringSpin;

    easeRotation(dt);
    emptyClip(fireInput);
    // The gun does not zoom, so the crosshair stays while it spins.
    trigger(fireInput, false);
}

void minigun::onDisable() {
    FirearmBase::onDisable();
    // With the spin back at zero, the gun has to spin up again after it is re-enabled before
    // fire() does anything.
    wantedspeed = 0;
    wantedpitch = 0;
    if (AudioSource* servo = servoAudioSource.get()) servo->stop();
}

void minigun::fire() {
    // The threshold is the one that sets canfire in update(), so a direct call at too low a spin
    // spends no round.
    if (animationPlaying() || wantedspeed < weaponcore::kMinigunFiringSpin) return;
    kickBack(-0.05f, -0.01f);
    viewKick();
    beginFlash();
    castRays(muzzle, false);
    playShot(fireAudioSource, 0.1f, true);
    playClip(fireAnim, fireAnimSpeed);
    currentammo -= 1;
    beginEjectShell(shellejectdelay);
    if (currentammo <= 0) reload();
}

void minigun::reload() {
    if (animationPlaying() || !canreload || isreloading) return;
    const float L = clipLength(reloadAnim);
    startCoroutine(setreload(L));
    playOn(myAudioSource.get(), reloadSound, 1.f);
    playClip(reloadAnim);
}
