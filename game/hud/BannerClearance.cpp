/*
 * Start records the object's resting position, and each late update places it at that position
 * plus whatever drop the current banner calls for.
 */
#include "game/hud/BannerClearance.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/sdk/ads_sdk.h"
#include "engine/sdk/sdk_service.h"
#include "engine/ui/rect_transform.h"

using namespace fl;

float BannerClearance::topBannerHeight(World& world) {
    sdk::SdkService* s = sdk::sdkOf(world);
    if (!s) return 0;
    float height = 0;
    for (const auto& banner : s->ads().visibleBanners())
        if (banner->position() == sdk::BannerPosition::TopCenter) height = std::max(height, banner->pixelSize().y);
    return height;
}

void BannerClearance::start() {
    if (const RectTransform* r = gameObject().getComponent<RectTransform>()) {
        rest_ = r->anchoredPosition;
        rested_ = true;
    }
}

void BannerClearance::lateUpdate() {
    RectTransform* r = gameObject().getComponent<RectTransform>();
    if (!r || !rested_) return;
    const float banner = topBannerHeight(world());
    // With blockTop 16, margin 6 and a banner height of 50 the drop is 50 + 6 - 16 = 40. A
    // negative result becomes 0, so the block never rises.
    drop = banner > 0 ? std::max(0.f, banner + margin - blockTop) : 0.f;
    r->anchoredPosition = rest_ + Vec2(0, drop);
}
