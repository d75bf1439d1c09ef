// Team deathmatch on a small field: the set-up in and out of the mode, the two counters and their
// reset, the kill limits and the clock deciding the match, replacements after their delays, the
// player's respawn, the reward and its doubling, and maps with pieces missing.

#include <gtest/gtest.h>

#include "app/runtime/runtime.h"
#include "content/hud/game_hud.h"
#include "content/match/match_ui.h"
#include "content/match/team_deathmatch.h"
#include "content/scenes/map_kit.h"
#include "content/scenes/player_rig.h"
#include "content/sound_setup.h"
#include "engine/core/log.h"
#include "engine/prefs/prefs_service.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "game/weapons/WeaponRoster.h"
#include "game/weapons/FirearmBase.h"
#include "game/core/PrefKeys.h"
#include "game/hud/InGameProperties.h"
#include "game/match/GameManager.h"
#include "game/match/LevelsController.h"
#include "game/match/TeamDeathManager.h"
#include "game/match/Timer.h"
#include "game/player/playercontroller.h"
#include "game/player/playerrotate.h"
#include "game/weapons/weaponselector.h"

namespace fl::test {
namespace {

// Runs team deathmatch in a small scene built in code, with empty objects for soldiers, so that
// each test decides who dies and when. TdmWorld registers the scene, play() writes the mode to
// preferences and loads it, and build() reads that mode while putting the player, HUD, match
// screens and manager together. Tests then report deaths, set health or the clock, run frames at
// 60 a second and look at lists, texts and panels. The death counters belong to the world and can
// be set before a scene exists, but the manager, clock and player can be reached only after
// play().
constexpr int kScene = 42;

// Five points for a team of four and, below, four for a team of three: the match starts on the
// first ones, and the spare point is there for replacements to use.
constexpr Placement kEnemyPoints[] = {{{-8, 0, 30}, 180}, {{-4, 0, 30}, 180}, {{0, 0, 30}, 180}, {{4, 0, 30}, 180}, {{8, 0, 30}, 170}};
constexpr Placement kFriendlyPoints[] = {{{-6, 0, -30}, 0}, {{0, 0, -30}, 0}, {{6, 0, -30}, 0}, {{12, 0, -30}, 10}};
// Each point has its own yaw, so a test can tell that the player took both the position and the
// facing from the same point.
constexpr Placement kPlayerPoints[] = {{{-10, 0, -35}, 30}, {{0, 0, -35}, 45}, {{10, 0, -35}, 60}};

// A floor with the player, the HUD, the match screens, GameManager and the mode, whose teams are
// made of stand-ins (an object each) so that a test decides who dies.
class TdmWorld {
public:
    // The scene callback captures this and runs again at each load, replays included, so the
    // fixture has to stay where it was constructed for as long as its runtime lives.
    explicit TdmWorld(content::TdmLayout layout = {"ShipmentTdm", kEnemyPoints, kFriendlyPoints, kPlayerPoints, {}})
        : layout_(layout) {
        world().registerTemplate("TestEnemy", [](World&, GameObject&) {});
        world().registerTemplate("TestFriend", [](World&, GameObject&) {});
        world().registerScene(kScene, "TdmFixture", [this](World& w) { build(w); });
    }

    // Copied into the manager while the scene is built, so a test that changes it has to do so
    // before play().
    std::string enemyTemplate = "TestEnemy";

    // The preferences have to be written before the load, because build() picks the mode from
    // them. The single frame afterwards lets the match set itself up and takes about 1/60 s off
    // the clock.
    void play(const std::string& mode = "TeamDeath") {
        prefs().setString(PrefKeys::Mode, mode);
        prefs().setString(PrefKeys::TDMEnv, "ShipmentTdm");
        ASSERT_TRUE(world().loadScene(kScene));
        world().finishPendingLoad();
        frames(1);
    }

