/*
 * Keeps a set of full-screen ads and two banners loaded, shows them by priority and pays out the
 * rewards they earn. Each full-screen ad lives in a slot of kSlots: request() empties the slot and
 * starts a load, loaded() stores the answer, and the handlers from registerHandlers() request the
 * slot again once its ad closes or fails to open. SDK callbacks change shared atomics directly and
 * post work on the controller to the frame loop, where update() turns the count of completed ads
 * into payments. Start-up must pass the consent steps before Initialization() requests anything.
 */
#include "game/ads/AdsController.h"

#include <array>
#include <exception>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/device/device.h"
#include "engine/prefs/prefs_service.h"
#include "engine/sdk/analytics_sdk.h"
#include "engine/sdk/sdk_service.h"
#include "game/ads/NamedCalls.h"
#include "game/ads/RewardedMenu.h"
#include "game/analytics/AnalyticsManager.h"
#include "game/core/Cash.h"
#include "game/core/PrefKeys.h"

using namespace fl;
using fl::sdk::AdError;
using fl::sdk::AdFormat;
using fl::sdk::FullScreenAd;

namespace {

constexpr const char* kLog = "ads";

// These values index kSlots, states_ and generation_, so their order must match the rows of
// kSlots. The app-open tiers run from high to low, while the other formats start at the low tier.
enum SlotIndex { kInterMain, kInterMed, kInterHigh, kInterCustom, kRiLow, kRiMed, kRiHigh, kRvLow, kRvMed, kRvHigh, kAoHigh, kAoMed, kAoLow };

// What the three app-open tiers say in their debug lines.
const char* tierWord(int index) { return index == kAoHigh ? "High" : index == kAoMed ? "Medium" : "Low"; }

// Log lines of one format, for its events.
struct Lines {
    const char* impression;
    const char* clicked;
    const char* opened;
    const char* closed;
    const char* failedToOpen;
};
constexpr Lines kInterstitialLines{"Interstitial ad recorded an impression.", "Interstitial ad was clicked.",
                                   "Interstitial ad full screen content opened.", "Interstitial ad full screen content closed.",
                                   "Interstitial ad failed to open full screen content with error : "};
constexpr Lines kRewardedInterstitialLines{"Rewarded interstitial ad recorded an impression.", "Rewarded interstitial ad was clicked.",
                                           "Rewarded interstitial ad full screen content opened.",
                                           "Rewarded interstitial ad full screen content closed.",
                                           "Rewarded interstitial ad failed to open full screen content with error : "};
constexpr Lines kRewardedLines{"Rewarded ad recorded an impression.", "Rewarded ad was clicked.", "Rewarded ad full screen content opened.",
                               "Rewarded ad full screen content closed.", "Rewarded ad failed to open full screen content with error : "};

}  // namespace

// ---- the slot table ----

struct AdsController::SlotInfo {
    // Must equal the row's position in kSlots, since it also picks the slot's entry in states_ and
    // generation_.
    int index;
    const char* name;  // the field's name, for log lines
    AdFormat format;
    // Pointers to members let one request() and one loaded() serve every slot: the ad is reached
    // as this->*field and its unit id as adIds.*unit.
    Ad AdsController::*field;
    std::string Ad_Ids::*unit;
    const Lines* lines;  // null for app-open ads, which log nothing of their events
};

// A loaded ad's reward: earned once it has run to the end, and counted into `complete` once.
struct AdsController::AdState {
    // Atomic because the ad's callbacks set it outside the frame loop. The reward callback raises
    // it and the closed handler reads it.
    std::atomic<bool> earned{false};
    // Claimed with exchange(), so when the reward callback and the closed handler both try to
    // count the same ad, the first one adds to the total and the second does not.
    std::atomic<bool> counted{false};
    std::atomic<bool> impressed{false};
    std::string placement;  // adLocation when the ad was shown (frame loop only)
};

