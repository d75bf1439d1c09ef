#pragma once
// The player as every playable scene builds it: the body with its look components, camera rig,
// head and weapon animators, step sounds and the weapon rig. The HUD builder (content/hud) wires
// its readouts and sliders afterwards.

#include "engine/core/math.h"

namespace fl {
class World;
class GameObject;
}  // namespace fl

namespace content {

// The player object "playerController" standing at feet position, with its camera rig and arsenal.
fl::GameObject& buildPlayer(fl::World& world, fl::Vec3 position = fl::Vec3(0.f));

}  // namespace content