    World& world() { return rt_.world(); }
    PrefsStore& prefs() { return *prefsOf(world()); }
    TeamDeathManager& tdm() { return *TeamDeathManager::Instance(world()); }
    Timer& clock() { return *tdm().gameObject().getComponent<Timer>(); }
    playercontroller& player() { return *world().find("playerController")->getComponent<playercontroller>(); }
    // Returns a reference so that a test can write the counter directly, without reporting a death
    // or triggering what follows from one.
    int& enemyDeaths() { return TeamDeathManager::enemyDeathCount(world()); }
    int& playerDeaths() { return TeamDeathManager::playerDeathCount(world()); }
    void frames(int n) { rt_.runFrames(n); }
    // Rounds to the nearest whole frame: 2.1 s is 126 frames and 0.2 s is 12.
    void seconds(float s) { frames(static_cast<int>(s * 60.f + 0.5f)); }
    bool shown(const Handle<GameObject>& h) { return h.get() && h->activeInHierarchy(); }
    std::string text(const Handle<Text>& h) { return h.get() ? h->text : "<none>"; }
    // Gives the index of the first weapon switched on in the selector's list, or -1 when none is.
    int activeWeapon() {
        const auto& list = weaponselector::Instance(world())->Weapons;
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i].get() && list[i]->activeSelf()) return static_cast<int>(i);
        return -1;
    }
    // A death as the soldier reports it; with the team wiped out, a newcomer dies (replacements
    // take seconds, the tests score faster).
    void killEnemy() { tdm().EnemyTeamDead(firstOf(tdm().enemyTeamList, "TestEnemy")); }
    void killFriend() { tdm().PlayerTeamDead(firstOf(tdm().playerTeamList, "TestFriend")); }
    // Deaths on each side as the soldiers would report them, one a frame.
    void score(int enemies, int friends) {
        // No frame runs between these reports, so no replacement delay passes while scoring. The
        // enemy deaths come first: with 30 and 31 the win is settled before the first friend
        // falls.
        for (int i = 0; i < enemies; ++i) killEnemy();
        for (int i = 0; i < friends; ++i) killFriend();
    }

private:
    Transform& firstOf(std::vector<Handle<GameObject>>& list, const char* name) {
        if (list.empty()) list.emplace_back(world().instantiate(name));
        return list.front()->transform();
    }

    // The order follows what each step takes: the player body before the HUD, and the HUD before
    // the match screens and the mode, which are both handed it.
    void build(World& w) {
        content::addSoundController(w);
        content::kit::ground(w, "Floor", Vec3(0.f), Vec2(100, 100), Vec4(0.4f, 0.4f, 0.4f, 1.f));
        LevelsController& levels = w.createObject("LevelsController").addComponent<LevelsController>();
        GameManager& gm = w.createObject("GameManager").addComponent<GameManager>();
        GameObject& body = content::buildPlayer(w, Vec3(0, 0, -20));
        gm.playerController = body.getComponent<playercontroller>();
        const content::GameHud hud = content::buildGameHud(w, body);
        content::buildMatchUi(w, gm, levels, hud);
        const bool teamDeath = prefsOf(w)->getString(PrefKeys::Mode) == "TeamDeath";
        // The manager switches this object off in team deathmatch and leaves it on in the other
        // modes; the set-up tests see it as the first entry of controllers.
        GameObject* const campaignOnly[] = {&levels.gameObject()};
        TeamDeathManager& m = content::buildTeamDeathmatch(w, &layout_, teamDeath, gm, body, hud, campaignOnly);
        // The template names are set after the manager is built, which works because the teams are
        // spawned later, once frames run. Spawning inside the build call would miss them.
        m.enemyTeam = enemyTemplate;
        m.playerTeam = "TestFriend";
    }

    // The manager's set-up is given this member's address. Declared before rt_, it is destroyed
    // after the runtime that uses it.
    content::TdmLayout layout_;
    // The 1/60 step has to agree with the 60 in seconds(), or the delays the tests wait for would
    // be wrong.
    Runtime rt_{RuntimeOptions{":memory:", std::nullopt, 1.0 / 60.0, {}}};
};

