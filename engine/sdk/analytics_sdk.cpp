/*
 * Turns design, progression and ad-revenue calls into EventRow records and stores them off the
 * caller's thread. send() stamps a row and queues it under the mutex; the writer thread in run()
 * swaps out the queue and appends it to the store with the mutex released. The counters sent_ and
 * stored_ let flush() tell when earlier rows have been handled.
 */
#include "engine/sdk/analytics_sdk.h"

#include <chrono>

#include "engine/core/log.h"
#include "engine/sdk/ads_sdk.h"

namespace fl::sdk {

namespace {
int64_t nowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// The value arrives in millionths of a currency unit, so 2500 micros are written as revenue
// 0.0025.
std::string revenueDetail(std::string_view unitId, AdFormat format, const AdValue& v, std::string_view adapter) {
    return str("unit=", unitId, " format=", formatName(format), " network=", adapter, " revenue=", v.valueMicros / 1e6, " currency=",
               v.currencyCode, " precision=", v.precision);
}
}  // namespace

std::string_view progressionStatusName(ProgressionStatus s) {
    switch (s) {
        case ProgressionStatus::Undefined: return "Undefined";
        case ProgressionStatus::Start: return "Start";
        case ProgressionStatus::Complete: return "Complete";
        case ProgressionStatus::Fail: return "Fail";
    }
    return "Undefined";
}

// writer_ is declared last, so the mutex, conditions, queue and flags exist before run() starts
// using them.
AnalyticsSdk::AnalyticsSdk(SdkStore& store) : store_(store), writer_([this] { run(); }) {}

AnalyticsSdk::~AnalyticsSdk() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    writer_.join();
}

void AnalyticsSdk::initialize() {
    std::lock_guard lock(mutex_);
    initialized_ = true;
}

bool AnalyticsSdk::initialized() const {
    std::lock_guard lock(mutex_);
    return initialized_;
}

void AnalyticsSdk::send(EventRow row) {
    row.atMs = nowMs();
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(row));
        ++sent_;
    }
    wake_.notify_one();
}

void AnalyticsSdk::designEvent(std::string_view name) { send(EventRow{0, 0, "design", "", std::string(name), ""}); }

void AnalyticsSdk::progressionEvent(ProgressionStatus status, std::string_view name) {
    send(EventRow{0, 0, "progression", std::string(progressionStatusName(status)), std::string(name), ""});
}

void AnalyticsSdk::adImpression(std::string_view unitId, const FullScreenAd& ad) {
    send(EventRow{0, 0, "ad_revenue", "", std::string(formatName(ad.format())),
                  revenueDetail(unitId, ad.format(), ad.value(), ad.responseInfo().adapterClassName)});
}

void AnalyticsSdk::adImpression(std::string_view unitId, const BannerView& ad) {
    send(EventRow{0, 0, "ad_revenue", "", std::string(formatName(ad.size())), revenueDetail(unitId, ad.size(), ad.value(), "banner")});
}

void AnalyticsSdk::flush() {
    std::unique_lock lock(mutex_);
    // Rows sent after this point don't extend the wait: with 5 sent and 3 stored it ends once
    // stored_ reaches 5.
    const uint64_t target = sent_;
    written_.wait(lock, [&] { return stored_ >= target; });
}

void AnalyticsSdk::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
        // Stopping ends the loop only with an empty queue, so rows queued before destruction are
        // still passed to the store.
        if (queue_.empty() && stopping_) return;
        std::vector<EventRow> batch;
        batch.swap(queue_);
        // Appending without the lock lets callers keep queueing while the store works.
        lock.unlock();
        store_.append(batch);  // a failure has logged its line; the events are counted as handled
        lock.lock();
        stored_ += batch.size();
        written_.notify_all();
    }
}

}  // namespace fl::sdk
