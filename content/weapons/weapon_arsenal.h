#pragma once
// The arsenal's weapons, each built from its roster record as its kind, on its model, and the
// hand-off objects (grenade thrower, knife, melee swing) that the weapons show.

#include "game/weapons/WeaponRoster.h"

namespace fl {
class World;
class GameObject;
}  // namespace fl

namespace content {

// What every weapon of one rig is wired to.
struct WeaponRig {
    fl::GameObject& weaponCamera;
    fl::GameObject& player;
    fl::GameObject& recoilCamera;  // carries the vertical look
    fl::GameObject& rayfirer;      // carries the hitscan component
    fl::GameObject& thrower;
    fl::GameObject& melee;
    fl::GameObject& knife;
};

// The grenade thrower, the melee swing and the knife under the weapon camera (hidden until a weapon
// hands over to them). Build them before the weapons.
fl::GameObject& buildGrenadeThrower(fl::World& w, fl::GameObject& weaponCamera);
fl::GameObject& buildMeleeSwing(fl::World& w, fl::GameObject& weaponCamera, fl::GameObject& rayfirer);
fl::GameObject& buildKnife(fl::World& w, fl::GameObject& weaponCamera, fl::GameObject& rayfirer, fl::GameObject& player,
                           fl::GameObject& thrower);

// One weapon of the roster under the weapon camera, inactive until the selector brings it out.
fl::GameObject& buildArsenalWeapon(fl::World& w, const WeaponRig& rig, const roster::WeaponRecord& record);

}  // namespace content