namespace {

using C = AdsController;
// Load callbacks and event handlers keep pointers to these rows long after request() returns, so
// the table must live as long as the program and never be rebuilt.
const std::array<C::SlotInfo, 13> kSlots = {{
    {kInterMain, "interstitialMain", AdFormat::Interstitial, &C::interstitialMain, &Ad_Ids::interstitialMainId, &kInterstitialLines},
    {kInterMed, "interstitialMedMain", AdFormat::Interstitial, &C::interstitialMedMain, &Ad_Ids::interstitialMedMainId, &kInterstitialLines},
    {kInterHigh, "interstitialHighMain", AdFormat::Interstitial, &C::interstitialHighMain, &Ad_Ids::interstitialHighMainId, &kInterstitialLines},
    {kInterCustom, "interstitialCustom", AdFormat::Interstitial, &C::interstitialCustom, &Ad_Ids::interstitialCustomId, &kInterstitialLines},
    {kRiLow, "rewardedInterstitialAd", AdFormat::RewardedInterstitial, &C::rewardedInterstitialAd, &Ad_Ids::interstitialRewardedId,
     &kRewardedInterstitialLines},
    {kRiMed, "rewardedInterstitialMfAd", AdFormat::RewardedInterstitial, &C::rewardedInterstitialMfAd, &Ad_Ids::interstitialRewardedMfId,
     &kRewardedInterstitialLines},
    {kRiHigh, "rewardedInterstitialHfAd", AdFormat::RewardedInterstitial, &C::rewardedInterstitialHfAd, &Ad_Ids::interstitialRewardedHfId,
     &kRewardedInterstitialLines},
    {kRvLow, "rewardBasedVideo", AdFormat::Rewarded, &C::rewardBasedVideo, &Ad_Ids::rewardedVideoId, &kRewardedLines},
    {kRvMed, "rewardBasedVideoMf", AdFormat::Rewarded, &C::rewardBasedVideoMf, &Ad_Ids::rewardedVideoMfId, &kRewardedLines},
    {kRvHigh, "rewardBasedVideoHf", AdFormat::Rewarded, &C::rewardBasedVideoHf, &Ad_Ids::rewardedVideoHfId, &kRewardedLines},
    {kAoHigh, "appOpenAdHighPriority", AdFormat::AppOpen, &C::appOpenAdHighPriority, &Ad_Ids::appOpenHf, nullptr},
    {kAoMed, "appOpenAdMediumPriority", AdFormat::AppOpen, &C::appOpenAdMediumPriority, &Ad_Ids::appOpenMf, nullptr},
    {kAoLow, "appOpenAdLowPriority", AdFormat::AppOpen, &C::appOpenAdLowPriority, &Ad_Ids::appOpenId, nullptr},
}};

// Who a completed rewarded ad pays, by class, flag and paying operation, in the order the
// completion step asks them; `clears`: the step lowers the flag after paying (the HUD lowers its own).
struct Payee {
    // Looked up as text at run time through the named calls, so the compiler will not notice when
    // a class, flag or operation is renamed on the other side.
    std::string_view component, flag, pay;
    bool clears;
};
constexpr Payee kGameplayPayees[] = {{"InGameProperties", "rewardOnLevelComplete", "DoubleRewards", false},
                                     {"TeamDeathManager", "tdmReward", "DoubleTDM_Reward", true},
                                     {"LevelManager", "isRewarded", "DoubleRewardZombie", true}};
constexpr Payee kMenuPayees[] = {{"Weapon_Manager", "isRewardedWeapon", "GetWeaponOnReward", true},
                                 {"DailyReward", "isRewardedClaim", "ClaimByAd", true}};
// After the daily reward's claim by ad its rewarded panel closes.
constexpr std::string_view kDailyRewardAfterPay = "HideRewardedPanel";

}  // namespace

// ---- the accessor ----

AdsController* AdsController::Instance(World& world) {
    // The registered controller answers first. Otherwise the world is searched once, and what it
    // finds is registered and kept across scene loads, just as awake() would do. Null means the
    // world holds no controller.
    if (AdsController* registered = world.cachedInstance<AdsController>()) return registered;
    AdsController* found = world.findObjectOfType<AdsController>();
    if (found) {
        world.cacheInstance(found);
        found->gameObject().setSurvivesSceneLoad(true);
    }
    return found;
}

sdk::SdkService* AdsController::sdk() const { return sdk::sdkOf(world()); }

// The presence of the key is what counts, not its value. Without a preferences store, ads are
// allowed.
bool AdsController::doNotShowAds() const {
    PrefsStore* prefs = prefsOf(world());
    return prefs && prefs->hasKey(PrefKeys::DoNotShowAds);
}

// ---- placements and shows ----

void AdsController::AdLocation(std::string location) {
    if (!parseAdsLocation(location)) logWarning(kLog, str("'", location, "' is no placement name; stored as it is"));
    adLocation = std::move(location);
}

