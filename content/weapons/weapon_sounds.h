#pragma once
// The weapons' own sounds, synthesized: the mechanics of each kind (the pump, the bolt, the belt,
// the launcher's tube, the break-open barrels, the minigun's servo), the grenade's throw and
// clink, the rocket's flight, swings and casings. Registered once per clip library.

namespace fl {
class ClipLibrary;
}

namespace content {

void registerWeaponSounds(fl::ClipLibrary& clips);

}  // namespace content