bool near(Vec3 a, Vec3 b) { return glm::distance(a, b) < 0.05f; }

// ---- set-up ----

TEST(TeamDeathSetUp, TheMatchStartsBothTeamsOnTheirFirstPointsAndThePlayerOnOneOfHis) {
    TdmWorld m;
    m.play();
    ASSERT_EQ(m.tdm().enemyTeamList.size(), 4u);
    ASSERT_EQ(m.tdm().playerTeamList.size(), 3u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_TRUE(near(m.tdm().enemyTeamList[i]->transform().position(), kEnemyPoints[i].position)) << i;
        EXPECT_TRUE(m.tdm().enemyTeamList[i]->activeSelf());
    }
    for (size_t i = 0; i < 3; ++i) EXPECT_TRUE(near(m.tdm().playerTeamList[i]->transform().position(), kFriendlyPoints[i].position)) << i;
    // The fourth soldier's point has yaw 180, which shows that the facing is taken from the point
    // along with the position.
    EXPECT_NEAR(glm::distance(m.tdm().enemyTeamList[3]->transform().eulerAngles(), Vec3(0, 180, 0)), 0.f, 0.1f);
    EXPECT_FLOAT_EQ(m.player().hitpoints, 40.f);
    EXPECT_FLOAT_EQ(m.player().maxhitpoints, 40.f);
    // On one of the player's points, facing its way.
    const Vec3 at = m.player().transform().position();
    const Placement* point = nullptr;
    // The height is dropped from the comparison because the points lie at 0 and the body need not.
    for (const Placement& p : kPlayerPoints)
        if (glm::distance(Vec3(at.x, 0, at.z), p.position) < 0.1f) point = &p;
    ASSERT_NE(point, nullptr) << at.x << " " << at.z;
    EXPECT_FLOAT_EQ(playerrotate::Instance(m.world())->rotationX, point->yaw);
    EXPECT_TRUE(m.clock().enabled());
    EXPECT_TRUE(m.shown(m.tdm().enableObjects.front()));
    EXPECT_FALSE(m.shown(m.tdm().controllers.front()));
    EXPECT_EQ(m.text(m.clock().timer), tdm::clockText(m.clock().totalTime));
    // One frame has run since the clock began at 120, leaving about 119.98.
    EXPECT_GT(m.clock().totalTime, 119.9f);
}

TEST(TeamDeathSetUp, InAnotherModeTheMatchStaysOffAndTheCountersStillReset) {
    TdmWorld m;
    // Written before any scene is loaded, so the zeros below can only come from the set-up, which
    // clears the counters even when the mode is off.
    m.enemyDeaths() = 12;
    m.playerDeaths() = 7;
    m.play("Campaign");
    EXPECT_EQ(m.enemyDeaths(), 0);
    EXPECT_EQ(m.playerDeaths(), 0);
    EXPECT_TRUE(m.tdm().enemyTeamList.empty());
    EXPECT_FALSE(m.clock().enabled());
    EXPECT_FALSE(m.shown(m.tdm().enableObjects.front()));
    EXPECT_TRUE(m.shown(m.tdm().controllers.front()));
    // Outside team deathmatch the player keeps 1000 hit points; the mode lowers them to 40.
    EXPECT_FLOAT_EQ(m.player().hitpoints, 1000.f);
}

// The counters are the world's, not the scene's: they outlive a scene, and the next one's set-up
// puts them back to 0.
TEST(TeamDeathSetUp, TheCountersLiveInTheWorldAndEachSceneStartResetsThem) {
    TdmWorld m;
    m.play();
    m.score(3, 2);
    EXPECT_EQ(m.enemyDeaths(), 3);
    EXPECT_EQ(m.playerDeaths(), 2);
    // The texts are crossed: a team's score is the number of deaths on the other side, so 3 enemy
    // deaths show under the player's team.
    EXPECT_EQ(m.text(m.tdm().playerStats[0]), "3");
    EXPECT_EQ(m.text(m.tdm().enemyStats[0]), "2");
    m.tdm().Continue();  // replay: the same scene again
    // The replay is not finished when Continue returns, so frames have to run before the new
    // scene's values can be read.
    m.frames(2);
    EXPECT_EQ(m.enemyDeaths(), 0);
    EXPECT_EQ(m.playerDeaths(), 0);
    EXPECT_EQ(m.tdm().enemyTeamList.size(), 4u);
    EXPECT_FALSE(m.tdm().matchOver());
}

