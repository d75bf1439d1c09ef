#pragma once
// The physics world: one engine service that owns the Bullet dynamics world, every collider, rigid
// body and character controller of the World it serves, and answers queries.
//
// Sections: settings and the layer collision matrix · queries · the fixed step · internals.
//
// The fixed step (the service's fixedStep, after the components' fixedUpdate): moved colliders and
// changed fields are synced, the simulation advances one fixed step, rigid bodies' objects take the
// simulated pose, then contact-begin events (onCollisionEnter) and trigger enter/stay/exit events are
// delivered to the components of both objects. A collider that leaves the world while inside a
// trigger (disabled, deactivated, destroyed) gets its exit at once.
//
// Queries see the poses of the last sync; call syncTransforms() to make them see moves made since.
// Disabled colliders and colliders of inactive objects are never found. Triggers are skipped unless
// the query asks for them.

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/world.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/joint.h"
#include "engine/core/layers.h"
#include "engine/physics/rigidbody.h"

class btDiscreteDynamicsWorld;
class btCollisionObject;
class btCollisionShape;
class btCompoundShape;
class btRigidBody;
class btConvexShape;

namespace fl {

enum class QueryTriggers { Ignore, Collide };

// Rays and casts longer than this are cut to it ("unlimited" is this far).
inline constexpr float kMaxQueryDistance = 100000.f;
inline constexpr float kInfiniteDistance = std::numeric_limits<float>::infinity();

class PhysicsWorld : public Service {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // ---- Settings and the layer collision matrix ----
    Vec3 gravity() const;
    void setGravity(Vec3 g);  // non-finite: refused with a log line
    // Whether colliders on layers a and b touch (and meet in triggers). Symmetric; all pairs touch
    // by default. A layer outside 0-31 is refused with a log line.
    void setLayerCollision(int a, int b, bool collide);
    bool layersCollide(int a, int b) const;
    LayerMask collisionMaskOf(int layer) const;

    // ---- Queries ----
    // The closest hit along a ray from origin within maxDistance (cut to kMaxQueryDistance) on the
    // layers of mask. A zero or non-finite direction, or a negative distance, finds nothing (bad
    // values log one line). A ray starting inside a collider does not hit that collider.
    bool raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance = kInfiniteDistance,
                 LayerMask mask = kDefaultRaycastLayers, QueryTriggers triggers = QueryTriggers::Ignore) const;
    bool raycast(Vec3 origin, Vec3 direction, float maxDistance = kInfiniteDistance,
                 LayerMask mask = kDefaultRaycastLayers, QueryTriggers triggers = QueryTriggers::Ignore) const;
    // The ray against one collider only, wherever it is in the world (no broadphase walk): for
    // many short rays against a few known colliders, as a blast testing its cover. False for a
    // collider that is not in the world; a ray starting inside the collider does not hit it.
    bool raycastCollider(const Collider& collider, Vec3 origin, Vec3 direction, float maxDistance,
                         RaycastHit* hit = nullptr) const;
    // The nearest hit along the ray on a collider whose hierarchy's root is not `skipRoot` (a
    // shooter's own arms and gun are no wall): the first of raycastAll's list once those are left
    // out, the same hit with the same point and distance, found without testing everything behind
    // it. A null skipRoot leaves nothing out. A ray starting inside a collider does not hit it.
    bool raycastSkipping(Vec3 origin, Vec3 direction, const GameObject* skipRoot, RaycastHit& hit,
                         float maxDistance = kInfiniteDistance, LayerMask mask = kDefaultRaycastLayers,
                         QueryTriggers triggers = QueryTriggers::Ignore) const;
    // Every hit along the ray, nearest first, one per collider.
    std::vector<RaycastHit> raycastAll(Vec3 origin, Vec3 direction, float maxDistance = kInfiniteDistance,
                                       LayerMask mask = kDefaultRaycastLayers,
                                       QueryTriggers triggers = QueryTriggers::Ignore) const;
    // Colliders touching or inside a sphere (radius > 0), each once, in no particular order.
    std::vector<Collider*> overlapSphere(Vec3 centre, float radius, LayerMask mask = kAllLayers,
                                         QueryTriggers triggers = QueryTriggers::Ignore) const;
    // Colliders whose bounding boxes touch the box of centre ± halfExtents, each once, in no
    // particular order: a fast first cut (no exact shape tests) for callers that judge distance
    // themselves, such as a blast sorting what it reaches.
    std::vector<Collider*> overlapBounds(Vec3 centre, Vec3 halfExtents, LayerMask mask = kAllLayers,
                                         QueryTriggers triggers = QueryTriggers::Ignore) const;
    // The first collider a sphere (or a capsule between the centres p1 and p2) meets when swept from
    // its start along direction. Colliders already touching the start shape are not reported.
    bool sphereCast(Vec3 origin, float radius, Vec3 direction, RaycastHit& hit,
                    float maxDistance = kInfiniteDistance, LayerMask mask = kDefaultRaycastLayers,
                    QueryTriggers triggers = QueryTriggers::Ignore) const;
    bool capsuleCast(Vec3 p1, Vec3 p2, float radius, Vec3 direction, RaycastHit& hit,
                     float maxDistance = kInfiniteDistance, LayerMask mask = kDefaultRaycastLayers,
                     QueryTriggers triggers = QueryTriggers::Ignore) const;

