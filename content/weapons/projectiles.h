#pragma once
// The thrown grenade ("Grenade") and the flying rocket ("Rocket") as templates: what they look like,
// how they move and sound, and their blasts.

namespace fl {
class World;
}

namespace content {

// Also keeps projectiles from touching the player's own capsule (they leave from inside it).
void registerProjectileTemplates(fl::World& world);

}  // namespace content
