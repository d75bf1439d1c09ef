#include "game/weapons/genericShooter.h"

#include "engine/anim/animation_player.h"
#include "engine/audio/audio_source.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/prefs/prefs_service.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_components.h"
#include "game/actors/Outline.h"
#include "game/actors/SoldierHealth.h"
#include "game/actors/SoldierHitBox.h"
#include "game/core/Layers.h"
#include "game/core/PrefKeys.h"
#include "game/core/SoundController.h"
#include "game/hud/InGameProperties.h"
#include "game/match/LevelsController.h"
#include "game/player/camerarotate.h"
#include "game/player/playercontroller.h"
#include "game/weapons/WeaponCore.h"
#include "game/weapons/raycastfire.h"
#include "game/weapons/weaponselector.h"

using namespace fl;

namespace {

bool isEnemyHitBox(const Collider* c) {
    return c && c->gameObject().compareTag("HitBox") && c->gameObject().layer() == Layers::HitBox;
}

// The outline of the soldier a hit box belongs to: hit box → health record → renderer → outline.
Outline* outlineOf(const Collider& c) {
    auto* box = c.gameObject().getComponent<SoldierHitBox>();
    SoldierHealth* health = box ? box->health.get() : nullptr;
    GameObject* renderer = health ? health->meshRenderer.get() : nullptr;
    return renderer ? renderer->getComponent<Outline>() : nullptr;
}

}  // namespace

void genericShooter::reflect(Reflector<genericShooter>& r) {
    using G = genericShooter;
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

bool genericShooter::animationPlaying() const {
    AnimationPlayer* a = myanimation.get();
    return a && a->isPlaying();
}

int genericShooter::sfxVolume() const {
    PrefsStore* prefs = prefsOf(world());
    return prefs ? prefs->getInt(PrefKeys::SfxVolume) : 0;
}

void genericShooter::findInventory() {
    if (inventory) return;
    if (GameObject* p = player.get()) inventory = p->getComponent<weaponselector>();
}

// ---- Callbacks ----

void genericShooter::awake() {
    if (GameObject* r = rayfirer.get()) weaponfirer = r->getComponent<raycastfire>();
    if (GameObject* p = player.get()) playercontrol = p->getComponent<playercontroller>();
    myanimation = gameObject().getComponent<AnimationPlayer>();
    if (GameObject* rc = recoilCamera.get()) cameracontroller = rc->getComponent<camerarotate>();
}

void genericShooter::start() {
    clipSize = currentammo;
    nextField = normalFOV;
    weaponnextfield = weaponnormalFOV;
    onstart();
}

void genericShooter::onDisable() {
    // Hidden in the middle of a reload: the sequence stops here, so the player may climb and switch
    // again; onstart finishes the weapon's own side when it comes back.
    if (isreloading) releaseSharedFlags();
    // Hidden in the middle of a hand-off: put the other object away too and come back untucked.
    if (GameObject* h = handoff_.get()) h->setActive(false);
    if (handoff_) {
        retract = false;
        handoff_.reset();
    }
}

// The end of a reload, finished or cut short: climbing, switching and the HUD's reload indicator
// (which weapon pick-ups read) are released.
void genericShooter::releaseSharedFlags() {
    if (playercontroller* pc = playercontrol.get()) pc->canclimb = true;
    if (weaponselector* inv = inventory.get()) inv->canswitch = true;
    if (InGameProperties* hud = InGameProperties::Instance(world())) hud->ReloadEnd();
}

void genericShooter::onstart() {
    if (AudioSource* s = myAudioSource.get()) s->stop();
    if (AudioSource* s = fireAudioSource.get()) s->stop();

    if (!weaponfirer)
        if (GameObject* r = rayfirer.get()) weaponfirer = r->getComponent<raycastfire>();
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
        isreloading = false;
        canaim = true;
        releaseSharedFlags();
    }

    if (GameObject* c = clipShell.get()) c->setActive(true);
    if (AudioSource* s = myAudioSource.get(); s && readySound) {
        s->clip = readySound;
        s->loop = false;
        s->volume = static_cast<float>(sfxVolume());
        s->play();
    }
    if (AnimationPlayer* a = myanimation.get(); a && a->hasClip(readyAnim)) a->play(readyAnim);

    canaim = canfire = true;
    if (weaponselector* inv = inventory.get()) inv->showAIM(true);
}

