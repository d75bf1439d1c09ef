// The weapon shop, the settings and profile screen, the level ladder and the daily-reward calendar.

#include "menu_fixture.h"

#include "engine/render/render_settings.h"
#include "game/actors/DailyReward.h"
#include "game/core/Cash.h"
#include "game/match/InfiniteLevelManager.h"
#include "engine/input/input.h"
#include "engine/input/scripted_input.h"
#include "game/menu/CharacterRotate.h"
#include "game/menu/PointHandler.h"
#include "game/menu/SettingManage.h"
#include "game/menu/WeaponPointHandler.h"
#include "game/weapons/WeaponRoster.h"

namespace fl::test {
namespace {

// ---- the shop ----

TEST_F(MenuTest, AFreshShopOwnsTheFirstTwoWeaponsAndShowsTheEquippedOne) {
    m.open();
    m.menu()->WeaponIn();
    m.frames(1);
    Weapon_Manager& shop = m.shop();
    EXPECT_EQ(shop.weaponCount(), static_cast<int>(roster::kWeapons.size()));
    EXPECT_EQ(shop.CurrentWeapon, 0);
    // The presence of the WeaponIsUnlock key with the weapon's index is what marks it as owned, so
    // a fresh install must write two of them and no third.
    EXPECT_TRUE(m.prefs().hasKey("WeaponIsUnlock0"));
    EXPECT_TRUE(m.prefs().hasKey("WeaponIsUnlock1"));
    EXPECT_FALSE(m.prefs().hasKey("WeaponIsUnlock2"));
    EXPECT_TRUE(shop.Equiped->activeSelf());
    EXPECT_FALSE(shop.Buy->activeSelf());
    EXPECT_FALSE(shop.WeaponPriceParent->activeSelf());
    // The price tags in the list follow ownership, not the selection: 0 and 1 are owned and show
    // none, while 2 is still for sale.
    EXPECT_FALSE(shop.WeaponsPrices[0]->activeSelf());
    EXPECT_FALSE(shop.WeaponsPrices[1]->activeSelf());
    EXPECT_TRUE(shop.WeaponsPrices[2]->activeSelf());
    // The display reads the roster.
    shop.CustomSelect(4);
    EXPECT_EQ(shop.Weapons_name_text->text, roster::kWeapons[4].name);
    // The number on display counts from 1, so index 4 reads as 5.
    EXPECT_EQ(shop.Weapon_Number->text, "5");
    // The text shows the range cut to a whole number, while the slider below keeps the fraction.
    EXPECT_EQ(shop.SpecsValue[1]->text, std::to_string(static_cast<int>(roster::kWeapons[4].range)));
    EXPECT_FLOAT_EQ(shop.Range->value(), roster::kWeapons[4].range);
    EXPECT_TRUE(shop.Weapons[4]->activeSelf());
    EXPECT_FALSE(shop.Weapons[0]->activeSelf());
}

TEST_F(MenuTest, PagingWrapsBothWays) {
    m.open();
    Weapon_Manager& shop = m.shop();
    // One step back from 0 lands on the last index, 12 with 13 weapons, and one step forward from
    // there is 0 again.
    shop.PreviousWeapon();
    EXPECT_EQ(shop.CurrentWeapon, shop.weaponCount() - 1);
    shop.nextWeapon();
    EXPECT_EQ(shop.CurrentWeapon, 0);
    // An index past the end is refused with a log line, and the weapon shown before stays
    // selected.
    shop.CustomSelect(99);
    EXPECT_EQ(shop.CurrentWeapon, 0);
    EXPECT_TRUE(m.log().contains("weapon 99 is not one of the 13"));
}

TEST_F(MenuTest, BuyingTakesThePriceAndRefusesTooLittleCash) {
    m.open();
    Weapon_Manager& shop = m.shop();
    shop.CustomSelect(2);
    const int price = shop.WeaponPrices[2];
    // With a price of 0 there would be no amount too small to pay it, and the refusal below could
    // not be tested.
    ASSERT_GT(price, 0);

    // One short of the price, the largest amount that must still be refused.
    m.prefs().setInt(PrefKeys::Cash, price - 1);
    shop.BuyWeapon();
    EXPECT_TRUE(shop.NotEnoughCash->activeSelf());
    // The shop's own display gives way to the not-enough-cash panel and comes back when that panel
    // is closed. Neither the wallet nor the ownership key may change meanwhile.
    EXPECT_FALSE(shop.ParentObject->activeSelf());
    EXPECT_EQ(m.prefs().getInt(PrefKeys::Cash), price - 1);
    EXPECT_FALSE(m.prefs().hasKey("WeaponIsUnlock2"));
    shop.Not_EnoughcashPanel();
    EXPECT_FALSE(shop.NotEnoughCash->activeSelf());
    EXPECT_TRUE(shop.ParentObject->activeSelf());

    m.prefs().setInt(PrefKeys::Cash, price);  // exactly enough
    shop.BuyWeapon();
    EXPECT_EQ(m.prefs().getInt(PrefKeys::Cash), 0);
    EXPECT_EQ(m.prefs().getString("WeaponIsUnlock2"), "Unlocked");
    EXPECT_TRUE(shop.Equiped->activeSelf());
    EXPECT_FALSE(shop.WeaponsPrices[2]->activeSelf());
    EXPECT_EQ(m.menu()->Cash[0]->text, "0");

    // The wallet can pay again, so ownership is the only thing left to stop a second purchase.
    m.prefs().setInt(PrefKeys::Cash, price);
    shop.BuyWeapon();  // owned: not bought twice
    EXPECT_EQ(m.prefs().getInt(PrefKeys::Cash), price);
}

TEST_F(MenuTest, ARewardedWeaponRaisesTheFlagAndThePayoutGrantsTheShownWeapon) {
    m.open();
    Weapon_Manager& shop = m.shop();
    shop.CustomSelect(7);
    // The request grants nothing by itself: the flag goes up, and weapon 7 gets its key only when
    // GetWeaponOnReward() runs.
    shop.RewardedWeaponBuy();
    EXPECT_TRUE(shop.isRewardedWeapon);
    EXPECT_FALSE(m.prefs().hasKey("WeaponIsUnlock7"));
    shop.GetWeaponOnReward();
    EXPECT_TRUE(m.prefs().hasKey("WeaponIsUnlock7"));
    EXPECT_TRUE(shop.Equiped->activeSelf());
}

TEST_F(MenuTest, EquippingFromHomeReturnsToPlayAndAnUnownedWeaponIsNotEquipped) {
    m.open();
    m.menu()->WeaponIn();
    Weapon_Manager& shop = m.shop();
    // Weapon 5 is not owned, so EquippedWeapon() must leave the Weapon key unwritten altogether.
    // Weapon 1 is owned from the start and goes through.
    shop.CustomSelect(5);
    shop.EquippedWeapon();
    EXPECT_FALSE(m.prefs().hasKey(PrefKeys::Weapon));
    shop.CustomSelect(1);
    shop.EquippedWeapon();
    EXPECT_EQ(m.prefs().getInt(PrefKeys::Weapon), 1);
    EXPECT_EQ(m.panel(), 1);
    EXPECT_FALSE(m.menu()->isWeaponOpen);
    // Longer than the 3.5 s of a campaign launch, so a level started by mistake would have been
    // loaded by now.
    m.seconds(4);
    EXPECT_EQ(m.launched(), -1) << "equipping from home starts no level";
}

TEST(Shop, AStoredWeaponOutOfRangeShowsTheFirstAndKeepsTheKey) {
    // One value below the range and one above it, each in a run of its own so that the log line
    // can only come from that value.
    for (int stored : {-1, 99}) {
        MenuRun run;
        run.prefs().setInt(PrefKeys::Weapon, stored);
        run.open();
        EXPECT_EQ(run.shop().CurrentWeapon, 0);
        EXPECT_TRUE(run.log().contains(str("'Weapon' holds ", stored)));
        run.prefs().setKeyRules({});  // the row itself is as it was
        EXPECT_EQ(run.prefs().getInt(PrefKeys::Weapon), stored);
    }
}

TEST(Cash, AdditionsSaturate) {
    // The plain sum would pass the limit by 95, and signed overflow is undefined in C++, so the
    // result has to be held at the limit instead of wrapping to a negative balance.
    EXPECT_EQ(Cash::saturatingAdd(INT32_MAX - 5, 100), INT32_MAX);
    EXPECT_EQ(Cash::saturatingAdd(INT32_MIN + 5, -100), INT32_MIN);
    EXPECT_EQ(Cash::saturatingAdd(40, 2), 42);
}

// ---- settings and profile ----

SettingManage& settingsOf(MenuRun& run) { return *run.world().findObjectOfType<SettingManage>(); }

TEST_F(MenuTest, TheFirstStartWritesTheSettingsDefaults) {
    m.open();
    EXPECT_EQ(m.prefs().getString(PrefKeys::Name), "GUEST PLAYER");
    EXPECT_EQ(m.prefs().getInt(PrefKeys::MusicVolume), 1);
    // The key ending in First records that the default was already written. A later start relies
    // on it to tell a player's 0 from a value never set.
    EXPECT_EQ(m.prefs().getInt(PrefKeys::MusicVolumeFirst), 1);
    EXPECT_EQ(m.prefs().getInt(PrefKeys::SfxVolume), 1);
    EXPECT_EQ(m.prefs().getInt(PrefKeys::SfxVolumeFirst), 1);
    EXPECT_EQ(m.prefs().getInt(PrefKeys::Quality), 1);
    // The stored quality also has to reach the engine's quality service, not just the key.
    EXPECT_EQ(m.world().service<QualitySettings>()->qualityLevel(), 1);
    SettingManage& s = settingsOf(m);
    EXPECT_EQ(s.PlayerName->text, "GUEST PLAYER");
    // Avatars are told apart by colour here, and index 0 is the one a new profile gets.
    EXPECT_EQ(s.ProfileAvatar->color, s.Avatars[0].color);
    EXPECT_TRUE(s.graphicsTick[1]->activeSelf());
    EXPECT_TRUE(s.musicSource->gameObject().activeSelf());
}

TEST_F(MenuTest, ChoicesAreReadBackOnTheNextStart) {
    m.open();
    SettingManage& s = settingsOf(m);
    s.Music_Off();
    s.QualityLow();
    s.Player_Avatar(3);
    s.PlayerNameField->setText("Viper");
    s.PlayerProfileSave();
    EXPECT_FALSE(s.musicSource->gameObject().activeSelf());
    EXPECT_EQ(m.world().service<QualitySettings>()->qualityLevel(), 0);
    // Level 2 is neither the saved 0 nor the default 1, so finding 0 after the next opening proves
    // that the stored choice was applied again.
    m.world().service<QualitySettings>()->setQualityLevel(2);  // changed elsewhere meanwhile

    m.open();
    // The component is looked up afresh because s refers to the menu that was open before.
    SettingManage& again = settingsOf(m);
    EXPECT_EQ(m.prefs().getInt(PrefKeys::MusicVolume), 0);
    EXPECT_FALSE(again.musicSource->gameObject().activeSelf()) << "the first key exists, so music stays off";
    EXPECT_TRUE(again.MusicOff->activeSelf());
    EXPECT_EQ(m.world().service<QualitySettings>()->qualityLevel(), 0);
    EXPECT_TRUE(again.graphicsTick[0]->activeSelf());
    EXPECT_EQ(again.PlayerName->text, "Viper");
    EXPECT_EQ(again.PlayerAvatar->color, again.Avatars[3].color);
}

TEST_F(MenuTest, BadStoredSettingsLogAndShowSaneValues) {
    // Far over the length limit and ending in two control characters, so the name has to be cut
    // before it is shown.
    std::string longName(10000, 'x');
    longName += "\x01\x1b";  // appended in place: GCC 12 misreads `string&& + literal` as out of bounds
    m.prefs().setString(PrefKeys::Name, longName);
    m.prefs().setInt(PrefKeys::ProfileAvatar, 42);
    m.prefs().setInt(PrefKeys::Quality, 7);
    m.open();
    SettingManage& s = settingsOf(m);
    EXPECT_EQ(s.PlayerName->text, std::string(SettingManage::kMaxNameLength, 'x'));
    // With six avatars the valid indices are 0 to 5, so 42 falls back to the first one and is
    // logged.
    EXPECT_EQ(s.ProfileAvatar->color, s.Avatars[0].color);
    EXPECT_TRUE(m.log().contains("avatar 42 is not one of the 6"));
    EXPECT_TRUE(m.log().contains("'Quality' holds 7"));
    // The tab and the delete character are dropped, not replaced by a space, so the two words run
    // together.
    EXPECT_EQ(SettingManage::cleanName("Ana\tMaria\x7f"), "AnaMaria");
    // In UTF-8 the ë takes two bytes above 0x7f, which must pass untouched. Where char is signed
    // they are negative, so a plain comparison with the space character would take them for
    // control characters.
    EXPECT_EQ(SettingManage::cleanName("Zoë"), "Zoë");
}

// ---- the level ladder ----

InfiniteLevelManager& openLadder(MenuRun& run) {
    // The panel is enabled before the manager is fetched, so callers get the ladder as it stands
    // once it is on screen.
    run.menu()->EnablePanel(5);
    return *InfiniteLevelManager::Instance(run.world());
}

// The index counts from 0 on the page being shown, so on the first page index i is level i + 1.
bool ladderUsable(InfiniteLevelManager& l, size_t i) { return l.levelObjects[i]->getComponent<Button>()->interactable; }

TEST_F(MenuTest, AFreshLadderOpensOnlyLevelOneAndMarksIt) {
    m.open();
    InfiniteLevelManager& l = openLadder(m);
    // Level 1 gets its unlock key without any progress stored, otherwise a new player would find
    // no level to start.
    EXPECT_EQ(m.prefs().getString("Level1"), "Unlocked");
    EXPECT_TRUE(ladderUsable(l, 0));
    for (size_t i = 1; i < l.levelObjects.size(); ++i) EXPECT_FALSE(ladderUsable(l, i)) << i;
    EXPECT_TRUE(l.levelObjects[0]->transform().children()[0]->gameObject().activeSelf());
    EXPECT_FALSE(l.PreviousState->interactable);
}

TEST_F(MenuTest, LadderPagesRenumberTheButtonsAndStopAtTheLast) {
    m.open();
    InfiniteLevelManager& l = openLadder(m);
    // The names checked below rest on ten buttons a page, and index 9 must exist before it is
    // read.
    ASSERT_EQ(l.levelObjects.size(), 10u);
    l.Next();
    // The same ten objects are renamed on each page: page 1 runs from 10 * 1 + 1 = 11 to 20. A
    // path that finds a button by its number therefore holds only while its page is shown.
    EXPECT_EQ(l.levelObjects[0]->name, "11");
    EXPECT_EQ(l.levelObjects[9]->name, "20");
    EXPECT_TRUE(l.PreviousState->interactable);
    l.Previous();
    EXPECT_EQ(l.levelObjects[0]->name, "1");
    EXPECT_FALSE(l.PreviousState->interactable);
    while (l.currentMultiplier < l.MaxLevels) l.Next();
    EXPECT_FALSE(l.NextState->interactable);
    // Pages count from 0 up to and including MaxLevels, so the last one starts at 10 * MaxLevels +
    // 1.
    EXPECT_EQ(l.levelObjects[0]->name, std::to_string(10 * l.MaxLevels + 1));
}

TEST_F(MenuTest, WithOnePageTheNextButtonStopsAndPreviousStaysAsPageZeroLeftIt) {
    m.open();
    InfiniteLevelManager& l = openLadder(m);
    // The limit, the page and both button states are set by hand to stand for page 0 of a ladder
    // whose first Next() already reaches the limit.
    l.MaxLevels = 1;
    l.currentMultiplier = 0;
    l.PreviousState->interactable = false;
    l.NextState->interactable = true;
    l.Next();
    EXPECT_FALSE(l.NextState->interactable);
    EXPECT_FALSE(l.PreviousState->interactable);
}

TEST_F(MenuTest, TheLadderFollowsTheCampaignAndTheFirstChoiceIsStoredAsOne) {
    m.prefs().setInt(PrefKeys::Unlock, 3);
    m.open();
    InfiniteLevelManager& l = openLadder(m);
    // The ladder reads the campaign's own key: Unlock 3 opens indices 0 to 3, which are levels 1
    // to 4.
    for (size_t i = 0; i < 10; ++i) EXPECT_EQ(ladderUsable(l, i), i <= 3) << i;
    m.click("MenuCanvas/LadderPanel/3");
    EXPECT_EQ(m.prefs().getInt(PrefKeys::Current_Level), 1) << "the first choice ever is stored as 1";
    EXPECT_EQ(m.prefs().getInt(PrefKeys::CurrentMultiplier), 0);
    EXPECT_EQ(m.prefs().getInt(PrefKeys::Level), 1);
    EXPECT_EQ(m.panel(), 8);
    m.seconds(3.6f);
    EXPECT_EQ(m.launched(), 2);

    // The same click with Current_Level already stored. The presence of that key is the only
    // difference in the setup, and now the chosen 3 is kept.
    MenuRun again;
    again.prefs().setInt(PrefKeys::Unlock, 3);
    again.prefs().setInt(PrefKeys::Current_Level, 1);
    again.open();
    openLadder(again);
    again.click("MenuCanvas/LadderPanel/3");
    EXPECT_EQ(again.prefs().getInt(PrefKeys::Current_Level), 3);
    EXPECT_EQ(again.prefs().getInt(PrefKeys::Level), 3);
    // A ladder level is played as a Shipment campaign level, which is why the first run above
    // launched scene 2.
    EXPECT_EQ(again.prefs().getString(PrefKeys::CampaignMode), "Shipment");
}

// ---- the daily reward ----

class Calendar : public ::testing::Test {
protected:
    static constexpr int kDay = 20000;  // a date, as days since 1970
    MenuRun m;
    // Looked up on each call because a test may open the menu again, and a reference kept from
    // before would belong to the earlier opening.
    DailyReward& daily() { return *DailyReward::Instance(m.world()); }
    // Opens the menu with the calendar reading `date`.
    void openOn(int date) {
        m.open();
        // The calendar can be reached only once the menu is open, so the date is set afterwards
        // and Refresh() works out the day and the readiness again for it.
        daily().dateOverride = date;
        daily().Refresh();
    }
    int cash() { return m.prefs().getInt(PrefKeys::Cash); }
};

TEST_F(Calendar, TheFirstDayIsReadyAndClaimingItTwiceOnOneDayPaysOnce) {
    openOn(kDay);
    EXPECT_TRUE(daily().rewardReady);
    EXPECT_EQ(m.panel(), 13);
    const int prize = daily().week.Rewarditems[0].cashReward;
    daily().Claim();
    EXPECT_EQ(cash(), prize);
    EXPECT_TRUE(m.prefs().hasKey("Claimed0"));
    EXPECT_EQ(m.menu()->Cash[0]->text, std::to_string(prize));
    // The second claim on the same date must change nothing, and the reward and its button are
    // both off afterwards.
    daily().Claim();
    EXPECT_EQ(cash(), prize);
    EXPECT_FALSE(daily().rewardReady);
    EXPECT_FALSE(daily().claimButton->getComponent<Button>()->interactable);
}

TEST_F(Calendar, TheNextDayPaysTheNextPrizeAndTheWeekWraps) {
    openOn(kDay);
    int expected = 0;
    // Eight days in a row for a week of seven prizes: at d = 7 the day is 0 again, so the first
    // prize counts twice in the expected sum.
    for (int d = 0; d < 8; ++d) {
        daily().dateOverride = kDay + d;
        daily().Refresh();
        ASSERT_TRUE(daily().rewardReady) << d;
        EXPECT_EQ(daily().currentDay, d % 7);
        expected += daily().week.Rewarditems[static_cast<size_t>(d % 7)].cashReward;
        daily().Claim();
    }
    EXPECT_EQ(cash(), expected);
    // A new menu on a later day opens the reward panel.
    m.open();
    // The last claim was on kDay + 7, so this is the very next day and a reward is due.
    daily().dateOverride = kDay + 8;
    m.menu()->EnableDailyReward();
    EXPECT_EQ(m.panel(), 13);
}

TEST_F(Calendar, AMissedDayStartsTheWeekAgain) {
    openOn(kDay);
    daily().Claim();
    daily().dateOverride = kDay + 1;
    daily().Claim();
    // The last claim was on kDay + 1 and kDay + 2 passed without one, so the run is broken and the
    // day is 0 instead of 2.
    daily().dateOverride = kDay + 3;  // a day skipped
    daily().Refresh();
    EXPECT_TRUE(daily().rewardReady);
    EXPECT_EQ(daily().currentDay, 0);
}

TEST_F(Calendar, AClockTurnedBackPaysNothingUntilALaterDate) {
    openOn(kDay);
    daily().Claim();
    const int paid = cash();
    daily().dateOverride = kDay - 3;
    daily().Claim();
    EXPECT_EQ(cash(), paid);
    EXPECT_TRUE(m.log().contains("before the last claim"));
    // The day of the last claim has already been paid, so returning to it earns nothing either.
    // Payment needs a date later than that claim.
    daily().dateOverride = kDay;
    daily().Claim();
    EXPECT_EQ(cash(), paid);
    daily().dateOverride = kDay + 1;
    // No Refresh() comes between the new date and the claim, so Claim() has to take the date into
    // account itself.
    daily().Claim();
    EXPECT_GT(cash(), paid);
}

TEST_F(Calendar, AClaimByAdRaisesTheFlagAndThePayoutIsDouble) {
    openOn(kDay);
    // Asking for the ad pays nothing yet. ClaimByAd() is the payout: it lowers the flag and adds
    // twice the day's prize.
    daily().RequestClaimByAd();
    EXPECT_TRUE(daily().isRewardedClaim);
    EXPECT_EQ(cash(), 0);
    daily().ClaimByAd();
    EXPECT_FALSE(daily().isRewardedClaim);
    EXPECT_EQ(cash(), 2 * daily().week.Rewarditems[0].cashReward);
}

TEST_F(Calendar, AHugeWalletSaturates) {
    // Ten below the top, so a first prize above 10 would overflow in a plain addition.
    m.prefs().setInt(PrefKeys::Cash, INT32_MAX - 10);
    openOn(kDay);
    daily().Claim();
    EXPECT_EQ(cash(), INT32_MAX);
}

}  // namespace
}  // namespace fl::test

