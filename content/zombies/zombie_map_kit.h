#pragma once
// What zombie maps are put together from beside the ordinary map kit: off-mesh links with the names
// of their crossing animations, and boarded openings (a window zombies tear the planks off and
// vault through, a door they tear open and walk through).
//
// An opening is given by its middle on the wall's centre line (at ground height), the wall's
// outward normal (horizontal, toward where the boards are nailed on and the zombies strike from)
// and its size; the planks sit just outside the wall.
//
// The way through a boarded opening stays open to the path planner: a zombie whose way leads
// through it walks up to the planks, finds them right ahead and tears them off (Barricade), then
// climbs or walks through.

#include <string>

#include "engine/core/math.h"

namespace fl {
class World;
class GameObject;
class OffMeshLink;
class Transform;
}  // namespace fl
class Barricade;

namespace content::zombiekit {

// Areas of the zombies' links: a vault over a sill or a fence, a jump down a ledge.
inline constexpr int kVaultArea = 3;
inline constexpr int kJumpArea = 4;
// What crossing them costs the path planner against walking the same distance.
inline constexpr float kVaultCost = 2.f, kJumpCost = 1.5f;

// A link from `from` to `to` (feet positions) under an object named `name`, its ends as children
// "Start" and "End", with the animator bools a zombie raises crossing it from either end.
fl::OffMeshLink& link(fl::World& w, const std::string& name, fl::Vec3 from, fl::Vec3 to, int area, bool biDirectional,
                      const char* startBool, const char* endBool, fl::Transform* parent = nullptr);

struct Opening {
    fl::Vec3 middle{0.f};   // on the wall's centre line, at the floor
    fl::Vec3 outward{0, 0, -1};
    float width = 1.6f;
    float sill = 0.9f;      // 0 for a door
    float top = 2.2f;
    float wallThickness = 0.3f;
};

// Planks over a window, and the vault through it.
Barricade& boardedWindow(fl::World& w, const std::string& name, const Opening& o, fl::Transform* parent = nullptr);
// Planks across a doorway.
Barricade& boardedDoor(fl::World& w, const std::string& name, const Opening& o, fl::Transform* parent = nullptr);

}  // namespace content::zombiekit
