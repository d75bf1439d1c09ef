/*
 * Runs the shared behaviour of a held gun: aiming pose, zoom, recoil, ammunition, reloading, and
 * tucking itself away for a grenade, punch or melee swing. firearmFrame runs the steps in a fixed
 * order in which later steps correct the flags set by earlier ones, above all canfire. Timed work
 * lives in coroutines that talk to those steps through isreloading, retract, canaim and canfire. A
 * reload also locks climbing and weapon switching on the player, so the paths that end or
 * interrupt it must release both. onDisable and onstart together tidy up whatever was cut short
 * when the weapon was hidden.
 */
#include "game/weapons/FirearmBase.h"

#include "engine/anim/animation_player.h"
#include "engine/audio/audio_source.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/prefs/prefs_service.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_components.h"
#include "game/actors/Outline.h"
#include "game/actors/SoldierRoster.h"
#include "game/actors/SoldierHealth.h"
#include "game/actors/SoldierHitBox.h"
#include "game/core/Layers.h"
#include "game/core/PrefKeys.h"
#include "game/match/LevelsController.h"
#include "game/player/camerarotate.h"
#include "game/player/playercontroller.h"
#include "game/weapons/WeaponCore.h"
#include "game/weapons/WeaponHud.h"
#include "game/weapons/raycastfire.h"
#include "game/weapons/weaponselector.h"

using namespace fl;

namespace {

// Both the tag and the layer must match; a null collider counts as no hit box.
bool isEnemyHitBox(const Collider* c) {
    return c && c->gameObject().compareTag("HitBox") && c->gameObject().layer() == Layers::HitBox;
}

// The outline of the soldier a hit box belongs to: hit box → health record → renderer → outline.
Outline* outlineOf(const Collider& c) {
    // A gap anywhere in the chain yields null, which aimRay treats as a soldier that cannot be
    // highlighted.
    auto* box = c.gameObject().getComponent<SoldierHitBox>();
    SoldierHealth* health = box ? box->health.get() : nullptr;
    GameObject* renderer = health ? health->meshRenderer.get() : nullptr;
    return renderer ? renderer->getComponent<Outline>() : nullptr;
}

// Returns 0 without an AnimationPlayer, so a hand-off to such an object waits zero seconds before
// the weapon comes back.
float defaultClipLength(GameObject& o) {
    auto* a = o.getComponent<AnimationPlayer>();
    return a ? a->defaultClipLength() : 0.f;
}

}  // namespace

void FirearmBase::reflect(Reflector<FirearmBase>& r) {
    using G = FirearmBase;
    r.field("normalposition", &G::normalposition)
        .field("aimposition", &G::aimposition)
        .field("retractPos", &G::retractPos)
        .field("aimFOV", &G::aimFOV)
        .field("normalFOV", &G::normalFOV)
        .field("weaponnormalFOV", &G::weaponnormalFOV)
        .field("weaponaimFOV", &G::weaponaimFOV)
        .field("speed", &G::speed)
        .field("projectilecount", &G::projectilecount)
        .field("inaccuracy", &G::inaccuracy)
        .field("spreadNormal", &G::spreadNormal)
        .field("spreadAim", &G::spreadAim)
        .field("force", &G::force)
        .field("damage", &G::damage)
        .field("range", &G::range)
        .field("recoil", &G::recoil)
        .field("maxrecoil", &G::maxrecoil)
        .field("fireAnim", &G::fireAnim)
        .field("reloadAnim", &G::reloadAnim)
        .field("readyAnim", &G::readyAnim)
        .field("hideAnim", &G::hideAnim)
        .field("fireAnimSpeed", &G::fireAnimSpeed)
        .field("shell", &G::shell)
        .field("shellejectdelay", &G::shellejectdelay)
        .field("ammo", &G::ammo)
        .field("currentammo", &G::currentammo)
        .field("clipSize", &G::clipSize)
        .field("nextField", &G::nextField)
        .field("weaponnextfield", &G::weaponnextfield)
        .field("wantedrotation", &G::wantedrotation)
        .field("canaim", &G::canaim)
        .field("canfire", &G::canfire)
        .field("canreload", &G::canreload)
        .field("retract", &G::retract)
        .field("isreloading", &G::isreloading)
        .op("fire", &G::fire)
        .op("reload", &G::reload)
        .op("onstart", &G::onstart)
        .op("doNormal", &G::doNormal)
        .op("doRetract", &G::doRetract)
        .op("pickAmmo", &G::pickAmmo);
    // The sequences by name, for animation events and the console.
    r.op("setThrowGrenade", &G::setThrowGrenade)
        .op("SetPunchHitter", &G::SetPunchHitter)
        .op("setMelee", &G::setMelee)
        .op("ejectshell", &G::ejectshell)
        .op("deactivateShell", &G::deactivateShell)
        .op("setreload", &G::setreload)
        .op("flashthemuzzle", &G::flashthemuzzle);
}

