// Ten thousand and more ad events arrive on eight SDK threads, some of them twice, while the frame
// loop asks for rewarded ads and interstitials and the ads close themselves: every watched rewarded
// ad is paid exactly once, and no impression or revenue record is lost. Built again under
// ThreadSanitizer by the test command.

#include "ads/ads_fixture.h"

namespace fl::test {

// Stands in for the HUD: its flag stays raised, so every completion the controller pays counts.
class InGameProperties : public Behaviour<InGameProperties> {
public:
    bool rewardOnLevelComplete = true;
    int paid = 0;
    void DoubleRewards() { ++paid; }
    static void reflect(Reflector<InGameProperties>& r) {
        r.field("rewardOnLevelComplete", &InGameProperties::rewardOnLevelComplete).op("DoubleRewards", &InGameProperties::DoubleRewards);
    }
};

namespace {

TEST(AdsStress, EveryWatchedRewardIsPaidOnceAndNothingIsLost) {
    AdsWorld a("threads=8,async=1,latency=0,rewarded=0,interstitial=0,appopen=0,duplicates=0.3,autoclose=1");
    AdsController& ads = a.addController();
    InGameProperties& hud = a.world().createObject("Hud").addComponent<InGameProperties>();
    ads.gameplay = true;
    a.seconds(0.5);

    const int kFrames = 6000;
    for (int f = 0; f < kFrames; ++f) {
        if (f % 7 == 3) {
            ads.AdLocation(AdsLocation::Interstitial_Pause);
            ads.Show_InterstitialMain();
        } else {
            ads.AdLocation(AdsLocation::Rewarded_DoubleReward);
            ads.ShowRewarded();
        }
        a.frames(1);
    }
    // Let every event still on its way arrive, and the frame loop take it in.
    for (int i = 0; i < 5; ++i) {
        a.sdk().dispatcher().flushAll();
        a.frames(3);
    }
    ASSERT_EQ(a.sdk().ads().showing(), nullptr);

    a.sdk().analytics().flush();
    // The revenue records name the format of every ad that made an impression; the design events
    // name the placement it was shown for.
    int rewardedShown = 0, interstitialsShown = 0, rewardedEvents = 0, interstitialEvents = 0;
    for (const auto& e : a.sdk().store().lastEvents(0)) {
        rewardedShown += e.kind == "ad_revenue" && (e.name == "rewarded" || e.name == "rewarded_interstitial");
        interstitialsShown += e.kind == "ad_revenue" && e.name == "interstitial";
        rewardedEvents += e.name == "Rewarded_DoubleReward_Impression";
        interstitialEvents += e.name == "Interstitial_Pause_Impression";
    }
    EXPECT_GE(a.sdk().dispatcher().deliveredEvents(), 10000u);
    EXPECT_GT(rewardedShown, 1000);
    EXPECT_GT(interstitialsShown, 100);
    EXPECT_EQ(hud.paid, rewardedShown);  // each ran to its end: paid once, never twice
    EXPECT_EQ(rewardedEvents, rewardedShown);
    EXPECT_EQ(interstitialEvents, interstitialsShown);
    EXPECT_EQ(ads.completePending(), 0);
}

}  // namespace
}  // namespace fl::test
