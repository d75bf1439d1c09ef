// The character controller's move: collide-and-slide built on Bullet capsule sweeps.
//
// One move runs three passes: up (the step height when walking, plus any upward motion), across
// (the horizontal motion, sliding along what it meets), and down (back down the step height, plus
// any downward motion, plus a snap of the step height onto ground just below when the controller was
// grounded and is not rising). Each sweep is lengthened by the skin width and the capsule stops that
// far short of what it hits, so it rests a skin away from surfaces and still finds the ground below.

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/physics_internal.h"

namespace fl {

using namespace physics_detail;

namespace {

bool obstacle(const btCollisionObject* o) {
    // Dynamic bodies are pushed by the controller rather than stopping it; triggers never stop it.
    return o->isStaticOrKinematicObject() && !(o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE);
}

struct ControllerSweep : btCollisionWorld::ClosestConvexResultCallback {
    const btCollisionObject* self;
    LayerMask mask;
    btVector3 dir;
    int child = -1;
    ControllerSweep(const btVector3& a, const btVector3& b, const btCollisionObject* s, LayerMask m)
        : ClosestConvexResultCallback(a, b), self(s), mask(m), dir((b - a).normalized()) {}
    bool needsCollision(btBroadphaseProxy* p) const override {
        auto* o = static_cast<const btCollisionObject*>(p->m_clientObject);
        return o != self && (static_cast<uint32_t>(p->m_collisionFilterGroup) & mask) && obstacle(o);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
        btVector3 n = normalInWorld ? r.m_hitNormalLocal
                                    : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        if (n.dot(dir) >= -1e-4f) return m_closestHitFraction;  // moving away from it
        child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorld);
    }
};

// Penetrations of the capsule into obstacles, each as a push-out direction and depth.
struct Penetrations : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* self;
    LayerMask mask;
    Vec3 deepestNormal{0.f};
    float deepest = 0;
    Penetrations(const btCollisionObject* s, LayerMask m) : self(s), mask(m) {}
    bool needsCollision(btBroadphaseProxy* p) const override {
        auto* o = static_cast<const btCollisionObject*>(p->m_clientObject);
        return o != self && (static_cast<uint32_t>(p->m_collisionFilterGroup) & mask) && obstacle(o);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        float depth = -cp.getDistance();
        if (depth <= deepest) return 0;
        deepest = depth;
        Vec3 n = toFl(cp.m_normalWorldOnB);
        deepestNormal = w0->getCollisionObject() == self ? n : -n;
        return 0;
    }
};

}  // namespace

uint32_t CharacterController::move(Vec3 motion) {
    if (!isFinite(motion)) {
        logError("physics", str("CharacterController.move on '", gameObject().name, "' refused a non-finite motion"));
        return flags_;
    }
    if (glm::length(motion) < minMoveDistance) return flags_;
    float dt = time().deltaTime();
    if (slot_ < 0 || !physics_) {
        // Not in the physics world: nothing to collide with.
        transform().setPosition(transform().position() + motion);
        velocity_ = dt > 0 ? motion / dt : Vec3(0.f);
        grounded_ = false;
        return flags_ = kCollidedNone;
    }
    Vec3 before = transform().position();
    flags_ = physics_->moveController(*this, motion);
    grounded_ = (flags_ & kCollidedBelow) != 0;
    velocity_ = dt > 0 ? (transform().position() - before) / dt : Vec3(0.f);
    return flags_;
}

void PhysicsWorld::placeController(int slot, Vec3 centre) {
    btCollisionObject* o = colliders_[slot]->object.get();
    o->setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(centre)));
    dynamics_->updateSingleAabb(o);
}

