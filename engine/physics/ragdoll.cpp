#include "engine/physics/ragdoll.h"

#include <cmath>
#include <limits>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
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
    restLooks_ = 0;
    sinceLook_ = 0;
    lastPoses_.clear();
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

namespace {
// A limp body is at rest when, at two looks in a row a quarter of a second apart, no part has moved
// more than two centimetres or turned more than twenty degrees since the look before: a limb may
// still quiver against the floor (a joint's limit pressed into it), but the body goes nowhere, and
// asleep it quivers no more.
constexpr float kRestLook = 0.25f;    // s between looks
constexpr float kRestMove = 0.02f;    // m
constexpr float kRestTurn = 0.35f;    // rad
constexpr int kRestLooks = 2;
}  // namespace

void Ragdoll::fixedUpdate() {
    if (!active_) return;
    bool awake = false;
    for (Part& p : parts)
        if (Rigidbody* rb = p.body.get(); rb && rb->inWorld() && !rb->isSleeping()) awake = true;
    if (!awake) {
        restLooks_ = 0;
        lastPoses_.clear();
        return;
    }
    sinceLook_ += time().fixedDeltaTime();

    if (sinceLook_ < kRestLook) return;
    sinceLook_ = 0;
    std::vector<std::pair<Vec3, Quat>> poses;
    poses.reserve(parts.size());
    for (Part& p : parts) {
        Rigidbody* rb = p.body.get();
        poses.emplace_back(rb ? rb->transform().position() : Vec3(0.f), rb ? rb->transform().rotation() : identityQuat());
    }
    bool still = lastPoses_.size() == poses.size();
    for (size_t i = 0; still && i < poses.size(); ++i) {
        const float turn = 2.f * std::acos(std::min(1.f, std::fabs(glm::dot(poses[i].second, lastPoses_[i].second))));
        still = glm::length(poses[i].first - lastPoses_[i].first) < kRestMove && turn < kRestTurn;
    }
    lastPoses_ = std::move(poses);
    restLooks_ = still ? restLooks_ + 1 : 0;
    if (restLooks_ < kRestLooks) return;
    restLooks_ = 0;
    lastPoses_.clear();
    for (Part& p : parts)
        if (Rigidbody* rb = p.body.get()) rb->sleep();
}

void Ragdoll::deactivate() {
    if (!active_) return;
    active_ = false;
    restLooks_ = 0;
    lastPoses_.clear();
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
