// The match lifecycle on a small soldier level: the opening per mode, the release order, the
// result sequences and their panels, the buttons, bomb defusal, and bad keys.

#include <climits>

#include "match_fixture.h"

#include "engine/device/device.h"
#include "engine/input/input.h"
#include "engine/input/scripted_input.h"

namespace fl::test {
namespace {

// ---- the opening ----

TEST_F(MatchTest, TheOpeningPlacesAndTurnsThePlayerAsEachModeSays) {
    struct Case {
        const char* mode;
        const char* campaign;
        std::string_view key;
        float yaw;  // Shipment turns by the record's angle, the others by the spawn's facing
    };
    const Case cases[] = {{"Campaign", "Shipment", PrefKeys::Level, 40.f},
                          {"Campaign", "Desert", PrefKeys::LevelDesert, 120.f},
                          {"Campaign", "Snow", PrefKeys::LevelSnow, 120.f},
                          {"BombDiffuse", "", PrefKeys::LevelBDiffuse, 120.f}};
    // Each case builds its own world, so stored keys and the loaded scene do not carry over to the
    // next.
    for (const Case& c : cases) {
        MatchWorld m;
        // The two levels differ in soldiers, wave and spawn, so playing the first by mistake would
        // show in the checks below.
        m.table = {makeLevel(2, 1), makeLevel(5, 2, Placement{Vec3(6, 0, -4), 120.f})};
        // makeLevel copies the spawn's yaw into this angle. Setting it to 40 while the spawn faces
        // 120 separates the two sources, so the yaw check shows which one the mode used.
        m.table[1].playerRotationAngle = 40.f;
        m.play(c.mode, c.campaign, c.key, 2);
        EXPECT_EQ(m.manager().currentLevel, 2) << c.mode << c.campaign;
        // play() has already run one frame, so the position is compared with a 5 cm tolerance
        // instead of exactly.
        EXPECT_NEAR(glm::distance(m.player().transform().position(), Vec3(6, 0, -4)), 0.f, 0.05f) << c.mode << c.campaign;
        EXPECT_FLOAT_EQ(playerrotate::Instance(m.world())->rotationX, c.yaw) << c.mode << c.campaign;
        EXPECT_EQ(weaponselector::Instance(m.world())->grenade, 10);
        // The label shows all five soldiers of the level, not the two that start awake.
        EXPECT_EQ(m.manager().totalKill->text, "5");
        EXPECT_EQ(m.manager().levelNumber->text, "2");
        EXPECT_EQ(m.panel(), GameManager::kGameplayPanel);
        // The stored key and GameManager count levels from 1, LevelsController from 0, so level 2
        // is index 1 here.
        EXPECT_EQ(m.levels().currentLevel, 1);
    }
}

TEST(MatchOpening, TheNextButtonIsHiddenOnlyOnAModesLastLevel) {
    struct Case {
        const char* mode;
        const char* campaign;
        std::string_view key;
        int level;
        bool nextShown;
    };
    // The table keeps its default single level in every case, yet level 35 shows the button and 36
    // hides it. The limit therefore belongs to the mode, not to the length of the table.
    const Case cases[] = {{"Campaign", "Shipment", PrefKeys::Level, 36, false},
                          {"Campaign", "Shipment", PrefKeys::Level, 35, true},
                          {"Campaign", "Desert", PrefKeys::LevelDesert, 30, false},
                          {"Campaign", "Desert", PrefKeys::LevelDesert, 29, true},
                          {"Campaign", "Snow", PrefKeys::LevelSnow, 15, false},
                          {"BombDiffuse", "", PrefKeys::LevelBDiffuse, 15, false},
                          {"BombDiffuse", "", PrefKeys::LevelBDiffuse, 14, true}};
    for (const Case& c : cases) {
        MatchWorld m;
        m.play(c.mode, c.campaign, c.key, c.level);
        EXPECT_EQ(m.manager().nextState->activeSelf(), c.nextShown) << c.mode << c.campaign << " " << c.level;
    }
}

// ---- the release order ----

// With enemiesWave k the first k soldiers are awake; deaths inside the opening wave wake nobody,
// after that each death wakes the next, and the last one wins the level.
TEST(MatchRelease, EachDeathWakesTheFirstRemainingSoldier) {
    struct Case {
        int wave;
        // The first row is the opening, before any death; each later row follows one more kill.
        std::vector<std::vector<bool>> afterEachDeath;  // awake flags of the living, in spawn order
    };
    // Traced for wave 2 with four soldiers: two are awake; the first death leaves one awake and
    // wakes nobody; the second leaves none of the opening wave, so the third soldier wakes; the
    // third death wakes the fourth, and the fourth wins.
    const Case cases[] = {
        {1, {{true, false, false, false}, {true, false, false}, {true, false}, {true}}},
        {2, {{true, true, false, false}, {true, false, false}, {true, false}, {true}}},
        {3, {{true, true, true, false}, {true, true, false}, {true, false}, {true}}},
        {4, {{true, true, true, true}, {true, true, true}, {true, true}, {true}}},
    };
    for (const Case& c : cases) {
        MatchWorld m;
        m.table = {makeLevel(4, c.wave)};
        m.playShipment(1);
        for (const auto& expected : c.afterEachDeath) {
            EXPECT_EQ(m.awake(), expected) << "wave " << c.wave;
            EXPECT_FALSE(m.manager().resultDecided());
            // The kill takes the earliest awake soldier in spawn order, so the remaining flags
            // shift left by one before anyone is woken.
            m.killFirstAwake();
            m.frames(1);
        }
        EXPECT_TRUE(m.living().empty());
        // The result is decided within one frame of the last death, well before any panel opens.
        EXPECT_TRUE(m.manager().resultDecided()) << "wave " << c.wave;
    }
}

TEST_F(MatchTest, ASoldierThatIsNotTheLevelsReleasesNobody) {
    match.table = {makeLevel(2, 1)};
    match.playShipment(1);
    // Made straight from the template, so it never enters the level's totalEnemies list. Its death
    // must neither wake the second soldier nor count towards the win.
    GameObject* stray = match.world().instantiate("EnemyA", Vec3(0, 0, 10));
    stray->setActive(true);
    match.frames(1);
    match.kill(*stray);
    EXPECT_EQ(match.awake(), (std::vector<bool>{true, false}));
    EXPECT_FALSE(match.manager().resultDecided());
}

TEST_F(MatchTest, APostOffTheMeshIsSkippedWithOneLineAndTheCountFollows) {
    // Must be set before the level is played, because the fixture reads it while building the
    // scene.
    match.navMesh = true;
    match.table = {makeLevel(3, 2)};
    // Posts 1 and 3 are spoiled and only the middle soldier is placed. The record still asks for a
    // wave of 2, more than the one soldier left, so the release order and the win have to follow
    // the soldiers placed rather than the record.
    match.table[0].enemiesPosition[0].position = Vec3(0, 6, 30);      // in the air
    match.table[0].enemiesPosition[2].position = Vec3(200, 0, 30);     // past the floor
    LogCapture log;
    match.playShipment(1);
    EXPECT_EQ(match.living().size(), 1u);
    EXPECT_EQ(match.awake(), (std::vector<bool>{true}));
    EXPECT_EQ(match.manager().totalKill->text, "1");
    EXPECT_EQ(log.count(LogLevel::Error), 2);
    EXPECT_TRUE(log.contains("level 1, enemy 1: the post (0 6 30) is off the navigation mesh; skipped"));
    match.killFirstAwake();
    match.frames(1);
    EXPECT_TRUE(match.manager().resultDecided());  // the level still ends
}

TEST_F(MatchTest, AnUnknownEnemyTypeTakesTheLastTypeResolved) {
    match.table = {makeLevel(3, 3)};
    // B resolves first; 9 and -1 match no type, so both following soldiers repeat B. One value
    // lies above the known types and one below.
    match.table[0].enemiesType = {EnemyType::B, static_cast<EnemyType>(9), static_cast<EnemyType>(-1)};
    match.playShipment(1);
    ASSERT_EQ(match.living().size(), 3u);
    for (GameObject* g : match.living()) EXPECT_EQ(g->name, "EnemyB(Clone)");
    EXPECT_EQ(match.levels().x, 2);
}

// ---- the result ----

TEST_F(MatchTest, AWinRecordsProgressThenOpensTheCompletePanelAndStopsTime) {
    match.table = {makeLevel(1, 1)};
    match.prefs().setInt(PrefKeys::Unlock, 0);
    match.playShipment(1);
    match.killFirstAwake();
    match.frames(1);
    // Progress and cash are already stored one frame after the death, before the effect or the
    // panel appears.
    EXPECT_EQ(match.prefs().getInt(PrefKeys::Unlock), 1);
    EXPECT_EQ(match.prefs().getInt(PrefKeys::SelectedLevel), 1);
    EXPECT_EQ(match.prefs().getInt(PrefKeys::Cash), 550);  // the reward and the body shot's 50

    // The checks sit about 0.1 s either side of each step. The effect is due at 2 s and tested at
    // 1.9 and 2.1; the panel is due at 2 + 2.5 + 1 = 5.5 s and tested at 5.6.
    match.seconds(1.9f);
    EXPECT_FALSE(match.shown("GameUI/WinEffect"));
    match.seconds(0.2f);
    EXPECT_TRUE(match.shown("GameUI/WinEffect"));  // 2 s after the win
    EXPECT_EQ(match.panel(), GameManager::kGameplayPanel);
    match.seconds(3.5f);  // 2.5 s of effect, then 1 s more
    EXPECT_EQ(match.panel(), GameManager::kCompletePanel);
    EXPECT_FALSE(match.shown("GameUI/WinEffect"));
    EXPECT_EQ(match.timeScale(), 0.f);
    // Frames keep running while game time stands still, so these ten seconds show that nothing
    // restarts the clock or changes the panel by itself.
    match.seconds(10);
    EXPECT_EQ(match.timeScale(), 0.f);  // until a button loads a scene
    EXPECT_EQ(match.panel(), GameManager::kCompletePanel);
}

TEST_F(MatchTest, ALossShowsTheDefeatThenTheFailPanelAndAWinAfterItIsIgnored) {
    match.playShipment(1);
    // The loss is called directly and nobody is shot, so the cash further down is the 500 reward
    // alone, without the 50 a body shot adds.
    match.manager().GameFail();
    EXPECT_TRUE(match.shown("GameUI/DefeatEffect"));
    match.seconds(1.9f);
    // Unlike a win, which pays at once, a loss pays only when its panel opens at about 2 s.
    EXPECT_EQ(match.prefs().getInt(PrefKeys::Cash), 0);
    match.seconds(0.2f);
    EXPECT_EQ(match.panel(), GameManager::kFailPanel);
    EXPECT_FALSE(match.shown("GameUI/DefeatEffect"));
    EXPECT_EQ(match.timeScale(), 0.f);
    // A lost level still runs the reward computation, shown on the panel.
    EXPECT_EQ(match.prefs().getInt(PrefKeys::Cash), 500);
    EXPECT_EQ(match.world().findByPath("GameUI/FailPanel/Card/RewardText")->getComponent<Text>()->text, "500");

    LogCapture quiet;
    // The first result stands: completing the level after the loss leaves Unlock at 0 and only
    // logs a line.
    match.manager().GameComplete();
    EXPECT_EQ(match.prefs().getInt(PrefKeys::Unlock), 0);
    EXPECT_TRUE(quiet.contains("already decided"));
}

// ---- buttons ----

TEST_F(MatchTest, PauseStopsTimeAndResumeBringsTheHudBack) {
    match.playShipment(1);
    match.manager().Pause();
    EXPECT_EQ(match.panel(), GameManager::kPausePanel);
    EXPECT_EQ(match.timeScale(), 0.f);
    EXPECT_TRUE(playerrotate::Instance(match.world())->stop);  // the cursor is free for the buttons
    match.manager().Resume();
    EXPECT_EQ(match.panel(), GameManager::kGameplayPanel);
    EXPECT_EQ(match.timeScale(), 1.f);
    EXPECT_FALSE(playerrotate::Instance(match.world())->stop);
    // StartMission has to lift a pause as well, so it is called from the paused state.
    match.manager().Pause();
    match.manager().StartMission();
    EXPECT_EQ(match.timeScale(), 1.f);

    // On a keyboard, P pauses and resumes.
    ScriptedInput& keys = match.world().service<Input>()->scripted();
    // Two presses, the first to pause and the second to resume. Each is held for one frame and
    // released for one, so the second counts as a new press and not as the first still held.
    for (int panel : {GameManager::kPausePanel, GameManager::kGameplayPanel}) {
        keys.holdKey(Key::P);
        match.frames(1);
        keys.releaseKey(Key::P);
        match.frames(1);
        EXPECT_EQ(match.panel(), panel);
    }
    EXPECT_EQ(match.timeScale(), 1.f);
}

TEST_F(MatchTest, NextWritesTheNextLevelAndLoadsTheModesSceneBehindTheLoadingPanel) {
    match.table = {makeLevel(1, 1), makeLevel(1, 1)};
    match.play("Campaign", "Snow", PrefKeys::LevelSnow, 1);
    match.killFirstAwake();
    // Long enough for the whole win sequence, which ends at about 5.5 s with time stopped. Next is
    // then tried from that stopped state.
    match.seconds(6);
    ASSERT_EQ(match.timeScale(), 0.f);
    match.manager().Next();
    // The key is written as soon as the button is used, while the scene changes only after the
    // wait: still the old one at 3.4 s, the new one by 3.6 s.
    EXPECT_EQ(match.prefs().getInt(PrefKeys::LevelSnow), 2);
    EXPECT_EQ(match.timeScale(), 1.f);
    EXPECT_EQ(match.panel(), GameManager::kLoadingPanel);
    match.seconds(3.4f);
    EXPECT_EQ(match.world().activeScene().buildIndex, kFixtureScene);
    match.seconds(0.2f);
    EXPECT_EQ(match.world().activeScene().buildIndex, 5);  // Snow's scene, whatever scene this was
}

TEST_F(MatchTest, RestartReloadsThisSceneAndHomeGoesToTheMenu) {
    match.playShipment(1);
    match.manager().Pause();
    match.manager().Restart();
    // Just over the wait of about 3.5 s behind the loading panel, which Restart and Home share
    // with Next.
    match.seconds(3.6f);
    EXPECT_EQ(match.world().activeScene().name, "MatchFixture");
    // The match was paused before the restart, so seeing the gameplay panel shows the scene was
    // built again instead of carrying the pause over.
    EXPECT_EQ(match.panel(), GameManager::kGameplayPanel);  // a fresh match
    match.manager().Home();
    match.seconds(3.6f);
    EXPECT_EQ(match.world().activeScene().buildIndex, kFixtureMenu);
}

TEST_F(MatchTest, CustomLinkOpensOnlyWebAddresses) {
    match.playShipment(1);
    std::vector<std::string> opened;
    // Replaces the opener with one that only records, so the test can compare the exact addresses
    // and no browser starts.
    deviceOf(match.world())->setAddressOpener([&](const std::string& a) {
        opened.push_back(a);
        return true;
    });
    LogCapture quiet;
    // Two of the seven pass, and the scheme may be in capitals. The other five are refused with
    // one Error line each: another scheme, a command-line switch, a space inside the address, a
    // script, and a scheme with no host after it.
    for (const char* link : {"https://example.org/privacy", "HTTP://example.org", "file:///etc/passwd",
                             "--help", "https://example.org/a b", "javascript:alert(1)", "https://"})
        match.manager().CustomLink(link);
    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.org/privacy", "HTTP://example.org"}));
    EXPECT_EQ(quiet.count(LogLevel::Error), 5);
}

// ---- bomb defusal ----

TEST_F(MatchTest, BombDefusalIsWonByHoldingTheBombNotByKills) {
    match.table = {makeLevel(1, 1), makeLevel(2, 1)};
    match.play("BombDiffuse", "", PrefKeys::LevelBDiffuse, 2);
    // Only the bomb belonging to the level being played is switched on.
    EXPECT_FALSE(match.shown("Bomb 1"));
    EXPECT_TRUE(match.shown("Bomb 2"));
    // The level has two soldiers and a wave of 1, so clearing it relies on the first death waking
    // the second soldier in this mode too.
    while (!match.living().empty()) {
        match.killFirstAwake();
        match.frames(1);
    }
    // Longer than the full win sequence of a soldier level, so a win from kills would have shown
    // by now.
    match.seconds(8);
    EXPECT_FALSE(match.manager().resultDecided());

    BombDiffuse& bomb = *match.world().findByPath("Bomb 2")->getComponent<BombDiffuse>();
    // The trigger box is 4 m wide and centred on the bomb at z = 12, so it covers z from 10 to 14.
    // The player stands inside it here and well outside at z = 0.
    match.player().transform().setPosition(Vec3(0, 0, 12));
    match.seconds(3);
    EXPECT_GT(bomb.stayValue, 100);
    EXPECT_TRUE(match.shown("GameUI/BombSlider"));
    match.player().transform().setPosition(Vec3(0, 0, 0));  // stepping out starts over
    match.frames(3);
    EXPECT_EQ(bomb.stayValue, 0);
    EXPECT_FALSE(match.shown("GameUI/BombSlider"));
    match.player().transform().setPosition(Vec3(0, 0, 12));
    // Counting starts as the player steps back in. If the earlier three seconds had been kept, the
    // bomb would be defused in clearly fewer steps than kStepsToDefuse.
    const uint64_t from = match.world().time().fixedStepCount();
    ASSERT_TRUE([&] {
        // The limit of 600 frames, ten seconds, makes a bomb that never defuses fail the test
        // instead of hanging it.
        for (int i = 0; i < 60 * 10 && !match.manager().resultDecided(); ++i) match.frames(1);
        return match.manager().resultDecided();
    }());
    const uint64_t steps = match.world().time().fixedStepCount() - from;
    // Measured in fixed steps, not frames. The margin of 3 allows for the step in which the entry
    // is noticed and for checking the result only once a frame.
    EXPECT_NEAR(static_cast<double>(steps), BombDiffuse::kStepsToDefuse, 3.0);
    EXPECT_EQ(match.prefs().getInt(PrefKeys::UnlockBDiffuse), 1);
}

// ---- bad keys and modes ----

TEST(MatchBadKeys, AnOutOfRangeLevelKeyPlaysTheNearestLevelWithOneLine) {
    struct Case {
        int stored;
        int played;
    };
    // Covers one past each end of the range and both extremes of int. INT_MIN matters because
    // taking 1 from it to get an index, before holding it to the range, would overflow.
    for (const Case c : {Case{0, 1}, Case{-1, 1}, Case{37, 36}, Case{INT_MAX, 36}, Case{INT_MIN, 1}}) {
        MatchWorld m;
        // The table has all 36 levels, so the stored key is the only thing out of range. The last
        // level gets 4 soldiers instead of 2, so the soldier count confirms which level was really
        // built.
        m.table.assign(36, makeLevel(2, 1));
        m.table[35] = makeLevel(4, 1);
        LogCapture log;
        m.playShipment(c.stored);
        EXPECT_EQ(m.manager().currentLevel, c.played) << c.stored;
        EXPECT_EQ(m.levels().currentLevel, c.played - 1) << c.stored;
        EXPECT_EQ(m.living().size(), c.played == 36 ? 4u : 2u) << c.stored;
        // Several objects depend on the level, but the bad key is still reported only once.
        EXPECT_EQ(log.count(LogLevel::Error), 1) << c.stored;
        // The store's readers hold the key to its range, with the one line naming it.
        EXPECT_TRUE(log.contains(str("'Level' holds ", c.stored, ", outside 1 to 36; it reads as ", c.played))) << c.stored;
    }
}

TEST(MatchBadKeys, AnUnknownModeOrEnvironmentSetsNothingUp) {
    // The level key holds a valid 1 in each case, so the mode or environment alone stops the
    // setup.
    for (auto [mode, campaign] : {std::pair{"Arcade", ""}, std::pair{"Campaign", "Mars"}, std::pair{"TeamDeath", ""}}) {
        MatchWorld m;
        m.play(mode, campaign, PrefKeys::Level, 1);
        EXPECT_EQ(m.manager().currentLevel, 0) << mode << campaign;
        EXPECT_TRUE(m.living().empty()) << mode << campaign;
        EXPECT_TRUE(m.world().findObjectsOfType<SoldierHealth>(true).empty()) << mode << campaign;
        // Nothing was set up, so the button must not advance any key: Level still reads 1.
        m.manager().Next();  // does nothing
        EXPECT_EQ(m.prefs().getInt(PrefKeys::Level), 1);
    }
}

// ---- the sky ----

TEST_F(MatchTest, TheSkyTurnsWithGameTimeOutsideZombieMode) {
    match.playShipment(1);
    match.seconds(2);
    RenderSettings& look = *match.world().service<RenderSettings>();
    // The rotation equals the game time in seconds. If the value was never set, the default of -1
    // is returned, far from the 2 or so expected.
    EXPECT_NEAR(look.skybox.getFloat("_Rotation", -1.f), match.world().time().time(), 1e-4);

    MatchWorld zombie;
    zombie.play("Zombie", "", PrefKeys::LevelZombie, 3);
    zombie.seconds(2);
    // Looks for the property itself, not a value of 0, so it shows that zombie mode never writes
    // the rotation.
    EXPECT_FALSE(zombie.world().service<RenderSettings>()->skybox.hasFloat("_Rotation"));
}

}  // namespace
}  // namespace fl::test
