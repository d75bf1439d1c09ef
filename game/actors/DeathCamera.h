#pragma once
// The dead player's eyes: the camera on the body left where the player died. At the death it takes
// the view over from the player's camera as it was (where it stood and looked, what it saw), then
// sinks to the ground and tips onto its side as the body falls, so the level stays drawn under the
// defeat effect and the fail panel. Without a take-over it falls from where the template put it.
//
//   if (DeathCamera* eyes = body.getComponentInChildren<DeathCamera>()) eyes->TakeOver(playerCamera);

#include "engine/core/game_object.h"

namespace fl {
class Camera;
}

class DeathCamera : public fl::Behaviour<DeathCamera> {
public:
    float fallTime = 0.9f;     // seconds of game time from the eyes' height to the ground
    float restHeight = 0.35f;  // the eyes' height above the body's root at rest
    float rollAngle = 70.f;    // degrees the view tips onto its side
    float elapsed = 0;         // seconds into the fall

    // Copies the camera's pose and settings onto this object's camera and starts the fall there.
    // The field of view eases back from the one taken over (a death while aiming) to this camera's own.
    void TakeOver(const fl::Camera& view);

    void start() override;
    void update() override;

    static void reflect(fl::Reflector<DeathCamera>& r) {
        r.field("fallTime", &DeathCamera::fallTime)
            .field("restHeight", &DeathCamera::restHeight)
            .field("rollAngle", &DeathCamera::rollAngle)
            .field("elapsed", &DeathCamera::elapsed);
    }

private:
    void holdStart();
    bool held_ = false;
    fl::Vec3 fromLocal_{0.f};
    fl::Quat fromRotation_{1, 0, 0, 0};
    float fromFieldOfView_ = 0;
    float ownFieldOfView_ = 0;
};
