#include "game/actors/WeaponPickup.h"

#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "game/weapons/weaponselector.h"

void WeaponPickup::onTriggerEnter(fl::Collider& other) {
    auto* selector = other.gameObject().getComponentInParent<weaponselector>();
    if (!selector) return;
    // The selector's switch flag is down for exactly as long as a firearm reloads.
    if (!selector->canswitch) return;
    selector->SwitchWeapon(weaponIndex);
    world().destroy(gameObject());
}
