#pragma once
// Scene set-up for sound: any scene that plays pooled effects or music calls addSoundController
// while it is built.

namespace fl {
class World;
class GameObject;
}  // namespace fl

class SoundController;

namespace content {

// Adds a "SoundController" object with one pool per AudioType (the game's synthesized variants,
// each pool's minimum interval from GameSounds), a looping "Music" source below it and every music
// track. bannerAd, when given, is the banner host the controller switches on when the device is
// online. The game's recipes are registered in the world's clip library the first time.
SoundController& addSoundController(fl::World& world, fl::GameObject* bannerAd = nullptr);

}  // namespace content
