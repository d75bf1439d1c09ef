// A banner ad at the top of the screen never hides the HUD's text there: while it is shown the
// level line (with the mission band under it) or the deathmatch scoreboard moves down under it,
// and back up when it is hidden.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/runtime/runtime.h"
#include "engine/core/log.h"
#include "engine/device/device.h"
#include "engine/sdk/ads_sdk.h"
#include "engine/sdk/sdk_service.h"
#include "engine/ui/rect_transform.h"
#include "game/ads/AdsController.h"
#include "game/hud/BannerClearance.h"

namespace fl::test {
namespace {

RuntimeOptions onlineAds() {
    RuntimeOptions o;
    std::string why;
    EXPECT_TRUE(o.sdk.apply("consent=notrequired,latency=0.1", why)) << why;
    return o;
}

TEST(BannerClearance, TheTopOfTheHudMovesUnderAShownTopBannerAndBack) {
    struct Case {
        const char* level;
        std::vector<const char*> block;  // the objects at the top middle, the first the block's top
    } cases[] = {
        {"Campaign/Shipment/1", {"LevelPanel", "Mission"}},
        {"TeamDeath/ShipmentTdm", {"TdmScoreboard"}},
    };
    for (const Case& c : cases) {
        LogCapture quiet;  // the ads log every load
        Runtime rt(onlineAds());
        World& w = rt.world();
        w.service<Device>()->setReachabilityOverride(NetworkReachability::ViaLocalArea);
        std::string why;
        ASSERT_TRUE(rt.startLevel(c.level, why)) << why;
        rt.runFrames(120);  // consent, start-up and the banners' loads
        AdsController* ads = AdsController::Instance(w);
        ASSERT_NE(ads, nullptr) << c.level;
        std::vector<RectTransform*> block;
        std::vector<float> rest;
        for (const char* name : c.block) {
            GameObject* o = nullptr;
            for (BannerClearance* b : w.findObjectsOfType<BannerClearance>())
                if (b->gameObject().name == name) o = &b->gameObject();
            ASSERT_NE(o, nullptr) << c.level << ": " << name;
            block.push_back(o->getComponent<RectTransform>());
            rest.push_back(block.back()->anchoredPosition.y);
        }
        ads->ShowBanner();
        rt.runFrames(2);
        ASSERT_TRUE(ads->IsBannerShowing()) << c.level;
        const float bannerBottom = sdk::sdkOf(w)->ads().visibleBanners().front()->pixelSize().y;
        // The block's top edge sits under the banner, and the block keeps its shape.
        const float drop = block[0]->anchoredPosition.y - rest[0];
        const float top = block[0]->localRect(Vec2(1280, 720)).min.y + block[0]->anchoredPosition.y;
        EXPECT_GE(top, bannerBottom) << c.level << ": the banner covers " << c.block[0];
        for (size_t i = 1; i < block.size(); ++i) EXPECT_FLOAT_EQ(block[i]->anchoredPosition.y - rest[i], drop) << c.block[i];
        ads->HideBanner();
        rt.runFrames(2);
        for (size_t i = 0; i < block.size(); ++i) EXPECT_FLOAT_EQ(block[i]->anchoredPosition.y, rest[i]) << c.level << ": " << c.block[i];
    }
}

}  // namespace
}  // namespace fl::test
