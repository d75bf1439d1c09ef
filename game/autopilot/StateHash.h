#pragma once
// The state hash of a running game: one 64-bit number over what a replay must reproduce, so that
// two runs can be compared every 60 frames without storing the world. It covers the frame count,
// game time and time scale, the random generator's state, and every live object in the scene (its
// name, active flag and world position) with the counters of its components: health, rounds in the
// clip and in reserve, grenades, the weapon held, head and body shots and kills, the bomb's count
// and the match's result. UI objects are left out: their layout follows the window's size.

#include <cstdint>
#include <string>

namespace fl {
class World;
}

namespace autopilot {

inline constexpr int kHashInterval = 60;  // frames between two hashes of a recording

uint64_t stateHash(const fl::World& world);
// Sixteen lower-case hex digits.
std::string hashText(uint64_t hash);

}  // namespace autopilot
