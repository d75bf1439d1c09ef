#pragma once
// What "the game stays playable" means for the hostile-input tests: the live player, when there is
// one, has finite health, position and view; and after the inputs and the time scale are reset and
// the test range is loaded again (the preference store keeps whatever was written), the player
// walks when pushed forward and its weapon fires.

#include <string>

namespace fl {
class Runtime;
class World;
}  // namespace fl

namespace fl::test {

// "" when the live player's numbers are finite (or no player is there), else what is not.
std::string playerFinite(World& world);
// "" when the reloaded test range plays, else what failed.
std::string playableAfterReload(Runtime& runtime);

}  // namespace fl::test
