#pragma once
// A visual test scene of the humanoid figures: every clip of the humanoid library playing over and
// over on a figure of its own (named "Clip <name>"), in rows of soldiers (enemy and friendly kits)
// and zombies, and a row of figures that go limp as ragdolls one after another and stand up again.
// A free-fly camera looks on; scripts move it with `set Camera/transform.position`.

namespace fl {
class World;
}

namespace content {

inline constexpr int kFigureGallerySceneIndex = 11;
void buildFigureGalleryScene(fl::World& world);

}  // namespace content
