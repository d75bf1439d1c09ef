#pragma once
// Timed sequences: C++20 coroutines started on a component and resumed by the frame loop.
//
//   fl::Task fadeOut() {
//       co_await fl::waitSeconds(0.5f);   // scaled game time
//       co_await fl::nextFrame();
//       co_await fl::waitUntil([this] { return done; });
//   }
//   startCoroutine(fadeOut());
//
// A sequence runs to its first wait when started. It stops when its component's object is
// deactivated or destroyed; awaiting another Task runs it as a nested step. An exception that
// escapes any step ends the whole sequence (the awaiting steps do not go on) and takes the world's
// drop path.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace fl {

enum class WaitKind { None, Frame, FixedStep, ScaledSeconds, RealSeconds, Condition };

// The scheduler's record of one running sequence.
struct SequenceState {
    std::coroutine_handle<> leaf;  // the innermost coroutine to resume
    WaitKind wait = WaitKind::None;
    double until = 0;          // for timed waits: the moment to resume at
    double duration = 0;       // for timed waits: set when suspended, turned into `until` by the scheduler
    uint64_t suspendedFrame = 0;  // never resumed in the frame (or fixed step) it suspended in
    std::function<bool()> condition;
    bool finished = false;
    bool running = false;
    bool stopRequested = false;
    bool timeNeedsStamp = false;
    std::exception_ptr fault;  // what escaped a step; the scheduler reports it
};

class Task {
public:
    struct promise_type {
        SequenceState* state = nullptr;
        std::coroutine_handle<> continuation;

        Task get_return_object() { return Task(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
                auto& p = h.promise();
                if (p.state && p.state->fault) {  // a failed step ends the sequence, not just itself
                    p.state->finished = true;
                    return std::noop_coroutine();
                }
                if (p.continuation) {
                    if (p.state) p.state->leaf = p.continuation;
                    return p.continuation;
                }
                if (p.state) p.state->finished = true;
                return std::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Task() = default;
    explicit Task(Handle h) : handle_(h) {}
    Task(Task&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Task& operator=(Task&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    ~Task() {
        if (handle_) handle_.destroy();
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;

    Handle handle() const { return handle_; }
    bool valid() const { return static_cast<bool>(handle_); }

    // Awaiting a Task runs it inside the awaiting sequence and continues when it finishes.
    struct Awaiter {
        Handle child;
        bool await_ready() const noexcept { return !child || child.done(); }
        template <class P>
        std::coroutine_handle<> await_suspend(std::coroutine_handle<P> parent) noexcept {
            child.promise().continuation = parent;
            child.promise().state = parent.promise().state;
            if (child.promise().state) child.promise().state->leaf = child;
            return child;
        }
        void await_resume() const noexcept {}
    };
    Awaiter operator co_await() const& noexcept { return Awaiter{handle_}; }
    Awaiter operator co_await() const&& noexcept { return Awaiter{handle_}; }

private:
    Handle handle_;
};

namespace detail {
struct WaitAwaiter {
    WaitKind kind;
    double duration = 0;
    std::function<bool()> condition;

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Task::promise_type> h) {
        SequenceState* s = h.promise().state;
        if (!s) return;  // not driven by a scheduler: stays suspended
        s->leaf = h;
        s->wait = kind;
        s->duration = duration;
        s->condition = std::move(condition);
        s->timeNeedsStamp = true;
    }
    void await_resume() const noexcept {}
};
}  // namespace detail

// Resume after this many seconds of game time (stands still while the time scale is 0).
inline detail::WaitAwaiter waitSeconds(float seconds) { return {WaitKind::ScaledSeconds, seconds, {}}; }
// Resume after this many seconds of real time, whatever the time scale.
inline detail::WaitAwaiter waitRealSeconds(float seconds) { return {WaitKind::RealSeconds, seconds, {}}; }
// Resume on the next frame, after the per-frame updates.
inline detail::WaitAwaiter nextFrame() { return {WaitKind::Frame, 0, {}}; }
// Resume after the next fixed step.
inline detail::WaitAwaiter nextFixedStep() { return {WaitKind::FixedStep, 0, {}}; }
// Resume on the first frame on which the condition holds (checked once a frame).
inline detail::WaitAwaiter waitUntil(std::function<bool()> condition) {
    return {WaitKind::Condition, 0, std::move(condition)};
}

}  // namespace fl
