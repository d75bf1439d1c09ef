#pragma once
// ZombieYard: the test scene of the zombies. A walled yard at dusk on uneven ground, split by a
// chain-link fence that zombies vault (two vault links); a loading dock they jump down from; a
// ruined block, containers and a truck; a carcass a hungry zombie eats at; a radio that sounds at
// the start and a car alarm that sounds later (noises zombies hear); a patrol path. The player
// starts in the safehouse, a small house whose only way in for zombies is its boarded-up window:
// zombies that hear or see the player come to the window, tear the planks off and vault in. A
// friendly soldier keeps the safehouse's courtyard; a ladder there leads onto the roof.
//
// Map: x -35..35 (west to east), z -35..35 (south to north), ground at y 0 (the mounds rise).

namespace fl {
class World;
}

namespace content {

inline constexpr int kZombieYardSceneIndex = 10;

namespace zombieyard {
// Where things are, for tests and tools.
inline constexpr float kWindowX = 0, kWindowZ = 16;  // the boarded window in the safehouse's south wall
inline constexpr float kFenceZ = -2;                 // the fence across the yard
}  // namespace zombieyard

void buildZombieYardScene(fl::World& world);

}  // namespace content
