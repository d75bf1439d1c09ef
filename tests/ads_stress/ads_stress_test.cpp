// Ten thousand and more ad events arrive on eight SDK threads, some of them twice, while the frame
// loop asks for rewarded ads and interstitials and the ads close themselves: every watched rewarded
// ad is paid exactly once, and no impression or revenue record is lost. Built again under
// ThreadSanitizer by the test command.

#include "ads/ads_fixture.h"

#include <iostream>
#include <thread>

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
    // Start-up: consent, initialisation and the first loads, each answer waited for.
    for (int i = 0; i < 60 && !ads.rewardBasedVideoHf; ++i) {
        a.sdk().dispatcher().flushAll();
        a.frames(1);
    }
    ASSERT_NE(ads.rewardBasedVideoHf, nullptr);

    // The frame loop does not wait for the SDK threads: it runs until they have delivered enough.
    for (int f = 0; f < 1000000 && (a.sdk().dispatcher().deliveredEvents() < 10000 || hud.paid < 400); ++f) {
        if (f % 7 == 3) {
            ads.AdLocation(AdsLocation::Interstitial_Pause);
            ads.Show_InterstitialMain();
        } else {
            ads.AdLocation(AdsLocation::Rewarded_DoubleReward);
            ads.ShowRewarded();
        }
        a.frames(1);
        if (f % 16 == 0) std::this_thread::yield();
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
    std::cout << "stress: " << a.sdk().dispatcher().deliveredEvents() << " events on " << a.sdk().dispatcher().threads() << " threads, "
              << rewardedShown << " rewarded ads paid " << hud.paid << " times, " << interstitialsShown << " interstitials" << std::endl;
    EXPECT_GE(a.sdk().dispatcher().deliveredEvents(), 10000u);
    EXPECT_GE(rewardedShown, 400);
    EXPECT_GT(interstitialsShown, 0);
    EXPECT_EQ(hud.paid, rewardedShown);  // each ran to its end: paid once, never twice
    EXPECT_EQ(rewardedEvents, rewardedShown);
    EXPECT_EQ(interstitialEvents, interstitialsShown);
    EXPECT_EQ(ads.completePending(), 0);
}

}  // namespace
}  // namespace fl::test
