#pragma once
// RectBannerHost: a screen that shows a medium-rectangle banner of its own in place of the top
// banner. Every host of the run shares one banner (created by the first host enabled, anchored at
// the enabled host's position). While shown it checks again and again, at growing intervals of
// real time, that its banner is still up, and shows it again if not.

#include "engine/core/game_object.h"
#include "engine/sdk/banner_ad_view.h"

class RectBannerHost : public fl::Behaviour<RectBannerHost> {
public:
    static constexpr float AdCheckTime = 2.0f;

    fl::sdk::BannerPosition bannerPosition = fl::sdk::BannerPosition::TopRight;
    bool _showAds = false;  // ads are allowed for this host; false until it is first enabled
    float _adTime = 0.f;    // unscaled time of the next check

    void Initialize();

    void onEnable() override;
    void update() override;
    void onDisable() override;
    void onDestroy() override;
    static void reflect(fl::Reflector<RectBannerHost>& r);

    // The banner all hosts share, or null before the first host has made it.
    static fl::sdk::BannerAdView* sharedBanner(fl::World& world);

private:
    void showShared();
    void hideShared();
};
