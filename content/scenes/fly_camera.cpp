/*
 * Turns input into a free camera's rotation and position once a frame. start() takes yaw and pitch
 * from the transform; update() then treats those two fields as the source and writes the rotation
 * from them, so a rotation set elsewhere lasts until the next update.
 */
#include "content/scenes/fly_camera.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/ui/event_system.h"

namespace content {

using namespace fl;

void FlyCamera::start() {
    Vec3 e = transform().eulerAngles();
    yaw = e.y;
    // Brings an angle such as 350 to -10, so the clamp to ±89 in update() doesn't make the view
    // jump.
    pitch = deltaAngle(0.f, e.x);
    Input* in = world().service<Input>();
    if (in && lockCursorOnStart) {
        in->setCursorLockState(CursorLockMode::Locked);
        in->setCursorVisible(false);
    }
}

void FlyCamera::update() {
    Input* in = world().service<Input>();
    if (!in) return;
    // Unscaled time keeps the camera flying while the game's time is slowed or stopped.
    const float dt = time().unscaledDeltaTime();
    // Read before the click below can lock the cursor, so the locking click itself doesn't turn
    // the view unless Aim is held.
    const bool locked = in->cursorLockState() == CursorLockMode::Locked;

    if (!locked && in->getButtonDown("Fire1")) {
        EventSystem* es = world().service<EventSystem>();
        if (!es || !es->raycast(world(), in->mousePosition())) {
            in->setCursorLockState(CursorLockMode::Locked);
            in->setCursorVisible(false);
        }
    }
    if (locked || in->getButton("Aim")) {
        yaw = wrapDegrees(yaw + in->getAxis("Mouse X") * lookSensitivity);
        pitch = std::clamp(pitch - in->getAxis("Mouse Y") * lookSensitivity, -89.f, 89.f);
    }
    transform().setRotation(quatFromEuler(Vec3(pitch, yaw, 0.f)));

    Vec3 move = transform().forward() * in->getAxis("Vertical") + transform().right() * in->getAxis("Horizontal");
    if (in->getButton("Jump")) move += kUp;
    if (in->getButton("Crouch")) move -= kUp;
    // Caps diagonals at full speed but keeps a half-pushed stick slow.
    if (glm::length(move) > 1.f) move = glm::normalize(move);
    float speed = moveSpeed * (in->getButton("Sprint") ? sprintMultiplier : 1.f);
    transform().setPosition(transform().position() + move * speed * dt);
}

void FlyCamera::reflect(Reflector<FlyCamera>& r) {
    r.field("moveSpeed", &FlyCamera::moveSpeed)
        .field("sprintMultiplier", &FlyCamera::sprintMultiplier)
        .field("lookSensitivity", &FlyCamera::lookSensitivity)
        .field("yaw", &FlyCamera::yaw)
        .field("pitch", &FlyCamera::pitch)
        .field("lockCursorOnStart", &FlyCamera::lockCursorOnStart);
}

}  // namespace content
