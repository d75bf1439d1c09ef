#pragma once
// The simulated mobile ads SDK: consent, initialisation, full-screen ads (app-open, interstitial,
// rewarded interstitial, rewarded) and banner views, loaded by ad unit id from a simulated network
// whose fill, latency and failures the SdkConfig sets per unit.
//
// Sections: values · full-screen ads · banner views · the SDK.
//
// Threads: every operation is called from the frame loop. Every callback and event (load answers,
// consent answers, paid value, impression, click, opened, closed, failed to open, earned reward)
// arrives on one of the Dispatcher's worker threads, as a real SDK calls back from its own:
// handlers must only touch thread-safe state or post to the frame loop. Events of one ad arrive in
// order. Handlers are set on the frame loop before the ad is shown (or the banner loaded).
//
// On screen: a shown full-screen ad runs for its kind's seconds. An interstitial or app-open ad can
// be closed once it has run; a rewarded format can be closed at any time and earns its reward only
// when it has run to the end. While one is up the app counts as in the background: the world gets
// an application pause after the opened event and a resume after the closed event, as a phone's
// app does when an ad covers it, and the world is suspended (World::setSuspended) from the show
// until the close, so the game holds still under the ad as a phone's suspended app does. AdsOverlay (ads_overlay.h) draws it, the banners and the consent
// form.

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/sdk/sdk_config.h"

namespace fl {
class World;
}

namespace fl::sdk {

class Dispatcher;
class SdkStore;
class AdsSdk;

// ---- values ----

enum class AdFormat { AppOpen, Interstitial, RewardedInterstitial, Rewarded, Banner, MediumRectangle };
std::string_view formatName(AdFormat f);
inline bool isRewardedFormat(AdFormat f) { return f == AdFormat::Rewarded || f == AdFormat::RewardedInterstitial; }

struct AdError {
    int code = 0;
    std::string message;
    std::string text() const;  // "Code: 3, Message: No fill."
};

// A plain request: no keywords, no extras.
struct AdRequest {
    std::vector<std::string> keywords;
    std::map<std::string, std::string> extras;
};

struct AdValue {
    int64_t valueMicros = 0;
    std::string currencyCode = "USD";
    int precision = 1;  // 0 unknown, 1 estimated, 2 publisher provided, 3 precise
};

struct ResponseInfo {
    std::string responseId;
    std::string adapterClassName;
    bool personalised = true;
    std::string text() const;
};

struct Reward {
    std::string type = "reward";
    double amount = 1;
};

enum class BannerPosition { TopCenter = 0, BottomCenter = 1, TopLeft = 2, TopRight = 3, BottomLeft = 4, BottomRight = 5, Center = 6 };

// ---- full-screen ads ----

class FullScreenAd : public std::enable_shared_from_this<FullScreenAd> {
public:
    struct Events {
        std::function<void(const AdValue&)> paid;
        std::function<void()> impression, clicked, opened, closed;
        std::function<void(const AdError&)> failedToOpen;
    };
    Events events;  // set on the frame loop before show()

    uint64_t id() const { return id_; }
    AdFormat format() const { return format_; }
    const std::string& unitId() const { return unitId_; }
    const ResponseInfo& responseInfo() const { return response_; }
    const AdValue& value() const { return value_; }
    // Loaded, not shown yet and not destroyed.
    bool canShowAd() const { return !destroyed_.load() && !shown_.load(); }
    bool destroyed() const { return destroyed_.load(); }

    // Shows the ad (frame loop). `earned` is called (on a worker) when a rewarded format has run to
    // the end. An ad already shown or destroyed, another ad on screen, or the network's open
    // failure answers with the failed-to-open event instead.
    void show(std::function<void(const Reward&)> earned = {});
    // Releases the ad; it can no longer be shown. Events already on their way still arrive.
    void destroy() { destroyed_.store(true); }

private:
    friend class AdsSdk;
    FullScreenAd(AdsSdk& sdk, uint64_t id, AdFormat f, std::string unitId, ResponseInfo response, AdValue value)
        : sdk_(&sdk), id_(id), format_(f), unitId_(std::move(unitId)), response_(std::move(response)), value_(std::move(value)) {}
    AdsSdk* sdk_;
    uint64_t id_;
    AdFormat format_;
    std::string unitId_;
    ResponseInfo response_;
    AdValue value_;
    std::atomic<bool> destroyed_{false}, shown_{false};
};

// ---- banner views ----

class BannerView : public std::enable_shared_from_this<BannerView> {
public:
    struct Events {
        std::function<void()> loaded;
        std::function<void(const AdError&)> loadFailed;
        std::function<void(const AdValue&)> paid;
        std::function<void()> impression, clicked, opened, closed;
    };
    Events events;  // set on the frame loop before loadAd()

    uint64_t id() const { return id_; }
    AdFormat size() const { return size_; }
    const std::string& unitId() const { return unitId_; }
    // Pixels of the simulated phone screen: 320 x 50 for a banner, 300 x 250 for a medium rectangle.
    Vec2 pixelSize() const;
    std::optional<BannerPosition> position() const { return position_; }
    Vec2 customPosition() const { return custom_; }
    const AdValue& value() const { return value_; }

    void loadAd(const AdRequest& request);
    void show();
    void hide();
    void setPosition(BannerPosition p) { position_ = p; }
    void setPosition(int x, int y);
    void destroy();