// ---- the end ----

struct EndCase {
    const char* name;
    int enemies, friends;  // deaths on each side
    bool byClock;          // then the clock runs out
    // Otherwise an index into reference and matchReward: 0 is the panel for a win, 1 the one for a
    // loss.
    int panel;             // -1: the match goes on
};

// Plays one row in a fresh world: scores the deaths, lets the clock run out if asked, waits out
// the closing effect and checks which panel is shown and what was paid.
void playToTheEnd(const EndCase& c) {
    TdmWorld m;
    m.play();
    // Starting from 100 rather than nothing shows that the reward is added to the cash: a win
    // gives 600 and a loss leaves 100.
    m.prefs().setInt(PrefKeys::Cash, 100);
    m.score(c.enemies, c.friends);
    if (c.byClock) {
        // The clock stops once less than a second is left: 1.02 falls to about 1.003 after one
        // frame and 0.987 after two, so three frames are enough.
        m.clock().totalTime = 1.02f;
        m.frames(3);
        // Despite its name, this flag is false while the clock counts down and becomes true when
        // it has run out.
        EXPECT_TRUE(m.clock().timerIsRunning) << c.name;
    }
    // Just longer than the two seconds of the closing effect, after which the panel appears and
    // the time scale drops to 0.
    m.seconds(2.1f);
    EXPECT_EQ(m.tdm().matchOver(), c.panel >= 0) << c.name;
    for (int i = 0; i < 2; ++i) EXPECT_EQ(m.shown(m.tdm().reference[i]), i == c.panel) << c.name << " panel " << i;
    if (c.panel < 0) return;
    EXPECT_FLOAT_EQ(m.world().time().timeScale(), 0.f) << c.name;
    EXPECT_EQ(m.prefs().getInt(PrefKeys::Cash), c.panel == 0 ? 600 : 100) << c.name;
    // The reward text reads 500 on the losing panel as well, though a loss pays nothing by itself.
    EXPECT_EQ(m.text(m.tdm().matchReward[static_cast<size_t>(c.panel)]), "500") << c.name;
    EXPECT_EQ(m.text(m.tdm().doubleRewardText), "1000") << c.name;
    EXPECT_TRUE(m.shown(m.tdm().doubleReward)) << c.name;
    EXPECT_FALSE(m.clock().enabled()) << c.name;  // the clock stopped where the match ended
}

TEST(TeamDeathEnd, AKillLimitEndsTheMatchAtTheDeathThatReachesIt) {
    // The limits differ: 30 enemy deaths win the match, but it takes 31 on the player's side to
    // lose it, so 0-30 still goes on.
    const EndCase cases[] = {
        {"30 enemy deaths win at once", 30, 0, false, 0},
        {"29 are not enough", 29, 29, false, -1},
        {"the enemy team needs 31, not 30", 0, 30, false, -1},
        {"31 of the player's team lose", 0, 31, false, 1},
        // Once won, the other side's limit changes nothing.
        {"won, then the enemy team reaches its limit", 30, 31, false, 0},
    };
    for (const EndCase& c : cases) playToTheEnd(c);
}

TEST(TeamDeathEnd, AtTheBellTheTeamAheadWinsAndALevelScoreGoesToThePlayersTeam) {
    // A tie opens panel 0, and that includes 0-0, so the bell ends the match with a winner even if
    // nobody died.
    const EndCase cases[] = {
        {"ahead at the bell", 5, 4, true, 0},
        {"behind at the bell", 4, 5, true, 1},
        {"level at the bell", 6, 6, true, 0},
        {"nothing at all at the bell", 0, 0, true, 0},
    };
    for (const EndCase& c : cases) playToTheEnd(c);
}

