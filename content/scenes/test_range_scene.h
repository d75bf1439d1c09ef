#pragma once
// The test range: the player with its camera rig, HUD and sounds on a floor with walls, low
// ceilings, a tall tower with a ladder, and pick-ups.

namespace fl {
class World;
}

namespace content {

inline constexpr int kTestRangeSceneIndex = 6;

// Where things stand, so tests and tools can walk the player to them.
namespace testrange {
inline constexpr float kTowerX = 20, kTowerZ = 20, kTowerHalf = 3, kTowerHeight = 50;
inline constexpr float kLowCeilingBottom = 2.1f;   // over x -14..-6, z 4..12: standing fits, crouching is refused
inline constexpr float kCrawlCeilingBottom = 1.4f; // over x -14..-6, z 12..20: only crouched
}  // namespace testrange

void buildTestRangeScene(fl::World& world);
// The player's templates ("Deadplayer") and its sound recipes.
void registerTestRangeTemplates(fl::World& world);

}  // namespace content
