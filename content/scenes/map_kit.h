#pragma once
// What the game's maps are put together from. Scenery with a model of its own (containers,
// crates, sandbags, barrels, walls with doors, lamps, vehicles) comes from content/models/props;
// this kit adds the map's own structure: ground, water, plain blocks, stairs, ladders, trees,
// fuel tanks and the invisible edges of the playable area.
//
// Sizes are metres; `base` is the centre of a piece's footprint on the ground; yaw is degrees
// about +Y. Every piece is a root object on the Default layer, the layer the navmesh is built
// from, tagged with its surface (what a bullet hitting it leaves).

#include "content/models/props.h"
#include "engine/core/math.h"

namespace content::kit {

// A box of any size standing on base (its collider and its look).
fl::GameObject& block(fl::World& w, const char* name, fl::Vec3 base, fl::Vec3 size, fl::Vec4 color,
                      const char* surface = "concrete", float yaw = 0.f);
// The ground: a slab whose top is at topCentre.y.
fl::GameObject& ground(fl::World& w, const char* name, fl::Vec3 topCentre, fl::Vec2 size, fl::Vec4 color,
                       const char* surface = "concrete");
// Water below the playable ground: drawn and shot at, never walked (kept out of the navmesh).
fl::GameObject& water(fl::World& w, const char* name, fl::Vec3 topCentre, fl::Vec2 size);
// A collider nobody sees: where the playable area ends without a wall (a quay edge, a drop).
fl::GameObject& barrier(fl::World& w, const char* name, fl::Vec3 base, fl::Vec3 size);
// A straight wall from a to b on the ground, with doors in it where doorways says (offsets from
// the wall's middle).
fl::GameObject& wall(fl::World& w, fl::Vec3 a, fl::Vec3 b, float height, float thickness,
                     const std::vector<props::Opening>& openings = {}, const char* surface = "concrete");
// A flight of stairs rising `rise` over `run` along its forward from base, `width` wide: drawn
// steps round a walkable ramp.
fl::GameObject& stairs(fl::World& w, const char* name, fl::Vec3 base, float yaw, float rise, float run, float width,
                       fl::Vec4 color, const char* surface = "concrete");
// A ladder against a wall: foot on the ground, `away` points from the wall toward the climber.
fl::GameObject& ladder(fl::World& w, const char* name, fl::Vec3 foot, fl::Vec3 away, float height);
// A tree: trunk and crown (palms in the desert, firs in the snow); the trunk collides.
fl::GameObject& tree(fl::World& w, fl::Vec3 base, float height, fl::Vec4 trunk, fl::Vec4 crown, bool conifer);
// An upright tank: a cylinder of a radius and height (fuel tanks, water towers' tanks).
fl::GameObject& tank(fl::World& w, fl::Vec3 base, float radius, float height, fl::Vec4 color);
// A lamp post whose light takes the map's colour.
fl::GameObject& lamp(fl::World& w, fl::Vec3 base, props::Lamp kind, fl::Vec4 light, float yaw = 0.f);

}  // namespace content::kit
