#pragma once
// The campaign's three maps, each a gameplay scene of the soldier modes:
//   2 Shipment  a container port at dusk: stacks of containers in lanes, a gantry crane on the
//               quay, a warehouse with a mezzanine, a site office with a roof to hold
//   3 Desert    a walled town at noon: flat-roofed houses on alleys round a market square,
//               stairs and ladders to the roofs, palms and a well
//   5 Snow      a snowed-in base in fog: barracks, fuel tanks, a radar mast, watchtowers and
//               snowbanks inside a fence; bomb defusal plays here too

namespace fl {
class World;
}

namespace content {

struct Environment;

inline constexpr int kShipmentSceneIndex = 2;
inline constexpr int kDesertSceneIndex = 3;
inline constexpr int kSnowSceneIndex = 5;

const Environment& shipmentEnvironment();
const Environment& desertEnvironment();
const Environment& snowEnvironment();

void buildShipmentScene(fl::World& world);
void buildDesertScene(fl::World& world);
void buildSnowScene(fl::World& world);

}  // namespace content
