// The zombie mode's town: the map, its blockades, the levels' layouts, the wave spawner, the
// zombie-mode screens and the match flow.
//
// Sections: looks · helpers · the town (wall and roads, the square, the north-west, the church and
// graveyard, the south-east, the south-west, lamps and fires) · blockades · the levels · the
// zombie-mode screens · sounds · the scene.

#include "content/scenes/zombie_town_scene.h"

#include <cmath>
#include <functional>
#include <map>
#include <vector>

#include "content/ads/ads_content.h"
#include "content/hud/game_hud.h"
#include "content/levels/level_table.h"
#include "content/levels/zombie_levels.h"
#include "content/match/enemy_templates.h"
#include "content/match/gameplay_scene.h"
#include "content/match/match_ui.h"
#include "content/models/props.h"
#include "content/scenes/looks.h"
#include "content/scenes/map_kit.h"
#include "content/scenes/player_rig.h"
#include "content/sound_setup.h"
#include "content/zombies/zombie_content.h"
#include "content/zombies/zombie_map_kit.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/nav/nav.h"
#include "engine/physics/physics.h"
#include "engine/prefs/prefs_service.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_components.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "game/actors/AmmoCrate.h"
#include "game/ads/Banner.h"
#include "game/actors/CameraShake.h"
#include "game/core/Layers.h"
#include "game/core/PrefKeys.h"
#include "game/enemies/WaveSpawner.h"
#include "game/hud/InGameProperties.h"
#include "game/match/GameManager.h"
#include "game/match/LevelManager.h"
#include "game/match/LevelsController.h"
#include "game/match/MatchModes.h"
#include "game/player/CursorChanger.h"
#include "game/player/playercontroller.h"
#include "game/weapons/Lightflicker.h"

