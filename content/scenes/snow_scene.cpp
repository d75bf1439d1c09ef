// Snow: a snowed-in base in fog. The player comes in through the south gate or the breaches at
// the south-west and south-east; the soldiers hold the barracks lanes, the fuel depot, the
// command post's roof, the watchtowers, the radar and the helipad. Bomb defusal plants its bombs
// at five of these.
//
// Map: x -45..45 (west to east), z -45..45 (gate to radar), ground at y 0.

#include "content/match/gameplay_scene.h"
#include "content/match/team_deathmatch.h"
#include "content/scenes/campaign_scenes.h"
#include "content/scenes/looks.h"
#include "content/scenes/map_kit.h"
#include <cmath>

#include "engine/core/world.h"

namespace content {
namespace {

using namespace fl;
namespace k = kit;
namespace p = props;

constexpr Vec4 kSnowGround{0.86f, 0.89f, 0.93f, 1.f};
constexpr Vec4 kDrift{0.92f, 0.94f, 0.97f, 1.f};
constexpr Vec4 kHut{0.30f, 0.36f, 0.32f, 1.f};
constexpr Vec4 kRoofSnow{0.94f, 0.95f, 0.97f, 1.f};
constexpr Vec4 kConcreteGrey{0.50f, 0.51f, 0.52f, 1.f};
constexpr Vec4 kSteelDark{0.25f, 0.27f, 0.29f, 1.f};
constexpr Vec4 kFuelWhite{0.78f, 0.80f, 0.80f, 1.f};
constexpr Vec4 kFirTrunk{0.30f, 0.22f, 0.16f, 1.f};
constexpr Vec4 kFirCrown{0.16f, 0.26f, 0.20f, 1.f};
constexpr Vec4 kFloodWhite{0.85f, 0.92f, 1.f, 1.f};

// A hut with a snowed roof.
void hut(World& w, const char* name, Vec3 base, Vec3 size, Vec4 color) {
    k::block(w, name, base, size, color, "metal");
    k::block(w, "RoofSnow", base + Vec3(0, size.y, 0), Vec3(size.x + 0.3f, 0.25f, size.z + 0.3f), kRoofSnow, "nodecal");
}

// A watchtower: four legs, a railed platform at `height`, a ladder and, where `stairYaw` is set,
// a stair the soldiers climb.
void watchtower(World& w, Vec3 base, float height, bool stair, float stairYaw) {
    const float half = 1.8f;
    for (float x : {-half, half})
        for (float z : {-half, half}) k::block(w, "TowerLeg", base + Vec3(x, 0, z), Vec3(0.3f, height, 0.3f), kSteelDark, "wood");
    k::block(w, "TowerPlatform", base + Vec3(0, height - 0.3f, 0), Vec3(2 * half + 0.4f, 0.3f, 2 * half + 0.4f),
             Vec4(0.42f, 0.32f, 0.22f, 1.f), "wood");
    const Quat turn = angleAxis(stairYaw, kUp);
    const float ladderSide = std::fmod(stairYaw + 90.f, 360.f);
    for (int side = 0; side < 4; ++side) {
        const float yaw = 90.f * static_cast<float>(side);
        // Open where the stair comes up and where the ladder does.
        if ((stair && yaw == std::fmod(stairYaw + 180.f, 360.f)) || yaw == ladderSide) continue;
        const Vec3 out = angleAxis(yaw, kUp) * Vec3(0, 0, half + 0.1f);
        k::block(w, "TowerRail", base + out + Vec3(0, height, 0), Vec3(2 * half + 0.4f, 1.0f, 0.12f), Vec4(0.42f, 0.32f, 0.22f, 1.f),
                 "wood", yaw);
    }
    // The roof overhangs the ladder: high enough that a climber coming off the top clears it.
    k::block(w, "TowerRoof", base + Vec3(0, height + 2.8f, 0), Vec3(2 * half + 0.8f, 0.2f, 2 * half + 0.8f), kRoofSnow, "nodecal");
    const Vec3 out = angleAxis(ladderSide, kUp) * Vec3(0, 0, 1);
    k::ladder(w, "TowerLadder", base + out * (half + 0.2f), out, height + 0.2f);
    if (!stair) return;
    const float run = height * 1.45f;
    const Vec3 forward = turn * Vec3(0, 0, 1);
    k::stairs(w, "TowerStairs", base - forward * (half + 0.2f + run), stairYaw, height, run, 1.4f, Vec4(0.42f, 0.32f, 0.22f, 1.f),
              "wood");
}

void perimeter(World& w) {
    k::ground(w, "Snowfield", Vec3(0.f), Vec2(160, 160), kSnowGround, "nodecal");
    // The fence round the base, with the gate in the south; the snow piles up outside it.
    for (float x = -44; x < 44; x += 8) {
        if (x >= -4 && x < 4) continue;  // the gate
        p::fence(w, Vec3(x + 4, 0, -44), 0, 8, p::Fence::Chainlink, 2.4f);
    }
    for (float x = -44; x < 44; x += 8) p::fence(w, Vec3(x + 4, 0, 44), 0, 8, p::Fence::Chainlink, 2.4f);
    for (float z = -44; z < 44; z += 8) {
        p::fence(w, Vec3(-44, 0, z + 4), 90, 8, p::Fence::Chainlink, 2.4f);
        p::fence(w, Vec3(44, 0, z + 4), 90, 8, p::Fence::Chainlink, 2.4f);
    }
    k::block(w, "GatePostWest", Vec3(-4.4f, 0, -44), Vec3(0.6f, 3.2f, 0.6f), kConcreteGrey);
    k::block(w, "GatePostEast", Vec3(4.4f, 0, -44), Vec3(0.6f, 3.2f, 0.6f), kConcreteGrey);
    k::barrier(w, "EdgeSouth", Vec3(0, 0, -47), Vec3(100, 6, 1));
    k::barrier(w, "EdgeNorth", Vec3(0, 0, 45), Vec3(100, 6, 1));
    k::barrier(w, "EdgeWest", Vec3(-45, 0, 0), Vec3(1, 6, 100));
    k::barrier(w, "EdgeEast", Vec3(45, 0, 0), Vec3(1, 6, 100));
    for (Vec3 at : {Vec3(-30, 0, -50), Vec3(25, 0, -50), Vec3(-52, 0, 10), Vec3(52, 0, -15), Vec3(0, 0, 52), Vec3(-35, 0, 52)})
        k::block(w, "Drift", at, Vec3(14, 2.5f, 5), kDrift, "nodecal", at.x * 2);
    for (Vec3 at : {Vec3(-55, 0, -30), Vec3(-58, 0, 30), Vec3(55, 0, 30), Vec3(58, 0, -40), Vec3(20, 0, 58), Vec3(-20, 0, 60),
                    Vec3(40, 0, 56), Vec3(-45, 0, 55)})
        k::tree(w, at, 9, kFirTrunk, kFirCrown, true);
}

void barracks(World& w) {
    for (float z : {-20.f, -5.f, 10.f}) hut(w, "Barracks", Vec3(-30, 0, z), Vec3(14, 3.5f, 6), kHut);
    p::vehicle(w, Vec3(-12, 0, 18), 90, p::Vehicle::Truck, p::kVehicleOlive);
    p::vehicle(w, Vec3(-14, 0, -26), 0, p::Vehicle::Pickup, p::kVehicleWhite);
    for (Vec3 at : {Vec3(-21, 0, -12), Vec3(-21, 0, 3)}) p::crate(w, at, at.z * 4, p::Crate::Military);
}

void fuelDepot(World& w) {
    for (float x : {24.5f, 33.5f})
        for (float z : {-24.5f, -33.5f}) k::tank(w, Vec3(x, 0, z), 2.5f, 4.2f, kFuelWhite);
    p::sandbags(w, Vec3(29, 0, -19.5f), 0, 6, 6);
    for (Vec3 at : {Vec3(20, 0, -30), Vec3(20.5f, 0, -29), Vec3(38, 0, -28)}) p::barrel(w, at, at.x * 7, p::Barrel::Blue);
}

void commandPost(World& w) {
    hut(w, "CommandPost", Vec3(28, 0, 20), Vec3(14, 7, 10), kConcreteGrey);
    k::block(w, "RoofWall", Vec3(28, 7.25f, 15.15f), Vec3(14, 0.9f, 0.3f), kConcreteGrey);
    k::stairs(w, "CommandStairs", Vec3(11, 0, 20), 90, 7.25f, 10, 2, kConcreteGrey);
    p::vehicle(w, Vec3(38, 0, 14), 0, p::Vehicle::Truck, p::kVehicleOlive);
    p::container(w, Vec3(10, 0, 36), 90, p::kContainerGrey);
    p::container(w, Vec3(10, 0, -15), 0, p::kContainerGreen);
    p::container(w, Vec3(16, 0, -15), 0, p::kContainerGrey);
}

void radar(World& w) {
    k::block(w, "RadarMast", Vec3(0, 0, 30), Vec3(2, 18, 2), kSteelDark, "metal");
    k::block(w, "RadarDish", Vec3(0, 18, 30), Vec3(7, 1.2f, 3), Vec4(0.82f, 0.84f, 0.86f, 1.f), "metal", 30);
    hut(w, "RadarHut", Vec3(-6, 0, 30), Vec3(6, 3, 5), kHut);
    // No ladder up the mast: its top is the dish's seat, with nowhere to stand.
}

void helipad(World& w) {
    GameObject& pad = k::block(w, "Helipad", Vec3(0, 0, 0), Vec3(12, 0.12f, 12), kConcreteGrey, "concrete");
    // The H painted on it (drawn only).
    constexpr Vec4 kPaint{0.9f, 0.8f, 0.2f, 1.f};
    addLook(w, pad, PrimitiveMesh::Box, Vec3(0.5f, 0.01f, 5), kPaint, Vec3(-1.6f, 0.065f, 0));
    addLook(w, pad, PrimitiveMesh::Box, Vec3(0.5f, 0.01f, 5), kPaint, Vec3(1.6f, 0.065f, 0));
    addLook(w, pad, PrimitiveMesh::Box, Vec3(3.2f, 0.01f, 0.5f), kPaint, Vec3(0, 0.065f, 0));
    for (Vec3 at : {Vec3(4, 0.12f, 4), Vec3(-4, 0.12f, -4)}) p::crate(w, at, at.x * 10, p::Crate::Wooden);
}

void snowbanks(World& w) {
    for (Vec3 at : {Vec3(14, 0, 9), Vec3(-14, 0, -14), Vec3(38, 0, 3), Vec3(-40, 0, 23), Vec3(-8, 0, -32),
                    Vec3(8, 0, -32), Vec3(20, 0, 40), Vec3(-24, 0, 36)})
        k::block(w, "Snowbank", at, Vec3(4, 1.3f, 1.2f), kDrift, "nodecal", 0);
}

void lights(World& w) {
    for (Vec3 at : {Vec3(-20, 0, -40), Vec3(20, 0, -40), Vec3(-40, 0, 0), Vec3(0, 0, 12), Vec3(40, 0, -10), Vec3(16, 0, 28),
                    Vec3(-20, 0, 32)})
        k::lamp(w, at, p::Lamp::Flood, kFloodWhite, at.x > 0 ? -90.f : 90.f);
}

void buildMap(World& w) {
    perimeter(w);
    barracks(w);
    fuelDepot(w);
    commandPost(w);
    radar(w);
    helipad(w);
    snowbanks(w);
    watchtower(w, Vec3(-38, 0, 38), 4, true, 0);
    watchtower(w, Vec3(38, 0, 38), 4, true, 0);
    watchtower(w, Vec3(-38, 0, -38), 4, false, 0);
    watchtower(w, Vec3(38, 0, -38), 4, false, 0);
    lights(w);
}

// ---- Team deathmatch: "SnowTdm" ----
// The friendly team starts inside the south gate, the enemy team by the radar and the north
// towers; between them the barracks lanes, the helipad and the depot, with the snowbanks and
// sandbags the mode adds for cover.
constexpr Placement kTdmEnemySpawns[] = {{{-30, 0, 40}, 170}, {{26, 0, 34}, 190}, {{-12, 0, 40}, 180},
                                         {{4, 0, 41}, 180},   {{40, 0, 26}, 210}, {{14, 0, 41}, 180}};
constexpr Placement kTdmFriendlySpawns[] = {{{-4, 0, -40}, 0}, {{6, 0, -41}, 0}, {{-28, 0, -36}, 20},
                                            {{28, 0, -40}, 340}, {{14, 0, -38}, 0}};
constexpr Placement kTdmPlayerSpawns[] = {{{0, 0, -42}, 0}, {{-12, 0, -41}, 0}, {{12, 0, -41}, 0}, {{-32, 0, -40}, 15},
                                          {{33, 0, -42}, 345}};
constexpr TdmCover kTdmCover[] = {
    {{-8, 0, -20}, 0, 3}, {{12, 0, -26}, 0, 3}, {{-18, 0, 6}, 90, 3}, {{18, 0, 0}, 90, 3}, {{-2, 0, 18}, 0, 3},
    {{8, 0, 26}, 0, 3},   {{30, 0, -8}, 0, 3},  {{-30, 0, 24}, 0, 3},
    // The snowbanks, and the sandbags in front of the depot.
    {{14, 0, 9}, 0, 4, 1.2f, false},   {{-14, 0, -14}, 0, 4, 1.2f, false}, {{38, 0, 3}, 0, 4, 1.2f, false},
    {{-40, 0, 23}, 0, 4, 1.2f, false}, {{-8, 0, -32}, 0, 4, 1.2f, false},  {{8, 0, -32}, 0, 4, 1.2f, false},
    {{20, 0, 40}, 0, 4, 1.2f, false},  {{-24, 0, 36}, 0, 4, 1.2f, false},  {{29, 0, -19.5f}, 0, 6, 0.34f, false},
};
const TdmLayout kSnowTdm{"SnowTdm", kTdmEnemySpawns, kTdmFriendlySpawns, kTdmPlayerSpawns, kTdmCover};

const Environment kSnowBase{
    "Snow",
    "snow.json",
    "bomb_defuse.json",
    EnvironmentLook{
        Vec4(0.52f, 0.57f, 0.63f, 1.f), Vec4(0.78f, 0.81f, 0.85f, 1.f), Vec4(0.70f, 0.72f, 0.75f, 1.f),
        Vec4(0.66f, 0.7f, 0.76f, 1.f), true, Vec4(0.76f, 0.80f, 0.85f, 1.f), 0.028f,
        Vec3(25, 140, 0), Vec4(0.9f, 0.93f, 1.f, 1.f), 0.8f, Vec4(0.62f, 0.64f, 0.68f, 1.f), 0.85f},
    Placement{Vec3(0, 0, -40), 0},
    Placement{Vec3(0, 0, 6.5f), 180},
    buildMap,
    &kSnowTdm,
};

}  // namespace

const Environment& snowEnvironment() { return kSnowBase; }
void buildSnowScene(World& w) { buildGameplayScene(w, kSnowBase); }

}  // namespace content
