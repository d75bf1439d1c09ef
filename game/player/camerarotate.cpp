/*
 * Works out the view's pitch each frame from mouse movement and a kick that is added and then paid
 * back. update() gathers both into rotationY and eases the transform towards that angle, measured
 * from the rotation start() recorded. dorecoil() adds to rotationY from outside, and the next
 * update() clamps the sum together with the mouse movement.
 */
#include "game/player/camerarotate.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "game/player/lookcursor.h"

using namespace fl;

camerarotate* camerarotate::Instance(World& world) {
    camerarotate* found = world.findObjectOfType<camerarotate>();
    world.cacheInstance(found);
    return found;
}

float camerarotate::ClampAngle(float angle, float min, float max) { return look::clampAngle(angle, min, max); }

// At a frame time of 0.02 s a recoil of 5 adds 0.02 * 5 * 20 = 2 degrees.
// playercontroller::Damage() sends this name as a message, so the spellings must agree.
void camerarotate::dorecoil(float recoil) { rotationY += time().deltaTime() * recoil * 20.f; }

void camerarotate::start() { originalRotation = transform().localRotation(); }

void camerarotate::update() {
    const float dt = time().deltaTime();
    Input* input = world().service<Input>();
    if (input) look::cursorStep(*input, stop);

    const bool aiming = input && input->getButton("Aim");
    sensitivityY = aiming ? aimSens : normalSens;
    rotationY += (input ? input->getAxis("Mouse Y") : 0.f) * sensitivityY;

    // Pay-back of the kick, held off while the reset delay runs.
    float c = look::clampf(resetSpeed * dt, 0.f, totalOffsetY);
    if (resetDelay > 0) {
        resetDelay = look::clampf(resetDelay - dt, 0.f, resetDelay);
        c = 0;
    }
    float k = 0;
    // The kick goes into the total and the angle alike, so the pay-back has the same amount to
    // remove.
    if (totalOffsetY < maxKickback) {
        totalOffsetY += offsetY;
        k = offsetY;
    } else {
        // At the limit the kick stops for good.
        resetDelay *= 0.5f;
        offsetY = 0;
    }
    totalOffsetY = std::max(totalOffsetY - c, 0.f);
    rotationY = k + ClampAngle(rotationY, minimumY, maximumY) - c;

    // (-1, 0, 0): a positive angle tilts the view up.
    tRotation = originalRotation * angleAxis(rotationY, Vec3(-1, 0, 0));
    // A larger outstanding kick eases faster. With smoothFactor 2 and a 0.02 s frame, a total of 0
    // gives 1 * 0.25 = 0.25, and a total of 1.5 gives 2 * 0.25 = 0.5.
    const float t = look::clampf(totalOffsetY * smoothFactor, 1.f, smoothFactor) * (dt * 25.f / smoothFactor);
    Transform& tr = transform();
    const Vec3 eased = eulerFromQuat(slerp(tr.localRotation(), tRotation, t));
    const Vec3 current = tr.localEulerAngles();
    // Only the pitch comes from the easing.
    tr.setLocalEulerAngles(Vec3(eased.x, current.y, current.z));
}

void camerarotate::reflect(Reflector<camerarotate>& r) {
    r.field("sensitivityY", &camerarotate::sensitivityY)
        .field("minimumY", &camerarotate::minimumY)
        .field("maximumY", &camerarotate::maximumY)
        .field("rotationY", &camerarotate::rotationY)
        .field("aimSens", &camerarotate::aimSens)
        .field("normalSens", &camerarotate::normalSens)
        .field("stop", &camerarotate::stop)
        .field("offsetY", &camerarotate::offsetY)
        .field("totalOffsetY", &camerarotate::totalOffsetY)
        .field("resetSpeed", &camerarotate::resetSpeed)
        .field("resetDelay", &camerarotate::resetDelay)
        .field("maxKickback", &camerarotate::maxKickback)
        .field("smoothFactor", &camerarotate::smoothFactor)
        .op("dorecoil", &camerarotate::dorecoil);
}
