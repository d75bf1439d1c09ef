/*
 * Forwards game events to the analytics SDK, each by the same steps: stop if isTestBuild is set,
 * send if the SDK service exists, then log if showDebugs is set. The three level methods send
 * progression events themselves, while the mode, weapon and custom calls compose a name and share
 * design(). The newest copy to wake becomes the instance that callers get.
 */
#include "game/analytics/AnalyticsManager.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/sdk/analytics_sdk.h"
#include "engine/sdk/sdk_service.h"

using namespace fl;
using fl::sdk::ProgressionStatus;

namespace {
constexpr const char* kLog = "analytics";

// Mode "Tdm" with level 3 gives "Tdm_3"; the level number is used as passed, with no offset.
std::string levelName(std::string_view mode, int32_t levelNo) { return str(mode, "_", levelNo); }
}  // namespace

AnalyticsManager* AnalyticsManager::Instance(World& world) { return world.cachedInstance<AnalyticsManager>(); }

void AnalyticsManager::awake() {
    // Read before cacheInstance replaces the registration, or the earlier copy could no longer be
    // found and removed.
    AnalyticsManager* previous = world().cachedInstance<AnalyticsManager>();
    world().cacheInstance(this);
    gameObject().setSurvivesSceneLoad(true);
    // The comparison with this keeps a copy that is already registered from destroying itself. The
    // whole earlier object goes, not just its component.
    if (previous && previous != this) world().destroy(previous->gameObject());
}

void AnalyticsManager::start() {
    if (sdk::SdkService* s = sdk::sdkOf(world())) s->analytics().initialize();
}

void AnalyticsManager::Initialization() {
    if (isTestBuild) return;
    if (sdk::SdkService* s = sdk::sdkOf(world())) s->analytics().initialize();
}

void AnalyticsManager::LevelStart(std::string_view mode, int32_t levelNo) {
    if (isTestBuild) return;
    if (sdk::SdkService* s = sdk::sdkOf(world())) s->analytics().progressionEvent(ProgressionStatus::Start, levelName(mode, levelNo));
    // The logged text differs from the event name: for "Tdm" and 3 the event is "Tdm_3", but this
    // line ends in "Tdm3", which matters when searching logs.
    if (showDebugs) logInfo(kLog, str(progressionStatusName(ProgressionStatus::Start), mode, levelNo));
}

void AnalyticsManager::LevelComplete(std::string_view mode, int32_t levelNo) {
    if (isTestBuild) return;
    if (sdk::SdkService* s = sdk::sdkOf(world())) s->analytics().progressionEvent(ProgressionStatus::Complete, levelName(mode, levelNo));
    if (showDebugs) logInfo(kLog, str(progressionStatusName(ProgressionStatus::Complete), "_", mode, levelNo));
}

void AnalyticsManager::LevelFail(std::string_view mode, int32_t levelNo) {
    if (isTestBuild) return;
    if (sdk::SdkService* s = sdk::sdkOf(world())) s->analytics().progressionEvent(ProgressionStatus::Fail, levelName(mode, levelNo));
    if (showDebugs) logInfo(kLog, str(progressionStatusName(ProgressionStatus::Fail), "--", mode, "-- Level No: ", levelNo));
}

void AnalyticsManager::design(const std::string& name, const std::string& debugLine) {
    if (isTestBuild) return;
    if (sdk::SdkService* s = sdk::sdkOf(world())) s->analytics().designEvent(name);
    // The text is the caller's own and need not match the event name; it is logged even when there
    // is no SDK service.
    if (showDebugs) logInfo(kLog, debugLine);
}

void AnalyticsManager::ModeAnalytics(std::string modeName) { design("Mode_" + modeName, gameObject().name); }
void AnalyticsManager::WeaponAnalytics(int32_t level) { design(str("Weapon_", level), gameObject().name); }
void AnalyticsManager::WeaponAnalyticsAd(int32_t level) { design(str("WeaponAd_", level), str("<color=green>WeaponAd_</color>", level)); }
void AnalyticsManager::CustomEvent(std::string name) { design(name, name); }

void AnalyticsManager::reflect(Reflector<AnalyticsManager>& r) {
    // These strings are the names the members are looked up by, so changing one breaks any lookup
    // that uses the old name.
    r.field("showDebugs", &AnalyticsManager::showDebugs)
        .field("isTestBuild", &AnalyticsManager::isTestBuild)
        .op("ModeAnalytics", &AnalyticsManager::ModeAnalytics)
        .op("WeaponAnalytics", &AnalyticsManager::WeaponAnalytics)
        .op("WeaponAnalyticsAd", &AnalyticsManager::WeaponAnalyticsAd)
        .op("CustomEvent", &AnalyticsManager::CustomEvent)
        .op("Initialization", &AnalyticsManager::Initialization);
}
