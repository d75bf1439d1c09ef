#pragma once
// Delivery of SDK events: a clock the frame loop advances, events scheduled on that clock, worker
// threads that deliver them (as a real SDK calls back from its own threads), and a queue of work
// that callbacks hand back to the frame loop.
//
// Events of one lane are delivered in the order they were scheduled, on one worker; lanes spread
// over the workers, so events of different ads arrive concurrently. In lock-step mode (the
// default) advance() waits until every event due by then has been delivered, so a headless run
// with the same inputs repeats exactly; in async mode it only hands them over.
//
// Work posted to the frame loop runs in runPosted() in the order of the events that posted it
// (work posted outside an event comes after, in posting order), whatever thread it came from.
//
// schedule(), post() and now() may be called from any thread; advance() and runPosted() only from
// the frame loop.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <queue>
#include <thread>
#include <vector>

namespace fl::sdk {

class Dispatcher {
public:
    using Work = std::function<void()>;

    Dispatcher(int threads, bool async);
    ~Dispatcher();  // stops the workers; events not yet delivered are dropped
    Dispatcher(const Dispatcher&) = delete;
    Dispatcher& operator=(const Dispatcher&) = delete;

    // Delivers `event` on a worker once the clock has passed now() + delay (a negative or
    // non-finite delay counts as 0).
    void schedule(double delay, uint64_t lane, Work event);
    // Work for the frame loop.
    void post(Work work);

    // Moves the clock on by `seconds` and hands over every event due; in lock-step mode waits
    // until they have all been delivered.
    void advance(double seconds);
    // Runs the work posted so far (work it posts waits for the next call).
    void runPosted();
    // Delivers everything scheduled, however far ahead, then runs the posted work (tear-down, tests).
    void flushAll();

    double now() const;
    uint64_t deliveredEvents() const { return delivered_.load(); }
    int threads() const { return static_cast<int>(workers_.size()); }
    bool async() const { return async_; }

private:
    struct Scheduled {
        double due;
        uint64_t order;
        uint64_t lane;
        Work event;
    };
    struct Later {
        bool operator()(const Scheduled& a, const Scheduled& b) const {
            return a.due != b.due ? a.due > b.due : a.order > b.order;
        }
    };
    struct Worker {
        std::deque<std::pair<uint64_t, Work>> queue;  // (order, event)
        std::thread thread;
    };
    struct Posted {
        uint64_t order, seq;
        Work work;
    };

    void run(size_t index);
    void handOver(double until);

    mutable std::mutex mutex_;
    std::condition_variable wake_;     // workers wait for events
    std::condition_variable settled_;  // advance waits for delivery
    std::priority_queue<Scheduled, std::vector<Scheduled>, Later> scheduled_;
    std::vector<Worker> workers_;
    std::vector<Posted> posted_;
    double now_ = 0;
    uint64_t nextOrder_ = 1, nextPostSeq_ = 0;
    uint64_t handedOver_ = 0;
    std::atomic<uint64_t> delivered_{0};
    bool stopping_ = false;
    bool async_;
};

}  // namespace fl::sdk
