#pragma once
// A weapon lying in the scene: when the player walks into it, the player switches to that weapon
// (not while the HUD shows a reload: the pick-up stays for later) and the pick-up is gone.

#include "engine/core/game_object.h"

class WeaponPickup : public fl::Behaviour<WeaponPickup> {
public:
    int weaponIndex = 0;

    void onTriggerEnter(fl::Collider& other) override;

    static void reflect(fl::Reflector<WeaponPickup>& r) { r.field("weaponIndex", &WeaponPickup::weaponIndex); }
};
