// The game's own call sites against the sink: the mode the menu reports for each launch, and a
// Shipment level's start, pause, failure and their interstitials.

#include "ads_fixture.h"

#include "app/runtime/runtime.h"
#include "engine/sdk/sdk_service.h"
#include "game/match/GameManager.h"
#include "game/menu/MenuManager.h"

namespace fl::test {
namespace {

// Gives the analytics events in the order they were stored, each as its status and name: status
// "Start" with name "Shipment_2" becomes "Start Shipment_2", and an event without a status gives
// its name alone.
std::vector<std::string> sent(World& w) {
    sdk::SdkService& s = *sdk::sdkOf(w);
    // Events still queued would be absent from the store, so the flush has to come before the
    // read.
    s.analytics().flush();
    std::vector<std::string> names;
    for (const auto& e : s.store().lastEvents(0))
        if (e.kind != "ad_revenue") names.push_back(e.status.empty() ? e.name : e.status + " " + e.name);
    return names;
}

TEST(GameEvents, EachLaunchReportsItsModeName) {
    struct Case {
        const char* mode;
        // The campaign decides the reported name in the Campaign rows; the other rows all hold
        // "Shipment" and are reported by their mode.
        const char* campaign;
        const char* reported;
    } cases[] = {{"Campaign", "Shipment", "Mode_Shipment"}, {"Campaign", "Desert", "Mode_Desert"}, {"Campaign", "Snow", "Mode_Snow"},
                 {"Zombie", "Shipment", "Mode_Zombie"},     {"BombDiffuse", "Shipment", "Mode_BombDiffuse"},
                 {"TeamDeath", "Shipment", "Mode_MultiPlayer"}};
    LogCapture quiet;
    for (const Case& c : cases) {
        Runtime rt;
        ASSERT_TRUE(rt.loadScene("Menu"));
        rt.runFrames(1);
        PrefsStore& prefs = *prefsOf(rt.world());
        // The mode and the campaign reach SelectedMode through the preferences, so both are
        // written before the call.
        prefs.setString(PrefKeys::Mode, c.mode);
        prefs.setString(PrefKeys::CampaignMode, c.campaign);
        MenuManager::Instance(rt.world())->SelectedMode();
        const auto names = sent(rt.world());
        ASSERT_FALSE(names.empty()) << c.mode;
        EXPECT_EQ(names.back(), c.reported);
    }
}

TEST(GameEvents, AShipmentLevelReportsItsStartAndFailureAndShowsItsInterstitials) {
    LogCapture quiet;
    RuntimeOptions options;
    // With automatic closing off an ad stays up until closeShowing, which lets the test look at
    // what is showing and decide when it ends.
    options.sdk.autoClose = false;
    Runtime rt(options);
    World& w = rt.world();
    w.service<Device>()->setReachabilityOverride(NetworkReachability::ViaLocalArea);
    std::string why;
    ASSERT_TRUE(rt.startLevel("Campaign/Shipment/2", why)) << why;
    rt.runFrames(60 * 13);  // start-up's ads, and the app-open ad after it has run
    sdk::AdsSdk& ads = sdk::sdkOf(w)->ads();
    ASSERT_NE(ads.showing(), nullptr);
    EXPECT_EQ(ads.showing()->ad->format(), sdk::AdFormat::AppOpen);
    // The app-open ad has to go first, since showing() holds one ad and the next check expects the
    // pause interstitial there.
    ASSERT_TRUE(ads.closeShowing(why)) << why;
    rt.runFrames(2);

    GameManager& game = *GameManager::Instance(w);
    game.Pause();
    rt.runFrames(2);
    ASSERT_NE(ads.showing(), nullptr);
    EXPECT_EQ(ads.showing()->ad->format(), sdk::AdFormat::Interstitial);
    rt.runFrames(60 * 5 + 5);
    ASSERT_TRUE(ads.closeShowing(why)) << why;
    game.Resume();
    game.GameFail();
    rt.runFrames(60 * 2 + 10);
    ASSERT_NE(ads.showing(), nullptr);
    // The whole list is compared, so a missing, repeated or misplaced event fails the test.
    // Revenue records are filtered out by sent().
    EXPECT_EQ(sent(w), (std::vector<std::string>{"Start Shipment_2", "Interstitial_Pause_Impression", "Fail Shipment_2",
                                                 "Interstitial_LevelFail_Impression"}));
    // A failed level still counts as gameplay, the flag by which a completed rewarded ad picks the
    // match's callers over the menu's.
    EXPECT_TRUE(AdsController::Instance(w)->gameplay);
}

}  // namespace
}  // namespace fl::test