// True means show() was called, not that the ad opened; callers stop trying further slots on it.
// With needReady false, an ad merely held in the slot is enough and canShowAd() is not asked.
bool AdsController::showIfPresent(const SlotInfo& slot, bool needReady) {
    const Ad& ad = this->*slot.field;
    if (!ad || (needReady && !ad->canShowAd())) return false;
    // The impression is reported under the placement the ad was shown for, however late the
    // network reports it.
    if (states_[slot.index]) states_[slot.index]->placement = adLocation;
    if (slot.format == AdFormat::Rewarded) {
        // The reward is earned by running to the end; the closed handler pays it.
        std::shared_ptr<AdState> state = states_[slot.index];
        // Captures the ad's state rather than the controller, so the reward is noted even if the
        // slot has been refilled or the controller destroyed by the time it arrives.
        ad->show([state](const sdk::Reward&) {
            if (state) state->earned.store(true);
        });
    } else if (slot.format == AdFormat::RewardedInterstitial) {
        std::shared_ptr<AdState> state = states_[slot.index];
        std::shared_ptr<SharedFlags> flags = flags_;
        // All three rewarded interstitial tiers count their reward here, as soon as it is earned,
        // without waiting for the ad to close.
        ad->show([state, flags](const sdk::Reward&) {
            if (!state) return;
            state->earned.store(true);
            // exchange() returns the old value: the first caller gets false and adds 1, a later
            // one gets true and adds nothing. That keeps the medium tier, which also counts on
            // closing, at one reward.
            if (!state->counted.exchange(true)) flags->complete.fetch_add(1);
        });
    } else {
        ad->show();
    }
    return true;
}

bool AdsController::anotherAdOnScreen(const char* what) const {
    sdk::SdkService* s = sdk();
    if (!s || !s->ads().showing()) return false;
    // Only one full-screen ad can be up: showing a second would fail to open it and throw the
    // loaded ad away. It stays loaded for the next placement instead.
    if (showDebugs) logInfo(kLog, str(what, " not shown: another full-screen ad is on screen."));
    return true;
}

// Tries the custom unit, then high, medium and main, and stops at the first one that can be shown.
// If custom is empty and high is not ready, medium is next. With no ad ready the call does
// nothing.
void AdsController::Show_InterstitialMain() {
    try {
        if (doNotShowAds()) return;
        if (anotherAdOnScreen("Interstitial")) return;
        for (int i : {kInterCustom, kInterHigh, kInterMed, kInterMain})
            if (showIfPresent(kSlots[i], true)) return;
    } catch (const std::exception&) {
        // A failure inside a show call is swallowed: the caller carries on without its ad.
    }
}

// DoNotShowAds is deliberately absent from the conditions: rewarded ads are requested and shown
// whether or not the other ads are switched off.
void AdsController::ShowRewarded() {
    try {
        if (anotherAdOnScreen("Rewarded ad")) return;
        // Tier comes before format: a held high rewarded interstitial is shown ahead of a ready
        // medium rewarded video. The second value is needReady, so videos must report that they
        // can be shown while rewarded interstitials need only be held.
        const std::pair<int, bool> order[] = {{kRvHigh, true}, {kRiHigh, false}, {kRvMed, true}, {kRiMed, false}, {kRvLow, true}, {kRiLow, false}};
        for (const auto& [i, ready] : order)
            if (showIfPresent(kSlots[i], ready)) return;
    } catch (const std::exception&) {
    }
}

void AdsController::ShowAppOpenAd() {
    if (doNotShowAds()) return;
    if (anotherAdOnScreen("App open ad")) return;
    for (int i : {kAoHigh, kAoMed, kAoLow})
        if (showIfPresent(kSlots[i], false)) return;
}

// ---- banners ----

AdsController::Banner AdsController::makeBanner(AdFormat size, sdk::BannerAdView::Units units, bool initialized, sdk::BannerPosition position) {
    // Null without an SDK service, which is why callers test the banner again after creating it.
    sdk::SdkService* s = sdk();
    return s ? sdk::BannerAdView::create(*s, size, std::move(units), true, initialized, true, 0, position) : nullptr;
}

void AdsController::InitializeBanner() {
    if (doNotShowAds()) return;
    // The ids go in as base, high, medium, which differs from their order in Ad_Ids. All are plain
    // strings, so a swap would still compile.
    if (!smartBannerAd) smartBannerAd = makeBanner(AdFormat::Banner, {adIds.bannerId, adIds.bannerHighId, adIds.bannerMedId}, true,
                                                   sdk::BannerPosition::TopCenter);
    if (smartBannerAd) smartBannerAd->initializeBanner();
}

// The position counts only when this call creates the rectangle. If one is already held, it is
// initialised again and the argument is ignored.
void AdsController::InitializeRectBanner(sdk::BannerPosition position) {
    if (doNotShowAds()) return;
    if (!rectBannerAd)
        rectBannerAd = makeBanner(AdFormat::MediumRectangle, {adIds.rectBannerId, adIds.rectBannerHighId, adIds.rectBannerMedId}, true, position);
    if (rectBannerAd) rectBannerAd->initializeBanner();
}

// As with the other overload, the coordinates are used only on creation. This one does not consult
// DoNotShowAds.
void AdsController::InitializeRectBanner(int positionX, int positionY) {
    sdk::SdkService* s = sdk();
    if (!rectBannerAd && s) rectBannerAd = sdk::BannerAdView::create(*s, AdFormat::MediumRectangle, {}, true, false, true, 0, positionX, positionY);
    if (rectBannerAd) rectBannerAd->initializeBanner();
}

