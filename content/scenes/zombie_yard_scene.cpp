// ZombieYard: the yard, the safehouse, the links, the noises and the zombies.
//
// Sections: looks · ground and walls · the safehouse · links · the yard's things · zombies · the scene.

#include "content/scenes/zombie_yard_scene.h"

#include <cmath>
#include <string>
#include <vector>

#include "content/hud/game_hud.h"
#include "content/match/gameplay_scene.h"
#include "content/scenes/looks.h"
#include "content/scenes/player_rig.h"
#include "content/models/props.h"
#include "content/scenes/map_kit.h"
#include "content/sound_setup.h"
#include "content/zombies/zombie_content.h"
#include "content/zombies/zombie_map_kit.h"
#include "engine/audio/audio_system.h"
#include "engine/core/world.h"
#include "engine/nav/nav.h"
#include "engine/physics/physics.h"
#include "engine/render/render_components.h"
#include "engine/ui/graphic.h"
#include "game/actors/Barricade.h"
#include "game/core/Layers.h"
#include "game/enemies/AudioTarget.h"
#include "game/enemies/GunfireNoise.h"
#include "game/enemies/RotwalkZombieStateManager.h"
#include "game/enemies/ZombieLevelSettings.h"
#include "game/enemies/ZombiePaths.h"
#include "game/hud/InGameProperties.h"

