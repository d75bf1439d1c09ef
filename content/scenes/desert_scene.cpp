// Desert: a walled town at noon. The player comes in by the south gate or over the side walls;
// the soldiers hold the flat roofs (each reached by an outside stair), the market's stalls, the
// courtyard of the house by the mosque and the alleys between.
//
// Map: x -45..45 (west to east), z -45..45 (south gate to the mosque), ground at y 0.

#include "content/match/gameplay_scene.h"
#include "content/match/team_deathmatch.h"
#include "content/scenes/campaign_scenes.h"
#include "content/scenes/map_kit.h"
#include "engine/core/world.h"

namespace content {
namespace {

using namespace fl;
namespace k = kit;
namespace p = props;

constexpr Vec4 kSand{0.74f, 0.60f, 0.40f, 1.f};
constexpr Vec4 kTownWall{0.70f, 0.55f, 0.37f, 1.f};
constexpr Vec4 kAdobe[] = {{0.80f, 0.66f, 0.47f, 1.f}, {0.72f, 0.56f, 0.40f, 1.f}, {0.86f, 0.76f, 0.60f, 1.f},
                           {0.66f, 0.50f, 0.36f, 1.f}};
constexpr Vec4 kStairStone{0.62f, 0.52f, 0.40f, 1.f};
constexpr Vec4 kAwning[] = {{0.62f, 0.16f, 0.12f, 1.f}, {0.16f, 0.36f, 0.55f, 1.f}, {0.85f, 0.70f, 0.30f, 1.f}};
constexpr Vec4 kPalmTrunk{0.45f, 0.33f, 0.22f, 1.f};
constexpr Vec4 kPalmCrown{0.22f, 0.42f, 0.16f, 1.f};

// A flat-roofed house and, where `stairYaw` is set, the outside stair up to its roof: the stair
// starts on the ground `run` away from the wall it climbs, facing that wall.
struct House {
    float x, z, width, depth, height;
    int paint;
    bool stair;
    float stairYaw;  // the direction the stair climbs: 0 north, 90 east, 180 south, 270 west
    bool northLadder = false;  // a ladder up the middle of the north wall, the parapet open above it
};

constexpr House kHouses[] = {
    {-32, -30, 10, 8, 4, 0, true, 90},    {-32, -12, 8, 10, 6, 1, false, 0, true},  {-30, 8, 12, 8, 4, 2, true, 0},
    {-30, 28, 10, 10, 5, 3, true, 90},    {-12, -31, 8, 8, 4, 1, false, 0},   {12, -30, 10, 8, 5, 0, true, 270},
    {32, -28, 10, 10, 4, 2, false, 0},    {32, -8, 8, 10, 6, 3, true, 90},   {30, 12, 12, 8, 4, 1, true, 180},
    {30, 30, 10, 10, 5, 0, false, 0},     {12, 31, 10, 8, 4, 2, true, 270},
};

void house(World& w, const House& h) {
    k::block(w, "House", Vec3(h.x, 0, h.z), Vec3(h.width, h.height, h.depth), kAdobe[h.paint], "Untagged");
    // A parapet round the roof: cover for whoever holds it, with a gap where the stair comes up.
    const Vec4 trim = kAdobe[h.paint] * 0.9f + Vec4(0, 0, 0, 0.1f);
    const float x0 = h.x - h.width * 0.5f, x1 = h.x + h.width * 0.5f, z0 = h.z - h.depth * 0.5f, z1 = h.z + h.depth * 0.5f;
    const float y = h.height;
    auto parapet = [&](Vec3 a, Vec3 b, float skipDir) {
        if (h.stair && skipDir == h.stairYaw) return;
        k::block(w, "Parapet", (a + b) * 0.5f + Vec3(0, y, 0), Vec3(std::abs(b.x - a.x) + 0.3f, 0.8f, std::abs(b.z - a.z) + 0.3f),
                 trim, "Untagged");
    };
    // A stair climbing east reaches the west wall, and so on. A ladder comes up through a gap in
    // the parapet: over a closed one the climber would hang below its top with nowhere to step.
    if (h.northLadder) {
        const float gap = 0.9f;  // half the opening, wide enough for the climber's shoulders
        parapet(Vec3(x0, 0, z1), Vec3(h.x - gap - 0.15f, 0, z1), 180);
        parapet(Vec3(h.x + gap + 0.15f, 0, z1), Vec3(x1, 0, z1), 180);
        k::ladder(w, "HouseLadder", Vec3(h.x, 0, z1 + 0.05f), Vec3(0, 0, 1), h.height);
    } else {
        parapet(Vec3(x0, 0, z1), Vec3(x1, 0, z1), 180);  // north side
    }
    parapet(Vec3(x0, 0, z0), Vec3(x1, 0, z0), 0);    // south side
    parapet(Vec3(x0, 0, z0), Vec3(x0, 0, z1), 90);   // west side
    parapet(Vec3(x1, 0, z0), Vec3(x1, 0, z1), 270);  // east side
    if (!h.stair) return;
    const float run = h.height * 1.45f;
    const Quat turn = angleAxis(h.stairYaw, kUp);
    const Vec3 forward = turn * Vec3(0, 0, 1);
    // The wall the stair meets, measured from the house's centre against the climb.
    const float half = std::abs(forward.x) > 0.5f ? h.width * 0.5f : h.depth * 0.5f;
    const Vec3 foot = Vec3(h.x, 0, h.z) - forward * (half + run);
    k::stairs(w, "RoofStairs", foot, h.stairYaw, h.height, run, 1.8f, kStairStone, "Untagged");
}

void townWalls(World& w) {
    k::ground(w, "Sand", Vec3(0.f), Vec2(140, 140), kSand, "nodecal");
    const float h = 4.5f;
    const p::Opening gate{p::Opening::Door, 0, 6, 3.6f, 0};
    k::wall(w, Vec3(-45, 0, -45), Vec3(45, 0, -45), h, 1.2f, {gate}, "Untagged");
    k::wall(w, Vec3(-45, 0, 45), Vec3(45, 0, 45), h, 1.2f, {}, "Untagged");
    k::wall(w, Vec3(-45, 0, -45), Vec3(-45, 0, 45), h, 1.2f, {p::Opening{p::Opening::Door, 0, 3, 2.6f, 0}}, "Untagged");
    k::wall(w, Vec3(45, 0, -45), Vec3(45, 0, 45), h, 1.2f, {p::Opening{p::Opening::Door, 0, 3, 2.6f, 0}}, "Untagged");
    // Towers at the corners and by the gate.
    for (Vec3 at : {Vec3(-45, 0, -45), Vec3(45, 0, -45), Vec3(-45, 0, 45), Vec3(45, 0, 45), Vec3(-5, 0, -45), Vec3(5, 0, -45)})
        k::block(w, "WallTower", at, Vec3(3, 6.5f, 3), kTownWall * 0.92f + Vec4(0, 0, 0, 0.08f), "Untagged");
    // Outside the walls the desert goes on; nobody walks off into it.
    k::barrier(w, "EdgeSouth", Vec3(0, 0, -52), Vec3(110, 8, 1));
    k::barrier(w, "EdgeWest", Vec3(-52, 0, 0), Vec3(1, 8, 110));
    k::barrier(w, "EdgeEast", Vec3(52, 0, 0), Vec3(1, 8, 110));
}

void mosque(World& w) {
    // The mosque closes the north of the square; its courtyard house to the west has a door.
    k::block(w, "Mosque", Vec3(-4, 0, 33), Vec3(16, 7, 12), Vec4(0.90f, 0.84f, 0.72f, 1.f), "Untagged");
    k::block(w, "Dome", Vec3(-4, 7, 33), Vec3(7, 3, 7), Vec4(0.30f, 0.55f, 0.60f, 1.f), "Untagged");
    k::block(w, "Minaret", Vec3(6, 0, 40), Vec3(2.6f, 16, 2.6f), Vec4(0.90f, 0.84f, 0.72f, 1.f), "Untagged");
    // The courtyard: walls round x -22..-14, z 20..30, a door on the square.
    const p::Opening door{p::Opening::Door, 0, 1.8f, 2.3f, 0};
    k::wall(w, Vec3(-22, 0, 20), Vec3(-14, 0, 20), 3, 0.5f, {door}, "Untagged");
    k::wall(w, Vec3(-14, 0, 20), Vec3(-14, 0, 30), 3, 0.5f, {door}, "Untagged");
    k::wall(w, Vec3(-22, 0, 20), Vec3(-22, 0, 30), 3, 0.5f, {}, "Untagged");
    k::wall(w, Vec3(-22, 0, 30), Vec3(-14, 0, 30), 3, 0.5f, {}, "Untagged");
    p::crate(w, Vec3(-20, 0, 28), 10);
    p::barrel(w, Vec3(-16, 0, 28.5f), 0, p::Barrel::Rusty);
}

void market(World& w) {
    // Stalls round the square: a counter of crates under an awning on poles.
    const struct {
        float x, z, yaw;
    } stalls[] = {{-10, -6, 0}, {-10, 6, 180}, {10, -6, 0}, {10, 6, 180}, {0, -14, 0}, {-16, 0, 90}, {16, 0, 270}};
    int i = 0;
    for (const auto& s : stalls) {
        const Quat turn = angleAxis(s.yaw, kUp);
        const Vec3 c(s.x, 0, s.z);
        k::block(w, "Counter", c, Vec3(3.2f, 1.0f, 0.9f), Vec4(0.50f, 0.36f, 0.22f, 1.f), "wood", s.yaw);
        for (float side : {-1.6f, 1.6f})
            k::block(w, "Pole", c + turn * Vec3(side, 0, -1.2f), Vec3(0.12f, 2.6f, 0.12f), Vec4(0.40f, 0.30f, 0.20f, 1.f), "wood");
        k::block(w, "Awning", c + turn * Vec3(0, 2.6f, -0.5f), Vec3(3.6f, 0.08f, 2.6f), kAwning[i++ % 3], "nodecal", s.yaw);
    }
    // The well in the middle, palms round it.
    k::tank(w, Vec3(0, 0, 0), 1.3f, 0.9f, Vec4(0.60f, 0.55f, 0.48f, 1.f));
    for (Vec3 at : {Vec3(-6, 0, -1), Vec3(6, 0, 1), Vec3(-22, 0, -20), Vec3(22, 0, -18), Vec3(-38, 0, 38), Vec3(38, 0, -40),
                    Vec3(22, 0, 22)})
        k::tree(w, at, 7.5f, kPalmTrunk, kPalmCrown, false);
    for (Vec3 at : {Vec3(-3, 0, -20), Vec3(3, 0, 18), Vec3(-20, 0, 14), Vec3(20, 0, -14)}) p::crate(w, at, at.x * 9);
    for (Vec3 at : {Vec3(-22, 0, -38), Vec3(22, 0, 38), Vec3(40, 0, 20)}) p::barrel(w, at, 0, p::Barrel::Rusty);
    p::vehicle(w, Vec3(-20, 0, -40), 85, p::Vehicle::Pickup, p::kVehicleSand);
    p::vehicle(w, Vec3(21, 0, -4), 0, p::Vehicle::Sedan, p::kVehicleWhite);
    p::sandbags(w, Vec3(0, 0, -36), 0, 5, 6);
    p::sandbags(w, Vec3(-38, 0, 0), 90, 4, 6);
    p::sandbags(w, Vec3(38, 0, 0), 90, 4, 6);
}

void buildMap(World& w) {
    townWalls(w);
    for (const House& h : kHouses) house(w, h);
    mosque(w);
    market(w);
    k::ladder(w, "MinaretLadder", Vec3(6, 0, 38.7f), Vec3(0, 0, -1), 16);
}

// ---- Team deathmatch: "DesertTdm" ----
// The friendly team starts inside the south gate, the enemy team along the north wall behind the
// mosque; they meet in the alleys and the market, with sandbags the mode adds across the avenues.
constexpr Placement kTdmEnemySpawns[] = {{{-40, 0, 41}, 150}, {{40, 0, 41}, 210}, {{-18, 0, 40}, 180},
                                         {{20, 0, 41}, 180},  {{-4, 0, 42}, 180}, {{41, 0, 26}, 200}};
constexpr Placement kTdmFriendlySpawns[] = {{{-4, 0, -41}, 0}, {{12, 0, -40}, 0}, {{-28, 0, -40}, 20},
                                            {{28, 0, -40}, 340}, {{-40, 0, -40}, 20}};
constexpr Placement kTdmPlayerSpawns[] = {{{0, 0, -42}, 0}, {{-12, 0, -40}, 40}, {{20, 0, -41}, 15}, {{-34, 0, -40}, 50},
                                          {{34, 0, -39}, 310}};
constexpr TdmCover kTdmCover[] = {
    {{-20, 0, -26}, 0, 3}, {{22, 0, -22}, 0, 3}, {{-20, 0, -4}, 90, 3}, {{20, 0, 4}, 90, 3}, {{-8, 0, 18}, 0, 3},
    {{14, 0, 20}, 0, 3},   {{0, 0, -24}, 0, 3},  {{-40, 0, -20}, 90, 3}, {{40, 0, -18}, 90, 3},
    // The town's own sandbags: by the gate and at the side gates.
    {{0, 0, -36}, 0, 5, 0.34f, false}, {{-38, 0, 0}, 90, 4, 0.34f, false}, {{38, 0, 0}, 90, 4, 0.34f, false},
};
const TdmLayout kDesertTdm{"DesertTdm", kTdmEnemySpawns, kTdmFriendlySpawns, kTdmPlayerSpawns, kTdmCover};

const Environment kDesert{
    "Desert",
    "desert.json",
    "",
    EnvironmentLook{
        Vec4(0.22f, 0.46f, 0.82f, 1.f), Vec4(0.82f, 0.86f, 0.90f, 1.f), Vec4(0.62f, 0.52f, 0.38f, 1.f),
        Vec4(0.6f, 0.62f, 0.66f, 1.f), true, Vec4(0.86f, 0.80f, 0.70f, 1.f), 0.004f,
        Vec3(62, 30, 0), Vec4(1.f, 0.95f, 0.84f, 1.f), 1.4f, Vec4(0.58f, 0.48f, 0.36f, 1.f), 0.15f},
    Placement{Vec3(0, 0, -40), 0},
    Placement{Vec3(0, 0, 22), 180},
    buildMap,
    &kDesertTdm,
};

}  // namespace

const Environment& desertEnvironment() { return kDesert; }
void buildDesertScene(World& w) { buildGameplayScene(w, kDesert); }

}  // namespace content