namespace fl::test {
namespace {

// ---- the model handlers ----

TEST_F(MenuTest, HoldingAWeaponHidesTheCanvasEnlargesItAndTheDragTurnsIt) {
    m.open();
    m.menu()->WeaponIn();
    m.frames(1);
    GameObject& weapon = *m.shop().Weapons[0];
    auto& turn = *weapon.getComponent<WeaponPointHandler>();
    const Vec3 scale = weapon.transform().localScale();
    turn.OnMouseDown();
    EXPECT_FALSE(m.at("MenuCanvas")->activeSelf());
    // Scale is added to the size, not multiplied with it, and letting go must bring back the size
    // measured before the press.
    EXPECT_FLOAT_EQ(weapon.transform().localScale().x, scale.x + turn.Scale);
    turn.OnMouseUp();
    EXPECT_TRUE(m.at("MenuCanvas")->activeSelf());
    EXPECT_FLOAT_EQ(weapon.transform().localScale().x, scale.x);

    // Dragging right by 30 pixels turns the model 30 degrees the other way about its own up axis.
    const float before = weapon.transform().localEulerAngles().y;
    modelTurn::drag(weapon.transform(), Vec2(30.f, 0.f), 1.f);
    // deltaAngle gives the signed shortest turn, so the check holds when the angle passes zero:
    // from 10 to 340 degrees is -30.
    EXPECT_NEAR(deltaAngle(before, weapon.transform().localEulerAngles().y), -30.f, 1e-3f);
    modelTurn::drag(weapon.transform(), Vec2(0.f, -30.f), 1.f);  // an upward drag (screen y grows down) turns it the same way
    // Still measured from the angle before the first drag, so two turns of -30 add up to -60.
    EXPECT_NEAR(deltaAngle(before, weapon.transform().localEulerAngles().y), -60.f, 1e-3f);
}

TEST_F(MenuTest, AUiPressOnTheFigureAreaTurnsTheFigureWhileHeld) {
    m.prefs().setString(PrefKeys::Tutorial, "Done");  // no welcome over the home panel
    m.open();
    m.menu()->ExitToBack();
    m.frames(1);
    GameObject& area = *m.at("MenuCanvas/Home/FigureArea");
    auto& rotate = *area.getComponent<CharacterRotate>();
    rotate.ObjectRotation = Vec3(0.f);
    const float before = m.menu()->playerCharacter->transform().eulerAngles().y;
    Input& in = *m.world().service<Input>();
    in.scripted().setPointer(Vec2(900, 400), true);
    // The press is handed in through the scripted input, so a frame has to run before the figure
    // area can receive it.
    m.frames(1);
    EXPECT_TRUE(rotate.isRotating);
    in.scripted().setPointer(Vec2(960, 400), true);
    // The pointer moved 60 pixels once and then rests while held. The second frame must add no
    // further turn, or the total below would miss 60 degrees.
    m.frames(2);
    in.scripted().setPointer(Vec2(960, 400), false);
    m.frames(1);
    EXPECT_FALSE(rotate.isRotating);
    // Only the size of the turn is compared, not its direction.
    EXPECT_NEAR(std::fabs(deltaAngle(before, m.menu()->playerCharacter->transform().eulerAngles().y)), 60.f, 1.f);
}

TEST(PointHandler, PressingHidesThePanelsAndEnlargesTheModelUntilRelease) {
    // A bare world is enough, since the handler is given its two panels directly and needs no
    // menu.
    World w;
    GameObject& panel = w.createObject("MainPanel");
    GameObject& bottom = w.createObject("Bottom");
    GameObject& model = w.createObject("Model");
    PointHandler& h = model.addComponent<PointHandler>();
    h.MainPanel = &panel;
    h.bottom = &bottom;
    h.OnMouseDown();
    EXPECT_FALSE(panel.activeSelf());
    EXPECT_FLOAT_EQ(model.transform().localScale().x, 4.f);
    h.OnMouseUp();
    EXPECT_TRUE(panel.activeSelf());
    EXPECT_FLOAT_EQ(model.transform().localScale().x, 1.f);
    // The pointer events are a second way in beside the mouse calls and must hide and restore the
    // same things. The bottom panel is checked on this way only.
    h.onPointerDown(PointerEvent{});
    EXPECT_FALSE(panel.activeSelf());
    EXPECT_FALSE(bottom.activeSelf());
    h.onPointerUp(PointerEvent{});
    EXPECT_TRUE(bottom.activeSelf());
}

}  // namespace
}  // namespace fl::test