// ---- Helpers ----

bool FirearmBase::animationPlaying() const {
    // A reload begun with cycle set counts as playing even between clips, which keeps handOffs
    // from starting in the gaps.
    if (cycling_) return true;
    AnimationPlayer* a = myanimation.get();
    return a && a->isPlaying();
}

int FirearmBase::sfxVolume() const {
    PrefsStore* prefs = prefsOf(world());
    // Without a preferences store the volume is 0, so sounds played at this volume are silent.
    return prefs ? prefs->getInt(PrefKeys::SfxVolume) : 0;
}

void FirearmBase::findInventory() {
    // Cheap to call each frame: the component lookup runs only while the handle is empty.
    if (inventory) return;
    if (GameObject* p = player.get()) inventory = p->getComponent<weaponselector>();
}

float FirearmBase::clipLength(const std::string& clip) const {
    AnimationPlayer* a = myanimation.get();
    return a && a->hasClip(clip) ? a->clipLength(clip) : 0.f;
}

// A missing clip is skipped without an error, so a weapon may leave animation names unset. The
// speed is set on the clip before it starts.
void FirearmBase::playClip(const std::string& clip, float clipSpeed) {
    AnimationPlayer* a = myanimation.get();
    if (!a || !a->hasClip(clip)) return;
    a->setSpeed(clip, clipSpeed);
    a->play(clip);
}

void FirearmBase::playOn(AudioSource* source, const AudioClipPtr& clip, float volume, float pitch) {
    if (!source || !clip) return;
    source->clip = clip;
    source->loop = false;
    source->volume = volume;
    source->pitch = pitch;
    source->play();
}

// Unlike playOn, this leaves the source's volume as it was.
void FirearmBase::replay(AudioSource* source, const AudioClipPtr& clip, float pitch) {
    if (!source || !clip) return;
    source->clip = clip;
    source->loop = false;
    source->pitch = pitch;
    source->play();
}

void FirearmBase::playShot(const Handle<AudioSource>& source, float pitchSpread, bool audible) {
    // Soldiers within earshot hear the shot, whatever the game's own volume.
    const playercontroller* pc = playercontrol.get();
    // The noise goes out before the checks on source and clip, so a gun with no sound is still
    // heard by soldiers. It comes from the player's position, or from the weapon's when there is
    // no player controller.
    SoldierRoster::emitNoise(world(), pc ? pc->transform().position() : transform().position(), kGunshotReach, Side::Friendly);
    AudioSource* s = source.get();
    if (!s || !fireSound) return;
    s->clip = fireSound;
    // A pitchSpread of 0.2 gives pitches from 0.9 up to 1.1.
    s->pitch = 0.9f + pitchSpread * random().value();
    if (audible) s->play();
}

void FirearmBase::dorecoil() {
    if (camerarotate* look = cameracontroller.get()) look->dorecoil(recoil);
}

bool FirearmBase::held(const char* button) const {
    Input* input = world().service<Input>();
    return input && input->getButton(button);
}

bool FirearmBase::axis(const char* name) const {
    Input* input = world().service<Input>();
    return input && input->getAxis(name) > 0.1f;
}

// The push adds to the current local z, so quick shots pile up; the moveTowards calls in pose
// bring the weapon back over the following frames.
void FirearmBase::kickBack(float lo, float hi) {
    Transform& t = transform();
    Vec3 p = t.localPosition();
    p.z += random().range(lo, hi);
    t.setLocalPosition(p);
}

void FirearmBase::viewKick() {
    // This changes the camera's rotationY directly, while dorecoil above hands the recoil value to
    // the camera script. Both use the recoil that pose sets: 0 when aiming, maxrecoil otherwise.
    if (camerarotate* look = cameracontroller.get()) look->rotationY += weaponcore::viewKick(recoil, time().deltaTime());
}

