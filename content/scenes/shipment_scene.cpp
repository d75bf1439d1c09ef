// Shipment: a container port at dusk. The player comes off the quay in the south; the soldiers
// hold the container lanes, the warehouse and its mezzanine in the north, the site office roof in
// the north-east and the central stack.
//
// Map: x -50..50 (west to east), z -40..40 (quay to warehouse), ground at y 0.

#include "content/match/gameplay_scene.h"
#include "content/match/team_deathmatch.h"
#include "content/scenes/campaign_scenes.h"
#include "content/scenes/map_kit.h"
#include "engine/core/world.h"
#include "game/weapons/Lightflicker.h"

namespace content {
namespace {

using namespace fl;
namespace k = kit;
namespace p = props;

constexpr Vec4 kAsphalt{0.30f, 0.31f, 0.33f, 1.f};
constexpr Vec4 kQuayConcrete{0.52f, 0.50f, 0.47f, 1.f};
constexpr Vec4 kWallConcrete{0.46f, 0.45f, 0.43f, 1.f};
constexpr Vec4 kCraneOrange{0.82f, 0.36f, 0.10f, 1.f};
constexpr Vec4 kWarehouse{0.40f, 0.44f, 0.47f, 1.f};
constexpr Vec4 kSodium{1.f, 0.66f, 0.32f, 1.f};
constexpr Vec4 kCabin{0.78f, 0.78f, 0.74f, 1.f};

constexpr Vec4 kRed{0.62f, 0.16f, 0.12f, 1.f}, kBlue{0.12f, 0.28f, 0.52f, 1.f}, kGreen{0.18f, 0.42f, 0.25f, 1.f},
    kOrange{0.85f, 0.42f, 0.12f, 1.f}, kGrey{0.50f, 0.52f, 0.54f, 1.f}, kTeal{0.10f, 0.45f, 0.45f, 1.f},
    kYellow{0.80f, 0.65f, 0.15f, 1.f};

constexpr float kContainerHeight = 2.59f;

struct Stack {
    float x, z, yaw;
    int height;  // containers stacked
    Vec4 color;
};

// The container yard: rows of stacks with lanes between them.
constexpr Stack kStacks[] = {
    // Row 1, behind the quay (long side east-west).
    {-40, -20, 90, 1, kRed}, {-34, -20, 90, 2, kBlue}, {-16, -20, 90, 1, kGreen}, {-10, -20, 90, 1, kGrey},
    {10, -20, 90, 3, kOrange}, {16, -20, 90, 1, kTeal}, {34, -20, 90, 2, kYellow}, {40, -20, 90, 1, kRed},
    // Row 2, end-on to the quay.
    {-44, -4, 0, 1, kGrey}, {-28, -4, 0, 2, kRed}, {-20, -5, 0, 1, kTeal}, {22, -5, 0, 1, kBlue},
    {30, -4, 0, 2, kGreen}, {44, -4, 0, 1, kOrange},
    // The central block: four containers two high, with stairs to its top.
    {-3.05f, 10, 90, 2, kBlue}, {3.05f, 10, 90, 2, kRed}, {-3.05f, 12.44f, 90, 2, kGreen}, {3.05f, 12.44f, 90, 2, kYellow},
    // Row 3, in front of the warehouse.
    {-40, 20, 90, 1, kTeal}, {-26, 20, 90, 2, kOrange}, {20, 20, 90, 1, kGrey}, {34, 18, 0, 1, kBlue},
    {44, 20, 0, 2, kRed},
};

void containerYard(World& w) {
    for (const Stack& s : kStacks)
        for (int level = 0; level < s.height; ++level)
            p::container(w, Vec3(s.x, level * kContainerHeight, s.z), s.yaw + 180.f * static_cast<float>(level % 2),
                         level % 2 ? s.color * 0.85f + Vec4(0, 0, 0, 0.15f) : s.color);
    // Stairs onto the central block from the north, a ladder up its south face.
    k::stairs(w, "CentralStairs", Vec3(0, 0, 23.2f), 180, 2 * kContainerHeight, 9.5f, 2.4f, Vec4(0.35f, 0.36f, 0.38f, 1.f), "metal");
    k::ladder(w, "CentralLadder", Vec3(1.5f, 0, 8.78f), Vec3(0, 0, -1), 2 * kContainerHeight);
    // A ladder up the three-high tower of row 1.
    k::ladder(w, "TowerLadder", Vec3(10, 0, -21.22f), Vec3(0, 0, -1), 3 * kContainerHeight);
}

void quay(World& w) {
    k::ground(w, "Yard", Vec3(0, 0, 0), Vec2(104, 84), kAsphalt);
    k::block(w, "QuayEdge", Vec3(0, -0.01f, -41), Vec3(104, 0.02f, 2), kQuayConcrete);
    k::water(w, "Water", Vec3(0, -2.5f, -62), Vec2(160, 40));
    // The rail along the quay, and above it a barrier nobody sees: the yard ends at the water.
    k::block(w, "QuayRail", Vec3(0, 0, -39.8f), Vec3(100, 1.1f, 0.12f), Vec4(0.85f, 0.75f, 0.2f, 1.f), "metal");
    k::barrier(w, "QuayBarrier", Vec3(0, 0, -39.8f), Vec3(100, 6, 0.3f));
    for (float x = -45; x <= 45; x += 15) p::barrel(w, Vec3(x, 0, -38.9f), 0, p::Barrel::Rusty);

    // The yard's walls.
    k::wall(w, Vec3(-50.5f, 0, -40), Vec3(-50.5f, 0, 40), 4, 1);
    k::wall(w, Vec3(50.5f, 0, -40), Vec3(50.5f, 0, 40), 4, 1);
    k::wall(w, Vec3(-50, 0, 40.5f), Vec3(-24, 0, 40.5f), 4, 1);
    k::wall(w, Vec3(24, 0, 40.5f), Vec3(50, 0, 40.5f), 4, 1);

    // The gantry crane over the quay, a landmark seen from the whole yard.
    for (float x : {-32.f, -18.f})
        for (float z : {-37.f, -25.f}) k::block(w, "CraneLeg", Vec3(x, 0, z), Vec3(1.2f, 22, 1.2f), kCraneOrange, "metal");
    k::block(w, "CraneBeam", Vec3(-25, 22, -31), Vec3(16.4f, 2, 13.2f), kCraneOrange, "metal");
    k::block(w, "CraneCab", Vec3(-25, 19, -33), Vec3(3, 3, 3), Vec4(0.85f, 0.82f, 0.72f, 1.f), "metal");
    // No ladder up a leg: the beam is no place to stand, and a ladder that ends under it would hold
    // a climber below the beam for ever.
}

void warehouse(World& w) {
    // Walls round x -24..24, z 30..40, with three doors to the yard.
    const float h = 9;
    const auto door = [](float offset, float width) { return p::Opening{p::Opening::Door, offset, width, 2.4f, 0}; };
    k::wall(w, Vec3(-24, 0, 30), Vec3(24, 0, 30), h, 0.5f, {door(-16, 4), door(0, 6), door(16, 4)}, "metal");
    k::wall(w, Vec3(-24, 0, 40), Vec3(24, 0, 40), h, 0.5f, {}, "metal");
    k::wall(w, Vec3(-24, 0, 30), Vec3(-24, 0, 40), h, 0.5f, {}, "metal");
    k::wall(w, Vec3(24, 0, 30), Vec3(24, 0, 40), h, 0.5f, {}, "metal");
    k::block(w, "WarehouseRoof", Vec3(0, h, 35), Vec3(48.5f, 0.4f, 10.5f), kWarehouse * 0.8f + Vec4(0, 0, 0, 0.2f), "metal");
    // The mezzanine along the back wall and its stairs.
    k::block(w, "Mezzanine", Vec3(0, 3.2f, 38), Vec3(46, 0.3f, 3.5f), Vec4(0.36f, 0.34f, 0.30f, 1.f), "metal");
    k::block(w, "MezzanineRail", Vec3(0, 3.5f, 36.3f), Vec3(40, 1.0f, 0.08f), Vec4(0.85f, 0.75f, 0.2f, 1.f), "metal");
    // Up from inside the east door, clear of the front wall so the foot can be walked onto.
    k::stairs(w, "MezzanineStairs", Vec3(21.5f, 0, 31.4f), 0, 3.5f, 4.8f, 2, Vec4(0.36f, 0.34f, 0.30f, 1.f), "metal");
    for (float x : {-16.f, -12.f, 10.f, 14.f}) p::crate(w, Vec3(x, 0, 33), x * 7);
    p::crate(w, Vec3(-12, 1.f, 33), 20, p::Crate::Military);
    for (float x : {-20.f, -4.f, 4.f}) p::barrel(w, Vec3(x, 0, 35), 0, p::Barrel::Blue);
}

void office(World& w) {
    // Two cabins side by side, their roof reached by stairs from the west.
    k::block(w, "Office", Vec3(38, 0, 30), Vec3(8, 3, 5), kCabin, "metal");
    k::block(w, "OfficeWindows", Vec3(38, 1.2f, 27.45f), Vec3(7, 1, 0.1f), Vec4(0.2f, 0.3f, 0.35f, 1.f), "glass");
    k::stairs(w, "OfficeStairs", Vec3(29, 0, 29), 90, 3, 5, 2, Vec4(0.35f, 0.36f, 0.38f, 1.f), "metal");
    p::sandbags(w, Vec3(38, 3, 27.9f), 0, 4, 6);
}

void cover(World& w) {
    // Sandbag nests, crates and drums along the lanes.
    p::sandbags(w, Vec3(0, 0, -8), 0, 4, 6);
    p::sandbags(w, Vec3(-25, 0, 8), 20, 3.5f, 6);
    p::sandbags(w, Vec3(25, 0, 8), -20, 3.5f, 6);
    p::sandbags(w, Vec3(-12, 0, 26), 0, 3, 6);
    p::sandbags(w, Vec3(12, 0, 26), 0, 3, 6);
    for (Vec3 at : {Vec3(-6, 0, -24), Vec3(6.5f, 0, -9), Vec3(-36, 0, 6), Vec3(38, 0, 8), Vec3(-32, 0, 28), Vec3(28, 0, 22)})
        p::crate(w, at, at.x * 3);
    for (Vec3 at : {Vec3(-22, 0, -12), Vec3(24, 0, -13), Vec3(-44, 0, 14), Vec3(46, 0, 12)})
        p::barrel(w, at, at.z * 5, p::Barrel::Red);
    p::vehicle(w, Vec3(-12, 0, 2), 80, p::Vehicle::Truck, p::kContainerBlue);
    p::vehicle(w, Vec3(-34, 0, 14), 100, p::Vehicle::Truck, Vec4(0.7f, 0.55f, 0.15f, 1.f));
    p::vehicle(w, Vec3(40, 0, 2), 170, p::Vehicle::Pickup, p::kVehicleWhite);
}

void lamps(World& w) {
    for (Vec3 at : {Vec3(-46, 0, -30), Vec3(-8, 0, -30), Vec3(8, 0, -30), Vec3(46, 0, -30), Vec3(-46, 0, 6),
                    Vec3(46, 0, 0), Vec3(14, 0, 16), Vec3(-30, 0, 34), Vec3(30, 0, 36)})
        k::lamp(w, at, p::Lamp::Flood, kSodium, at.x > 0 ? -90.f : 90.f);
    // The one by the warehouse is on its way out.
    GameObject& worn = k::lamp(w, Vec3(-14, 0, 16), p::Lamp::Flood, kSodium, 90.f);
    worn.name = "FlickeringLamp";
    if (Transform* bulb = worn.transform().find("Light")) {
        Lightflicker& flicker = bulb->gameObject().addComponent<Lightflicker>();
        flicker.minFlickerIntensity = 0.2f;
        flicker.maxFlickerIntensity = 1.6f;
    }
}

void buildMap(World& w) {
    quay(w);
    containerYard(w);
    warehouse(w);
    office(w);
    cover(w);
    lamps(w);
}

// ---- Team deathmatch: "ShipmentTdm" ----
// The friendly team comes off the quay, the enemy team out of the warehouse and the yard's north
// corners; the fights are in the container lanes between, with sandbags the mode adds at the
// lanes' crossings.
constexpr Placement kTdmEnemySpawns[] = {{{-40, 0, 34}, 180}, {{44, 0, 35}, 200}, {{-8, 0, 35}, 180},
                                         {{8, 0, 36}, 180},   {{0, 0, 27}, 180},  {{-46, 0, 24}, 160}};
constexpr Placement kTdmFriendlySpawns[] = {{{-40, 0, -33}, 20}, {{40, 0, -33}, 340}, {{-4, 0, -33}, 0},
                                            {{22, 0, -33}, 0},   {{30, 0, -35}, 0}};
constexpr Placement kTdmPlayerSpawns[] = {{{0, 0, -36}, 0}, {{-14, 0, -34}, 0}, {{14, 0, -35}, 0}, {{-25, 0, -35}, 10},
                                          {{34, 0, -36}, 350}};
constexpr TdmCover kTdmCover[] = {
    // The mode's own, at the lanes' crossings.
    {{-25, 0, -12}, 0, 3}, {{27, 0, -11.5f}, 0, 3}, {{-36, 0, -1}, 90, 3}, {{36, 0, -4}, 90, 3}, {{-20, 0, 15}, 0, 3},
    {{20, 0, 14}, 0, 3},   {{-40, 0, 26}, 0, 3},    {{39, 0, 25}, 0, 3},   {{0, 0, 3}, 0, 3},
    // The yard's sandbag nests.
    {{0, 0, -8}, 0, 4, 0.34f, false}, {{-25, 0, 8}, 20, 3.5f, 0.34f, false}, {{25, 0, 8}, -20, 3.5f, 0.34f, false},
    {{-12, 0, 26}, 0, 3, 0.34f, false}, {{12, 0, 26}, 0, 3, 0.34f, false},
};
const TdmLayout kShipmentTdm{"ShipmentTdm", kTdmEnemySpawns, kTdmFriendlySpawns, kTdmPlayerSpawns, kTdmCover};

const Environment kShipment{
    "Shipment",
    "shipment.json",
    "",
    EnvironmentLook{
        Vec4(0.24f, 0.28f, 0.48f, 1.f), Vec4(0.98f, 0.62f, 0.4f, 1.f), Vec4(0.3f, 0.26f, 0.26f, 1.f),
        Vec4(0.5f, 0.46f, 0.56f, 1.f), true, Vec4(0.72f, 0.52f, 0.44f, 1.f), 0.009f,
        Vec3(14, 75, 0), Vec4(1.f, 0.7f, 0.46f, 1.f), 1.5f, Vec4(0.4f, 0.33f, 0.3f, 1.f), 0.45f},
    Placement{Vec3(-2, 0, -34), 0},
    Placement{Vec3(0, 0, 26), 180},
    buildMap,
    &kShipmentTdm,
};

}  // namespace

const Environment& shipmentEnvironment() { return kShipment; }
void buildShipmentScene(World& w) { buildGameplayScene(w, kShipment); }

}  // namespace content
