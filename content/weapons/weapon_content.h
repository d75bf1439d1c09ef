#pragma once
// The weapons' side of the content: the weapon rig under the player's camera (the weapon camera,
// one object per roster weapon, the shared hitscan carrier, the hand-off objects, the arsenal on
// the player), the targets of the test range, and the templates shots and soldiers leave behind.

#include <cstdint>

#include "engine/core/math.h"

namespace fl {
class World;
class GameObject;
}  // namespace fl
class weaponselector;

namespace content {

// Layers shots and melee strikes see: everything but Ignore Raycast and the player's own layer.
uint32_t weaponShotMask();

// Builds the weapon camera under mainCamera with every roster weapon, and the weaponselector on
// the player. Call inside the scene builder, after the player exists.
void buildWeaponRig(fl::World& world, fl::GameObject& player, fl::GameObject& mainCamera);

// The sniper rifle's view through its scope, over the whole HUD canvas while it is aimed in: put it
// under the canvas below the other widgets, after the rig is built.
void addScopeOverlay(fl::World& world, fl::GameObject& canvas, weaponselector& arsenal);

// Soldier bodies, barrels, crates, a panel of every surface tag and loose rigid bodies, laid out
// from origin along +z.
void buildWeaponTargets(fl::World& world, fl::Vec3 origin);

// One enemy soldier standing at position facing -z, aiming but never moving or shooting: the soldier's
// figure with its hit boxes, health, outline and ragdoll.
fl::GameObject& buildSoldierBody(fl::World& world, fl::Vec3 position);

// Casings, tracers, impacts, explosions, debris, drops and pick-ups, and the weapons' sounds.
void registerWeaponTemplates(fl::World& world);

}  // namespace content
