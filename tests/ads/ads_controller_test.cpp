// The ads controller on the simulated SDK: consent and start-up, the slots and their tiers, the
// show orders, rewards paid exactly once, pause and resume, and bad input.

#include "ads_fixture.h"

#include "engine/sdk/ads_overlay.h"
#include "engine/ui/selectable.h"

namespace fl::test {
namespace {

using sdk::AdFormat;

// Gives the address of one of the 13 full-screen slots, so a caller that dereferences it reads
// what the slot holds at that moment. Indices 0 to 3 are the interstitials, 4 to 6 the rewarded
// interstitials, 7 to 9 the rewarded videos and 10 to 12 the app-open tiers.
// DoNotShowAdsLoadsOnlyTheRewardedFormats relies on 4 to 9 being the rewarded ones, so a new slot
// must not shift them. The index is not checked.
const AdsController::Ad* slotsOf(AdsController& c, int i) {
    const AdsController::Ad* all[] = {&c.interstitialMain,        &c.interstitialMedMain,      &c.interstitialHighMain, &c.interstitialCustom,
                                      &c.rewardedInterstitialAd,  &c.rewardedInterstitialMfAd, &c.rewardedInterstitialHfAd,
                                      &c.rewardBasedVideo,        &c.rewardBasedVideoMf,       &c.rewardBasedVideoHf,
                                      &c.appOpenAdHighPriority,   &c.appOpenAdMediumPriority,  &c.appOpenAdLowPriority};
    return all[i];
}
// Counts the slots that hold an ad. The 13 must match the length of the table in slotsOf; the
// banners are separate and do not count.
int loadedSlots(AdsController& c) {
    int n = 0;
    for (int i = 0; i < 13; ++i) n += *slotsOf(c, i) != nullptr;
    return n;
}
// With no ad up this gives an empty string rather than following a null pointer, so a test can
// expect "nothing shown" in the same comparison.
std::string shownUnit(AdsWorld& a) {
    const sdk::AdsSdk::Showing* s = a.sdk().ads().showing();
    return s ? s->ad->unitId() : "";
}

// ---- consent and start-up ----

TEST(AdsStartUp, ConsentDecidesWhetherTheSdkStarts) {
    // Each row is a start-up setting with its outcome. It is all or nothing: the 13 slots load, or
    // none does. A declined form counts as an answer and still loads them all.
    struct Case {
        const char* name;
        std::string ads;
        bool online;
        int slots;  // loaded after start-up
    } cases[] = {
        {"no network", "", false, 0},
        {"consent update error", "consent=error", true, 0},
        {"form error", "consent=required,form=error", true, 0},
        {"form answered", "consent=required,form=decline", true, 13},
        {"no form needed", "consent=notrequired", true, 13},
        {"initialisation never completes", "init=error", true, 0},
    };
    for (const Case& c : cases) {
        AdsWorld a(c.ads, c.online);
        AdsController& ads = a.addController();
        // Consent and initialisation take 0.05 s each and a load 0.1 s, so loading ends about 0.2
        // s in. After two seconds an empty slot means the load never began, not that it is late.
        a.seconds(2);
        EXPECT_EQ(loadedSlots(ads), c.slots) << c.name;
        // The banner waits for the same consent and initialisation as the slots, so it must be
        // there exactly when they are.
        EXPECT_EQ(ads.IsBannerLoaded(), c.slots > 0) << c.name;
    }
}

TEST(AdsStartUp, TheConsentDialogWaitsForTheAnswerAndIsNotAskedAgain) {
    // The last argument makes the SDK interactive, so the form stays on screen until its button is
    // clicked instead of being answered by the simulation.
    AdsWorld a("consent=auto", true, true);
    AdsController& ads = a.addController();
    a.seconds(2);
    EXPECT_TRUE(a.sdk().ads().consentFormShowing());
    // Nothing may load while the question is open; two seconds would have been ample otherwise.
    EXPECT_EQ(loadedSlots(ads), 0);
    GameObject* button = a.world().findByPath("AdsOverlay/ConsentForm/Card/DoNotConsent");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(a.world().service<EventSystem>()->click(*button), "");
    a.seconds(1);
    EXPECT_FALSE(a.sdk().ads().consentFormShowing());
    EXPECT_EQ(loadedSlots(ads), 13);
    // Declining costs no slot, but the ads that load are not personalised.
    EXPECT_FALSE(ads.interstitialMain->responseInfo().personalised);
    // The answer is kept: the next update needs no form.
    bool answered = false;
    // The callback writes to a local through a reference, so it has to run before the test ends.
    // The ten frames below last about 0.17 s, longer than the 0.05 s consent latency.
    a.sdk().ads().requestConsentInfoUpdate({}, [&](std::optional<sdk::AdError> e) { answered = !e; });
    a.frames(10);
    EXPECT_TRUE(answered);
    EXPECT_EQ(a.sdk().ads().consentStatus(), sdk::ConsentStatus::Obtained);
}

TEST(AdsStartUp, ASecondControllerRemovesItselfAndTheFirstSurvivesLoads) {
    AdsWorld a;
    AdsController& first = a.addController();
    // The first controller gets a frame to start before the second exists, and the second gets one
    // to remove itself. Made in the same frame, the two would not test which of them came first.
    a.frames(1);
    a.world().createObject("AdsController").addComponent<AdsController>();
    a.frames(1);
    EXPECT_EQ(a.world().findObjectsOfType<AdsController>().size(), 1u);
    EXPECT_EQ(AdsController::Instance(a.world()), &first);
    EXPECT_TRUE(first.gameObject().survivesSceneLoad());
}

TEST(AdsStartUp, DoNotShowAdsLoadsOnlyTheRewardedFormats) {
    AdsWorld a;
    // Set before the controller is created, because its start-up decides what to load. The
    // preference holds the text "True", not a number.
    a.prefs().setString(PrefKeys::DoNotShowAds, "True");
    AdsController& ads = a.loadedController();
    for (int i = 0; i < 13; ++i) {
        // Indices 4 to 9 in slotsOf are the rewarded interstitials and rewarded videos, which the
        // player asks for and so keeps.
        const bool rewarded = i >= 4 && i <= 9;
        EXPECT_EQ(*slotsOf(ads, i) != nullptr, rewarded) << "slot " << i;
    }
    EXPECT_EQ(ads.smartBannerAd, nullptr);
    EXPECT_EQ(ads.rectBannerAd, nullptr);
    // With the second spent in loadedController this reaches 8 s, past the point where the other
    // tests find the start-up app-open ad on screen.
    a.seconds(7);  // no app-open show was scheduled
    EXPECT_EQ(a.sdk().ads().showing(), nullptr);
    ads.Show_InterstitialMain();
    a.frames(2);
    EXPECT_EQ(a.sdk().ads().showing(), nullptr);
    ads.ShowRewarded();
    a.frames(2);
    EXPECT_EQ(shownUnit(a), "rv-high");
}

// ---- slots and tiers ----

TEST(AdsSlots, InterstitialsShowInTierOrderAndReloadAfterUse) {
    // The 0.3 s latency keeps used tiers empty for the whole loop. A round takes three frames, so
    // the fourth show comes eight frames, about 0.13 s, after the custom ad was closed; a reload
    // of 0.1 s would already have put that ad back in front of "in-low".
    AdsWorld a("autoclose=0,appopen=0,interstitial=0,latency=0.3");
    AdsController& ads = a.loadedController();
    a.seconds(6);  // the start-up app-open ad shows and is closed
    if (a.sdk().ads().showing()) a.closeAd();
    for (const char* unit : {"in-custom", "in-high", "in-med", "in-low"}) {
        ads.Show_InterstitialMain();
        a.frames(1);
        EXPECT_EQ(shownUnit(a), unit);
        a.closeAd();  // the reload takes 0.1 s: the next show falls through to the next tier
    }
    // Longer than the 0.3 s load, so the custom slot is filled again and the order starts from the
    // top.
    a.seconds(0.5);
    EXPECT_NE(ads.interstitialCustom, nullptr);
    ads.Show_InterstitialMain();
    a.frames(1);
    EXPECT_EQ(shownUnit(a), "in-custom");
}

TEST(AdsSlots, AFailedLoadLeavesItsTierEmptyForTheRun) {
    AdsWorld a("in-high:fill=0,rv-high:fill=0,ri-high:fill=0");
    AdsController& ads = a.loadedController();
    // Long enough for a retry to show itself: a load takes 0.1 s, so a slot still empty after 20 s
    // was not asked for again.
    a.seconds(20);
    EXPECT_EQ(ads.interstitialHighMain, nullptr);
    EXPECT_EQ(ads.rewardBasedVideoHf, nullptr);
    EXPECT_TRUE(a.log().contains("interstitial ad failed to load an ad with error : Code: 3, Message: No fill."));
    EXPECT_NE(ads.interstitialMedMain, nullptr);
}

// Each row empties the best candidate left by the row before. The tier counts before the format:
// high, medium, low, and within a tier the rewarded video goes ahead of the rewarded interstitial.
TEST(AdsSlots, RewardedShowsTakeTheBestLoadedCandidate) {
    struct Case {
        std::string ads;
        const char* shown;
    } cases[] = {
        {"", "rv-high"},
        {"rv-high:fill=0", "ri-high"},
        {"rv-high:fill=0,ri-high:fill=0", "rv-med"},
        {"rv-high:fill=0,ri-high:fill=0,rv-med:fill=0", "ri-med"},
        {"rv-high:fill=0,ri-high:fill=0,rv-med:fill=0,ri-med:fill=0", "rv-low"},
        {"rv-high:fill=0,ri-high:fill=0,rv-med:fill=0,ri-med:fill=0,rv-low:fill=0", "ri-low"},
        {"fill=0", ""},
    };
    for (const Case& c : cases) {
        // The first row leaves an empty item before the comma, which the configuration has to
        // accept; the fixture checks that it does.
        AdsWorld a(c.ads + ",appopen=0");
        AdsController& ads = a.loadedController();
        a.seconds(6.5);  // past the start-up app-open ad
        ads.ShowRewarded();
        a.frames(1);
        EXPECT_EQ(shownUnit(a), c.shown) << c.ads;
    }
}

// The ad loads normally and fails only on opening, which is a different path from a failed load:
// here the slot is filled again, there it stays empty.
TEST(AdsSlots, AFailedOpenReloadsTheSlotAndPaysNothing) {
    AdsWorld a("rv-high:openfail=1,appopen=0");
    AdsController& ads = a.loadedController();
    a.seconds(6.5);
    RewardedMenu& screen = a.addFreeCashScreen();
    a.frames(1);
    screen.GetFreeCash();
    // Covers the failure and the 0.1 s reload, so the slot can be checked as full below.
    a.seconds(0.5);
    EXPECT_EQ(a.sdk().ads().showing(), nullptr);
    EXPECT_TRUE(a.log().contains("Rewarded ad failed to open full screen content with error : "));
    EXPECT_NE(ads.rewardBasedVideoHf, nullptr);  // loaded again
    EXPECT_EQ(a.cash(), 0);
    // The request stays raised after the failure, so a later ad watched to its end can still pay
    // it.
    EXPECT_TRUE(screen.freeReward);
}

TEST(AdsSlots, AShowWhileAnotherAdIsUpIsSkippedAndKeepsItsAdLoaded) {
    AdsWorld a("autoclose=0,appopen=5");
    AdsController& ads = a.loadedController();
    a.seconds(6.5);  // the start-up app-open ad is up, waiting to be closed
    ASSERT_NE(a.sdk().ads().showing(), nullptr);
    // Plain pointers, kept only to compare identity. A slot that had lost its ad and loaded
    // another would also be non-null, so a null check could not tell the two apart.
    const sdk::FullScreenAd* custom = ads.interstitialCustom.get();
    const sdk::FullScreenAd* rewarded = ads.rewardBasedVideoHf.get();
    ASSERT_NE(custom, nullptr);
    ads.AdLocation(AdsLocation::Interstitial_LevelComplete);
    ads.Show_InterstitialMain();
    ads.ShowRewarded();
    ads.ShowAppOpenAd();
    a.frames(2);
    EXPECT_EQ(shownUnit(a), "ao-high") << "the ad on screen stays";
    // The shows have to be turned away before they reach the SDK. A failed open would use up the
    // loaded ad and start a reload.
    EXPECT_FALSE(a.log().contains("failed to open full screen content")) << "no failure for a show that never started";
    EXPECT_EQ(ads.interstitialCustom.get(), custom) << "the interstitial is kept for the next placement";
    EXPECT_EQ(ads.rewardBasedVideoHf.get(), rewarded);
    a.watchToEnd();
    a.closeAd();
    // The interstitial refused above comes up now without a new load, which shows that it was
    // still usable.
    ads.Show_InterstitialMain();
    a.frames(1);
    EXPECT_EQ(shownUnit(a), "in-custom");
}

// ---- rewards ----

struct RewardTest : ::testing::Test {
    // Starts each reward test with the screen clear. The app-open ad of start-up has no running
    // time and is closed in SetUp, since any ad still up would make the first rewarded show a
    // skipped one. Rewarded ads keep their own length, so a test can close one early.
    AdsWorld a{"autoclose=0,appopen=0"};
    AdsController* ads = nullptr;
    RewardedMenu* screen = nullptr;
    void SetUp() override {
        ads = &a.loadedController();
        a.seconds(6.5);
        if (a.sdk().ads().showing()) a.closeAd();
        screen = &a.addFreeCashScreen();
        // Gives the screen a frame to start before a test presses its buttons.
        a.frames(1);
    }
};

// Follows one request through two ads: the first, closed early, leaves it open, and the second,
// watched, settles it.
TEST_F(RewardTest, AWatchedAdPaysItsFlagOnceAndAnAdClosedEarlyPaysNothing) {
    screen->GetFreeCash();
    a.frames(1);
    ASSERT_EQ(shownUnit(a), "rv-high");
    a.seconds(3);
    a.closeAd();  // the skip button, before the end
    EXPECT_EQ(a.cash(), 0);
    EXPECT_TRUE(screen->freeReward);  // still waiting

    a.seconds(0.5);
    // Shown through the controller without pressing the button again, so the payment can come only
    // from the flag the first press left raised.
    ads->ShowRewarded();
    a.frames(1);
    a.watchToEnd();
    EXPECT_EQ(a.cash(), 0);  // paid when it closes
    a.closeAd();
    EXPECT_EQ(a.cash(), RewardedMenu::kFreeCash);
    EXPECT_FALSE(screen->freeReward);
    // Leaves time for a late second payment, which would take the cash to twice kFreeCash.
    a.seconds(1);
    EXPECT_EQ(a.cash(), RewardedMenu::kFreeCash);
}

// The rows empty every rewarded video and the higher rewarded interstitials, so that the wanted
// unit is the best one left.
TEST(AdsRewards, RewardedInterstitialsPayWhenEarnedAndTheMediumTierOnlyOnce) {
    struct Case {
        const char* emptyTiers;  // the units that do not fill, so that the tier under test shows
        const char* unit;
        bool watch;
        int paid;
    } cases[] = {
        {"rv-high:fill=0,rv-med:fill=0,rv-low:fill=0", "ri-high", false, 0},
        {"rv-high:fill=0,rv-med:fill=0,rv-low:fill=0", "ri-high", true, 500},
        {"rv-high:fill=0,rv-med:fill=0,rv-low:fill=0,ri-high:fill=0", "ri-med", true, 500},
        {"rv-high:fill=0,rv-med:fill=0,rv-low:fill=0,ri-high:fill=0", "ri-med", false, 0},
        {"rv-high:fill=0,rv-med:fill=0,rv-low:fill=0,ri-high:fill=0,ri-med:fill=0", "ri-low", false, 0},
    };
    for (const Case& c : cases) {
        AdsWorld a(std::string(c.emptyTiers) + ",autoclose=0,appopen=0");
        a.loadedController();
        a.seconds(6.5);
        if (a.sdk().ads().showing()) a.closeAd();
        RewardedMenu& screen = a.addFreeCashScreen();
        a.frames(1);
        screen.GetFreeCash();
        a.frames(1);
        ASSERT_EQ(shownUnit(a), c.unit);
        if (c.watch) a.watchToEnd();
        else a.seconds(2);
        a.closeAd();
        // A reward paid twice would show by now as 1000 instead of 500.
        a.seconds(1);
        EXPECT_EQ(a.cash(), c.paid) << c.unit << (c.watch ? " watched" : " closed early");
    }
}

// Both buttons are pressed before a frame runs, and one completed ad settles every raised flag:
// 250 from the first step of the ladder and 500 of free cash. The ladder then moves on to step 1.
TEST_F(RewardTest, TheLadderAndTheFreeCashArePaidTogetherByOneAd) {
    screen->Rewardedvideo();
    screen->GetFreeCash();
    a.frames(1);
    a.watchToEnd();
    a.closeAd();
    EXPECT_EQ(a.cash(), 250 + 500);
    EXPECT_EQ(a.prefs().getInt(PrefKeys::RewardedVideoMenu), 1);
    // A completion with nothing raised pays nothing.
    a.seconds(0.5);
    // Both flags were cleared by the payment above, so a watched ad finds nothing to pay and the
    // total stays at 750.
    ads->ShowRewarded();
    a.frames(1);
    a.watchToEnd();
    a.closeAd();
    EXPECT_EQ(a.cash(), 750);
}

TEST_F(RewardTest, TheLadderCyclesThroughItsFourSlotsAndOnlyTheCurrentOneCanBePressed) {
    std::vector<Button*> buttons;
    for (int i = 0; i < 4; ++i) {
        GameObject& slot = a.world().createObject(str("Slot", i), &screen->transform());
        Image& img = slot.addComponent<Image>();
        buttons.push_back(&slot.addComponent<Button>());
        // The images go in the order of the rewards, since an index into one is compared with the
        // same index in the other.
        screen->bg.push_back(&img);
    }
    // Called by hand only this once. In the rounds below nothing but the payment can move the
    // enabled button on.
    screen->Rewardedvideostatus();
    int expectedCash = 0;
    // Five rounds visit steps 0, 1, 2, 3 and 0 again, so the wrap is tested too. The cash goes
    // 250, 750, 1500, 3000, 3250.
    for (int round = 0; round < 5; ++round) {
        const int at = round % 4;
        EXPECT_EQ(a.prefs().getInt(PrefKeys::RewardedVideoMenu), at);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(buttons[static_cast<size_t>(i)]->interactable, i == at) << "round " << round;
        screen->Rewardedvideo();
        a.frames(1);
        a.watchToEnd();
        a.closeAd();
        expectedCash += screen->rewards[static_cast<size_t>(at)];
        EXPECT_EQ(a.cash(), expectedCash);
        a.seconds(0.5);
    }
}

TEST_F(RewardTest, AStoredLadderPositionOutsideTheRewardsPaysNothingAndStartsAgain) {
    // The ladder has four steps, 0 to 3, so 9 would index past the end of the rewards. It has to
    // be caught at payment: no cash, one line in the log and a return to step 0.
    a.prefs().setInt(PrefKeys::RewardedVideoMenu, 9);
    screen->Rewardedvideo();
    a.frames(1);
    a.watchToEnd();
    a.closeAd();
    EXPECT_EQ(a.cash(), 0);
    EXPECT_EQ(a.prefs().getInt(PrefKeys::RewardedVideoMenu), 0);
    EXPECT_TRUE(a.log().contains("names none of the 4 ladder rewards"));
}

TEST_F(RewardTest, WithoutNetworkTheButtonsShowTheNoticeAndRaiseNothing) {
    GameObject& notice = a.world().createObject("NoInternet");
    notice.setActive(false);
    screen->noInternet = &notice;
    // The network goes away after the ads have loaded, so the refusal comes from the check behind
    // the buttons and not from empty slots.
    a.world().service<Device>()->setReachabilityOverride(NetworkReachability::NotReachable);
    screen->GetFreeCash();
    screen->Rewardedvideo();
    a.frames(1);
    EXPECT_TRUE(notice.activeSelf());
    // A flag left raised here would be paid by the next ad watched for some other reason.
    EXPECT_FALSE(screen->freeReward || screen->rewardedMenu);
    EXPECT_EQ(a.sdk().ads().showing(), nullptr);
    // The notice hides itself about three seconds after it came up.
    a.seconds(3.1);
    EXPECT_FALSE(notice.activeSelf());
}

// ---- pause and resume ----

TEST(AdsPause, AReturnFromTheHomeScreenShowsOneAppOpenAdAndAReturnFromAnAdShowsNone) {
    // Tells apart the two ways the application can pause and resume: an ad covering it, and the
    // player leaving it. Only the second may bring up an app-open ad.
    AdsWorld a("autoclose=0,appopen=0");
    AdsController& ads = a.loadedController();
    a.seconds(6.5);
    ASSERT_NE(a.sdk().ads().showing(), nullptr);  // the start-up app-open ad
    EXPECT_EQ(shownUnit(a), "ao-high");
    EXPECT_FALSE(ads.IsAdShowing());              // app-open ads do not count as full-screen placements
    a.closeAd();
    a.seconds(0.5);  // its closing destroyed every app-open tier; only the high one reloads

    // An interstitial's own pause and resume show nothing.
    ads.Show_InterstitialMain();
    a.frames(2);
    ASSERT_NE(a.sdk().ads().showing(), nullptr);
    a.watchToEnd();
    a.closeAd();
    // Gives an app-open ad wrongly triggered by the interstitial's resume the frames to appear.
    a.frames(2);
    EXPECT_EQ(a.sdk().ads().showing(), nullptr);
    EXPECT_FALSE(ads.IsAdShowing());

    // A trip to the home screen and back shows one.
    a.world().setApplicationPaused(true);
    a.world().setApplicationPaused(false);
    a.frames(2);
    EXPECT_EQ(shownUnit(a), "ao-high");
    EXPECT_TRUE(a.log().contains("User has returned to the app from the home screen."));
    // A resume without a pause does nothing.
    a.closeAd();
    // The high tier has reloaded by now, so if nothing shows below, the missing pause is the
    // reason and not an empty slot.
    a.seconds(0.5);
    a.world().setApplicationPaused(false);
    a.frames(2);
    EXPECT_EQ(a.sdk().ads().showing(), nullptr);
}

// ---- bad input ----

TEST(AdsBadInput, DuplicatedAndLateEventsAreIgnoredWithALineAndPayOnce) {
    // Every SDK event arrives twice. Ads close by themselves here, as autoclose is not turned off,
    // so the loop never closes one.
    AdsWorld a("duplicates=1,appopen=0");
    AdsController& ads = a.loadedController();
    a.seconds(6.5);
    RewardedMenu& screen = a.addFreeCashScreen();
    a.frames(1);
    for (int i = 0; i < 3; ++i) {
        screen.GetFreeCash();
        a.frames(1);
        a.watchToEnd();
        // Lets the repeated events arrive and the slot reload before the next press.
        a.seconds(0.5);
    }
    EXPECT_EQ(a.cash(), 3 * RewardedMenu::kFreeCash);
    EXPECT_TRUE(a.log().contains("a closed event of an ad no longer in rewardBasedVideoHf; ignored"));
    // One impression event each, though the network reported each twice.
    int impressions = 0;
    // Adds 1 for each matching name. Three ads give 3; counting the repeats would give 6.
    for (const auto& n : a.eventNames()) impressions += n == "Rewarded_RewardedPanel_Impression";
    EXPECT_EQ(impressions, 3);
    EXPECT_NE(ads.rewardBasedVideoHf, nullptr);
}

TEST(AdsBadInput, AnUnknownPlacementIsStoredWithALine) {
    AdsWorld a;
    AdsController& ads = a.addController();
    ads.AdLocation("Interstitial_Nowhere");
    // The name is kept although it is unknown: the line in the log is a warning, not a refusal.
    EXPECT_EQ(ads.adLocation, "Interstitial_Nowhere");
    EXPECT_TRUE(a.log().contains("'Interstitial_Nowhere' is no placement name"));
    ads.AdLocation(AdsLocation::Rewarded_DoubleReward);
    EXPECT_EQ(ads.adLocation, "Rewarded_DoubleReward");  // the name, not the number
}

TEST(AdsBadInput, AnswersForAControllerThatIsGoneAreDropped) {
    AdsWorld a("latency=0.5");
    AdsController& ads = a.addController();
    // Consent, initialisation and a 0.5 s load end at about 0.6 s, so at 0.5 s the loads have been
    // sent but not answered.
    a.seconds(0.5);  // the loads are on their way
    a.world().destroy(ads.gameObject());
    // The answers come in during this time, with the controller already destroyed; a callback that
    // still used it would touch a dead object.
    a.seconds(2);
    EXPECT_EQ(AdsController::Instance(a.world()), nullptr);
    EXPECT_EQ(a.world().dropCount(), 0);
}

}  // namespace
}  // namespace fl::test
