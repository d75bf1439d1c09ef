// Zombie mode's level set-up on a small level of three: the stored level's layout, start and kill
// target, the other modes in the scene, the kill count, the fixed reward and its doubling, the
// health table by level, tables that lack the level, the heading and the voices, and the waves'
// messages on the HUD.

#include <gtest/gtest.h>

#include "app/runtime/runtime.h"
#include "content/hud/game_hud.h"
#include "content/scenes/map_kit.h"
#include "content/scenes/player_rig.h"
#include "content/sound_setup.h"
#include "content/zombies/zombie_content.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/log.h"
#include "engine/nav/nav_components.h"
#include "engine/prefs/prefs_service.h"
#include "engine/render/render_components.h"
#include "engine/render/render_settings.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "game/core/Layers.h"
#include "game/core/PrefKeys.h"
#include "game/enemies/RotwalkZombieStateManager.h"
#include "game/enemies/WaveSpawner.h"
#include "game/hud/InGameProperties.h"
#include "game/match/GameManager.h"
#include "game/match/LevelManager.h"
#include "game/player/playercontroller.h"
#include "game/player/playerrotate.h"
#include "game/weapons/weaponselector.h"

namespace fl::test {
namespace {

// The scene is registered and loaded under this same number.
constexpr int kScene = 41;

// The per-level lists hold level n at index n - 1; `waves` holds one zombie count per wave. A test
// names just the lists it changes and the others keep these defaults, so two entries in a list
// leave level 3 without one.
struct Tables {
    std::vector<int> health{60, 70, 80};
    std::vector<int> cash{100, 200, 300};
    std::vector<int> target{2, 4, 6};
    std::vector<int> waves{2};
};

// A world whose scene is built from the given tables. Constructing it only registers the scene;
// play() loads it, so a test can set stored values in between, as the reward test does with the
// cash.
class ZombieModeWorld {
public:
    explicit ZombieModeWorld(Tables t = {}) : tables_(std::move(t)) {
        // The callback keeps `this`, so the fixture has to stay where it was constructed.
        world().registerScene(kScene, "ZombieModeFixture", [this](World& w) { build(w); });
    }

    void play(const char* mode, int level) {
        // Mode and level are stored before the load, because the level set-up reads them while the
        // scene starts.
        prefs().setString(PrefKeys::Mode, mode);
        prefs().setInt(PrefKeys::LevelZombie, level);
        ASSERT_TRUE(world().loadScene(kScene));
        // The load is completed here, before the frame, so that frame already runs in the new
        // scene.
        world().finishPendingLoad();
        frames(1);
    }

