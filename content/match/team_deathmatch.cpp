/*
 * Sets up team deathmatch in a scene and defines the soldiers its teams are made of.
 * buildTeamDeathmatch adds cover only when the mode is being played, but creates the manager,
 * clock, spawn points and screens in any mode. It then connects them: the manager receives the
 * template names, spawn points and objects to switch, and the clock receives its text.
 * registerTdmTemplates supplies the soldiers under those same names, and their deaths lead back to
 * the manager.
 */
#include "content/match/team_deathmatch.h"

#include <string>

#include "content/actors/soldiers.h"
#include "content/models/props.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/ui/graphic.h"
#include "engine/prefs/prefs_service.h"
#include "game/actors/CoverPoint.h"
#include "game/actors/SoldierBrain.h"
#include "game/core/PrefKeys.h"
#include "game/match/MatchModes.h"
#include "game/match/TeamDeathManager.h"
#include "game/match/Timer.h"

namespace content {

using namespace fl;

namespace {

// Makes one object per placement and appends it to the given list in layout order. That order
// matters, because the first entries are the teams' starting places. Names count from 1, as in
// "Enemy 1".
void spawnPoints(World& w, GameObject& parent, const char* name, std::span<const Placement> places,
                 std::vector<Handle<GameObject>>& into) {
    int n = 0;
    for (const Placement& p : places) {
        GameObject& point = w.createObject(std::string(name) + " " + std::to_string(++n), &parent.transform());
        point.transform().setPosition(p.position);
        point.transform().setRotation(angleAxis(p.yaw, kUp));
        into.emplace_back(&point);
    }
}

void addCoverPoint(GameObject& point) { point.addComponent<CoverPoint>(); }

// Eight rows of bags: a crouching soldier's head is below the top, a standing one shoots over it.
constexpr int kCoverRows = 8;
constexpr float kMeshMargin = 0.55f;  // the mesh keeps 0.4 m off walls; a little more to stand in

// The mode's cover, and a cover point on each side of every piece.
void buildCover(World& w, std::span<const TdmCover> cover) {
    GameObject& group = w.createObject("TdmCover");
    int n = 0;
    for (const TdmCover& c : cover) {
        // Cover that the map already has gets no sandbags, only the points around it.
        if (c.added) props::sandbags(w, c.position, c.yaw, c.length, kCoverRows, &group.transform());
        for (Vec3 at : coverPoints(c)) {
            GameObject& point = w.createObject("CoverPoint " + std::to_string(++n), &group.transform());
            point.transform().setPosition(at);
            addCoverPoint(point);
        }
    }
}

}  // namespace

std::vector<Vec3> coverPoints(const TdmCover& c) {
    const Quat turn = angleAxis(c.yaw, kUp);
    // Distance from the wall's centre line to a point: with the default depth of 0.4 it is 0.2 +
    // 0.55 = 0.75.
    const float out = c.depth * 0.5f + kMeshMargin;
    // From a length of 3.5 up, each side has two points a quarter of the length from the middle. A
    // piece 4 long has them at -1 and 1, four in all; a piece 2 long has one a side, two in all.
    std::vector<float> along = c.length >= 3.5f ? std::vector<float>{-c.length * 0.25f, c.length * 0.25f} : std::vector<float>{0.f};
    std::vector<Vec3> points;
    // The offset is turned with the piece before its position is added, so the points stay in
    // front of and behind the wall at any yaw.
    for (float side : {-1.f, 1.f})
        for (float x : along) points.push_back(c.position + turn * Vec3(x, 0, side * out));
    return points;
}

TeamDeathManager& buildTeamDeathmatch(World& w, const TdmLayout* layout, bool teamDeath, GameManager&,
                                      GameObject& player, const GameHud& hud, std::span<GameObject* const> campaignOnly) {
    if (teamDeath) {
        const PrefsStore* prefs = prefsOf(w);
        const std::string stored = prefs ? prefs->getString(PrefKeys::TDMEnv) : std::string();
        // Both problems are only logged and the build goes on: without a layout there is no added
        // cover and the spawn lists stay empty, and with an unknown stored name this scene's own
        // layout is used.
        if (!layout)
            logError("tdm", str("scene '", w.activeScene().name, "' has no team deathmatch layout; the teams start where they can"));
        else if (!match::findTdmMap(stored))
            logError("tdm", str("stored TDMEnv '", stored, "' is no map; this scene plays its own, ", layout->map));
        if (layout) buildCover(w, layout->cover);
    }

    GameObject& root = w.createObject("TeamDeathManager");
    TeamDeathManager& m = root.addComponent<TeamDeathManager>();
    Timer& clock = root.addComponent<Timer>();
    clock.setEnabled(false);  // the set-up starts it in a match
    // These are the constants registerTdmTemplates registers under, so the names cannot drift
    // apart.
    m.enemyTeam = std::string(kTdmEnemyTemplate);
    m.playerTeam = std::string(kTdmFriendlyTemplate);
    m.player = &player;
    if (layout) {
        GameObject& spawns = w.createObject("TdmSpawns");
        spawnPoints(w, spawns, "Enemy", layout->enemySpawns, m.enemyTeamSpawnPoints);
        spawnPoints(w, spawns, "Friendly", layout->friendlySpawns, m.playerTeamSpawnPoints);
        spawnPoints(w, spawns, "Player", layout->playerSpawns, m.playerSpawnPoints);
    }

    // The clock's text exists only once the screens are built, so the Timer made earlier gets it
    // here.
    const TdmUi ui = buildTdmUi(w, m, hud);
    clock.timer = ui.clock;
    m.enableObjects = {ui.scoreboard};
    // Null entries are skipped, so a caller may pass parts that its scene does not have.
    for (GameObject* o : campaignOnly)
        if (o) m.controllers.emplace_back(o);
    return m;
}

// A team's soldier hunts the other team over the whole map (no post), and its death reaches the
// scene's match with its transform. Enemies are the kind that fights from cover.
void registerTdmTemplates(World& world) {
    world.registerTemplate(std::string(kTdmEnemyTemplate), [](World& w, GameObject& root) {
        SoldierBrain& brain = buildSoldier(w, root, Team::Enemy, static_cast<int>(EnemyType::BHealth));
        brain.holdPost = false;
        // The manager is looked up at the moment of death through the soldier's own world, so the
        // callback holds no pointer that could outlive the scene. With no manager, the death goes
        // unreported.
        brain.onDeath = [](SoldierBrain& s) {
            if (TeamDeathManager* m = TeamDeathManager::Instance(s.world())) m->EnemyTeamDead(s.transform());
        };
    });
    world.registerTemplate(std::string(kTdmFriendlyTemplate), [](World& w, GameObject& root) {
        SoldierBrain& brain = buildSoldier(w, root, Team::Friendly, 0);
        brain.holdPost = false;
        // Friendly soldiers belong to the player's side, so their deaths go to PlayerTeamDead.
        brain.onDeath = [](SoldierBrain& s) {
            if (TeamDeathManager* m = TeamDeathManager::Instance(s.world())) m->PlayerTeamDead(s.transform());
        };
    });
}

}  // namespace content