    // Brings every moved collider and changed field into the simulation now.
    void syncTransforms();

    // ---- Baking ----
    // Visits the solid static colliders on the layers of mask (in the world, not triggers, not
    // carried by a rigid body, not character controllers), each as world-space triangles a, b, c
    // whose normal cross(b - a, c - a) points out of the solid: a box as 12 triangles, a mesh as
    // its own (wound as given), spheres and capsules as coarse polyhedra. For baking navigation meshes and other tools;
    // syncs moved colliders first. Order of the visits is unspecified.
    using StaticShapeVisitor =
        std::function<void(const Collider&, const std::vector<Vec3>& vertices, const std::vector<uint32_t>& indices)>;
    void forEachStaticSolid(LayerMask mask, const StaticShapeVisitor& visit);
    size_t colliderCount() const { return liveColliders_; }
    size_t bodyCount() const { return liveBodies_; }
    // Joints whose constraint is part of the simulation now.
    size_t jointCount() const { return liveJoints_; }
    // The Bullet world itself, for measurements side by side with our layer and for tools.
    btDiscreteDynamicsWorld& bulletWorld() { return *dynamics_; }

    // ---- Service hooks ----
    void fixedStep(World& world) override;
    void shutdown(World& world) override;
    // One simulation step of dt seconds with the sync and events around it (fixedStep calls it).
    void step(float dt);

private:
    friend class Collider;
    friend class Rigidbody;
    friend class CharacterController;
    friend class Joint;
    friend class HingeJoint;
    struct Bullet;
    struct ColliderSlot;
    struct BodySlot;
    struct JointSlot;

    void registerCollider(Collider& c);
    void unregisterCollider(Collider& c);
    void registerBody(Rigidbody& rb);
    void unregisterBody(Rigidbody& rb);
    // Joints (joints.cpp): a joint waits in its slot until both bodies are in the world.
    void registerJoint(Joint& j);
    void unregisterJoint(Joint& j);
    void makeJoint(int slot);
    void syncJoints();
    void dropJointsOf(int bodySlot);
    void removeConstraint(JointSlot& s);
    float hingeAngle(const Joint& j) const;

    bool buildShape(ColliderSlot& s, Collider& c);
    void placeCollider(int slot);
    void detachCollider(int slot);
    void addStandalone(int slot);
    void rebuildBody(int body);
    void applyBodyParams(BodySlot& b, Rigidbody& rb);
    void syncCollider(int slot, Collider& c);
    void syncBody(int body, Rigidbody& rb);
    void refreshFilters();
    int freeColliderSlot();
    Collider* colliderOf(const btCollisionObject* o, int childIndex) const;
    bool fillHit(const btCollisionObject* o, int childIndex, Vec3 point, Vec3 normal, float distance,
                 RaycastHit& hit) const;
    bool convexCast(const btConvexShape& shape, Vec3 from, Quat rotation, Vec3 direction, float maxDistance,
                    LayerMask mask, QueryTriggers triggers, RaycastHit& hit) const;
    void deliverContacts();
    void deliverTriggers();
    // The colliders trigger slot t touches now, as (Bullet object, child index) pairs.
    void touchesOf(int t, std::vector<std::pair<const btCollisionObject*, int>>& found);
    void dropPairsOf(int slot);
    btRigidBody* bodyOf(const Rigidbody& rb) const;
    static uint64_t pairKey(int a, int b);

    // Controller support (character_controller.cpp).
    uint32_t moveController(CharacterController& cc, Vec3 motion);
    void placeController(int slot, Vec3 capsuleCentre);

    std::unique_ptr<Bullet> bt_;
    btDiscreteDynamicsWorld* dynamics_ = nullptr;
    std::vector<std::unique_ptr<ColliderSlot>> colliders_;
    std::vector<int> freeColliders_;
    std::vector<std::unique_ptr<BodySlot>> bodies_;
    std::vector<int> freeBodies_;
    std::vector<std::unique_ptr<JointSlot>> joints_;
    std::vector<int> freeJoints_;
    size_t liveJoints_ = 0;
    std::vector<std::pair<int, int>> writeOrder_;  // (depth, body slot): parents take their pose first
    std::vector<int> triggers_;  // slots of triggers, walked each step
    // Colliders refused for bad sizes, with the fields they were refused for; they join again when
    // those fields change.
    std::vector<std::pair<Handle<Collider>, Collider::ShapeParams>> refused_;
    LayerMask matrix_[kLayerCount];
    size_t liveColliders_ = 0;
    size_t liveBodies_ = 0;
    uint64_t stepCount_ = 1;  // steps begun, from 1 so that a fresh slot's posedStep of 0 is before all
    bool shuttingDown_ = false;
    bool filtersDirty_ = false;
    bool quietMoves_ = false;  // while syncing colliders: no moved collider can start a pair
};

}  // namespace fl
