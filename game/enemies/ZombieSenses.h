#pragma once
// What a zombie's two searches (its sight and its reach for a blow) share: the colliders about it,
// and a glance at one of them, in front of it or not, with the way clear or not.

#include <vector>

#include "engine/core/layers.h"
#include "engine/core/math.h"
#include "engine/physics/collider.h"

namespace fl {
class PhysicsWorld;
}

namespace zombiesenses {

// The colliders (triggers too) within reach of a point on the layers of mask, as handles: a target
// may be destroyed by what the search does with an earlier one.
std::vector<fl::Handle<fl::Collider>> around(fl::PhysicsWorld& physics, fl::Vec3 at, float reach, fl::LayerMask mask);

enum class Glance { OutsideTheCone, Blocked, Seen };

// A look from `from` along `forward` at `target`: outside the cone when the bearing is at or past
// half of coneAngle (degrees; a target on top of the zombie has bearing 0), blocked when a collider
// on `obstacles` lies on the straight line to it.
Glance glance(const fl::PhysicsWorld& physics, fl::Vec3 from, fl::Vec3 forward, fl::Vec3 target, float coneAngle,
              fl::LayerMask obstacles);

}  // namespace zombiesenses
