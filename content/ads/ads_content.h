#pragma once
// The ads configuration file (content/ads/ads_config.json: the ad unit ids, banner positions, the
// diagnostics switches of the ads, analytics and services code, and the share and link addresses),
// read when a scene that holds the run's services is built, and those service objects themselves.
//
//   {"Ad_Ids": {"appId": "...", "appOpenId": "...", ... all 23 ids},
//    "showDebugs": false,
//    "bannerPositions": {"rectBanner": "BottomLeft", "rectBannerHost": "TopRight"},
//    "analytics": {"showDebugs": false, "isTestBuild": false},
//    "services": {"ShowDebugs": false},
//    "links": {"storeHost": "https://...", "promoGameA": "...", "promoGameB": "...", "rateUs": "...",
//              "more": "...", "privacyPolicy": "..."}}
//
// A missing or malformed file, or a field of the wrong kind, is one log line ("ads-config") and
// that value's default: a missing id is empty, and an ad unit without an id never loads.

#include <string>
#include <string_view>
#include <vector>

#include "game/ads/Ad_Ids.h"
#include "game/analytics/UTM_Manager.h"

namespace fl {
class World;
}

namespace content {

struct GameServicesConfig {
    AdsConfiguration ads;
    bool analyticsShowDebugs = false, isTestBuild = false;
    bool servicesShowDebugs = false;
    UTM_Data links;
    std::string storeHost = "https://play.google.com";
    std::string privacyPolicy;
    std::vector<std::string> problems;  // every line logged, in order
};

GameServicesConfig parseAdsConfig(std::string_view text, std::string_view fileName);
GameServicesConfig loadAdsConfig(const std::string& path);
std::string adsConfigPath();

// The run's service objects: "AdsController", "AnalyticsManager" and "ServicesBootstrap", set up
// from the configuration file. Every scene that can start a run holds them; the first copies live
// on, later ones remove themselves (the analytics facade's later copy takes over instead).
GameServicesConfig addGameServices(fl::World& world);

}  // namespace content
