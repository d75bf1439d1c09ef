/*
 * Drops and rolls this object in local space from a held start pose to rest, driven by elapsed
 * game time. TakeOver copies another camera's settings and pose and then holds that pose; start
 * holds the current one only if no take-over came first. From then on update works each frame from
 * the held values, not from the last frame's.
 */
#include "game/actors/DeathCamera.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/render/render_components.h"

using namespace fl;

void DeathCamera::TakeOver(const Camera& view) {
    Camera* own = gameObject().getComponent<Camera>();
    if (!own) return;
    ownFieldOfView_ = own->fieldOfView;
    own->fieldOfView = view.fieldOfView;
    own->nearClipPlane = view.nearClipPlane;
    own->farClipPlane = view.farClipPlane;
    own->clearFlags = view.clearFlags;
    own->backgroundColor = view.backgroundColor;
    own->depth = view.depth;
    own->cullingMask = view.cullingMask;
    // The pose is set in world space first because holdStart reads it back as a local pose, which
    // the fall then follows under the parent.
    transform().setPosition(view.transform().position());
    transform().setRotation(view.transform().rotation());
    holdStart();
    fromFieldOfView_ = view.fieldOfView;
}

void DeathCamera::holdStart() {
    fromLocal_ = transform().localPosition();
    fromRotation_ = transform().localRotation();
    if (const Camera* own = gameObject().getComponent<Camera>()) {
        if (!held_) ownFieldOfView_ = own->fieldOfView;
        fromFieldOfView_ = own->fieldOfView;
    }
    elapsed = 0;
    held_ = true;
}

void DeathCamera::start() {
    if (!held_) holdStart();
}

void DeathCamera::update() {
    elapsed += time().deltaTime();
    // Halfway, t = 0.5 gives drop 0.25 and tip 0.75. A fallTime of zero or less goes straight to
    // the end pose.
    const float t = fallTime > 0 ? std::clamp(elapsed / fallTime, 0.f, 1.f) : 1.f;
    const float drop = t * t;                   // the body falls faster and faster
    const float tip = 1.f - (1.f - t) * (1.f - t);  // the head rolls over early and settles
    Vec3 at = fromLocal_;
    // The min keeps a camera that starts below restHeight from rising.
    at.y = fl::lerp(fromLocal_.y, std::min(restHeight, fromLocal_.y), drop);
    transform().setLocalPosition(at);
    transform().setLocalRotation(fromRotation_ * quatFromEuler(Vec3(0, 0, rollAngle * tip)));
    if (Camera* own = gameObject().getComponent<Camera>()) own->fieldOfView = fl::lerp(fromFieldOfView_, ownFieldOfView_, tip);
}
