// The main menu: first-run keys, the level grids against the progress keys, the 1-based level
// numbering, the launch road of each mode, and stored values out of range.

#include "menu_fixture.h"

#include "engine/device/device.h"
#include "engine/input/input.h"
#include "game/menu/LoadLevel.h"

namespace fl::test {
namespace {

// Drives the main menu as a save file and a player would: keys are written first, opening the menu
// reads them, and clicks or direct calls are then checked against the panel number, the stored
// keys and the scene asked for. Keys that are to shape the opening must therefore be set before
// open(). Tests with a table of cases give each row its own MenuRun, so no key carries over from
// one row to the next. launched() reads -1 until a load is asked for, which lets the delays be
// tested from both sides.
const std::string kGrid = "MenuCanvas/PlayPanel/CampaignView/";

// Takes the number as it stands in the object's name, counted from 1: the button for 7 is
// ShipmentLevel7, and clicking it stores Level 7.
std::string shipmentButton(int level) { return kGrid + "ShipmentGrid/ShipmentLevel" + std::to_string(level); }

// No key is written before open(), so the values read here were put there by the menu's own start.
TEST_F(MenuTest, AFreshInstallWritesTheChoicesAndOpensOnlyTheFirstLevelOfEveryGrid) {
    m.open();
    EXPECT_EQ(m.prefs().getString(PrefKeys::Mode), "Campaign");
    EXPECT_EQ(m.prefs().getString(PrefKeys::CampaignMode), "Shipment");
    EXPECT_EQ(m.prefs().getString(PrefKeys::TDMEnv), "ShipmentTdm");
    // The daily reward is due on a fresh install; the tutorial's welcome is over it.
    EXPECT_EQ(m.panel(), 13);
    EXPECT_TRUE(m.shown("MenuCanvas/MenuTutorial/Welcome"));
    for (const auto* grid : {&m.menu()->levels, &m.menu()->levelsSand, &m.menu()->levelsSnow, &m.menu()->levelsZombie,
                             &m.menu()->levelsBDiffuse}) {
        // An empty list would run the loop below zero times and pass without checking a button.
        ASSERT_FALSE(grid->empty());
        for (size_t i = 0; i < grid->size(); ++i)
            EXPECT_EQ((*grid)[i]->getComponent<Button>()->interactable, i == 0) << (*grid)[i]->path();
    }
    // These sizes set the limits used further down: 35 is the last Shipment index, and 31 is the
    // first Desert level number out of range.
    EXPECT_EQ(m.menu()->levels.size(), 36u);
    EXPECT_EQ(m.menu()->levelsSand.size(), 30u);
    EXPECT_EQ(m.menu()->levelsSnow.size(), 15u);
    EXPECT_EQ(m.menu()->levelsZombie.size(), 15u);
    EXPECT_EQ(m.menu()->levelsBDiffuse.size(), 15u);
    EXPECT_TRUE(m.menu()->shipmentPanel->activeSelf());
    EXPECT_FALSE(m.menu()->sandWorldPanel->activeSelf());
    // Campaign, ShipmentTdm and Shipment are entry 0 of their highlight lists, in step with the
    // three strings checked at the top.
    EXPECT_TRUE(m.menu()->modeSelectedBorder[0]->activeSelf());
    EXPECT_TRUE(m.menu()->tdmSelectedMap[0]->activeSelf());
    EXPECT_TRUE(m.menu()->levelCheckPanel[0]->activeSelf());
}

TEST_F(MenuTest, TheGridsFollowTheProgressKeys) {
    // Unlock is the highest open index, not a count: 5 opens buttons 0 to 5, which is six levels.
    // With 36 the limit is the last button, 35.
    struct Case {
        int unlock, selected, openUpTo;  // buttons 0..openUpTo accept taps
    } cases[] = {{0, 0, 0}, {5, 5, 5}, {12, 12, 12}, {36, 35, 35}};
    for (const Case& c : cases) {
        MenuRun run;
        run.prefs().setInt(PrefKeys::Unlock, c.unlock);
        run.prefs().setInt(PrefKeys::SelectedLevel, c.selected);
        run.open();
        const auto& grid = run.menu()->levels;
        for (int i = 0; i < 36; ++i) {
            GameObject& b = *grid[static_cast<size_t>(i)];
            EXPECT_EQ(b.getComponent<Button>()->interactable, i <= c.openUpTo) << "unlock " << c.unlock << " button " << i;
            // Locked buttons hide their number and stripe; the next level's frame is shown.
            EXPECT_EQ(b.transform().children()[1]->gameObject().activeSelf(), i <= c.openUpTo);
            // One button alone may show this child. In the row {36, 35, 35} it is the last button
            // of the grid.
            EXPECT_EQ(b.transform().children()[0]->gameObject().activeSelf(), i == c.selected);
        }
    }
}

TEST_F(MenuTest, TheSnowGridShowsTheChildrenOfOpenButtonsAndHidesLockedOnes) {
    m.prefs().setInt(PrefKeys::UnlockSnow, 3);
    m.prefs().setInt(PrefKeys::SelectedLevel4, 3);
    m.open();
    m.at(kGrid + "SnowGrid/SnowLevel2/Open")->setActive(false);  // as a scene might leave it
    // Unlock keeps its fresh value here, so ShipmentLevel1 is the next level's button, and
    // UnlockLevels() is expected to switch this child on again.
    m.at(kGrid + "ShipmentGrid/ShipmentLevel1/Open")->setActive(false);
    // open() has already laid out the grids, so both calls are repeated to act on the children
    // switched off by hand.
    m.menu()->UnlockSnowLevels();
    m.menu()->UnlockLevels();
    // The other grids leave the children of open buttons as the scene has them (the next level's
    // button is shown whole).
    EXPECT_TRUE(m.at(kGrid + "ShipmentGrid/ShipmentLevel1/Open")->activeSelf());
    for (int i = 0; i < 15; ++i) {
        GameObject& b = *m.menu()->levelsSnow[static_cast<size_t>(i)];
        // UnlockSnow 3 leaves child 2 showing on buttons 0 to 3 and hidden on the other eleven.
        EXPECT_EQ(b.transform().children()[2]->gameObject().activeSelf(), i <= 3) << i;
    }
}

TEST_F(MenuTest, StoredProgressOutOfRangeLogsAndKeepsTheMenuUsable) {
    m.prefs().setInt(PrefKeys::Unlock, 99);
    m.prefs().setInt(PrefKeys::SelectedLevel, 99);
    m.prefs().setInt(PrefKeys::SelectedLevel3, -4);
    m.prefs().setString(PrefKeys::Mode, "Arcade");
    m.prefs().setString(PrefKeys::TDMEnv, "Moon");
    m.prefs().setInt(PrefKeys::Cash, -50);
    m.open();
    // The store's readers hold each to its key's range, with one line naming the key.
    EXPECT_TRUE(m.log().contains("'Unlock' holds 99"));
    EXPECT_TRUE(m.log().contains("'SelectedLevel' holds 99"));
    EXPECT_TRUE(m.log().contains("'SelectedLevel3' holds -4"));
    EXPECT_TRUE(m.log().contains("stored Mode 'Arcade' is no mode"));
    EXPECT_TRUE(m.log().contains("stored TDMEnv 'Moon' is no map"));
    EXPECT_EQ(m.menu()->Cash[0]->text, "0");
    // Nothing the player owns is rewritten: the rows are as they were, though they read in range.
    EXPECT_EQ(m.prefs().getInt(PrefKeys::Cash), 0);
    // The key rules are what turn -50 into 0 on reading. With an empty set getInt() returns the
    // row itself, and the rules are put back afterwards so that the rest of the test reads as
    // before.
    m.prefs().setKeyRules({});
    EXPECT_EQ(m.prefs().getInt(PrefKeys::Cash), -50);
    m.prefs().setKeyRules(PrefKeys::all);
    EXPECT_EQ(m.prefs().getString(PrefKeys::Mode), "Arcade");
    // Unlock 99 opens the whole grid, as 36 does in the grid test.
    for (const auto& b : m.menu()->levels) EXPECT_TRUE(b->getComponent<Button>()->interactable);
    // An unknown mode launches nothing.
    m.menu()->SelectedMode();
    // Five seconds outlast the longest launch delay, 4 s for TeamDeath, so a launch still waiting
    // would have shown by now.
    m.seconds(5);
    EXPECT_EQ(m.launched(), -1);
    EXPECT_TRUE(m.log().contains("stored Mode 'Arcade' is no mode; nothing is launched"));
}

TEST_F(MenuTest, LevelButtonKStoresLevelKPlusOneAndTheShopLaunchesIt) {
    m.prefs().setInt(PrefKeys::Unlock, 7);
    m.prefs().setInt(PrefKeys::SelectedLevel, 7);
    m.open();
    // The welcome lies over the daily reward panel, so it is closed first, then the reward, before
    // Home can be clicked.
    m.click("MenuCanvas/MenuTutorial/Welcome/Card/GotIt");
    m.click("MenuCanvas/DailyRewardPanel/Back");
    m.click("MenuCanvas/Home/Buttons/Play");
    EXPECT_EQ(m.panel(), 1);
    m.click(shipmentButton(7));
    EXPECT_EQ(m.prefs().getInt(PrefKeys::Level), 7);
    EXPECT_EQ(m.panel(), 2);
    // Equip leads on from here to panel 8 and a launch. After WeaponIn() from home the same step
    // returns to panel 1 and starts no level.
    EXPECT_FALSE(m.menu()->isWeaponOpen);
    m.click("MenuCanvas/WeaponShop/ShopDisplay/WeaponCard/Equip");
    EXPECT_EQ(m.panel(), 8);
    m.seconds(3.4f);
    EXPECT_EQ(m.launched(), -1) << "the loading panel stays 3.5 s";
    m.seconds(0.2f);
    EXPECT_EQ(m.launched(), 2);
}

TEST_F(MenuTest, EveryModeLaunchesItsScene) {
    // Scenes are shared between modes: 5 serves Campaign Snow, BombDiffuse and SnowTdm, and 3
    // serves Campaign Desert and DesertTdm.
    struct Case {
        const char* mode;
        const char* campaign;
        const char* map;
        int scene;
        float after;  // seconds from the launch to the load
    } cases[] = {{"Campaign", "Shipment", "", 2, 3.5f}, {"Campaign", "Desert", "", 3, 3.5f}, {"Campaign", "Snow", "", 5, 3.5f},
                 {"Zombie", "", "", 4, 3.5f},           {"BombDiffuse", "", "", 5, 3.5f},     {"TeamDeath", "", "SnowTdm", 5, 4.f},
                 {"TeamDeath", "", "DesertTdm", 3, 4.f}};
    for (const Case& c : cases) {
        MenuRun run;
        run.prefs().setString(PrefKeys::Mode, c.mode);
        // An empty cell leaves the key unwritten, so the menu fills in its first-run choice
        // instead of meeting an empty string.
        if (*c.campaign) run.prefs().setString(PrefKeys::CampaignMode, c.campaign);
        if (*c.map) run.prefs().setString(PrefKeys::TDMEnv, c.map);
        run.open();
        run.menu()->SelectedMode();
        EXPECT_EQ(run.panel(), std::string(c.mode) == "TeamDeath" ? 9 : 8) << c.mode;
        // The two checks stand 0.1 s either side of the due time: for 3.5 s, nothing at 3.4 s and
        // the scene at 3.6 s.
        run.seconds(c.after - 0.1f);
        EXPECT_EQ(run.launched(), -1) << c.mode << " " << c.campaign << c.map;
        run.seconds(0.2f);
        EXPECT_EQ(run.launched(), c.scene) << c.mode << " " << c.campaign << c.map;
    }
}

TEST_F(MenuTest, AZombieLevelSkipsTheShopAndAMissingSceneGivesThePlayPanelBack) {
    m.open();
    m.menu()->EnablePanel(1);
    m.prefs().setString(PrefKeys::Mode, "Zombie");
    m.frames(1);
    m.click("MenuCanvas/PlayPanel/ZombieView/ZombieLevel1");
    // The number goes to LevelZombie rather than Level, and panel 8 follows at once where a
    // campaign level would show panel 2.
    EXPECT_EQ(m.prefs().getInt(PrefKeys::LevelZombie), 1);
    EXPECT_EQ(m.panel(), 8);
    m.seconds(3.6f);
    EXPECT_EQ(m.launched(), 4);
    // Applies only when the load did not leave the menu, whose build index is 1. The loading panel
    // must then give way to panel 1.
    if (m.world().activeScene().buildIndex == 1) { EXPECT_EQ(m.panel(), 1) << "no endless loading panel"; }
}

TEST_F(MenuTest, ModeAndMapButtonsStoreTheirNamesAndMoveTheHighlights) {
    m.open();
    m.menu()->EnablePanel(1);
    m.frames(1);
    m.click("MenuCanvas/PlayPanel/TeamDeath");
    EXPECT_EQ(m.prefs().getString(PrefKeys::Mode), "TeamDeath");
    EXPECT_TRUE(m.menu()->modeSelectedBorder[1]->activeSelf());
    EXPECT_FALSE(m.menu()->modeSelectedBorder[0]->activeSelf());
    m.click("MenuCanvas/PlayPanel/TeamDeathView/DesertTdm");
    EXPECT_EQ(m.prefs().getString(PrefKeys::TDMEnv), "DesertTdm");
    EXPECT_TRUE(m.menu()->tdmSelectedMap[1]->activeSelf());
    // The Desert tab belongs to the campaign view, so the mode goes back to Campaign before it is
    // clicked.
    m.click("MenuCanvas/PlayPanel/Campaign");
    m.click(kGrid + "DesertTab");
    EXPECT_EQ(m.prefs().getString(PrefKeys::CampaignMode), "Desert");
    EXPECT_TRUE(m.menu()->sandWorldPanel->activeSelf());
    EXPECT_FALSE(m.menu()->shipmentPanel->activeSelf());
    EXPECT_TRUE(m.menu()->levelCheckPanel[1]->activeSelf());
    // A level number outside the environment is refused.
    m.menu()->LevelIndexDesert(31);
    EXPECT_EQ(m.prefs().getInt(PrefKeys::LevelDesert), 0);
}

TEST_F(MenuTest, TheFigureShowsWithHomeAndTheWeaponWithTheShop) {
    m.open();
    m.menu()->ExitToBack();
    m.frames(1);
    EXPECT_TRUE(m.menu()->playerCharacter->activeSelf());
    EXPECT_FALSE(m.menu()->weaponParent->activeSelf());
    m.menu()->WeaponIn();
    m.frames(1);
    EXPECT_FALSE(m.menu()->playerCharacter->activeSelf());
    EXPECT_TRUE(m.menu()->weaponParent->activeSelf());
    m.shop().BuyWeapon();  // weapon 0 is owned: nothing happens
    // Two steps from weapon 0 reach weapon 2, the first one a fresh install does not own.
    m.shop().nextWeapon();
    m.shop().nextWeapon();
    m.shop().BuyWeapon();  // no cash
    m.frames(1);
    EXPECT_FALSE(m.menu()->weaponParent->activeSelf()) << "hidden behind the not-enough-cash panel";
    // Closes the panel raised by the refused purchase, and the weapon model returns with it.
    m.shop().Not_EnoughcashPanel();
    m.frames(1);
    EXPECT_TRUE(m.menu()->weaponParent->activeSelf());
    m.menu()->WeaponOut();
    EXPECT_EQ(m.panel(), 0);
    EXPECT_FALSE(m.menu()->isWeaponOpen);
}

TEST(MobileSpec, SwitchesAdsOffOnDevicesOf512MegabytesOrLess) {
    // 512 and 513 stand on either side of the limit, and 512 itself still switches the ads off.
    for (int megabytes : {256, 512, 513, 16000}) {
        MenuRun run;
        run.world().service<Device>()->setSystemMemoryOverride(megabytes);
        run.open();
        EXPECT_EQ(run.prefs().hasKey(PrefKeys::DoNotShowAds), megabytes <= 512) << megabytes;
    }
}

TEST(MenuTutorial, RunsOnceUntilFinished) {
    MenuRun run;
    run.open();
    EXPECT_TRUE(run.log().contains("FirstStep"));
    run.click("MenuCanvas/MenuTutorial/Welcome/Card/GotIt");
    EXPECT_EQ(run.prefs().getString(PrefKeys::Tutorial), "Done");
    EXPECT_FALSE(run.shown("MenuCanvas/MenuTutorial/Welcome"));
    // Removes the FirstStep line of the first opening, which would otherwise fail the check after
    // the second.
    run.log().clear();
    run.open();
    EXPECT_FALSE(run.log().contains("FirstStep"));
    EXPECT_FALSE(run.shown("MenuCanvas/MenuTutorial/Welcome"));
}

TEST(BootScene, AsksForSixtyFramesAndOpensTheMenuAfterFourSeconds) {
    // At 1/60 s a frame, four seconds are 240 frames. After 1 + 235 = 236 Boot is still active,
    // and after 246 the menu is.
    Runtime rt(RuntimeOptions{":memory:", std::nullopt, 1.0 / 60.0});
    ASSERT_TRUE(rt.loadScene("Boot"));
    rt.runFrames(1);
    EXPECT_EQ(rt.world().service<Device>()->targetFrameRate(), 60);
    rt.runFrames(235);
    EXPECT_EQ(rt.world().activeScene().buildIndex, 0);
    rt.runFrames(10);
    EXPECT_EQ(rt.world().activeScene().buildIndex, 1);
}

TEST(MenuQuit, TheQuitButtonEndsTheRun) {
    MenuRun run;
    run.open();
    // Exit() only brings up the question on panel 6. Quitting is requested by the Yes button, and
    // both the device and the console must report it.
    run.menu()->Exit();
    EXPECT_EQ(run.panel(), 6);
    run.click("MenuCanvas/ExitPanel/Card/Yes");
    EXPECT_TRUE(run.world().service<Device>()->quitRequested());
    EXPECT_TRUE(run.rt().console().quitRequested());
}

}  // namespace
}  // namespace fl::test
