#pragma once
// How the simulated SDKs behave: the ad network's fill, latency and failures per ad unit, the
// consent answers, how long full-screen ads run, the delivery threads and the app-services status.
// Written on the command line as `--ads fill=0.8,latency=0.5,...`; a key prefixed with an ad unit
// id and a colon applies to that unit only (`fl-inter-high:fill=0`).
//
//   key          values                          meaning
//   fill         0-1                             chance a load is filled (else "No fill")
//   latency      seconds                         from a load request to its answer
//   openfail     0-1                             chance a shown ad fails to open
//   seed         integer                         the SDKs' own random numbers
//   consent      auto|required|notrequired|error  the consent update: auto asks until answered once
//   form         accept|decline|error            the consent form's answer without a window
//   init         ok|error                        whether the SDK's initialisation completes
//   autoclose    0|1                             a full-screen ad closes itself when it has run
//   interstitial, rewarded, appopen  seconds     how long each kind runs
//   threads      1-16                            worker threads the events arrive on
//   async        0|1                             1: the frame loop does not wait for due events
//   duplicates   0-1                             chance an event is delivered twice (flaky networks)
//   ecpm         dollars                         revenue per thousand impressions
//   services     a dependency status name        what the app-services check answers

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace fl::sdk {

struct AdUnitBehaviour {
    double fill = 1.0;
    double latency = 0.5;
    double openFail = 0.0;
};

enum class ConsentRequirement { Auto, Required, NotRequired, UpdateError };
enum class ConsentAnswer { Accept, Decline, Error };

// The app-services dependency check's answer; Available is 0.
enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdating,
    UnavailableUpdaterequired,
    UnavailableOther,
};
std::string_view dependencyStatusName(DependencyStatus s);

struct SdkConfig {
    AdUnitBehaviour defaults;
    struct UnitOverride {
        std::optional<double> fill, latency, openFail;
    };
    std::map<std::string, UnitOverride, std::less<>> units;  // per ad unit, over the defaults
    std::optional<unsigned long long> seed;                      // none: the game's seed
    ConsentRequirement consent = ConsentRequirement::Auto;
    std::optional<ConsentAnswer> form;  // none: the client's dialog asks; headless accepts
    bool initFails = false;
    std::optional<bool> autoClose;  // none: on headless, off in the client
    double interstitialSeconds = 5, rewardedSeconds = 15, appOpenSeconds = 5;
    double consentLatency = 0.2, initLatency = 0.3;
    int threads = 2;
    bool async = false;
    double duplicates = 0;
    double ecpm = 2.0;
    DependencyStatus services = DependencyStatus::Available;

    // The behaviour of one ad unit: its own keys over the defaults.
    AdUnitBehaviour unit(std::string_view unitId) const;

    // Applies "key=value,key=value" over this config. False with the reason in `error` (nothing
    // is applied then).
    bool apply(std::string_view text, std::string& error);
};

}  // namespace fl::sdk