TEST(TeamDeathEnd, TheResultLineKeepsTheScoreTheBellDecidedOn) {
    // 5-4 at the bell, then a friendly falls during the closing effect: the line reads 5-4, won.
    TdmWorld m;
    m.play();
    m.score(5, 4);
    m.clock().totalTime = 1.02f;
    m.frames(3);
    ASSERT_TRUE(m.tdm().matchOver());
    // These two deaths would turn the score into 5-6 and the winner around if the line were made
    // from the live counters.
    m.score(0, 2);
    const std::string line = m.tdm().resultLine();
    EXPECT_NE(line.find("score 5-4, winner player team"), std::string::npos) << line;
}

TEST(TeamDeathEnd, TheEffectPlaysForTwoSecondsBeforeThePanel) {
    TdmWorld m;
    m.play();
    m.score(30, 0);
    GameManager& gm = *GameManager::Instance(m.world());
    m.frames(2);
    EXPECT_TRUE(m.shown(gm.winEffect));
    EXPECT_FALSE(m.shown(m.tdm().reference[0]));
    // With the two frames above this makes 116 frames, about 1.93 s, so the panel must still be
    // hidden; the next 12 frames pass the two-second mark.
    m.seconds(1.9f);
    EXPECT_FALSE(m.shown(m.tdm().reference[0]));
    m.seconds(0.2f);
    EXPECT_FALSE(m.shown(gm.winEffect));
    EXPECT_TRUE(m.shown(m.tdm().reference[0]));
    // The pause key no longer pauses over the result.
    EXPECT_TRUE(gm.resultDecided());
}

TEST(TeamDeathEnd, ScoresShowAtMostThirtyUntilTheBellWritesThemInFull) {
    TdmWorld m;
    m.play();
    // Set directly, so no death is reported and only the writing of the scores is tested.
    m.enemyDeaths() = 40;
    m.playerDeaths() = 35;
    m.tdm().Stats();
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(m.text(m.tdm().playerStats[i]), "30") << i;
        EXPECT_EQ(m.text(m.tdm().enemyStats[i]), "30") << i;
    }
    EXPECT_FALSE(m.tdm().matchOver());  // past the limits, not at them
    // The bell's version writes the same texts without the cap, so 40 and 35 replace the two 30s.
    m.tdm().TimerStats();
    EXPECT_EQ(m.text(m.tdm().playerStats[2]), "40");
    EXPECT_EQ(m.text(m.tdm().enemyStats[1]), "35");
}

TEST(TeamDeathClock, TheFaceReadsMinutesAndSeconds) {
    // Fractions are cut off, not rounded, so 119.99 reads 01:59 and 59.999 reads 00:59; a negative
    // time reads as zero.
    const std::pair<float, const char*> cases[] = {{120.f, "02:00"}, {119.99f, "01:59"}, {65.f, "01:05"}, {60.f, "01:00"},
                                                   {59.999f, "00:59"}, {1.f, "00:01"},   {0.4f, "00:00"}, {-3.f, "00:00"}};
    for (auto [t, face] : cases) EXPECT_EQ(tdm::clockText(t), face) << t;
}

TEST(TeamDeathClock, ItReadsTwoMinutesAtTheStartAndStopsWithUnderASecondLeft) {
    TdmWorld m;
    m.play("Campaign");  // the clock is built but not running
    EXPECT_EQ(m.text(m.clock().timer), "02:00");
    TdmWorld t;
    t.play();
    // Together with the frame in play() this leaves about 1.98 s, which the face shows as 00:01.
    t.seconds(118.f);
    EXPECT_FALSE(t.clock().timerIsRunning);
    EXPECT_EQ(t.text(t.clock().timer), "00:01");
    t.seconds(1.1f);
    EXPECT_TRUE(t.clock().timerIsRunning);
    EXPECT_LT(t.clock().totalTime, 1.f);
    // Another 1.1 s would take a running clock down to about 0.88, so a value above 0.9 shows that
    // it stopped when it went below 1.
    EXPECT_GT(t.clock().totalTime, 0.9f);
    EXPECT_TRUE(t.tdm().matchOver());
}

