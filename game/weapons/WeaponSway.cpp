#include "game/weapons/WeaponSway.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/input/input.h"

void WeaponSway::lateUpdate() {
    fl::Transform* weapon = transform().parent();
    if (!weapon) return;
    // 1 at the hip, 0 at the eye.
    const float span = glm::distance(hipPosition, aimPosition);
    const float hip = span > 1e-5f ? std::clamp(glm::distance(weapon->localPosition(), aimPosition) / span, 0.f, 1.f) : 1.f;

    const float dt = time().deltaTime();
    fl::Vec2 look(0.f);
    if (auto* input = world().service<fl::Input>()) look = fl::Vec2(input->getAxis("Mouse X"), input->getAxis("Mouse Y"));
    const fl::Vec2 target = glm::clamp(-look * lag, fl::Vec2(-maxLag), fl::Vec2(maxLag));
    lag_ += (target - lag_) * std::clamp(recover * dt, 0.f, 1.f);
    // Less lag with the gun at the eye: the sights stay put.
    const float hold = 0.3f + 0.7f * hip;
    transform().setLocalEulerAngles(hipCant * hip + fl::Vec3(-lag_.y * hold, lag_.x * hold, 0.f));
}