    World& world() { return rt_.world(); }
    PrefsStore& prefs() { return *prefsOf(world()); }
    LevelManager& level() { return *LevelManager::Instance(world()); }
    GameManager& manager() { return *GameManager::Instance(world()); }
    // Found by path because the other-modes test reads the spawner while its object is still
    // inactive.
    WaveSpawner& spawner() { return *world().findByPath("ZombieController")->getComponent<WaveSpawner>(); }
    InGameProperties& hud() { return *InGameProperties::Instance(world()); }
    GameObject& player() { return *world().find("playerController"); }
    void frames(int n) { rt_.runFrames(n); }
    // The half rounds to the nearest frame: 3.1 s gives 186 frames even if the product falls just
    // under it.
    void seconds(float s) { frames(static_cast<int>(s * 60.f + 0.5f)); }
    template <class F>
    bool runUntil(F done, float limit) {
        // The condition is tested before each frame, so one that already holds costs no frame; a
        // limit of 10 allows 600. It is called once more for the result, so a condition with side
        // effects must bear being repeated.
        for (int i = 0; i < static_cast<int>(limit * 60) && !done(); ++i) frames(1);
        return done();
    }
    // The released zombies of the current wave, alive.
    std::vector<RotwalkZombieStateManager*> released() {
        std::vector<RotwalkZombieStateManager*> out;
        WaveSpawner& s = spawner();
        // After the last wave the index can equal the number of waves, and indexing with it would
        // read past the end.
        if (s._currentWave >= static_cast<int>(s._Waves.size())) return out;
        for (auto& h : s._Waves[static_cast<size_t>(s._currentWave)]._myZombies)
            if (h.get() && h->getComponent<SpawnHelper>()) out.push_back(h->getComponent<RotwalkZombieStateManager>());
        return out;
    }
    // Kills each zombie as it comes until every wave is cleared (false if not within `limit` s).
    bool clearAllWaves(float limit) {
        return runUntil(
            [&] {
                // The killing happens inside the condition, so zombies released in one frame fall
                // before the next. released() returns its own list, which a death cannot change
                // during the loop. The damage is far above the highest health in the tables, 80.
                for (RotwalkZombieStateManager* z : released()) z->ZombieHealthStats.onDamage(100000);
                return spawner().allWavesCleared();
            },
            limit);
    }

private:
    // Runs on each load of the scene. It gives the objects states that the zombie set-up has to
    // change, so a test can tell a set-up that ran from one that did not.
    void build(World& w) {
        content::addSoundController(w);
        content::kit::ground(w, "Floor", Vec3(0.f), Vec2(60, 60), Vec4(0.4f, 0.4f, 0.4f, 1.f));
        w.createObject("NavMesh").addComponent<NavMeshSurface>().layers = static_cast<int>(Layers::bit(Layers::Default));
        GameManager& gm = w.createObject("GameManager").addComponent<GameManager>();
        // The player begins at z = -20 while the level starts lie at z = -5, so standing at a
        // start shows that the set-up moved it. The HUD is built from this player and so comes
        // after it.
        GameObject& player = content::buildPlayer(w, Vec3(0, 0, -20));
        gm.playerController = player.getComponent<playercontroller>();
        const content::GameHud hud = content::buildGameHud(w, player);
        // The list goes by position: gameplay first, then Pause, Complete, Fail and Loading, in
        // the order of the loop below.
        gm.Reference = {hud.gameplay};
        for (const char* name : {"Pause", "Complete", "Fail", "Loading"}) {
            GameObject& panel = w.createObject(name);
            panel.setActive(false);
            gm.Reference.emplace_back(&panel);
        }
        if (hud.properties) hud.properties->animatorController = content::zombieDeathController();

        GameObject& lm = w.createObject("LevelManager");
        LevelManager& level = lm.addComponent<LevelManager>();
        level.gameManager = &gm;
        // Each level gets its own start and angle, so a wrong index shows: level 1 has (0, 0, -5)
        // and 10 degrees, level 3 has (10, 0, -5) and 30. The layouts begin hidden, so an active
        // one was chosen by the set-up.
        for (int i = 0; i < 3; ++i) {
            GameObject& layout = w.createObject("Layout " + std::to_string(i + 1));
            layout.setActive(false);
            level.levelsList.emplace_back(&layout);
            GameObject& start = w.createObject("Start " + std::to_string(i + 1));
            start.transform().setPosition(Vec3(5.f * i, 0, -5));
            level.playerSpwanPosition.emplace_back(&start);
            level.playerRotationAngle.push_back(10.f * (i + 1));
        }
        // These lists may be shorter than the three layouts above; the bad-tables test relies on
        // that.
        level.totalZombie = tables_.target;
        level.levelsCash = tables_.cash;
        level.ZombiesHealth = tables_.health;
        level.totalKillText = hud.totalKill;
        level.currentKill = hud.properties ? hud.properties->currentKill : Handle<Text>();
        level.deadParticlesTemplate = "ZombieDeadParticles";
        // "DayOnly" begins active and "NightOnly" inactive, the reverse of what zombie mode must
        // leave.
        level.disableObj = {&w.createObject("DayOnly")};
        GameObject& night = w.createObject("NightOnly");
        night.setActive(false);
        level.enableObjects = {&night};
        GameObject& heading = w.createObject("Heading");
        heading.setActive(false);
        level.ZombieModeStart = &heading;
        AudioSystem* audio = w.service<AudioSystem>();
        level.zombieVoices = {audio->clips().get("zombie_voice_1"), audio->clips().get("zombie_voice_2")};
        AudioSource& voices = lm.addComponent<AudioSource>();
        // Nothing may sound by itself, as the opening test takes its times from the voices this
        // source starts.
        voices.playOnAwake = false;
        level.zombieAudio = &voices;
        if (GameObject* cam = w.find("playerController/recoilCamera/MainCamera")) {
            level.playerCam = cam->getComponent<Camera>();
            // Not the sky, so that the other-modes test can see the flag change.
            cam->getComponent<Camera>()->clearFlags = CameraClear::SolidColor;
        }
        GameObject& canvas = w.createObject("Screens");
        canvas.addComponent<Canvas>();
        // Makes a named text under the canvas and returns its address for the level's fields.
        auto text = [&](const char* name) {
            GameObject& o = w.createObject(name, &canvas.transform());
            o.addComponent<RectTransform>();
            return &o.addComponent<Text>();
        };
        level.doubleRewardText = text("Reward");
        level.doubleRewardedText = text("Doubled");
        GameObject& button = w.createObject("DoubleButton", &canvas.transform());
        button.addComponent<RectTransform>();
        button.addComponent<Button>();
        level.doubleRewarded = &button;
        // Fog is on beforehand: zombie mode has to keep it and the other modes have to clear it.
        if (RenderSettings* r = w.service<RenderSettings>()) r->fog = true;

        GameObject& controller = w.createObject("ZombieController");
        // Switched off before the spawner is added, so no wave begins until the level set-up
        // activates the controller.
        controller.setActive(false);
        WaveSpawner& s = controller.addComponent<WaveSpawner>();
        s.Target = &player;
        s.WaveStartDelay = 0.5f;
        GameObject& point = w.createObject("Point");
        point.transform().setPosition(Vec3(0, 0, 10));
        s._SpawnPoints.push_back(WaveSpawnPoint{&point, 4, 0});
        // One wave per number, of the plain zombie: {1, 1} makes two waves of one zombie each.
        for (int n : tables_.waves) s._Waves.push_back(Wave{n, {"Zombie"}, {}});
        GameObject& panel = w.createObject("WavesHUD", &canvas.transform());
        panel.addComponent<RectTransform>();
        s.WavesHUD = &panel.addComponent<CanvasGroup>();
        for (const char* name : {"Message", "Band", "Last"}) {
            GameObject& c = w.createObject(name, &panel.transform());
            c.addComponent<RectTransform>();
            // Of the three children, the message alone carries text; the tests find them by these
            // names under Screens/WavesHUD.
            if (std::string(name) == "Message") c.addComponent<Text>();
        }
        panel.setActive(false);
        level.zombieController = &controller;
    }