namespace content {
namespace {

using namespace fl;
namespace k = kit;
using namespace zombieyard;

// ---------------------------------------------------------------------------------------------
// Looks
// ---------------------------------------------------------------------------------------------

constexpr Vec4 kDirt{0.33f, 0.29f, 0.23f, 1.f};
constexpr Vec4 kMound{0.38f, 0.33f, 0.25f, 1.f};
constexpr Vec4 kBrick{0.45f, 0.30f, 0.25f, 1.f};
constexpr Vec4 kPlaster{0.62f, 0.60f, 0.55f, 1.f};
constexpr Vec4 kConcrete{0.46f, 0.46f, 0.45f, 1.f};
constexpr Vec4 kPlank{0.52f, 0.38f, 0.22f, 1.f};
constexpr Vec4 kFence{0.55f, 0.58f, 0.60f, 1.f};
constexpr Vec4 kRust{0.45f, 0.22f, 0.12f, 1.f};

EnvironmentLook yardLook() {
    EnvironmentLook l;
    l.skyTop = Vec4(0.18f, 0.20f, 0.30f, 1.f);
    l.skyHorizon = Vec4(0.62f, 0.42f, 0.34f, 1.f);
    l.skyGround = Vec4(0.20f, 0.17f, 0.15f, 1.f);
    l.ambient = Vec4(0.36f, 0.33f, 0.34f, 1.f);
    l.fog = true;
    l.fogColor = Vec4(0.45f, 0.38f, 0.36f, 1.f);
    l.fogDensity = 0.018f;
    l.sunEuler = Vec3(22, -55, 0);
    l.sunColor = Vec4(1.f, 0.78f, 0.6f, 1.f);
    l.sunIntensity = 0.9f;
    return l;
}

// A prop that blocks a zombie's sight: the whole object on the Walls layer.
GameObject& sightBlocking(GameObject& o) {
    o.setLayer(Layers::Walls);
    return o;
}

GameObject& solidWall(World& w, const char* name, Vec3 a, Vec3 b, float height, float thickness,
                      const std::vector<props::Opening>& openings = {}, const char* surface = "concrete") {
    GameObject& o = sightBlocking(k::wall(w, a, b, height, thickness, openings, surface));
    o.name = name;
    return o;
}

// A plain block of wall from a to b (pieces round an opening), drawn in a colour.
GameObject& wallBlock(World& w, const char* name, Vec3 a, Vec3 b, float height, float thickness, Vec4 color) {
    const Vec3 d = b - a;
    const float length = std::sqrt(d.x * d.x + d.z * d.z);
    return k::block(w, name, (a + b) * 0.5f, Vec3(thickness, height, length), color, "Untagged",
                    glm::degrees(std::atan2(d.x, d.z)));
}

// ---------------------------------------------------------------------------------------------
// Ground and walls
// ---------------------------------------------------------------------------------------------

// A slab tilted about +X (pitch) and turned about +Y, its top's middle at `top`: ground that rises.
GameObject& mound(World& w, const char* name, Vec3 top, Vec3 size, float pitch, float yaw) {
    GameObject& o = w.createObject(name);
    o.tag = "sand";
    o.transform().setPosition(top - Vec3(0, size.y * 0.5f, 0));
    o.transform().setEulerAngles(Vec3(pitch, yaw, 0));
    o.addComponent<BoxCollider>().size = size;
    addLook(w, o, PrimitiveMesh::Box, size, kMound);
    return o;
}

void groundAndWalls(World& w) {
    k::ground(w, "Ground", Vec3(0.f), Vec2(72, 72), kDirt, "sand");
    // The yard's boundary.
    solidWall(w, "WallSouth", Vec3(-35, 0, -35), Vec3(35, 0, -35), 3.5f, 0.6f);
    solidWall(w, "WallNorth", Vec3(-35, 0, 35), Vec3(35, 0, 35), 3.5f, 0.6f);
    solidWall(w, "WallWest", Vec3(-35, 0, -35), Vec3(-35, 0, 35), 3.5f, 0.6f);
    solidWall(w, "WallEast", Vec3(35, 0, -35), Vec3(35, 0, 35), 3.5f, 0.6f);
    // Uneven ground in the south: banks of earth, walked up and over.
    mound(w, "MoundA", Vec3(-18, 0.5f, -20), Vec3(10, 1.2f, 6), 8, 20);
    mound(w, "MoundB", Vec3(12, 0.4f, -24), Vec3(8, 1.2f, 9), -7, -10);
    mound(w, "MoundC", Vec3(24, 0.3f, -8), Vec3(6, 1.0f, 5), 6, 45);
    // A ruined block: three walls, one with a doorway and a window, no roof.
    solidWall(w, "RuinWest", Vec3(-8, 0, -28), Vec3(-8, 0, -18), 2.6f, 0.4f, {}, "Untagged");
    solidWall(w, "RuinSouth", Vec3(-8, 0, -28), Vec3(2, 0, -28), 2.2f, 0.4f, {}, "Untagged");
    solidWall(w, "RuinNorth", Vec3(-8, 0, -18), Vec3(2, 0, -18), 2.8f, 0.4f,
              {{props::Opening::Door, -1.f, 1.4f, 2.2f}, {props::Opening::Window, 3.2f, 1.2f, 1.f, 1.f}}, "Untagged");
}

// ---------------------------------------------------------------------------------------------
// The safehouse: a 6 x 4 m room with a boarded window south, a doorway north into its courtyard
// (walled in; a ladder onto the roof), and nothing else open to the yard.
// ---------------------------------------------------------------------------------------------

constexpr float kHouseW = 3.0f, kHouseS = kWindowZ, kHouseN = 20.0f, kHouseH = 3.0f;
constexpr float kSill = 0.9f, kWindowTop = 2.2f, kWindowHalf = 0.8f;
constexpr float kWindowOut = 0.45f;  // the barricade's foot, in front of the wall

void safehouse(World& w) {
    const float t = 0.3f;
    // The south wall round the window: left, right, below the sill and above the window.
    // The south wall round the window (pieces of its own: the window has no glass, and the sill stays
    // off the sight layer, so a zombie's eyes, at its feet, see through the window).
    sightBlocking(wallBlock(w, "HouseSouthL", Vec3(-kHouseW, 0, kHouseS), Vec3(-kWindowHalf, 0, kHouseS), kHouseH, t, kPlaster));
    sightBlocking(wallBlock(w, "HouseSouthR", Vec3(kWindowHalf, 0, kHouseS), Vec3(kHouseW, 0, kHouseS), kHouseH, t, kPlaster));
    wallBlock(w, "HouseSill", Vec3(-kWindowHalf, 0, kHouseS), Vec3(kWindowHalf, 0, kHouseS), kSill, t, kPlaster);
    GameObject& lintel = sightBlocking(
        wallBlock(w, "HouseLintel", Vec3(-kWindowHalf, 0, kHouseS), Vec3(kWindowHalf, 0, kHouseS), kHouseH - kWindowTop, t, kPlaster));
    lintel.transform().setPosition(lintel.transform().position() + Vec3(0, kWindowTop, 0));
    solidWall(w, "HouseWest", Vec3(-kHouseW, 0, kHouseS), Vec3(-kHouseW, 0, kHouseN), kHouseH, t, {}, "Untagged");
    solidWall(w, "HouseEast", Vec3(kHouseW, 0, kHouseS), Vec3(kHouseW, 0, kHouseN), kHouseH, t, {}, "Untagged");
    // North wall with the doorway into the courtyard.
    solidWall(w, "HouseNorth", Vec3(-kHouseW, 0, kHouseN), Vec3(kHouseW, 0, kHouseN), kHouseH, t,
              {{props::Opening::Door, 0, 1.2f, 2.4f}}, "Untagged");
    sightBlocking(k::block(w, "HouseRoof", Vec3(0, kHouseH, (kHouseS + kHouseN) * 0.5f),
                           Vec3(2 * kHouseW + 0.4f, 0.25f, kHouseN - kHouseS + 0.4f), kConcrete));
    // The courtyard behind it.
    solidWall(w, "YardWestWall", Vec3(-kHouseW, 0, kHouseN), Vec3(-kHouseW, 0, 28), 3.2f, 0.4f);
    solidWall(w, "YardEastWall", Vec3(kHouseW + 4, 0, kHouseN), Vec3(kHouseW + 4, 0, 28), 3.2f, 0.4f);
    solidWall(w, "YardEastJoin", Vec3(kHouseW, 0, kHouseN), Vec3(kHouseW + 4, 0, kHouseN), 3.2f, 0.4f);
    solidWall(w, "YardNorthWall", Vec3(-kHouseW, 0, 28), Vec3(kHouseW + 4, 0, 28), 3.2f, 0.4f);
    k::ladder(w, "RoofLadder", Vec3(-1.8f, 0, kHouseN + 0.2f), Vec3(0, 0, 1), kHouseH + 0.15f);
    props::crate(w, Vec3(4.5f, 0, 25), 15);

    // The boarded window: four planks across the outside, a trigger zombies find it by, an obstacle
    // in the opening, and the vault through the window closed while any plank is left. The
    // barricade stands on the ground just outside the wall, where a zombie facing the window sees
    // it in front of it (its planks and trigger are up in the window).
    GameObject& window = w.createObject("BarricadedWindow");
    window.tag = "Barricades";
    window.transform().setPosition(Vec3(kWindowX, 0, kWindowZ - kWindowOut));
    const float opening = kWindowTop - kSill, mid = kSill + opening * 0.5f;
    BoxCollider& found = window.addComponent<BoxCollider>();
    found.isTrigger = true;
    found.size = Vec3(2 * kWindowHalf, opening, 1.2f);
    found.center = Vec3(0, mid, kWindowOut);
    NavMeshObstacle& block = window.addComponent<NavMeshObstacle>();
    block.size = Vec3(2 * kWindowHalf, opening, 0.3f);
    block.center = Vec3(0, mid, kWindowOut);
    Barricade& barricade = window.addComponent<Barricade>();
    for (int i = 0; i < 4; ++i) {
        GameObject& plank = w.createObject("Plank" + std::to_string(i + 1), &window.transform());
        plank.tag = "wood";
        plank.transform().setLocalPosition(Vec3(0, kSill + 0.18f + 0.3f * i, kWindowOut - 0.2f));
        plank.transform().setLocalEulerAngles(Vec3(0, 0, i % 2 ? -7.f : 5.f));
        plank.addComponent<BoxCollider>().size = Vec3(2 * kWindowHalf + 0.35f, 0.13f, 0.05f);
        addLook(w, plank, PrimitiveMesh::Box, Vec3(2 * kWindowHalf + 0.35f, 0.13f, 0.05f), kPlank);
        barricade.pieces.push_back(&plank);
    }
}

// ---------------------------------------------------------------------------------------------
// Links: the window (a vault, closed while boarded), the fence (two vaults), the dock (a jump)
// ---------------------------------------------------------------------------------------------

using zombiekit::kJumpArea;
using zombiekit::kVaultArea;
using zombiekit::link;

void links(World& w) {
    OffMeshLink& window = link(w, "WindowVault", Vec3(kWindowX, 0, kWindowZ - 1.0f), Vec3(kWindowX, 0, kWindowZ + 1.0f),
                               kVaultArea, true, "Vault", "Vault");
    if (GameObject* b = w.find("BarricadedWindow")) b->getComponent<Barricade>()->links.push_back(&window);
    // The fence: chain-link on posts, see-through, across the whole yard.
    props::fence(w, Vec3(0, 0, kFenceZ), 0, 70, props::Fence::Chainlink, 1.2f).name = "Fence";
    link(w, "FenceVaultWest", Vec3(-16, 0, kFenceZ - 1.0f), Vec3(-16, 0, kFenceZ + 1.0f), kVaultArea, true, "Vault", "Vault");
    link(w, "FenceVaultEast", Vec3(18, 0, kFenceZ - 1.0f), Vec3(18, 0, kFenceZ + 1.0f), kVaultArea, true, "Vault", "Vault");
    // The loading dock north-west: up a ramp from the west, down by jumping off its east edge.
    sightBlocking(k::block(w, "Dock", Vec3(-20, 0, 12), Vec3(8, 1.4f, 6), kConcrete));
    k::stairs(w, "DockRamp", Vec3(-28.5f, 0, 12), 90, 1.4f, 5, 3, kConcrete);
    link(w, "DockJump", Vec3(-16.6f, 1.4f, 12), Vec3(-14.6f, 0, 12), kJumpArea, false, "Jump", "Jump");
}

// ---------------------------------------------------------------------------------------------
// The yard's things: cover, food, noises, the patrol path
// ---------------------------------------------------------------------------------------------

void yardThings(World& w) {
    sightBlocking(props::container(w, Vec3(24, 0, 14), 90, props::kContainerBlue));
    sightBlocking(props::container(w, Vec3(-24, 0, -6), 0, props::kContainerRed));
    sightBlocking(props::vehicle(w, Vec3(14, 0, -14), 30, props::Vehicle::Sedan, props::kVehicleRed));
    props::vehicle(w, Vec3(-14, 0, 26), 100, props::Vehicle::Truck, props::kVehicleOlive);
    for (Vec3 c : {Vec3(6, 0, 6), Vec3(7.2f, 0, 6.4f), Vec3(-6, 0, -10), Vec3(26, 0, -26)}) props::crate(w, c, c.x * 7);
    props::barrel(w, Vec3(-10, 0, 6), 20, props::Barrel::Rusty);
    props::sandbags(w, Vec3(6, 0, 2), 10, 4);
    k::lamp(w, Vec3(-3.5f, 0, 12), props::Lamp::Street, Vec4(1.f, 0.75f, 0.45f, 1.f));
    k::lamp(w, Vec3(20, 0, -20), props::Lamp::Street, Vec4(1.f, 0.75f, 0.45f, 1.f), 180);

    // A carcass in the south-east, food for the hungry.
    GameObject& carcass = w.createObject("Carcass");
    carcass.tag = "Food";
    carcass.setLayer(Layers::Food);
    carcass.transform().setPosition(Vec3(22, 0.25f, -18));
    SphereCollider& touch = carcass.addComponent<SphereCollider>();
    touch.isTrigger = true;
    touch.radius = 0.9f;
    carcass.addComponent<FoodObject>();
    addLook(w, carcass, PrimitiveMesh::Capsule, Vec3(0.5f, 0.35f, 1.3f), Vec4(0.45f, 0.1f, 0.08f, 1.f));

    // Noises: a radio playing on a crate from the start, a car alarm set off later.
    AudioSystem* audio = w.service<AudioSystem>();
    auto clip = [&](const char* name) { return audio && audio->clips().has(name) ? audio->clips().get(name) : nullptr; };
    // The radio stands at hip height on its own legs, so its noise's place is where a zombie stands.
    GameObject& radio = w.createObject("Radio");
    radio.transform().setPosition(Vec3(-26, 0.6f, -22));
    props::crate(w, Vec3(-27.4f, 0, -22), 10);
    addLook(w, radio, PrimitiveMesh::Box, Vec3(0.4f, 0.25f, 0.15f), Vec4(0.15f, 0.15f, 0.16f, 1.f));
    AudioTarget& radioNoise = radio.addComponent<AudioTarget>();
    radioNoise.enableAtStart = true;
    radioNoise.AudioRange = 8;
    radioNoise.clipToPlay = clip("music_2");
    GameObject& alarm = w.createObject("CarAlarm");
    alarm.transform().setPosition(Vec3(14, 1.0f, -14));
    AudioTarget& alarmNoise = alarm.addComponent<AudioTarget>();
    alarmNoise.AudioRange = 10;
    alarmNoise.clipToPlay = clip("level_fail");
    GameObject& blinker = w.createObject("AlarmLight", &alarm.transform());
    blinker.transform().setLocalPosition(Vec3(0, 1.4f, 0));
    addLook(w, blinker, PrimitiveMesh::Sphere, Vec3(0.3f), Vec4(1.f, 0.3f, 0.1f, 1.f)).emission = Vec3(2.f, 0.5f, 0.1f);
    GameObject& noises = w.createObject("Noises");
    AudioTargetEnabler& enabler = noises.addComponent<AudioTargetEnabler>();
    enabler._targets.push_back(&alarmNoise);
    enabler.Indicators.push_back(&blinker);
    enabler.invoke("EnableTarget", 25.f);  // the alarm goes off a while in

    // The patrol path round the south yard.
    GameObject& path = w.createObject("PatrolPath");
    path.transform().setPosition(Vec3(0, 0, -12));
    for (Vec3 at : {Vec3(-14, 0, -10), Vec3(-4, 0, -14), Vec3(8, 0, -8), Vec3(4, 0, -26), Vec3(-12, 0, -30)}) {
        GameObject& wp = w.createObject("Waypoint", &path.transform());
        wp.transform().setPosition(at);
    }
    path.addComponent<WaypointsPath>();
}

// ---------------------------------------------------------------------------------------------
// Zombies
// ---------------------------------------------------------------------------------------------

struct Placed {
    const char* kind;
    Vec3 at;
    float yaw;
    bool patrols;
};

constexpr Placed kZombies[] = {
    {"Zombie", {-12, 0, -10}, 90, true},      // patrolling the south yard
    {"Zombie", {4, 0, -26}, -60, true},       // and another, further round
    {"ZombieRunner", {-22, 0, -22}, 45, false},  // by the radio
    {"Zombie", {18, 0, -20}, 60, false},      // near the carcass, soon hungry
    {"Zombie", {-21, 1.4f, 12}, 90, false},   // up on the dock
    {"ZombieRunner", {12, 0, 4}, 180, false},  // north of the fence, facing away
};

void placeZombies(World& w, GameObject& player) {
    GameObject* path = w.find("PatrolPath");
    int n = 0;
    for (const Placed& z : kZombies) {
        GameObject* o = w.instantiate(z.kind, z.at, quatFromEuler(Vec3(0, z.yaw, 0)));
        if (!o) continue;
        o->name = "Zombie" + std::to_string(++n);
        auto* m = o->getComponent<RotwalkZombieStateManager>();
        setUpZombie(*m, &player, z.patrols ? path : nullptr);
        if (n == 2) m->patrolBehaviour.nextWaypoint = 3;
        if (n == 4) m->eatingBehaviour.bellyFilledDuration = 4;  // hungry early
    }
}

}  // namespace

void buildZombieYardScene(World& w) {
    applyEnvironmentLook(w, yardLook());
    groundAndWalls(w);
    safehouse(w);
    links(w);
    yardThings(w);

    GameObject& navigation = w.createObject("Navigation");
    NavMeshSurface& surface = navigation.addComponent<NavMeshSurface>();
    surface.layers = static_cast<int>(Layers::bit(Layers::Default) | Layers::bit(Layers::Walls));
    surface.agentRadius = 0.35f;
    surface.agentHeight = 1.8f;
    surface.cellSize = 0.15f;
    if (NavSystem* nav = w.service<NavSystem>()) {
        nav->setAreaCost(kVaultArea, zombiekit::kVaultCost);
        nav->setAreaCost(kJumpArea, zombiekit::kJumpCost);
    }
    GameObject& level = w.createObject("ZombieYardLevel");
    ZombieLevelSettings& settings = level.addComponent<ZombieLevelSettings>();
    settings.ZombieHealth = 60;
    settings.deadParticlesTemplate = "ZombieDeadParticles";

    // The player beside the window (clear of where a vaulting zombie lands), turned to look
    // through the middle of the opening and out over the yard, not at the wall beside it.
    const Vec3 playerAt(kWindowX + 0.6f, 0, kWindowZ + 1.4f);
    GameObject& player = buildPlayer(w, playerAt);
    const Vec3 toWindow = Vec3(kWindowX, 0, kWindowZ) - playerAt;
    player.transform().setRotation(quatFromEuler(Vec3(0, glm::degrees(std::atan2(toWindow.x, toWindow.z)), 0)));
    GunfireNoise& gunfire = player.addComponent<GunfireNoise>();
    gunfire.range = 20;
    HudOptions options;
    options.mission = "ZOMBIE YARD: hold the window";
    options.pauseButton = false;
    GameHud hud = buildGameHud(w, player, options);
    if (hud.properties) hud.properties->animatorController = zombieDeathController();
    if (hud.totalKill) hud.totalKill->text = std::to_string(std::size(kZombies));

    // The friendly soldier in the courtyard.
    if (GameObject* soldier = w.instantiate("FriendlySoldier", Vec3(2.5f, 0, 24), quatFromEuler(Vec3(0, 200, 0))))
        soldier->name = "FriendlySoldier";

    placeZombies(w, player);
    addSoundController(w);
}

}  // namespace content
