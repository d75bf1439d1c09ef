// Banners: the controller's two, the screens' switches, the shared medium rectangle of the banner
// hosts, and the step down through the tiers when a unit does not fill.

#include "ads_fixture.h"

#include "engine/sdk/ads_overlay.h"
#include "engine/sdk/banner_ad_view.h"
#include "game/ads/Banner.h"
#include "game/ads/RectBannerHost.h"

namespace fl::test {
namespace {

using sdk::BannerPosition;

// The ids keep the order in which visibleBanners gives them, so comparing with a one-element
// vector also shows that no second banner is on screen.
std::vector<std::string> visibleUnits(AdsWorld& a) {
    std::vector<std::string> units;
    for (const auto& b : a.sdk().ads().visibleBanners()) units.push_back(b->unitId());
    return units;
}

TEST(Banners, AShowBeforeTheLoadShowsNothingAndTheNextShowAfterItDoes) {
    // The half-second latency leaves a stretch in which the banner exists but is still loading,
    // and the first ShowBanner has to fall inside it.
    AdsWorld a("latency=0.5,appopen=0");
    AdsController& ads = a.addController();
    a.seconds(0.8);  // the controller's start-up has created the banners; they are still loading
    ASSERT_NE(ads.smartBannerAd, nullptr);
    // This request is not kept for later: once the load is through, IsBannerLoaded turns true
    // while IsBannerShowing stays false, until ShowBanner is called again.
    ads.ShowBanner();
    a.seconds(1);
    EXPECT_TRUE(ads.IsBannerLoaded());
    EXPECT_FALSE(ads.IsBannerShowing());
    EXPECT_TRUE(visibleUnits(a).empty());
    ads.ShowBanner();
    a.frames(1);
    EXPECT_TRUE(ads.IsBannerShowing());
    EXPECT_EQ(visibleUnits(a), std::vector<std::string>{"bn-high"});
    ads.HideBanner();
    EXPECT_FALSE(ads.IsBannerShowing());
}

TEST(Banners, AUnitThatDoesNotFillStepsDownOnceToTheNextTier) {
    struct Case {
        std::string ads;
        const char* unit;  // in use once the dust settles; empty: none loaded
    } cases[] = {{"bn-high:fill=0", "bn-med"}, {"bn-high:fill=0,bn-med:fill=0", "bn-low"}, {"bn-high:fill=0,bn-med:fill=0,bn-low:fill=0", ""}};
    // Each tier that does not fill hands over to the one below it: with bn-high and bn-med
    // refusing, the second case ends at bn-low, and with all three refusing nothing is loaded.
    for (const Case& c : cases) {
        AdsWorld a(c.ads);
        AdsController& ads = a.loadedController();
        a.seconds(1);
        ASSERT_NE(ads.smartBannerAd, nullptr);
        // The dereference reads the first character, so an empty unit in the table becomes an
        // expectation of false.
        EXPECT_EQ(ads.IsBannerLoaded(), *c.unit != 0) << c.ads;
        if (*c.unit) { EXPECT_EQ(ads.smartBannerAd->unitInUse(), c.unit) << c.ads; }
    }
}

TEST(Banners, ShowCallsAnswerSkippedBeforeTheBannersExistAndNothingWithDoNotShowAds) {
    AdsWorld a("", false);  // no network: no start-up, no banners
    AdsController& ads = a.addController();
    a.frames(2);
    std::vector<AdsResult> heard;
    // The answers come inside the calls themselves, as no frame runs between them and the check of
    // what was heard.
    ads.ShowBanner([&](AdsResult r) { heard.push_back(r); });
    ads.ShowRectBanner([&](AdsResult r) { heard.push_back(r); });
    EXPECT_EQ(heard, (std::vector<AdsResult>{AdsResult::Skipped, AdsResult::Skipped}));
    a.prefs().setString(PrefKeys::DoNotShowAds, "True");
    // With the preference set the callback is not called at all, which differs from an answer of
    // Skipped: the count stays at the two answers from before.
    ads.ShowBanner([&](AdsResult r) { heard.push_back(r); });
    EXPECT_EQ(heard.size(), 2u);
}

TEST(Banners, AClickOpensAndClosesTheBannersContentAndAnswersTheCallback) {
    AdsWorld a;
    AdsController& ads = a.loadedController();
    std::vector<AdsResult> heard;
    ads.ShowBanner([&](AdsResult r) { heard.push_back(r); });
    a.frames(1);
    const auto clicks = a.world().findObjectsOfType<sdk::BannerClick>();
    ASSERT_EQ(clicks.size(), 1u);  // the one visible banner, drawn by the overlay
    EXPECT_EQ(a.world().service<EventSystem>()->click(clicks[0]->gameObject()), "");
    a.frames(2);
    EXPECT_EQ(heard, std::vector<AdsResult>{AdsResult::Finished});  // dropped once answered
}

TEST(Banners, TheScreenSwitchesShowAndHideTheRightBanners) {
    AdsWorld a;
    AdsController& ads = a.loadedController();
    GameObject& loading = a.world().createObject("Loading");
    // Both screens are switched off before their components are added, so a component's first
    // enable comes with setActive(true) below, when the ordinary banner is already up.
    loading.setActive(false);
    loading.addComponent<LoadingBanner>();
    GameObject& result = a.world().createObject("Result");
    result.setActive(false);
    result.addComponent<GameBanner>();
    ads.ShowBanner();
    // The loading screen swaps the two banners while it is up, and switching it off swaps them
    // back. No frame runs in between, so the change is made within setActive.
    loading.setActive(true);
    EXPECT_FALSE(ads.IsBannerShowing());
    EXPECT_TRUE(ads.IsRectBannerShowing());
    loading.setActive(false);
    EXPECT_TRUE(ads.IsBannerShowing());
    EXPECT_FALSE(ads.IsRectBannerShowing());
    // The result screen puts the rectangle beside the ordinary banner, so switching it off must
    // take away the rectangle alone.
    result.setActive(true);
    EXPECT_TRUE(ads.IsBannerShowing() && ads.IsRectBannerShowing());
    result.setActive(false);
    EXPECT_TRUE(ads.IsBannerShowing());
    EXPECT_FALSE(ads.IsRectBannerShowing());
}

TEST(Banners, HostsShareOneBannerAnchoredAtTheEnabledHost) {
    AdsWorld a;
    a.loadedController();
    auto host = [&](const char* name, BannerPosition p) -> GameObject& {
        GameObject& o = a.world().createObject(name);
        o.setActive(false);
        // The object is still inactive here, so the position is in place before the host is first
        // enabled.
        o.addComponent<RectBannerHost>().bannerPosition = p;
        return o;
    };
    GameObject& first = host("First", BannerPosition::TopRight);
    GameObject& second = host("Second", BannerPosition::BottomRight);
    first.setActive(true);
    a.seconds(3);  // loaded, and shown again by the host's checks
    sdk::BannerAdView* shared = RectBannerHost::sharedBanner(a.world());
    ASSERT_NE(shared, nullptr);
    EXPECT_TRUE(shared->isShowing());
    EXPECT_EQ(shared->view()->position(), BannerPosition::TopRight);
    first.setActive(false);
    EXPECT_FALSE(shared->isShowing());
    second.setActive(true);
    a.frames(1);
    // The same pointer as before means that the second host took over the existing banner and
    // moved it from TopRight to BottomRight, rather than making one of its own.
    EXPECT_EQ(RectBannerHost::sharedBanner(a.world()), shared);
    EXPECT_TRUE(shared->isShowing());
    EXPECT_EQ(shared->view()->position(), BannerPosition::BottomRight);
}

TEST(Banners, WithDoNotShowAdsAHostSwitchesItselfOffAndMakesNoBanner) {
    AdsWorld a;
    a.loadedController();
    // The preference is written before the host exists, because the host goes onto an active
    // object and could otherwise make its banner first.
    a.prefs().setString(PrefKeys::DoNotShowAds, "True");
    GameObject& o = a.world().createObject("Host");
    o.addComponent<RectBannerHost>();
    a.frames(2);
    EXPECT_FALSE(o.activeSelf());
    EXPECT_EQ(RectBannerHost::sharedBanner(a.world()), nullptr);
}

TEST(Banners, WithoutConsentAHostsBannerIsRefusedToo) {
    AdsWorld a("consent=error");
    a.loadedController();  // stops at the consent update: no start-up
    GameObject& o = a.world().createObject("Host");
    o.addComponent<RectBannerHost>();
    a.seconds(3);
    sdk::BannerAdView* shared = RectBannerHost::sharedBanner(a.world());
    ASSERT_NE(shared, nullptr);  // the host makes its banner, which initialises the SDK itself
    EXPECT_FALSE(shared->isLoaded());
    EXPECT_TRUE(a.sdk().ads().visibleBanners().empty());
    EXPECT_TRUE(a.log().contains("consent has not been obtained"));
}

}  // namespace
}  // namespace fl::test