// The callback is not called at all when DoNotShowAds is set. When ads are allowed but no banner
// has been created, it receives Skipped at once.
void AdsController::ShowBanner(BannerCallback callback) {
    if (doNotShowAds()) return;
    if (smartBannerAd) smartBannerAd->show(std::move(callback));
    else if (callback) callback(AdsResult::Skipped);
}

// Treats the callback as ShowBanner() does: silent under DoNotShowAds, Skipped when there is no
// rectangle.
void AdsController::ShowRectBanner(BannerCallback callback) {
    if (doNotShowAds()) return;
    if (rectBannerAd) rectBannerAd->show(std::move(callback));
    else if (callback) callback(AdsResult::Skipped);
}

// Acts on an existing banner without creating one, and without asking about DoNotShowAds.
void AdsController::ShowSmallBanner() {
    if (smartBannerAd) smartBannerAd->show();
}

void AdsController::HideBanner() {
    if (smartBannerAd && smartBannerAd->hasView()) smartBannerAd->hide();
}

void AdsController::HideRectBanner() {
    if (rectBannerAd && rectBannerAd->hasView()) rectBannerAd->hide();
}

namespace {
// Both questions need a banner that has a view and is enabled; `showing` then chooses between
// being on screen and merely being loaded.
bool bannerState(const AdsController::Banner& b, bool showing) {
    return b && b->hasView() && b->enabled() && (showing ? b->isShowing() : b->isLoaded());
}
}  // namespace

bool AdsController::IsBannerLoaded() const { return bannerState(smartBannerAd, false); }
bool AdsController::IsBannerShowing() const { return bannerState(smartBannerAd, true); }
bool AdsController::IsRectBannerLoaded() const { return bannerState(rectBannerAd, false); }
bool AdsController::IsRectBannerShowing() const { return bannerState(rectBannerAd, true); }

// ---- start-up ----

void AdsController::awake() {
    // Instance() may have found and registered this very object before its awake() ran. In that
    // case registered equals this and there is nothing left to do; only a different registered
    // controller makes this one a duplicate.
    AdsController* registered = world().cachedInstance<AdsController>();
    if (!registered) {
        world().cacheInstance(this);
        gameObject().setSurvivesSceneLoad(true);
    } else if (registered != this) {
        world().destroy(gameObject());  // a second copy, brought in by loading its scene again
    }
}

void AdsController::start() {
    time().setTimeScale(1);
    consentAndStart();
}

// Runs four steps in a chain: update the consent information, show the form if required,
// initialise the ads SDK, then schedule Initialization(). An error in either consent step ends the
// chain, so none of the start-up requests are made.
void AdsController::consentAndStart() {
    sdk::SdkService* s = sdk();
    if (!s) return;
    const Device* device = deviceOf(world());
    // Asked once, before the chain starts; there is no later retry here. A missing device object
    // counts as having a network.
    if (device && device->reachability() == NetworkReachability::NotReachable) {
        if (showDebugs) logInfo(kLog, "no network: no ads this run");
        return;
    }
    // Each answer comes on an SDK thread; the next step runs on the frame loop, if the controller
    // is still there.
    Handle<AdsController> self(this);
    // The callbacks hold the dispatcher by reference, so it must outlive every pending SDK answer.
    // The controller need not: each posted step resolves the handle again and stops if it is
    // empty.
    sdk::Dispatcher& d = s->dispatcher();
    s->ads().requestConsentInfoUpdate({false}, [self, &d](std::optional<AdError> error) {
        d.post([self, error] {
            AdsController* c = self.get();
            sdk::SdkService* s = c ? c->sdk() : nullptr;
            if (!s) return;
            if (error) {
                if (c->showDebugs) logInfo(kLog, str("consent information: ", error->text(), "; no ads this run"));
                return;
            }
            s->ads().loadAndShowConsentFormIfRequired([self, &d = s->dispatcher()](std::optional<AdError> formError) {
                d.post([self, formError] {
                    AdsController* c = self.get();
                    sdk::SdkService* s = c ? c->sdk() : nullptr;
                    if (!s) return;
                    if (formError) {
                        if (c->showDebugs) logInfo(kLog, str("consent form: ", formError->text(), "; no ads this run"));
                        return;
                    }
                    s->ads().initialize([self, &d = s->dispatcher()] {
                        d.post([self] {
                            // Scheduled by its text name, 0.3 seconds later, so a rename of the
                            // method has to reach this string too.
                            if (AdsController* c = self.get()) c->invoke("Initialization", 0.3f);
                        });
                    });
                });
            });
        });
    });
}

