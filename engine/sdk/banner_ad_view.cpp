/*
 * Drives one banner view through choosing a unit, loading, showing and stepping down after a
 * failure. initializeBanner() builds the view and wires its events; each event is posted through
 * the dispatcher, so the handlers touch loaded_, showing_ and pending_ on the frame loop.
 * loadFailed() removes the failed tier and calls initializeBanner() again, while show() leaves a
 * callback that callBack() consumes when the view opens or closes.
 */
#include "engine/sdk/banner_ad_view.h"

#include "engine/core/log.h"
#include "engine/sdk/analytics_sdk.h"
#include "engine/sdk/dispatcher.h"
#include "engine/sdk/sdk_service.h"

namespace fl::sdk {

BannerAdView::BannerAdView(SdkService& sdk, AdFormat size, Units units, bool preferHigh, bool enabled, int countryGroup)
    : sdk_(sdk), size_(size), units_(std::move(units)), preferHigh_(preferHigh), enabled_(enabled), countryGroup_(countryGroup) {}

std::shared_ptr<BannerAdView> BannerAdView::create(SdkService& sdk, AdFormat size, Units units, bool preferHigh, bool alreadyInitialized,
                                                   bool enabled, int countryGroup, BannerPosition position) {
    std::shared_ptr<BannerAdView> b(new BannerAdView(sdk, size, std::move(units), preferHigh, enabled, countryGroup));
    b->position_ = position;
    if (!alreadyInitialized) sdk.ads().initialize({});
    return b;
}

std::shared_ptr<BannerAdView> BannerAdView::create(SdkService& sdk, AdFormat size, Units units, bool preferHigh, bool alreadyInitialized,
                                                   bool enabled, int countryGroup, int x, int y) {
    std::shared_ptr<BannerAdView> b(new BannerAdView(sdk, size, std::move(units), preferHigh, enabled, countryGroup));
    b->custom_ = Vec2(float(x), float(y));
    if (!alreadyInitialized) sdk.ads().initialize({});
    return b;
}

void BannerAdView::initializeBanner() {
    if (!sdk_.ads().initialized()) sdk_.ads().initialize({});
    if (!enabled_) return;
    if (view_) {
        view_->hide();
        view_->destroy();
        view_.reset();
    }
    // An available tier is taken when preferred or when the country group matches. Without
    // preferHigh_, group 1 goes from high straight to low after a failure, since medium asks for
    // group 2.
    if (!units_.high.empty() && (preferHigh_ || countryGroup_ == 1)) unitInUse_ = units_.high;
    else if (!units_.medium.empty() && (preferHigh_ || countryGroup_ == 2)) unitInUse_ = units_.medium;
    else unitInUse_ = units_.low;
    view_ = position_ ? sdk_.ads().createBanner(unitInUse_, size_, *position_)
                      : sdk_.ads().createBanner(unitInUse_, size_, int(custom_.x), int(custom_.y));
    loaded_ = false;

    // Each event hops to the frame loop; a wrapper or view that is gone by then is skipped.
    std::weak_ptr<BannerAdView> self = weak_from_this();
    std::weak_ptr<BannerView> view = view_;
    Dispatcher& d = sdk_.dispatcher();
    auto onFrameLoop = [self, view, &d](std::function<void(BannerAdView&)> f) {
        d.post([self, view, f] {
            auto s = self.lock();
            auto v = view.lock();
            // The identity check drops late events from a view that initializeBanner() has since
            // replaced; it also guarantees that view_ is non-null when f starts.
            if (s && v && s->view_ == v) f(*s);
        });
    };
    BannerView::Events& e = view_->events;
    e.loaded = [onFrameLoop] {
        onFrameLoop([](BannerAdView& b) {
            b.loaded_ = true;
            b.view_->hide();
            b.showing_ = false;
        });
    };
    e.loadFailed = [onFrameLoop](const AdError& error) { onFrameLoop([error](BannerAdView& b) { b.loadFailed(error); }); };
    // Analytics hears of the impression from the frame loop, in order with the game's own events.
    e.impression = [onFrameLoop] {
        onFrameLoop([](BannerAdView& b) { b.sdk_.analytics().adImpression(b.unitInUse_, *b.view_); });
    };
    e.opened = [onFrameLoop] { onFrameLoop([](BannerAdView& b) { b.callBack(AdsResult::Finished); }); };
    e.closed = [onFrameLoop] { onFrameLoop([](BannerAdView& b) { b.callBack(AdsResult::Skipped); }); };
    view_->loadAd(AdRequest{});
    view_->hide();
    showing_ = false;
}

void BannerAdView::loadFailed(const AdError& error) {
    loaded_ = false;
    logError("ads-sdk", str("banner ", unitInUse_.empty() ? "(no unit)" : unitInUse_, " failed to load: ", error.text()));
    // Clearing the failed tier bounds the retries: with preferHigh_ and three distinct units, high
    // falls to medium, medium to low, and a failure of low is only logged.
    if (!units_.high.empty() && unitInUse_ == units_.high) {
        units_.high.clear();
        initializeBanner();
    } else if (!units_.medium.empty() && unitInUse_ == units_.medium) {
        units_.medium.clear();
        initializeBanner();
    }
}

void BannerAdView::callBack(AdsResult result) {
    // The pending callback is taken out and cleared before the call, so it runs at most once and
    // may itself call show() to register another.
    Callback c = std::move(pending_);
    pending_ = nullptr;
    if (c) c(result);
}

void BannerAdView::show(Callback callback) {
    // The callback is stored even when nothing can be shown yet, replacing any earlier one; a load
    // that completes later leaves the view hidden, so show() must be called again.
    pending_ = std::move(callback);
    if (view_ && enabled_ && loaded_) {
        view_->show();
        showing_ = true;
    }
}

void BannerAdView::hide() {
    if (view_) view_->hide();
    showing_ = false;
}

void BannerAdView::setPosition(BannerPosition p) {
    // Kept for the next view as well; once set, it takes precedence over the custom_ coordinates.
    position_ = p;
    if (view_) view_->setPosition(p);
}

}  // namespace fl::sdk
