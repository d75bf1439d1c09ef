/*
 * Runs a fixed gun that looks for a target at intervals but turns and decides on firing every
 * frame. In update(), look() chooses the nearest visible enemy, aim() swings towards it, and the
 * burst timer says whether shoot() runs. look() leaves its findings in sees_, target, aimAt_ and
 * targetVelocity_, so between looks the gun works from the last point found. yaw_ is an offset
 * from restYaw_, which start() takes from the placed rotation.
 */
#include "game/actors/Turret.h"

#include <cmath>
#include <limits>

#include "engine/audio/audio_source.h"
#include "engine/core/world.h"
#include "engine/render/render_components.h"
#include "game/actors/SoldierFire.h"
#include "game/actors/SoldierHealth.h"
#include "game/actors/SoldierProfile.h"

using namespace fl;

void Turret::reflect(Reflector<Turret>& r) {
    r.field("friendly", &Turret::friendly)
        .field("arc", &Turret::arc)
        .field("turnSpeed", &Turret::turnSpeed)
        .field("minPitch", &Turret::minPitch)
        .field("maxPitch", &Turret::maxPitch)
        .field("shotsFired", &Turret::shotsFired)
        .field("hits", &Turret::hits);
}

bool Turret::alive() const {
    SoldierHealth* h = health_.get();
    // A turret with no SoldierHealth counts as alive while it is enabled.
    return isActiveAndEnabled() && (!h || !h->dead);
}

Vec3 Turret::aimPoint() const {
    GameObject* pivot = yawPivot.get();
    return (pivot ? pivot->transform().position() : transform().position() + Vec3(0, 1.2f, 0));
}

void Turret::awake() {
    health_ = gameObject().getComponent<SoldierHealth>();
    audio_ = gameObject().getComponent<AudioSource>();
    if (SoldierHealth* h = health_.get()) {
        h->health = h->maxHealth = kTurretProfile.health;
        h->enemy = !friendly;
        h->dropWeapon = false;
    }
}

void Turret::start() { restYaw_ = transform().eulerAngles().y; }

void Turret::onEnable() {
    SoldierRoster::of(world()).add(*this);
    // The random delay keeps turrets enabled in the same frame from all looking in the same frame.
    nextLook_ = time().time() + random().range(0.f, kTurretProfile.thinkInterval);
}

void Turret::onDisable() {
    // Uses find() rather than of(), so that leaving never creates a roster.
    if (SoldierRoster* r = SoldierRoster::find(world())) r->remove(*this);
}

// arc is the limit to each side of rest, so 60 covers 120 degrees in all. Height is ignored;
// deltaAngle handles the wrap, so a rest yaw of 170 and a target at -170 are 20 degrees apart.
bool Turret::inArc(Vec3 point) const {
    Vec3 d = point - aimPoint();
    float yaw = glm::degrees(std::atan2(d.x, d.z));
    return std::fabs(deltaAngle(restYaw_, yaw)) <= arc;
}

void Turret::look() {
    GameObject* from = muzzle.get();
    Vec3 eye = from ? from->transform().position() : aimPoint();
    float best = std::numeric_limits<float>::infinity();
    sees_ = false;
    target = Handle<GameObject>();
    if (!player_ && !friendly) player_ = soldierfire::findPlayer(world());
    for (const soldierfire::Target& t : soldierfire::enemiesOf(world(), friendly ? Side::Friendly : Side::Enemy, player_.get())) {
        if (!isFinite(t.point)) continue;
        float d = distance(eye, t.point);
        if (d > kTurretProfile.sightRange || d >= best || !inArc(t.point)) continue;
        // Tested last, so only for targets in range, in the arc and nearer than the best so far.
        if (!soldierfire::lineClear(world(), gameObject(), eye, t.point, t.root)) continue;
        best = d;
        sees_ = true;
        target = t.root;
        aimAt_ = t.point;
        targetVelocity_ = t.velocity;
    }
}

void Turret::aim(float dt) {
    // With nothing in sight the gun keeps its yaw and levels its pitch.
    float wantYaw = yaw_, wantPitch = 0;
    if (sees_) {
        Vec3 d = aimAt_ - aimPoint();
        float flat = std::sqrt(d.x * d.x + d.z * d.z);
        wantYaw = std::clamp(deltaAngle(restYaw_, glm::degrees(std::atan2(d.x, d.z))), -arc, arc);
        wantPitch = std::clamp(glm::degrees(std::atan2(d.y, flat)), minPitch, maxPitch);
    }
    float step = turnSpeed * dt;
    yaw_ = moveTowards(yaw_, wantYaw, step);
    pitch_ = moveTowards(pitch_, wantPitch, step);
    if (GameObject* p = yawPivot.get()) p->transform().setRotation(quatFromEuler(Vec3(0, restYaw_ + yaw_, 0)));
    if (GameObject* b = barrel.get()) b->transform().setLocalEulerAngles(Vec3(-pitch_, 0, 0));
}

void Turret::update() {
    if (!alive()) return;
    float now = time().time();
    if (now >= nextLook_) {
        nextLook_ = now + kTurretProfile.thinkInterval;
        look();
    }
    float dt = time().deltaTime();
    aim(dt);
    if (GameObject* f = flash.get())
        if (auto* b = f->getComponent<Billboard>(); b && b->enabled() && now >= flashOff_) b->setEnabled(false);
    // It fires once the barrel is nearly on the target.
    bool onTarget = false;
    if (sees_) {
        Vec3 d = aimAt_ - aimPoint();
        float wantYaw = deltaAngle(restYaw_, glm::degrees(std::atan2(d.x, d.z)));
        // With rest at 90 and the target at 120, wantYaw is 30, so the gun counts as on target
        // once yaw_ passes 24.
        onTarget = std::fabs(deltaAngle(yaw_, wantYaw)) < 6;
    }
    int burst = random().range(kTurretProfile.burstMin, kTurretProfile.burstMax + 1);
    // Being off target counts as out of sight here, so the reaction time starts only when the gun
    // has swung round. The muzzle test also guarantees shoot() a muzzle to dereference. burst is
    // drawn each frame but used only when a new burst begins.
    if (burst_.trigger(now, onTarget && muzzle, kTurretProfile, burst)) shoot();
}

void Turret::shoot() {
    soldierfire::Shot shot;
    shot.shooter = &gameObject();
    shot.side = friendly ? Side::Friendly : Side::Enemy;
    shot.muzzle = muzzle.get();
    shot.tracer = tracer;
    shot.sound = shotSound;
    shot.audio = audio_.get();
    soldierfire::Aim aim{aimAt_, target.get(), targetVelocity_, false};
    std::optional<soldierfire::Result> r = soldierfire::fireAt(world(), shot, aim, kTurretProfile, flash.get(), flashOff_);
    // With no result, nothing is counted and the soldiers hear no shot.
    if (!r) return;
    ++shotsFired;
    if (r->hitEnemy) ++hits;
    if (SoldierRoster* roster = SoldierRoster::find(world())) roster->gunfire(shot.muzzle->transform().position(), aimAt_, shot.side);
}