// DoNotShowAds is read once and splits the work: the rewarded formats are requested either way,
// while app-open ads, interstitials and banners are skipped when it is set.
void AdsController::Initialization() {
    try {
        const bool noAds = doNotShowAds();
        if (!noAds) {
            RequestAppOpenAdHf();
            RequestAppOpenAdMf();
            RequestAppOpenAdLf();
            RequestInterstitialMain();
            RequestInterstitialMedMain();
            RequestInterstitialHighMain();
            RequestInterstitialCustom();
        }
        RequestInterstitialRewarded();
        RequestInterstitialRewardedMf();
        RequestInterstitialRewardedHf();
        RequestRewardedAd();
        RequestRewardedAdMf();
        RequestRewardedAdHf();
        if (noAds) return;
        InitializeBanner();
        // The rectangle is created now but hidden two lines later, so that it is on hand when a
        // screen asks for it; the small banner is shown straight away.
        InitializeRectBanner(rectBannerPosition);
        ShowBanner();
        HideRectBanner();
        // By then any of the three app-open loads may have answered. ShowAppOpenAd() takes the
        // highest tier held at that moment, and shows nothing if none has arrived.
        invoke("ShowAppOpenAd", 6.f);
        if (showDebugs) logInfo(kLog, "<color=green> ADs Initialized </color>");
    } catch (const std::exception&) {
        // Start-up ends quietly at the first failure.
    }
}

// ---- slots: requests ----

void AdsController::request(const SlotInfo& slot) {
    // The slot is emptied before the load starts, so until the answer comes the show methods pass
    // over it. The old ad is destroyed even if the new load later fails.
    sdk::SdkService* s = sdk();
    const bool appOpen = slot.format == AdFormat::AppOpen;
    // Checked again here because closed ads request their slot anew: once the key is set, the
    // automatic refills of these two formats stop as well. The rewarded formats go on.
    if ((slot.format == AdFormat::Interstitial || appOpen) && doNotShowAds()) return;
    Ad& held = this->*slot.field;
    if (appOpen) {
        if (showDebugs) logInfo(kLog, str("Requesting App Open ad ", tierWord(slot.index), "."));
        if (held) DestroyAppOpenAd();
    } else if (held) {
        held->destroy();
        held.reset();
    }
    // Drops only the controller's share. Handlers of the previous ad hold their own pointer to its
    // state, so a reward still on its way can be counted.
    states_[slot.index].reset();
    if (showDebugs && slot.format == AdFormat::RewardedInterstitial) logInfo(kLog, "Loading the rewarded interstitial ad.");
    if (showDebugs && slot.format == AdFormat::Rewarded) logInfo(kLog, "Loading the rewarded ad.");
    if (!s) return;
    // Numbers the request so that loaded() can tell a late answer from the current one. If two
    // requests raise the number to 5 and then 6, the ad answering 5 is destroyed and the one
    // answering 6 is kept, whichever comes first.
    const uint64_t generation = ++generation_[slot.index];
    Handle<AdsController> self(this);
    sdk::Dispatcher& d = s->dispatcher();
    const SlotInfo* info = &slot;
    // The answer is posted to the frame loop, so slots are filled there and not from the SDK's
    // callback. The row is passed by pointer, which is fine because kSlots is static.
    s->ads().load(slot.format, adIds.*slot.unit, CreateAdRequest(), [self, &d, info, generation](Ad ad, std::optional<AdError> error) {
        d.post([self, info, generation, ad, error] {
            if (AdsController* c = self.get()) c->loaded(*info, generation, ad, error);
            else if (ad) ad->destroy();  // the controller is gone: nobody will show it
        });
    });
}

void AdsController::RequestInterstitialMain() { request(kSlots[kInterMain]); }
void AdsController::RequestInterstitialMedMain() { request(kSlots[kInterMed]); }
void AdsController::RequestInterstitialHighMain() { request(kSlots[kInterHigh]); }
void AdsController::RequestInterstitialCustom() { request(kSlots[kInterCustom]); }
// In these names no suffix or Lf stands for the low tier, Mf for medium and Hf for high, matching
// the unit ids used in kSlots.
void AdsController::RequestInterstitialRewarded() { request(kSlots[kRiLow]); }
void AdsController::RequestInterstitialRewardedMf() { request(kSlots[kRiMed]); }
void AdsController::RequestInterstitialRewardedHf() { request(kSlots[kRiHigh]); }
void AdsController::RequestRewardedAd() { request(kSlots[kRvLow]); }
void AdsController::RequestRewardedAdMf() { request(kSlots[kRvMed]); }
void AdsController::RequestRewardedAdHf() { request(kSlots[kRvHigh]); }
void AdsController::RequestAppOpenAdHf() { request(kSlots[kAoHigh]); }
void AdsController::RequestAppOpenAdMf() { request(kSlots[kAoMed]); }
void AdsController::RequestAppOpenAdLf() { request(kSlots[kAoLow]); }

