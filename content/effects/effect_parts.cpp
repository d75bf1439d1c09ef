/*
 * Fades a light along a squared curve and lays a mark on the ground with one downward raycast.
 * LightFlash counts its age from start through update, while GroundMark does all its work in
 * start.
 */
#include "content/effects/effect_parts.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/render/render_components.h"
#include "game/core/Layers.h"

namespace content::effects {

using namespace fl;

void LightFlash::start() {
    age_ = 0;
    if (Light* l = gameObject().getComponent<Light>()) l->intensity = peak;
}

void LightFlash::update() {
    Light* l = gameObject().getComponent<Light>();
    if (!l) return;
    age_ += time().deltaTime();
    // A duration of zero or less counts as finished, which also avoids dividing by zero.
    const float t = duration > 0 ? std::clamp(age_ / duration, 0.f, 1.f) : 1.f;
    l->intensity = peak * (1.f - t) * (1.f - t);
    if (t >= 1.f) l->setEnabled(false);
}

void LightFlash::reflect(Reflector<LightFlash>& r) { r.field("peak", &LightFlash::peak).field("duration", &LightFlash::duration); }

void GroundMark::start() {
    PhysicsWorld* physics = world().service<PhysicsWorld>();
    RaycastHit hit;
    // Starting 0.3 above lets a mark lying on the ground still hit it. The ray is longer by the
    // same 0.3, so reach counts from the object.
    const Vec3 from = transform().position() + Vec3(0, 0.3f, 0);
    // Only solid ground: no triggers, no bodies that are hit boxes or the player.
    const uint32_t mask = kDefaultRaycastLayers & ~Layers::bit(Layers::Player) & ~Layers::bit(Layers::HitBox);
    if (!physics || !physics->raycast(from, Vec3(0, -1, 0), hit, std::max(reach, 0.f) + 0.3f, mask)) {
        gameObject().setActive(false);
        return;
    }
    // Flat ground gives +Z here. A normal along X gives a zero vector, which cannot be normalized,
    // hence the second axis.
    Vec3 along = glm::cross(Vec3(1, 0, 0), hit.normal);
    if (glm::dot(along, along) < 1e-6f) along = glm::cross(Vec3(0, 0, 1), hit.normal);
    transform().setPositionAndRotation(hit.point, lookRotation(glm::normalize(along), hit.normal));
}

}  // namespace content::effects
