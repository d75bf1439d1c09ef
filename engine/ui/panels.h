#pragma once
// Screens are arrays of panels switched by index; highlights are arrays of tick objects the same way.

#include <span>
#include <string_view>

#include "engine/core/game_object.h"

namespace fl {

// Hides every panel, then shows panels[index]. An index outside the array logs one line (tagged
// `module`) and shows none; destroyed entries are skipped with one line. Returns whether one was shown.
bool showOnlyPanel(std::span<const Handle<GameObject>> panels, int index, std::string_view module = "ui");

}  // namespace fl