void genericShooter::aimRay() {
    GameObject* m = muzzle.get();
    PhysicsWorld* physics = world().service<PhysicsWorld>();
    if (!m || !physics) return;
    hit = RaycastHit{};
    if (!physics->raycast(m->transform().position(), transform().forward(), hit)) return;

    const bool onHitBox = isEnemyHitBox(hit.collider);
    PrefsStore* prefs = prefsOf(world());
    if (prefs && prefs->getInt(PrefKeys::AutoShoot) == 1) {
        InGameProperties* hud = InGameProperties::Instance(world());
        if (onHitBox) {
            if (currentammo != 0) {
                fire();
                if (hud) hud->CrossAssistColor();
            } else {
                reload();
            }
        } else if (hud) {
            hud->CrossAimColor();
        }
    }

    if (onHitBox) {
        if (Outline* o = outlineOf(*hit.collider)) {
            if (Outline* old = enemy.get(); old && old != o) old->setEnabled(false);
            enemy = o;
            o->setEnabled(true);
        }
    } else if (Outline* old = enemy.get()) {
        old->setEnabled(false);
        // And every other soldier of the level, which a fast sweep may have left lit.
        if (!prefs || prefs->getString(PrefKeys::Mode) != "TeamDeath")
            if (LevelsController* levels = LevelsController::Instance(world())) levels->EnemiesInList();
        enemy.reset();
    } else {
        enemy.reset();
    }
    hit = RaycastHit{};  // its pointers are only good for this frame
}