// ---- replacements ----

TEST(TeamDeathReplacement, ADeadSoldierIsReplacedAfterItsTeamsDelay) {
    struct Case {
        bool enemy;
        float delay;
    };
    // Each side is checked 0.1 s before its delay and 0.1 s after it, so a swap of the two delays
    // would fail.
    for (Case c : {Case{false, 3.f}, Case{true, 3.5f}}) {
        TdmWorld m;
        m.play();
        auto& list = c.enemy ? m.tdm().enemyTeamList : m.tdm().playerTeamList;
        const size_t full = list.size();
        c.enemy ? m.killEnemy() : m.killFriend();
        EXPECT_EQ(list.size(), full - 1);
        m.seconds(c.delay - 0.1f);
        EXPECT_EQ(list.size(), full - 1) << c.enemy;
        m.seconds(0.2f);
        ASSERT_EQ(list.size(), full) << c.enemy;
        // At one of its team's points.
        const Vec3 at = list.back()->transform().position();
        bool onPoint = false;
        // The two arrays differ in length and so in type; the spans give both branches of the
        // conditional one type to loop over.
        for (const Placement& p : c.enemy ? std::span<const Placement>(kEnemyPoints) : std::span<const Placement>(kFriendlyPoints))
            onPoint |= near(at, p.position);
        EXPECT_TRUE(onPoint) << c.enemy;
    }
}

TEST(TeamDeathReplacement, ATeamAtFullStrengthGetsNoOneNew) {
    TdmWorld m;
    m.play();
    // A fifth enemy and a fourth friend from elsewhere: a death then leaves the teams full.
    m.tdm().enemyTeamList.emplace_back(m.world().instantiate("TestEnemy"));
    // With five enemies and four friends, one death each leaves 4 and 3, the full strengths. The 4
    // s wait is longer than both delays, so a replacement would have shown.
    m.tdm().playerTeamList.emplace_back(m.world().instantiate("TestFriend"));
    m.killEnemy();
    m.killFriend();
    m.seconds(4.f);
    EXPECT_EQ(m.tdm().enemyTeamList.size(), 4u);
    EXPECT_EQ(m.tdm().playerTeamList.size(), 3u);
    // The deaths still count, and the player's team's ones go on the enemy team's score.
    EXPECT_EQ(m.enemyDeaths(), 1);
    EXPECT_EQ(m.playerDeaths(), 1);
}

TEST(TeamDeathReplacement, ASoldierNotOnItsListIsCountedAndSaidOnce) {
    TdmWorld m;
    m.play();
    GameObject* stranger = m.world().instantiate("TestEnemy");
    // Started after play() so that it holds only what the report of the stranger logs.
    LogCapture log;
    m.tdm().EnemyTeamDead(stranger->transform());
    EXPECT_EQ(m.enemyDeaths(), 1);
    EXPECT_EQ(m.tdm().enemyTeamList.size(), 4u);
    EXPECT_TRUE(log.contains("is not on the enemy team's list"));
}

// ---- the player ----