    // Declared before the runtime, so the tables exist before the scene can be built and outlive
    // the world that was built from them.
    Tables tables_;
    // The store lives in memory, so cash and unlocks do not pass from one test to the next. The
    // step of 1/60 s is what seconds() and runUntil() count on.
    Runtime rt_{RuntimeOptions{":memory:", std::nullopt, 1.0 / 60.0}};
};

TEST(ZombieModeSetUp, TheStoredLevelsLayoutStartAndTargetComeFromItsEntries) {
    // The first and last levels, where an index off by one would miss the lists or pick a
    // neighbour.
    for (int n : {1, 3}) {
        ZombieModeWorld m;
        m.play("Zombie", n);
        LevelManager& l = m.level();
        EXPECT_EQ(l.currentLevel, n);
        // Checks the hidden layouts as well: exactly the one at index n - 1 may be active.
        for (int i = 0; i < 3; ++i) EXPECT_EQ(l.levelsList[static_cast<size_t>(i)]->activeSelf(), i == n - 1) << n;
        EXPECT_TRUE(l.zombieController->activeSelf());
        EXPECT_FALSE(m.world().findByPath("DayOnly")->activeSelf());
        EXPECT_TRUE(m.world().findByPath("NightOnly")->activeSelf());
        EXPECT_NEAR(glm::distance(m.player().transform().position(), Vec3(5.f * (n - 1), 0, -5)), 0.f, 0.05f);
        EXPECT_FLOAT_EQ(playerrotate::Instance(m.world())->rotationX, 10.f * n);
        // The default targets are 2, 4 and 6, which is twice the level number.
        EXPECT_EQ(l.totalKillText->text, std::to_string(2 * n));
        EXPECT_EQ(weaponselector::Instance(m.world())->grenade, LevelManager::kLevelStartGrenades);
        EXPECT_TRUE(m.world().service<RenderSettings>()->fog);  // the zombie layout keeps its fog
    }
}

TEST(ZombieModeSetUp, OtherModesOnlyLoseTheFogAndDrawTheSky) {
    ZombieModeWorld m;
    m.play("Campaign", 2);
    LevelManager& l = m.level();
    // Stays 0 although level 2 was stored: the stored zombie level has no effect in another mode.
    EXPECT_EQ(l.currentLevel, 0);
    EXPECT_FALSE(m.world().service<RenderSettings>()->fog);
    EXPECT_EQ(l.playerCam->clearFlags, CameraClear::Sky);
    EXPECT_FALSE(l.zombieController->activeSelf());
    for (auto& layout : l.levelsList) EXPECT_FALSE(layout->activeSelf());
    EXPECT_TRUE(m.world().findByPath("DayOnly")->activeSelf());
    // Far longer than the 0.5 s start delay, so a spawner that was running would have released
    // something by now.
    m.seconds(6);
    EXPECT_EQ(m.spawner()._totalZombiesSpawned, 0);
}

TEST(ZombieModeKills, TheCountStartsAtZeroAndRisesByOnePerZombieWhateverTheTarget) {
    ZombieModeWorld m(Tables{.waves = {5}});
    m.play("Zombie", 1);  // a target of 2, five zombies to kill
    EXPECT_EQ(m.level().currentZombieKill, 0);
    for (int killed = 1; killed <= 5; ++killed) {
        ASSERT_TRUE(m.runUntil([&] { return !m.released().empty(); }, 10));
        m.released().front()->ZombieHealthStats.onDamage(100000);
        // No frame runs between the damage and this check, so the count and its text must be
        // updated within onDamage itself.
        EXPECT_EQ(m.level().currentZombieKill, killed);
        EXPECT_EQ(m.level().currentKill->text, std::to_string(killed));
    }
    EXPECT_EQ(m.level().totalKillText->text, "2");
}

TEST(ZombieModeReward, TheLastWaveWinsAndPaysTheLevelsRewardOnceThenDoubledOnce) {
    ZombieModeWorld m;
    m.prefs().setInt(PrefKeys::Cash, 1000);
    m.play("Zombie", 2);
    ASSERT_TRUE(m.clearAllWaves(30));
    LevelManager& l = m.level();
    EXPECT_TRUE(m.manager().resultDecided());
    // 1000 at the start plus level 2's entry of 200.
    EXPECT_EQ(m.prefs().getInt(PrefKeys::Cash), 1200);  // the fixed reward: not the HUD's kill reward
    EXPECT_EQ(m.prefs().getInt(PrefKeys::UnlockZombie), 1);
    EXPECT_EQ(l.totalReward, 200);
    EXPECT_EQ(l.doubleRewardText->text, "200");
    EXPECT_EQ(l.doubleRewardedText->text, "400");
    // The victory silences the zombies' voices.
    ASSERT_TRUE(m.runUntil([&] { return !l.zombieAudio->enabled(); }, 8));

    // The cash is read after both calls: 1200 plus a second 200 is 1400, so doubling adds the
    // reward once more, not the doubled sum on top.
    l.GetDoubleReward();
    EXPECT_TRUE(l.isRewarded);
    l.DoubleRewardZombie();  // the advert was watched
    EXPECT_EQ(m.prefs().getInt(PrefKeys::Cash), 1400);
    EXPECT_EQ(l.doubleRewardText->text, "400");
    // With the button dead, the player cannot ask for the doubling again.
    EXPECT_FALSE(l.doubleRewarded->getComponent<Button>()->interactable);
}

TEST(ZombieModeHealth, ReleasedZombiesTakeTheirLevelsHealth) {
    for (int n : {1, 3}) {
        ZombieModeWorld m;
        m.play("Zombie", n);
        ASSERT_TRUE(m.runUntil([&] { return !m.released().empty(); }, 10));
        RotwalkZombieHealth& h = m.released().front()->ZombieHealthStats;
        // The default table as a formula: 60 for level 1 and 80 for level 3.
        EXPECT_EQ(h.Health, 50 + 10 * n);
        EXPECT_EQ(h.CurrentHealth, 50.f + 10.f * n);
    }
}

TEST(ZombieModeBadTables, ALevelTheTablesLackIsOneLinePerTableAndStillPlaysToItsEnd) {
    // Made before the world, so it also catches what is logged while the scene loads.
    LogCapture log;
    // Health, cash and target have two entries each, so level 3 asks for index 2, one past the
    // end.
    ZombieModeWorld m(Tables{.health = {60, 70}, .cash = {100, 200}, .target = {2, 4}, .waves = {2}});
    m.play("Zombie", 3);
    EXPECT_TRUE(log.contains("totalZombie has no entry for zombie level 3 (2 entries)"));
    // Both zombies must be out before the lines are counted: one line after two releases shows
    // that the warning is not repeated per zombie.
    ASSERT_TRUE(m.runUntil([&] { return m.released().size() == 2; }, 10));
    for (RotwalkZombieStateManager* z : m.released()) EXPECT_EQ(z->ZombieHealthStats.Health, 50);  // their own
    int healthLines = 0;
    // The comparison adds 1 for each line that matches.
    for (const LogLine& line : log.lines()) healthLines += line.text.find("ZombiesHealth has no entry") != std::string::npos;
    EXPECT_EQ(healthLines, 1);
    ASSERT_TRUE(m.clearAllWaves(20));
    EXPECT_TRUE(m.manager().resultDecided());
    EXPECT_TRUE(log.contains("levelsCash has no entry for zombie level 3"));
    // With no cash entry the win pays nothing, and the store began empty.
    EXPECT_EQ(m.prefs().getInt(PrefKeys::Cash), 0);
}

TEST(ZombieModeOpening, TheHeadingShowsForTwoSecondsAndTheVoicesComeOnA19SecondCycle) {
    ZombieModeWorld m;
    m.play("Zombie", 1);
    // Taken after play() has run its first frame, so the times below may lie a frame off; the
    // tolerance of 0.05 s is three frames.
    const float from = m.world().time().time();
    GameObject& heading = *m.world().findByPath("Heading");
    AudioSource& voices = *m.level().zombieAudio;
    std::vector<float> shown, heard;
    size_t sounding = 0;
    // 24 s takes in the first voice of the second cycle, at 4 + 19 = 23 s, and ends before that
    // cycle's second one, at 30 s.
    for (int i = 0; i < 24 * 60; ++i) {
        m.frames(1);
        const float t = m.world().time().time() - from;
        // Adds a time for each frame the heading is up, so the first and last entries are when it
        // appeared and when it was last seen.
        if (heading.activeSelf()) shown.push_back(t);
        // A rise in the count marks a new voice, even if an earlier one is still sounding. The old
        // count is renewed each frame, so a voice that ends lets the next rise show.
        if (voices.oneShotCount() > sounding) heard.push_back(t);
        sounding = voices.oneShotCount();
    }
    ASSERT_FALSE(shown.empty());
    EXPECT_NEAR(shown.front(), 3.f, 0.05f);  // the headless frame is a real 1/60 s too
    EXPECT_NEAR(shown.back(), 5.f, 0.05f);
    ASSERT_EQ(heard.size(), 3u);
    EXPECT_NEAR(heard[0], 4.f, 0.05f);
    EXPECT_NEAR(heard[1], 11.f, 0.05f);
    EXPECT_NEAR(heard[2], 23.f, 0.05f);
}

TEST(ZombieModeMessages, TheSecondOfTwoWavesResetsTheHudsKillsAndTheLastEndsInSlowMotion) {
    ZombieModeWorld m(Tables{.waves = {1, 1}});
    m.play("Zombie", 1);
    ASSERT_TRUE(m.runUntil([&] { return !m.released().empty(); }, 10));
    // Set by hand to a count that one kill could not give, so the zeros below can only come from
    // the reset between the waves.
    m.hud().bodyShotIndex = 5;
    m.hud().currentKill->text = "5";
    m.released().front()->ZombieHealthStats.onDamage(100000);
    ASSERT_TRUE(m.runUntil([&] { return m.spawner().messages().back() == "Wave 2/2"; }, 10));
    EXPECT_EQ(m.hud().bodyShotIndex, 0);
    EXPECT_EQ(m.hud().currentKill->text, "0");
    // Shown with "Wave 2/2", as the second wave is the last; it must be gone again once the waves
    // are cleared.
    EXPECT_TRUE(m.world().findByPath("Screens/WavesHUD/Last")->activeSelf());
    ASSERT_TRUE(m.clearAllWaves(10));
    m.frames(1);
    EXPECT_FLOAT_EQ(m.world().time().timeScale(), 0.1f);
    Text& message = *m.world().findByPath("Screens/WavesHUD/Message")->getComponent<Text>();
    EXPECT_EQ(message.text, "CLEAR");
    EXPECT_EQ(message.fontSize, 60);
    EXPECT_FALSE(m.world().findByPath("Screens/WavesHUD/Last")->activeSelf());
    // At a time scale of 0.1 these 186 frames are just 0.31 s of game time, so the return to full
    // speed has to be timed in real seconds.
    m.seconds(3.1f);  // real seconds: the headless frame is a real 1/60 s
    EXPECT_FLOAT_EQ(m.world().time().timeScale(), 1.f);
}

}  // namespace
}  // namespace fl::test