void genericShooter::update() {
    const float dt = time().deltaTime();
    Input* input = world().service<Input>();
    auto held = [input](const char* name) { return input && input->getButton(name); };
    auto axis = [input](const char* name) { return input && input->getAxis(name) > 0.1f; };
    const bool fireInput = held("Fire2") || axis("Fire1");
    const bool aimInput = held("Fire2") || axis("Aim");

    // 1. Manual reload.
    if (weaponcore::manualReloadWanted(held("Reload"), currentammo, clipSize, ammo)) reload();

    // 2. The aim ray: auto-fire and the enemy outline.
    aimRay();

    // 3. Spread.
    if (raycastfire* f = weaponfirer.get()) f->inaccuracy = inaccuracy;

    // 4. Zoom.
    zoom(dt);

    // 5. The clip count for the HUD.
    findInventory();
    weaponselector* inv = inventory.get();
    if (inv) inv->currentammo = currentammo;

    // 6. Hand-offs.
    if (inv) {
        const float sinceLoad = time().timeSinceLevelLoad();
        if (held("ThrowGrenade") && !animationPlaying() && inv->grenade >= 1 && canfire &&
            sinceLoad > inv->lastGrenade + 1.f) {
            inv->lastGrenade = sinceLoad;
            startCoroutine(setThrowGrenade());
        }
        // The knife has no time gate, but it needs a grenade in the inventory.
        if (held("Knife") && !animationPlaying() && inv->grenade >= 1 && canfire) startCoroutine(SetPunchHitter());
    }
    if (held("Melee") && !animationPlaying() && canfire) startCoroutine(setMelee());

    // 7. Pose.
    const float step = speed * dt;
    Transform& t = transform();
    if (retract) {
        canaim = canfire = false;
        t.setLocalPosition(moveTowards(t.localPosition(), retractPos, 2 * step));
        nextField = normalFOV;
        weaponnextfield = weaponnormalFOV;
    } else {
        canfire = true;
        wantedrotation = Vec3(0.f);
        if (aimInput && canaim) {
            inaccuracy = spreadAim;
            t.setLocalPosition(moveTowards(t.localPosition(), aimposition, step));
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

    // 8. Rotation.
    t.setLocalRotation(lerp(t.localRotation(), quatFromEuler(wantedrotation), 3 * step));

    // 9. Empty clip: dry when the reserve is gone too, else reload.
    if (currentammo <= 0) {
        if (ammo <= 0) {
            canfire = canreload = false;
            AudioSource* s = myAudioSource.get();
            if (fireInput && s && !s->isPlaying() && emptySound) {
                s->clip = emptySound;
                s->loop = false;
                s->play();
            }
        } else {
            reload();
        }
    }

    // 10. Trigger and the aim marker (hidden while aiming).
    if (isreloading) {
        if (inv) inv->showAIM(true);
    } else if (canfire) {
        if (inv) inv->showAIM(weaponnextfield != weaponaimFOV);
        if (fireInput) fire();
    } else if (inv) {
        inv->showAIM(true);
    }
}

void genericShooter::zoom(float dt) {
    if (Camera* main = Camera::main(world())) main->fieldOfView = weaponcore::zoomStep(main->fieldOfView, nextField, dt);
    if (GameObject* wc = weaponcamera.get())
        if (auto* cam = wc->getComponent<Camera>())
            cam->fieldOfView = weaponcore::zoomStep(cam->fieldOfView, weaponnextfield, dt);
}

// ---- Operations ----

void genericShooter::fire() {
    if (animationPlaying()) return;
    Transform& t = transform();
    Vec3 p = t.localPosition();
    p.z += random().range(-0.05f, -0.01f);
    t.setLocalPosition(p);

    if (camerarotate* look = cameracontroller.get()) look->rotationY += weaponcore::viewKick(recoil, time().deltaTime());

    startCoroutine(flashthemuzzle());

    if (raycastfire* f = weaponfirer.get()) {
        f->currentmuzzle = muzzle;
        f->fire();
    }

    if (AudioSource* s = fireAudioSource.get()) {
        s->clip = fireSound;
        s->pitch = 0.9f + 0.1f * random().value();
        if (sfxVolume() == 1 && fireSound) s->play();
    }

    if (AnimationPlayer* a = myanimation.get(); a && a->hasClip(fireAnim)) {
        a->setSpeed(fireAnim, fireAnimSpeed);
        a->play(fireAnim);
    }

    currentammo -= 1;
    startCoroutine(ejectshell(shellejectdelay));
    if (currentammo <= 0) reload();
}

void genericShooter::reload() {
    if (animationPlaying() || !canreload || isreloading) return;
    AnimationPlayer* a = myanimation.get();
    const float L = a && a->hasClip(reloadAnim) ? a->clipLength(reloadAnim) : 0.f;

    if (SoundController* sound = SoundController::instance(world())) sound->playFromPool(AudioType::Realod);
    startCoroutine(setreload(L));
    startCoroutine(deactivateShell(L * 0.5f));
    if (AudioSource* s = myAudioSource.get(); s && reloadSound) {
        s->clip = reloadSound;
        s->loop = false;
        s->volume = static_cast<float>(sfxVolume());
        s->play();
    }
    if (a && a->hasClip(reloadAnim)) a->play(reloadAnim);
    if (InGameProperties* hud = InGameProperties::Instance(world())) hud->ReloadStart();
}

void genericShooter::doRetract() {
    if (AnimationPlayer* a = myanimation.get(); a && a->hasClip(hideAnim)) a->play(hideAnim);
}

void genericShooter::pickAmmo(int inventoryAmmo) {
    ammo = inventoryAmmo;
    // A dry weapon that gets a reserve back can load it again.
    if (ammo > 0) canreload = true;
}

// ---- Sequences ----

Task genericShooter::setreload(float waitTime) {
    if (playercontroller* pc = playercontrol.get()) pc->canclimb = false;
    findInventory();
    if (weaponselector* inv = inventory.get()) inv->canswitch = false;
    isreloading = true;
    canaim = false;
    co_await waitSeconds(waitTime * 0.5f);
    // The rounds still in the old clip go out with it.
    weaponcore::Rounds r = weaponcore::refill(clipSize, ammo);
    ammo = r.ammo;
    currentammo = r.currentammo;
    co_await waitSeconds(waitTime * 0.5f);
    isreloading = false;
    canaim = true;
    releaseSharedFlags();
}

Task genericShooter::deactivateShell(float waitTime) {
    Handle<GameObject> mag = clipShell;
    if (GameObject* c = mag.get()) c->setActive(false);
    co_await waitSeconds(waitTime);
    if (GameObject* c = mag.get()) c->setActive(true);
}

Task genericShooter::ejectshell(float waitTime) {
    co_await waitSeconds(waitTime);
    GameObject* at = shellPos.get();
    if (shell.empty() || !at) co_return;
    Handle<GameObject> casing(world().instantiate(shell, at->transform().position(), at->transform().rotation()));
    co_await nextFrame();
    GameObject* c = casing.get();
    if (!c) co_return;
    if (auto* rb = c->getComponent<Rigidbody>()) {
        rb->addRelativeForce(Vec3(60, 70, 0));
        rb->addRelativeTorque(Vec3(500, 20, 800));
    }
    c->transform().setLocalRotation(transform().localRotation() * angleAxis(random().range(-90.f, 90.f), kUp));
}

Task genericShooter::flashthemuzzle() {
    if (GameObject* smoke = muzzlesmoke.get())
        if (auto* puff = smoke->getComponent<ParticleSystem>()) puff->Emit(1);
    Handle<GameObject> flash = muzzle;
    GameObject* m = flash.get();
    if (!m) co_return;
    m->transform().setLocalEulerAngles(Vec3(0, 0, random().range(0.f, 360.f)));
    m->setActive(true);
    co_await waitSeconds(0.05f);
    if (GameObject* f = flash.get()) f->setActive(false);
}

// The hand-offs: the weapon tucks itself away while the other object plays its default clip. A
// weapon whose scene left the hand-off object out does not hand off at all.
namespace {
float defaultClipLength(GameObject& o) {
    auto* a = o.getComponent<AnimationPlayer>();
    return a ? a->defaultClipLength() : 0.f;
}
}  // namespace

Task genericShooter::setThrowGrenade() {
    Handle<GameObject> thrower = grenadethrower;
    if (!thrower) co_return;
    canfire = false;
    retract = true;
    handoff_ = thrower;
    thrower->setActive(true);
    thrower->broadcastMessage("throwstuff");
    co_await waitSeconds(defaultClipLength(*thrower));
    retract = false;
    canaim = canfire = true;
    if (thrower) thrower->setActive(false);
    handoff_.reset();
}

Task genericShooter::SetPunchHitter() {
    Handle<GameObject> knife = punch;
    if (!knife) co_return;
    canfire = false;
    retract = true;
    handoff_ = knife;
    knife->setActive(true);
    co_await waitSeconds(defaultClipLength(*knife));
    retract = false;
    canaim = canfire = true;
    if (knife) knife->setActive(false);
    handoff_.reset();
}

Task genericShooter::setMelee() {
    Handle<GameObject> swing = meleeweapon;
    if (!swing || swing->activeSelf()) co_return;
    retract = true;
    canfire = false;
    handoff_ = swing;
    swing->setActive(true);
    swing->broadcastMessage("melee");
    co_await waitSeconds(defaultClipLength(*swing));
    retract = false;
    canaim = canfire = true;
    if (swing) swing->setActive(false);
    handoff_.reset();
}