uint32_t PhysicsWorld::moveController(CharacterController& cc, Vec3 motion) {
    syncCollider(cc.slot_, cc);  // picks up changed sizes and a transform moved by code
    if (cc.slot_ < 0) {
        cc.transform().setPosition(cc.transform().position() + motion);
        return kCollidedNone;
    }
    int slot = cc.slot_;
    ColliderSlot& s = *colliders_[slot];
    auto* shape = static_cast<btConvexShape*>(s.shape.get());
    Transform& t = cc.transform();
    const Vec3 offset = t.rotation() * cc.center;
    Vec3 pos = t.position() + offset;
    const LayerMask mask = matrix_[s.layer];
    const float skin = cc.skinWidth;
    const float cosLimit = std::cos(glm::radians(cc.slopeLimit));
    uint32_t flags = kCollidedNone;

    struct Touch {
        Handle<Collider> collider;
        Vec3 point, normal;
    };
    std::vector<Touch> touches;
    const Vec3 moveDir = glm::length(motion) > 0 ? glm::normalize(motion) : Vec3(0.f);

    // Distance the capsule can travel from pos along dir, at most len.
    Vec3 lastPoint(0.f);
    auto sweep = [&](Vec3 dir, float len, Vec3* normalOut, bool record = true) -> float {
        if (len <= 0) return 0;
        float cast = len + skin;
        btTransform a(btQuaternion::getIdentity(), toBt(pos));
        btTransform b(btQuaternion::getIdentity(), toBt(pos + dir * cast));
        ControllerSweep cb(a.getOrigin(), b.getOrigin(), s.object.get(), mask);
        dynamics_->convexSweepTest(shape, a, b, cb, 0);
        if (!cb.hasHit()) return len;
        Vec3 n = toFl(cb.m_hitNormalWorld);
        float nl = glm::length(n);
        n = nl > 0 ? n / nl : -dir;
        if (normalOut) *normalOut = n;
        lastPoint = toFl(cb.m_hitPointWorld);
        if (record)
            if (Collider* c = colliderOf(cb.m_hitCollisionObject, cb.child))
                touches.push_back({Handle<Collider>(c), toFl(cb.m_hitPointWorld), n});
        return std::clamp(cb.m_closestHitFraction * cast - skin, 0.f, len);
    };

    // Out of anything that moved into the capsule since the last move.
    for (int i = 0; i < 4; ++i) {
        placeController(slot, pos);
        Penetrations p(s.object.get(), mask);
        dynamics_->contactTest(s.object.get(), p);
        if (p.deepest <= 1e-4f) break;
        pos += p.deepestNormal * (p.deepest + 1e-3f);
    }

    const float feetY = pos.y - std::max(cc.height * 0.5f, cc.radius);
    const Vec3 horizontal(motion.x, 0.f, motion.z);
    const float rise = std::max(motion.y, 0.f);
    const float fall = std::max(-motion.y, 0.f);
    const float stepUp = (cc.grounded_ && glm::length(horizontal) > 1e-6f) ? cc.stepOffset : 0.f;

    // Up.
    float lifted = 0;
    if (stepUp + rise > 0) {
        Vec3 n;
        lifted = sweep(kUp, stepUp + rise, &n);
        pos += kUp * lifted;
        if (rise > 0 && lifted < stepUp + rise - 1e-4f) flags |= kCollidedAbove;
    }
    const float stepTaken = std::min(lifted, stepUp);

    // Across, sliding along what it meets. Walls (and slopes too steep to walk) are treated as
    // vertical, so sliding along them never lifts the controller.
    Vec3 remaining = horizontal;
    for (int i = 0; i < 4 && glm::length(remaining) > 1e-6f; ++i) {
        float len = glm::length(remaining);
        Vec3 dir = remaining / len;
        Vec3 n(0.f);
        float travel = sweep(dir, len, &n);
        pos += dir * travel;
        if (travel >= len) break;
        if (n.y > cosLimit) {
            flags |= kCollidedBelow;
        } else {
            flags |= kCollidedSides;
            n.y = 0;
            if (glm::length(n) < 1e-6f) break;
            n = glm::normalize(n);
        }
        Vec3 left = dir * (len - travel);
        remaining = left - n * glm::dot(left, n);
        if (glm::dot(remaining, horizontal) <= 0) break;  // never turn back against the input
    }

    // Down.
    const float down = stepTaken + fall;
    const float snap = (cc.grounded_ && motion.y <= 0) ? cc.stepOffset : 0.f;
    if (down + snap > 0) {
        Vec3 n(0.f);
        float travel = sweep(-kUp, down + snap, &n);
        bool landed = travel < down + snap;
        if (!landed) travel = down;  // nothing within the snap: fall only by the motion asked
        pos -= kUp * travel;
        // The rounded bottom meets a step's edge before its top: standing on that edge is ground.
        // It is an edge when the surface just past the contact, seen from above, is walkable (a
        // steep slope is not an edge, or the step height would climb it a bit each move).
        bool stepEdge = false;
        if (stepTaken > 0 && lastPoint.y <= feetY + cc.stepOffset + 1e-3f && glm::length(horizontal) > 1e-6f) {
            RaycastHit top;
            Vec3 probe = lastPoint + glm::normalize(horizontal) * 0.02f + kUp * cc.stepOffset;
            stepEdge = raycast(probe, -kUp, top, 2 * cc.stepOffset, mask) && top.normal.y > cosLimit;
        }
        if (landed) {
            if (n.y > cosLimit || stepEdge) {
                flags |= kCollidedBelow;
            } else {
                // Too steep to stand on: slide down along it with what is left of the fall.
                flags |= kCollidedSides;
                Vec3 left = -kUp * std::max(0.f, down - travel);
                Vec3 along = left - n * glm::dot(left, n);
                float len = glm::length(along);
                if (len > 1e-6f) pos += along / len * sweep(along / len, len, nullptr);
            }
        }
    }

    placeController(slot, pos);
    t.setPosition(pos - offset);
    s.version = t.version();

    // Hit callbacks after the move, once per collider touched.
    std::vector<Touch> unique;
    for (const Touch& h : touches)
        if (std::none_of(unique.begin(), unique.end(), [&](const Touch& u) { return u.collider == h.collider; }))
            unique.push_back(h);
    if (!shuttingDown_) {
        Handle<CharacterController> self(&cc);
        for (const Touch& h : unique) {
            Collider* c = h.collider.get();
            CharacterController* me = self.get();
            if (!c || !me) continue;
            ControllerColliderHit hit{me, c, c->attachedRigidbody(), &c->gameObject(), h.point, h.normal,
                                      moveDir, glm::length(motion)};
            GameObject& o = me->gameObject();
            for (size_t i = 0; i < o.components().size() && o.activeInHierarchy(); ++i) {
                Component* rc = o.components()[i].get();
                if (rc->isActiveAndEnabled())
                    guarded(*rc, "onControllerColliderHit", [&] { rc->onControllerColliderHit(hit); });
            }
        }
    }
    return flags;
}

}  // namespace fl
