#include "engine/physics/ragdoll.h"

#include <limits>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/joint.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace fl {

void Ragdoll::addPart(Rigidbody& body, Joint* joint, std::vector<Collider*> colliders) {
    Part p;
    p.body = Handle<Rigidbody>(&body);
    if (joint) p.joint = Handle<Joint>(joint);
    for (Collider* c : colliders)
        if (c) p.colliders.emplace_back(c);
    parts.push_back(std::move(p));
}

void Ragdoll::activate(Vec3 velocity) {
    if (active_) return;
    if (!isFinite(velocity)) {
        logError("physics", str("ragdoll on '", gameObject().name, "': velocity is not finite; starting at rest"));
        velocity = Vec3(0.f);
    }
    active_ = true;
    // Colliders first, so each body takes its shapes when it joins; joints last, once every body
    // they connect is in the world.
    for (Part& p : parts) {
        Rigidbody* rb = p.body.get();
        if (!rb) continue;
        for (auto& h : p.colliders)
            if (Collider* c = h.get()) {
                c->setEnabled(true);
            }
        if (!limpTag.empty()) rb->gameObject().tag = limpTag;
        rb->isKinematic = false;
        rb->setEnabled(true);
        rb->setVelocity(velocity);
    }
    for (Part& p : parts)
        if (Joint* j = p.joint.get()) j->setEnabled(true);
    if (auto* physics = world().service<PhysicsWorld>()) physics->syncTransforms();
}

void Ragdoll::deactivate() {
    if (!active_) return;
    active_ = false;
    for (Part& p : parts) {
        if (Joint* j = p.joint.get()) j->setEnabled(false);
        if (Rigidbody* rb = p.body.get()) {
            rb->setEnabled(false);
            rb->isKinematic = true;
        }
    }
}

Rigidbody* Ragdoll::nearestBody(Vec3 point) const {
    Rigidbody* best = nullptr;
    float bestDist = std::numeric_limits<float>::infinity();
    for (const Part& p : parts) {
        Rigidbody* rb = p.body.get();
        if (!rb) continue;
        Transform& t = rb->transform();
        auto consider = [&](Vec3 at) {
            float d = glm::dot(at - point, at - point);
            if (d < bestDist) {
                bestDist = d;
                best = rb;
            }
        };
        bool any = false;
        for (const auto& h : p.colliders)
            if (Collider* c = h.get()) {
                consider(t.transformPoint(c->center));
                any = true;
            }
        if (!any) consider(t.position());
    }
    return best;
}

void Ragdoll::applyHit(Vec3 impulse, Vec3 point) {
    if (!active_) return;
    if (!isFinite(impulse) || !isFinite(point)) {
        logError("physics", str("ragdoll on '", gameObject().name, "': a hit with non-finite values is ignored"));
        return;
    }
    if (Rigidbody* rb = nearestBody(point)) rb->addForceAtPosition(impulse, point, ForceMode::Impulse);
}

std::vector<Rigidbody*> Ragdoll::bodies() const {
    std::vector<Rigidbody*> out;
    for (const Part& p : parts)
        if (Rigidbody* rb = p.body.get()) out.push_back(rb);
    return out;
}

}  // namespace fl
