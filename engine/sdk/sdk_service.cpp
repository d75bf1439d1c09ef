/*
 * Builds the simulated SDKs on one shared store and one dispatcher, drives them once a frame and
 * puts them within reach of the console. The constructor gives the store to the analytics and ads
 * parts and the dispatcher to the app services and ads parts. frameStart places the dispatcher's
 * two steps between two calls into the ads SDK, then creates the overlay once there is something
 * to show. The console commands find the same objects through sdkOf and answer with an error line
 * in a world that has no service.
 */
#include "engine/sdk/sdk_service.h"

#include <algorithm>
#include <ostream>

#include "engine/core/console.h"
#include "engine/core/log.h"
#include "engine/core/value.h"
#include "engine/sdk/ads_overlay.h"
#include "engine/sdk/banner_ad_view.h"

namespace fl::sdk {

SdkService::SdkService(World& world, const SdkConfig& config, const std::string& storePath)
    : store_(std::make_unique<SdkStore>(storePath)),
      analytics_(std::make_unique<AnalyticsSdk>(*store_)),
      dispatcher_(std::make_unique<Dispatcher>(config.threads, config.async)),
      appServices_(std::make_unique<AppServicesSdk>(*dispatcher_, config.services)),
      ads_(std::make_unique<AdsSdk>(world, config, *dispatcher_, *store_)) {}

SdkService::~SdkService() {
    // Events still on their way may reach the ads SDK and the analytics writer: stop them first.
    dispatcher_.reset();
    // Drops the map's shares while ads_ and store_ still exist. A banner that someone else also
    // holds lives on past this point.
    sharedBanners_.clear();
}

void SdkService::frameStart(World& world) {
    // The frame's real length, as the world's unscaled time counts it: the ad's clock and the
    // network run on while the suspended world's own unscaled time stands.
    const Time& t = world.time();
    // The cap keeps a long stall from running an ad out in one step: with a maximum of 0.1 s, a 3
    // s hitch advances the clock by 0.1 s.
    const double dt = static_cast<float>(std::min<double>(t.realDeltaPrecise(), t.maximumDeltaTime()));
    ads_->beforeDelivery(dt);
    dispatcher_->advance(dt);
    dispatcher_->runPosted();
    ads_->afterDelivery();
    // Tested after delivery, so whatever this frame's events brought up gets its overlay in the
    // same frame.
    if (ads_->showing() || ads_->consentFormShowing() || !ads_->visibleBanners().empty()) ensureOverlay(world);
}

void SdkService::shutdown(World&) { analytics_->flush(); }

void SdkService::ensureOverlay(World& world) {
    // A destroyed overlay reads as null here, so the next frame that needs one builds it again.
    if (overlay_.get()) return;
    overlay_ = &buildAdsOverlay(world, *this);
}

SdkService* sdkOf(World& world) { return world.service<SdkService>(); }

void registerSdkCommands(Console& console) {
    console.addCommand("ads", "ads [close|click|consent accept|consent decline]", [](Console& c, const CommandLine& line, std::ostream& out) {
        SdkService* sdk = sdkOf(c.world());
        if (!sdk) return std::string("ads: this world has no SDKs");
        AdsSdk& ads = sdk->ads();
        const std::string verb = line.words.size() > 1 ? line.words[1] : "";
        if (verb.empty()) {
            // The consent form hides a shown ad from this listing. Banners are listed in either
            // case, even after "nothing shown".
            if (ads.consentFormShowing()) out << "consent form\n";
            else if (const AdsSdk::Showing* s = ads.showing())
                out << formatName(s->ad->format()) << " " << s->ad->unitId() << " " << floatToText(s->remaining()) << " s left"
                    << (s->earned ? ", reward earned" : "") << (s->closable() ? ", can close" : "") << "\n";
            else out << "nothing shown\n";
            for (const auto& b : ads.visibleBanners()) out << "banner " << formatName(b->size()) << " " << b->unitId() << "\n";
            out << std::flush;
            return std::string();
        }
        if (verb == "close") {
            std::string why;
            return ads.closeShowing(why) ? std::string() : "ads close: " + why;
        }
        if (verb == "click") {
            if (!ads.showing()) return std::string("ads click: no full-screen ad is showing");
            ads.clickShowing();
            return std::string();
        }
        if (verb == "consent" && line.words.size() == 3 && (line.words[2] == "accept" || line.words[2] == "decline")) {
            if (!ads.consentFormShowing()) return std::string("ads consent: no consent form is showing");
            ads.answerConsentForm(line.words[2] == "accept");
            return std::string();
        }
        return std::string("ads: close, click, consent accept or consent decline");
    });
    console.addCommand("events", "events [N]", [](Console& c, const CommandLine& line, std::ostream& out) {
        SdkService* sdk = sdkOf(c.world());
        if (!sdk) return std::string("events: this world has no SDKs");
        int count = 10;
        if (line.words.size() > 1) {
            auto n = TextCodec<int>::fromText(line.words[1]);
            // A count below 1 must stop here, because lastEvents takes 0 or less to mean all
            // events.
            if (!n || *n < 1) return std::string("events: give a count of 1 or more");
            count = *n;
        }
        // Events still waiting for the analytics writer would be absent from the query without
        // this.
        sdk->analytics().flush();
        for (const EventRow& row : sdk->store().lastEvents(count)) out << row.kind << (row.status.empty() ? "" : " " + row.status) << " " << row.name << "\n";
        out << std::flush;
        return std::string();
    });
}

}  // namespace fl::sdk