void FirearmBase::castRays(const Handle<GameObject>& from, bool rayByRay) {
    raycastfire* f = weaponfirer.get();
    if (!f) return;
    // The muzzle must be set before either firing path, because the firer is told the origin
    // through this field and not through an argument.
    f->currentmuzzle = from;
    if (!rayByRay) {
        f->fire();
        return;
    }
    // Here the pellet count is this weapon's own projectilecount; the single fire() call above
    // relies on the copy that onstart gave the firer.
    for (int i = 0; i < projectilecount; ++i) f->firebullet();
}

// Pairs with endReloading. The inventory is looked up first because the lock on switching would
// otherwise be skipped when the handle is still empty.
void FirearmBase::beginReloading(bool cycle) {
    if (playercontroller* pc = playercontrol.get()) pc->canclimb = false;
    findInventory();
    if (weaponselector* inv = inventory.get()) inv->canswitch = false;
    isreloading = true;
    canaim = false;
    if (cycle) cycling_ = true;
}

void FirearmBase::endReloading() {
    isreloading = false;
    canaim = true;
    cycling_ = false;
    releaseSharedFlags();
}

// Kept apart from endReloading so that onDisable can free the player while isreloading stays true,
// which is how onstart later recognises a reload that was cut short.
void FirearmBase::releaseSharedFlags() {
    if (playercontroller* pc = playercontrol.get()) pc->canclimb = true;
    if (weaponselector* inv = inventory.get()) inv->canswitch = true;
}

// ---- Callbacks ----

void FirearmBase::awake() {
    if (GameObject* r = rayfirer.get()) weaponfirer = r->getComponent<raycastfire>();
    if (GameObject* p = player.get()) playercontrol = p->getComponent<playercontroller>();
    myanimation = gameObject().getComponent<AnimationPlayer>();
    if (GameObject* rc = recoilCamera.get()) cameracontroller = rc->getComponent<camerarotate>();
}

void FirearmBase::start() {
    // The rounds loaded at this moment define a full clip: starting with 30 makes clipSize 30,
    // whatever was set for clipSize before.
    clipSize = currentammo;
    // zoom eases toward these two targets from the first frame, before pose has chosen any, so
    // they need a starting value.
    nextField = normalFOV;
    weaponnextfield = weaponnormalFOV;
    onstart();
}

void FirearmBase::onDisable() {
    // Hidden in the middle of a reload: the sequence stops here, so the player may climb and switch
    // again; onstart finishes the weapon's own side when it comes back.
    if (isreloading) {
        releaseSharedFlags();
        weaponhud::reloadEnd(world());  // weapon pick-ups read the indicator
    }
    cycling_ = false;
    // Hidden in the middle of a hand-off: put the other object away too and come back untucked.
    if (GameObject* h = handoff_.get()) h->setActive(false);
    // This tests the handle itself, as the object may already be gone. Leaving retract true would
    // keep pose tucking the weapon away, since the coroutine that clears it has stopped.
    if (handoff_) {
        retract = false;
        handoff_.reset();
    }
}

void FirearmBase::onstart() {
    if (AudioSource* s = myAudioSource.get()) s->stop();
    if (AudioSource* s = fireAudioSource.get()) s->stop();

    // A second try for the case where awake found no raycastfire.
    if (!weaponfirer)
        if (GameObject* r = rayfirer.get()) weaponfirer = r->getComponent<raycastfire>();
    // The firer keeps its own copies of these values, so a change made to the weapon later does
    // not reach it until the next onstart; only the inaccuracy is refreshed each frame, by
    // spreadToFirer.
    if (raycastfire* f = weaponfirer.get()) {
        f->range = range;
        f->force = force;
        f->damage = damage;
        f->projectilecount = projectilecount;
        f->inaccuracy = inaccuracy;
    }

    findInventory();
    if (weaponselector* inv = inventory.get()) inv->showAIM(false);
    if (AnimationPlayer* a = myanimation.get()) a->stop();

    // A reload cut short by hiding the weapon ends here: whatever the refill already moved stays,
    // and an empty clip reloads again by itself once the ready clip has played.
    if (isreloading) {
        // Must come while isreloading is still set; it also releases the player's locks again,
        // which is harmless after onDisable has done so.
        endReloading();
        weaponhud::reloadEnd(world());
    }

    // deactivateShell may have been stopped during its wait, leaving the magazine hidden.
    if (GameObject* c = clipShell.get()) c->setActive(true);
    playOn(myAudioSource.get(), readySound, static_cast<float>(sfxVolume()));
    playClip(readyAnim);

    canaim = canfire = true;
    if (weaponselector* inv = inventory.get()) inv->showAIM(true);
}