TEST(TeamDeathPlayer, ThePlayerWaitsThreeSecondsWithFistsAndComesBackWithFullHealth) {
    TdmWorld m;
    // Chosen before the match so that the weapon coming back after the respawn can be told from
    // the fists at index 8.
    m.prefs().setInt(PrefKeys::Weapon, 2);
    m.play();
    m.frames(5);
    // No damage call is made: the player's controller notices the low health in the next frames
    // and reports the death itself.
    m.player().hitpoints = -5;
    m.frames(2);
    EXPECT_TRUE(m.tdm().isplayerDead);
    EXPECT_TRUE(m.shown(m.tdm().playerRespawn));
    EXPECT_EQ(m.activeWeapon(), 8);
    m.seconds(1.f);
    EXPECT_EQ(m.playerDeaths(), 1);  // the controller calls every frame; one death counts
    EXPECT_EQ(m.text(m.tdm().enemyStats[0]), "1");
    // About 3.13 s have now passed since the health was set, just over the three-second wait.
    m.seconds(2.1f);
    EXPECT_FALSE(m.tdm().isplayerDead);
    EXPECT_FALSE(m.shown(m.tdm().playerRespawn));
    EXPECT_FLOAT_EQ(m.player().hitpoints, 40.f);
    EXPECT_EQ(m.activeWeapon(), 2);
    EXPECT_EQ(m.playerDeaths(), 1);
    // And a second death counts again.
    m.player().hitpoints = 0;
    // The guard against repeated reports has to be lifted by the respawn, or this death would not
    // be counted.
    m.frames(2);
    EXPECT_EQ(m.playerDeaths(), 2);
}

TEST(TeamDeathPlayer, ARespawnBringsTheGunShotDryBackWithItsReserve) {
    TdmWorld m;
    m.prefs().setInt(PrefKeys::Weapon, 2);
    m.play();
    m.frames(5);
    FirearmBase& gun = *weaponselector::Instance(m.world())->Weapons[2]->getComponent<FirearmBase>();
    // The magazine and the reserve are both emptied, so the gun could not be reloaded without the
    // refill at the respawn.
    gun.currentammo = 0;
    gun.ammo = 0;
    m.player().hitpoints = 0;
    m.seconds(2.f);
    EXPECT_EQ(gun.ammo, 0);  // nothing while it waits
    m.seconds(1.2f);
    ASSERT_FALSE(m.tdm().isplayerDead);
    EXPECT_EQ(m.activeWeapon(), 2);
    // Back with the reserve it started the match with, and able to load it again.
    EXPECT_EQ(gun.ammo + gun.currentammo, roster::find(2)->reserve);
    // The check above adds magazine and reserve because a reload may already have moved rounds
    // from one to the other; the total stays the same.
    EXPECT_TRUE(gun.canreload);
}

TEST(TeamDeathPlayer, WhileThePlayerWaitsTheHealthReadsZeroAndTheGameKeepsItsOwnFigure) {
    TdmWorld m;
    m.play();
    m.frames(5);
    m.player().hitpoints = -60;  // the killing hit overshoots
    m.frames(2);
    ASSERT_TRUE(m.tdm().isplayerDead);
    // Only the text stops at 0; the hit points keep the -60 until the respawn sets them to 40.
    EXPECT_EQ(m.text(m.player().healthtext), "0");
    EXPECT_FLOAT_EQ(m.player().hitpoints, -60.f);
    m.seconds(3.1f);
    ASSERT_FALSE(m.tdm().isplayerDead);
    EXPECT_EQ(m.text(m.player().healthtext), "40");
}

TEST(TeamDeathPlayer, ADeathDuringAReloadIsTakenWhenTheReloadEnds) {
    TdmWorld m;
    m.play();
    InGameProperties* hud = InGameProperties::Instance(m.world());
    ASSERT_NE(hud, nullptr);
    // The HUD passes the reload on to the manager, whose isReload flag holds back the player's
    // death.
    hud->ReloadStart();
    EXPECT_TRUE(m.tdm().isReload);
    m.player().hitpoints = 0;
    m.seconds(1.f);
    EXPECT_FALSE(m.tdm().isplayerDead);
    EXPECT_EQ(m.playerDeaths(), 0);
    // The health is still 0, so the first frame after the reload is enough for the death to be
    // taken and counted.
    hud->ReloadEnd();
    m.frames(1);
    EXPECT_TRUE(m.tdm().isplayerDead);
    EXPECT_EQ(m.playerDeaths(), 1);
}

