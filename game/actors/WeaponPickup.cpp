#include "game/actors/WeaponPickup.h"

#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "game/hud/InGameProperties.h"
#include "game/weapons/weaponselector.h"

void WeaponPickup::onTriggerEnter(fl::Collider& other) {
    auto* selector = other.gameObject().getComponentInParent<weaponselector>();
    if (!selector) return;
    // Not while the player reloads: the HUD's reload flag says so (without a HUD, the selector's
    // switch flag, which is down for exactly as long as a firearm reloads).
    InGameProperties* hud = InGameProperties::Instance(world());
    if (hud ? hud->isReloadTime : !selector->canswitch) return;
    selector->SwitchWeapon(weaponIndex);
    world().destroy(gameObject());
}
