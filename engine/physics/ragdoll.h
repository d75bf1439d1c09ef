#pragma once
// A ragdoll: the rigid bodies, colliders and joints on the bones of an articulated figure, kept out
// of the simulation while the figure is animated and switched on together when it goes limp (at
// death). It sits on the figure's root; the builder of the figure lists the parts.
//
// While animated, each part's rigid body and joint are disabled, and its colliders do whatever the
// figure uses them for (hit boxes follow the animated bones as static colliders). activate() takes
// the figure from the pose it stands in: every part's colliders and body come on, the bodies
// dynamic and moving with the figure, then the joints join them (limits count from the rest pose
// the joints recorded when the figure was built). The caller stops whatever animated the bones
// first (the animator, a navigation agent, a character controller).
//
// A limp figure that has come to rest sleeps: once no part has moved or turned more than a little
// over half a second, all its bodies are put to sleep together (a shot, a blast or anything that
// strikes them wakes them), rather than simulating until the figure is removed.

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace fl {

class Collider;
class Joint;
class Rigidbody;

class Ragdoll : public Behaviour<Ragdoll> {
public:
    struct Part {
        Handle<Rigidbody> body;
        Handle<Joint> joint;  // empty for the root part (the hips)
        std::vector<Handle<Collider>> colliders;
    };
    std::vector<Part> parts;
    // When not empty, the parts' objects take this tag as the ragdoll goes limp (what shots and
    // triggers see of a body: "flesh" bleeds and is no longer a hit box).
    std::string limpTag;

    void addPart(Rigidbody& body, Joint* joint, std::vector<Collider*> colliders);
    bool isActive() const { return active_; }

    // Goes limp from the current pose, every body moving at `velocity` (the figure's own speed).
    // A part whose body is gone is skipped. Calling it again does nothing.
    void activate(Vec3 velocity = Vec3(0.f));
    // Back under animation: bodies and joints out of the simulation, bodies kinematic. Colliders
    // stay on.
    void deactivate();
    // A blow on the limp body: an impulse (N·s) at a world point, given to the part nearest to it.
    // Does nothing while the ragdoll is not active or for non-finite values (one log line).
    void applyHit(Vec3 impulse, Vec3 point);
    // The part nearest to a world point (by its colliders' centres), or null without parts.
    Rigidbody* nearestBody(Vec3 point) const;
    std::vector<Rigidbody*> bodies() const;

    static void reflect(Reflector<Ragdoll>& r) {
        r.field("limpTag", &Ragdoll::limpTag).op("Activate", &Ragdoll::activateOp).op("Deactivate", &Ragdoll::deactivate);
    }

    void fixedUpdate() override;

private:
    void activateOp() { activate(); }
    bool active_ = false;
    // Coming to rest: the parts' poses at the last look, the looks in a row that found them still.
    std::vector<std::pair<Vec3, Quat>> lastPoses_;
    float sinceLook_ = 0;
    int restLooks_ = 0;
};

}  // namespace fl
