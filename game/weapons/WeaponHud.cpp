#include "game/weapons/WeaponHud.h"

#include "game/hud/InGameProperties.h"

// A scene without the HUD (a bare test world, the menu) skips the call.
namespace weaponhud {

void reloadStart(fl::World& world) {
    if (InGameProperties* hud = InGameProperties::Instance(world)) hud->ReloadStart();
}

void reloadEnd(fl::World& world) {
    if (InGameProperties* hud = InGameProperties::Instance(world)) hud->ReloadEnd();
}

void crossAssistColor(fl::World& world) {
    if (InGameProperties* hud = InGameProperties::Instance(world)) hud->CrossAssistColor();
}

void crossAimColor(fl::World& world) {
    if (InGameProperties* hud = InGameProperties::Instance(world)) hud->CrossAimColor();
}

}  // namespace weaponhud
