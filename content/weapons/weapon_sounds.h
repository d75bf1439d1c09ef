#pragma once
// The weapons' own sounds, synthesized: the mechanics of each kind (the pump, the bolt, the belt,
// the launcher's tube, the break-open barrels, the minigun's servo), the grenade's throw and
// clink, the rocket's flight, the blast, swings and casings. Registered once per clip library.

#include <string_view>

#include "engine/audio/audio_clip.h"

namespace fl {
class World;
}

namespace content {

void registerWeaponSounds(fl::ClipLibrary& clips);

// A clip of the world's library by name; null (and nothing logged) without audio or such a clip.
fl::AudioClipPtr weaponClip(fl::World& world, std::string_view name);

// The volume of the sounds a blast or a projectile makes: 1 while the sound effects are switched
// on ("SfxVolume" 1), 0 when the player switched them off.
float effectsVolume(fl::World& world);

}  // namespace content
