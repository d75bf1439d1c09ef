#pragma once
// A bare world with what the ads code needs and nothing else: a preference store in memory, a
// device whose network is pinned, the event system for overlay clicks, and the simulated SDKs on
// a configuration the test writes ("fill=0.5,..."). Latencies default to 0.1 s and consent to
// "not required", so a controller is fully loaded a few frames after it starts.
//
// The thread-sanitizer build of the stress test uses it too, so it needs only the ads library.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/device/device.h"
#include "engine/prefs/prefs_service.h"
#include "engine/sdk/sdk_service.h"
#include "engine/ui/event_system.h"
#include "game/ads/AdsController.h"
#include "game/ads/RewardedMenu.h"
#include "game/analytics/AnalyticsManager.h"
#include "game/core/PrefKeys.h"

namespace fl::test {

// Ad unit ids named after their slot, so a test can set one unit's behaviour.
inline Ad_Ids testAdIds() {
    Ad_Ids ids;
    ids.appOpenId = "ao-low", ids.appOpenMf = "ao-med", ids.appOpenHf = "ao-high";
    ids.bannerId = "bn-low", ids.bannerMedId = "bn-med", ids.bannerHighId = "bn-high";
    ids.rectBannerId = "rb-low", ids.rectBannerMedId = "rb-med", ids.rectBannerHighId = "rb-high";
    ids.loadingBannerId = "lb-low", ids.loadingBannerMedId = "lb-med", ids.loadingBannerHighId = "lb-high";
    ids.interstitialMainId = "in-low", ids.interstitialMedMainId = "in-med", ids.interstitialHighMainId = "in-high",
    ids.interstitialCustomId = "in-custom";
    ids.interstitialRewardedId = "ri-low", ids.interstitialRewardedMfId = "ri-med", ids.interstitialRewardedHfId = "ri-high";
    ids.rewardedVideoId = "rv-low", ids.rewardedVideoMfId = "rv-med", ids.rewardedVideoHfId = "rv-high";
    return ids;
}

class AdsWorld {
public:
    explicit AdsWorld(const std::string& ads = "", bool online = true, bool interactive = false) {
        sdk::SdkConfig config;
        config.defaults.latency = 0.1;
        config.consent = sdk::ConsentRequirement::NotRequired;
        config.consentLatency = 0.05;
        config.initLatency = 0.05;
        config.seed = 7;
        std::string why;
        EXPECT_TRUE(config.apply(ads, why)) << why;
        world_.addService<PrefsService>(":memory:");
        world_.addService<Device>().setReachabilityOverride(online ? NetworkReachability::ViaLocalArea : NetworkReachability::NotReachable);
        world_.addService<EventSystem>();
        sdk_ = &world_.addService<sdk::SdkService>(world_, config, ":memory:");
        sdk_->ads().setInteractive(interactive);
    }
    ~AdsWorld() { world_.flushDestroyed(); }

    World& world() { return world_; }
    sdk::SdkService& sdk() { return *sdk_; }
    PrefsStore& prefs() { return *prefsOf(world_); }

    // The run's controller and analytics facade, as a scene would hold them.
    AdsController& addController(bool withAnalytics = true) {
        AdsController& c = world_.createObject("AdsController").addComponent<AdsController>();
        c.adIds = testAdIds();
        if (withAnalytics) world_.createObject("AnalyticsManager").addComponent<AnalyticsManager>();
        return c;
    }
    // A controller that has consented, initialised and loaded every slot it will load.
    AdsController& loadedController() {
        AdsController& c = addController();
        seconds(1.0);
        return c;
    }
    RewardedMenu& addFreeCashScreen() {
        RewardedMenu& m = world_.createObject("FreeCash").addComponent<RewardedMenu>();
        m.rewards = {250, 500, 750, 1500};
        return m;
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) world_.runFrame(1.0 / 60.0);
    }
    void seconds(double s) { frames(static_cast<int>(s * 60.0 + 0.5)); }
    // Runs the shown full-screen ad to its end (its close button then closes it).
    void watchToEnd() {
        const sdk::AdsSdk::Showing* s = sdk_->ads().showing();
        ASSERT_NE(s, nullptr) << "no ad is showing";
        seconds(s->remaining() + 0.05);
    }
    void closeAd() {
        std::string why;
        ASSERT_TRUE(sdk_->ads().closeShowing(why)) << why;
        frames(2);
    }
    int cash() { return prefs().getInt(PrefKeys::Cash); }
    std::vector<std::string> eventNames() {
        sdk_->analytics().flush();
        std::vector<std::string> names;
        for (const auto& e : sdk_->store().lastEvents(0))
            if (e.kind != "ad_revenue") names.push_back(e.status.empty() ? e.name : e.status + " " + e.name);
        return names;
    }

private:
    LogCapture log_;  // the ads code logs every event; tests read or ignore it
    World world_;
    sdk::SdkService* sdk_ = nullptr;

public:
    LogCapture& log() { return log_; }
};

}  // namespace fl::test
