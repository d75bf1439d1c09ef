/*
 * Keeps one rectangle banner, stored in the SDK service under a fixed name, on screen while a host
 * is enabled. Enabling swaps the controller's banners, then creates the shared banner if it does
 * not exist yet and shows it. From then on update brings it back when it has dropped out, and
 * disabling or destroying the host hides it. A stored no-ads key ends onEnable before the shared
 * banner is created or shown.
 */
#include "game/ads/RectBannerHost.h"

#include "engine/core/world.h"
#include "engine/prefs/prefs_service.h"
#include "engine/sdk/banner_ad_view.h"
#include "engine/sdk/sdk_service.h"
#include "game/ads/AdsController.h"
#include "game/core/PrefKeys.h"

using namespace fl;

namespace {
const std::string kSharedName = "RectBannerHost";

bool doNotShowAds(World& w) {
    PrefsStore* prefs = prefsOf(w);
    // The key's presence alone counts, whatever its value; without a preference store ads are
    // allowed.
    return prefs && prefs->hasKey(PrefKeys::DoNotShowAds);
}
}  // namespace

sdk::BannerAdView* RectBannerHost::sharedBanner(World& world) {
    sdk::SdkService* s = sdk::sdkOf(world);
    return s ? s->sharedBanner(kSharedName).get() : nullptr;
}

void RectBannerHost::showShared() {
    sdk::BannerAdView* b = sharedBanner(world());
    if (!b) return;
    b->show();
    // Set on each show, because another host may have left the shared banner at a different
    // position.
    if (b->hasView()) b->setPosition(bannerPosition);
}

void RectBannerHost::hideShared() {
    if (sdk::BannerAdView* b = sharedBanner(world())) b->hide();
}

void RectBannerHost::onEnable() {
    AdsController* ads = AdsController::Instance(world());
    if (ads) {
        ads->HideBanner();
        ads->ShowRectBanner();
    }
    if (doNotShowAds(world())) return;
    // Must be raised before Initialize, which deactivates the object if this is still false when
    // the banner has to be created.
    _showAds = true;
    Initialize();
    if (_showAds) showShared();
}

void RectBannerHost::Initialize() {
    sdk::SdkService* s = sdk::sdkOf(world());
    if (!s || doNotShowAds(world()) || s->sharedBanner(kSharedName)) return;
    if (!_showAds) {
        gameObject().setActive(false);
        return;
    }
    AdsController* ads = AdsController::Instance(world());
    if (!ads) return;  // the unit ids are the ads controller's
    const Ad_Ids& ids = ads->adIds;
    auto banner = sdk::BannerAdView::create(*s, sdk::AdFormat::MediumRectangle, {ids.loadingBannerId, ids.loadingBannerHighId, ids.loadingBannerMedId},
                                            true, false, true, 0, bannerPosition);
    s->sharedBanner(kSharedName) = banner;
    banner->initializeBanner();
}

void RectBannerHost::update() {
    if (!_showAds) {
        hideShared();
        gameObject().setActive(false);
        return;
    }
    const float now = time().unscaledTime();
    if (_adTime >= now) return;
    // The old deadline is added in as well: starting from 0, a check at 10 s sets 12, one just
    // after 12 sets about 26, and one just after 26 about 54.
    _adTime = now + _adTime + AdCheckTime;  // each interval is longer than the one before
    _showAds = true;
    sdk::BannerAdView* b = sharedBanner(world());
    if (b && !(b->hasView() && b->enabled() && b->isShowing())) showShared();
}

void RectBannerHost::onDisable() {
    hideShared();
    if (AdsController* ads = AdsController::Instance(world())) {
        ads->ShowBanner();
        ads->HideRectBanner();
    }
}

void RectBannerHost::onDestroy() { hideShared(); }

void RectBannerHost::reflect(Reflector<RectBannerHost>& r) {
    r.field("_showAds", &RectBannerHost::_showAds).field("_adTime", &RectBannerHost::_adTime).op("Initialize", &RectBannerHost::Initialize);
}
