// Faults: named operations that are timed sequences, the one drop path for exceptions escaping a
// component, and programmer errors that stop the process.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace fl {
namespace {

// Both fields are written on either side of the waits, so a test can read off how far a sequence
// has got.
class Sequencer : public Behaviour<Sequencer> {
public:
    int ticks = 0;
    float by = 0;
    // One full run adds two to ticks, one before the wait and one after, so an odd count means a
    // run is still waiting.
    Task Count() {
        ++ticks;
        co_await nextFrame();
        ++ticks;
    }
    // The wait comes first, so by stays unchanged until a later frame, and amount has to survive
    // in the sequence until then.
    Task CountBy(float amount) {
        co_await nextFrame();
        by += amount;
    }
    static void reflect(Reflector<Sequencer>& r) { r.op("Count", &Sequencer::Count).op("CountBy", &Sequencer::CountBy); }
};

TEST(NamedSequences, StartOnTheComponentWhenCalledByName) {
    World w;
    GameObject& o = w.createObject("o");
    auto& s = o.addComponent<Sequencer>();
    o.sendMessage("Count");
    EXPECT_EQ(s.ticks, 1) << "runs to its first wait at once";
    w.runFrame(1.0 / 60);
    EXPECT_EQ(s.ticks, 2);
    o.sendMessage("CountBy", 2.5f);
    s.invoke("Count", 0.f);
    // Two frames are needed because the delayed Count must first be started and then get past its
    // own wait. That takes ticks from 2 to 4.
    w.runFrame(1.0 / 60);
    w.runFrame(1.0 / 60);
    EXPECT_FLOAT_EQ(s.by, 2.5f);
    EXPECT_EQ(s.ticks, 4) << "a delayed call by name starts the sequence too";
    EXPECT_EQ(w.runningSequenceCount(), 0u);
}

// Throws from the one callback it is told to.
class Thrower : public Behaviour<Thrower> {
public:
    inline static std::string in;  // the callback that throws, set per case before the scene loads
    inline static bool parentWentOn = false;  // outlives the object, which the drop destroys

    // The name given in where is both the match against in and the tail of the message, so the
    // awake case throws "boom in awake".
    void fail(std::string_view where) {
        if (in == where) throw std::runtime_error("boom in " + std::string(where));
    }
    void awake() override { fail("awake"); }
    void onEnable() override { fail("onEnable"); }
    // The two sequence cases match no fail call, so start itself returns normally and the throw
    // comes from a later frame, outside the callback that began the sequence.
    void start() override {
        fail("start");
        if (in == "sequence") startCoroutine(failingStep());
        if (in == "nested sequence") startCoroutine(parent());
    }
    void fixedUpdate() override { fail("fixedUpdate"); }
    void update() override { fail("update"); }
    void lateUpdate() override { fail("lateUpdate"); }
    void onDisable() override { fail("onDisable"); }
    void onDestroy() override { fail("onDestroy"); }
    void Explode() { fail("Explode"); }

