#pragma once
// The game's content: scene builders by build index and name, and object templates.

namespace fl {
class World;
}

namespace content {

// Registers every scene of the game with the world's scene manager.
void registerScenes(fl::World& world);
// Registers every object template.
void registerTemplates(fl::World& world);

// Build indices of scenes that are ours rather than the game's six.
inline constexpr int kDemoSceneIndex = 7;

}  // namespace content
