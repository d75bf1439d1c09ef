/*
 * Launches a projectile object in place of tracing rays, and keeps the rocket seen in the tube in
 * step with the clip. fire hides that rocket and spends a round; reload starts the base class's
 * magazine sequence, whose refill calls refilled to show it again.
 */
#include "game/weapons/RPG.h"

#include "engine/audio/audio_source.h"
#include "engine/core/world.h"
#include "game/actors/Rocket.h"

using namespace fl;

void RPG::reflect(Reflector<RPG>& r) {
    reflectFirearm(r);
    r.field("projectile", &RPG::projectile);
}

// With manual reload off, a partly used clip is not topped up on request.
void RPG::update() { firearmFrame({.manualReload = false, .autoShoot = false, .outline = false}, standardFireInput(), standardAimInput()); }

void RPG::onstart() {
    FirearmBase::onstart();
    if (GameObject* r = rocket.get()) r->setActive(currentammo > 0);
}

void RPG::fire() {
    if (animationPlaying()) return;
    if (GameObject* r = rocket.get()) r->setActive(false);
    if (GameObject* at = projectilePos.get(); at && !projectile.empty()) {
        GameObject* flying = world().instantiate(projectile, at->transform().position(), at->transform().rotation());
        // The rocket checks its way out of the tube from the shooter's eye, so a launcher pushed
        // into a wall blows up on the wall's near side instead of beyond it.
        if (Rocket* r = flying ? flying->getComponent<Rocket>() : nullptr) {
            GameObject* eye = weaponcamera.get();
            r->launchedFrom = eye ? eye->transform().position() : transform().position();
            r->owner = player;
        }
    }
    kickBack(-0.08f, -0.04f);
    viewKick();
    playShot(fireAudioSource, 0.1f, true);
    playClip(fireAnim, fireAnimSpeed);
    currentammo -= 1;
    // reload makes its own checks, so while the fire clip plays this call does nothing.
    if (currentammo <= 0) reload();
}

void RPG::reload() {
    if (animationPlaying() || !canreload || isreloading) return;
    // A missing clip gives length 0, and the sequence then gets no waiting time.
    const float L = clipLength(reloadAnim);
    startCoroutine(setreload(L));
    playOn(myAudioSource.get(), reloadSound, 1.f);
    playClip(reloadAnim);
}

void RPG::refilled() {
    // Tests the count because a refill from an empty reserve leaves no rocket to show.
    if (GameObject* r = rocket.get()) r->setActive(currentammo > 0);
}
