#pragma once
// Rigid bodies: a body simulated by the physics world, made of the non-trigger box, sphere and
// capsule colliders on the same object. After each fixed step the object's transform follows the
// simulated pose; moving the transform from code teleports the body at the next step.
//
// Forces: Force and Acceleration act over the next fixed step; Impulse and VelocityChange change the
// velocity at once. Acceleration and VelocityChange ignore the mass. Kinematic bodies ignore forces
// and follow their transform; they push dynamic bodies but are not pushed.
// A body without colliders still falls and takes forces (with the inertia of a small sphere).
// Non-finite values are refused with one log line; calls on a body that is not in the world (object
// inactive, component disabled, no physics world) do nothing.

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace fl {

class PhysicsWorld;

enum class ForceMode { Force, Impulse, VelocityChange, Acceleration };

class Rigidbody : public Behaviour<Rigidbody> {
public:
    float mass = 1.f;          // > 0; bad values fall back to 1 with a log line
    float drag = 0.f;          // linear damping per second, >= 0
    float angularDrag = 0.05f; // angular damping per second, >= 0
    bool useGravity = true;
    bool isKinematic = false;
    // How much of the speed into a surface comes back out, in [0, 1]. Static colliders count as
    // fully elastic, so against the level a body bounces by its own bounciness; two bodies bounce
    // by the product of theirs.
    float bounciness = 0.f;
    float friction = 0.5f;  // sliding friction against what it touches, >= 0
    // Small fast bodies (pellets, fragments) are swept between steps so they never pass through a
    // thin wall or the floor. A swept body meeting a surface loses its bounce (Bullet resolves
    // swept hits without restitution), so bouncing things are better left unswept.
    bool continuousCollision = false;

    Vec3 velocity() const;
    void setVelocity(Vec3 v);
    Vec3 angularVelocity() const;  // radians per second, world axes
    void setAngularVelocity(Vec3 w);

    void addForce(Vec3 force, ForceMode mode = ForceMode::Force);
    void addRelativeForce(Vec3 force, ForceMode mode = ForceMode::Force);  // in the object's frame
    void addTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
    void addRelativeTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
    // A force at a world point: it also turns the body about its centre of mass.
    void addForceAtPosition(Vec3 force, Vec3 position, ForceMode mode = ForceMode::Force);
    // A push away from `centre`: full strength at the centre, falling off linearly to nothing at
    // `radius` (radius 0: no falloff, unlimited reach). Distance and point of application are the
    // body's bounds' nearest point to the centre (its centre when the explosion is inside). The
    // direction is reckoned from a centre lowered by `upwardsModifier`, which lifts what it throws.
    void addExplosionForce(float force, Vec3 centre, float radius, float upwardsModifier = 0.f,
                           ForceMode mode = ForceMode::Force);

    bool isSleeping() const;
    void sleep();
    void wakeUp();
    bool inWorld() const { return slot_ >= 0; }

    void onEnable() override;
    void onDisable() override;

    static void reflect(Reflector<Rigidbody>& r) {
        r.field("mass", &Rigidbody::mass)
            .field("drag", &Rigidbody::drag)
            .field("angularDrag", &Rigidbody::angularDrag)
            .field("useGravity", &Rigidbody::useGravity)
            .field("isKinematic", &Rigidbody::isKinematic)
            .field("bounciness", &Rigidbody::bounciness)
            .field("friction", &Rigidbody::friction)
            .field("continuousCollision", &Rigidbody::continuousCollision)
            .op("WakeUp", &Rigidbody::wakeUp)
            .op("Sleep", &Rigidbody::sleep);
    }

private:
    friend class PhysicsWorld;
    void applyForce(Vec3 force, ForceMode mode);
    void applyTorque(Vec3 torque, ForceMode mode);
    PhysicsWorld* physics_ = nullptr;
    int slot_ = -1;
};

}  // namespace fl
