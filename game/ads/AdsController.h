#pragma once
// AdsController: the one object through which the game shows advertising. The first copy lives
// for the whole run (a copy brought in by loading its scene again removes itself); it obtains
// consent, starts the ads SDK, keeps one loaded ad per format and tier, and offers the show
// operations. Callers name their placement (AdLocation) just before a show call. Rewarded ads do
// not answer their caller: the caller raises a flag of its own, and the reward completion step,
// every frame, pays whichever flag is raised once a rewarded ad has been watched to the end.
//
// Sections: fields · the accessor · placements and shows · banners · start-up · slots (requests,
// load answers, ad events) · app-open ads · reward completion · pause and resume.
//
// Slots, each loaded from its own ad unit and requested again after its ad closes or fails to open:
//   interstitials        interstitialCustom, interstitialHighMain, interstitialMedMain, interstitialMain
//   rewarded             rewardBasedVideoHf, rewardBasedVideoMf, rewardBasedVideo
//   rewarded interstitial rewardedInterstitialHfAd, rewardedInterstitialMfAd, rewardedInterstitialAd
//   app-open             appOpenAdHighPriority, appOpenAdMediumPriority, appOpenAdLowPriority
// (listed in the order a show tries them). A tier whose load fails stays empty for the run.
//
// Threads: the SDK answers on its worker threads. There the handlers only set the two shared
// flags (a completed reward, a full-screen ad on screen) and log; everything else (storing a
// loaded ad, reloading, analytics) is handed to the frame loop, where an answer for an ad that is
// no longer in its slot is logged and dropped. Payouts happen only on the frame loop.

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/game_object.h"
#include "engine/sdk/ads_sdk.h"
#include "engine/sdk/banner_ad_view.h"
#include "game/ads/Ad_Ids.h"
#include "game/ads/AdsLocation.h"

namespace fl::sdk {
class SdkService;
}

class AdsController : public fl::Behaviour<AdsController> {
public:
    using Ad = std::shared_ptr<fl::sdk::FullScreenAd>;
    using Banner = std::shared_ptr<fl::sdk::BannerAdView>;

    // ---- fields ----
    Ad_Ids adIds;
    Ad appOpenAdHighPriority, appOpenAdMediumPriority, appOpenAdLowPriority;
    Ad interstitialMain, interstitialMedMain, interstitialHighMain, interstitialCustom;
    Ad rewardedInterstitialAd, rewardedInterstitialMfAd, rewardedInterstitialHfAd;
    Ad rewardBasedVideo, rewardBasedVideoMf, rewardBasedVideoHf;
    bool showDebugs = false;
    bool gameplay = false;  // a gameplay scene is running: decides whom the reward completion pays
    Banner smartBannerAd, rectBannerAd;
    bool isPaused = false;        // the app is in the background
    bool isAdDisplayed = false;   // an app-open ad was shown for this return to the foreground
    std::string adLocation;       // the last placement's name; empty until the first
    fl::sdk::BannerPosition rectBannerPosition = fl::sdk::BannerPosition::BottomLeft;  // where start-up puts it

    // Set on SDK threads, read on the frame loop.
    struct SharedFlags {
        std::atomic<int> complete{0};  // rewarded ads watched to the end and not yet paid
        std::atomic<bool> isAdVisible{false};  // a full-screen ad opened; the pause or resume it causes is still to come
    };
    int completePending() const { return flags_->complete.load(); }

    // ---- the accessor ----
    // The registered controller; when none is registered yet, the loaded scene's first one, which
    // is registered and kept across loads. Null in a world without one.
    static AdsController* Instance(fl::World& world);

    // ---- placements and shows ----
    void AdLocation(std::string location);
    void AdLocation(AdsLocation location) { AdLocation(std::string(AdsLocationName(location))); }
    void Show_InterstitialMain();
    void ShowRewarded();
    void ShowAppOpenAd();
    bool IsAdShowing() const { return flags_->isAdVisible.load(); }

    // ---- banners ----
    using BannerCallback = std::function<void(AdsResult)>;
    void ShowBanner(BannerCallback callback = {});
    void HideBanner();
    bool IsBannerLoaded() const;
    bool IsBannerShowing() const;
    void ShowSmallBanner();
    void ShowRectBanner(BannerCallback callback = {});
    void HideRectBanner();
    bool IsRectBannerLoaded() const;
    bool IsRectBannerShowing() const;
    void InitializeBanner();
    void InitializeRectBanner(fl::sdk::BannerPosition position);
    void InitializeRectBanner(int positionX, int positionY);

    // ---- start-up ----
    void Initialization();
    fl::sdk::AdRequest CreateAdRequest() const { return {}; }

    // ---- slots ----
    void RequestInterstitialMain();
    void RequestInterstitialMedMain();
    void RequestInterstitialHighMain();
    void RequestInterstitialCustom();
    void RequestInterstitialRewarded();
    void RequestInterstitialRewardedMf();
    void RequestInterstitialRewardedHf();
    void RequestRewardedAd();
    void RequestRewardedAdMf();
    void RequestRewardedAdHf();
    void RequestAppOpenAdHf();
    void RequestAppOpenAdMf();
    void RequestAppOpenAdLf();
    void DestroyAppOpenAd();

    // ---- lifecycle ----
    void awake() override;
    void start() override;         // consent, then the SDK
    void update() override;        // the reward completion step
    void onApplicationPause(bool pause) override;

    static void reflect(fl::Reflector<AdsController>& r);

    // One row per slot: its field, format, ad unit, and how it logs and reacts (AdsController.cpp).
    struct SlotInfo;
    struct AdState;

private:
    fl::sdk::SdkService* sdk() const;
    bool doNotShowAds() const;
    // A full-screen ad is up already (a show now would fail to open): true, and the show is skipped.
    bool anotherAdOnScreen(const char* what) const;
    void request(const SlotInfo& slot);
    void loaded(const SlotInfo& slot, uint64_t generation, Ad ad, std::optional<fl::sdk::AdError> error);
    void registerHandlers(const SlotInfo& slot, const Ad& ad);
    bool showIfPresent(const SlotInfo& slot, bool needReady);
    void rewardCompletion();
    void payMenuLadder();
    void consentAndStart();
    Banner makeBanner(fl::sdk::AdFormat size, fl::sdk::BannerAdView::Units units, bool initialized, fl::sdk::BannerPosition position);

    std::shared_ptr<SharedFlags> flags_ = std::make_shared<SharedFlags>();
    std::shared_ptr<AdState> states_[13];  // per slot: the loaded ad's reward state
    uint64_t generation_[13] = {};          // per slot: the request a load answer belongs to
};
