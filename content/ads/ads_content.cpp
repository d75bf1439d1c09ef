/*
 * Turns the ads JSON text into a GameServicesConfig and creates the three service objects from it.
 * addGameServices goes through loadAdsConfig, which hands the file's text to parseAdsConfig; a
 * Reader bound to the config being filled checks a field's presence and kind before its value is
 * copied. A value that fails its check leaves the struct's default in place, so one bad field does
 * not stop the rest. Problems are logged and also kept in the returned config, in the order they
 * are met.
 */
#include "content/ads/ads_content.h"

#include <array>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/ads/AdsController.h"
#include "game/analytics/AnalyticsManager.h"
#include "game/analytics/ServicesBootstrap.h"

namespace content {

namespace {

using nlohmann::json;
using fl::sdk::BannerPosition;

// Pairs a JSON key with the Ad_Ids member it fills, through a pointer to member, so that one loop
// in parseAdsConfig serves every id.
struct IdField {
    const char* name;
    std::string Ad_Ids::*member;
};
// The size must match the rows: one row too many does not compile, but one too few leaves a null
// name that the loop would use as a key.
constexpr std::array<IdField, 23> kIdFields = {{
    {"appId", &Ad_Ids::appId},
    {"appOpenId", &Ad_Ids::appOpenId},
    {"appOpenMf", &Ad_Ids::appOpenMf},
    {"appOpenHf", &Ad_Ids::appOpenHf},
    {"bannerId", &Ad_Ids::bannerId},
    {"bannerMedId", &Ad_Ids::bannerMedId},
    {"bannerHighId", &Ad_Ids::bannerHighId},
    {"rectBannerId", &Ad_Ids::rectBannerId},
    {"rectBannerMedId", &Ad_Ids::rectBannerMedId},
    {"rectBannerHighId", &Ad_Ids::rectBannerHighId},
    {"loadingBannerId", &Ad_Ids::loadingBannerId},
    {"loadingBannerMedId", &Ad_Ids::loadingBannerMedId},
    {"loadingBannerHighId", &Ad_Ids::loadingBannerHighId},
    {"interstitialMainId", &Ad_Ids::interstitialMainId},
    {"interstitialMedMainId", &Ad_Ids::interstitialMedMainId},
    {"interstitialHighMainId", &Ad_Ids::interstitialHighMainId},
    {"interstitialCustomId", &Ad_Ids::interstitialCustomId},
    {"interstitialRewardedId", &Ad_Ids::interstitialRewardedId},
    {"interstitialRewardedMfId", &Ad_Ids::interstitialRewardedMfId},
    {"interstitialRewardedHfId", &Ad_Ids::interstitialRewardedHfId},
    {"rewardedVideoId", &Ad_Ids::rewardedVideoId},
    {"rewardedVideoMfId", &Ad_Ids::rewardedVideoMfId},
    {"rewardedVideoHfId", &Ad_Ids::rewardedVideoHfId},
}};

// A name's index is cast to BannerPosition in Reader::position, so "TopRight" gives 3. The order
// here must follow the enum's values.
constexpr std::array<const char*, 7> kPositionNames = {"TopCenter", "BottomCenter", "TopLeft", "TopRight", "BottomLeft", "BottomRight", "Center"};

// Keeps only a view of the file name and a reference to the config, so both must outlive the
// reader.
class Reader {
public:
    Reader(std::string_view file, GameServicesConfig& out) : file_(file), out_(out) {}

