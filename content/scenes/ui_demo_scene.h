#pragma once
// A headless scene for the input layer and the UI: a counter driven by the jump button and the
// move axis, and a menu canvas whose buttons are bound to its named operations.

namespace fl {
class World;
}

namespace content {
inline constexpr int kUiDemoSceneIndex = 8;
void buildUiDemoScene(fl::World& world);
}  // namespace content
