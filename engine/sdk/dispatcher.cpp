/*
 * Moves SDK events from a clock-ordered heap to per-worker queues and carries the work they post
 * back to the frame loop. schedule() files an event, advance() hands over the due ones, run()
 * delivers them, and runPosted() executes what they posted. The mutex guards the heap, queues and
 * clock, while handedOver_ and delivered_ are compared to tell when delivery has settled.
 */
#include "engine/sdk/dispatcher.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>

#include "engine/core/log.h"

namespace fl::sdk {

namespace {
// The order of the event a worker is delivering, so that work it posts keeps that order.
thread_local uint64_t tDelivering = 0;
// The largest value sorts after any event's order; 0 can mark no event because nextOrder_ starts
// at 1.
constexpr uint64_t kOutsideEvents = std::numeric_limits<uint64_t>::max();
}  // namespace

Dispatcher::Dispatcher(int threads, bool async) : workers_(static_cast<size_t>(std::max(1, threads))), async_(async) {
    for (size_t i = 0; i < workers_.size(); ++i) workers_[i].thread = std::thread([this, i] { run(i); });
}

Dispatcher::~Dispatcher() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (Worker& w : workers_) w.thread.join();
}

void Dispatcher::schedule(double delay, uint64_t lane, Work event) {
    if (!std::isfinite(delay) || delay < 0) delay = 0;
    std::lock_guard lock(mutex_);
    scheduled_.push(Scheduled{now_ + delay, nextOrder_++, lane, std::move(event)});
}

void Dispatcher::post(Work work) {
    const uint64_t order = tDelivering ? tDelivering : kOutsideEvents;
    std::lock_guard lock(mutex_);
    posted_.push_back(Posted{order, nextPostSeq_++, std::move(work)});
}

double Dispatcher::now() const {
    std::lock_guard lock(mutex_);
    return now_;
}

void Dispatcher::handOver(double until) {
    // Called with the mutex held.
    bool any = false;
    while (!scheduled_.empty() && scheduled_.top().due <= until) {
        // top() is const, but moving the event out leaves due and order intact, which pop() still
        // compares.
        Scheduled s = std::move(const_cast<Scheduled&>(scheduled_.top()));
        scheduled_.pop();
        // The remainder ties a lane to one worker: with 2 workers, lane 5 goes to worker 1.
        workers_[s.lane % workers_.size()].queue.emplace_back(s.order, std::move(s.event));
        ++handedOver_;
        any = true;
    }
    if (any) wake_.notify_all();
}

void Dispatcher::advance(double seconds) {
    std::unique_lock lock(mutex_);
    if (std::isfinite(seconds) && seconds > 0) now_ += seconds;
    handOver(now_);
    if (!async_) settled_.wait(lock, [this] { return delivered_.load() >= handedOver_; });
}

// Must not run inside an event, which would wait for its own delivery to be counted. The clock
// stays where it is.
void Dispatcher::flushAll() {
    // Events may schedule more; keep going until nothing is left.
    for (;;) {
        std::unique_lock lock(mutex_);
        handOver(std::numeric_limits<double>::infinity());
        settled_.wait(lock, [this] { return delivered_.load() >= handedOver_; });
        if (scheduled_.empty()) break;
    }
    runPosted();
}

void Dispatcher::runPosted() {
    std::vector<Posted> batch;
    {
        std::lock_guard lock(mutex_);
        // Swapping under the lock lets the work post again without deadlock; such additions land
        // in the next batch.
        batch.swap(posted_);
    }
    std::sort(batch.begin(), batch.end(), [](const Posted& a, const Posted& b) { return a.order != b.order ? a.order < b.order : a.seq < b.seq; });
    for (Posted& p : batch) p.work();
}

void Dispatcher::run(size_t index) {
    Worker& self = workers_[index];
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stopping_ || !self.queue.empty(); });
        if (stopping_) return;
        auto [order, event] = std::move(self.queue.front());
        self.queue.pop_front();
        // The event runs unlocked because it may call schedule() or post(), which take the same
        // mutex.
        lock.unlock();
        tDelivering = order;
        try {
            event();
        } catch (const std::exception& e) {
            logError("sdk", str("an event callback failed: ", e.what(), "; the event is dropped"));
        } catch (...) {
            logError("sdk", "an event callback failed; the event is dropped");
        }
        tDelivering = 0;
        event = nullptr;  // captured state goes before the count says delivered
        lock.lock();
        delivered_.fetch_add(1);
        settled_.notify_all();
    }
}

}  // namespace fl::sdk
