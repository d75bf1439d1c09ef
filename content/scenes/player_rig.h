#pragma once
// The player as every playable scene builds it: the body with its look components, camera rig,
// head and weapon animators, step sounds and the weapon rig, and the HUD pieces it drives (health
// readout and bar, pain flash, the speed and sensitivity sliders).

#include "engine/core/math.h"

namespace fl {
class World;
class GameObject;
class Text;
class Image;
class RawImage;
class Slider;
}  // namespace fl

namespace content {

struct PlayerHud {
    fl::Text* health = nullptr;
    fl::Image* bar = nullptr;
    fl::RawImage* pain = nullptr;
    fl::Slider* speedBar = nullptr;
    fl::Text* speedLabel = nullptr;
    fl::Slider* sensBar = nullptr;
    fl::Text* sensLabel = nullptr;
};

// The pain flash (drawn under everything else of the panel), the health readout and bar into a
// HUD panel. The panel is, or sits under, an object named "HUD" (the weapon rig puts the aim
// marker and grenade count there).
void buildHealthHud(fl::World& world, fl::GameObject& hudPanel, PlayerHud& hud);
// A "Settings" box with the speed and sensitivity sliders and their labels under parent, at an
// anchor of the parent with an offset (canvas units).
void buildSettingsSliders(fl::World& world, fl::GameObject& parent, PlayerHud& hud, fl::Vec2 anchor, fl::Vec2 offset);
// The player object "playerController" standing at feet position, with its camera rig and
// arsenal, wired to the HUD pieces that exist.
fl::GameObject& buildPlayer(fl::World& world, const PlayerHud& hud, fl::Vec3 position = fl::Vec3(0.f));

}  // namespace content
