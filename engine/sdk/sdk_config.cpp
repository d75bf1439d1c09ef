/*
 * Parses the simulated SDKs' settings from a comma-separated text and answers what applies to one
 * ad unit. apply() trims each item, splits it into an optional unit, a key and a value, checks the
 * value, and writes into a working copy that replaces the config only after the last item passes.
 * unit() merges the stored overrides with the defaults at lookup time.
 */
#include "engine/sdk/sdk_config.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/value.h"

namespace fl::sdk {

namespace {

// The order must match DependencyStatus: dependencyStatusName() indexes by enum value, and apply()
// casts a found position back to the enum.
constexpr std::array<std::string_view, 8> kStatusNames = {
    "Available",           "UnavailableDisabled", "UnavailableInvalid",        "UnavailableMissing",
    "UnavailablePermission", "UnavailableUpdating", "UnavailableUpdaterequired", "UnavailableOther"};

std::string lower(std::string_view s) {
    std::string out(s);
    // tolower() is undefined for negative values other than EOF, which a plain char can hold,
    // hence the cast to unsigned char.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// Both bounds are inclusive. NaN compares false against either, so only the isfinite test rejects
// it.
std::optional<double> number(std::string_view v, double lo, double hi) {
    auto d = parseFloat(v);
    if (!d || !std::isfinite(*d) || *d < lo || *d > hi) return std::nullopt;
    return d;
}

std::optional<bool> flag(std::string_view v) {
    if (v == "1" || v == "true" || v == "on") return true;
    if (v == "0" || v == "false" || v == "off") return false;
    return std::nullopt;
}

}  // namespace

std::string_view dependencyStatusName(DependencyStatus s) {
    // A negative value wraps to a huge index, so the single bound check covers both ends.
    const auto i = static_cast<size_t>(s);
    return i < kStatusNames.size() ? kStatusNames[i] : "Unknown";
}

// Fields without an override keep the default: with defaults of fill 1 and latency 0.5, an
// override of fill 0 gives fill 0 and latency 0.5.
AdUnitBehaviour SdkConfig::unit(std::string_view unitId) const {
    AdUnitBehaviour b = defaults;
    if (auto it = units.find(unitId); it != units.end()) {
        b.fill = it->second.fill.value_or(b.fill);
        b.latency = it->second.latency.value_or(b.latency);
        b.openFail = it->second.openFail.value_or(b.openFail);
    }
    return b;
}

bool SdkConfig::apply(std::string_view text, std::string& error) {
    // Work on a copy so an error in a late item leaves this config untouched. Items apply in
    // order, so with fill=0.2,fill=0.8 the last value, 0.8, stays.
    SdkConfig next = *this;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(',', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view item = trim(text.substr(start, end - start));
        // For fill=0.8,latency=0.5 (20 characters) start goes 0, 9, 21, and 21 ends the loop. A
        // trailing comma yields one empty item, which is skipped.
        start = end + 1;
        if (item.empty()) continue;
        const size_t eq = item.find('=');
        if (eq == std::string_view::npos) {
            error = str("'", item, "' is not key=value");
            return false;
        }
        std::string_view key = trim(item.substr(0, eq));
        const std::string_view value = trim(item.substr(eq + 1));
        std::string unitId;
        // The last colon separates the unit, so a unit id may itself contain colons: in a:b:fill
        // the unit is a:b and the key is fill.
        if (const size_t colon = key.rfind(':'); colon != std::string_view::npos) {
            unitId = std::string(key.substr(0, colon));
            key = key.substr(colon + 1);
            if (unitId.empty()) {
                error = str("'", item, "' names an empty ad unit");
                return false;
            }
        }
        // Only key and value are lowered; the unit id keeps its case and must match the id passed
        // to unit() exactly.
        const std::string k = lower(key), v = lower(value);
        auto bad = [&](std::string_view expected) {
            error = str("ads ", k, "=", value, ": expected ", expected);
            return false;
        };
        if (k == "fill" || k == "latency" || k == "openfail") {
            const auto d = k == "latency" ? number(v, 0, 3600) : number(v, 0, 1);
            if (!d) return bad(k == "latency" ? "seconds from 0 to 3600" : "a chance from 0 to 1");
            if (unitId.empty()) {
                (k == "fill" ? next.defaults.fill : k == "latency" ? next.defaults.latency : next.defaults.openFail) = *d;
            } else {
                // The entry is created on first use with its other fields empty, so a default
                // given later in the text still reaches them.
                UnitOverride& u = next.units[unitId];
                (k == "fill" ? u.fill : k == "latency" ? u.latency : u.openFail) = *d;
            }
            continue;
        }
        // The remaining keys are global, so a unit prefix is refused before they are looked at.
        if (!unitId.empty()) return bad("fill, latency or openfail for an ad unit");
        if (k == "seed") {
            auto n = TextCodec<unsigned long long>::fromText(v);
            if (!n) return bad("a whole number");
            next.seed = *n;
        } else if (k == "consent") {
            if (v == "auto") next.consent = ConsentRequirement::Auto;
            else if (v == "required") next.consent = ConsentRequirement::Required;
            else if (v == "notrequired") next.consent = ConsentRequirement::NotRequired;
            else if (v == "error") next.consent = ConsentRequirement::UpdateError;
            else return bad("auto, required, notrequired or error");
        } else if (k == "form") {
            if (v == "accept") next.form = ConsentAnswer::Accept;
            else if (v == "decline") next.form = ConsentAnswer::Decline;
            else if (v == "error") next.form = ConsentAnswer::Error;
            else return bad("accept, decline or error");
        } else if (k == "init") {
            if (v != "ok" && v != "error") return bad("ok or error");
            next.initFails = v == "error";
        } else if (k == "autoclose" || k == "async") {
            auto f = flag(v);
            if (!f) return bad("0 or 1");
            if (k == "autoclose") next.autoClose = *f;
            else next.async = *f;
        } else if (k == "interstitial" || k == "rewarded" || k == "appopen") {
            auto d = number(v, 0, 600);
            if (!d) return bad("seconds from 0 to 600");
            (k == "interstitial" ? next.interstitialSeconds : k == "rewarded" ? next.rewardedSeconds : next.appOpenSeconds) = *d;
        } else if (k == "threads") {
            auto n = TextCodec<int>::fromText(v);
            if (!n || *n < 1 || *n > 16) return bad("1 to 16");
            next.threads = *n;
        } else if (k == "duplicates") {
            auto d = number(v, 0, 1);
            if (!d) return bad("a chance from 0 to 1");
            next.duplicates = *d;
        } else if (k == "ecpm") {
            auto d = number(v, 0, 1000);
            if (!d) return bad("dollars from 0 to 1000");
            next.ecpm = *d;
        } else if (k == "services") {
            // Names are lowered for the comparison because v already is; unavailablemissing
            // matches position 3, giving UnavailableMissing.
            auto it = std::find_if(kStatusNames.begin(), kStatusNames.end(), [&](std::string_view n) { return lower(n) == v; });
            if (it == kStatusNames.end()) return bad("a dependency status such as Available or UnavailableMissing");
            next.services = static_cast<DependencyStatus>(it - kStatusNames.begin());
        } else {
            error = str("unknown ads key '", key, "'");
            return false;
        }
    }
    *this = std::move(next);
    return true;
}

}  // namespace fl::sdk
