// Joints on Bullet constraints: registration, the frames of both sides, hinge and cone-twist limits.
//
// A joint slot holds its constraint only while both bodies are in the world. A body that leaves
// (disabled, deactivated, destroyed) takes its constraints out first, so Bullet never holds a
// constraint on a freed body; the slot waits and the constraint is made again at a later sync.

#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <cstring>

#include "engine/core/log.h"
#include "engine/physics/physics_internal.h"

namespace fl {

using namespace physics_detail;

namespace {

constexpr float kDegToRad = 0.0174532925f;

// The joint frame's rotation in its object's frame: x along the primary axis, y along the swing
// axis made perpendicular to it, z completing the frame. Null when the axes are unusable.
bool axisFrame(Vec3 primary, Vec3 secondary, glm::mat3& out) {
    if (!isFinite(primary) || !isFinite(secondary)) return false;
    float lp = glm::length(primary);
    if (lp < 1e-6f) return false;
    Vec3 x = primary / lp;
    Vec3 y = secondary - x * glm::dot(secondary, x);
    float ly = glm::length(y);
    if (ly < 1e-6f) {
        // A swing axis along the primary one: any perpendicular does.
        y = std::fabs(x.y) < 0.9f ? glm::cross(Vec3(0, 1, 0), x) : glm::cross(Vec3(1, 0, 0), x);
        ly = glm::length(y);
    }
    y /= ly;
    out = glm::mat3(x, y, glm::cross(x, y));
    return true;
}

btTransform frameOf(const glm::mat3& basis, Vec3 origin) {
    Quat q = glm::quat_cast(basis);
    return btTransform(toBt(q), toBt(origin));
}

bool limitOk(float deg) { return std::isfinite(deg) && deg >= 0 && deg <= 180; }

}  // namespace

// ---- The component side ----

void Joint::onEnable() {
    physics_ = world().service<PhysicsWorld>();
    if (!physics_) {
        logError("physics", str("'", gameObject().name, "' has a joint but its world has no physics"));
        return;
    }
    physics_->registerJoint(*this);
}

void Joint::onDisable() {
    if (physics_) physics_->unregisterJoint(*this);
}

void Joint::captureRestPose() {
    Transform& own = transform();
    Quat ownRot = own.rotation();
    Vec3 anchorWorld = own.position() + ownRot * anchor;
    if (Rigidbody* b = connectedBody.get()) {
        Transform& other = b->transform();
        Quat inv = glm::inverse(other.rotation());
        connectedAnchor = inv * (anchorWorld - other.position());
        connectedRotation = glm::normalize(inv * ownRot);
    } else {
        connectedAnchor = anchorWorld;
        connectedRotation = ownRot;
    }
    autoConfigureConnectedAnchor = false;
}

Joint::Params Joint::params() const {
    Params p{};
    const Vec3 v[] = {anchor, axis, swingAxis, connectedAnchor};
    for (int i = 0; i < 4; ++i)
        for (int k = 0; k < 3; ++k) p[static_cast<size_t>(i * 3 + k)] = v[i][k];
    p[12] = connectedRotation.w;
    p[13] = connectedRotation.x;
    p[14] = connectedRotation.y;
    p[15] = connectedRotation.z;
    p[16] = autoConfigureConnectedAnchor ? 1.f : 0.f;
    p[17] = enableCollision ? 1.f : 0.f;
    return p;
}

Joint::Params HingeJoint::params() const {
    Params p = Joint::params();
    p[18] = useLimits ? 1.f : 0.f;
    p[19] = minAngle;
    p[20] = maxAngle;
    return p;
}

Joint::Params ConeTwistJoint::params() const {
    Params p = Joint::params();
    p[18] = swingLimit1;
    p[19] = swingLimit2;
    p[20] = twistLimit;
    return p;
}

float HingeJoint::angle() const { return physics_ && inWorld() ? physics_->hingeAngle(*this) : 0.f; }

// ---- The world side ----

void PhysicsWorld::registerJoint(Joint& j) {
    if (j.slot_ >= 0) return;
    int i;
    if (!freeJoints_.empty()) {
        i = freeJoints_.back();
        freeJoints_.pop_back();
    } else {
        joints_.push_back(std::make_unique<JointSlot>());
        i = static_cast<int>(joints_.size()) - 1;
    }
    JointSlot& s = *joints_[i];
    s = JointSlot();
    s.inUse = true;
    s.handle = Handle<Joint>(&j);
    j.slot_ = i;
    j.live_ = false;  // made at the next sync, once its fields are set
}

void PhysicsWorld::unregisterJoint(Joint& j) {
    int i = j.slot_;
    if (i < 0) return;
    removeConstraint(*joints_[i]);
    *joints_[i] = JointSlot();
    freeJoints_.push_back(i);
    j.slot_ = -1;
}

void PhysicsWorld::removeConstraint(JointSlot& s) {
    if (!s.constraint) return;
    dynamics_->removeConstraint(s.constraint.get());
    s.constraint.reset();
    s.bodyA = s.bodyB = -1;
    --liveJoints_;
    if (Joint* j = s.handle.get()) j->live_ = false;
}

void PhysicsWorld::dropJointsOf(int bodySlot) {
    for (auto& sp : joints_)
        if (sp->inUse && sp->constraint && (sp->bodyA == bodySlot || sp->bodyB == bodySlot)) removeConstraint(*sp);
}

// Each sync: joints whose fields changed are made again; joints waiting for a body are tried again.
// NaN fields compare unequal to themselves, so a refused joint is recognised by its refusal flag.
void PhysicsWorld::syncJoints() {
    for (size_t i = 0; i < joints_.size(); ++i) {
        JointSlot& s = *joints_[i];
        if (!s.inUse) continue;
        Joint* j = s.handle.get();
        if (!j) continue;
        Joint::Params p = j->params();
        bool same = std::memcmp(p.data(), s.params.data(), sizeof p) == 0 && s.connected == j->connectedBody;
        if (s.constraint && !same) removeConstraint(s);
        if (s.refused && same) continue;
        if (!s.constraint) makeJoint(static_cast<int>(i));
    }
}

void PhysicsWorld::makeJoint(int i) {
    JointSlot& s = *joints_[i];
    Joint* j = s.handle.get();
    if (!j || s.constraint) return;
    Rigidbody* own = j->gameObject().getComponent<Rigidbody>();
    Rigidbody* other = j->connectedBody.get();
    if (!own || own->slot_ < 0 || (other && other->slot_ < 0) || other == own) return;  // a body is not in the world yet
    s.params = j->params();
    s.connected = j->connectedBody;
    s.refused = false;
    auto refuse = [&](const char* why) {
        // Logged once; tried again when the fields change.
        logError("physics", str(j->typeInfo().name, " on '", j->gameObject().name, "' refused: ", why));
        s.refused = true;
    };
    auto* hinge = dynamic_cast<HingeJoint*>(j);
    auto* cone = dynamic_cast<ConeTwistJoint*>(j);
    if (!hinge && !cone) return refuse("unknown joint kind");
    if (!isFinite(j->anchor) || !isFinite(j->connectedAnchor)) return refuse("an anchor is not finite");
    glm::mat3 basis;
    bool axesOk = axisFrame(j->axis, j->swingAxis, basis);
    // Bullet twists a cone about its frame's x axis but turns a hinge about z: for a hinge the frame
    // is (swing axis, third axis, hinge axis), still right-handed.
    if (hinge && axesOk) basis = glm::mat3(basis[1], basis[2], basis[0]);
    if (!axesOk) return refuse("an axis is zero or not finite");
    if (hinge && (!std::isfinite(hinge->minAngle) || !std::isfinite(hinge->maxAngle) || hinge->minAngle > hinge->maxAngle ||
                  hinge->minAngle < -180 || hinge->maxAngle > 180))
        return refuse("hinge limits must be finite, ordered and within -180..180");
    if (cone && (!limitOk(cone->swingLimit1) || !limitOk(cone->swingLimit2) || !limitOk(cone->twistLimit)))
        return refuse("cone-twist limits must be within 0-180");

    btRigidBody& a = *bodies_[own->slot_]->body;
    btRigidBody& b = other ? *bodies_[other->slot_]->body : btTypedConstraint::getFixedBody();
    btTransform frameA = frameOf(basis, j->anchor);
    btTransform frameB;
    if (j->autoConfigureConnectedAnchor) {
        // The rest pose is the pose the two bodies have now.
        btTransform worldA = a.getWorldTransform() * frameA;
        frameB = other ? b.getWorldTransform().inverse() * worldA : worldA;
    } else {
        Quat rel = j->connectedRotation;
        if (!std::isfinite(rel.w) || glm::length(rel) < 1e-6f) return refuse("connectedRotation is not a rotation");
        frameB = btTransform(toBt(glm::normalize(rel) * glm::quat_cast(basis)), toBt(j->connectedAnchor));
    }
    std::unique_ptr<btTypedConstraint> c;
    if (hinge) {
        auto h = std::make_unique<btHingeConstraint>(a, b, frameA, frameB);
        if (hinge->useLimits) h->setLimit(hinge->minAngle * kDegToRad, hinge->maxAngle * kDegToRad);
        c = std::move(h);
    } else {
        auto k = std::make_unique<btConeTwistConstraint>(a, b, frameA, frameB);
        // Bullet swings its first span about the frame's z axis and the second about y.
        k->setLimit(cone->swingLimit2 * kDegToRad, cone->swingLimit1 * kDegToRad, cone->twistLimit * kDegToRad);
        c = std::move(k);
    }
    dynamics_->addConstraint(c.get(), !j->enableCollision);
    s.constraint = std::move(c);
    s.bodyA = own->slot_;
    s.bodyB = other ? other->slot_ : -1;
    j->live_ = true;
    ++liveJoints_;
    a.activate(true);
    if (other) b.activate(true);
}

float PhysicsWorld::hingeAngle(const Joint& j) const {
    if (j.slot_ < 0) return 0;
    auto* h = dynamic_cast<btHingeConstraint*>(joints_[j.slot_]->constraint.get());
    return h ? h->getHingeAngle() / kDegToRad : 0.f;
}

}  // namespace fl
