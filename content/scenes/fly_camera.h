#pragma once
// A free-fly camera for looking around scenes before the player exists: Horizontal/Vertical move
// along the view, Jump rises, Crouch sinks, Sprint triples the speed; Mouse X/Y turn the view
// while the cursor is locked, or while Aim (the right button) is held. Clicking the scene with an
// unlocked cursor, away from the UI, locks it again.

#include "engine/core/component.h"

namespace content {

class FlyCamera : public fl::Behaviour<FlyCamera> {
public:
    float moveSpeed = 6.f;            // metres a second
    float sprintMultiplier = 3.f;
    float lookSensitivity = 1.5f;     // degrees per unit of the look axes
    float yaw = 0.f, pitch = 0.f;     // degrees; pitch is kept within ±89
    bool lockCursorOnStart = true;

    void start() override;
    void update() override;

    static void reflect(fl::Reflector<FlyCamera>& r);
};

}  // namespace content
