#pragma once
// The game's content: scene builders by build index and name, and object templates.

#include <string_view>

namespace fl {
class World;
}

namespace content {

// Registers every scene of the game with the world's scene manager.
void registerScenes(fl::World& world);
// Registers every object template.
void registerTemplates(fl::World& world);

// Whether the game can play a "Mode" value yet (its scene and its set-up are built), and the
// mode's name in a sentence ("team deathmatch").
bool modeIsPlayable(std::string_view mode);
std::string_view modeDisplayName(std::string_view mode);

// Build indices of scenes that are ours rather than the game's six.
inline constexpr int kDemoSceneIndex = 7;

}  // namespace content
