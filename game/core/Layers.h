#pragma once
// The game's layers, each number and name written once: the weapons, the actors, the content and the
// renderer's cameras read them from here. The engine's own layers (Default, Ignore Raycast, Water,
// UI, ...) stay in engine/core/layers.h, which this table extends.
//
// A new layer is one constant and one row below; the static check refuses a number or a name used
// twice, here or by the engine.

#include "engine/core/layers.h"

namespace Layers {

inline constexpr int Default = fl::kDefaultLayer;
inline constexpr int IgnoreRaycast = fl::kIgnoreRaycastLayer;
// The player's own capsule, kept out of its ceiling test and of its own shots.
inline constexpr int Player = 8;
// Guns in the hands: only the weapon camera draws this layer, and the main camera never does.
inline constexpr int WeaponView = 9;
// Thrown grenades and flying rockets: they leave from inside the player's capsule, so the two
// layers never touch.
inline constexpr int Projectile = 10;
inline constexpr int Destination = 11;
inline constexpr int Sensor = 12;
// Soldier and zombie hit boxes (colliders tagged "HitBox" on the bones of a figure).
inline constexpr int HitBox = 14;
inline constexpr int Food = 15;
inline constexpr int AwarenessTrigger = 16;
// Level geometry that blocks sight (walls, buildings): the zombies' line-of-sight layer.
inline constexpr int Walls = 17;
// A soldier's body capsule, which zombies see and attack (its hit boxes stay on HitBox).
inline constexpr int Soldier = 18;

inline constexpr fl::LayerName rows[] = {
    {Player, "Player"}, {WeaponView, "WeaponView"},   {Projectile, "Projectile"}, {Destination, "Destination"},
    {Sensor, "Sensor"}, {HitBox, "HitBox"},           {Food, "Food"},
    {AwarenessTrigger, "AwarenessTrigger"}, {Walls, "Walls"},       {Soldier, "Soldier"},
};

// Every named layer, the game's and the engine's: fl::layerMask({"HitBox"}, Layers::names).
inline constexpr fl::LayerNames names{rows, fl::kEngineLayerRows};
static_assert(names.consistent(), "a layer number or name is given twice");

// The bit of a layer for masks (constant, so it can be folded into other constants).
constexpr fl::LayerMask bit(int layer) { return layer >= 0 && layer < fl::kLayerCount ? 1u << layer : 0u; }

}  // namespace Layers