    void problem(const std::string& what) {
        std::string line = std::string(file_) + ": " + what;
        fl::logError("ads-config", line);
        // Stored after logging, because the move gives up the text of line.
        out_.problems.push_back(std::move(line));
    }
    // The field when it is there and of the right kind; else a problem line (when there) and nothing.
    const json* field(const json& parent, const char* path, const char* name, json::value_t kind, bool required) {
        auto it = parent.find(name);
        if (it == parent.end()) {
            if (required) problem(std::string("\"") + path + name + "\" is missing");
            return nullptr;
        }
        // Kinds other than boolean and string are tested as objects, so a new kind needs its own
        // case here and in the message below. A JSON null is present but of none of these kinds,
        // so it is reported even for an optional field.
        const bool ok = kind == json::value_t::boolean ? it->is_boolean() : kind == json::value_t::string ? it->is_string() : it->is_object();
        if (!ok) {
            problem(std::string("\"") + path + name + "\" is not " +
                    (kind == json::value_t::boolean ? "true or false" : kind == json::value_t::string ? "a string" : "an object"));
            return nullptr;
        }
        // Points into the parsed tree, so it is valid only while the root in parseAdsConfig lives.
        return &*it;
    }
    // An absent switch leaves the value as it was without a log line; one of the wrong kind leaves
    // it too, but is reported.
    void flag(const json& parent, const char* path, const char* name, bool& into) {
        if (const json* j = field(parent, path, name, json::value_t::boolean, false)) into = j->get<bool>();
    }
    void position(const json& parent, const char* name, BannerPosition& into) {
        const json* j = field(parent, "bannerPositions.", name, json::value_t::string, false);
        if (!j) return;
        const std::string v = j->get<std::string>();
        // The match is exact, case included: "topleft" finds nothing, is reported below and leaves
        // the default.
        for (size_t i = 0; i < kPositionNames.size(); ++i)
            if (v == kPositionNames[i]) {
                into = static_cast<BannerPosition>(i);
                return;
            }
        problem(std::string("\"bannerPositions.") + name + "\" = \"" + v + "\" is no banner position; keeping the default");
    }

private:
    std::string_view file_;
    GameServicesConfig& out_;
};

}  // namespace

GameServicesConfig parseAdsConfig(std::string_view text, std::string_view fileName) {
    GameServicesConfig config;
    Reader r(fileName, config);
    // The false turns exceptions off, so malformed text comes back as a discarded value for the
    // next check instead of throwing.
    json root = json::parse(text, nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        r.problem("not a JSON object; no ad unit ids, so no ads this run");
        return config;
    }
    if (const json* ids = r.field(root, "", "Ad_Ids", json::value_t::object, true)) {
        std::string missing;
        for (const IdField& f : kIdFields) {
            // Absent ids are gathered so that a single line names them all, while an id of the
            // wrong kind gets its own line from field.
            if (!ids->contains(f.name)) missing += missing.empty() ? f.name : std::string(", ") + f.name;
            else if (const json* j = r.field(*ids, "Ad_Ids.", f.name, json::value_t::string, false)) config.ads.adIds.*f.member = j->get<std::string>();
        }
        if (!missing.empty()) r.problem("\"Ad_Ids\" has no " + missing + "; those ad units never load");
    }
    r.flag(root, "", "showDebugs", config.ads.showDebugs);
    if (const json* positions = r.field(root, "", "bannerPositions", json::value_t::object, false)) {
        r.position(*positions, "rectBanner", config.ads.rectBannerPosition);
        r.position(*positions, "rectBannerHost", config.ads.rectBannerHostPosition);
    }
    if (const json* a = r.field(root, "", "analytics", json::value_t::object, false)) {
        r.flag(*a, "analytics.", "showDebugs", config.analyticsShowDebugs);
        r.flag(*a, "analytics.", "isTestBuild", config.isTestBuild);
    }
    // This key has a capital S, unlike the other two switches. Keys are case-sensitive, and a
    // "showDebugs" here would be passed over without a log line.
    if (const json* s = r.field(root, "", "services", json::value_t::object, false)) r.flag(*s, "services.", "ShowDebugs", config.servicesShowDebugs);
    if (const json* l = r.field(root, "", "links", json::value_t::object, false)) {
        // Each key is paired with the string it fills. They are read as required, so with a
        // "links" object present each absent link logs a line; storeHost then keeps its built-in
        // address.
        const std::pair<const char*, std::string*> links[] = {{"storeHost", &config.storeHost},
                                                               {"promoGameA", &config.links.promoGameA},
                                                               {"promoGameB", &config.links.promoGameB},
                                                               {"rateUs", &config.links.rateUs},
                                                               {"more", &config.links.more},
                                                               {"privacyPolicy", &config.privacyPolicy}};
        for (const auto& [name, into] : links)
            if (const json* j = r.field(*l, "links.", name, json::value_t::string, true)) *into = j->get<std::string>();
    }
    return config;
}

GameServicesConfig loadAdsConfig(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        GameServicesConfig config;
        // The temporary reader writes through its reference, so the problem line stays in config
        // after the reader is gone.
        Reader(path, config).problem("cannot be read; no ad unit ids, so no ads this run");
        return config;
    }
    // An empty file gives empty text, which parseAdsConfig reports as not a JSON object.
    std::stringstream text;
    text << in.rdbuf();
    return parseAdsConfig(text.str(), path);
}

// append, not operator+: GCC 12 inlines the latter into a false -Warray-bounds warning here.
std::string adsConfigPath() { return std::string(FIRELINE_CONTENT_DIR).append("/ads/ads_config.json"); }

// Only part of the configuration goes onto the components. The links, the store host,
// rectBannerHostPosition and the problem lines reach the caller through the returned copy.
GameServicesConfig addGameServices(fl::World& world) {
    const GameServicesConfig config = loadAdsConfig(adsConfigPath());
    AdsController& ads = world.createObject("AdsController").addComponent<AdsController>();
    ads.adIds = config.ads.adIds;
    ads.showDebugs = config.ads.showDebugs;
    ads.rectBannerPosition = config.ads.rectBannerPosition;
    AnalyticsManager& analytics = world.createObject("AnalyticsManager").addComponent<AnalyticsManager>();
    analytics.showDebugs = config.analyticsShowDebugs;
    analytics.isTestBuild = config.isTestBuild;
    world.createObject("ServicesBootstrap").addComponent<ServicesBootstrap>().ShowDebugs = config.servicesShowDebugs;
    return config;
}

}  // namespace content
