/*
 * Tops up the gun in the player's hand while the player stays in the trigger, then makes the box
 * wait by moving readyAt forward. The update only copies that state to the full look.
 */
#include "game/actors/AmmoCrate.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "game/hud/InGameProperties.h"
#include "game/weapons/FirearmBase.h"
#include "game/weapons/weaponselector.h"

bool AmmoCrate::ready() const { return time().time() >= readyAt; }

void AmmoCrate::onTriggerStay(fl::Collider& other) {
    if (!ready() || !other.gameObject().compareTag("Player")) return;
    weaponselector* arsenal = other.gameObject().getComponentInParent<weaponselector>();
    if (!arsenal) arsenal = weaponselector::Instance(world());
    // currentweapon may be negative or past the end of the list, and either case leaves held null.
    fl::GameObject* held = arsenal && arsenal->currentweapon >= 0 && arsenal->currentweapon < static_cast<int>(arsenal->Weapons.size())
                               ? arsenal->Weapons[static_cast<size_t>(arsenal->currentweapon)].get()
                               : nullptr;
    FirearmBase* gun = held ? held->getComponent<FirearmBase>() : nullptr;
    if (!gun || gun->ammo >= rounds) return;  // fists, or nothing to give: the box stays full
    // The target total is passed, not the shortfall: with 40 left and rounds at 160, this is 160.
    gun->pickAmmo(std::max(gun->ammo, rounds));
    readyAt = time().time() + refillSeconds;
    if (InGameProperties* hud = InGameProperties::Instance(world())) hud->CollectItem();
}

void AmmoCrate::update() {
    if (fl::GameObject* look = fullLook.get(); look && look->activeSelf() != ready()) look->setActive(ready());
}