// ---- the reward ----

TEST(TeamDeathReward, TheAdvertDoublesTheShownRewardAndPaysFiveHundredMoreWonOrLost) {
    for (bool won : {true, false}) {
        TdmWorld m;
        m.play();
        won ? m.score(30, 0) : m.score(0, 31);
        m.seconds(2.2f);
        const int before = m.prefs().getInt(PrefKeys::Cash);
        // The fixture starts without cash, so a win has brought 500 by now and a loss nothing.
        EXPECT_EQ(before, won ? 500 : 0);
        m.tdm().RewardedVideo();
        EXPECT_TRUE(m.tdm().tdmReward);
        // Adds 500 whichever side won, so the total is 1000 after a win and 500 after a loss,
        // while both panels show 1000.
        m.tdm().DoubleTDM_Reward();
        EXPECT_EQ(m.prefs().getInt(PrefKeys::Cash), before + 500) << won;
        EXPECT_EQ(m.text(m.tdm().matchReward[0]), "1000");
        EXPECT_EQ(m.text(m.tdm().matchReward[1]), "1000");
        // The button is switched off afterwards, so the player cannot press it for a second
        // doubling.
        EXPECT_FALSE(m.tdm().doubleReward->getComponent<Button>()->interactable);
    }
}

// ---- maps with pieces missing ----

TEST(TeamDeathBadMap, MissingSpawnPointsBorrowOthersAndAMissingTemplateLeavesItsTeamEmpty) {
    constexpr Placement twoEnemyPoints[] = {{{-8, 0, 30}, 180}, {{8, 0, 30}, 180}};
    {
        TdmWorld m({"ShipmentTdm", twoEnemyPoints, {}, kPlayerPoints, {}});
        // The messages come during set-up, so the capture has to start before play().
        LogCapture log;
        m.play();
        EXPECT_TRUE(log.contains("2 enemy spawn points for 4 soldiers; the points are used again"));
        EXPECT_TRUE(log.contains("no friendly spawn points; the map's other spawn points stand in"));
        EXPECT_EQ(m.tdm().enemyTeamList.size(), 4u);
        EXPECT_EQ(m.tdm().playerTeamList.size(), 3u);
        // The points are reused from the start of the list: with two of them, the third soldier
        // stands on the first again.
        EXPECT_TRUE(near(m.tdm().enemyTeamList[2]->transform().position(), twoEnemyPoints[0].position));
    }
    {
        TdmWorld m({"ShipmentTdm", {}, {}, {}, {}});
        m.enemyTemplate = "NoSuchSoldier";
        LogCapture log;
        m.play();
        EXPECT_TRUE(log.contains("no enemy spawn points; the team has nowhere to start"));
        EXPECT_TRUE(log.contains("no player spawn points; the player stays where it is"));
        EXPECT_TRUE(m.tdm().enemyTeamList.empty());
        // The friendly template does exist, but with no spawn points on the map there are none to
        // borrow, so this team stays empty as well.
        EXPECT_TRUE(m.tdm().playerTeamList.empty());
        // Still a match: the clock ends it.
        m.clock().totalTime = 1.f;
        // One frame takes the clock below 1 and rings the bell; the rest outlasts the closing
        // effect, and the 0-0 score opens the winning panel.
        m.seconds(2.2f);
        EXPECT_TRUE(m.shown(m.tdm().reference[0]));
    }
    {
        TdmWorld m;
        m.enemyTemplate = "NoSuchSoldier";
        LogCapture log;
        m.play();
        EXPECT_TRUE(log.contains("no soldier template 'NoSuchSoldier'; the enemy team plays without soldiers"));
        EXPECT_TRUE(m.tdm().enemyTeamList.empty());
        // A missing template empties only its own team; the other side still starts with three.
        EXPECT_EQ(m.tdm().playerTeamList.size(), 3u);
    }
}

}  // namespace
}  // namespace fl::test