void FirearmBase::doRetract() { playClip(hideAnim); }

// The argument is the new reserve total and replaces ammo; it is not added to it. canreload needs
// raising here because emptyClip clears it when clip and reserve are both empty.
void FirearmBase::pickAmmo(int inventoryAmmo) {
    ammo = inventoryAmmo;
    // A dry weapon that gets a reserve back can load it again.
    if (ammo > 0) canreload = true;
}

// ---- The frame's steps ----

void FirearmBase::firearmFrame(const FrameSteps& steps, bool fireInput, bool aimInput) {
    const float dt = time().deltaTime();
    if (steps.manualReload) manualReload();
    if (steps.autoShoot || steps.outline) aimRay(steps.autoShoot, steps.outline);
    // This runs before pose, so a change between aimed and normal spread reaches the firer one
    // frame later. zoom likewise uses the targets pose left on the previous frame.
    spreadToFirer();
    zoom(dt);
    publishClip();
    handOffs(steps.knife, steps.melee);
    pose(aimInput, dt);
    easeRotation(dt);
    // Has to follow pose, which sets canfire to true whenever the weapon is not tucked away, and
    // precede trigger, which acts on it. Moved earlier, its block on a dry weapon would be undone
    // before the shot.
    emptyClip(fireInput);
    trigger(fireInput);
}

void FirearmBase::manualReload() {
    if (weaponcore::manualReloadWanted(held("Reload"), currentammo, clipSize, ammo)) reload();
}

void FirearmBase::aimRay(bool autoShoot, bool outline) {
    GameObject* m = muzzle.get();
    PhysicsWorld* physics = world().service<PhysicsWorld>();
    if (!m || !physics) return;
    hit = RaycastHit{};
    // The ray starts at the muzzle but follows the weapon's own forward direction. When it hits
    // nothing the step ends, leaving the crosshair colour and the current outline as they were.
    if (!physics->raycast(m->transform().position(), transform().forward(), hit)) return;
    // The hit's pointers are only good until something is destroyed: read what is needed first.
    const bool onHitBox = isEnemyHitBox(hit.collider);
    Outline* target = onHitBox ? outlineOf(*hit.collider) : nullptr;
    hit = RaycastHit{};

    PrefsStore* prefs = prefsOf(world());
    // Needs both the weapon's step flag and the player's AutoShoot setting equal to 1; with no
    // preferences store it stays off.
    if (autoShoot && prefs && prefs->getInt(PrefKeys::AutoShoot) == 1) {
        if (onHitBox) {
            if (currentammo != 0) {
                fire();
                weaponhud::crossAssistColor(world());
            } else {
                reload();
            }
        } else {
            weaponhud::crossAimColor(world());
        }
    }
    if (!outline) return;

    if (onHitBox) {
        if (target) {
            // Only one outline is remembered, so the previous soldier's is switched off before the
            // new one replaces it. The comparison avoids switching the same outline off and on
            // while the aim stays on one soldier.
            if (Outline* old = enemy.get(); old && old != target) old->setEnabled(false);
            enemy = target;
            target->setEnabled(true);
        }
    } else if (Outline* old = enemy.get()) {
        old->setEnabled(false);
        // And every other soldier of the level, which a fast sweep may have left lit.
        if (!prefs || prefs->getString(PrefKeys::Mode) != "TeamDeath")
            if (LevelsController* levels = LevelsController::Instance(world())) levels->EnemiesInList();
        enemy.reset();
    } else {
        // Drops a handle whose outline no longer exists, for instance after the soldier was
        // removed.
        enemy.reset();
    }
}

void FirearmBase::spreadToFirer() {
    if (raycastfire* f = weaponfirer.get()) f->inaccuracy = inaccuracy;
}

void FirearmBase::zoom(float dt) {
    // The main view and the weapon camera zoom separately, each toward its own target, so the gun
    // can be magnified differently from the world.
    if (Camera* main = Camera::main(world())) main->fieldOfView = weaponcore::zoomStep(main->fieldOfView, nextField, dt);
    if (GameObject* wc = weaponcamera.get())
        if (auto* cam = wc->getComponent<Camera>())
            cam->fieldOfView = weaponcore::zoomStep(cam->fieldOfView, weaponnextfield, dt);
}

void FirearmBase::publishClip() {
    findInventory();
    // The inventory holds a mirror of the clip count, so changes belong in this weapon's
    // currentammo; a value written to the mirror is overwritten here on the next frame.
    if (weaponselector* inv = inventory.get()) inv->currentammo = currentammo;
}