    Task failingStep() {
        co_await nextFrame();
        throw std::runtime_error("boom in a step");
    }
    // The flag is set only if the awaited step hands control back normally. It stays false as long
    // as the exception passes up through the co_await.
    Task parent() {
        co_await failingStep();
        parentWentOn = true;
    }
    static void reflect(Reflector<Thrower>& r) { r.op("Explode", &Thrower::Explode); }
};

// Scene 5 is registered here, before a test body adds its own scenes, which makes it the first
// registered one. Scene 1 is named as the drop scene but not registered, so each test decides
// whether it exists.
struct DropFixture : ::testing::Test {
    World w;
    LogCapture log;
    DropFixture() {
        w.registerScene(5, "Level", [](World& world) { world.createObject("T").addComponent<Thrower>(); });
        w.setDropScene(1);
    }
    // The statics outlive each test and must be reset. This body runs before the members are
    // destroyed, so a Thrower still alive in w finds no matching name while the world is torn
    // down.
    ~DropFixture() override {
        Thrower::in.clear();
        Thrower::parentWentOn = false;
    }
    void play(int frames) {
        for (int i = 0; i < frames; ++i) w.runFrame(1.0 / 60);
    }
};

TEST_F(DropFixture, AnExceptionFromAnyCallbackLogsOneLineAndGoesBackToTheMenu) {
    w.registerScene(1, "Menu", [](World& world) { world.createObject("MenuMarker"); });
    const char* callbacks[] = {"awake",    "onEnable",   "start",     "fixedUpdate", "update",          "lateUpdate",
                               "Explode",  "onDisable",  "onDestroy", "sequence",    "nested sequence"};
    for (const char* callback : callbacks) {
        Thrower::in = callback;
        // One world and one log serve all eleven cases. Clearing here makes the count of one error
        // below apply to this case alone, while dropCount goes on adding up to 11.
        log.clear();
        w.loadScene(5);
        w.finishPendingLoad();
        GameObject* t = w.find("T");
        // These three callbacks have to be provoked by hand. The other cases are reached by the
        // load or by the frames that follow. The null checks matter because a throw during the
        // load can leave no T to act on.
        if (std::string_view(callback) == "Explode" && t) t->sendMessage("Explode");
        if (std::string_view(callback) == "onDisable" && t) t->setActive(false);
        if (std::string_view(callback) == "onDestroy" && t) w.destroy(*t);
        // Three frames cover the slowest cases. A nested sequence needs one frame to start and one
        // to throw, and 3/60 s is 0.05 s of game time, enough for a 0.02 s fixed step.
        play(3);
        EXPECT_EQ(w.activeScene().buildIndex, 1) << callback;
        EXPECT_NE(w.find("MenuMarker"), nullptr) << callback;
        // This must be an ASSERT, since the next line takes the last entry of the log.
        ASSERT_EQ(log.count(LogLevel::Error), 1) << callback;
        const std::string& line = log.lines().back().text;
        EXPECT_NE(line.find("'T' Thrower."), std::string::npos) << line;
        EXPECT_NE(line.find("boom in"), std::string::npos) << line;
        EXPECT_NE(line.find("back to scene 1 'Menu'"), std::string::npos) << line;
    }
    EXPECT_EQ(w.dropCount(), static_cast<int>(std::size(callbacks)));
}

TEST_F(DropFixture, AFailedStepEndsItsWholeSequence) {
    w.registerScene(1, "Menu", [](World&) {});
    Thrower::in = "nested sequence";
    w.loadScene(5);
    w.finishPendingLoad();
    w.runFrame(1.0 / 60);  // start runs, the step waits a frame
    w.runFrame(1.0 / 60);  // the step throws; the drop waits for the frame's end
    EXPECT_FALSE(Thrower::parentWentOn) << "the awaiting sequence does not go on as if the step had finished";
    EXPECT_EQ(w.runningSequenceCount(), 0u);
    EXPECT_EQ(w.activeScene().buildIndex, 1);
}

TEST_F(DropFixture, WithoutAMenuTheFirstRegisteredSceneStandsInAndTheLineSaysSo) {
    w.registerScene(3, "Other", [](World&) {});
    Thrower::in = "update";
    w.loadScene(5);
    w.finishPendingLoad();
    // Play just one frame. The level that is loaded again holds a new Thrower whose update would
    // throw too, and the counts below expect a single drop.
    play(1);
    EXPECT_EQ(w.activeScene().buildIndex, 5) << "the level is the first registered scene";
    ASSERT_EQ(log.count(LogLevel::Error), 1);
    EXPECT_NE(log.lines().back().text.find("scene 1 to go back to is not there"), std::string::npos)
        << log.lines().back().text;
    EXPECT_EQ(w.dropCount(), 1);
}

// Calls finishPendingLoad from inside an update, whereas the tests above call it between frames.
class LoadsMidFrame : public Behaviour<LoadsMidFrame> {
public:
    void update() override { world().finishPendingLoad(); }
};

TEST(ProgrammerErrors, AreAssertionsThatStopTheProcess) {
    // In this style the child process runs the test binary again from the start instead of
    // carrying on from a bare fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            World w;
            w.registerScene(2, "A", [](World&) {});
            w.registerScene(2, "B", [](World&) {});
        },
        "registered twice");
    // The indices differ here and only the name repeats, so names must be as unique as indices.
    EXPECT_DEATH(
        {
            World w;
            w.registerScene(2, "A", [](World&) {});
            w.registerScene(3, "A", [](World&) {});
        },
        "registered twice");
    EXPECT_DEATH(
        {
            World w;
            w.createObject("o").addComponent<LoadsMidFrame>();
            w.runFrame(1.0 / 60);
        },
        "in the middle of a frame");
}

}  // namespace
}  // namespace fl
