/*
 * Checks when a world calls its components, when it frees them and how they are found, by stepping
 * small worlds one frame at a time. Components push labelled strings into a vector owned by the
 * test, which compares them with an exact list and clears it between steps. A destroy is only a
 * request that a later runFrame carries out, so handles are read on both sides of that call. The
 * last test measures how a frame's cost is split between components and services.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/world.h"

namespace fl {
namespace {

// Records every callback it receives into a shared journal.
class Recorder : public Behaviour<Recorder> {
public:
    // Not owned, and it must outlive the world, because teardown can still report into it. Null
    // turns recording off, which the handle and lookup tests rely on.
    std::vector<std::string>* journal = nullptr;
    std::string label;
    void note(const char* what) {
        if (journal) journal->push_back(label + ":" + what);
    }
    void awake() override { note("awake"); }
    void onEnable() override { note("enable"); }
    void start() override { note("start"); }
    void fixedUpdate() override { note("fixed"); }
    void update() override { note("update"); }
    void lateUpdate() override { note("late"); }
    void onDisable() override { note("disable"); }
    void onDestroy() override {
        note("destroy");
        if (onDestroyed) onDestroyed();
    }
    // Optional hook that runs inside onDestroy, after the note is written. It lets a test look at
    // the surroundings while the component is going away.
    std::function<void()> onDestroyed;
};

// The scope closes as the function returns, so on an active object the caller already finds the
// awake and enable entries in the journal. On an inactive one it finds nothing.
Recorder& addRecorder(GameObject& o, std::vector<std::string>& j, std::string label) {
    // Set the journal before awake runs by building inside a construction scope.
    World::ConstructionScope scope(o.world());
    auto& r = o.addComponent<Recorder>();
    r.journal = &j;
    r.label = std::move(label);
    return r;
}

TEST(Lifecycle, CallbacksRunInTheStatedOrderAcrossFrames) {
    std::vector<std::string> j;  // outlives the world, which reports destruction into it
    World w;
    auto& o = w.createObject("a");
    addRecorder(o, j, "a");
    EXPECT_EQ(j, (std::vector<std::string>{"a:awake", "a:enable"}));
    j.clear();
    w.runFrame(0.02);  // exactly one fixed step
    EXPECT_EQ(j, (std::vector<std::string>{"a:start", "a:fixed", "a:update", "a:late"}));
    j.clear();
    w.destroy(o);
    EXPECT_TRUE(j.empty()) << "destruction waits for the end of the frame";
    // A frame of zero length is enough to carry out the pending destruction, and it adds no game
    // time.
    w.runFrame(0.0);
    EXPECT_EQ(j, (std::vector<std::string>{"a:disable", "a:destroy"})) << "a doomed object gets no more updates";
}

TEST(Lifecycle, InactiveObjectDefersAwakeUntilFirstActivation) {
    std::vector<std::string> j;  // outlives the world, which reports destruction into it
    World w;
    auto& o = w.createObject("a");
    // Must come before the component is added. On an active object awake would run as soon as the
    // scope in addRecorder closes.
    o.setActive(false);
    addRecorder(o, j, "a");
    w.runFrame(1.0 / 60);
    EXPECT_TRUE(j.empty());
    o.setActive(true);
    EXPECT_EQ(j, (std::vector<std::string>{"a:awake", "a:enable"}));
    j.clear();
    w.runFrame(1.0 / 60);
    ASSERT_FALSE(j.empty());
    EXPECT_EQ(j.front(), "a:start") << "first-frame callback precedes the first update";
}

TEST(Lifecycle, ChildOfInactiveParentWaitsAndParentToggleReachesIt) {
    std::vector<std::string> j;  // outlives the world, which reports destruction into it
    World w;
    auto& parent = w.createObject("p");
    auto& child = w.createObject("c", &parent.transform());
    addRecorder(child, j, "c");
    // Drops the awake and enable entries, so the lists below show only what toggling the parent
    // causes.
    j.clear();
    parent.setActive(false);
    EXPECT_EQ(j, (std::vector<std::string>{"c:disable"}));
    // The child keeps its own flag and only its effective state changes. That is why switching the
    // parent back on is enough to enable it again.
    EXPECT_TRUE(child.activeSelf());
    EXPECT_FALSE(child.activeInHierarchy());
    j.clear();
    parent.setActive(true);
    EXPECT_EQ(j, (std::vector<std::string>{"c:enable"})) << "awake runs once only";
}

TEST(Lifecycle, ScopeRunsAwakeAfterEverythingIsBuilt) {
    std::vector<std::string> j;  // outlives the world, which reports destruction into it
    World w;
    {
        // One scope spans both objects. Without it each addComponent would run awake before
        // journal and label were set, and those entries would be lost.
        World::ConstructionScope scope(w);
        auto& a = w.createObject("a");
        auto& ra = a.addComponent<Recorder>();
        ra.journal = &j;
        ra.label = "a";
        auto& b = w.createObject("b", &a.transform());
        auto& rb = b.addComponent<Recorder>();
        rb.journal = &j;
        rb.label = "b";
        EXPECT_TRUE(j.empty());
    }
    // The order goes object by object, parent first: a is awake and enabled before b wakes, rather
    // than all awakes running ahead of all enables.
    EXPECT_EQ(j, (std::vector<std::string>{"a:awake", "a:enable", "b:awake", "b:enable"}));
}

TEST(Lifecycle, DisabledComponentGetsNoUpdatesAndStartWaits) {
    std::vector<std::string> j;  // outlives the world, which reports destruction into it
    World w;
    auto& o = w.createObject("a");
    auto& r = addRecorder(o, j, "a");
    r.setEnabled(false);
    // The component has already been through awake, enable and disable here. Clearing leaves only
    // start outstanding, which has to wait for the first frame in which the component is enabled.
    j.clear();
    w.runFrame(0.0);
    EXPECT_TRUE(j.empty());
    r.setEnabled(true);
    w.runFrame(0.0);
    // There is no fixed entry because a frame of 0.0 s does not reach a fixed step.
    EXPECT_EQ(j, (std::vector<std::string>{"a:enable", "a:start", "a:update", "a:late"}));
}

TEST(Lifecycle, DestroyedComponentLeavesObjectAlive) {
    std::vector<std::string> j;  // outlives the world, which reports destruction into it
    World w;
    auto& o = w.createObject("a");
    auto& r = addRecorder(o, j, "a");
    Handle<Recorder> h(&r);
    Handle<GameObject> ho(&o);
    w.destroy(r);
    w.runFrame(0.0);
    EXPECT_FALSE(h);
    ASSERT_TRUE(ho);
    EXPECT_EQ(ho->getComponent<Recorder>(), nullptr);

    // A component destroyed on its own whose last act takes its object too, in the same frame.
    struct TakesItsObject : Behaviour<TakesItsObject> {
        // Asks for another destroy while the world is already working through its destructions.
        // The request has to be met in that same pass, as only one frame is run afterwards.
        void onDestroy() override { world().destroy(gameObject()); }
    };
    auto& b = w.createObject("b");
    Handle<GameObject> hb(&b);
    auto& taker = b.addComponent<TakesItsObject>();
    addRecorder(b, j, "b");
    w.destroy(taker);
    w.runFrame(0.0);
    EXPECT_FALSE(hb);
    // The object left over is the first one, which lost its Recorder but was never destroyed
    // itself.
    EXPECT_EQ(w.objects().size(), 1u);
}

// Children go first, so each destroy callback still finds everything above it in place.
TEST(Lifecycle, DestroyingAParentTakesItsChildrenFirst) {
    std::vector<std::string> j;  // outlives the world, which reports destruction into it
    World w;
    auto& top = w.createObject("top");
    auto& mid = w.createObject("mid", &top.transform());
    auto& leaf = w.createObject("leaf", &mid.transform());
    addRecorder(top, j, "top");
    // A handle to the component, not the object, so the hook can tell whether mid's Recorder is
    // still alive and not just its transform.
    Handle<Recorder> parent(&addRecorder(mid, j, "mid"));
    auto& r = addRecorder(leaf, j, "leaf");
    bool parentThere = false;
    // Captures locals by reference, so it must run before the test ends. It does, in the second
    // runFrame below.
    r.onDestroyed = [&] { parentThere = r.transform().parent() == &mid.transform() && parent; };
    // Gets the start and update entries out of the way, so that after the clear the journal holds
    // nothing but the teardown.
    w.runFrame(0.0);
    j.clear();
    w.destroy(top);
    w.runFrame(0.0);
    EXPECT_EQ(j, (std::vector<std::string>{"leaf:disable", "leaf:destroy", "mid:disable", "mid:destroy", "top:disable",
                                           "top:destroy"}));
    EXPECT_TRUE(parentThere) << "the leaf's destroy callback still reached its parent's components";
}

TEST(Handles, ReadEmptyAfterDestroyAndNeverAliasAReusedSlot) {
    World w;
    auto& a = w.createObject("a");
    auto& child = w.createObject("child", &a.transform());
    Handle<GameObject> ha(&a), hc(&child);
    w.destroy(a);
    EXPECT_TRUE(ha) << "alive until the end of the frame";
    w.runFrame(0.0);
    EXPECT_FALSE(ha);
    EXPECT_FALSE(hc) << "children go with their parent";
    auto& b = w.createObject("b");  // reuses a freed slot
    EXPECT_FALSE(ha);
    EXPECT_EQ(Handle<GameObject>(&b).get(), &b);
}

TEST(Handles, DelayedDestroyWaitsForGameTime) {
    World w;
    auto& a = w.createObject("a");
    Handle<GameObject> h(&a);
    w.destroy(a, 0.5f);
    // 29 frames make about 0.483 s, short of the 0.5 s delay, and the two below bring it to about
    // 0.517 s. Frame 30 lands right on 0.5, where rounding could tip it either way, so nothing is
    // checked there.
    for (int i = 0; i < 29; ++i) w.runFrame(1.0 / 60);
    EXPECT_TRUE(h);
    for (int i = 0; i < 2; ++i) w.runFrame(1.0 / 60);
    EXPECT_FALSE(h);
}

TEST(Handles, InstanceCacheIsPerWorldAndForgetsTheDestroyed) {
    World a, b;
    auto& ra = a.createObject("a").addComponent<Recorder>();
    a.cacheInstance(&ra);
    EXPECT_EQ(a.cachedInstance<Recorder>(), &ra);
    EXPECT_EQ(b.cachedInstance<Recorder>(), nullptr) << "another world has its own slot";
    a.destroy(ra.gameObject());
    a.runFrame(0.0);
    // The slot reads null without anyone clearing it, so callers need not drop a cached instance
    // by hand.
    EXPECT_EQ(a.cachedInstance<Recorder>(), nullptr);
}

TEST(Find, ByNameTagTypeAndPath) {
    World w;
    auto& a = w.createObject("enemy");
    a.tag = "Enemy";
    auto& arm = w.createObject("arm", &a.transform());
    arm.addComponent<Recorder>();
    // Shares its name with the first object but is inactive. The lookup must skip it now, and must
    // not fall back on it once the first is switched off below.
    auto& hidden = w.createObject("enemy");
    hidden.setActive(false);
    EXPECT_EQ(w.find("enemy"), &a);
    EXPECT_EQ(w.find("enemy/arm"), &arm);
    EXPECT_EQ(w.findWithTag("Enemy"), &a);
    // getComponent gives a pointer, so taking the address of its element 0 yields that same
    // pointer.
    EXPECT_EQ(w.findObjectOfType<Recorder>(), &arm.getComponent<Recorder>()[0]);
    a.setActive(false);
    EXPECT_EQ(w.find("enemy"), nullptr);
    EXPECT_EQ(w.findObjectOfType<Recorder>(), nullptr);
    // Passing true includes inactive objects. The arm still has its Recorder but is hidden by its
    // parent.
    EXPECT_NE(w.findObjectOfType<Recorder>(true), nullptr);
    EXPECT_EQ(w.findByPath("enemy/arm"), &arm) << "path lookup reaches inactive objects";
}

// Busy for `seconds` of this thread's CPU in its update, or in a service's frame start.
void spin(double seconds) {
    // Uses the thread's CPU clock rather than wall time, so being scheduled out does not shorten
    // the work. The nanosecond difference can be negative: from 1.9 s to 2.1 s it is 1 - 0.8 =
    // 0.2.
    timespec a{}, b{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &a);
    do clock_gettime(CLOCK_THREAD_CPUTIME_ID, &b);
    while ((b.tv_sec - a.tv_sec) + 1e-9 * double(b.tv_nsec - a.tv_nsec) < seconds);
}
class BusyComponent : public Behaviour<BusyComponent> {
public:
    void update() override { spin(0.002); }
};
class BusyService : public Service {
public:
    void frameStart(World&) override { spin(0.001); }
};

TEST(FrameTiming, TheComponentsAndTheServicesEachGetTheirOwnShare) {
    World w;
    w.addService<BusyService>();
    w.createObject("busy").addComponent<BusyComponent>();
    w.runFrame(1.0 / 60.0);
    EXPECT_EQ(w.frameTiming().componentSeconds, 0.0) << "off until switched on";
    w.setTiming(true);
    // Ten frames give 10 x 0.002 = 0.020 s for the component and 10 x 0.001 = 0.010 s for the
    // service. Were the two lumped together, both would read 0.030 and miss their tolerances.
    for (int i = 0; i < 10; ++i) w.runFrame(1.0 / 60.0);
    EXPECT_NEAR(w.frameTiming().componentSeconds, 0.020, 0.004);
    EXPECT_NEAR(w.frameTiming().serviceSeconds, 0.010, 0.003);
    w.setTiming(true);  // starts the sums again
    EXPECT_EQ(w.frameTiming().serviceSeconds, 0.0);
}

}  // namespace
}  // namespace fl
