#pragma once
// The ads configuration: the ad unit ids of every format and tier (Ad_Ids), where the banners go
// and whether the ads code logs its progress. Read from content/ads/ads_config.json when a scene
// with an ads controller is built.

#include <string>

#include "engine/sdk/ads_sdk.h"

struct Ad_Ids {
    std::string appId;  // the app with the ad network; no operation reads it
    std::string appOpenId, appOpenMf, appOpenHf;
    std::string bannerId, bannerMedId, bannerHighId;
    std::string rectBannerId, rectBannerMedId, rectBannerHighId;
    std::string loadingBannerId, loadingBannerMedId, loadingBannerHighId;
    std::string interstitialMainId, interstitialMedMainId, interstitialHighMainId, interstitialCustomId;
    std::string interstitialRewardedId, interstitialRewardedMfId, interstitialRewardedHfId;
    std::string rewardedVideoId, rewardedVideoMfId, rewardedVideoHfId;
};

struct AdsConfiguration {
    Ad_Ids adIds;
    bool showDebugs = false;
    // The controller's medium rectangle, as its start-up creates it.
    fl::sdk::BannerPosition rectBannerPosition = fl::sdk::BannerPosition::BottomLeft;
    // Where a banner host anchors the shared medium rectangle, unless its screen says otherwise.
    fl::sdk::BannerPosition rectBannerHostPosition = fl::sdk::BannerPosition::TopRight;
};
