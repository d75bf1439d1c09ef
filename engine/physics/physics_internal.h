#pragma once
// Shared internals of the physics module's sources: the Bullet objects behind each slot and small
// conversions. Not part of the public API.

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <unordered_map>

#include "engine/core/game_object.h"
#include "engine/physics/physics_world.h"

namespace fl {

namespace physics_detail {

inline constexpr int kKindCollider = 1;
inline constexpr int kKindBody = 2;

inline btVector3 toBt(Vec3 v) { return btVector3(v.x, v.y, v.z); }
inline Vec3 toFl(const btVector3& v) { return Vec3(v.x(), v.y(), v.z()); }
inline btQuaternion toBt(Quat q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Quat toFl(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }
inline btTransform poseOf(Vec3 p, Quat q) { return btTransform(toBt(q), toBt(p)); }

inline int groupOf(int layer) { return static_cast<int>(1u << layer); }

inline bool finite(float f) { return std::isfinite(f); }

// Pairs that need a contact: both sides' layers allow it, neither is a trigger (triggers are tested
// on their own after each step) and at least one side is simulated (static and kinematic objects
// never need contacts between themselves, which keeps level geometry free).
struct PairFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
            !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
            return false;
        auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
        auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
        if ((a->getCollisionFlags() | b->getCollisionFlags()) & btCollisionObject::CF_NO_CONTACT_RESPONSE)
            return false;
        return !(a->isStaticOrKinematicObject() && b->isStaticOrKinematicObject());
    }
};

inline bool isTriggerObject(const btCollisionObject* o) {
    return (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) != 0;
}

// Receivers of physics callbacks: the enabled components of an active object. Indexing by number
// keeps the walk safe when a callback adds components.
template <class F>
void forEachReceiver(GameObject& o, std::string_view callback, F&& f) {
    for (size_t i = 0; i < o.components().size(); ++i) {
        if (!o.activeInHierarchy()) return;
        Component* c = o.components()[i].get();
        if (c->isActiveAndEnabled()) guarded(*c, callback, [&] { f(*c); });
    }
}

}  // namespace physics_detail

struct PhysicsWorld::Bullet {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    physics_detail::PairFilter filter;
    std::unordered_map<uint64_t, bool> triggerPairs;  // pair key -> still overlapping this step
    std::unordered_map<uint64_t, bool> contactPairs;
};

struct PhysicsWorld::ColliderSlot {
    Handle<Collider> handle;
    std::unique_ptr<btTriangleMesh> mesh;  // declared before the shape that reads it
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object;  // standalone; empty while a child of a body
    int body = -1;                              // body slot while a child of a rigid body
    uint64_t version = 0;
    int layer = 0;
    Vec3 scale{1.f};
    Vec3 center{0.f};
    Collider::ShapeParams params{};
    // The step in which Bullet last saw this collider placed, moved, reshaped or moved to another
    // layer: a trigger's answer about a still collider holds until either of them changes.
    uint64_t posedStep = 0;
    // For a trigger: what it found about each still collider it met, and in which step it tested.
    struct StillTouch {
        int other;
        uint64_t testedStep;
        bool touching;
    };
    std::vector<StillTouch> stillTouches;
    bool trigger = false;
    bool inUse = false;
};

struct PhysicsWorld::BodySlot {
    Handle<Rigidbody> handle;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btSphereShape> fallback;  // inertia for a body without colliders
    std::unique_ptr<btRigidBody> body;
    std::vector<int> children;
    uint64_t version = 0;
    int layer = 0;
    float mass = 0, drag = -1, angularDrag = -1;
    float bounciness = -1, friction = -1;
    int continuous = -1;  // -1 not applied yet
    // A swept body of one convex collider uses that shape itself (Bullet sweeps convex shapes only).
    bool direct = false;
    bool sweptShape = false;  // the continuousCollision the shape was last built for
    bool useGravity = true, kinematic = false;
    bool badMassLogged = false;
    Vec3 preStepVelocity{0.f};
    bool inUse = false;
};

struct PhysicsWorld::JointSlot {
    Handle<Joint> handle;
    std::unique_ptr<btTypedConstraint> constraint;
    int bodyA = -1, bodyB = -1;  // body slots; bodyB -1 when held to the world
    Joint::Params params{};      // what the constraint (or the last refusal) was made from
    Handle<Rigidbody> connected;
    bool refused = false;
    bool inUse = false;
};

}  // namespace fl
