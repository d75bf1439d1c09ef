#pragma once
// Reaching a screen's component by its class name, as the engine's named operations allow: the
// ads code pays rewards and refreshes the wallet this way, so it depends on no screen's code.

#include <string_view>

#include "engine/core/world.h"

namespace named {

// The first live component of that class, on an active or inactive object; null when none.
fl::Component* find(fl::World& world, std::string_view className);
// Whether the component's bool field reads true (false when it has no such field).
bool flag(const fl::Component& c, std::string_view field);
void setFlag(fl::Component& c, std::string_view field, bool on);
// Runs the operation without an argument; a missing operation logs one line.
void call(fl::Component& c, std::string_view op);
// Runs it on the first component of that class, if there is one.
void callOn(fl::World& world, std::string_view className, std::string_view op);

}  // namespace named
