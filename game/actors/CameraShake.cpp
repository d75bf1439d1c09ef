/*
 * Turns the camera each late update by a fading noise offset composed with a saved rest rotation,
 * so offsets never add up. applied_ tells whether the local rotation currently contains an offset,
 * and settle() removes it when the shake ends or the component is disabled.
 */
#include "game/actors/CameraShake.h"

#include <algorithm>
#include <cmath>

#include "engine/core/random.h"
#include "engine/core/world.h"

using namespace fl;

void CameraShake::Shake(float seconds, float degrees) {
    if (!std::isfinite(seconds) || !std::isfinite(degrees) || seconds <= 0 || degrees < 0) return;
    // The running shake is kept only if it is at least as strong now and has at least as long
    // left; otherwise the new one replaces it.
    if (isShaking() && strength() >= degrees && duration - elapsed >= seconds) return;
    magnitude = degrees;
    duration = seconds;
    elapsed = 0;
    seed_ = random().range(0.f, 100.f);
}

float CameraShake::strength() const {
    if (!isShaking() || duration <= 0) return 0;
    float left = 1 - elapsed / duration;
    // With magnitude 4 and half the time gone, decay 1 gives 2 degrees and decay 2 gives 1.
    return magnitude * std::pow(left, std::max(decay, 0.f));
}

CameraShake* CameraShake::Instance(World& world) {
    if (GameObject* cam = world.findWithTag("MainCamera"))
        if (auto* shake = cam->getComponent<CameraShake>()) return shake;
    return world.findObjectOfType<CameraShake>();
}

void CameraShake::onEnable() { applied_ = false; }

void CameraShake::onDisable() { settle(); }

// Back to the rest pose, which the next shake starts from.
void CameraShake::settle() {
    if (applied_) transform().setLocalRotation(rest_);
    applied_ = false;
}

void CameraShake::lateUpdate() {
    if (!isShaking()) {
        settle();
        return;
    }
    // Saved only while no offset is applied; a shake restarted midway would otherwise take a
    // tilted pose as its rest.
    if (!applied_) rest_ = transform().localRotation();
    float s = strength();
    float t = (elapsed + seed_) * frequency;
    // Perlin noise (about 0..1, 0.5 on the lattice) keeps the jitter smooth from frame to frame.
    auto jitter = [&](float x, float y) { return s * std::clamp(2.f * (perlinNoise(x, y) - 0.5f), -1.f, 1.f); };
    float pitch = jitter(t, 0.37f);
    float roll = jitter(0.61f, t);
    transform().setLocalRotation(rest_ * quatFromEuler(Vec3(pitch, 0, roll)));
    applied_ = true;
    elapsed += time().deltaTime();
}
