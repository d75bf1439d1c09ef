#pragma once
// Scene 4, the zombie mode's map: a ruined town at dusk in fog. Two streets cross at a square with
// a fountain; round it stand a bakery and a farmhouse with their doors and windows boarded up (the
// player holds them in some levels: zombies tear the planks off and come through), a pharmacy full
// of the dead (they break out of it), a roofless ruin, a church with its graveyard behind a fence,
// a petrol station, a barn, and gardens and yards behind fences that zombies vault. The town's wall
// keeps everyone in; the four roads out end at wrecks a little way past its gates.
//
// Each of the 15 levels (content/levels/zombie.json) has its own geometry (streets closed by wrecks
// and sandbags, cover round the player), start, waves and spawn points.
//
// Map: x -46..46 (west to east), z -46..46 (south to north) inside the wall, ground at y 0.

#include <set>
#include <string>

namespace fl {
class World;
}

namespace content {

struct ZombieLevelNames;

inline constexpr int kZombieSceneIndex = 4;

namespace zombietown {
inline constexpr const char* kLevelFile = "zombie.json";
// The map's blockades, by the names level records give them.
const std::set<std::string, std::less<>>& blockadeNames();
// What a zombie level record may name: the zombie templates and the blockades.
ZombieLevelNames levelNames();
}  // namespace zombietown

void buildZombieTownScene(fl::World& world);

}  // namespace content
