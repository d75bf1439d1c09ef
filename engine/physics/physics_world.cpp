// The physics world on Bullet.
//
// Sections: Bullet set-up · registration (colliders, bodies) · shapes · sync · the step and its
// events · queries · collider and rigid body components.
//
// Mapping back: every Bullet collision object carries (userIndex2 = kind, userIndex = slot). A
// standalone collider's object names its collider slot; a rigid body names its body slot, whose
// children list the collider slots in compound-child order. Slots hold handles, so a collider that
// died is never reached through Bullet.

#include "engine/physics/physics_world.h"

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/physics_internal.h"

namespace fl {

using namespace physics_detail;

// ---------------------------------------------------------------------------------------------
// Bullet set-up
// ---------------------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld() : bt_(std::make_unique<Bullet>()) {
    dynamics_ = &bt_->world;
    dynamics_->setGravity(btVector3(0, -9.81f, 0));
    dynamics_->getPairCache()->setOverlapFilterCallback(&bt_->filter);
    // Only active objects get their bounds refreshed each step; we refresh moved static ones ourselves.
    dynamics_->setForceUpdateAllAabbs(false);
    for (auto& m : matrix_) m = kAllLayers;
}

PhysicsWorld::~PhysicsWorld() {
    // Components normally leave before the service goes; anything left is taken out here so the
    // Bullet world never holds an object that is freed first.
    for (auto& j : joints_)
        if (j && j->constraint) dynamics_->removeConstraint(j->constraint.get());
    for (auto& s : colliders_)
        if (s && s->object && s->object->getBroadphaseHandle()) dynamics_->removeCollisionObject(s->object.get());
    for (auto& b : bodies_)
        if (b && b->body && b->body->getBroadphaseHandle()) dynamics_->removeRigidBody(b->body.get());
}

void PhysicsWorld::shutdown(World&) { shuttingDown_ = true; }

Vec3 PhysicsWorld::gravity() const { return toFl(dynamics_->getGravity()); }

void PhysicsWorld::setGravity(Vec3 g) {
    if (!isFinite(g)) {
        logError("physics", "gravity must be finite; kept the old value");
        return;
    }
    dynamics_->setGravity(toBt(g));
    for (auto& b : bodies_)
        if (b && b->inUse) b->useGravity = !b->useGravity;  // forces the next sync to re-apply it
}

void PhysicsWorld::setLayerCollision(int a, int b, bool collide) {
    if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) {
        logError("physics", str("layer collision ", a, "/", b, " is outside 0-31; ignored"));
        return;
    }
    if (collide) {
        matrix_[a] |= 1u << b;
        matrix_[b] |= 1u << a;
    } else {
        matrix_[a] &= ~(1u << b);
        matrix_[b] &= ~(1u << a);
    }
    filtersDirty_ = true;
}

bool PhysicsWorld::layersCollide(int a, int b) const {
    if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) return false;
    return (matrix_[a] >> b) & 1u;
}

LayerMask PhysicsWorld::collisionMaskOf(int layer) const {
    return layer >= 0 && layer < kLayerCount ? matrix_[layer] : 0;
}

uint64_t PhysicsWorld::pairKey(int a, int b) {
    if (a > b) std::swap(a, b);
    return (static_cast<uint64_t>(static_cast<uint32_t>(a)) << 32) | static_cast<uint32_t>(b);
}

// ---------------------------------------------------------------------------------------------
// Registration
// ---------------------------------------------------------------------------------------------

int PhysicsWorld::freeColliderSlot() {
    if (!freeColliders_.empty()) {
        int i = freeColliders_.back();
        freeColliders_.pop_back();
        return i;
    }
    colliders_.push_back(std::make_unique<ColliderSlot>());
    return static_cast<int>(colliders_.size()) - 1;
}

void PhysicsWorld::registerCollider(Collider& c) {
    if (c.slot_ >= 0) return;
    int i = freeColliderSlot();
    ColliderSlot& s = *colliders_[i];
    s = ColliderSlot();
    if (!buildShape(s, c)) {
        freeColliders_.push_back(i);
        Handle<Collider> h(&c);
        if (std::none_of(refused_.begin(), refused_.end(), [&](const auto& r) { return r.first == h; }))
            refused_.emplace_back(h, c.shapeParams());
        return;
    }
    s.inUse = true;
    s.handle = Handle<Collider>(&c);
    s.trigger = c.isTrigger && !c.isController_;
    s.layer = c.gameObject().layer();
    s.center = c.center;
    s.version = c.transform().version();
    c.slot_ = i;
    ++liveColliders_;
    if (s.trigger) triggers_.push_back(i);
    placeCollider(i);
}

void PhysicsWorld::unregisterCollider(Collider& c) {
    int i = c.slot_;
    if (i < 0) return;
    dropPairsOf(i);
    detachCollider(i);
    ColliderSlot& s = *colliders_[i];
    if (s.trigger) std::erase(triggers_, i);
    s = ColliderSlot();
    freeColliders_.push_back(i);
    c.slot_ = -1;
    --liveColliders_;
}

// Puts a registered collider into the simulation: as a child of its object's rigid body when it can
// be one, else as its own collision object.
void PhysicsWorld::placeCollider(int i) {
    ColliderSlot& s = *colliders_[i];
    Collider* c = s.handle.get();
    if (!c) return;
    if (!s.trigger && !c->isController_ && !c->isMesh_) {
        if (Rigidbody* rb = c->gameObject().getComponent<Rigidbody>(); rb && rb->slot_ >= 0) {
            s.body = rb->slot_;
            bodies_[s.body]->children.push_back(i);
            rebuildBody(s.body);
            return;
        }
    }
    addStandalone(i);
}

