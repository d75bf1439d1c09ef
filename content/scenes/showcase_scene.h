#pragma once
// A visual test range for the desktop client: floor, walls, crates, pillars, spheres and dummies
// under a sun, coloured lamps and fog; a free-fly camera with a weapon camera over it; a turret
// firing tracers with muzzle flashes and sound; a HUD with a lights button, a fog slider, a
// health bar and a reload ring. The client starts here when no scene is named.

namespace fl {
class World;
}

namespace content {

inline constexpr int kShowcaseSceneIndex = 9;
void buildShowcaseScene(fl::World& world);

}  // namespace content
