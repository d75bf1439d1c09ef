/*
 * Gathers nearby colliders and judges a target by angle first and by ray second, so one outside
 * the cone costs no raycast.
 */
#include "game/enemies/ZombieSenses.h"

#include "engine/physics/physics_world.h"

namespace zombiesenses {

using namespace fl;

std::vector<Handle<Collider>> around(PhysicsWorld& physics, Vec3 at, float reach, LayerMask mask) {
    std::vector<Collider*> found = physics.overlapSphere(at, reach, mask, QueryTriggers::Collide);
    return std::vector<Handle<Collider>>(found.begin(), found.end());
}

Glance glance(const PhysicsWorld& physics, Vec3 from, Vec3 forward, Vec3 target, float coneAngle, LayerMask obstacles) {
    Vec3 to = target - from;
    float dist = glm::length(to);
    // A target at the zombie's own position has no direction; the zero vector avoids a division by
    // zero and gives bearing 0.
    Vec3 dir = dist < 0.00001f ? Vec3(0.f) : to / dist;
    float bearing = glm::length(dir) < 1e-6f || glm::length(forward) < 1e-6f ? 0.f : angleBetween(dir, forward);
    if (bearing >= coneAngle / 2) return Glance::OutsideTheCone;
    // The ray ends at the target's position, so nothing behind it can block.
    if (dist > 0.00001f && physics.raycast(from, dir, dist, obstacles)) return Glance::Blocked;
    return Glance::Seen;
}

}  // namespace zombiesenses
