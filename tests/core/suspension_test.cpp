// The suspended world (a full-screen ad covers the game): nothing of the game moves, what covers it
// keeps running, and once woken everything goes on exactly where it stood.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/world.h"

namespace fl {
namespace {

class Ticker : public Behaviour<Ticker> {
public:
    int started = 0, updates = 0, lateUpdates = 0, fixedUpdates = 0, pings = 0;
    std::vector<std::string> steps;

    void start() override { ++started; }
    void update() override { ++updates; }
    void lateUpdate() override { ++lateUpdates; }
    void fixedUpdate() override { ++fixedUpdates; }
    void Ping() { ++pings; }
    Task waits() {
        co_await waitSeconds(1.f);
        steps.push_back("scaled");
        co_await waitRealSeconds(1.f);
        steps.push_back("real");
    }
    static void reflect(Reflector<Ticker>& r) { r.op("Ping", &Ticker::Ping); }
};

class Recorder : public Service {
public:
    std::vector<bool> changes;
    int afterUpdates = 0, frameStarts = 0, draws = 0;
    void suspended(World&, bool on) override { changes.push_back(on); }
    void frameStart(World&) override { ++frameStarts; }
    void afterUpdate(World&) override { ++afterUpdates; }
    void draw(World&) override { ++draws; }
};

void frames(World& w, int n) {
    for (int i = 0; i < n; ++i) w.runFrame(1.0 / 60);
}

TEST(Suspension, TheGameHoldsStillAndGoesOnWhereItStood) {
    World w;
    Recorder& services = w.addService<Recorder>();
    Ticker& game = w.createObject("game").addComponent<Ticker>();
    game.startCoroutine(game.waits());
    game.invoke("Ping", 0.5f);
    GameObject& doomed = w.createObject("doomed");
    w.destroy(doomed, 0.75f);
    frames(w, 15);  // a quarter of a second in
    const Time& t = w.time();
    const double time = t.timePrecise();
    const float unscaled = t.unscaledTime();
    const uint64_t fixedSteps = t.fixedStepCount();
    const int updates = game.updates, lateUpdates = game.lateUpdates, fixedUpdates = game.fixedUpdates;

    w.setSuspended(true);
    // A component made while the world sleeps waits for it to wake before it starts.
    Ticker& late = w.createObject("late").addComponent<Ticker>();
    const int frameStarts = services.frameStarts, draws = services.draws, afterUpdates = services.afterUpdates;
    frames(w, 600);  // ten seconds under the ad
    EXPECT_EQ(t.timePrecise(), time);
    EXPECT_EQ(t.unscaledTime(), unscaled);
    EXPECT_EQ(t.deltaTime(), 0.f);
    EXPECT_EQ(t.fixedStepCount(), fixedSteps);
    EXPECT_EQ(game.updates, updates);
    EXPECT_EQ(game.lateUpdates, lateUpdates);
    EXPECT_EQ(game.fixedUpdates, fixedUpdates);
    EXPECT_EQ(late.started, 0);
    EXPECT_EQ(game.pings, 0) << "a delayed call waits";
    EXPECT_TRUE(game.steps.empty()) << "a timed sequence waits";
    EXPECT_NE(w.find("doomed"), nullptr) << "a timed destruction waits";
    EXPECT_EQ(services.frameStarts, frameStarts + 600) << "input and the SDKs' events still come in";
    EXPECT_EQ(services.draws, draws + 600) << "the screen is still drawn";
    EXPECT_EQ(services.afterUpdates, afterUpdates) << "animation, navigation and audio wait";
    EXPECT_NEAR(w.suspendedSeconds(), 10.0, 1e-9);

    w.setSuspended(false);
    int played = 15;  // frames of game time
    const auto playTo = [&](int frame) {
        frames(w, frame - played);
        played = frame;
    };
    playTo(16);
    EXPECT_EQ(late.started, 1);
    EXPECT_EQ(game.updates, updates + 1);
    EXPECT_NEAR(t.timePrecise(), time + 1.0 / 60, 1e-9);
    // Everything is due as it was before the ad: the call at 0.5 s, the destruction at 0.75 s, the
    // scaled wait at 1 s and then a real second (the ten suspended seconds do not count).
    playTo(28);
    EXPECT_EQ(game.pings, 0);
    playTo(32);
    EXPECT_EQ(game.pings, 1);
    playTo(40);
    EXPECT_NE(w.find("doomed"), nullptr);
    playTo(50);
    EXPECT_EQ(w.find("doomed"), nullptr);
    playTo(56);
    EXPECT_TRUE(game.steps.empty());
    playTo(64);
    EXPECT_EQ(game.steps, (std::vector<std::string>{"scaled"}));
    playTo(116);
    EXPECT_EQ(game.steps, (std::vector<std::string>{"scaled"})) << "the real second counts from the scaled wait's end";
    playTo(128);
    EXPECT_EQ(game.steps, (std::vector<std::string>{"scaled", "real"}));
    EXPECT_EQ(services.changes, (std::vector<bool>{true, false})) << "each change is told once";
}

TEST(Suspension, WhatCoversTheGameKeepsRunning) {
    World w;
    GameObject& cover = w.createObject("cover");
    cover.setRunsWhileSuspended(true);
    Ticker& button = w.createObject("button", &cover.transform()).addComponent<Ticker>();
    Ticker& game = w.createObject("game").addComponent<Ticker>();
    frames(w, 1);
    w.setSuspended(true);
    Ticker& fresh = w.createObject("fresh", &cover.transform()).addComponent<Ticker>();
    frames(w, 10);
    EXPECT_EQ(button.updates, 11) << "a child of an object that runs while suspended runs too";
    EXPECT_EQ(button.lateUpdates, 11);
    EXPECT_EQ(fresh.started, 1);
    EXPECT_EQ(fresh.updates, 10);
    EXPECT_EQ(game.updates, 1);
}

TEST(Suspension, LeavesThePlayersPauseAlone) {
    World w;
    Ticker& game = w.createObject("game").addComponent<Ticker>();
    w.time().setTimeScale(0);  // the pause panel
    frames(w, 5);
    w.setSuspended(true);
    frames(w, 60);
    w.setSuspended(false);
    frames(w, 5);
    EXPECT_EQ(w.time().timeScale(), 0.f);
    EXPECT_EQ(w.time().timePrecise(), 0.0);
    EXPECT_EQ(game.updates, 10) << "the paused game's UI runs again, its time does not";
}

}  // namespace
}  // namespace fl
