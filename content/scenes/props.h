#pragma once
// The building blocks the game's maps are made of: each prop is a static collider of its real
// size with a surface tag (what a bullet hitting it sparks) and a drawn shape. Scenes place props
// and never build a solid of their own, so a richer model for a prop changes one function here.
//
// Sizes are metres; `base` is the centre of the prop's footprint on the ground; yaw is degrees
// about +Y. Every prop is a root object on the Default layer, the layer the navmesh is built from.

#include "engine/core/math.h"

namespace fl {
class World;
class GameObject;
}  // namespace fl

namespace content::props {

// A box of any size standing on base (its collider and its look).
fl::GameObject& block(fl::World& w, const char* name, fl::Vec3 base, fl::Vec3 size, fl::Vec4 color,
                      const char* surface = "concrete", float yaw = 0.f);
// A collider nobody sees: where the playable area ends without a wall (a quay, a cliff).
fl::GameObject& barrier(fl::World& w, const char* name, fl::Vec3 base, fl::Vec3 size);
// The ground: a slab whose top is at height y, centred on (x, z).
fl::GameObject& ground(fl::World& w, const char* name, fl::Vec3 topCentre, fl::Vec2 size, fl::Vec4 color,
                       const char* surface = "concrete");
// A straight wall from a to b (on the ground) of a height and thickness.
fl::GameObject& wall(fl::World& w, const char* name, fl::Vec3 a, fl::Vec3 b, float height, float thickness,
                     fl::Vec4 color, const char* surface = "concrete");
// A wall from a to b with a doorway of the given width in its middle (two pieces and a lintel).
void wallWithDoor(fl::World& w, const char* name, fl::Vec3 a, fl::Vec3 b, float height, float thickness,
                  float doorWidth, fl::Vec4 color, const char* surface = "concrete");

// A 20-foot shipping container (6.06 x 2.59 x 2.44 m, long side along its forward), ribbed.
fl::GameObject& container(fl::World& w, fl::Vec3 base, float yaw, fl::Vec4 color);
// A wooden crate, a cube of the given edge.
fl::GameObject& crate(fl::World& w, fl::Vec3 base, float edge, float yaw = 0.f);
// A row of sandbags, knee-to-chest high cover, `length` long across its forward.
fl::GameObject& sandbags(fl::World& w, fl::Vec3 base, float length, float yaw);
// An oil drum or fuel tank lying upright: a cylinder of a radius and height.
fl::GameObject& drum(fl::World& w, fl::Vec3 base, float radius, float height, fl::Vec4 color);
// A flight of stairs as a walkable ramp rising `rise` over `run` along its forward, `width` wide.
fl::GameObject& stairs(fl::World& w, const char* name, fl::Vec3 base, float yaw, float rise, float run, float width,
                       fl::Vec4 color, const char* surface = "concrete");
// A ladder against a wall: foot on the ground, `away` points from the wall toward the climber.
fl::GameObject& ladder(fl::World& w, const char* name, fl::Vec3 foot, fl::Vec3 away, float height);
// A lamp post with a point light at its top.
fl::GameObject& lamp(fl::World& w, fl::Vec3 base, float height, fl::Vec4 light, float range, float intensity = 1.2f);
// A tree: trunk and crown (palms in the desert, firs in the snow); the trunk collides.
fl::GameObject& tree(fl::World& w, fl::Vec3 base, float height, fl::Vec4 trunk, fl::Vec4 crown, bool conifer);
// A truck: cab and load bed, cover on the road.
fl::GameObject& truck(fl::World& w, fl::Vec3 base, float yaw, fl::Vec4 color);

}  // namespace content::props
