#pragma once
// One explosion, shared by grenades, rockets and explosive barrels: everything within the radius
// that the blast can see from its centre takes damage falling off linearly to nothing at the edge,
// and every rigid body it reaches is thrown away from it. Walls and other static cover stop it;
// bodies, soldiers and the player do not shield what is behind them.
//
// Damage goes out as the "Damage" message (soldiers, crates), to the player through DamageFrom (its
// hit arrow points at the blast), as a chained fuse to explosive objects, and to zombies through
// their health record (onDamage). The player's view
// shakes (the camera's CameraShake) when the blast is near, and the effect template (flash, sound,
// smoke) is left at the centre.

#include <string>

#include "engine/core/math.h"

namespace fl {
class World;
class GameObject;
}  // namespace fl

struct Blast {
    float radius = 6.f;     // metres; nothing beyond it is touched
    float damage = 150.f;   // at the centre
    // Impulse (N·s) each rigid body takes at the centre, with the same falloff: the same blow for
    // every body, so heavy things move less. A body the blast kills and leaves limp is thrown too.
    float force = 40.f;
    float upwardsModifier = 1.f;  // lifts what it throws
    std::string effect = "Explosion";  // template left at the centre; empty for none
    // The player's own (a grenade the player threw): a soldier it hurts takes it as the player's
    // hit, as it takes the player's shots and strikes.
    bool byPlayer = false;
};

struct BlastResult {
    int damaged = 0;  // objects (by their root) that took damage
    int pushed = 0;   // rigid bodies thrown
    int shielded = 0; // objects in range that cover hid from the blast
};

// The share of the full damage at a distance: 1 at the centre, 0 from the radius on. The damage
// dealt is rounded to whole points.
float blastFalloff(float distance, float radius);

// How hard and how long the player's view shakes for a blast this far away (0 magnitude when it
// is too far to feel).
struct Shake {
    float magnitude = 0.f;
    float duration = 0.f;
};
Shake blastShake(float distance, float radius);

// Sets off one explosion at centre. `source` (the grenade, rocket or barrel going off) and what
// hangs under it are left out. A radius or damage that is not a finite number, or a centre that is
// not finite, logs one line and nothing happens.
BlastResult explode(fl::World& world, fl::Vec3 centre, const Blast& blast, const fl::GameObject* source = nullptr);
