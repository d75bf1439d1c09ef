/*
 * Steps a World through frames of fixed length and checks when coroutines, fixed steps, delayed
 * calls and messages take effect. Runner is the probe: its coroutines append to steps or count,
 * its reflected methods change pings and lastArg, and the tests read these fields after a known
 * number of frames. Time moves only through runFrame, so expected moments follow from frame counts
 * at 1/60 s. Each test builds its own World, so nothing carries over between them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace fl {
namespace {

class Runner : public Behaviour<Runner> {
public:
    std::vector<std::string> steps;
    bool gate = false;
    int fixedCount = 0;
    int pings = 0;
    float lastArg = 0;

    // Each string is pushed right after a wait ends, so steps.back() names the last wait that
    // finished.
    Task waits() {
        steps.push_back("begin");
        co_await nextFrame();
        steps.push_back("frame");
        co_await waitSeconds(0.5f);
        steps.push_back("scaled");
        co_await waitRealSeconds(0.25f);
        steps.push_back("real");
        co_await waitUntil([this] { return gate; });
        steps.push_back("gate");
    }
    Task inner() {
        steps.push_back("inner-begin");
        co_await nextFrame();
        steps.push_back("inner-end");
    }
    // Awaiting inner() runs it at once to its own first wait; when it finishes, outer goes on in
    // the same frame.
    Task outer() {
        co_await inner();
        steps.push_back("outer-after");
    }
    Task forever() {
        for (;;) {
            co_await nextFrame();
            steps.push_back("tick");
        }
    }
    Task fixedTicks() {
        for (;;) {
            co_await nextFixedStep();
            ++fixedCount;
        }
    }
    void fixedUpdate() override {}
    void Ping() { ++pings; }
    void Damage(float amount) { lastArg = amount; }
    // invoke and the message calls find methods by these strings, so a method not listed here
    // cannot be reached by name.
    static void reflect(Reflector<Runner>& r) { r.field("pings", &Runner::pings).op("Ping", &Runner::Ping).op("Damage", &Runner::Damage); }
};

void frames(World& w, int n, double dt = 1.0 / 60) {
    for (int i = 0; i < n; ++i) w.runFrame(dt);
}

TEST(Sequences, EachWaitKindResumesAtItsMoment) {
    World w;
    auto& r = w.createObject("r").addComponent<Runner>();
    r.startCoroutine(r.waits());
    EXPECT_EQ(r.steps, (std::vector<std::string>{"begin"})) << "runs to its first wait at once";
    frames(w, 1);
    EXPECT_EQ(r.steps.back(), "frame");
    w.time().setTimeScale(0);
    // Two real seconds pass here, far beyond the 0.5 s wait, so a wait on unscaled time would
    // already have ended.
    frames(w, 120);
    EXPECT_EQ(r.steps.back(), "frame") << "scaled waits stand still at time scale 0";
    w.time().setTimeScale(1);
    // 29 frames are 0.483 s and 31 are 0.517 s. The checks stand on either side of 0.5 s and avoid
    // frame 30, where rounding would decide.
    frames(w, 29);
    EXPECT_EQ(r.steps.back(), "frame");
    frames(w, 2);
    EXPECT_EQ(r.steps.back(), "scaled");
    w.time().setTimeScale(0);
    // 16 frames are 0.267 s, just past the 0.25 s wait, which began when "scaled" was pushed.
    frames(w, 16);
    EXPECT_EQ(r.steps.back(), "real") << "real-time waits run at time scale 0";
    frames(w, 3);
    EXPECT_EQ(r.steps.back(), "real");
    r.gate = true;
    frames(w, 1);
    EXPECT_EQ(r.steps.back(), "gate");
    EXPECT_EQ(w.runningSequenceCount(), 0u);
}

TEST(Sequences, NestedTaskRunsInsideItsParent) {
    World w;
    auto& r = w.createObject("r").addComponent<Runner>();
    r.startCoroutine(r.outer());
    EXPECT_EQ(r.steps, (std::vector<std::string>{"inner-begin"}));
    frames(w, 1);
    EXPECT_EQ(r.steps, (std::vector<std::string>{"inner-begin", "inner-end", "outer-after"}));
}

TEST(Sequences, StopOnDeactivateAndOnDestroyAndNotOnDisable) {
    World w;
    auto& o = w.createObject("r");
    auto& r = o.addComponent<Runner>();
    r.startCoroutine(r.forever());
    frames(w, 2);
    // The start runs only to the first wait and pushes nothing, so two frames give two ticks.
    EXPECT_EQ(r.steps.size(), 2u);
    r.setEnabled(false);
    frames(w, 1);
    EXPECT_EQ(r.steps.size(), 3u) << "a disabled component's sequences keep running";
    o.setActive(false);
    frames(w, 3);
    o.setActive(true);
    frames(w, 3);
    EXPECT_EQ(r.steps.size(), 3u) << "deactivation stopped the sequence for good";

    auto& p = w.createObject("p");
    auto& r2 = p.addComponent<Runner>();
    r2.startCoroutine(r2.forever());
    w.destroy(p);
    frames(w, 3);
    // Zero covers both runners: the first sequence ended with the deactivation, the second with
    // its object.
    EXPECT_EQ(w.runningSequenceCount(), 0u);
}

TEST(Sequences, RefusedOnAnInactiveObject) {
    World w;
    auto& o = w.createObject("r");
    auto& r = o.addComponent<Runner>();
    o.setActive(false);
    LogCapture log;
    // An id of 0 means that no sequence was started.
    EXPECT_EQ(r.startCoroutine(r.forever()), 0u);
    EXPECT_EQ(log.count(LogLevel::Warning), 1);
}

TEST(FixedSteps, CountFollowsScaledTime) {
    struct Case {
        float scale;
        int expected;
    };
    // The count is scale * 1 s / 0.02 s, so scale 0.5 gives 0.5 / 0.02 = 25 steps.
    for (Case c : {Case{0.f, 0}, Case{0.5f, 25}, Case{1.f, 50}}) {
        World w;
        auto& r = w.createObject("r").addComponent<Runner>();
        r.startCoroutine(r.fixedTicks());
        w.time().setTimeScale(c.scale);
        frames(w, 60);  // one second of frames at 0.02 s fixed steps
        EXPECT_EQ(r.fixedCount, c.expected) << "time scale " << c.scale;
    }
}

TEST(FixedSteps, LongFrameIsCappedByMaximumDelta) {
    World w;
    auto& r = w.createObject("r").addComponent<Runner>();
    r.startCoroutine(r.fixedTicks());
    // Uncapped, 10 s would owe 500 steps. Capped at 1/3 s it owes 16.7, so the limit of 18 leaves
    // a little room for rounding.
    w.runFrame(10.0);
    EXPECT_LE(r.fixedCount, 18) << "a stall does not turn into a spiral of catch-up steps";
    EXPECT_NEAR(w.time().time(), 1.0 / 3.0, 1e-4);
}

TEST(DelayedCalls, FireOnceRepeatAndCancel) {
    World w;
    auto& r = w.createObject("r").addComponent<Runner>();
    r.invoke("Ping", 0.1f);
    EXPECT_TRUE(r.isInvoking("Ping"));
    // 5 frames are 0.083 s and 7 are 0.117 s, on either side of the 0.1 s delay.
    frames(w, 5);
    EXPECT_EQ(r.pings, 0);
    frames(w, 2);
    EXPECT_EQ(r.pings, 1);
    EXPECT_FALSE(r.isInvoking("Ping"));

    r.invoke("Ping", 0.1f);
    r.cancelInvoke("Ping");
    frames(w, 20);
    EXPECT_EQ(r.pings, 1) << "a cancelled call never fires";

    r.invokeRepeating("Ping", 0.f, 0.25f);
    frames(w, 50);  // fires at 0, 0.25, 0.5 and 0.75 s
    EXPECT_EQ(r.pings, 1 + 4);
    // Without a name this drops the repeating call too; otherwise the next 60 frames would add
    // more pings.
    r.cancelInvoke();
    frames(w, 60);
    EXPECT_EQ(r.pings, 5);

    LogCapture log;
    // The unknown name is reported by invoke itself, as no frame runs before the check.
    r.invoke("NoSuchThing", 0.f);
    EXPECT_EQ(log.count(LogLevel::Error), 1);
}

TEST(Messages, SendUpwardsBroadcastAndNoReceiver) {
    World w;
    auto& root = w.createObject("root");
    auto& mid = w.createObject("mid", &root.transform());
    auto& leaf = w.createObject("leaf", &mid.transform());
    auto& rr = root.addComponent<Runner>();
    auto& rm = mid.addComponent<Runner>();
    auto& rl = leaf.addComponent<Runner>();

    // The sender's own object receives the message first-hand, along with its ancestors.
    leaf.sendMessageUpwards("Damage", 12.5f);
    EXPECT_FLOAT_EQ(rl.lastArg, 12.5f);
    EXPECT_FLOAT_EQ(rm.lastArg, 12.5f);
    EXPECT_FLOAT_EQ(rr.lastArg, 12.5f);

    // A broadcast reaches mid and what is below it, but not its parent.
    mid.broadcastMessage("Ping");
    EXPECT_EQ(rr.pings, 0);
    EXPECT_EQ(rm.pings, 1);
    EXPECT_EQ(rl.pings, 1);

    leaf.setActive(false);
    root.broadcastMessage("Ping");
    EXPECT_EQ(rl.pings, 1) << "inactive objects receive nothing";

    LogCapture log;
    root.sendMessage("NobodyListens", 3);
    EXPECT_TRUE(log.lines().empty()) << "no receiver is required";
    // The name matches, but a string cannot be passed as Damage's float, and that is an error,
    // unlike a missing receiver.
    root.sendMessage("Damage", std::string("lots"));
    EXPECT_EQ(log.count(LogLevel::Error), 1);
}

}  // namespace
}  // namespace fl