void FirearmBase::handOffs(bool knife, bool melee) {
    findInventory();
    if (weaponselector* inv = inventory.get()) {
        const float sinceLoad = time().timeSinceLevelLoad();
        // The button is read as held, not as pressed once, so the other conditions have to stop
        // repeats. The last throw time is kept in the inventory: after a throw at 10 s the next
        // needs a level time above 11 s.
        if (held("ThrowGrenade") && !animationPlaying() && inv->grenade >= 1 && canfire &&
            sinceLoad > inv->lastGrenade + 1.f) {
            inv->lastGrenade = sinceLoad;
            startCoroutine(setThrowGrenade());
        }
        // The knife has no time gate, but it needs a grenade in the inventory.
        if (knife && held("Knife") && !animationPlaying() && inv->grenade >= 1 && canfire)
            startCoroutine(SetPunchHitter());
    }
    // Stands outside the inventory block because a swing needs neither an inventory nor a grenade.
    // canfire is false while another hand-off has the weapon tucked away.
    if (melee && held("Melee") && !animationPlaying() && canfire) startCoroutine(setMelee());
}

void FirearmBase::pose(bool aimInput, float dt) {
    // Movement is a fixed distance per second, not a fraction of the gap. With speed 4 and a 0.02
    // s frame the step is 0.08 units, or 0.16 while tucking away.
    const float step = speed * dt;
    Transform& t = transform();
    if (retract) {
        // Repeated on each tucked frame, so neither flag can stay raised by other code until the
        // hand-off clears retract.
        canaim = canfire = false;
        t.setLocalPosition(moveTowards(t.localPosition(), retractPos, 2 * step));
        nextField = normalFOV;
        weaponnextfield = weaponnormalFOV;
        return;
    }
    // Granted afresh each frame; emptyClip takes it back for a dry weapon. canaim is not raised
    // here, because a reload clears it and must keep the player out of the aimed pose until it
    // ends.
    canfire = true;
    wantedrotation = Vec3(0.f);
    if (aimInput && canaim) {
        inaccuracy = spreadAim;
        t.setLocalPosition(moveTowards(t.localPosition(), aimposition, step));
        // Aimed shots carry no recoil value; it returns to maxrecoil on the first frame out of the
        // aim.
        recoil = 0;
        weaponnextfield = weaponaimFOV;
        nextField = aimFOV;
    } else {
        inaccuracy = spreadNormal;
        t.setLocalPosition(moveTowards(t.localPosition(), normalposition, step));
        nextField = normalFOV;
        weaponnextfield = weaponnormalFOV;
        recoil = maxrecoil;
    }
}

void FirearmBase::easeRotation(float dt) {
    Transform& t = transform();
    // Closes a fraction of the remaining angle each frame, so the motion slows as it nears the
    // target: speed 4 at 0.02 s gives 3 * 4 * 0.02 = 0.24.
    t.setLocalRotation(lerp(t.localRotation(), quatFromEuler(wantedrotation), 3 * speed * dt));
}

void FirearmBase::emptyClip(bool fireInput) {
    if (currentammo > 0) return;
    if (ammo <= 0) {
        canfire = canreload = false;
        AudioSource* s = myAudioSource.get();
        // The isPlaying test keeps a held trigger from restarting the click on each frame, and
        // also lets any sound already on this source finish.
        if (fireInput && s && !s->isPlaying() && emptySound) {
            s->clip = emptySound;
            s->loop = false;
            s->play();
        }
    } else {
        // Reached on each frame with an empty clip and a reserve, with no test of isreloading
        // here, so reload() can be called again while a reload is under way.
        reload();
    }
}

void FirearmBase::trigger(bool fireInput, bool hideMarkerWhileAiming) {
    weaponselector* inv = inventory.get();
    if (isreloading) {
        if (inv) inv->showAIM(true);
    } else if (canfire) {
        // The field-of-view comparison stands for "aiming": pose copies weaponaimFOV unchanged
        // into weaponnextfield, so exact equality works. A weapon whose two fields of view are
        // equal would count as always aiming here.
        if (inv) inv->showAIM(!hideMarkerWhileAiming || weaponnextfield != weaponaimFOV);
        if (fireInput) fire();
    } else if (inv) {
        inv->showAIM(true);
    }
}

// ---- Sequences ----

