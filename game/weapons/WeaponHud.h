#pragma once
// The weapons' calls into the in-game HUD: the reload indicator and the crosshair colours. Every
// kind calls these, so the HUD is reached from one place. Until the HUD's properties component is
// in the game these do nothing (a scene without a HUD gets the same).

namespace fl {
class World;
}

namespace weaponhud {

void reloadStart(fl::World& world);
void reloadEnd(fl::World& world);
// The crosshair while auto-fire shoots at a soldier / while the muzzle rests on anything else.
void crossAssistColor(fl::World& world);
void crossAimColor(fl::World& world);

}  // namespace weaponhud
