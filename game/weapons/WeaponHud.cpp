#include "game/weapons/WeaponHud.h"

// The HUD's properties component is not in the game yet: these are the null side of the seam.
namespace weaponhud {

void reloadStart(fl::World&) {}
void reloadEnd(fl::World&) {}
void crossAssistColor(fl::World&) {}
void crossAimColor(fl::World&) {}

}  // namespace weaponhud