Task FirearmBase::setreload(float waitTime) {
    // With a waitTime of 2 s the rounds arrive after 1 s and the locks are released after 2 s.
    // Hiding the weapon in the first half leaves the ammunition untouched; in the second half the
    // new rounds are kept.
    beginReloading(false);
    co_await waitSeconds(waitTime * 0.5f);
    // The rounds still in the old clip go out with it.
    weaponcore::Rounds r = weaponcore::refill(clipSize, ammo);
    ammo = r.ammo;
    currentammo = r.currentammo;
    refilled();
    co_await waitSeconds(waitTime * 0.5f);
    endReloading();
    reloadDone();
}

Task FirearmBase::deactivateShell(float waitTime) {
    // Holds its own copy of the handle so the object shown again is the one that was hidden, and
    // looks it up anew after the wait in case it was destroyed.
    Handle<GameObject> mag = clipShell;
    if (GameObject* c = mag.get()) c->setActive(false);
    co_await waitSeconds(waitTime);
    if (GameObject* c = mag.get()) c->setActive(true);
}

Task FirearmBase::ejectshell(float waitTime) { return ejectFrom(shellPos, waitTime); }

// The handle is taken by value because the coroutine outlives the call that started it.
Task FirearmBase::ejectFrom(Handle<GameObject> port, float waitTime) {
    co_await waitSeconds(waitTime);
    GameObject* at = port.get();
    if (shell.empty() || !at) co_return;
    Handle<GameObject> casing(world().instantiate(shell, at->transform().position(), at->transform().rotation()));
    co_await nextFrame();
    // A frame has passed since the casing was created, so it is looked up again instead of keeping
    // a raw pointer across the wait.
    GameObject* c = casing.get();
    if (!c) co_return;
    if (auto* rb = c->getComponent<Rigidbody>()) {
        // Force and torque are relative to the casing's own axes, so the throw follows the
        // orientation it took from the port.
        rb->addRelativeForce(Vec3(60, 70, 0));
        rb->addRelativeTorque(Vec3(500, 20, 800));
    }
    // Starts from the weapon's local rotation and adds a random turn of up to 90 degrees either
    // way, so casings do not all lie alike.
    c->transform().setLocalRotation(transform().localRotation() * angleAxis(random().range(-90.f, 90.f), kUp));
}

Task FirearmBase::flashthemuzzle() { return flashAt(muzzle, muzzlesmoke); }

Task FirearmBase::flashAt(Handle<GameObject> flash, Handle<GameObject> smoke) {
    // Smoke is independent of the flash: a weapon with no flash object still emits its one puff.
    if (GameObject* puff = smoke.get())
        if (auto* ps = puff->getComponent<ParticleSystem>()) ps->Emit(1);
    GameObject* m = flash.get();
    if (!m) co_return;
    // A random roll about z makes repeated flashes of the same object look different.
    m->transform().setLocalEulerAngles(Vec3(0, 0, random().range(0.f, 360.f)));
    m->setActive(true);
    co_await waitSeconds(0.05f);
    if (GameObject* f = flash.get()) f->setActive(false);
}

// The hand-offs: the weapon tucks itself away while the other object plays its default clip. A
// weapon whose scene left the hand-off object out does not hand off at all.
Task FirearmBase::handOff(Handle<GameObject> target, const char* message) {
    if (!target) co_return;
    // Set at once so that nothing fires before pose sees retract; from then on pose keeps the flag
    // down.
    canfire = false;
    retract = true;
    // Remembered for onDisable, which must put this object away if the weapon is hidden before the
    // wait ends.
    handoff_ = target;
    target->setActive(true);
    if (message) target->broadcastMessage(message);
    // The other object's default clip sets how long the weapon stays tucked away, so a longer clip
    // delays the return of firing and aiming.
    co_await waitSeconds(defaultClipLength(*target));
    retract = false;
    canaim = canfire = true;
    // Tested again because the object may have been destroyed during the wait.
    if (target) target->setActive(false);
    handoff_.reset();
}

Task FirearmBase::setThrowGrenade() { return handOff(grenadethrower, "throwstuff"); }

// A null message means the punch object is only activated and gets no broadcast.
Task FirearmBase::SetPunchHitter() { return handOff(punch, nullptr); }

Task FirearmBase::setMelee() {
    // A swing already under way is not started again.
    if (GameObject* swing = meleeweapon.get(); swing && swing->activeSelf()) return Task();
    return handOff(meleeweapon, "melee");
}
