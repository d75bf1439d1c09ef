#pragma once
// The simulated analytics SDK: design events (one composed name), progression events (a status
// and a name) and the ad-impression revenue hook, which records the paid value of an ad the moment
// its impression is reported. Events are written to the SdkStore's events table by the SDK's own
// writer thread, as a real SDK batches and uploads off the caller's thread.
//
// Every operation may be called from any thread. flush() waits until everything sent so far is in
// the store.

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/sdk/sdk_store.h"

namespace fl::sdk {

class FullScreenAd;
class BannerView;

enum class ProgressionStatus { Undefined = 0, Start = 1, Complete = 2, Fail = 3 };
std::string_view progressionStatusName(ProgressionStatus s);

class AnalyticsSdk {
public:
    explicit AnalyticsSdk(SdkStore& store);
    ~AnalyticsSdk();  // writes what is still queued
    AnalyticsSdk(const AnalyticsSdk&) = delete;
    AnalyticsSdk& operator=(const AnalyticsSdk&) = delete;

    void initialize();
    bool initialized() const;

    void designEvent(std::string_view name);
    void progressionEvent(ProgressionStatus status, std::string_view name);
    // The impression-revenue hook: one variant per kind of ad object.
    void adImpression(std::string_view unitId, const FullScreenAd& ad);
    void adImpression(std::string_view unitId, const BannerView& ad);

    void flush();

private:
    void send(EventRow row);
    void run();

    SdkStore& store_;
    mutable std::mutex mutex_;
    std::condition_variable wake_, written_;
    std::vector<EventRow> queue_;
    uint64_t sent_ = 0, stored_ = 0;
    bool initialized_ = false, stopping_ = false;
    std::thread writer_;
};

}  // namespace fl::sdk
