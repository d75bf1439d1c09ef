#pragma once
// The weapons' calls into the in-game HUD (InGameProperties): the reload indicator and the
// crosshair colours. Every kind calls these, so the HUD is reached from one place; in a scene
// without a HUD they do nothing.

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
