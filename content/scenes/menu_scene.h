#pragma once
// The game's own front end: scene 0 (boot: a title card, then the menu after 4 s) and scene 1 (the
// main menu with its panels, level grids, weapon shop, settings, profile, level ladder and daily
// reward, over a small 3-D stage with the player's figure and the shop's weapon display).

#include "content/content.h"

namespace content {

inline constexpr int kBootSceneIndex = 0;
// kMenuSceneIndex (1) is in content.h.

void buildBootScene(fl::World& world);
void buildMenuScene(fl::World& world);

}  // namespace content