// Empties the three app-open slots together. Loads under way are not cancelled: generation_ stays
// as it is, so their answers can still fill the slots afterwards.
void AdsController::DestroyAppOpenAd() {
    for (int i : {kAoHigh, kAoMed, kAoLow}) {
        Ad& ad = this->*kSlots[i].field;
        if (ad) ad->destroy();
        ad.reset();
        states_[i].reset();
    }
}

// ---- slots: load answers ----

void AdsController::loaded(const SlotInfo& slot, uint64_t generation, Ad ad, std::optional<AdError> error) {
    // This test must come first, before errors are looked at: an outdated failure should not be
    // reported, nor an outdated ad stored over a newer one.
    if (generation != generation_[slot.index]) {
        // The slot was requested again meanwhile: the later request's answer counts.
        if (ad) ad->destroy();
        return;
    }
    // Every failing case returns before the slot is written, leaving it empty. Nothing here asks
    // again, so the slot waits for the next request().
    switch (slot.format) {
        case AdFormat::Interstitial:
            if (!ad || error) {
                // Interstitial failures are logged regardless of showDebugs, unlike those of
                // app-open ads.
                logError(kLog, str("interstitial ad failed to load an ad with error : ", error ? error->text() : ""));
                return;
            }
            logInfo(kLog, str("Interstitial ad loaded with response : ", ad->responseInfo().text()));
            break;
        case AdFormat::AppOpen:
            if (error) {
                if (showDebugs) logInfo(kLog, str(tierWord(slot.index), " App open ad failed to load with error: ", error->message));
                return;
            }
            if (!ad) {
                if (showDebugs) logInfo(kLog, str(tierWord(slot.index), " App open ad failed to load."));
                return;
            }
            break;
        default:
            if (!ad || error) return;  // the rewarded formats stay quiet about a failed load
            break;
    }
    // Stored before the handlers are attached, because they compare the ad with the one in its
    // slot and would ignore events of an ad not yet there.
    this->*slot.field = ad;
    registerHandlers(slot, ad);
}

// ---- slots: ad events ----

