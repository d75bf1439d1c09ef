#pragma once
// The drawn shape of each roster weapon, built from primitives under a parent: one home for the
// weapons' looks, used by the weapon held under the weapon camera and by the shop's display.
// Models sit in the parent's space with the barrel along +z, about life size (metres).

#include "game/weapons/WeaponRoster.h"

namespace fl {
class World;
class GameObject;
}  // namespace fl

namespace content {

// Adds the weapon's look below `parent` (children on `layer`) and returns the model's root.
fl::GameObject& buildWeaponModel(fl::World& world, fl::GameObject& parent, const roster::WeaponRecord& weapon, int layer);

}  // namespace content
