#pragma once
// BannerAdView: the ads package's banner wrapper. It picks the ad unit by tier, creates one banner
// view for it, loads it, and shows and hides it on request. A banner never becomes visible by
// loading alone: it shows on the first show() after its load has completed. A unit that fails to
// load steps down once, high to medium to low, and the banner tries again at once.
//
// The wrapper lives on the frame loop; the view's events arrive on SDK workers and are handed to
// the frame loop before they touch it. Hold it by shared_ptr (create()).

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/math.h"
#include "engine/sdk/ads_sdk.h"

namespace fl::sdk {

class SdkService;

// What a banner callback hears.
enum class AdsResult { Failed = 0, Skipped = 1, Finished = 2 };

class BannerAdView : public std::enable_shared_from_this<BannerAdView> {
public:
    struct Units {
        std::string low, high, medium;  // empty: that unit is not available
    };
    using Callback = std::function<void(AdsResult)>;

    // Stores the values; unless `alreadyInitialized`, initialises the ads SDK.
    static std::shared_ptr<BannerAdView> create(SdkService& sdk, AdFormat size, Units units, bool preferHigh, bool alreadyInitialized,
                                                bool enabled, int countryGroup, BannerPosition position);
    static std::shared_ptr<BannerAdView> create(SdkService& sdk, AdFormat size, Units units, bool preferHigh, bool alreadyInitialized,
                                                bool enabled, int countryGroup, int x, int y);

    // Initialises the SDK if not yet done; unless disabled, replaces any view with a new one for
    // the chosen unit, starts loading it, and keeps it hidden.
    void initializeBanner();
    // Remembers the callback; shows the view when it exists, is enabled and loaded.
    void show(Callback callback = {});
    void hide();
    void setPosition(BannerPosition p);

    bool hasView() const { return view_ != nullptr; }
    bool enabled() const { return enabled_; }
    bool isLoaded() const { return loaded_; }
    bool isShowing() const { return showing_; }
    const std::string& unitInUse() const { return unitInUse_; }
    BannerView* view() const { return view_.get(); }

private:
    BannerAdView(SdkService& sdk, AdFormat size, Units units, bool preferHigh, bool enabled, int countryGroup);
    void loadFailed(const AdError& error);
    void callBack(AdsResult result);

    SdkService& sdk_;
    AdFormat size_;
    Units units_;
    bool preferHigh_, enabled_;
    int countryGroup_;
    std::optional<BannerPosition> position_;
    Vec2 custom_{0.f};
    std::string unitInUse_;
    std::shared_ptr<BannerView> view_;
    bool loaded_ = false, showing_ = false;
    Callback pending_;
};

}  // namespace fl::sdk
