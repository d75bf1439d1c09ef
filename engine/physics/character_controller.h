#pragma once
// The capsule character controller: an upright capsule moved by offset with collide-and-slide
// against static and kinematic colliders (dynamic rigid bodies are pushed by it, not obstacles).
// It steps onto ledges up to `stepOffset`, refuses to walk up slopes steeper than `slopeLimit`,
// keeps `skinWidth` away from surfaces, and reports what it touched. It is a collider too: it enters
// triggers and ray casts find it. The capsule ignores the object's rotation and scale.

#include <cstdint>

#include "engine/physics/collider.h"

namespace fl {

class CharacterController;

enum CollisionFlags : uint32_t { kCollidedNone = 0, kCollidedSides = 1, kCollidedAbove = 2, kCollidedBelow = 4 };

// One collider touched during a Move, delivered to the controller object's components after the
// move. Pointers are valid for the duration of the callback.
struct ControllerColliderHit {
    CharacterController* controller = nullptr;
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;
    GameObject* gameObject = nullptr;
    Vec3 point{0.f};
    Vec3 normal{0.f};
    Vec3 moveDirection{0.f};  // direction of the move that touched it
    float moveLength = 0;     // length of that move
};

class CharacterController : public ColliderOf<CharacterController> {
public:
    float height = 2.f;        // end to end, >= 2 × radius
    float radius = 0.5f;       // > 0
    float stepOffset = 0.3f;   // highest ledge climbed without jumping, >= 0
    float slopeLimit = 45.f;   // steepest walkable slope in degrees, in [0, 90]
    float skinWidth = 0.08f;   // gap kept to surfaces, > 0
    float minMoveDistance = 0; // moves shorter than this are skipped

    CharacterController() { isController_ = true; }

    // Moves by `motion` (world units) and returns what it collided with. A non-finite motion is
    // refused with one log line and moves nothing. Outside the world (inactive, no physics) the
    // object moves freely. Hit callbacks run after the move.
    uint32_t move(Vec3 motion);
    // True when the last move ended standing on a walkable surface.
    bool isGrounded() const { return grounded_; }
    // Movement of the last move divided by the frame's delta time (zero for a zero delta).
    Vec3 velocity() const { return velocity_; }
    uint32_t collisionFlags() const { return flags_; }

    ShapeParams shapeParams() const override { return {radius, height, 0, 0}; }

    static void reflect(Reflector<CharacterController>& r) {
        r.base<Collider>().field("center", &Collider::center);
        r.field("height", &CharacterController::height)
            .field("radius", &CharacterController::radius)
            .field("stepOffset", &CharacterController::stepOffset)
            .field("slopeLimit", &CharacterController::slopeLimit)
            .field("skinWidth", &CharacterController::skinWidth)
            .field("minMoveDistance", &CharacterController::minMoveDistance);
    }

private:
    friend class PhysicsWorld;
    bool grounded_ = false;
    Vec3 velocity_{0.f};
    uint32_t flags_ = kCollidedNone;
};

}  // namespace fl