namespace content {
namespace {

using namespace fl;
namespace k = kit;
namespace p = props;
namespace zk = zombiekit;

// ---------------------------------------------------------------------------------------------
// Looks
// ---------------------------------------------------------------------------------------------

constexpr Vec4 kEarth{0.24f, 0.21f, 0.17f, 1.f};
constexpr Vec4 kAsphalt{0.13f, 0.13f, 0.14f, 1.f};
constexpr Vec4 kCobble{0.30f, 0.28f, 0.26f, 1.f};
constexpr Vec4 kGrass{0.16f, 0.19f, 0.11f, 1.f};
constexpr Vec4 kBrick{0.40f, 0.22f, 0.17f, 1.f};
constexpr Vec4 kPlasterDirty{0.44f, 0.41f, 0.36f, 1.f};
constexpr Vec4 kChurchStone{0.48f, 0.47f, 0.44f, 1.f};
constexpr Vec4 kRoof{0.22f, 0.16f, 0.14f, 1.f};
constexpr Vec4 kDarkWood{0.28f, 0.20f, 0.13f, 1.f};
constexpr Vec4 kGrave{0.42f, 0.42f, 0.43f, 1.f};
constexpr Vec4 kSoot{0.08f, 0.07f, 0.07f, 1.f};
constexpr Vec4 kRust{0.36f, 0.17f, 0.09f, 1.f};
constexpr Vec4 kHay{0.55f, 0.45f, 0.22f, 1.f};
constexpr Vec4 kLampLight{1.f, 0.72f, 0.42f, 1.f};
constexpr Vec4 kFireLight{1.f, 0.55f, 0.2f, 1.f};

EnvironmentLook duskLook() {
    EnvironmentLook l;
    l.skyTop = Vec4(0.10f, 0.10f, 0.20f, 1.f);
    l.skyHorizon = Vec4(0.66f, 0.36f, 0.24f, 1.f);
    l.skyGround = Vec4(0.14f, 0.12f, 0.12f, 1.f);
    l.ambient = Vec4(0.30f, 0.27f, 0.30f, 1.f);
    l.fog = true;
    l.fogColor = Vec4(0.36f, 0.30f, 0.32f, 1.f);
    l.fogDensity = 0.026f;
    l.sunEuler = Vec3(9, 250, 0);  // low in the west-south-west
    l.sunColor = Vec4(1.f, 0.62f, 0.38f, 1.f);
    l.sunIntensity = 0.8f;
    return l;
}

// ---------------------------------------------------------------------------------------------
// Helpers
// ---------------------------------------------------------------------------------------------

// Walls and solid buildings block a zombie's sight and its blows.
GameObject& sight(GameObject& o) {
    o.setLayer(Layers::Walls);
    for (Transform* c : o.transform().children()) c->gameObject().setLayer(Layers::Walls);
    return o;
}

// A straight wall from a to b, blocking sight; the glass of its windows is left out (broken).
GameObject& townWall(World& w, const char* name, Vec3 a, Vec3 b, float height, float thickness,
                     const std::vector<p::Opening>& openings = {}, const char* surface = "concrete", bool glass = false,
                     Transform* parent = nullptr) {
    GameObject& o = sight(k::wall(w, a, b, height, thickness, openings, surface));
    o.name = name;
    if (parent) o.transform().setParent(parent, true);
    if (!glass)
        for (Transform* c : o.transform().children())
            if (c->gameObject().name == "Glass") c->gameObject().setActive(false);
    return o;
}

// Paint on the ground: drawn only (the ground itself collides).
void groundPaint(World& w, GameObject& ground, Vec3 centre, Vec2 size, Vec4 color, float lift = 0.01f) {
    addLook(w, ground, PrimitiveMesh::Box, Vec3(size.x, 0.02f, size.y), color, centre + Vec3(0, lift, 0));
}

// Zombies walk round what is put down after the mesh is built: each box of the object is cut out.
GameObject& carved(GameObject& o) {
    for (BoxCollider* box : o.getComponentsInChildren<BoxCollider>(true)) {
        if (box->isTrigger) continue;
        NavMeshObstacle& cut = box->gameObject().addComponent<NavMeshObstacle>();
        cut.size = box->size;
        cut.center = box->center;
    }
    return o;
}

// A boarded house of w x d metres round `centre`: four walls, a roof, its openings boarded from
// outside (the player holds it) or from inside (the dead are shut in). `sides` are south, east,
// north and west; each opening's offset runs along the wall from its middle, west to east on the
// south and north walls and south to north on the east and west walls.
struct BoardedSide {
    std::vector<float> windows;
    std::vector<float> doors;
};

void boardedHouse(World& w, const std::string& name, Vec3 centre, float width, float depth, const BoardedSide sides[4],
                  bool boardedInside) {
    const float h = 3.2f, t = 0.3f, sill = 0.9f, top = 2.2f;
    const float x0 = centre.x - width * 0.5f, x1 = centre.x + width * 0.5f;
    const float z0 = centre.z - depth * 0.5f, z1 = centre.z + depth * 0.5f;
    struct Side {
        Vec3 a, b, outward;
    };
    const Side walls[4] = {{Vec3(x0, 0, z0), Vec3(x1, 0, z0), Vec3(0, 0, -1)},
                           {Vec3(x1, 0, z0), Vec3(x1, 0, z1), Vec3(1, 0, 0)},
                           {Vec3(x0, 0, z1), Vec3(x1, 0, z1), Vec3(0, 0, 1)},
                           {Vec3(x0, 0, z0), Vec3(x0, 0, z1), Vec3(-1, 0, 0)}};
    int n = 0;
    for (int s = 0; s < 4; ++s) {
        const Side& side = walls[s];
        std::vector<p::Opening> holes;
        const Vec3 along = glm::normalize(side.b - side.a);
        const Vec3 mid = (side.a + side.b) * 0.5f;
        const Vec3 out = boardedInside ? -side.outward : side.outward;
        for (float off : sides[s].windows) {
            holes.push_back({p::Opening::Window, off, 1.4f, top - sill, sill});
            zk::boardedWindow(w, name + "Window" + std::to_string(++n), {mid + along * off, out, 1.4f, sill, top, t});
        }
        for (float off : sides[s].doors) {
            holes.push_back({p::Opening::Door, off, 1.4f, top});
            zk::boardedDoor(w, name + "Door" + std::to_string(++n), {mid + along * off, out, 1.4f, 0.f, top, t});
        }
        townWall(w, (name + "Wall").c_str(), side.a, side.b, h, t, holes, "Untagged");
    }
    sight(k::block(w, (name + "Roof").c_str(), Vec3(centre.x, h, centre.z), Vec3(width + 0.6f, 0.25f, depth + 0.6f), kRoof, "wood"));
}

// A dead tree: a bare trunk and two crooked limbs.
void deadTree(World& w, Vec3 base, float height) {
    GameObject& t = k::tree(w, base, height, Vec4(0.18f, 0.14f, 0.11f, 1.f), Vec4(0.18f, 0.14f, 0.11f, 1.f), false);
    for (Transform* c : t.transform().children())
        if (MeshRenderer* r = c->gameObject().getComponent<MeshRenderer>(); r && r->mesh == PrimitiveMesh::Sphere)
            c->gameObject().setActive(false);  // no crown
    for (int i = 0; i < 2; ++i) {
        GameObject& limb = w.createObject("Limb", &t.transform());
        limb.transform().setLocalPosition(Vec3(i ? 0.5f : -0.45f, height * (0.15f + 0.15f * i), 0.1f));
        limb.transform().setLocalEulerAngles(Vec3(10.f, 30.f * i, i ? -40.f : 35.f));
        addLook(w, limb, PrimitiveMesh::Cylinder, Vec3(0.12f, height * 0.2f, 0.12f), Vec4(0.18f, 0.14f, 0.11f, 1.f));
    }
}

// ---------------------------------------------------------------------------------------------
// The town: the wall and the roads out
// ---------------------------------------------------------------------------------------------

constexpr float kEdge = 46.f;      // the town's wall
constexpr float kGate = 4.5f;      // half the width of a gate (the road)
constexpr float kRoadEnd = 58.f;   // where the roads out end

void wallAndRoads(World& w) {
    GameObject& ground = k::ground(w, "Ground", Vec3(0.f), Vec2(130, 130), kEarth, "sand");
    groundPaint(w, ground, Vec3(0, 0, 0), Vec2(9, 2 * kRoadEnd), kAsphalt);
    groundPaint(w, ground, Vec3(0, 0, 0), Vec2(2 * kRoadEnd, 9), kAsphalt);
    groundPaint(w, ground, Vec3(0, 0, 0), Vec2(26, 26), kCobble, 0.02f);
    groundPaint(w, ground, Vec3(36, 0, 27), Vec2(18, 37), kGrass);
    groundPaint(w, ground, Vec3(-25, 0, 37), Vec2(41, 18), kGrass);
    // The wall round the town, a gate on each road.
    const float e = kEdge;
    townWall(w, "TownWallSouthW", Vec3(-e, 0, -e), Vec3(-kGate, 0, -e), 3.6f, 0.8f, {}, "concrete");
    townWall(w, "TownWallSouthE", Vec3(kGate, 0, -e), Vec3(e, 0, -e), 3.2f, 0.8f, {}, "concrete");
    townWall(w, "TownWallNorthW", Vec3(-e, 0, e), Vec3(-kGate, 0, e), 3.4f, 0.8f, {}, "concrete");
    townWall(w, "TownWallNorthE", Vec3(kGate, 0, e), Vec3(e, 0, e), 3.8f, 0.8f, {}, "concrete");
    townWall(w, "TownWallWestS", Vec3(-e, 0, -e), Vec3(-e, 0, -kGate), 3.5f, 0.8f, {}, "concrete");
    townWall(w, "TownWallWestN", Vec3(-e, 0, kGate), Vec3(-e, 0, e), 3.3f, 0.8f, {}, "concrete");
    townWall(w, "TownWallEastS", Vec3(e, 0, -e), Vec3(e, 0, -kGate), 3.6f, 0.8f, {}, "concrete");
    townWall(w, "TownWallEastN", Vec3(e, 0, kGate), Vec3(e, 0, e), 3.4f, 0.8f, {}, "concrete");
    // The roads out between walls, each ending at a pile of wrecks.
    struct Road {
        Vec3 dir, side;
    };
    const Road roads[4] = {{Vec3(0, 0, 1), Vec3(1, 0, 0)}, {Vec3(0, 0, -1), Vec3(1, 0, 0)},
                           {Vec3(1, 0, 0), Vec3(0, 0, 1)}, {Vec3(-1, 0, 0), Vec3(0, 0, 1)}};
    int i = 0;
    for (const Road& r : roads) {
        const std::string n = "Road" + std::to_string(++i);
        for (float s : {-1.f, 1.f})
            townWall(w, (n + "Side").c_str(), r.dir * e + r.side * (s * kGate), r.dir * kRoadEnd + r.side * (s * kGate), 3.f, 0.6f);
        townWall(w, (n + "End").c_str(), r.dir * kRoadEnd - r.side * kGate, r.dir * kRoadEnd + r.side * kGate, 3.f, 0.6f);
        const float yaw = glm::degrees(std::atan2(r.side.x, r.side.z));
        p::vehicle(w, r.dir * (kRoadEnd - 2.6f) - r.side * 1.2f, yaw + 10.f, p::Vehicle::Truck, kSoot);
        p::barrel(w, r.dir * (kRoadEnd - 1.f) + r.side * 3.2f, 30.f * i, p::Barrel::Rusty);
        // The gateposts.
        for (float s : {-1.f, 1.f}) sight(k::block(w, "GatePost", r.dir * e + r.side * (s * (kGate + 0.4f)), Vec3(1.2f, 4.4f, 1.2f), kBrick));
    }
}

// ---------------------------------------------------------------------------------------------
// The square
// ---------------------------------------------------------------------------------------------

void square(World& w) {
    // The fountain: a dry basin round a pillar with its statue.
    GameObject& basin = k::tank(w, Vec3(0.f), 2.4f, 0.7f, kChurchStone);
    basin.name = "Fountain";
    sight(k::block(w, "FountainPillar", Vec3(0.f), Vec3(0.8f, 2.4f, 0.8f), kChurchStone));
    GameObject& statue = w.createObject("Statue");
    statue.transform().setPosition(Vec3(0, 2.4f, 0));
    addLook(w, statue, PrimitiveMesh::Capsule, Vec3(0.6f, 0.9f, 0.5f), Vec4(0.28f, 0.33f, 0.30f, 1.f), Vec3(0, 0.9f, 0));
    addLook(w, statue, PrimitiveMesh::Sphere, Vec3(0.36f), Vec4(0.28f, 0.33f, 0.30f, 1.f), Vec3(0, 2.0f, 0));
    for (Vec3 at : {Vec3(-7, 0, 9.5f), Vec3(7, 0, 9.5f), Vec3(-7, 0, -9.5f), Vec3(7, 0, -9.5f)})
        k::block(w, "Bench", at, Vec3(1.9f, 0.5f, 0.55f), kDarkWood, "wood");
    p::vehicle(w, Vec3(8, 0, -6), 35, p::Vehicle::Sedan, kSoot);
    p::crate(w, Vec3(-8.5f, 0, 4), 20);
    p::crate(w, Vec3(-9.3f, 0, 5.1f), 50);
    p::barrier(w, Vec3(-5, 0, -11), 15);
}

// ---------------------------------------------------------------------------------------------
// The north-west: the bakery, the ruin, the gardens behind their fence
// ---------------------------------------------------------------------------------------------

void northWest(World& w) {
    // The bakery, boarded up from outside: the player holds it in some levels.
    const BoardedSide bakery[4] = {{{-1.9f, 1.9f}, {}}, {{-2.f, 2.f}, {0.f}}, {{-1.9f, 1.9f}, {}}, {{0.f}, {}}};
    boardedHouse(w, "Bakery", Vec3(-10.5f, 0, 18), 7, 6, bakery, false);
    p::crate(w, Vec3(-12.6f, 0, 20), 10);
    // The ruin: no roof, walls broken open.
    townWall(w, "RuinSouth", Vec3(-33, 0, 10), Vec3(-24, 0, 10), 2.6f, 0.4f, {{p::Opening::Door, -1.f, 3.f, 2.4f}}, "Untagged");
    townWall(w, "RuinEast", Vec3(-24, 0, 10), Vec3(-24, 0, 18), 2.9f, 0.4f, {{p::Opening::Door, 0.5f, 1.4f, 2.2f}}, "Untagged");
    townWall(w, "RuinNorthA", Vec3(-33, 0, 18), Vec3(-29.5f, 0, 18), 2.2f, 0.4f, {}, "Untagged");
    townWall(w, "RuinNorthB", Vec3(-26.5f, 0, 18), Vec3(-24, 0, 18), 1.4f, 0.4f, {}, "Untagged");
    townWall(w, "RuinWest", Vec3(-33, 0, 10), Vec3(-33, 0, 18), 2.4f, 0.4f, {{p::Opening::Window, 1.f, 1.2f, 1.f, 1.f}}, "Untagged");
    for (Vec3 at : {Vec3(-30, 0, 12.5f), Vec3(-27.5f, 0, 16)}) k::block(w, "Rubble", at, Vec3(1.6f, 0.5f, 1.2f), kPlasterDirty, "Untagged", at.x * 9);
    // The gardens behind a fence from the town wall to the main street: zombies vault it.
    p::fence(w, Vec3(-25.25f, 0, 27.5f), 0, 41.5f, p::Fence::Wooden, 1.3f).name = "GardenFence";
    p::fence(w, Vec3(-4.5f, 0, 36.75f), 90, 18.5f, p::Fence::Wooden, 1.3f).name = "GardenFenceEast";
    for (float x : {-36.f, -22.f, -9.f})
        zk::link(w, "GardenVault", Vec3(x, 0, 28.7f), Vec3(x, 0, 26.3f), zk::kVaultArea, true, "Vault", "Vault");
    zk::link(w, "GardenVaultEast", Vec3(-5.7f, 0, 40), Vec3(-3.3f, 0, 40), zk::kVaultArea, true, "Vault", "Vault");
    sight(k::block(w, "Shed", Vec3(-38, 0, 40), Vec3(3.2f, 2.4f, 2.6f), kDarkWood, "wood"));
    for (Vec3 at : {Vec3(-28, 0, 33), Vec3(-13, 0, 43), Vec3(-44, 0, 20)}) deadTree(w, at, 6.5f);
    // The house across the main street from the bakery, gutted.
    townWall(w, "ShellNorth", Vec3(-16, 0, 8), Vec3(-8, 0, 8), 3.f, 0.3f, {{p::Opening::Window, 0, 1.6f, 1.1f, 1.f}}, "Untagged");
    townWall(w, "ShellWest", Vec3(-16, 0, 5.5f), Vec3(-16, 0, 8), 3.f, 0.3f, {}, "Untagged");
}

// ---------------------------------------------------------------------------------------------
// The church and its graveyard
// ---------------------------------------------------------------------------------------------

// Where the graveyard's stones stand (rows and columns, a few left out), kept clear of the
// spawn points between the rows.
constexpr float kGraveX0 = 30.f, kGraveDX = 2.6f, kGraveZ0 = 12.f, kGraveDZ = 3.2f;

void church(World& w) {
    const std::vector<p::Opening> high = {{p::Opening::Window, -5.f, 1.2f, 2.2f, 2.6f},
                                          {p::Opening::Window, 0.f, 1.2f, 2.2f, 2.6f},
                                          {p::Opening::Window, 5.f, 1.2f, 2.2f, 2.6f}};
    townWall(w, "ChurchSouth", Vec3(12, 0, 18), Vec3(22, 0, 18), 6.f, 0.5f, {{p::Opening::Door, 0, 2.4f, 3.2f}}, "concrete");
    townWall(w, "ChurchEast", Vec3(22, 0, 18), Vec3(22, 0, 34), 6.f, 0.5f, high, "concrete", true);
    townWall(w, "ChurchWest", Vec3(12, 0, 18), Vec3(12, 0, 34), 6.f, 0.5f, high, "concrete", true);
    townWall(w, "ChurchNorth", Vec3(12, 0, 34), Vec3(22, 0, 34), 6.f, 0.5f, {}, "concrete");
    sight(k::block(w, "ChurchRoof", Vec3(17, 6, 26), Vec3(10.8f, 0.3f, 16.8f), kRoof, "wood"));
    for (float s : {-1.f, 1.f}) {
        GameObject& slope = k::block(w, "ChurchRoofSlope", Vec3(17 + s * 2.6f, 6.9f, 26), Vec3(5.8f, 0.25f, 16.8f), kRoof, "wood");
        slope.transform().setEulerAngles(Vec3(0, 0, -s * 24.f));
    }
    sight(k::block(w, "BellTower", Vec3(9.8f, 0, 19.6f), Vec3(3.2f, 13.f, 3.2f), kChurchStone));
    sight(k::block(w, "BellTowerCap", Vec3(9.8f, 13.f, 19.6f), Vec3(3.8f, 0.4f, 3.8f), kRoof, "wood"));
    for (float x : {14.6f, 19.4f})
        for (int r = 0; r < 6; ++r) k::block(w, "Pew", Vec3(x, 0, 21.f + 1.8f * r), Vec3(3.2f, 0.9f, 0.5f), kDarkWood, "wood");
    k::block(w, "Altar", Vec3(17, 0, 32.3f), Vec3(2.4f, 1.1f, 1.f), kChurchStone);
    groundPaint(w, *w.find("Ground"), Vec3(17, 0, 16.6f), Vec2(4.f, 2.4f), kChurchStone, 0.03f);
}

void graveyard(World& w) {
    // The fence: along the west side with its gate, along the south with two places to vault.
    p::fence(w, Vec3(27, 0, 15.5f), 90, 15.f, p::Fence::Wooden, 1.3f).name = "GraveFenceWestS";
    p::fence(w, Vec3(27, 0, 35.75f), 90, 19.5f, p::Fence::Wooden, 1.3f).name = "GraveFenceWestN";
    p::fence(w, Vec3(36.25f, 0, 8), 0, 18.5f, p::Fence::Wooden, 1.3f).name = "GraveFenceSouth";
    for (float x : {32.f, 40.f}) zk::link(w, "GraveVault", Vec3(x, 0, 6.8f), Vec3(x, 0, 9.2f), zk::kVaultArea, true, "Vault", "Vault");
    for (float s : {-1.f, 1.f}) sight(k::block(w, "GraveGatePost", Vec3(27, 0, 24.5f + s * 1.6f), Vec3(0.5f, 2.2f, 0.5f), kChurchStone));
    // The stones, in rows; a cross here and there.
    int n = 0;
    for (int row = 0; row < 10; ++row)
        for (int col = 0; col < 6; ++col) {
            const Vec3 at(kGraveX0 + kGraveDX * col, 0, kGraveZ0 + kGraveDZ * row);
            if ((row * 7 + col * 3) % 5 == 0) continue;                 // an empty plot
            if (at.x > 37 && at.z > 35) continue;                       // the crypt
            const float yaw = static_cast<float>((row * 13 + col * 29) % 17) - 8.f;
            if (++n % 4 == 0) {
                GameObject& cross = k::block(w, "GraveCross", at, Vec3(0.14f, 1.3f, 0.14f), kGrave, "concrete", yaw);
                addLook(w, cross, PrimitiveMesh::Box, Vec3(0.7f, 0.14f, 0.14f), kGrave, Vec3(0, 0.3f, 0));
            } else {
                k::block(w, "Gravestone", at, Vec3(0.75f, 0.8f + 0.1f * static_cast<float>(n % 3), 0.22f), kGrave, "concrete", yaw);
            }
            addLook(w, *w.find("Ground"), PrimitiveMesh::Box, Vec3(0.9f, 0.08f, 1.8f), Vec4(0.17f, 0.14f, 0.1f, 1.f),
                    at + Vec3(0, 0.04f, -1.1f));
        }
    sight(k::block(w, "Crypt", Vec3(40.5f, 0, 39), Vec3(5.f, 3.2f, 4.f), kChurchStone));
    k::block(w, "CryptRoof", Vec3(40.5f, 3.2f, 39), Vec3(5.6f, 0.4f, 4.6f), kRoof, "concrete");
    for (Vec3 at : {Vec3(29, 0, 42), Vec3(44, 0, 11), Vec3(33.5f, 0, 22.5f)}) deadTree(w, at, 7.f);
}

// ---------------------------------------------------------------------------------------------
// The south-east: the pharmacy full of the dead, the petrol station, the lot behind its fence
// ---------------------------------------------------------------------------------------------

void southEast(World& w) {
    // Boarded from inside: the dead shut in there break out toward the player.
    const BoardedSide pharmacy[4] = {{{0.f}, {}}, {{0.f}, {}}, {{-1.6f, 1.6f}, {}}, {{}, {0.f}}};
    boardedHouse(w, "Pharmacy", Vec3(10, 0, -22), 6, 6, pharmacy, true);
    // The petrol station: a canopy on four posts over two pumps, and its kiosk.
    for (Vec3 at : {Vec3(20, 0, -12), Vec3(28, 0, -12), Vec3(20, 0, -20), Vec3(28, 0, -20)})
        k::block(w, "CanopyPost", at, Vec3(0.35f, 4.4f, 0.35f), Vec4(0.6f, 0.6f, 0.58f, 1.f), "metal");
    k::block(w, "Canopy", Vec3(24, 4.4f, -16), Vec3(10.f, 0.4f, 10.f), Vec4(0.55f, 0.12f, 0.08f, 1.f), "metal");
    for (float x : {22.5f, 25.5f}) k::block(w, "Pump", Vec3(x, 0, -16), Vec3(0.8f, 1.5f, 0.5f), Vec4(0.7f, 0.68f, 0.6f, 1.f), "metal");
    townWall(w, "KioskWest", Vec3(30, 0, -29), Vec3(30, 0, -24), 3.f, 0.3f, {{p::Opening::Door, 0.5f, 1.8f, 2.2f}}, "Untagged");
    townWall(w, "KioskNorth", Vec3(30, 0, -24), Vec3(36, 0, -24), 3.f, 0.3f, {{p::Opening::Window, 0, 3.f, 1.2f, 1.f}}, "Untagged", true);
    townWall(w, "KioskEast", Vec3(36, 0, -29), Vec3(36, 0, -24), 3.f, 0.3f, {}, "Untagged");
    townWall(w, "KioskSouth", Vec3(30, 0, -29), Vec3(36, 0, -29), 3.f, 0.3f, {}, "Untagged");
    sight(k::block(w, "KioskRoof", Vec3(33, 3, -26.5f), Vec3(6.6f, 0.25f, 5.6f), kRoof, "metal"));
    p::vehicle(w, Vec3(34, 0, -12), 100, p::Vehicle::Pickup, kRust);
    p::vehicle(w, Vec3(16, 0, -31), -20, p::Vehicle::Sedan, p::kVehicleWhite);
    // The lot behind the fence.
    p::fence(w, Vec3(25, 0, -36), 0, 41.f, p::Fence::Chainlink, 1.6f).name = "LotFence";
    p::fence(w, Vec3(4.5f, 0, -41), 90, 10.f, p::Fence::Chainlink, 1.6f).name = "LotFenceWest";
    for (float x : {14.f, 34.f}) zk::link(w, "LotVault", Vec3(x, 0, -37.2f), Vec3(x, 0, -34.8f), zk::kVaultArea, true, "Vault", "Vault");
    p::container(w, Vec3(26, 0, -42), 90, p::kContainerRed);
    for (Vec3 at : {Vec3(40, 0, -40), Vec3(41, 0, -41.2f), Vec3(9, 0, -43)}) p::barrel(w, at, at.x * 5, p::Barrel::Rusty);
}

// ---------------------------------------------------------------------------------------------
// The south-west: the farmhouse, the barn, the yard behind its fence
// ---------------------------------------------------------------------------------------------

void southWest(World& w) {
    const BoardedSide farm[4] = {{{-2.2f, 2.2f}, {}}, {{}, {0.f}}, {{-2.2f, 2.2f}, {}}, {{0.f}, {}}};
    boardedHouse(w, "Farmhouse", Vec3(-21, 0, -18), 8, 6, farm, false);
    p::crate(w, Vec3(-23.5f, 0, -16.2f), 5);
    // The barn: a wide doorway east, half its north wall down, half a roof.
    townWall(w, "BarnEast", Vec3(-30, 0, -36), Vec3(-30, 0, -28), 4.f, 0.3f, {{p::Opening::Door, 0, 3.2f, 3.2f}}, "wood");
    townWall(w, "BarnSouth", Vec3(-40, 0, -36), Vec3(-30, 0, -36), 4.f, 0.3f, {}, "wood");
    townWall(w, "BarnWest", Vec3(-40, 0, -36), Vec3(-40, 0, -28), 4.f, 0.3f, {}, "wood");
    townWall(w, "BarnNorth", Vec3(-40, 0, -28), Vec3(-35, 0, -28), 4.f, 0.3f, {}, "wood");
    sight(k::block(w, "BarnRoof", Vec3(-35, 4, -33.5f), Vec3(10.6f, 0.25f, 5.2f), kRoof, "wood"));
    for (Vec3 at : {Vec3(-37.5f, 0, -34), Vec3(-36, 0, -31)}) k::block(w, "Hay", at, Vec3(1.6f, 1.1f, 1.1f), kHay, "sand", at.z * 7);
    // The yard's fence, with places to vault.
    p::fence(w, Vec3(-28, 0, -26), 0, 36.f, p::Fence::Wooden, 1.3f).name = "YardFence";
    p::fence(w, Vec3(-10, 0, -36), 90, 20.f, p::Fence::Wooden, 1.3f).name = "YardFenceEast";
    for (float x : {-36.f, -16.f}) zk::link(w, "YardVault", Vec3(x, 0, -27.2f), Vec3(x, 0, -24.8f), zk::kVaultArea, true, "Vault", "Vault");
    zk::link(w, "YardVaultEast", Vec3(-11.2f, 0, -38), Vec3(-8.8f, 0, -38), zk::kVaultArea, true, "Vault", "Vault");
    k::tank(w, Vec3(-12, 0, -12), 0.9f, 0.9f, kChurchStone).name = "Well";
    for (Vec3 at : {Vec3(-44, 0, -12), Vec3(-18, 0, -44), Vec3(-6, 0, -20)}) deadTree(w, at, 6.f);
    // The gutted shop at the corner.
    townWall(w, "ShopSouth", Vec3(-16, 0, -8), Vec3(-8, 0, -8), 3.f, 0.3f, {{p::Opening::Window, -1.5f, 2.f, 1.2f, 0.8f}}, "Untagged");
    townWall(w, "ShopWest", Vec3(-16, 0, -8), Vec3(-16, 0, -5.5f), 3.f, 0.3f, {}, "Untagged");
}

// ---------------------------------------------------------------------------------------------
// Lamps and fires
// ---------------------------------------------------------------------------------------------

// A barrel burning: flames and sparks rising, a flickering orange light.
void burningBarrel(World& w, Vec3 at, Transform* parent) {
    GameObject& barrel = p::barrel(w, at, at.x * 3, p::Barrel::Rusty, parent);
    GameObject& fire = w.createObject("Fire", &barrel.transform());
    fire.transform().setLocalPosition(Vec3(0, 0.95f, 0));
    fire.transform().setLocalEulerAngles(Vec3(-90, 0, 0));  // the flames rise along +Y
    ParticleSystem& flames = fire.addComponent<ParticleSystem>();
    flames.rateOverTime = 28;
    flames.shape = ParticleShape::Cone;
    flames.shapeAngle = 12;
    flames.shapeRadius = 0.22f;
    flames.startLifetime = Vec2(0.4f, 0.8f);
    flames.startSpeed = Vec2(0.8f, 1.6f);
    flames.startSize = Vec2(0.25f, 0.45f);
    flames.startColor = Vec4(1.f, 0.55f, 0.15f, 0.9f);
    flames.startColorAlt = Vec4(1.f, 0.8f, 0.3f, 0.8f);
    flames.colorOverLifetime = {{0.f, Vec4(1.f, 1.f, 1.f, 0.f)}, {0.15f, Vec4(1.f)}, {1.f, Vec4(0.6f, 0.2f, 0.1f, 0.f)}};
    flames.sizeOverLifetime = {{0.f, 1.f}, {1.f, 0.3f}};
    flames.simulationSpace = ParticleSpace::World;
    flames.maxParticles = 48;
    GameObject& glow = w.createObject("FireLight", &barrel.transform());
    glow.transform().setLocalPosition(Vec3(0, 1.6f, 0));
    Light& light = glow.addComponent<Light>();
    light.type = LightType::Point;
    light.color = kFireLight;
    light.intensity = 1.6f;
    light.range = 9.f;
    Lightflicker& flicker = glow.addComponent<Lightflicker>();
    flicker.minFlickerIntensity = 1.1f;
    flicker.maxFlickerIntensity = 2.2f;
}

// Street lamps: their lights are the town's power (off in zombie mode but for a few that flicker);
// fires burn in zombie mode only.
void lampsAndFires(World& w, GameObject& townLights, GameObject& fires) {
    const Vec3 lamps[] = {Vec3(-11.5f, 0, -11.5f), Vec3(11.5f, 0, -11.5f), Vec3(-11.5f, 0, 11.5f), Vec3(11.5f, 0, 11.5f),
                          Vec3(5.2f, 0, 24), Vec3(-5.2f, 0, 36), Vec3(5.2f, 0, -24), Vec3(-5.2f, 0, -36),
                          Vec3(24, 0, 5.2f), Vec3(-24, 0, -5.2f), Vec3(36, 0, -5.2f), Vec3(-36, 0, 5.2f)};
    int i = 0;
    for (Vec3 at : lamps) {
        const float yaw = std::abs(at.x) > std::abs(at.z) ? (at.z > 0 ? 180.f : 0.f) : (at.x > 0 ? -90.f : 90.f);
        GameObject& lamp = k::lamp(w, at, p::Lamp::Street, kLampLight, yaw);
        for (Light* l : lamp.getComponentsInChildren<Light>()) {
            // Three lamps still have power in zombie mode, and flicker; the rest go with the town's lights.
            if (++i % 4 == 1) l->gameObject().addComponent<Lightflicker>();
            else l->gameObject().transform().setParent(&townLights.transform(), true);
        }
    }
    for (Vec3 at : {Vec3(3.5f, 0, -12.5f), Vec3(-12.5f, 0, 2.8f), Vec3(23, 0, 12), Vec3(-6, 0, 30), Vec3(18, 0, -8),
                    Vec3(-28, 0, -6), Vec3(6.5f, 0, 40), Vec3(40, 0, -6)})
        burningBarrel(w, at, &fires.transform());
}

void buildTown(World& w, GameObject& townLights, GameObject& fires) {
    wallAndRoads(w);
    square(w);
    northWest(w);
    church(w);
    graveyard(w);
    southEast(w);
    southWest(w);
    lampsAndFires(w, townLights, fires);
}

// ---------------------------------------------------------------------------------------------
// Blockades: a level's own geometry. Each is put under the level's layout and cut out of the
// zombies' mesh when the layout comes on.
// ---------------------------------------------------------------------------------------------

using Blockade = std::function<void(World&, Transform*)>;

void sandbagLine(World& w, Transform* parent, Vec3 at, float yaw, float length) {
    carved(p::sandbags(w, at, yaw, length, 3, parent));
}

const std::map<std::string, Blockade, std::less<>>& blockades() {
    static const std::map<std::string, Blockade, std::less<>> table = {
        // Wrecks across the four streets, between the square and the gates.
        {"NorthStreet", [](World& w, Transform* t) {
             carved(p::vehicle(w, Vec3(0.6f, 0, 33), 92, p::Vehicle::Truck, kSoot, t));
             sandbagLine(w, t, Vec3(-3.4f, 0, 30.5f), 0, 2.4f);
         }},
        {"SouthStreet", [](World& w, Transform* t) {
             carved(p::vehicle(w, Vec3(-0.4f, 0, -33), 88, p::Vehicle::Truck, kRust, t));
             sandbagLine(w, t, Vec3(3.3f, 0, -30.5f), 0, 2.4f);
         }},
        {"EastStreet", [](World& w, Transform* t) {
             carved(p::vehicle(w, Vec3(34, 0, 0.5f), 2, p::Vehicle::Truck, kSoot, t));
             carved(p::barrier(w, Vec3(31.5f, 0, 3.4f), 90, t));
         }},
        {"WestStreet", [](World& w, Transform* t) {
             carved(p::vehicle(w, Vec3(-34, 0, -0.5f), 178, p::Vehicle::Truck, kRust, t));
             carved(p::barrier(w, Vec3(-31.5f, 0, -3.4f), 90, t));
         }},
        // The graveyard's gate shut with a wreck of a cart.
        {"GraveGate", [](World& w, Transform* t) {
             carved(k::block(w, "GateCart", Vec3(26.4f, 0, 24.5f), Vec3(1.2f, 1.3f, 3.4f), kDarkWood, "wood"))
                 .transform()
                 .setParent(t, true);
         }},
        // Cover round the fountain, open to every street.
        {"SquareCover", [](World& w, Transform* t) {
             for (float s : {-1.f, 1.f}) {
                 sandbagLine(w, t, Vec3(s * 6.5f, 0, 4.5f), 90, 3.f);
                 sandbagLine(w, t, Vec3(s * 4.5f, 0, -6.5f), 0, 3.f);
             }
         }},
        // Rubble in the alleys beside the bakery and the pharmacy.
        {"Alleys", [](World& w, Transform* t) {
             for (Vec3 at : {Vec3(-18.5f, 0, 14), Vec3(-19, 0, 22), Vec3(15.5f, 0, -19), Vec3(16, 0, -26)})
                 carved(k::block(w, "AlleyRubble", at, Vec3(2.2f, 1.1f, 2.6f), kPlasterDirty, "Untagged", at.x * 11))
                     .transform()
                     .setParent(t, true);
         }},
        // Wrecks round the petrol station's pumps.
        {"PetrolWrecks", [](World& w, Transform* t) {
             carved(p::vehicle(w, Vec3(21, 0, -9.5f), 80, p::Vehicle::Sedan, kSoot, t));
             carved(p::vehicle(w, Vec3(29.5f, 0, -17), 170, p::Vehicle::Sedan, kRust, t));
             sandbagLine(w, t, Vec3(24, 0, -21.5f), 0, 4.f);
         }},
        // Carts and crates in the farmyard.
        {"FarmCarts", [](World& w, Transform* t) {
             for (Vec3 at : {Vec3(-14, 0, -22), Vec3(-26, 0, -12.5f)})
                 carved(p::crate(w, at, at.x * 3, p::Crate::Wooden, t));
             carved(k::block(w, "Cart", Vec3(-15, 0, -14), Vec3(1.4f, 1.2f, 2.8f), kDarkWood, "wood", 30))
                 .transform()
                 .setParent(t, true);
         }},
        // Pews dragged across the church's doorway, leaving a gap.
        {"ChurchPews", [](World& w, Transform* t) {
             carved(k::block(w, "PewPile", Vec3(15.6f, 0, 16.8f), Vec3(2.2f, 1.f, 0.6f), kDarkWood, "wood", 8))
                 .transform()
                 .setParent(t, true);
         }},
    };
    return table;
}

// ---------------------------------------------------------------------------------------------
// The levels
// ---------------------------------------------------------------------------------------------

// The level played when the level file has nothing playable: a few walkers from the gates.
ZombieLevelRecord fallbackLevel() {
    ZombieLevelRecord r;
    r.playerSpawn = Placement{Vec3(0, 0, -7), 0};
    r.cash = 500;
    r.zombieHealth = 50;
    r.spawnPoints = {{Vec3(0, 0, 40), 2}, {Vec3(40, 0, 0), 2}, {Vec3(-40, 0, 0), 2}};
    r.waves = {{5, {"Zombie"}}};
    return r;
}

std::vector<ZombieLevelRecord> zombieLevels() {
    ZombieLevelTable t = loadZombieLevels(levelFilePath(zombietown::kLevelFile), PrefKeys::kZombieLevels, zombietown::levelNames());
    if (t.ok()) return std::move(t.levels);
    logError("levels", str("ZombieTown: no playable level in ", zombietown::kLevelFile, "; every level plays the map's fallback level"));
    return {fallbackLevel()};
}

// The level the stored keys ask for (1-based, clamped into the table).
int storedLevel(World& w, int levels) {
    PrefsStore* prefs = prefsOf(w);
    const int stored = prefs ? prefs->getInt(PrefKeys::LevelZombie) : 1;
    return std::clamp(stored, 1, levels);
}

// An ammunition box the player refills the reserve at: a crate with boxes of rounds on it while it
// has them.
void ammoBox(World& w, Vec3 at, Transform& layout) {
    GameObject& box = w.createObject("AmmoBox", &layout);
    box.transform().setPosition(at);
    BoxCollider& reach = box.addComponent<BoxCollider>();
    reach.isTrigger = true;
    reach.size = Vec3(2.4f, 2.f, 2.4f);
    reach.center = Vec3(0, 1.f, 0);
    AmmoCrate& crate = box.addComponent<AmmoCrate>();
    carved(p::crate(w, at, 0, p::Crate::Military, &box.transform()));
    GameObject& rounds = w.createObject("Rounds", &box.transform());
    rounds.transform().setLocalPosition(Vec3(0, 0.6f, 0));
    for (float x : {-0.3f, 0.3f}) p::crate(w, at + Vec3(x, 0.6f, 0), x * 40, p::Crate::Ammo, &rounds.transform());
    crate.fullLook = &rounds;
}

// Each level's layout: its blockades and the player's start, inactive until the level manager
// shows the level played.
void buildLayouts(World& w, LevelManager& manager, const std::vector<ZombieLevelRecord>& levels) {
    GameObject& root = w.createObject("Levels");
    for (int i = 0; i < PrefKeys::kZombieLevels; ++i) {
        const ZombieLevelRecord& r = levels[std::min<size_t>(static_cast<size_t>(i), levels.size() - 1)];
        GameObject& layout = w.createObject("Level " + std::to_string(i + 1), &root.transform());
        for (const std::string& name : r.blockades) {
            auto b = blockades().find(name);
            if (b != blockades().end()) b->second(w, &layout.transform());
        }
        if (r.ammo) ammoBox(w, r.ammo->position, layout.transform());
        GameObject& start = w.createObject("PlayerSpawn", &layout.transform());
        start.transform().setPosition(r.playerSpawn.position);
        start.transform().setRotation(angleAxis(r.playerSpawn.yaw, kUp));
        layout.setActive(false);
        manager.levelsList.emplace_back(&layout);
        manager.playerSpwanPosition.emplace_back(&start);
        manager.playerRotationAngle.push_back(r.playerSpawn.yaw);
        manager.totalZombie.push_back(r.killTarget());
        manager.levelsCash.push_back(r.cash);
        manager.ZombiesHealth.push_back(r.zombieHealth);
    }
}

// ---------------------------------------------------------------------------------------------
// The zombie-mode screens: the waves panel and the opening heading
// ---------------------------------------------------------------------------------------------

// The wave message's beat: the message grows and settles while it is up.
class WavePanelPulse : public Behaviour<WavePanelPulse> {
public:
    float period = 1.2f;
    void update() override {
        elapsed_ += time().unscaledDeltaTime();
        const float s = 1.f + 0.06f * std::sin(elapsed_ * 6.2831853f / period);
        if (Transform* message = transform().child(0)) message->setLocalScale(Vec3(s, s, 1.f));
    }
    void onDisable() override {
        if (Transform* message = transform().child(0)) message->setLocalScale(Vec3(1.f));
    }
    static void reflect(Reflector<WavePanelPulse>& r) { r.field("period", &WavePanelPulse::period); }

private:
    float elapsed_ = 0;
};

Text& uiText(World& w, GameObject& parent, const char* name, const char* text, Vec2 anchor, Vec2 size, Vec2 offset, int fontSize,
             Vec4 color) {
    GameObject& o = w.createObject(name, &parent.transform());
    o.addComponent<RectTransform>().place(anchor, size, offset);
    Text& t = o.addComponent<Text>();
    t.text = text;
    t.fontSize = fontSize;
    t.color = color;
    t.alignment = TextAnchor::MiddleCenter;
    t.raycastTarget = false;
    return t;
}

struct ZombieScreens {
    CanvasGroup* waves = nullptr;
    WavePanelPulse* pulse = nullptr;
    GameObject* heading = nullptr;
};

ZombieScreens buildZombieScreens(World& w) {
    ZombieScreens s;
    GameObject& canvas = w.createObject("ZombieUI");
    canvas.addComponent<Canvas>().sortOrder = 10;  // over the HUD, under the match screens
    // The waves panel: the message (child 0), a band under it (child 1) and the final-wave line (last).
    GameObject& panel = w.createObject("WavesHUD", &canvas.transform());
    panel.addComponent<RectTransform>().place(Vec2(0.5f, 0.5f), Vec2(760, 190), Vec2(0, -150));
    s.waves = &panel.addComponent<CanvasGroup>();
    s.waves->alpha = 0;
    s.waves->blocksRaycasts = false;
    Text& message = uiText(w, panel, "Message", "", Vec2(0.5f, 0.5f), Vec2(760, 80), Vec2(0, -20), 44, Vec4(0.95f, 0.86f, 0.72f, 1.f));
    (void)message;
    GameObject& band = w.createObject("Band", &panel.transform());
    band.addComponent<RectTransform>().place(Vec2(0.5f, 0.5f), Vec2(520, 6), Vec2(0, 28));
    Image& line = band.addComponent<Image>();
    line.color = Vec4(0.7f, 0.08f, 0.05f, 0.9f);
    line.raycastTarget = false;
    uiText(w, panel, "FinalWave", "FINAL WAVE - KILLS RESET", Vec2(0.5f, 0.5f), Vec2(600, 40), Vec2(0, 60), 24,
           Vec4(0.95f, 0.25f, 0.2f, 1.f))
        .gameObject()
        .setActive(false);
    s.pulse = &panel.addComponent<WavePanelPulse>();
    panel.setActive(false);
    // The opening heading.
    GameObject& heading = w.createObject("ZombieModeStart", &canvas.transform());
    heading.addComponent<RectTransform>().stretchToParent();
    uiText(w, heading, "Title", "ZOMBIE MODE", Vec2(0.5f, 0.5f), Vec2(900, 110), Vec2(0, -60), 84, Vec4(0.85f, 0.12f, 0.08f, 1.f));
    uiText(w, heading, "Subtitle", "SURVIVE EVERY WAVE", Vec2(0.5f, 0.5f), Vec2(900, 50), Vec2(0, 20), 32,
           Vec4(0.92f, 0.88f, 0.8f, 1.f));
    heading.setActive(false);
    s.heading = &heading;
    return s;
}

// ---------------------------------------------------------------------------------------------
// Sounds: the wave's start (a bell tolling), its end and the last wave's end
// ---------------------------------------------------------------------------------------------

void addWaveClips(World& w) {
    AudioSystem* audio = w.service<AudioSystem>();
    if (!audio || audio->clips().has("wave_start")) return;
    ClipLibrary& lib = audio->clips();
    using namespace fl::synth;
    using Wave = fl::synth::Wave;
    lib.addRecipe("wave_start", [] {
        Buffer toll;
        for (int i = 0; i < 2; ++i) {
            Buffer b = tone(196.f, 1.6f, Wave::Sine, 0.5f);
            mixInto(b, tone(392.f * 1.19f, 1.6f, Wave::Sine, 0.2f));
            mixInto(b, tone(588.f, 1.2f, Wave::Triangle, 0.1f));
            decay(b, 0.5f);
            mixInto(toll, b, 0.9f * static_cast<float>(i));
        }
        normalize(toll, 0.8f);
        return toClip("wave_start", std::move(toll));
    });
    lib.addRecipe("wave_end", [] {
        Buffer b;
        const float notes[] = {293.66f, 369.99f, 440.f};
        for (int i = 0; i < 3; ++i) {
            Buffer n = tone(notes[i], 0.35f, Wave::Triangle, 0.4f);
            envelope(n, 0.01f, 0.1f, 0.6f, 0.15f);
            mixInto(b, n, 0.16f * static_cast<float>(i));
        }
        return toClip("wave_end", std::move(b));
    });
    lib.addRecipe("wave_finish", [] {
        Buffer b;
        const float notes[] = {392.f, 493.88f, 587.33f, 783.99f};
        for (int i = 0; i < 4; ++i) {
            Buffer n = tone(notes[i], i == 3 ? 1.1f : 0.3f, Wave::Square, 0.25f);
            envelope(n, 0.01f, 0.1f, 0.7f, 0.2f);
            mixInto(b, n, 0.18f * static_cast<float>(i));
        }
        return toClip("wave_finish", std::move(b));
    });
}

AudioClipPtr clip(World& w, const char* name) {
    AudioSystem* audio = w.service<AudioSystem>();
    return audio && audio->clips().has(name) ? audio->clips().get(name) : nullptr;
}

// The wave spawner of the level played, under the (inactive) zombie controller.
GameObject& buildZombieController(World& w, const ZombieLevelRecord& r, GameObject& player, const ZombieScreens& screens) {
    GameObject& controller = w.createObject("ZombieController");
    controller.setActive(false);  // the level manager switches it on in zombie mode
    WaveSpawner& spawner = controller.addComponent<WaveSpawner>();
    spawner.Target = &player;
    spawner.maxSpawnDistance = r.maxSpawnDistance;
    spawner.WaveStartDelay = r.waveStartDelay;
    spawner.UIDuration = 2.5f;
    for (const ZombieWaveRecord& wave : r.waves) spawner._Waves.push_back(::Wave{wave.zombies, wave.types, {}});
    GameObject& points = w.createObject("SpawnPoints", &controller.transform());
    int n = 0;
    for (const ZombieSpawnRecord& s : r.spawnPoints) {
        GameObject& point = w.createObject("SpawnPoint " + std::to_string(++n), &points.transform());
        point.transform().setPosition(s.position);
        spawner._SpawnPoints.push_back(WaveSpawnPoint{&point, s.maxAllowed, 0});
    }
    spawner._soundProperties.WaveStartClip = clip(w, "wave_start");
    spawner._soundProperties.WaveEndClip = clip(w, "wave_end");
    spawner._soundProperties.WaveFinishClip = clip(w, "wave_finish");
    spawner.WavesHUD = screens.waves;
    spawner.WavesHUDAnimation = screens.pulse;
    return controller;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Names the level file may use
// ---------------------------------------------------------------------------------------------

namespace zombietown {

const std::set<std::string, std::less<>>& blockadeNames() {
    static const std::set<std::string, std::less<>> names = [] {
        std::set<std::string, std::less<>> out;
        for (const auto& [name, build] : blockades()) out.insert(name);
        return out;
    }();
    return names;
}

ZombieLevelNames levelNames() { return ZombieLevelNames{{"Zombie", "ZombieRunner"}, blockadeNames()}; }

}  // namespace zombietown

// ---------------------------------------------------------------------------------------------
// The scene
// ---------------------------------------------------------------------------------------------

void buildZombieTownScene(World& w) {
    applyEnvironmentLook(w, duskLook());
    GameObject& townLights = w.createObject("TownLights");
    GameObject& fires = w.createObject("Fires");
    buildTown(w, townLights, fires);
    addGameServices(w);  // a level started on its own (--level) has its ads and analytics too
    // The banner host, switched on by the sound controller when the device is online.
    GameObject& bannerHost = w.createObject("BannerAd");
    bannerHost.addComponent<Banner>();
    bannerHost.setActive(false);
    addSoundController(w, &bannerHost);
    addWaveClips(w);

    // The zombies' mesh, from the town's solids and walls once the scene has loaded.
    NavMeshSurface& surface = w.createObject("Navigation").addComponent<NavMeshSurface>();
    surface.layers = static_cast<int>(Layers::bit(Layers::Default) | Layers::bit(Layers::Walls));
    surface.agentRadius = 0.35f;
    surface.agentHeight = 1.8f;
    if (NavSystem* nav = w.service<NavSystem>()) {
        nav->setAreaCost(zk::kVaultArea, zk::kVaultCost);
        nav->setAreaCost(zk::kJumpArea, zk::kJumpCost);
    }

    // The match: the soldiers' controller has nothing to do here, but the screens and the HUD ask it.
    LevelsController& soldiers = w.createObject("LevelsController").addComponent<LevelsController>();
    GameManager& manager = w.createObject("GameManager").addComponent<GameManager>();
    GameObject& levelObject = w.createObject("LevelManager");
    LevelManager& level = levelObject.addComponent<LevelManager>();

    const std::vector<ZombieLevelRecord> levels = zombieLevels();
    const ZombieLevelRecord& played = levels[static_cast<size_t>(storedLevel(w, static_cast<int>(levels.size())) - 1)];
    GameObject& player = buildPlayer(w, played.playerSpawn.position);
    manager.playerController = player.getComponent<playercontroller>();
    if (GameObject* cam = w.find("playerController/recoilCamera/MainCamera")) {
        cam->addComponent<CameraShake>();
        level.playerCam = cam->getComponent<Camera>();
    }

    HudOptions hudOptions;
    hudOptions.mission = "SURVIVE EVERY WAVE";
    const GameHud hud = buildGameHud(w, player, hudOptions);
    if (hud.properties) hud.properties->animatorController = zombieDeathController();
    const MatchUi ui = buildMatchUi(w, manager, soldiers, hud);
    const ZombieScreens screens = buildZombieScreens(w);

    // The level manager's tables and objects.
    buildLayouts(w, level, levels);
    level.gameManager = &manager;
    level.zombieController = &buildZombieController(w, played, player, screens);
    level.disableObj = {&townLights};
    level.enableObjects = {&fires};
    fires.setActive(false);
    level.ZombieModeStart = screens.heading;
    level.zombieVoices = {clip(w, "zombie_voice_1"), clip(w, "zombie_voice_2")};
    std::erase(level.zombieVoices, nullptr);
    AudioSource& voices = levelObject.addComponent<AudioSource>();
    voices.playOnAwake = false;
    voices.spatialBlend = 0;
    voices.volume = 0.6f;
    level.zombieAudio = &voices;
    level.deadParticlesTemplate = "ZombieDeadParticles";
    level.totalKillText = hud.totalKill;
    if (hud.properties) level.currentKill = hud.properties->currentKill;
    level.doubleRewardText = ui.completeReward;
    level.doubleRewarded = ui.doubleReward;
    level.doubleRewardedText = ui.doubleCash;
    // The complete panel's double-reward button asks the level manager here: zombie mode doubles
    // its own reward.
    if (ui.doubleReward)
        if (Button* b = ui.doubleReward->getComponent<Button>()) {
            b->onClick.removeAllListeners();
            b->onClick.addOperation(levelObject, "LevelManager", "GetDoubleReward");
        }
    w.createObject("Cursor").addComponent<CursorChanger>().cursor = "crosshair_cursor";
}

}  // namespace content