void AdsController::registerHandlers(const SlotInfo& slot, const Ad& ad) {
    // Without a service there is no dispatcher to post to, so the ad stays in its slot with no
    // handlers and no state.
    sdk::SdkService* s = sdk();
    if (!s) return;
    // A fresh state for each loaded ad, so an earned or counted mark from the slot's previous ad
    // cannot carry over to this one.
    auto state = std::make_shared<AdState>();
    states_[slot.index] = state;
    std::shared_ptr<SharedFlags> flags = flags_;
    Handle<AdsController> self(this);
    sdk::Dispatcher& d = s->dispatcher();
    const SlotInfo* info = &slot;
    // The handlers are stored inside the ad itself. A shared pointer captured here would make the
    // ad own itself and never be freed.
    std::weak_ptr<FullScreenAd> weak = ad;
    // For work that should happen even if the slot now holds another ad; it is dropped only when
    // the controller is gone.
    auto onFrameLoop = [self, &d](std::function<void(AdsController&)> f) {
        d.post([self, f] {
            if (AdsController* c = self.get()) f(*c);
        });
    };
    // Work for the frame loop, for this ad only while it is still the one in its slot.
    auto whileInSlot = [self, &d, info, weak](const char* event, std::function<void(AdsController&, const Ad&)> f) {
        // Only the pointer to `event` is copied into the posted work, so it must be a string
        // literal or something else that lives as long.
        d.post([self, info, weak, event, f] {
            AdsController* c = self.get();
            if (!c) return;
            // Locking keeps the ad alive while f runs, even when f is a request() that clears the
            // slot. The comparison guards the refill: a late close of ad A, after ad B took its
            // slot, would otherwise destroy B.
            Ad ad = weak.lock();
            if (!ad || c->*info->field != ad) {
                logWarning(kLog, str("a ", event, " event of an ad no longer in ", info->name, "; ignored"));
                return;
            }
            f(*c, ad);
        });
    };
    const Lines* lines = slot.lines;
    FullScreenAd::Events& e = ad->events;
    e.paid = [](const sdk::AdValue&) {};
    if (slot.format == AdFormat::AppOpen) {
        e.opened = [] {};
        e.clicked = [] {};
        e.impression = [onFrameLoop, info, state, weak] {
            // A repeated impression event finds the mark already raised and is not reported twice.
            if (state->impressed.exchange(true)) return;
            onFrameLoop([info, weak](AdsController& c) {
                if (Ad now = weak.lock())
                    if (sdk::SdkService* s = c.sdk()) s->analytics().adImpression(c.adIds.*info->unit, *now);
            });
        };
        // A shown ad is spent, so closing it loads a replacement into the same slot. A failure to
        // open is handled the same way below.
        e.closed = [whileInSlot, info] { whileInSlot("closed", [info](AdsController& c, const Ad&) { c.request(*info); }); };
        e.failedToOpen = [whileInSlot, info](const AdError&) {
            whileInSlot("failed-to-open", [info](AdsController& c, const Ad&) { c.request(*info); });
        };
        // App-open ads stop here: they carry no reward, leave isAdVisible alone and have no lines
        // to log.
        return;
    }
    // An impression happened whatever became of its slot since: it is always reported, once.
    e.impression = [onFrameLoop, info, lines, state, weak] {
        if (state->impressed.exchange(true)) return;
        onFrameLoop([info, lines, state, weak](AdsController& c) {
            // Uses the placement saved by showIfPresent(), not the current adLocation, which may
            // have changed since. A placement "Menu" is sent as "Menu_Impression".
            if (AnalyticsManager* a = AnalyticsManager::Instance(c.world())) a->CustomEvent(state->placement + "_Impression");
            if (Ad now = weak.lock())
                if (sdk::SdkService* s = c.sdk()) s->analytics().adImpression(c.adIds.*info->unit, *now);
            if (info->index != kInterHigh) logInfo(kLog, lines->impression);
        });
    };
    e.clicked = [lines] { logInfo(kLog, lines->clicked); };
    e.opened = [flags, lines] {
        // Tells onApplicationPause() that the next pause or resume belongs to this ad. Closing the
        // ad does not lower it; onApplicationPause() does.
        flags->isAdVisible.store(true);
        logInfo(kLog, lines->opened);
    };
    // Rewarded ads, and the medium rewarded interstitial, count their reward when they close; the
    // reward must have been earned by running to the end, and counts once.
    const bool countsOnClose = slot.format == AdFormat::Rewarded || slot.index == kRiMed;
    e.closed = [whileInSlot, info, lines, flags, state, countsOnClose] {
        // Done outside whileInSlot, so an earned reward is counted even when the slot has moved
        // on. Closing early leaves `earned` false and adds nothing.
        if (countsOnClose && state->earned.load() && !state->counted.exchange(true)) flags->complete.fetch_add(1);
        whileInSlot("closed", [info](AdsController& c, const Ad&) { c.request(*info); });
        logInfo(kLog, lines->closed);
    };
    e.failedToOpen = [whileInSlot, info, lines](const AdError& error) {
        whileInSlot("failed-to-open", [info](AdsController& c, const Ad&) { c.request(*info); });
        logError(kLog, str(lines->failedToOpen, error.text()));
    };
}

// ---- reward completion ----

void AdsController::update() {
    // One payout per completed ad: two ads completed in one frame are two rewards.
    for (int n = flags_->complete.exchange(0); n > 0; --n) rewardCompletion();
}

// Pays for one completed ad. The ad does not say what it was watched for; the flags raised on the
// payees do, so with no flag up nothing is paid.
void AdsController::rewardCompletion() {
    World& w = world();
    auto pay = [&w](const Payee& p) {
        // A payee absent from the current scene, or whose flag is down, is passed over, and the
        // remaining ones are still asked.
        Component* c = named::find(w, p.component);
        if (!c || !named::flag(*c, p.flag)) return;
        named::call(*c, p.pay);
        // Lowered after paying, so the paying operation still sees its flag raised, and before the
        // next completed ad is handled, so that ad does not pay the same request again.
        if (p.clears) named::setFlag(*c, p.flag, false);
        if (p.component == "DailyReward") named::call(*c, kDailyRewardAfterPay);
    };
    // In gameplay the menu payees are not asked at all, even if one of their flags is up.
    if (gameplay) {
        for (const Payee& p : kGameplayPayees) pay(p);
        return;
    }
    if (RewardedMenu* menu = RewardedMenu::Instance(w)) {
        // The two menu flags are independent: with both raised, one completed ad pays the ladder
        // and the free cash.
        if (menu->rewardedMenu) payMenuLadder();
        if (menu->freeReward) {
            menu->FreeCashReward();
            menu->freeReward = false;
        }
    }
    for (const Payee& p : kMenuPayees) pay(p);
}

