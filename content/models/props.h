#pragma once
// Scenery props built on the model builder: crates, barrels, shipping containers, sandbag walls,
// fences, walls with windows and doors, concrete barriers, lamps and parked vehicles.
//
// Every prop is a new root object (or a child of `parent`) standing on `position` (its base at
// position.y, centred across), turned `yaw` degrees about +Y, tagged with its surface (so shots
// leave the right impact), with box colliders the size of what is drawn and one child "Look"
// whose renderer draws the model (one mesh per kind, shared through the world's ModelLibrary).
// Nothing moves: add a Rigidbody or a behaviour to the returned object where the scene wants one.
//
//   props::crate(w, {4, 0, 10}, 15);
//   props::wall(w, {0, 0, 20}, 0, {8, 3, 0.25f}, {{props::Opening::Door, -2, 1.1f, 2.1f},
//                                                 {props::Opening::Window, 1.5f, 1.4f, 1.1f, 0.9f}});
//   props::vehicle(w, {-6, 0, 14}, 80, props::Vehicle::Pickup, props::kVehicleSand);

#include <vector>

#include "engine/core/math.h"

namespace fl {
class World;
class GameObject;
class Transform;
}  // namespace fl

namespace content::props {

enum class Crate { Wooden, Military, Ammo };
enum class Barrel { Red, Blue, Rusty, Explosive };
enum class Fence { Wooden, Chainlink };
enum class Lamp { Street, Wall, Flood };
enum class Vehicle { Sedan, Pickup, Truck };

// A wall's door or window, measured along the wall from its centre.
struct Opening {
    enum Kind { Door, Window } kind = Window;
    float offset = 0;    // of the opening's centre from the wall's centre, metres along the wall
    float width = 1.2f;
    float height = 1.2f;
    float sill = 0.9f;   // windows: height of the bottom edge (doors start at the floor)
};

// Paints for containers and vehicles.
inline constexpr fl::Vec4 kContainerRed{0.644f, 0.278f, 0.232f, 1.f};
inline constexpr fl::Vec4 kContainerBlue{0.256f, 0.409f, 0.596f, 1.f};
inline constexpr fl::Vec4 kContainerGreen{0.335f, 0.481f, 0.317f, 1.f};
inline constexpr fl::Vec4 kContainerGrey{0.579f, 0.587f, 0.596f, 1.f};
inline constexpr fl::Vec4 kVehicleSand{0.73f, 0.659f, 0.523f, 1.f};
inline constexpr fl::Vec4 kVehicleOlive{0.435f, 0.459f, 0.335f, 1.f};
inline constexpr fl::Vec4 kVehicleWhite{0.877f, 0.877f, 0.867f, 1.f};
inline constexpr fl::Vec4 kVehicleRed{0.696f, 0.232f, 0.203f, 1.f};

fl::GameObject& crate(fl::World& w, fl::Vec3 position, float yaw = 0, Crate kind = Crate::Wooden, fl::Transform* parent = nullptr);
// 0.6 m across, 0.9 m tall.
fl::GameObject& barrel(fl::World& w, fl::Vec3 position, float yaw = 0, Barrel kind = Barrel::Red, fl::Transform* parent = nullptr);
// A 20-foot container: 6.06 m long (along its local Z), 2.44 m wide, 2.59 m tall, doors at +Z.
fl::GameObject& container(fl::World& w, fl::Vec3 position, float yaw = 0, fl::Vec4 paint = kContainerRed,
                          fl::Transform* parent = nullptr);
// Bags stacked in `rows` along the local X for `length` metres, a little over 0.3 m a row.
fl::GameObject& sandbags(fl::World& w, fl::Vec3 position, float yaw, float length, int rows = 3, fl::Transform* parent = nullptr);
// Posts every 2.5 m or so along the local X for `length` metres.
fl::GameObject& fence(fl::World& w, fl::Vec3 position, float yaw, float length, Fence kind = Fence::Wooden,
                      float height = 1.6f, fl::Transform* parent = nullptr);
// A wall `size` = (length along X, height, thickness along Z) of the given surface ("concrete",
// "Untagged" for plaster, ...), cut by its openings (an opening past the wall's ends or top is
// clipped to it). Doors and windows get frames; windows get a sill and panes of glass tagged
// "glass" as a child "Glass".
fl::GameObject& wall(fl::World& w, fl::Vec3 position, float yaw, fl::Vec3 size, const std::vector<Opening>& openings = {},
                     const char* surface = "concrete", fl::Transform* parent = nullptr);
// A jersey barrier, 2 m long along the local X.
fl::GameObject& barrier(fl::World& w, fl::Vec3 position, float yaw = 0, fl::Transform* parent = nullptr);
// Lamps carry a point light in a child "Light" (on by default; switch the Light off for a dead lamp).
fl::GameObject& lamp(fl::World& w, fl::Vec3 position, float yaw = 0, Lamp kind = Lamp::Street, fl::Transform* parent = nullptr);
// Parked scenery facing its local +Z.
fl::GameObject& vehicle(fl::World& w, fl::Vec3 position, float yaw = 0, Vehicle kind = Vehicle::Sedan,
                        fl::Vec4 paint = kVehicleWhite, fl::Transform* parent = nullptr);

}  // namespace content::props