void PhysicsWorld::addStandalone(int i) {
    ColliderSlot& s = *colliders_[i];
    Collider* c = s.handle.get();
    Transform& t = c->transform();
    s.object = std::make_unique<btCollisionObject>();
    s.object->setCollisionShape(s.shape.get());
    s.posedStep = stepCount_;
    s.stillTouches.clear();
    s.object->setUserIndex(i);
    s.object->setUserIndex2(kKindCollider);
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (c->isController_) flags = btCollisionObject::CF_KINEMATIC_OBJECT;
    if (s.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    s.object->setCollisionFlags(flags);
    Quat rot = c->isController_ ? identityQuat() : t.rotation();
    Vec3 offset = c->isController_ ? t.rotation() * c->center : t.rotation() * (c->center * t.lossyScale());
    s.object->setWorldTransform(poseOf(t.position() + offset, rot));
    // Bounces are the bodies' own: a surface gives back whatever the body's bounciness asks.
    s.object->setRestitution(1.f);
    dynamics_->addCollisionObject(s.object.get(), groupOf(s.layer), static_cast<int>(matrix_[s.layer]));
    // Static geometry sleeps so the per-step bounds refresh skips it; controllers stay awake.
    s.object->forceActivationState(c->isController_ ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
}

void PhysicsWorld::detachCollider(int i) {
    ColliderSlot& s = *colliders_[i];
    if (s.object) {
        dynamics_->removeCollisionObject(s.object.get());
        s.object.reset();
    }
    if (s.body >= 0) {
        int b = s.body;
        s.body = -1;
        std::erase(bodies_[b]->children, i);
        BodySlot& body = *bodies_[b];
        Rigidbody* rb = body.handle.get();
        if (rb && !rb->gameObject().activeInHierarchy()) {
            // The body's object is going away (switched off or destroyed) and takes the body with
            // it: the shape only lets go of this collider, with no rebuild.
            body.compound->removeChildShape(s.shape.get());
            if (body.direct) body.body->setCollisionShape(body.compound.get());
            body.direct = false;
        } else {
            rebuildBody(b);
        }
    }
}

void PhysicsWorld::registerBody(Rigidbody& rb) {
    if (rb.slot_ >= 0) return;
    int i;
    if (!freeBodies_.empty()) {
        i = freeBodies_.back();
        freeBodies_.pop_back();
    } else {
        bodies_.push_back(std::make_unique<BodySlot>());
        i = static_cast<int>(bodies_.size()) - 1;
    }
    BodySlot& b = *bodies_[i];
    b = BodySlot();
    b.inUse = true;
    b.handle = Handle<Rigidbody>(&rb);
    b.compound = std::make_unique<btCompoundShape>();
    b.fallback = std::make_unique<btSphereShape>(0.25f);
    btRigidBody::btRigidBodyConstructionInfo info(1.f, nullptr, b.compound.get());
    b.body = std::make_unique<btRigidBody>(info);
    b.body->setUserIndex(i);
    b.body->setUserIndex2(kKindBody);
    Transform& t = rb.transform();
    b.body->setWorldTransform(poseOf(t.position(), t.rotation()));
    // A kinematic body's velocity is worked out from its last pose: start that at the same place, or
    // its first step flies it in from the origin and it kicks whatever it touches.
    b.body->setInterpolationWorldTransform(b.body->getWorldTransform());
    b.version = t.version();
    b.layer = rb.gameObject().layer();
    rb.slot_ = i;
    ++liveBodies_;
    // Colliders already standing on their own on this object move into the body.
    for (Collider* c : rb.gameObject().getComponents<Collider>()) {
        int cs = c->slot_;
        if (cs < 0 || !colliders_[cs]->object || colliders_[cs]->trigger || c->isController_ || c->isMesh_) continue;
        dynamics_->removeCollisionObject(colliders_[cs]->object.get());
        colliders_[cs]->object.reset();
        colliders_[cs]->body = i;
        b.children.push_back(cs);
    }
    applyBodyParams(b, rb);
    rebuildBody(i);
}

void PhysicsWorld::unregisterBody(Rigidbody& rb) {
    int i = rb.slot_;
    if (i < 0) return;
    dropJointsOf(i);  // before the Bullet body they hold goes
    BodySlot& b = *bodies_[i];
    if (b.body->getBroadphaseHandle()) dynamics_->removeRigidBody(b.body.get());
    std::vector<int> children = std::move(b.children);
    b.children.clear();
    b = BodySlot();
    freeBodies_.push_back(i);
    rb.slot_ = -1;
    --liveBodies_;
    // Its colliders stay in the world, now as static colliders of their own.
    for (int cs : children) {
        dropPairsOf(cs);
        colliders_[cs]->body = -1;
        addStandalone(cs);
    }
}

// Rebuilds a body's compound from its children and puts it back into the world, so Bullet drops the
// pairs it cached for the old shape.
void PhysicsWorld::rebuildBody(int i) {
    BodySlot& b = *bodies_[i];
    Rigidbody* rb = b.handle.get();
    if (!rb) {
        b.body->setCollisionShape(b.compound.get());  // never left on a collider's shape
        b.direct = false;
        return;
    }
    if (b.body->getBroadphaseHandle()) dynamics_->removeRigidBody(b.body.get());
    while (b.compound->getNumChildShapes() > 0) b.compound->removeChildShapeByIndex(b.compound->getNumChildShapes() - 1);
    Transform& t = rb->transform();
    for (int cs : b.children) {
        ColliderSlot& s = *colliders_[cs];
        Collider* c = s.handle.get();
        btTransform local = btTransform::getIdentity();
        if (c) local.setOrigin(toBt(c->center * t.lossyScale()));
        b.compound->addChildShape(local, s.shape.get());
    }
    // Bullet sweeps only convex shapes: a swept body of one centred convex collider is that shape.
    b.sweptShape = rb->continuousCollision;
    b.direct = false;
    if (rb->continuousCollision && b.children.size() == 1) {
        ColliderSlot& s = *colliders_[b.children.front()];
        Collider* c = s.handle.get();
        if (c && c->center == Vec3(0.f) && s.shape->isConvex()) b.direct = true;
    }
    b.body->setCollisionShape(b.direct ? colliders_[b.children.front()]->shape.get() : b.compound.get());
    b.mass = -1;  // re-applies mass and inertia for the new shape
    b.continuous = -1;  // and the swept sphere
    applyBodyParams(b, *rb);
    dynamics_->addRigidBody(b.body.get(), groupOf(b.layer), static_cast<int>(matrix_[b.layer]));
    b.body->activate(true);
}

void PhysicsWorld::applyBodyParams(BodySlot& b, Rigidbody& rb) {
    float mass = rb.mass;
    if (finite(mass) && mass > 0) {
        b.badMassLogged = false;
    } else {
        if (!b.badMassLogged) logError("physics", str("rigid body mass ", mass, " on '", rb.gameObject().name, "' must be above 0; using 1"));
        b.badMassLogged = true;
        mass = 1.f;
    }
    bool kinematic = rb.isKinematic;
    if (mass != b.mass || kinematic != b.kinematic) {
        btVector3 inertia(0, 0, 0);
        if (!kinematic) {
            if (b.direct) b.body->getCollisionShape()->calculateLocalInertia(mass, inertia);
            else if (b.compound->getNumChildShapes() > 0) b.compound->calculateLocalInertia(mass, inertia);
            else b.fallback->calculateLocalInertia(mass, inertia);
        }
        bool inWorld = b.body->getBroadphaseHandle() != nullptr;
        if (inWorld) dynamics_->removeRigidBody(b.body.get());
        b.body->setMassProps(kinematic ? 0.f : mass, inertia);
        int flags = b.body->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
        if (kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        b.body->setCollisionFlags(flags);
        b.body->forceActivationState(kinematic ? DISABLE_DEACTIVATION : ACTIVE_TAG);
        b.body->updateInertiaTensor();
        if (inWorld) dynamics_->addRigidBody(b.body.get(), groupOf(b.layer), static_cast<int>(matrix_[b.layer]));
        b.mass = mass;
        b.kinematic = kinematic;
        b.useGravity = !rb.useGravity;  // gravity is re-applied below: adding to a world resets it
    }
    if (rb.drag != b.drag || rb.angularDrag != b.angularDrag) {
        // Our drag is a rate per second; Bullet's damping is the fraction lost per second.
        float d = finite(rb.drag) ? std::max(0.f, rb.drag) : 0.f;
        float a = finite(rb.angularDrag) ? std::max(0.f, rb.angularDrag) : 0.f;
        b.body->setDamping(1.f - std::exp(-d), 1.f - std::exp(-a));
        b.drag = rb.drag;
        b.angularDrag = rb.angularDrag;
    }
    if (rb.bounciness != b.bounciness || rb.friction != b.friction) {
        b.body->setRestitution(finite(rb.bounciness) ? std::clamp(rb.bounciness, 0.f, 1.f) : 0.f);
        b.body->setFriction(finite(rb.friction) ? std::max(0.f, rb.friction) : 0.5f);
        b.bounciness = rb.bounciness;
        b.friction = rb.friction;
    }
    if (static_cast<int>(rb.continuousCollision) != b.continuous) {
        // Swept as a sphere a little inside the body's bounds whenever a step moves it further
        // than that sphere's radius.
        float r = 0.f;
        if (rb.continuousCollision) {
            btVector3 centre;
            btScalar bound = 0;
            b.body->getCollisionShape()->getBoundingSphere(centre, bound);
            r = std::max(0.005f, 0.8f * static_cast<float>(bound));
        }
        b.body->setCcdMotionThreshold(r);
        b.body->setCcdSweptSphereRadius(r);
        b.continuous = rb.continuousCollision ? 1 : 0;
    }
    if (rb.useGravity != b.useGravity) {
        b.body->setGravity(rb.useGravity ? dynamics_->getGravity() : btVector3(0, 0, 0));
        int flags = b.body->getFlags();
        b.body->setFlags(rb.useGravity ? (flags & ~BT_DISABLE_WORLD_GRAVITY) : (flags | BT_DISABLE_WORLD_GRAVITY));
        b.useGravity = rb.useGravity;
        b.body->activate(true);
    }
}

// ---------------------------------------------------------------------------------------------
// Shapes
// ---------------------------------------------------------------------------------------------

bool PhysicsWorld::buildShape(ColliderSlot& s, Collider& c) {
    const std::string& name = c.gameObject().name;
    Vec3 scale = glm::abs(c.transform().lossyScale());
    s.scale = c.transform().lossyScale();
    s.params = c.shapeParams();
    auto bad = [&](const char* what) {
        logError("physics", str(c.typeInfo().name, " on '", name, "' refused: ", what));
        return false;
    };
    if (!isFinite(c.center)) return bad("center is not finite");
    if (!isFinite(scale) || scale.x <= 0 || scale.y <= 0 || scale.z <= 0) return bad("the object's scale is zero or not finite");
    if (auto* box = dynamic_cast<BoxCollider*>(&c)) {
        Vec3 half = box->size * scale * 0.5f;
        if (!isFinite(half) || half.x <= 0 || half.y <= 0 || half.z <= 0) return bad("size must be above 0");
        auto shape = std::make_unique<btBoxShape>(toBt(half));
        // A thin box keeps a margin smaller than itself.
        shape->setMargin(std::min(0.04f, 0.2f * std::min({half.x, half.y, half.z})));
        s.shape = std::move(shape);
        return true;
    }
    if (auto* sphere = dynamic_cast<SphereCollider*>(&c)) {
        float r = sphere->radius * std::max({scale.x, scale.y, scale.z});
        if (!finite(r) || r <= 0) return bad("radius must be above 0");
        s.shape = std::make_unique<btSphereShape>(r);
        return true;
    }
    if (auto* cap = dynamic_cast<CapsuleCollider*>(&c)) {
        int axis = cap->direction;
        if (axis < 0 || axis > 2) return bad("direction must be 0, 1 or 2");
        float along = scale[axis];
        float across = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
        float r = cap->radius * across;
        float h = cap->height * along;
        if (!finite(r) || !finite(h) || r <= 0 || h <= 0) return bad("radius and height must be above 0");
        float cyl = std::max(0.f, h - 2 * r);
        if (axis == 0) s.shape = std::make_unique<btCapsuleShapeX>(r, cyl);
        else if (axis == 1) s.shape = std::make_unique<btCapsuleShape>(r, cyl);
        else s.shape = std::make_unique<btCapsuleShapeZ>(r, cyl);
        return true;
    }
    if (auto* cc = dynamic_cast<CharacterController*>(&c)) {
        if (!finite(cc->radius) || !finite(cc->height) || cc->radius <= 0 || cc->height <= 0)
            return bad("radius and height must be above 0");
        if (!finite(cc->skinWidth) || cc->skinWidth <= 0) return bad("skin width must be above 0");
        if (!finite(cc->stepOffset) || cc->stepOffset < 0) return bad("step offset must not be negative");
        if (!finite(cc->slopeLimit) || cc->slopeLimit < 0 || cc->slopeLimit > 90) return bad("slope limit must be in 0-90");
        s.shape = std::make_unique<btCapsuleShape>(cc->radius, std::max(0.f, cc->height - 2 * cc->radius));
        return true;
    }
    if (auto* mesh = dynamic_cast<MeshCollider*>(&c)) {
        const auto& v = mesh->vertices();
        const auto& idx = mesh->indices();
        if (idx.empty()) return bad("the mesh has no triangles");
        if (idx.size() % 3 != 0) return bad("the index count is not a multiple of three");
        for (Vec3 p : v)
            if (!isFinite(p)) return bad("a vertex is not finite");
        for (uint32_t k : idx)
            if (k >= v.size()) return bad(str("index ", k, " is past the ", v.size(), " vertices").c_str());
        s.mesh = std::make_unique<btTriangleMesh>(true, false);
        Vec3 sc = c.transform().lossyScale();  // signed: a mirrored mesh stays mirrored
        for (size_t k = 0; k < idx.size(); k += 3)
            s.mesh->addTriangle(toBt(v[idx[k]] * sc), toBt(v[idx[k + 1]] * sc), toBt(v[idx[k + 2]] * sc), false);
        s.shape = std::make_unique<btBvhTriangleMeshShape>(s.mesh.get(), true);
        return true;
    }
    return bad("unknown collider kind");
}

// ---------------------------------------------------------------------------------------------
// Sync
// ---------------------------------------------------------------------------------------------

void PhysicsWorld::refreshFilters() {
    filtersDirty_ = false;
    for (auto& sp : colliders_) {
        if (!sp->inUse || !sp->object) continue;
        dynamics_->removeCollisionObject(sp->object.get());
        dynamics_->addCollisionObject(sp->object.get(), groupOf(sp->layer), static_cast<int>(matrix_[sp->layer]));
    }
    for (auto& bp : bodies_) {
        if (!bp->inUse) continue;
        dynamics_->removeRigidBody(bp->body.get());
        dynamics_->addRigidBody(bp->body.get(), groupOf(bp->layer), static_cast<int>(matrix_[bp->layer]));
        bp->useGravity = !bp->useGravity;  // adding resets gravity; the next sync re-applies it
    }
}

void PhysicsWorld::syncCollider(int i, Collider& c) {
    ColliderSlot& s = *colliders_[i];
    Transform& t = c.transform();
    bool wantTrigger = c.isTrigger && !c.isController_;
    bool reshape = c.shapeParams() != s.params || wantTrigger != s.trigger || c.center != s.center ||
                   (t.version() != s.version && t.lossyScale() != s.scale && !c.isController_);
    if (reshape) {
        // The new shape replaces the old in place, so overlaps carry on (a shrinking trigger does not
        // exit and re-enter); a bad new size takes the collider out of the world (logged).
        quietMoves_ = false;  // the collider may now be part of a simulated body
        ColliderSlot fresh;
        if (!buildShape(fresh, c)) {
            unregisterCollider(c);
            return;
        }
        detachCollider(i);
        if (s.trigger && !wantTrigger) std::erase(triggers_, i);
        if (!s.trigger && wantTrigger) triggers_.push_back(i);
        s.mesh = std::move(fresh.mesh);
        s.shape = std::move(fresh.shape);
        s.params = fresh.params;
        s.scale = fresh.scale;
        s.trigger = wantTrigger;
        s.center = c.center;
        s.layer = c.gameObject().layer();
        s.version = t.version();
        placeCollider(i);
        return;
    }
    int layer = c.gameObject().layer();
    if (layer != s.layer) {
        s.layer = layer;
        if (s.object) {
            dynamics_->removeCollisionObject(s.object.get());
            dynamics_->addCollisionObject(s.object.get(), groupOf(layer), static_cast<int>(matrix_[layer]));
            if (!c.isController_) s.object->forceActivationState(ISLAND_SLEEPING);
            s.posedStep = stepCount_;
        }
    }
    if (t.version() == s.version || !s.object) return;
    s.version = t.version();
    Quat rot = c.isController_ ? identityQuat() : t.rotation();
    Vec3 offset = c.isController_ ? t.rotation() * c.center : t.rotation() * (c.center * t.lossyScale());
    s.object->setWorldTransform(poseOf(t.position() + offset, rot));
    // A quiet move only refreshes the broadphase's bounds: no new pair can be wanted (see
    // syncTransforms), so the search for pairs that a moved leaf starts is skipped.
    bt_->broadphase.m_deferedcollide = quietMoves_;
    dynamics_->updateSingleAabb(s.object.get());
    bt_->broadphase.m_deferedcollide = false;
    s.posedStep = stepCount_;
}

void PhysicsWorld::syncBody(int i, Rigidbody& rb) {
    BodySlot& b = *bodies_[i];
    int layer = rb.gameObject().layer();
    if (layer != b.layer) {
        b.layer = layer;
        dynamics_->removeRigidBody(b.body.get());
        dynamics_->addRigidBody(b.body.get(), groupOf(layer), static_cast<int>(matrix_[layer]));
        b.useGravity = !b.useGravity;
    }
    if (rb.continuousCollision != b.sweptShape) rebuildBody(i);
    applyBodyParams(b, rb);
    Transform& t = rb.transform();
    if (t.version() != b.version) {
        // Moved by code: the body is placed there (teleported), keeping its velocity.
        b.version = t.version();
        b.body->setWorldTransform(poseOf(t.position(), t.rotation()));
        b.body->setInterpolationWorldTransform(b.body->getWorldTransform());
        dynamics_->updateSingleAabb(b.body.get());
        b.body->activate(true);
    }
}

void PhysicsWorld::syncTransforms() {
    if (filtersDirty_) refreshFilters();
    if (!refused_.empty()) {
        auto waiting = std::move(refused_);
        refused_.clear();
        for (auto& [h, params] : waiting) {
            Collider* c = h.get();
            if (!c || !c->isActiveAndEnabled()) continue;  // it tries again on its next enable
            if (c->shapeParams() == params) {
                refused_.emplace_back(h, params);
                continue;
            }
            registerCollider(*c);
        }
    }
    // Bodies first: a shape change of a child collider rebuilds its body.
    for (size_t i = 0; i < bodies_.size(); ++i)
        if (bodies_[i]->inUse)
            if (Rigidbody* rb = bodies_[i]->handle.get()) syncBody(static_cast<int>(i), *rb);
    // Pairs are kept only where a simulated body takes part (PairFilter). While there is none and
    // no pair is kept, a moved collider (the hit boxes on animated bones, every step) can start no
    // pair, and its moves are quiet.
    quietMoves_ = dynamics_->getPairCache()->getNumOverlappingPairs() == 0 &&
                  std::none_of(bodies_.begin(), bodies_.end(), [](const std::unique_ptr<BodySlot>& b) {
                      return b->inUse && b->body && b->body->getBroadphaseHandle() && !b->body->isStaticOrKinematicObject();
                  });
    for (size_t i = 0; i < colliders_.size(); ++i) {
        if (!colliders_[i]->inUse) continue;
        if (Collider* c = colliders_[i]->handle.get()) syncCollider(static_cast<int>(i), *c);
    }
    quietMoves_ = false;
    syncJoints();
}

// ---------------------------------------------------------------------------------------------
// The step and its events
// ---------------------------------------------------------------------------------------------

void PhysicsWorld::fixedStep(World& world) { step(world.time().fixedDeltaTime()); }

void PhysicsWorld::step(float dt) {
    if (!(dt > 0) || !finite(dt)) return;
    ++stepCount_;
    syncTransforms();
    for (auto& bp : bodies_)
        if (bp->inUse) bp->preStepVelocity = toFl(bp->body->getLinearVelocity());
    dynamics_->stepSimulation(dt, 0, dt);
    // Objects follow their simulated bodies, parents before children: a body below another (a
    // ragdoll's forearm under its upper arm) takes its pose after the parent has moved it.
    writeOrder_.clear();
    bool nested = false;
    for (size_t i = 0; i < bodies_.size(); ++i) {
        BodySlot& b = *bodies_[i];
        if (!b.inUse || b.kinematic || !b.body->isActive()) continue;
        Rigidbody* rb = b.handle.get();
        if (!rb) continue;
        int depth = 0;
        for (Transform* t = rb->transform().parent(); t; t = t->parent()) ++depth;
        nested = nested || depth > 0;
        writeOrder_.emplace_back(depth, static_cast<int>(i));
    }
    if (nested) std::stable_sort(writeOrder_.begin(), writeOrder_.end(),
                                 [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [depth, i] : writeOrder_) {
        BodySlot& b = *bodies_[i];
        Rigidbody* rb = b.handle.get();
        const btTransform& w = b.body->getWorldTransform();
        rb->transform().setPositionAndRotation(toFl(w.getOrigin()), toFl(w.getRotation()));
        b.version = rb->transform().version();
    }
    if (shuttingDown_) return;
    deliverContacts();
    deliverTriggers();
}

Collider* PhysicsWorld::colliderOf(const btCollisionObject* o, int childIndex) const {
    int idx = o->getUserIndex();
    if (o->getUserIndex2() == kKindCollider) {
        if (idx < 0 || idx >= static_cast<int>(colliders_.size())) return nullptr;
        return colliders_[idx]->handle.get();
    }
    if (o->getUserIndex2() == kKindBody) {
        if (idx < 0 || idx >= static_cast<int>(bodies_.size())) return nullptr;
        const auto& ch = bodies_[idx]->children;
        if (ch.empty()) return nullptr;
        int cs = childIndex >= 0 && childIndex < static_cast<int>(ch.size()) ? ch[childIndex] : ch.front();
        return colliders_[cs]->handle.get();
    }
    return nullptr;
}

void PhysicsWorld::deliverContacts() {
    struct Event {
        Handle<Collider> a, b;
        Vec3 point, normalOnB, velA, velB;
    };
    std::vector<Event> events;
    for (auto& kv : bt_->contactPairs) kv.second = false;
    btDispatcher* d = dynamics_->getDispatcher();
    for (int m = 0; m < d->getNumManifolds(); ++m) {
        btPersistentManifold* pm = d->getManifoldByIndexInternal(m);
        const btManifoldPoint* best = nullptr;
        for (int k = 0; k < pm->getNumContacts(); ++k) {
            const btManifoldPoint& p = pm->getContactPoint(k);
            if (p.getDistance() <= 0.005f && (!best || p.getDistance() < best->getDistance())) best = &p;
        }
        if (!best) continue;
        Collider* a = colliderOf(pm->getBody0(), best->m_index0);
        Collider* b = colliderOf(pm->getBody1(), best->m_index1);
        if (!a || !b) continue;
        uint64_t key = pairKey(a->slot_, b->slot_);
        auto [it, fresh] = bt_->contactPairs.try_emplace(key, true);
        it->second = true;
        if (!fresh) continue;
        auto vel = [](const btCollisionObject* o, const btVector3& at) {
            const btRigidBody* rb = btRigidBody::upcast(o);
            return rb ? toFl(rb->getVelocityInLocalPoint(at - rb->getCenterOfMassPosition())) : Vec3(0.f);
        };
        Vec3 va = vel(pm->getBody0(), best->getPositionWorldOnA());
        Vec3 vb = vel(pm->getBody1(), best->getPositionWorldOnB());
        // The bodies already bounced in this step: report the approach speed from before it.
        auto pre = [this](const btCollisionObject* o, Vec3 fallback) {
            if (o->getUserIndex2() != kKindBody) return fallback;
            return bodies_[o->getUserIndex()]->preStepVelocity;
        };
        events.push_back({Handle<Collider>(a), Handle<Collider>(b), toFl(best->getPositionWorldOnB()),
                          toFl(best->m_normalWorldOnB), pre(pm->getBody0(), va), pre(pm->getBody1(), vb)});
    }
    std::erase_if(bt_->contactPairs, [](const auto& kv) { return !kv.second; });
    for (const Event& e : events) {
        Collider* a = e.a.get();
        Collider* b = e.b.get();
        if (!a || !b) continue;
        Collision forA{b, b->attachedRigidbody(), &b->gameObject(), e.point, e.normalOnB, e.velA - e.velB};
        forEachReceiver(a->gameObject(), "onCollisionEnter", [&](Component& c) { c.onCollisionEnter(forA); });
        a = e.a.get();
        b = e.b.get();
        if (!a || !b) continue;
        Collision forB{a, a->attachedRigidbody(), &a->gameObject(), e.point, -e.normalOnB, e.velB - e.velA};
        forEachReceiver(b->gameObject(), "onCollisionEnter", [&](Component& c) { c.onCollisionEnter(forB); });
    }
}

namespace {

// Collects the colliders a trigger (or a query shape) touches or contains.
struct TouchCallback : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* self;
    LayerMask mask;
    bool triggers;
    bool useMatrix;
    std::vector<std::pair<const btCollisionObject*, int>> found;

    TouchCallback(const btCollisionObject* s, LayerMask m, bool t, bool matrix)
        : self(s), mask(m), triggers(t), useMatrix(matrix) {}

    bool needsCollision(btBroadphaseProxy* p) const override {
        auto* o = static_cast<const btCollisionObject*>(p->m_clientObject);
        if (o == self) return false;
        if (!(static_cast<uint32_t>(p->m_collisionFilterGroup) & mask)) return false;
        if (useMatrix && self->getBroadphaseHandle() &&
            !(self->getBroadphaseHandle()->m_collisionFilterGroup & p->m_collisionFilterMask))
            return false;
        return triggers || !isTriggerObject(o);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                             const btCollisionObjectWrapper* w1, int, int i1) override {
        if (cp.getDistance() > 0) return 0;
        bool selfIs0 = w0->getCollisionObject() == self;
        const btCollisionObject* other = selfIs0 ? w1->getCollisionObject() : w0->getCollisionObject();
        found.emplace_back(other, selfIs0 ? i1 : i0);
        return 0;
    }
};

// The objects whose bounds overlap a trigger's, as the trigger's filter lets them through.
struct Candidates : btBroadphaseAabbCallback {
    const btCollisionObject* self;
    const TouchCallback& filter;
    std::vector<btCollisionObject*> objects;
    Candidates(const btCollisionObject* s, const TouchCallback& f) : self(s), filter(f) {}
    bool process(const btBroadphaseProxy* p) override {
        auto* o = static_cast<btCollisionObject*>(p->m_clientObject);
        if (o != self && filter.needsCollision(o->getBroadphaseHandle())) objects.push_back(o);
        return true;
    }
};

}  // namespace

// Most triggers (ladders, pickups) lie still among still level geometry, so the exact shape test
// against a static collider is only redone once the trigger or that collider has been moved,
// reshaped or re-layered since the last test; every other candidate is tested each step.
namespace {
// Whether any component of the object hears trigger overlaps (enabled or not: one switched on later
// hears the overlaps that go on).
bool hearsTriggers(const GameObject& o) {
    for (const auto& c : o.components())
        if (c->typeInfo().phases & kPhaseTrigger) return true;
    return false;
}
}  // namespace

void PhysicsWorld::touchesOf(int t, std::vector<std::pair<const btCollisionObject*, int>>& found) {
    found.clear();
    ColliderSlot& s = *colliders_[t];
    // An overlap that neither side hears is not looked for: nothing would come of it.
    const Collider* tc = s.handle.get();
    const bool selfHears = tc && hearsTriggers(tc->gameObject());
    btCollisionObject* self = s.object.get();
    TouchCallback filter(self, matrix_[s.layer], true, true);
    btVector3 lo, hi;
    self->getCollisionShape()->getAabb(self->getWorldTransform(), lo, hi);
    Candidates candidates(self, filter);
    dynamics_->getBroadphase()->aabbTest(lo, hi, candidates);

    // The exact test of one candidate; true when they touch.
    auto test = [&](btCollisionObject* o) {
        TouchCallback cb(self, matrix_[s.layer], true, true);
        dynamics_->contactPairTest(self, o, cb);
        found.insert(found.end(), cb.found.begin(), cb.found.end());
        return !cb.found.empty();
    };
    std::vector<ColliderSlot::StillTouch> remembered;
    remembered.swap(s.stillTouches);
    for (btCollisionObject* o : candidates.objects) {
        if (!selfHears && o->getUserIndex2() == kKindCollider)
            if (const Collider* c = colliderOf(o, -1); c && !hearsTriggers(c->gameObject())) continue;
        const bool still = o->getUserIndex2() == kKindCollider && o->isStaticObject() &&
                           !(o->getCollisionFlags() & btCollisionObject::CF_KINEMATIC_OBJECT);
        const int other = o->getUserIndex();
        if (!still || other < 0 || other >= static_cast<int>(colliders_.size())) {
            test(o);
            continue;
        }
        const uint64_t changed = std::max(s.posedStep, colliders_[other]->posedStep);
        auto memo = std::find_if(remembered.begin(), remembered.end(),
                                 [&](const ColliderSlot::StillTouch& m) { return m.other == other; });
        if (memo != remembered.end() && memo->testedStep > changed) {
            if (memo->touching) found.emplace_back(o, -1);
            s.stillTouches.push_back(*memo);
        } else {
            s.stillTouches.push_back({other, stepCount_, test(o)});
        }
    }
}

void PhysicsWorld::deliverTriggers() {
    for (auto& kv : bt_->triggerPairs) kv.second = false;
    std::vector<uint64_t> entered, stayed, exited;
    std::vector<uint64_t> now;
    std::vector<std::pair<const btCollisionObject*, int>> found;
    for (int t : triggers_) {
        ColliderSlot& s = *colliders_[t];
        Collider* tc = s.handle.get();
        if (!s.object || !tc) continue;
        touchesOf(t, found);
        for (auto [o, child] : found) {
            Collider* other = colliderOf(o, child);
            if (!other || &other->gameObject() == &tc->gameObject()) continue;
            now.push_back(pairKey(t, other->slot_));
        }
    }
    std::sort(now.begin(), now.end());
    now.erase(std::unique(now.begin(), now.end()), now.end());
    for (uint64_t key : now) {
        auto [it, fresh] = bt_->triggerPairs.try_emplace(key, true);
        it->second = true;
        (fresh ? entered : stayed).push_back(key);
    }
    for (auto it = bt_->triggerPairs.begin(); it != bt_->triggerPairs.end();)
        if (!it->second) {
            exited.push_back(it->first);
            it = bt_->triggerPairs.erase(it);
        } else {
            ++it;
        }

    // Each side's components hear about the other. Handles are resolved at delivery: an earlier
    // callback may have switched either collider off (its exit was then delivered already).
    auto deliver = [this](uint64_t key, int kind, bool mustStillTouch) {
        int ia = static_cast<int>(key >> 32), ib = static_cast<int>(key & 0xffffffffu);
        if (mustStillTouch && !bt_->triggerPairs.count(key)) return;
        Handle<Collider> ha = colliders_[ia]->handle, hb = colliders_[ib]->handle;
        for (int side = 0; side < 2; ++side) {
            Collider* self = (side ? hb : ha).get();
            Collider* other = (side ? ha : hb).get();
            if (!self || !other) return;
            const char* callback = kind == 0 ? "onTriggerEnter" : kind == 1 ? "onTriggerStay" : "onTriggerExit";
            forEachReceiver(self->gameObject(), callback, [&](Component& c) {
                if (kind == 0) c.onTriggerEnter(*other);
                else if (kind == 1) c.onTriggerStay(*other);
                else c.onTriggerExit(*other);
            });
        }
    };
    for (uint64_t k : exited) deliver(k, 2, false);
    for (uint64_t k : entered) deliver(k, 0, true);
    for (uint64_t k : stayed) deliver(k, 1, true);
}

// A collider leaving the world ends its contacts, and its trigger overlaps with an exit on both sides.
void PhysicsWorld::dropPairsOf(int slot) {
    std::erase_if(bt_->contactPairs, [slot](const auto& kv) {
        return static_cast<int>(kv.first >> 32) == slot || static_cast<int>(kv.first & 0xffffffffu) == slot;
    });
    std::vector<uint64_t> gone;
    for (auto& kv : bt_->triggerPairs)
        if (static_cast<int>(kv.first >> 32) == slot || static_cast<int>(kv.first & 0xffffffffu) == slot)
            gone.push_back(kv.first);
    for (uint64_t key : gone) bt_->triggerPairs.erase(key);
    if (shuttingDown_) return;
    for (uint64_t key : gone) {
        int ia = static_cast<int>(key >> 32), ib = static_cast<int>(key & 0xffffffffu);
        Handle<Collider> ha = colliders_[ia]->handle, hb = colliders_[ib]->handle;
        for (int side = 0; side < 2; ++side) {
            Collider* self = (side ? hb : ha).get();
            Collider* other = (side ? ha : hb).get();
            if (!self || !other) break;
            forEachReceiver(self->gameObject(), "onTriggerExit", [&](Component& c) { c.onTriggerExit(*other); });
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Queries
// ---------------------------------------------------------------------------------------------

namespace {

bool queryArgs(Vec3 origin, Vec3& direction, float& maxDistance, const char* what) {
    float len = glm::length(direction);
    if (!isFinite(origin) || !finite(len) || std::isnan(maxDistance)) {
        logError("physics", str(what, ": origin, direction and distance must be finite"));
        return false;
    }
    if (len < 1e-12f || maxDistance < 0) return false;
    direction /= len;
    maxDistance = std::min(maxDistance, kMaxQueryDistance);
    return true;
}

bool passes(btBroadphaseProxy* p, LayerMask mask, bool triggers) {
    if (!(static_cast<uint32_t>(p->m_collisionFilterGroup) & mask)) return false;
    return triggers || !isTriggerObject(static_cast<const btCollisionObject*>(p->m_clientObject));
}

// Whether the segment from a to b meets the box lo-hi (slabs, one axis at a time).
bool segmentMeetsBox(const btVector3& a, const btVector3& b, const btVector3& lo, const btVector3& hi) {
    btScalar enter = 0, leave = 1;
    for (int k = 0; k < 3; ++k) {
        const btScalar d = b[k] - a[k];
        if (std::fabs(d) < btScalar(1e-12)) {
            if (a[k] < lo[k] || a[k] > hi[k]) return false;
            continue;
        }
        btScalar u = (lo[k] - a[k]) / d, v = (hi[k] - a[k]) / d;
        if (u > v) std::swap(u, v);
        enter = std::max(enter, u);
        leave = std::min(leave, v);
        if (enter > leave) return false;
    }
    return true;
}

// ---- Exact ray tests ----
// Boxes, spheres and capsules are met by a ray in closed form, not by Bullet's iterative convex
// cast: that one stops up to a centimetre short of the surface, can put the hit tens of
// centimetres beside a thin slab, and on a long ray can report a hit kilometres past a small
// shape. Each test works on the segment a-b in the shape's own frame and answers the fraction
// along it where the segment enters the shape, with the outward normal there; a segment that
// starts inside the shape does not hit it (as with Bullet's test).

// The segment a + s·d, s in [0, 1], entering the box ±half.
bool segmentEntersBox(const btVector3& a, const btVector3& d, const btVector3& half, btScalar& at, btVector3& normal) {
    btScalar enter = 0, leave = 1;
    int axis = -1;
    for (int k = 0; k < 3; ++k) {
        if (std::fabs(d[k]) < btScalar(1e-12)) {
            if (a[k] < -half[k] || a[k] > half[k]) return false;
            continue;
        }
        btScalar u = (-half[k] - a[k]) / d[k], v = (half[k] - a[k]) / d[k];
        if (u > v) std::swap(u, v);
        if (u > enter) {
            enter = u;
            axis = k;
        }
        leave = std::min(leave, v);
        if (enter > leave) return false;
    }
    if (axis < 0) return false;  // starts inside
    at = enter;
    normal.setZero();
    normal[axis] = d[axis] > 0 ? btScalar(-1) : btScalar(1);
    return true;
}

// The segment a + s·d entering the sphere of radius r about c.
bool segmentEntersSphere(const btVector3& a, const btVector3& d, const btVector3& c, btScalar r, btScalar& at, btVector3& normal) {
    const btVector3 m = a - c;
    const btScalar cc = m.length2() - r * r;
    if (cc <= 0) return false;  // starts inside (or on it)
    const btScalar dd = d.length2(), b = m.dot(d);
    if (b >= 0 || dd < btScalar(1e-24)) return false;  // heading away
    const btScalar disc = b * b - dd * cc;
    if (disc < 0) return false;
    const btScalar s = (-b - std::sqrt(disc)) / dd;
    if (s < 0 || s > 1) return false;
    at = s;
    normal = (m + d * s) / r;
    return true;
}

// The segment a + s·d entering the capsule of radius r about the axis from -h to +h along `up`:
// the nearest of its side and its two end spheres.
bool segmentEntersCapsule(const btVector3& a, const btVector3& d, int up, btScalar h, btScalar r, btScalar& at, btVector3& normal) {
    // Inside: within r of the axis segment.
    btVector3 onAxis(0, 0, 0);
    onAxis[up] = btClamped(a[up], -h, h);
    if ((a - onAxis).length2() <= r * r) return false;
    bool hit = false;
    btScalar best = 2;
    // The side: the infinite cylinder, where the axial coordinate lies within ±h.
    const int i = (up + 1) % 3, j = (up + 2) % 3;
    const btScalar qa = d[i] * d[i] + d[j] * d[j];
    if (qa > btScalar(1e-24)) {
        const btScalar qb = a[i] * d[i] + a[j] * d[j], qc = a[i] * a[i] + a[j] * a[j] - r * r;
        const btScalar disc = qb * qb - qa * qc;
        if (disc >= 0 && qb < 0) {
            const btScalar s = (-qb - std::sqrt(disc)) / qa;
            const btScalar y = a[up] + d[up] * s;
            if (s >= 0 && s <= 1 && y >= -h && y <= h) {
                best = s;
                normal = btVector3(0, 0, 0);
                normal[i] = (a[i] + d[i] * s) / r;
                normal[j] = (a[j] + d[j] * s) / r;
                hit = true;
            }
        }
    }
    for (btScalar end : {-h, h}) {
        btVector3 c(0, 0, 0);
        c[up] = end;
        btScalar s;
        btVector3 n;
        if (segmentEntersSphere(a, d, c, r, s, n) && s < best) {
            best = s;
            normal = n;
            hit = true;
        }
    }
    at = best;
    return hit;
}

// The exact test of the segment from-to against a box, sphere or capsule at `pose`; false when the
// shape is of another kind (the caller leaves it to Bullet). `hit` tells whether the segment meets it.
bool exactRayTest(const btCollisionShape* shape, const btTransform& pose, const btVector3& from, const btVector3& to,
                  bool& hit, btScalar& at, btVector3& normalWorld) {
    const int type = shape->getShapeType();
    if (type != BOX_SHAPE_PROXYTYPE && type != SPHERE_SHAPE_PROXYTYPE && type != CAPSULE_SHAPE_PROXYTYPE) return false;
    const btVector3 a = pose.invXform(from), d = pose.invXform(to) - a;
    btVector3 n;
    if (type == BOX_SHAPE_PROXYTYPE)
        hit = segmentEntersBox(a, d, static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin(), at, n);
    else if (type == SPHERE_SHAPE_PROXYTYPE)
        hit = segmentEntersSphere(a, d, btVector3(0, 0, 0), static_cast<const btSphereShape*>(shape)->getRadius(), at, n);
    else {
        const auto* capsule = static_cast<const btCapsuleShape*>(shape);
        hit = segmentEntersCapsule(a, d, capsule->getUpAxis(), capsule->getHalfHeight(), capsule->getRadius(), at, n);
    }
    if (hit) normalWorld = (pose.getBasis() * n).normalized();
    return true;
}

// One object against the ray, as Bullet's rayTestSingle, with the exact tests where they apply.
void rayTestObject(const btTransform& fromT, const btTransform& toT, const btCollisionObject* o, const btCollisionShape* shape,
                   const btTransform& pose, btCollisionWorld::RayResultCallback& cb) {
    bool hit = false;
    btScalar at = 1;
    btVector3 normal;
    if (!exactRayTest(shape, pose, fromT.getOrigin(), toT.getOrigin(), hit, at, normal)) {
        btCollisionWorld::rayTestSingle(fromT, toT, const_cast<btCollisionObject*>(o), shape, pose, cb);
        return;
    }
    if (!hit || !(at < cb.m_closestHitFraction)) return;
    btCollisionWorld::LocalRayResult r(o, nullptr, normal, at);
    cb.addSingleResult(r, true);
}

// The world's ray test: Bullet's broadphase walk (the same order of candidates as
// btCollisionWorld::rayTest), each candidate the callback wants tested by rayTestObject.
void worldRayTest(btCollisionWorld& world, const btVector3& from, const btVector3& to,
                  btCollisionWorld::RayResultCallback& cb) {
    struct Walk : btBroadphaseRayCallback {
        btTransform fromT, toT;
        btCollisionWorld::RayResultCallback& cb;
        Walk(const btVector3& a, const btVector3& b, btCollisionWorld::RayResultCallback& c) : cb(c) {
            fromT.setIdentity();
            fromT.setOrigin(a);
            toT.setIdentity();
            toT.setOrigin(b);
            btVector3 dir = b - a;
            dir.normalize();
            for (int k = 0; k < 3; ++k) {
                m_rayDirectionInverse[k] = dir[k] == btScalar(0.0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1.0) / dir[k];
                m_signs[k] = m_rayDirectionInverse[k] < 0.0;
            }
            m_lambda_max = dir.dot(b - a);
        }
        bool process(const btBroadphaseProxy* proxy) override {
            if (cb.m_closestHitFraction == btScalar(0.f)) return false;
            auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
            if (cb.needsCollision(o->getBroadphaseHandle())) rayTestObject(fromT, toT, o, o->getCollisionShape(), o->getWorldTransform(), cb);
            return true;
        }
    };
    Walk walk(from, to, cb);
    world.getBroadphase()->rayTest(from, to, walk);
}

// Whether the ray from-to, up to `fraction` of it (the nearest hit so far), can meet the object:
// nothing whose bounds lie past the nearest hit can be nearer, and its test is skipped. The bounds
// are padded beyond the convex test's tolerance (it stops within 1 cm of the surface), so no hit it
// would have reported as nearer is missed.
bool worthTesting(const btCollisionObject* o, const btVector3& from, const btVector3& to, btScalar fraction) {
    if (!(fraction < 1)) return true;
    constexpr btScalar kPad = 0.05f;
    btVector3 lo, hi;
    o->getCollisionShape()->getAabb(o->getWorldTransform(), lo, hi);
    const btVector3 pad(kPad, kPad, kPad);
    return segmentMeetsBox(from, from.lerp(to, fraction), lo - pad, hi + pad);
}

struct ClosestRay : btCollisionWorld::ClosestRayResultCallback {
    LayerMask mask;
    bool triggers;
    int child = -1;
    ClosestRay(const btVector3& a, const btVector3& b, LayerMask m, bool t)
        : ClosestRayResultCallback(a, b), mask(m), triggers(t) {}
    bool needsCollision(btBroadphaseProxy* p) const override {
        if (!passes(p, mask, triggers)) return false;
        return worthTesting(static_cast<const btCollisionObject*>(p->m_clientObject), m_rayFromWorld, m_rayToWorld,
                            m_closestHitFraction);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        return ClosestRayResultCallback::addSingleResult(r, normalInWorld);
    }
};

struct AllRays : btCollisionWorld::RayResultCallback {
    struct Hit {
        const btCollisionObject* object;
        int child;
        float fraction;
        btVector3 normal;
    };
    LayerMask mask;
    bool triggers;
    std::vector<Hit> hits;
    AllRays(LayerMask m, bool t) : mask(m), triggers(t) {}
    bool needsCollision(btBroadphaseProxy* p) const override { return passes(p, mask, triggers); }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        btVector3 n = normalInWorld ? r.m_hitNormalLocal
                                    : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        hits.push_back({r.m_collisionObject, r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1,
                        r.m_hitFraction, n});
        m_collisionObject = r.m_collisionObject;
        return m_closestHitFraction;  // keep going: every hit counts
    }
};

}  // namespace

bool PhysicsWorld::fillHit(const btCollisionObject* o, int childIndex, Vec3 point, Vec3 normal, float distance,
                           RaycastHit& hit) const {
    Collider* c = colliderOf(o, childIndex);
    if (!c) return false;
    hit.collider = c;
    hit.rigidbody = c->attachedRigidbody();
    hit.gameObject = &c->gameObject();
    hit.point = point;
    float nl = glm::length(normal);
    hit.normal = nl > 0 ? normal / nl : Vec3(0.f);
    hit.distance = distance;
    return true;
}

bool PhysicsWorld::raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance, LayerMask mask,
                           QueryTriggers triggers) const {
    if (!queryArgs(origin, direction, maxDistance, "raycast")) return false;
    btVector3 from = toBt(origin), to = toBt(origin + direction * maxDistance);
    ClosestRay cb(from, to, mask, triggers == QueryTriggers::Collide);
    worldRayTest(*dynamics_, from, to, cb);
    if (!cb.hasHit()) return false;
    return fillHit(cb.m_collisionObject, cb.child, toFl(cb.m_hitPointWorld), toFl(cb.m_hitNormalWorld),
                   cb.m_closestHitFraction * maxDistance, hit);
}

bool PhysicsWorld::raycast(Vec3 origin, Vec3 direction, float maxDistance, LayerMask mask,
                           QueryTriggers triggers) const {
    RaycastHit unused;
    return raycast(origin, direction, unused, maxDistance, mask, triggers);
}

bool PhysicsWorld::raycastCollider(const Collider& c, Vec3 origin, Vec3 direction, float maxDistance,
                                   RaycastHit* hit) const {
    if (c.slot_ < 0 || !queryArgs(origin, direction, maxDistance, "raycastCollider")) return false;
    const ColliderSlot& s = *colliders_[c.slot_];
    // A standalone collider is its own object; a body's collider is one child of the body's shape.
    const btCollisionObject* object = s.object.get();
    int child = -1;
    if (!object && s.body >= 0) {
        const BodySlot& b = *bodies_[s.body];
        object = b.body.get();
        if (!b.direct) {
            const auto& ch = b.children;
            child = static_cast<int>(std::find(ch.begin(), ch.end(), c.slot_) - ch.begin());
        }
    }
    if (!object) return false;
    btVector3 from = toBt(origin), to = toBt(origin + direction * maxDistance);
    btTransform fromT = btTransform::getIdentity(), toT = btTransform::getIdentity();
    fromT.setOrigin(from);
    toT.setOrigin(to);
    ClosestRay cb(from, to, kAllLayers, true);
    if (child < 0) {
        rayTestObject(fromT, toT, object, object->getCollisionShape(), object->getWorldTransform(), cb);
    } else {
        // Only the one child of the body's compound.
        const auto* compound = static_cast<const btCompoundShape*>(object->getCollisionShape());
        const btCollisionShape* shape = compound->getChildShape(child);
        const btTransform pose = object->getWorldTransform() * compound->getChildTransform(child);
        bool met = false;
        btScalar at = 1;
        btVector3 normal;
        if (exactRayTest(shape, pose, from, to, met, at, normal)) {
            if (met && at < cb.m_closestHitFraction) {
                btCollisionWorld::LocalRayResult r(object, nullptr, normal, at);
                cb.addSingleResult(r, true);
            }
        } else {
            btCollisionObjectWrapper wrap(nullptr, shape, object, pose, -1, child);
            btCollisionWorld::rayTestSingleInternal(fromT, toT, &wrap, cb);
        }
    }
    if (!cb.hasHit()) return false;
    if (hit)
        return fillHit(cb.m_collisionObject, child, toFl(cb.m_hitPointWorld), toFl(cb.m_hitNormalWorld),
                       cb.m_closestHitFraction * maxDistance, *hit);
    return true;
}

bool PhysicsWorld::raycastSkipping(Vec3 origin, Vec3 direction, const GameObject* skipRoot, RaycastHit& hit,
                                   float maxDistance, LayerMask mask, QueryTriggers triggers) const {
    if (!queryArgs(origin, direction, maxDistance, "raycastSkipping")) return false;
    // The nearest hit so far that is kept. Bullet offers only hits nearer than the kept one, so of
    // two at the same distance the first met stays, as in raycastAll's list; a hit on a skipped or
    // unknown collider is passed over and the search goes on behind it.
    struct FirstKept : btCollisionWorld::RayResultCallback {
        const PhysicsWorld* physics;
        const GameObject* skipRoot;
        LayerMask mask;
        bool triggers;
        btVector3 from, to, normal{0, 0, 0};
        int child = -1;
        FirstKept(const PhysicsWorld* p, const GameObject* s, LayerMask m, bool t, const btVector3& a, const btVector3& b)
            : physics(p), skipRoot(s), mask(m), triggers(t), from(a), to(b) {}
        bool skipped(const Collider* c) const { return skipRoot && &c->transform().root().gameObject() == skipRoot; }
        bool needsCollision(btBroadphaseProxy* p) const override {
            if (!passes(p, mask, triggers)) return false;
            auto* o = static_cast<const btCollisionObject*>(p->m_clientObject);
            // A collider of its own (not a part of a body) that is skipped needs no exact test.
            if (skipRoot && o->getUserIndex2() == kKindCollider)
                if (const Collider* c = physics->colliderOf(o, -1); c && skipped(c)) return false;
            return worthTesting(o, from, to, m_closestHitFraction);
        }
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
            const int part = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
            const Collider* c = physics->colliderOf(r.m_collisionObject, part);
            if (!c || skipped(c)) return m_closestHitFraction;
            child = part;
            m_collisionObject = r.m_collisionObject;
            m_closestHitFraction = r.m_hitFraction;
            normal = normalInWorld ? r.m_hitNormalLocal : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
            return m_closestHitFraction;
        }
    };
    btVector3 from = toBt(origin), to = toBt(origin + direction * maxDistance);
    FirstKept cb(this, skipRoot, mask, triggers == QueryTriggers::Collide, from, to);
    worldRayTest(*dynamics_, from, to, cb);
    if (!cb.hasHit()) return false;
    // The point and distance as raycastAll reports them.
    const float dist = cb.m_closestHitFraction * maxDistance;
    return fillHit(cb.m_collisionObject, cb.child, origin + direction * dist, toFl(cb.normal), dist, hit);
}

std::vector<RaycastHit> PhysicsWorld::raycastAll(Vec3 origin, Vec3 direction, float maxDistance, LayerMask mask,
                                                 QueryTriggers triggers) const {
    std::vector<RaycastHit> out;
    if (!queryArgs(origin, direction, maxDistance, "raycastAll")) return out;
    btVector3 from = toBt(origin), to = toBt(origin + direction * maxDistance);
    AllRays cb(mask, triggers == QueryTriggers::Collide);
    worldRayTest(*dynamics_, from, to, cb);
    for (const auto& h : cb.hits) {
        RaycastHit r;
        float dist = h.fraction * maxDistance;
        if (!fillHit(h.object, h.child, origin + direction * dist, toFl(h.normal), dist, r)) continue;
        auto same = std::find_if(out.begin(), out.end(), [&](const RaycastHit& o) { return o.collider == r.collider; });
        if (same == out.end()) out.push_back(r);
        else if (r.distance < same->distance) *same = r;
    }
    std::sort(out.begin(), out.end(), [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return out;
}

std::vector<Collider*> PhysicsWorld::overlapBounds(Vec3 centre, Vec3 halfExtents, LayerMask mask,
                                                   QueryTriggers triggers) const {
    std::vector<Collider*> out;
    if (!isFinite(centre) || !isFinite(halfExtents)) {
        logError("physics", "overlapBounds: centre and extents must be finite");
        return out;
    }
    struct Gather : btBroadphaseAabbCallback {
        LayerMask mask;
        bool triggers;
        std::vector<const btCollisionObject*> objects;
        bool process(const btBroadphaseProxy* p) override {
            if (passes(const_cast<btBroadphaseProxy*>(p), mask, triggers))
                objects.push_back(static_cast<const btCollisionObject*>(p->m_clientObject));
            return true;
        }
    } gather;
    gather.mask = mask;
    gather.triggers = triggers == QueryTriggers::Collide;
    const btVector3 lo = toBt(centre - glm::abs(halfExtents)), hi = toBt(centre + glm::abs(halfExtents));
    dynamics_->getBroadphase()->aabbTest(lo, hi, gather);
    for (const btCollisionObject* o : gather.objects) {
        if (o->getUserIndex2() == kKindBody) {
            // Every collider of a body whose box is touched.
            const int idx = o->getUserIndex();
            if (idx < 0 || idx >= static_cast<int>(bodies_.size())) continue;
            for (int cs : bodies_[idx]->children)
                if (Collider* c = colliders_[cs]->handle.get()) out.push_back(c);
        } else if (Collider* c = colliderOf(o, -1)) {
            out.push_back(c);
        }
    }
    return out;
}

std::vector<Collider*> PhysicsWorld::overlapSphere(Vec3 centre, float radius, LayerMask mask,
                                                   QueryTriggers triggers) const {
    std::vector<Collider*> out;
    if (!isFinite(centre) || !finite(radius)) {
        logError("physics", "overlapSphere: centre and radius must be finite");
        return out;
    }
    if (radius <= 0) return out;
    btSphereShape shape(radius);
    btCollisionObject probe;
    probe.setCollisionShape(&shape);
    probe.setWorldTransform(poseOf(centre, identityQuat()));
    TouchCallback cb(&probe, mask, triggers == QueryTriggers::Collide, false);
    dynamics_->contactTest(&probe, cb);
    for (auto [o, child] : cb.found)
        if (Collider* c = colliderOf(o, child); c && std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
    return out;
}

namespace {

struct ClosestSweep : btCollisionWorld::ClosestConvexResultCallback {
    LayerMask mask;
    bool triggers;
    btVector3 dir;
    int child = -1;
    ClosestSweep(const btVector3& a, const btVector3& b, LayerMask m, bool t)
        : ClosestConvexResultCallback(a, b), mask(m), triggers(t), dir((b - a).normalized()) {}
    bool needsCollision(btBroadphaseProxy* p) const override { return passes(p, mask, triggers); }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
        btVector3 n = normalInWorld ? r.m_hitNormalLocal
                                    : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // Surfaces the shape already touches at the start, or moves away from, do not stop it.
        if (r.m_hitFraction <= 0 || n.dot(dir) >= 0) return m_closestHitFraction;
        child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorld);
    }
};

}  // namespace

bool PhysicsWorld::convexCast(const btConvexShape& shape, Vec3 from, Quat rotation, Vec3 direction, float maxDistance,
                              LayerMask mask, QueryTriggers triggers, RaycastHit& hit) const {
    if (maxDistance <= 0) return false;
    btTransform a = poseOf(from, rotation), b = poseOf(from + direction * maxDistance, rotation);
    ClosestSweep cb(a.getOrigin(), b.getOrigin(), mask, triggers == QueryTriggers::Collide);
    dynamics_->convexSweepTest(&shape, a, b, cb);
    if (!cb.hasHit()) return false;
    return fillHit(cb.m_hitCollisionObject, cb.child, toFl(cb.m_hitPointWorld), toFl(cb.m_hitNormalWorld),
                   cb.m_closestHitFraction * maxDistance, hit);
}

bool PhysicsWorld::sphereCast(Vec3 origin, float radius, Vec3 direction, RaycastHit& hit, float maxDistance,
                              LayerMask mask, QueryTriggers triggers) const {
    if (!queryArgs(origin, direction, maxDistance, "sphereCast")) return false;
    if (!finite(radius) || radius <= 0) {
        logError("physics", "sphereCast: radius must be above 0");
        return false;
    }
    btSphereShape shape(radius);
    return convexCast(shape, origin, identityQuat(), direction, maxDistance, mask, triggers, hit);
}

bool PhysicsWorld::capsuleCast(Vec3 p1, Vec3 p2, float radius, Vec3 direction, RaycastHit& hit, float maxDistance,
                               LayerMask mask, QueryTriggers triggers) const {
    if (!queryArgs(p1, direction, maxDistance, "capsuleCast")) return false;
    if (!isFinite(p2) || !finite(radius) || radius <= 0) {
        logError("physics", "capsuleCast: the end points must be finite and the radius above 0");
        return false;
    }
    Vec3 axis = p2 - p1;
    float len = glm::length(axis);
    Quat rot = len > 1e-6f ? Quat(kUp, axis / len) : identityQuat();
    btCapsuleShape shape(radius, len);
    return convexCast(shape, (p1 + p2) * 0.5f, rot, direction, maxDistance, mask, triggers, hit);
}

// ---------------------------------------------------------------------------------------------
// Components
// ---------------------------------------------------------------------------------------------

void Collider::onEnable() {
    physics_ = world().service<PhysicsWorld>();
    if (!physics_) {
        logError("physics", str("'", gameObject().name, "' has a collider but its world has no physics"));
        return;
    }
    physics_->registerCollider(*this);
}

void Collider::onDisable() {
    if (physics_) physics_->unregisterCollider(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
    if (!physics_ || slot_ < 0) return nullptr;
    int b = physics_->colliders_[slot_]->body;
    return b >= 0 ? physics_->bodies_[b]->handle.get() : nullptr;
}

void MeshCollider::setMesh(std::vector<Vec3> vertices, std::vector<uint32_t> indices) {
    vertices_ = std::move(vertices);
    indices_ = std::move(indices);
    ++meshVersion_;  // the physics world rebuilds the shape at its next sync
}

void Rigidbody::onEnable() {
    physics_ = world().service<PhysicsWorld>();
    if (!physics_) {
        logError("physics", str("'", gameObject().name, "' has a rigid body but its world has no physics"));
        return;
    }
    physics_->registerBody(*this);
}

void Rigidbody::onDisable() {
    if (physics_) physics_->unregisterBody(*this);
}

btRigidBody* PhysicsWorld::bodyOf(const Rigidbody& rb) const {
    return rb.slot_ >= 0 ? bodies_[rb.slot_]->body.get() : nullptr;
}

namespace {
bool refuse(Vec3 v, const char* what) {
    if (isFinite(v)) return false;
    logError("physics", str("Rigidbody.", what, " refused a non-finite value"));
    return true;
}
}  // namespace

Vec3 Rigidbody::velocity() const {
    btRigidBody* b = physics_ ? physics_->bodyOf(*this) : nullptr;
    return b ? toFl(b->getLinearVelocity()) : Vec3(0.f);
}

void Rigidbody::setVelocity(Vec3 v) {
    btRigidBody* b = physics_ ? physics_->bodyOf(*this) : nullptr;
    if (!b || refuse(v, "setVelocity")) return;
    b->setLinearVelocity(toBt(v));
    b->activate(true);
}

Vec3 Rigidbody::angularVelocity() const {
    btRigidBody* b = physics_ ? physics_->bodyOf(*this) : nullptr;
    return b ? toFl(b->getAngularVelocity()) : Vec3(0.f);
}

void Rigidbody::setAngularVelocity(Vec3 w) {
    btRigidBody* b = physics_ ? physics_->bodyOf(*this) : nullptr;
    if (!b || refuse(w, "setAngularVelocity")) return;
    b->setAngularVelocity(toBt(w));
    b->activate(true);
}

namespace {
// Force modes: Force and Acceleration accumulate for the next step; Impulse and VelocityChange act
// now. Acceleration and VelocityChange are per unit of mass.
void push(btRigidBody& b, Vec3 force, const btVector3& rel, ForceMode mode) {
    float m = b.getInvMass() > 0 ? 1.f / b.getInvMass() : 0.f;
    switch (mode) {
        case ForceMode::Force: b.applyForce(toBt(force), rel); break;
        case ForceMode::Acceleration: b.applyForce(toBt(force * m), rel); break;
        case ForceMode::Impulse: b.applyImpulse(toBt(force), rel); break;
        case ForceMode::VelocityChange: b.applyImpulse(toBt(force * m), rel); break;
    }
    b.activate(true);
}
}  // namespace

void Rigidbody::applyForce(Vec3 f, ForceMode mode) {
    btRigidBody* b = physics_ ? physics_->bodyOf(*this) : nullptr;
    if (b && !isKinematic) push(*b, f, btVector3(0, 0, 0), mode);
}

void Rigidbody::addForce(Vec3 force, ForceMode mode) {
    if (refuse(force, "addForce")) return;
    applyForce(force, mode);
}

void Rigidbody::addRelativeForce(Vec3 force, ForceMode mode) {
    if (refuse(force, "addRelativeForce")) return;
    applyForce(transform().rotation() * force, mode);
}

void Rigidbody::addForceAtPosition(Vec3 force, Vec3 position, ForceMode mode) {
    btRigidBody* b = physics_ ? physics_->bodyOf(*this) : nullptr;
    if (!b || isKinematic || refuse(force, "addForceAtPosition") || refuse(position, "addForceAtPosition")) return;
    push(*b, force, toBt(position) - b->getCenterOfMassPosition(), mode);
}

void Rigidbody::applyTorque(Vec3 t, ForceMode mode) {
    btRigidBody* b = physics_ ? physics_->bodyOf(*this) : nullptr;
    if (!b || isKinematic) return;
    btVector3 bt = toBt(t);
    // Acceleration and VelocityChange ignore the inertia: scale by it so the body turns as asked.
    if (mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange) {
        const btMatrix3x3& inv = b->getInvInertiaTensorWorld();
        if (inv.determinant() != 0) bt = inv.inverse() * bt;
    }
    if (mode == ForceMode::Force || mode == ForceMode::Acceleration) b->applyTorque(bt);
    else b->applyTorqueImpulse(bt);
    b->activate(true);
}

void Rigidbody::addTorque(Vec3 torque, ForceMode mode) {
    if (refuse(torque, "addTorque")) return;
    applyTorque(torque, mode);
}

void Rigidbody::addRelativeTorque(Vec3 torque, ForceMode mode) {
    if (refuse(torque, "addRelativeTorque")) return;
    applyTorque(transform().rotation() * torque, mode);
}

void Rigidbody::addExplosionForce(float force, Vec3 centre, float radius, float upwardsModifier, ForceMode mode) {
    btRigidBody* b = physics_ ? physics_->bodyOf(*this) : nullptr;
    if (!b || isKinematic) return;
    if (!finite(force) || !finite(radius) || !finite(upwardsModifier) || !isFinite(centre)) {
        logError("physics", "Rigidbody.addExplosionForce refused a non-finite value");
        return;
    }
    Vec3 bodyCentre = toFl(b->getCenterOfMassPosition());
    Vec3 point = bodyCentre;
    if (b->getCollisionShape() && static_cast<btCompoundShape*>(b->getCollisionShape())->getNumChildShapes() > 0) {
        btVector3 lo, hi;
        b->getAabb(lo, hi);
        point = glm::clamp(centre, toFl(lo), toFl(hi));
    }
    bool inside = point == centre;
    if (inside) point = bodyCentre;
    float dist = inside ? 0.f : glm::length(point - centre);
    if (radius > 0 && dist > radius) return;
    float falloff = radius > 0 ? 1.f - dist / radius : 1.f;
    Vec3 dir = point - (centre - kUp * upwardsModifier);
    float len = glm::length(dir);
    dir = len > 1e-6f ? dir / len : kUp;
    addForceAtPosition(dir * (force * falloff), point, mode);
}

bool Rigidbody::isSleeping() const {
    btRigidBody* b = physics_ ? physics_->bodyOf(*this) : nullptr;
    return b && !b->isActive();
}

void Rigidbody::sleep() {
    btRigidBody* b = physics_ ? physics_->bodyOf(*this) : nullptr;
    if (!b || isKinematic) return;
    b->setLinearVelocity(btVector3(0, 0, 0));
    b->setAngularVelocity(btVector3(0, 0, 0));
    b->forceActivationState(ISLAND_SLEEPING);
}

void Rigidbody::wakeUp() {
    btRigidBody* b = physics_ ? physics_->bodyOf(*this) : nullptr;
    if (b && !isKinematic) {
        b->forceActivationState(ACTIVE_TAG);
        b->activate(true);
    }
}

}  // namespace fl
