#pragma once
// Colliders: the shapes physics sees. Box, sphere, capsule and static triangle mesh, each a component
// with a trigger flag (and the component's enabled flag). A collider joins the object's physics world
// when it is enabled and leaves when it is disabled, deactivated or destroyed.
//
// Sections: Collider (base) · BoxCollider · SphereCollider · CapsuleCollider · MeshCollider ·
// Collision and RaycastHit (what callbacks and queries report).
//
// Pose: a collider follows its object's world transform; `center` is an offset in the object's local
// frame, and sizes are multiplied by the object's world scale. Moved colliders are synced at the start
// of each fixed step (or by PhysicsWorld::syncTransforms()); unmoved ones cost nothing.
// A collider on an object with an enabled Rigidbody moves with the simulated body (triggers and mesh
// colliders excepted: they follow the transform). Colliders on child objects are not part of the
// parent's body.
// Bad sizes (zero, negative, not finite) are refused with one log line: the collider stays out of
// the world until its fields are fixed.

#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace fl {

class PhysicsWorld;
class Rigidbody;
class GameObject;

class Collider : public Component {
public:
    bool isTrigger = false;
    Vec3 center{0.f};

    // The enabled rigid body on this object that carries the collider, or null.
    Rigidbody* attachedRigidbody() const;
    // True while the collider is part of the physics world (enabled, active, valid sizes).
    bool inWorld() const { return slot_ >= 0; }

    void onEnable() override;
    void onDisable() override;

    static void reflect(Reflector<Collider> r) {
        r.field("isTrigger", &Collider::isTrigger).field("center", &Collider::center);
    }

    // The shape's fields as numbers; the physics world rebuilds the shape when they change.
    using ShapeParams = std::array<float, 4>;
    virtual ShapeParams shapeParams() const = 0;

protected:
    friend class PhysicsWorld;
    friend class CharacterController;
    // Set only by controllers, which are never triggers nor part of a rigid body.
    bool isController_ = false;
    bool isMesh_ = false;

private:
    PhysicsWorld* physics_ = nullptr;
    int slot_ = -1;
};

// Collider base that fills in the type table of T (as Behaviour<T> does for plain components).
template <class T>
class ColliderOf : public Collider {
public:
    const TypeInfo& typeInfo() const override { return TypeInfo::of<T>(); }
};

class BoxCollider : public ColliderOf<BoxCollider> {
public:
    Vec3 size{1.f};  // full edge lengths, each > 0
    ShapeParams shapeParams() const override { return {size.x, size.y, size.z, 0}; }
    static void reflect(Reflector<BoxCollider>& r) {
        Collider::reflect(r.base<Collider>());
        r.field("size", &BoxCollider::size);
    }
};

class SphereCollider : public ColliderOf<SphereCollider> {
public:
    float radius = 0.5f;  // > 0; scaled by the largest axis of the world scale
    ShapeParams shapeParams() const override { return {radius, 0, 0, 0}; }
    static void reflect(Reflector<SphereCollider>& r) {
        Collider::reflect(r.base<Collider>());
        r.field("radius", &SphereCollider::radius);
    }
};

class CapsuleCollider : public ColliderOf<CapsuleCollider> {
public:
    float radius = 0.5f;  // > 0
    float height = 2.f;   // > 0, end to end; a height below 2 × radius makes a sphere
    int direction = 1;    // axis of the capsule in the object's frame: 0 x, 1 y, 2 z
    ShapeParams shapeParams() const override { return {radius, height, static_cast<float>(direction), 0}; }
    static void reflect(Reflector<CapsuleCollider>& r) {
        Collider::reflect(r.base<Collider>());
        r.field("radius", &CapsuleCollider::radius)
            .field("height", &CapsuleCollider::height)
            .field("direction", &CapsuleCollider::direction);
    }
};

// A static triangle mesh (level geometry). Never simulated as part of a rigid body; it follows its
// transform like a static collider.
class MeshCollider : public ColliderOf<MeshCollider> {
public:
    // Replaces the triangles: three indices per triangle into `vertices` (object-local positions).
    // An empty mesh, a count not divisible by three, an index past the vertices or a non-finite
    // vertex is refused with one log line when the collider joins the world.
    void setMesh(std::vector<Vec3> vertices, std::vector<uint32_t> indices);
    const std::vector<Vec3>& vertices() const { return vertices_; }
    const std::vector<uint32_t>& indices() const { return indices_; }
    ShapeParams shapeParams() const override {
        return {static_cast<float>(vertices_.size()), static_cast<float>(indices_.size()),
                static_cast<float>(meshVersion_), 0};
    }
    MeshCollider() { isMesh_ = true; }

private:
    std::vector<Vec3> vertices_;
    std::vector<uint32_t> indices_;
    uint32_t meshVersion_ = 0;
};

// One contact as a rigid body's collision reports it, from the receiver's side. Pointers are valid
// for the duration of the callback.
struct Collision {
    Collider* collider = nullptr;    // the other collider
    Rigidbody* rigidbody = nullptr;  // the other collider's rigid body, or null
    GameObject* gameObject = nullptr;
    Vec3 point{0.f};                 // contact point in world space
    Vec3 normal{0.f};                // from the other collider toward the receiver
    Vec3 relativeVelocity{0.f};      // receiver's velocity minus the other's, just before contact
};

// What the ray and shape casts report. Pointers are valid until the end of the frame (destruction
// waits for it); hold a Handle to keep a reference longer.
struct RaycastHit {
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;  // the collider's rigid body, or null
    GameObject* gameObject = nullptr;
    Vec3 point{0.f};
    Vec3 normal{0.f};
    float distance = 0;
};

}  // namespace fl