void AdsController::payMenuLadder() {
    RewardedMenu* menu = RewardedMenu::Instance(world());
    PrefsStore* prefs = prefsOf(world());
    if (!menu || !prefs) return;
    // The stored number is the index of the next reward. With a stored 2, rewards[2] is paid and 3
    // is stored.
    const int a = prefs->getInt(PrefKeys::RewardedVideoMenu);
    // Checked before indexing, since the stored value may be negative or beyond a list that is now
    // shorter. With 5 rewards, 0 to 4 are accepted.
    if (a < 0 || a >= static_cast<int>(menu->rewards.size())) {
        logError(kLog, str("stored ", PrefKeys::RewardedVideoMenu, " = ", a, " names none of the ", menu->rewards.size(),
                           " ladder rewards; nothing paid, the ladder starts again"));
        prefs->setInt(PrefKeys::RewardedVideoMenu, 0);
    } else {
        Cash::add(*prefs, menu->rewards[static_cast<size_t>(a)]);
        // Called after the cash is added, so whatever the menu shows is based on the new amount.
        named::callOn(world(), "MenuManager", "CashShown");
        prefs->setInt(PrefKeys::RewardedVideoMenu, a + 1);
        // Wraps past the last step. If the last were 4, paying step 4 would store 5, which is
        // above 4 and goes back to 0.
        if (prefs->getInt(PrefKeys::RewardedVideoMenu) > PrefDefaults::RewardedVideoMenuLast) prefs->setInt(PrefKeys::RewardedVideoMenu, 0);
    }
    // Comes after the step is stored, so the menu updates from the new one. Both the paid and the
    // rejected case end here with the request flag lowered.
    menu->Rewardedvideostatus();
    menu->rewardedMenu = false;
}

// ---- pause and resume ----

void AdsController::onApplicationPause(bool pause) {
    // exchange() lowers the flag as it reads it, so one call is swallowed per opened ad. When that
    // is the pause, isPaused stays false and the matching resume falls through without showing an
    // app-open ad.
    if (flags_->isAdVisible.exchange(false)) return;  // the pause or resume a full-screen ad causes
    if (pause) {
        // A second pause without a resume between them changes nothing.
        if (!isPaused) {
            isPaused = true;
            isAdDisplayed = false;
        }
    } else if (isPaused) {
        isPaused = false;
        // At most one attempt per pause. isAdDisplayed is raised even when ShowAppOpenAd() found
        // nothing to show, and the next pause lowers it again.
        if (!isAdDisplayed) {
            ShowAppOpenAd();
            isAdDisplayed = true;
        }
        logInfo(kLog, "User has returned to the app from the home screen.");
    }
}

// Exposes the state and the operations by text name. "Initialization" and "ShowAppOpenAd" are also
// the names start-up passes to invoke(), so the strings must be changed together.
void AdsController::reflect(Reflector<AdsController>& r) {
    r.field("showDebugs", &AdsController::showDebugs)
        .field("gameplay", &AdsController::gameplay)
        .field("isPaused", &AdsController::isPaused)
        .field("isAdDisplayed", &AdsController::isAdDisplayed)
        .field("adLocation", &AdsController::adLocation)
        .op("AdLocation", static_cast<void (AdsController::*)(std::string)>(&AdsController::AdLocation))
        .op("Show_InterstitialMain", &AdsController::Show_InterstitialMain)
        .op("ShowRewarded", &AdsController::ShowRewarded)
        .op("ShowAppOpenAd", &AdsController::ShowAppOpenAd)
        .op("HideBanner", &AdsController::HideBanner)
        .op("HideRectBanner", &AdsController::HideRectBanner)
        .op("ShowSmallBanner", &AdsController::ShowSmallBanner)
        .op("InitializeBanner", &AdsController::InitializeBanner)
        .op("Initialization", &AdsController::Initialization)
        .op("RequestInterstitialMain", &AdsController::RequestInterstitialMain)
        .op("RequestInterstitialMedMain", &AdsController::RequestInterstitialMedMain)
        .op("RequestInterstitialHighMain", &AdsController::RequestInterstitialHighMain)
        .op("RequestInterstitialCustom", &AdsController::RequestInterstitialCustom)
        .op("RequestInterstitialRewarded", &AdsController::RequestInterstitialRewarded)
        .op("RequestInterstitialRewardedMf", &AdsController::RequestInterstitialRewardedMf)
        .op("RequestInterstitialRewardedHf", &AdsController::RequestInterstitialRewardedHf)
        .op("RequestRewardedAd", &AdsController::RequestRewardedAd)
        .op("RequestRewardedAdMf", &AdsController::RequestRewardedAdMf)
        .op("RequestRewardedAdHf", &AdsController::RequestRewardedAdHf)
        .op("RequestAppOpenAdHf", &AdsController::RequestAppOpenAdHf)
        .op("RequestAppOpenAdMf", &AdsController::RequestAppOpenAdMf)
        .op("RequestAppOpenAdLf", &AdsController::RequestAppOpenAdLf)
        .op("DestroyAppOpenAd", &AdsController::DestroyAppOpenAd);
}
