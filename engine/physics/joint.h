#pragma once
// Joints: constraints between the rigid body on their own object and a connected rigid body (or the
// world), with limits. A hinge turns about one axis between two angles (knees, elbows); a cone-twist
// joint swings within an elliptic cone and twists a little about its axis (shoulders, hips, neck).
//
// Frames: `anchor`, `axis` and `swingAxis` are in the joint's own object frame (object scale is not
// applied: joints belong on unscaled objects). The connected side's frame is either worked out
// from the two bodies' poses when the constraint is made (autoConfigureConnectedAnchor), or given as
// `connectedAnchor` and `connectedRotation` (the own object's rotation seen from the connected
// body's frame, at rest). captureRestPose() records the current poses as the rest, so limits stay
// measured from that pose however the bodies stand when the joint later comes alive (a ragdoll
// built in its rest pose and switched on from an animated one).
//
// Life: a joint is part of the simulation while it is enabled and both bodies are in the world; it
// leaves when either leaves and comes back when both are there again. It is made (and made again
// after its fields change) at the physics world's next sync. Bad values (non-finite
// anchors, zero axes, limits outside 0-180) log one line and the joint stays out until fixed.

#include <array>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace fl {

class PhysicsWorld;
class Rigidbody;

class Joint : public Component {
public:
    Handle<Rigidbody> connectedBody;  // empty: the joint holds its body to the world
    Vec3 anchor{0.f};
    Vec3 axis{1.f, 0.f, 0.f};       // the hinge axis, or the twist axis of a cone-twist joint
    Vec3 swingAxis{0.f, 1.f, 0.f};  // the second axis (made perpendicular to axis)
    bool autoConfigureConnectedAnchor = true;
    Vec3 connectedAnchor{0.f};          // in the connected body's frame (world when none)
    Quat connectedRotation{1, 0, 0, 0};  // own frame relative to the connected frame at rest
    bool enableCollision = false;        // whether the two joined bodies collide with each other

    // Records the current poses of the two objects as the joint's rest pose (and turns automatic
    // configuration off). The connected body's object must exist; without one the world is used.
    void captureRestPose();
    // True while the constraint is part of the simulation.
    bool inWorld() const { return slot_ >= 0 && live_; }

    void onEnable() override;
    void onDisable() override;

    // Every value the constraint is made from, so the physics world sees edits at its next sync.
    using Params = std::array<float, 24>;
    virtual Params params() const;

    static void reflect(Reflector<Joint> r) {
        r.field("anchor", &Joint::anchor)
            .field("axis", &Joint::axis)
            .field("swingAxis", &Joint::swingAxis)
            .field("connectedAnchor", &Joint::connectedAnchor)
            .field("autoConfigureConnectedAnchor", &Joint::autoConfigureConnectedAnchor)
            .field("enableCollision", &Joint::enableCollision);
    }

protected:
    PhysicsWorld* physics_ = nullptr;

private:
    friend class PhysicsWorld;
    int slot_ = -1;
    bool live_ = false;
};

template <class T>
class JointOf : public Joint {
public:
    const TypeInfo& typeInfo() const override { return TypeInfo::of<T>(); }
};

// Turns about `axis` only, from minAngle to maxAngle degrees (0 at rest; positive turns as a
// positive rotation about the axis does).
class HingeJoint : public JointOf<HingeJoint> {
public:
    bool useLimits = true;
    float minAngle = -90.f;
    float maxAngle = 90.f;

    // The current angle in degrees from the rest pose; 0 while the joint is not in the world.
    float angle() const;
    Params params() const override;

    static void reflect(Reflector<HingeJoint>& r) {
        Joint::reflect(r.base<Joint>());
        r.field("useLimits", &HingeJoint::useLimits)
            .field("minAngle", &HingeJoint::minAngle)
            .field("maxAngle", &HingeJoint::maxAngle);
    }
};

// Swings up to swingLimit1 degrees about swingAxis and swingLimit2 about the axis perpendicular to
// both axes, and twists up to ±twistLimit about `axis`.
class ConeTwistJoint : public JointOf<ConeTwistJoint> {
public:
    float swingLimit1 = 45.f;
    float swingLimit2 = 45.f;
    float twistLimit = 20.f;
    Params params() const override;

    static void reflect(Reflector<ConeTwistJoint>& r) {
        Joint::reflect(r.base<Joint>());
        r.field("swingLimit1", &ConeTwistJoint::swingLimit1)
            .field("swingLimit2", &ConeTwistJoint::swingLimit2)
            .field("twistLimit", &ConeTwistJoint::twistLimit);
    }
};

}  // namespace fl
