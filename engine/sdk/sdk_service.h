#pragma once
// The simulated SDKs as one engine service: the dispatcher their events arrive through, their
// store, the ads SDK, the analytics SDK and the app-services SDK, and the overlay that shows ads
// and the consent form. Each frame, at its start: the shown ad's clock runs, the events due are
// delivered on the workers, the work they handed back runs on the frame loop, and then the app
// pause or resume a full-screen ad causes.
//
// Console: `ads` (what is on screen), `ads close`, `ads click`, `ads consent accept|decline`,
// `events [N]` (the last N analytics events, oldest first).

#include <map>
#include <memory>
#include <string>

#include "engine/core/world.h"
#include "engine/sdk/ads_sdk.h"
#include "engine/sdk/analytics_sdk.h"
#include "engine/sdk/app_services_sdk.h"
#include "engine/sdk/dispatcher.h"
#include "engine/sdk/sdk_config.h"
#include "engine/sdk/sdk_store.h"

namespace fl {
class Console;
}

namespace fl::sdk {

class BannerAdView;

class SdkService : public Service {
public:
    // storePath: the SdkStore's file (SdkStore::pathBesidePrefs), ":memory:" for none.
    SdkService(World& world, const SdkConfig& config, const std::string& storePath);
    ~SdkService() override;

    AdsSdk& ads() { return *ads_; }
    AnalyticsSdk& analytics() { return *analytics_; }
    AppServicesSdk& appServices() { return *appServices_; }
    Dispatcher& dispatcher() { return *dispatcher_; }
    SdkStore& store() { return *store_; }
    // Banners that several screens share for the whole run, by name (a banner host's medium
    // rectangle): empty until a host creates it.
    std::shared_ptr<BannerAdView>& sharedBanner(const std::string& name) { return sharedBanners_[name]; }

    void frameStart(World& world) override;
    void shutdown(World& world) override;

private:
    void ensureOverlay(World& world);

    // Declared in the order they may be torn down backwards: the workers stop before the
    // analytics writer, which writes its last events before the store closes.
    std::unique_ptr<SdkStore> store_;
    std::unique_ptr<AnalyticsSdk> analytics_;
    std::unique_ptr<Dispatcher> dispatcher_;
    std::unique_ptr<AppServicesSdk> appServices_;
    std::unique_ptr<AdsSdk> ads_;
    Handle<GameObject> overlay_;
    std::map<std::string, std::shared_ptr<BannerAdView>> sharedBanners_;
};

// The SDK service of a world; null when the world has none (bare tests).
SdkService* sdkOf(World& world);

void registerSdkCommands(Console& console);

}  // namespace fl::sdk
