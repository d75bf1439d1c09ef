/*
 * Runs the simulated ads SDK: it settles consent, loads and shows ads, and turns each outcome into
 * an event that deliver() schedules on the Dispatcher. Consent comes first, because refusal()
 * turns down loads until the status is NotRequired or Obtained. Each ad or banner uses its id as
 * its lane, so its events stay in order. A full-screen ad lives in showing_ from show() to
 * close(), with beforeDelivery() running its clock and afterDelivery() pausing or resuming the
 * world according to focus_. Failures, fills and prices come from one random generator.
 */
#include "engine/sdk/ads_sdk.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/device/device.h"
#include "engine/sdk/dispatcher.h"
#include "engine/sdk/sdk_store.h"

namespace fl::sdk {

namespace {

constexpr const char* kLog = "ads-sdk";
constexpr const char* kConsentKey = "consent";  // SdkStore state: "obtained" once the form is answered
constexpr const char* kAdapter = "fl.sim.SimulatedNetworkAdapter";

// Error codes as the network reports them.
constexpr int kInternalError = 0, kInvalidRequest = 1, kNetworkError = 2, kNoFill = 3;

}  // namespace

// ---- values ----

std::string_view formatName(AdFormat f) {
    switch (f) {
        case AdFormat::AppOpen: return "app_open";
        case AdFormat::Interstitial: return "interstitial";
        case AdFormat::RewardedInterstitial: return "rewarded_interstitial";
        case AdFormat::Rewarded: return "rewarded";
        case AdFormat::Banner: return "banner";
        case AdFormat::MediumRectangle: return "medium_rectangle";
    }
    // Reached only by a value outside the enumerators, since each of them returns from the switch.
    return "unknown";
}

std::string AdError::text() const { return str("Code: ", code, ", Message: ", message); }

std::string ResponseInfo::text() const {
    return str("{ ResponseId: ", responseId, ", Adapter: ", adapterClassName, ", Personalised: ", personalised ? "yes" : "no", " }");
}

std::string_view consentStatusName(ConsentStatus s) {
    switch (s) {
        case ConsentStatus::Unknown: return "Unknown";
        case ConsentStatus::Required: return "Required";
        case ConsentStatus::NotRequired: return "NotRequired";
        case ConsentStatus::Obtained: return "Obtained";
    }
    return "Unknown";
}

// ---- full-screen ads ----

void FullScreenAd::show(std::function<void(const Reward&)> earned) { sdk_->show(shared_from_this(), std::move(earned)); }

// ---- banner views ----

Vec2 BannerView::pixelSize() const { return size_ == AdFormat::MediumRectangle ? Vec2(300, 250) : Vec2(320, 50); }

void BannerView::setPosition(int x, int y) {
    // An empty position_ marks the banner as placed by custom_ rather than by one of the named
    // positions.
    position_.reset();
    custom_ = Vec2(float(x), float(y));
}

void BannerView::loadAd(const AdRequest&) {
    if (destroyed()) return;
    sdk_->loadBanner(*this);
}

void BannerView::show() {
    if (destroyed()) return;
    visible_ = true;
    // A banner loaded while hidden reports its impression here, when it is first shown.
    if (loaded_.load()) sdk_->bannerShown(*this);
}

void BannerView::hide() { visible_ = false; }

// Raising the generation as well as the flag makes an answer still on its way fail the checks in
// loadBanner(), so no load event fires after this.
void BannerView::destroy() {
    destroyed_.store(true);
    visible_ = false;
    ++loadGeneration_;
}

void BannerView::click() {
    if (!isVisible() || !loaded_.load()) return;
    // Three separate deliveries on the banner's own lane keep the order clicked, opened, closed.
    // Each handler is copied, so the queued event does not depend on the view still existing.
    for (auto handler : {&Events::clicked, &Events::opened, &Events::closed}) {
        if (auto& f = events.*handler) {
            auto fn = f;
            sdk_->deliver(id_, 0, [fn] { fn(); });
        }
    }
}

// ---- the SDK ----

AdsSdk::AdsSdk(World& world, const SdkConfig& config, Dispatcher& dispatcher, SdkStore& store)
    : world_(world), config_(config), dispatcher_(dispatcher), store_(store), random_(config.seed.value_or(20261222)) {}

// With duplicates configured, the event may be scheduled twice on the same lane with the same
// delay, so handlers have to cope with a repeat. The first call copies the event and only the last
// moves it; the other way round the repeat would be empty.
void AdsSdk::deliver(uint64_t lane, double delay, std::function<void()> event) {
    const bool twice = config_.duplicates > 0 && chance(config_.duplicates);
    if (twice) dispatcher_.schedule(delay, lane, event);
    dispatcher_.schedule(delay, lane, std::move(event));
}

// Certain outcomes return without drawing a number, so a probability of 0 or 1 does not shift the
// random sequence for later draws.
bool AdsSdk::chance(double p) {
    if (p <= 0) return false;
    if (p >= 1) return true;
    return std::uniform_real_distribution<double>(0, 1)(random_) < p;
}

bool AdsSdk::networkUp() const {
    const Device* d = deviceOf(world_);
    // A world without a device counts as online.
    return !d || d->reachability() != NetworkReachability::NotReachable;
}

AdValue AdsSdk::drawValue() {
    // Around the configured eCPM, per impression, in micros of a dollar.
    const double factor = std::uniform_real_distribution<double>(0.5, 1.5)(random_);
    AdValue v;
    // eCPM is the price of a thousand impressions, so one impression in micros is ecpm / 1000 *
    // 1,000,000, or ecpm * 1000. An eCPM of 2.0 gives 2000 micros at factor 1, and between 1000
    // and 3000 over the whole range.
    v.valueMicros = static_cast<int64_t>(config_.ecpm * 1000.0 * factor);
    return v;
}

double AdsSdk::secondsOf(AdFormat f) const {
    switch (f) {
        case AdFormat::AppOpen: return config_.appOpenSeconds;
        case AdFormat::Interstitial: return config_.interstitialSeconds;
        // Both rewarded formats share one duration.
        default: return config_.rewardedSeconds;
    }
}

// ---- consent ----

void AdsSdk::requestConsentInfoUpdate(const ConsentRequestParameters&, ErrorCallback done) {
    std::optional<AdError> error;
    ConsentStatus status = ConsentStatus::NotRequired;
    if (!networkUp()) {
        error = AdError{kNetworkError, "Consent information could not be updated: no network."};
    } else {
        switch (config_.consent) {
            case ConsentRequirement::UpdateError: error = AdError{kInternalError, "Consent information could not be updated."}; break;
            case ConsentRequirement::Required: status = ConsentStatus::Required; break;
            case ConsentRequirement::NotRequired: status = ConsentStatus::NotRequired; break;
            case ConsentRequirement::Auto:
                // Only the presence of a stored answer counts here: a player who refused
                // personalised ads has also answered and is not asked again.
                status = store_.state(kConsentKey) ? ConsentStatus::Obtained : ConsentStatus::Required;
                break;
        }
    }
    // The status changes at once, before the callback arrives after its latency. On an error the
    // earlier status stays.
    if (!error) consentStatus_.store(status);
    deliver(0, config_.consentLatency, [done, error] { done(error); });
}

void AdsSdk::loadAndShowConsentFormIfRequired(ErrorCallback done) {
    if (consentStatus_.load() != ConsentStatus::Required) {
        deliver(0, 0, [done] { done(std::nullopt); });
        return;
    }
    if (config_.form == ConsentAnswer::Error) {
        deliver(0, config_.consentLatency, [done] { done(AdError{kInternalError, "The consent form could not be shown."}); });
        return;
    }
    // A configured answer, or a run with no one to press the buttons, is answered on the spot,
    // with acceptance as the default. pendingForm_ is set first because answerConsentForm() does
    // nothing without it.
    if (config_.form || !interactive_) {
        pendingForm_ = std::move(done);
        answerConsentForm(config_.form.value_or(ConsentAnswer::Accept) == ConsentAnswer::Accept);
        return;
    }
    pendingForm_ = std::move(done);  // the overlay's dialog answers it
}

void AdsSdk::answerConsentForm(bool consent) {
    if (!pendingForm_) return;
    ErrorCallback done = std::move(pendingForm_);
    // Cleared explicitly because a moved-from std::function has no guaranteed state, and
    // consentFormShowing() reads it. A second press then stops at the check above.
    pendingForm_ = nullptr;
    store_.setState(kConsentKey, consent ? "personalised" : "non-personalised");
    consentStatus_.store(ConsentStatus::Obtained);
    logInfo(kLog, consent ? "consent given: personalised ads" : "consent refused: non-personalised ads");
    deliver(0, config_.consentLatency, [done] { done(std::nullopt); });
}

// ---- initialisation ----

void AdsSdk::initialize(std::function<void()> done) {
    if (initialized_.load()) {
        if (done) deliver(0, 0, std::move(done));
        return;
    }
    if (config_.initFails) {
        // done is not called on this path, so a caller cannot wait for it as a sign of failure.
        logError(kLog, "the ads SDK could not initialise; no ads this run");
        return;
    }
    deliver(0, config_.initLatency, [this, done] {
        // Set before done runs, so the callback already sees the SDK as initialised.
        initialized_.store(true);
        if (done) done();
    });
}

// ---- loading ----

std::optional<AdError> AdsSdk::refusal(std::string_view unitId) const {
    if (unitId.empty()) return AdError{kInvalidRequest, "Invalid request: the ad unit id is empty."};
    // No ad is requested for a player who has not answered a consent form that was required.
    const ConsentStatus c = consentStatus_.load();
    // Unknown is refused like Required, so requestConsentInfoUpdate() has to succeed before the
    // first load.
    if (c == ConsentStatus::Unknown || c == ConsentStatus::Required)
        return AdError{kInvalidRequest, "Invalid request: consent has not been obtained."};
    return std::nullopt;
}

// The checks run in the order refusal, network, fill, and the first failure is the one reported.
// Failures wait for the unit's latency just as successes do.
void AdsSdk::load(AdFormat format, std::string_view unitId, const AdRequest&, LoadCallback done) {
    const AdUnitBehaviour b = config_.unit(unitId);
    const uint64_t id = nextId_++;
    std::optional<AdError> error = refusal(unitId);
    if (!error && !networkUp()) error = AdError{kNetworkError, "Network error."};
    if (!error && !chance(b.fill)) error = AdError{kNoFill, "No fill."};
    if (error) {
        deliver(id, b.latency, [done, error] { done(nullptr, error); });
        return;
    }
    // With no stored answer, as when consent is not required, the ad counts as personalised.
    const std::string personalised = store_.state(kConsentKey).value_or("personalised");
    ResponseInfo info{str("sim-", id), kAdapter, personalised == "personalised"};
    std::shared_ptr<FullScreenAd> ad(new FullScreenAd(*this, id, format, std::string(unitId), std::move(info), drawValue()));
    deliver(id, b.latency, [done, ad] { done(ad, std::nullopt); });
}

std::shared_ptr<BannerView> AdsSdk::createBanner(std::string_view unitId, AdFormat size, BannerPosition position) {
    std::shared_ptr<BannerView> view(new BannerView(*this, nextId_++, std::string(unitId), size));
    view->position_ = position;
    // The list holds weak references, so banners their owners have dropped are cleared out on each
    // creation.
    std::erase_if(banners_, [](const std::weak_ptr<BannerView>& w) { return w.expired(); });
    banners_.push_back(view);
    return view;
}

std::shared_ptr<BannerView> AdsSdk::createBanner(std::string_view unitId, AdFormat size, int x, int y) {
    auto view = createBanner(unitId, size, BannerPosition::TopCenter);
    view->setPosition(x, y);
    return view;
}

void AdsSdk::loadBanner(BannerView& banner) {
    const AdUnitBehaviour b = config_.unit(banner.unitId());
    // Each load takes a new number, and an answer counts only if its number is still current. If
    // load 2 starts before load 1 answers, the first answer finds 2 instead of 1 and is dropped.
    const uint64_t generation = ++banner.loadGeneration_;
    // The banner leaves visibleBanners() until the new load succeeds.
    banner.loaded_.store(false);
    std::optional<AdError> error = refusal(banner.unitId());
    if (!error && !networkUp()) error = AdError{kNetworkError, "Network error."};
    if (!error && !chance(b.fill)) error = AdError{kNoFill, "No fill."};
    // Events reach the view only while someone still holds it.
    std::weak_ptr<BannerView> weak = banner.weak_from_this();
    if (error) {
        auto fn = banner.events.loadFailed;
        deliver(banner.id(), b.latency, [weak, generation, fn, error] {
            auto v = weak.lock();
            if (!v || v->loadGeneration_.load() != generation || v->destroyed()) return;
            if (fn) fn(*error);
        });
        return;
    }
    banner.value_ = drawValue();
    auto fn = banner.events.loaded;
    deliver(banner.id(), b.latency, [weak, generation, fn] {
        auto v = weak.lock();
        if (!v || v->loadGeneration_.load() != generation || v->destroyed()) return;
        // Set before loaded_, because show() tests loaded_ first and then claims the impression;
        // in the other order it could find the banner loaded with no impression due.
        v->impressionDue_.store(true);
        v->loaded_.store(true);
        if (fn) fn();
    });
}

void AdsSdk::bannerShown(BannerView& banner) {
    // Reading and clearing the flag in one step keeps repeated show() calls from reporting the
    // same impression again.
    if (!banner.impressionDue_.exchange(false)) return;
    auto impression = banner.events.impression;
    auto paid = banner.events.paid;
    const AdValue value = banner.value_;
    deliver(banner.id(), 0, [impression, paid, value] {
        if (impression) impression();
        if (paid) paid(value);
    });
}

std::vector<std::shared_ptr<BannerView>> AdsSdk::visibleBanners() const {
    std::vector<std::shared_ptr<BannerView>> out;
    for (const auto& w : banners_)
        if (auto b = w.lock(); b && b->isVisible() && b->isLoaded()) out.push_back(b);
    return out;
}

// ---- showing ----

void AdsSdk::failToOpen(const std::shared_ptr<FullScreenAd>& ad, AdError error) {
    auto fn = ad->events.failedToOpen;
    deliver(ad->id(), 0, [fn, error] {
        if (fn) fn(error);
    });
}

void AdsSdk::show(const std::shared_ptr<FullScreenAd>& ad, std::function<void(const Reward&)> earned) {
    if (ad->destroyed()) return failToOpen(ad, AdError{kInternalError, "The ad has been destroyed."});
    // The exchange marks the ad as used before the checks below, so an ad turned down by one of
    // them cannot be shown later.
    if (ad->shown_.exchange(true)) return failToOpen(ad, AdError{kInternalError, "The ad has already been shown."});
    if (showing_) return failToOpen(ad, AdError{kInternalError, "Another full-screen ad is showing."});
    if (chance(config_.unit(ad->unitId()).openFail)) return failToOpen(ad, AdError{kInternalError, "The ad failed to show."});
    showing_ = Showing{ad, 0, secondsOf(ad->format()), false, std::move(earned)};
    // The ad covers the game: it holds still until the ad closes.
    world_.setSuspended(true);
    const auto& e = ad->events;
    auto opened = e.opened;
    auto impression = e.impression;
    auto paid = e.paid;
    const AdValue value = ad->value();
    deliver(ad->id(), 0, [opened] {
        if (opened) opened();
    });
    deliver(ad->id(), 0, [impression, paid, value] {
        if (impression) impression();
        if (paid) paid(value);
    });
    // The pause waits for afterDelivery(), so that the opened event goes out first.
    focus_ = Focus::LosePending;
}

bool AdsSdk::closeShowing(std::string& why) {
    if (!showing_) {
        why = "no full-screen ad is showing";
        return false;
    }
    if (!showing_->closable()) {
        // Adding 0.999 before truncating rounds up: 2.1 seconds left reads as 3, and exactly 3
        // stays 3.
        why = str("the ad can be closed in ", static_cast<int>(showing_->remaining() + 0.999), " s");
        return false;
    }
    close();
    return true;
}

void AdsSdk::clickShowing() {
    if (!showing_) return;
    auto fn = showing_->ad->events.clicked;
    deliver(showing_->ad->id(), 0, [fn] {
        if (fn) fn();
    });
}

// Needs showing_ to be set, which both callers check. The state is moved out and reset first,
// since the ad and its handlers are still needed for the closed event.
void AdsSdk::close() {
    Showing s = std::move(*showing_);
    showing_.reset();
    world_.setSuspended(false);
    auto fn = s.ad->events.closed;
    deliver(s.ad->id(), 0, [fn] {
        if (fn) fn();
    });
    // An ad closed before afterDelivery() has acted on its opening still owes the world a pause,
    // so both steps are remembered.
    focus_ = focus_ == Focus::LosePending ? Focus::LoseThenRegain : Focus::RegainPending;
}

void AdsSdk::beforeDelivery(double seconds) {
    if (!showing_) return;
    Showing& s = *showing_;
    s.elapsed += std::max(0.0, seconds);
    if (s.elapsed < s.duration) return;
    // A rewarded ad can stay up past its end, so the earned flag keeps later frames from paying
    // again. The reward is queued before close(), which puts it ahead of the closed event on the
    // lane.
    if (isRewardedFormat(s.ad->format()) && !s.earned) {
        s.earned = true;
        if (auto fn = s.onEarned) deliver(s.ad->id(), 0, [fn] { fn(Reward{}); });
    }
    // Must stay last, because close() empties showing_, which s refers to.
    if (autoClose()) close();
}

void AdsSdk::afterDelivery() {
    // The app leaves the foreground once the ad has opened, and comes back once it has closed.
    if (focus_ == Focus::LosePending) {
        focus_ = Focus::Lost;
        world_.setApplicationPaused(true);
    } else if (focus_ == Focus::RegainPending || focus_ == Focus::LoseThenRegain) {
        if (focus_ == Focus::LoseThenRegain) world_.setApplicationPaused(true);
        // Reset before the resume, so that if a resume handler shows another ad during that call,
        // its LosePending is not overwritten.
        focus_ = Focus::None;
        world_.setApplicationPaused(false);
    }
}

}  // namespace fl::sdk
