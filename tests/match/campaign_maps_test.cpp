// The campaign's maps against their level tables: every start and post of every level stands on
// walkable ground inside the map, the soldiers' mesh reaches every post (and bomb) from the
// level's start, nobody stands in the start's immediate line of fire, and the start looks down open
// ground.

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <sstream>

#include "app/runtime/runtime.h"
#include "content/match/gameplay_scene.h"
#include "content/scenes/campaign_scenes.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/input/scripted_input.h"
#include "engine/prefs/prefs_service.h"
#include "engine/nav/nav_system.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "game/actors/LadderVolume.h"
#include "game/actors/SoldierHealth.h"
#include "game/core/Layers.h"
#include "game/match/GameManager.h"
#include "game/match/LevelsController.h"
#include "game/player/playercontroller.h"
#include "game/player/playerrotate.h"

namespace fl::test {
namespace {

// Nearer than this, a post the start can see into is a soldier in the player's face.
constexpr float kImmediateRange = 25.f;
// A start looks down at least this much open ground, not into a wall.
constexpr float kOpenView = 8.f;

struct MapCase {
    const char* name;
    const char* request;  // a level of the map, as --level takes it
    int levels;
};

void PrintTo(const MapCase& c, std::ostream* os) { *os << c.request; }

class CampaignMap : public ::testing::TestWithParam<MapCase> {};

std::string at(Vec3 p) {
    std::ostringstream o;
    o << "(" << p.x << ", " << p.y << ", " << p.z << ")";
    return o.str();
}

// Whether the static map (not a soldier) stands between two points.
bool mapBlocks(const PhysicsWorld& physics, Vec3 from, Vec3 to) {
    const Vec3 d = to - from;
    for (const RaycastHit& hit : physics.raycastAll(from, glm::normalize(d), glm::length(d), Layers::bit(Layers::Default)))
        if (!hit.collider->gameObject().getComponentInParent<SoldierHealth>()) return true;
    return false;
}

TEST_P(CampaignMap, EveryPostIsOnTheMeshReachableAndOutOfTheStartsImmediateFire) {
    Runtime rt;  // prefs in memory, 60 frames a second
    std::string why;
    ASSERT_TRUE(rt.startLevel(GetParam().request, why)) << why;
    rt.runFrames(1);
    World& w = rt.world();
    const NavSystem& nav = *w.service<NavSystem>();
    const PhysicsWorld& physics = *w.service<PhysicsWorld>();
    ASSERT_FALSE(nav.mesh().empty());
    LevelsController* levels = LevelsController::Instance(w);
    ASSERT_NE(levels, nullptr);
    ASSERT_EQ(levels->levelData.size(), static_cast<size_t>(GetParam().levels));

    std::vector<std::string> faults;
    auto standsOnGround = [&](Vec3 p, const std::string& what) {
        RaycastHit ground;
        if (!physics.raycast(p + Vec3(0, 0.5f, 0), Vec3(0, -1, 0), ground, 0.8f, Layers::bit(Layers::Default)))
            faults.push_back(what + " " + at(p) + " has no ground under it");
        for (Collider* c : physics.overlapSphere(p + Vec3(0, 1.f, 0), 0.3f, Layers::bit(Layers::Default)))
            if (!c->gameObject().getComponentInParent<SoldierHealth>())
                faults.push_back(what + " " + at(p) + " is inside " + c->gameObject().path());
    };
    for (size_t i = 0; i < levels->levelData.size(); ++i) {
        const Enemy& level = levels->levelData[i];
        const std::string name = "level " + std::to_string(i + 1);
        const Vec3 start = level.playerSpwanPosition.position;
        standsOnGround(start, name + " start");
        const float yaw = glm::radians(level.playerRotationAngle);
        const Vec3 eye = start + Vec3(0, 1.6f, 0);
        if (mapBlocks(physics, eye, eye + Vec3(std::sin(yaw), 0, std::cos(yaw)) * kOpenView))
            faults.push_back(name + " start " + at(start) + " looks into the map within " + std::to_string(int(kOpenView)) + " m");
        if (level.bomb) {
            standsOnGround(level.bomb->position, name + " bomb");
            NavPath path;
            if (nav.calculatePath(start, level.bomb->position, path) != NavStatus::Ok)
                faults.push_back(name + " bomb " + at(level.bomb->position) + " cannot be reached from the start");
        }
        for (size_t k = 0; k < level.enemiesPosition.size(); ++k) {
            const Vec3 post = level.enemiesPosition[k].position;
            const std::string what = name + " post " + std::to_string(k + 1);
            standsOnGround(post, what);
            NavHit hit;
            if (!navSucceeded(nav.samplePosition(post, 0.75f, hit)) || glm::distance(hit.position, post) > 0.75f) {
                faults.push_back(what + " " + at(post) + " is off the mesh");
                continue;
            }
            NavPath path;
            if (nav.calculatePath(start, post, path) != NavStatus::Ok)
                faults.push_back(what + " " + at(post) + " cannot be reached from the start " + at(start));
            if (glm::distance(start, post) < kImmediateRange &&
                !mapBlocks(physics, start + Vec3(0, 1.6f, 0), post + Vec3(0, 1.3f, 0)))
                faults.push_back(what + " " + at(post) + " is in the start's line of fire");
        }
    }
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults, the first: " << faults.front();
    for (size_t i = 0; i < faults.size() && i < 200; ++i) ADD_FAILURE() << faults[i];
}

INSTANTIATE_TEST_SUITE_P(Maps, CampaignMap, ::testing::Values(MapCase{"Shipment", "Campaign/Shipment/1", 36}, MapCase{"Desert", "Campaign/Desert/1", 30},
                                           MapCase{"Snow", "Campaign/Snow/1", 15}, MapCase{"BombDefusal", "BombDiffuse/1", 15}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace fl::test

namespace fl::test {
namespace {

// A map whose level file is gone still plays: one soldier at the post the map keeps for it.
TEST(CampaignMapFallback, AMissingLevelFilePlaysTheMapsFallbackLevel) {
    Runtime rt;  // prefs in memory, 60 frames a second
    static content::Environment lost = content::shipmentEnvironment();
    lost.levelFile = "no_such_levels.json";
    rt.world().registerScene(41, "LostShipment", [](World& w) { content::buildGameplayScene(w, lost); });
    prefsOf(rt.world())->setString("Mode", "Campaign");
    prefsOf(rt.world())->setString("CampaignMode", "Shipment");
    prefsOf(rt.world())->setInt("Level", 12);
    LogCapture log;
    ASSERT_TRUE(rt.loadScene("LostShipment"));
    rt.runFrames(1);
    EXPECT_TRUE(log.contains("no_such_levels.json: cannot be read"));
    EXPECT_TRUE(log.contains("every level plays the map's fallback level"));
    LevelsController& levels = *LevelsController::Instance(rt.world());
    ASSERT_EQ(levels.levelData.size(), 1u);
    ASSERT_EQ(levels.current()->totalEnemies.size(), 1u);
    GameObject& soldier = *levels.current()->totalEnemies.front().get();
    EXPECT_EQ(soldier.transform().position(), lost.fallbackPost.position);
    soldier.getComponent<SoldierHealth>()->Damage(1e5f);
    rt.runFrames(1);
    EXPECT_TRUE(GameManager::Instance(rt.world())->resultDecided());
}

}  // namespace
}  // namespace fl::test

namespace fl::test {
namespace {

// Every ladder of a map, climbed by the player: from its foot up, off the top and onto the floor it
// leads to, at about the ladder's height. A ladder that stops short of its roof holds the climber
// below the edge for ever.

class MapLadders : public ::testing::TestWithParam<MapCase> {};

TEST_P(MapLadders, ThePlayerClimbsEveryLadderOntoWhatItLeadsTo) {
    Runtime rt(RuntimeOptions::withoutAds());  // no ad holds the game still in the middle of a climb
    std::string why;
    ASSERT_TRUE(rt.startLevel(GetParam().request, why)) << why;
    rt.runFrames(1);
    World& w = rt.world();
    // Nobody shoots the climber.
    for (SoldierHealth* s : w.findObjectsOfType<SoldierHealth>()) w.destroy(s->gameObject());
    rt.runFrames(1);
    ScriptedInput& in = w.service<Input>()->scripted();
    auto player = [&] { return w.find("playerController"); };
    const std::vector<LadderVolume*> ladders = w.findObjectsOfType<LadderVolume>();
    ASSERT_FALSE(ladders.empty());
    for (LadderVolume* ladder : ladders) {
        const Transform& tr = ladder->transform();
        const BoxCollider* box = ladder->gameObject().getComponent<BoxCollider>();
        ASSERT_NE(box, nullptr);
        const float height = box->size.y - 0.3f;
        const std::string name = ladder->gameObject().path() + " at " + at(tr.position());
        GameObject* body = player();
        ASSERT_NE(body, nullptr) << name;
        playercontroller& pc = *body->getComponent<playercontroller>();
        body->transform().setPosition(tr.position() + tr.forward() * (ladder->standOff + 0.1f));
        pc.moveDirection = Vec3(0.f);
        rt.runFrames(10);
        in.hold("Jump");
        bool climbing = false;
        for (int i = 0; i < 120 && !climbing; ++i) {
            rt.runFrames(1);
            climbing = body->getComponent<playerrotate>()->climbing;
        }
        in.release("Jump");
        EXPECT_TRUE(climbing) << name << ": never got onto the ladder";
        if (!climbing) continue;
        in.setAxis("Vertical", 1);
        bool off = false;
        const int climbFrames = static_cast<int>(height / pc.climbspeed * 60.f) + 120;
        for (int i = 0; i < climbFrames && !off; ++i) {
            rt.runFrames(1);
            off = !pc.climbladder;
        }
        bool landed = false;
        for (int i = 0; i < 60 && off && !landed; ++i) {
            rt.runFrames(1);
            landed = body->getComponent<CharacterController>()->isGrounded();
        }
        in.setAxis("Vertical", 0);
        const float y = body->transform().position().y;
        EXPECT_TRUE(off) << name << ": the climber stays on it at " << y << " m of " << height;
        if (off) {
            EXPECT_TRUE(landed) << name << ": nothing to stand on off the top";
            EXPECT_NEAR(y, height, 0.4f) << name << ": ends up at " << at(body->transform().position());
        }
        pc.hitpoints = pc.maxhitpoints;
    }
}

INSTANTIATE_TEST_SUITE_P(Maps, MapLadders, ::testing::Values(MapCase{"Shipment", "Campaign/Shipment/1", 36}, MapCase{"Desert", "Campaign/Desert/1", 30},
                                           MapCase{"Snow", "Campaign/Snow/1", 15}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace fl::test
