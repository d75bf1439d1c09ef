/*
 * Runs a melee weapon whose attack is a swing clip followed by a delayed ray through the
 * raycastfire component. onstart resets the weapon, loads its ray values into that component and
 * allows attacks; start and doNormal both go through it. update then eases cameras and pose,
 * starts grenade throws and calls fire while Knife is held. While the clip player runs, neither a
 * swing nor a throw starts. The retract flag links the throw coroutine to the pose, which update
 * keeps tucked away until the coroutine clears it.
 */
#include "game/weapons/PunchHit.h"

#include "engine/anim/animation_player.h"
#include "engine/audio/audio_source.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/render/render_components.h"
#include "game/player/playercontroller.h"
#include "game/weapons/WeaponCore.h"
#include "game/weapons/raycastfire.h"
#include "game/weapons/weaponselector.h"

using namespace fl;

void PunchHit::reflect(Reflector<PunchHit>& r) {
    r.field("normalposition", &PunchHit::normalposition)
        .field("speed", &PunchHit::speed)
        .field("fireAnimsA", &PunchHit::fireAnimsA)
        .field("hideA", &PunchHit::hideA)
        .field("normalFOV", &PunchHit::normalFOV)
        .field("weaponnormalFOV", &PunchHit::weaponnormalFOV)
        .field("isA", &PunchHit::isA)
        .field("inaccuracy", &PunchHit::inaccuracy)
        .field("force", &PunchHit::force)
        .field("damage", &PunchHit::damage)
        .field("range", &PunchHit::range)
        .field("retractPos", &PunchHit::retractPos)
        .field("retract", &PunchHit::retract)
        .field("wantedrotation", &PunchHit::wantedrotation)
        .op("onstart", &PunchHit::onstart)
        .op("doNormal", &PunchHit::doNormal)
        .op("doRetract", &PunchHit::doRetract)
        .op("fire", &PunchHit::fire)
        .op("firedelayed", &PunchHit::firedelayed)
        .op("setThrowGrenade", &PunchHit::setThrowGrenade);
}

bool PunchHit::clipPlaying() const {
    AnimationPlayer* a = myanimation.get();
    return a && a->isPlaying();
}

void PunchHit::findInventory() {
    // Called every frame from update, so a selector that turns up late is still found; once the
    // handle resolves, the lookup stops.
    if (inventory) return;
    if (GameObject* p = player.get()) inventory = p->getComponent<weaponselector>();
}

void PunchHit::awake() {
    if (GameObject* r = rayfirer.get()) weaponfirer = r->getComponent<raycastfire>();
    if (GameObject* p = player.get()) playercontrol = p->getComponent<playercontroller>();
    myanimation = gameObject().getComponent<AnimationPlayer>();
}

void PunchHit::start() {
    if (AnimationPlayer* a = myanimation.get()) a->stop();
    onstart();
}

void PunchHit::onstart() {
    if (AudioSource* s = myAudioSource.get()) s->stop();
    if (AudioSource* s = fireAudioSource.get()) s->stop();
    retract = false;
    if (AnimationPlayer* a = myanimation.get()) a->stop();

    if (!weaponfirer)
        if (GameObject* r = rayfirer.get()) weaponfirer = r->getComponent<raycastfire>();
    // Written here and not in update, so changed fields reach the component only when onstart runs
    // again.
    if (raycastfire* f = weaponfirer.get()) {
        f->inaccuracy = inaccuracy;
        f->range = range;
        f->force = force;
        f->damage = damage;
        f->projectilecount = 1;
    }

    findInventory();
    // No crosshair with the fists.
    if (weaponselector* inv = inventory.get()) inv->showAIM(false);

    if (AudioSource* s = myAudioSource.get(); s && s->clip) {
        s->loop = false;
        s->play();
    }
    isA = true;
}

void PunchHit::doNormal() {
    retract = false;
    onstart();
}

void PunchHit::doRetract() {
    if (!isA) return;
    if (AnimationPlayer* a = myanimation.get(); a && a->hasClip(hideA)) a->play(hideA);
}

void PunchHit::update() {
    const float dt = time().deltaTime();
    findInventory();
    weaponselector* inv = inventory.get();

    // 1. The fists hold no clip.
    if (inv) inv->currentammo = 0;

    // 2. Zoom back to the everyday fields of view.
    if (Camera* main = Camera::main(world())) main->fieldOfView = weaponcore::zoomStep(main->fieldOfView, normalFOV, dt);
    if (GameObject* wc = weaponcamera.get())
        if (auto* cam = wc->getComponent<Camera>())
            cam->fieldOfView = weaponcore::zoomStep(cam->fieldOfView, weaponnormalFOV, dt);

    // 3. A grenade, at most one a second of level time.
    Input* input = world().service<Input>();
    const float sinceLoad = time().timeSinceLevelLoad();
    // The time of the last throw is kept in the selector, not in this weapon: after a throw at 10
    // s the next must come later than 11 s.
    if (inv && input && input->getButton("ThrowGrenade") && !clipPlaying() && inv->grenade >= 1 &&
        sinceLoad > inv->lastGrenade + 1.f) {
        inv->lastGrenade = sinceLoad;
        startCoroutine(setThrowGrenade());
    }

    // 4-5. Pose and rotation.
    const float step = speed * dt;
    Transform& t = transform();
    // Tucking away moves at twice the easing speed: with speed 2 and a 0.02 s frame, up to 0.08
    // units, against 0.04 on the way back.
    if (retract) {
        t.setLocalPosition(moveTowards(t.localPosition(), retractPos, 2 * step));
    } else {
        wantedrotation = Vec3(0.f);
        t.setLocalPosition(moveTowards(t.localPosition(), normalposition, step));
    }
    // The factor is a share of the remaining turn, 0.12 for that same frame, so the rotation slows
    // as it nears its target.
    t.setLocalRotation(lerp(t.localRotation(), quatFromEuler(wantedrotation), 3 * step));

    // 6. The attack.
    if (input && (input->getButton("Knife") || input->getAxis("Knife") > 0.1f)) fire();
}

void PunchHit::fire() {
    // A held button calls this every frame, so the clip check is what spaces the swings.
    if (clipPlaying() || !isA) return;
    if (AudioSource* s = fireAudioSource.get(); s && s->clip) {
        s->pitch = 0.98f + 0.1f * random().value();
        s->play();
    }
    if (AnimationPlayer* a = myanimation.get(); a && a->hasClip(fireAnimsA)) {
        a->defaultClip = fireAnimsA;
        a->play(fireAnimsA);
    }
    startCoroutine(firedelayed(0.3f));
}

Task PunchHit::firedelayed(float waitTime) {
    co_await waitSeconds(waitTime);
    // Resolved after the wait, since the component may have gone during those 0.3 s.
    if (raycastfire* f = weaponfirer.get()) f->fireMelee();
}

Task PunchHit::setThrowGrenade() {
    // A local copy, so the object switched off at the end is the one switched on here even if the
    // field changes meanwhile.
    Handle<GameObject> thrower = grenadethrower;
    if (!thrower) co_return;
    retract = true;
    thrower->setActive(true);
    thrower->broadcastMessage("throwstuff");
    auto* clips = thrower->getComponent<AnimationPlayer>();
    // Without a throwAnim clip the wait is 0 s.
    co_await waitSeconds(clips && clips->hasClip("throwAnim") ? clips->clipLength("throwAnim") : 0.f);
    retract = false;
    if (thrower) thrower->setActive(false);
}
