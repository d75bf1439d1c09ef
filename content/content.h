#pragma once
// The game's content: scene builders by build index and name, and object templates.

#include <string_view>

namespace fl {
class World;
}

namespace content {

// Registers every scene of the game with the world's scene manager, and names the main menu as
// the scene a fault the game cannot recover from goes back to.
void registerScenes(fl::World& world);
// Registers every object template.
void registerTemplates(fl::World& world);

// Whether the game can play a "Mode" value yet (its scene and its set-up are built), and the
// mode's name in a sentence ("team deathmatch").
bool modeIsPlayable(std::string_view mode);
std::string_view modeDisplayName(std::string_view mode);

// The main menu: where a fault the game cannot recover from goes back to (World::drop).
inline constexpr int kMenuSceneIndex = 1;

// Build indices of scenes that are ours rather than the game's six.
inline constexpr int kDemoSceneIndex = 7;

}  // namespace content