    bool isLoaded() const { return loaded_.load(); }
    bool isVisible() const { return visible_ && !destroyed_.load(); }
    bool destroyed() const { return destroyed_.load(); }
    // The player clicked the banner (the overlay's button): clicked, opened and closed follow.
    void click();

private:
    friend class AdsSdk;
    BannerView(AdsSdk& sdk, uint64_t id, std::string unitId, AdFormat size) : sdk_(&sdk), id_(id), size_(size), unitId_(std::move(unitId)) {}
    AdsSdk* sdk_;
    uint64_t id_;
    AdFormat size_;
    std::string unitId_;
    std::optional<BannerPosition> position_ = BannerPosition::TopCenter;
    Vec2 custom_{0.f};
    AdValue value_;
    std::atomic<bool> loaded_{false}, destroyed_{false}, impressionDue_{false};
    std::atomic<uint64_t> loadGeneration_{0};  // events of an earlier load are dropped
    bool visible_ = false;
};

// ---- the SDK ----

enum class ConsentStatus { Unknown, Required, NotRequired, Obtained };
std::string_view consentStatusName(ConsentStatus s);

class AdsSdk {
public:
    AdsSdk(World& world, const SdkConfig& config, Dispatcher& dispatcher, SdkStore& store);
    AdsSdk(const AdsSdk&) = delete;
    AdsSdk& operator=(const AdsSdk&) = delete;

    // The client asks the consent form through a dialog; headless runs answer from the config.
    void setInteractive(bool on) { interactive_ = on; }
    bool autoClose() const { return config_.autoClose.value_or(!interactive_); }

    // ---- consent ----
    struct ConsentRequestParameters {
        bool tagForUnderAgeOfConsent = false;
    };
    using ErrorCallback = std::function<void(std::optional<AdError>)>;
    // Answers whether a consent form is required (or an error).
    void requestConsentInfoUpdate(const ConsentRequestParameters& parameters, ErrorCallback done);
    // Shows the form when one is required and answers once it is answered; at once otherwise.
    // Until consent is obtained or found not needed, every load is refused.
    void loadAndShowConsentFormIfRequired(ErrorCallback done);
    ConsentStatus consentStatus() const { return consentStatus_.load(); }
    bool consentFormShowing() const { return pendingForm_ != nullptr; }
    // The dialog's buttons: consent or not; either answer lets ads be requested.
    void answerConsentForm(bool consent);

    // ---- initialisation ----
    // Answers once the SDK is ready (never, when the config makes initialisation fail).
    void initialize(std::function<void()> done);
    bool initialized() const { return initialized_.load(); }

    // ---- loading ----
    using LoadCallback = std::function<void(std::shared_ptr<FullScreenAd>, std::optional<AdError>)>;
    void load(AdFormat format, std::string_view unitId, const AdRequest& request, LoadCallback done);
    std::shared_ptr<BannerView> createBanner(std::string_view unitId, AdFormat size, BannerPosition position);
    std::shared_ptr<BannerView> createBanner(std::string_view unitId, AdFormat size, int x, int y);

    // ---- on screen ----
    struct Showing {
        std::shared_ptr<FullScreenAd> ad;
        double elapsed = 0, duration = 0;
        bool earned = false;
        std::function<void(const Reward&)> onEarned;
        bool closable() const { return isRewardedFormat(ad->format()) || elapsed >= duration; }
        double remaining() const { return duration > elapsed ? duration - elapsed : 0; }
    };
    const Showing* showing() const { return showing_ ? &*showing_ : nullptr; }
    // The close button. False with the reason when nothing is shown or it cannot close yet.
    bool closeShowing(std::string& why);
    // The "learn more" button of the shown ad.
    void clickShowing();
    // Banners that are visible and loaded, for the overlay.
    std::vector<std::shared_ptr<BannerView>> visibleBanners() const;

    // One frame of `seconds` of real time: runs the shown ad's clock, then the world's pause or
    // resume once the events that cause it have been delivered (SdkService calls it).
    void beforeDelivery(double seconds);
    void afterDelivery();

    // Events of one ad go to one lane; the SDK's own answers to lane 0.
    void deliver(uint64_t lane, double delay, std::function<void()> event);

private:
    friend class FullScreenAd;
    friend class BannerView;
    void show(const std::shared_ptr<FullScreenAd>& ad, std::function<void(const Reward&)> earned);
    void failToOpen(const std::shared_ptr<FullScreenAd>& ad, AdError error);
    void close();
    void loadBanner(BannerView& banner);
    void bannerShown(BannerView& banner);
    // Why a load may not be made at all: no unit, or consent not settled.
    std::optional<AdError> refusal(std::string_view unitId) const;
    bool chance(double p);
    AdValue drawValue();
    bool networkUp() const;
    double secondsOf(AdFormat f) const;

    World& world_;
    SdkConfig config_;
    Dispatcher& dispatcher_;
    SdkStore& store_;
    std::mt19937_64 random_;
    bool interactive_ = false;
    std::atomic<ConsentStatus> consentStatus_{ConsentStatus::Unknown};
    std::atomic<bool> initialized_{false};
    ErrorCallback pendingForm_;
    std::optional<Showing> showing_;
    std::vector<std::weak_ptr<BannerView>> banners_;
    uint64_t nextId_ = 1;
    enum class Focus { None, LosePending, Lost, RegainPending, LoseThenRegain };
    Focus focus_ = Focus::None;
};

}  // namespace fl::sdk
