/*
 * Exercises scene loads, template copies and the text console on worlds built around one small
 * reflected component. Scenes and templates are registered as builder functions. A scene load is
 * only queued by loadScene and happens as a frame ends, so the tests run a frame before looking at
 * the result. The console tests start from the second scene, send one line at a time and compare
 * the text that comes back, which takes them through parsing, path lookup and reflection together.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "engine/core/console.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace fl {
namespace {

class Marker : public Behaviour<Marker> {
public:
    int hitpoints = 100;
    float speed = 2.5f;
    std::string label = "none";
    Vec3 aim{0, 0, 1};
    int awakes = 0;
    int calls = 0;
    void awake() override { ++awakes; }
    void Heal(int amount) { hitpoints += amount; }
    void Poke() { ++calls; }
    // The strings here are the names console lines use: fields for get and set, ops for call. The
    // two counters are not registered, so only C++ code can read them.
    static void reflect(Reflector<Marker>& r) {
        r.field("hitpoints", &Marker::hitpoints)
            .field("speed", &Marker::speed)
            .field("label", &Marker::label)
            .field("aim", &Marker::aim)
            .op("Heal", &Marker::Heal)
            .op("Poke", &Marker::Poke);
    }
};

// The first scene pairs an object that survives loads with one that does not. The second puts its
// Marker on a child, so reaching it takes a path with a slash.
void twoScenes(World& w) {
    w.registerScene(0, "First", [](World& world) {
        auto& keeper = world.createObject("Keeper");
        keeper.addComponent<Marker>();
        keeper.setSurvivesSceneLoad(true);
        world.createObject("Crate");
    });
    w.registerScene(1, "Second", [](World& world) {
        auto& p = world.createObject("Player");
        world.createObject("Body", &p.transform()).addComponent<Marker>();
    });
}

TEST(SceneLoads, HappenAtFrameEndAndKeepOnlySurvivors) {
    World w;
    twoScenes(w);
    ASSERT_TRUE(w.loadScene("First"));
    EXPECT_EQ(w.find("Keeper"), nullptr) << "loads wait for the end of the frame";
    w.runFrame(1.0 / 60);
    ASSERT_NE(w.find("Keeper"), nullptr);
    // Held as a handle because the crate goes with its scene, and a plain pointer would dangle.
    // The raw Marker pointer below is fine only because its object survives the load.
    Handle<GameObject> crate(w.find("Crate"));
    Marker* keeperMarker = w.find("Keeper")->getComponent<Marker>();
    ASSERT_TRUE(w.loadScene(1));
    w.runFrame(1.0 / 60);
    EXPECT_FALSE(crate);
    EXPECT_EQ(w.find("Keeper")->getComponent<Marker>(), keeperMarker);
    EXPECT_EQ(keeperMarker->awakes, 1) << "a survivor is not rebuilt";
    EXPECT_NE(w.find("Player/Body"), nullptr);
    EXPECT_EQ(w.activeScene().name, "Second");
    EXPECT_EQ(w.activeScene().buildIndex, 1);

    // Created after the good loads, so it counts just the two refusals, one by index and one by
    // name.
    LogCapture log;
    EXPECT_FALSE(w.loadScene(9));
    EXPECT_FALSE(w.loadScene("Nowhere"));
    EXPECT_EQ(log.count(LogLevel::Error), 2);
}

TEST(Templates, CloneIsNamedPlacedAndAwakenedAfterBuilding) {
    World w;
    // The builder receives a root that already exists and fills it in. It runs once for each
    // instantiate call, so the check on awakes is made for both copies.
    w.registerTemplate("Barrel", [](World& world, GameObject& root) {
        auto& m = root.addComponent<Marker>();
        EXPECT_EQ(m.awakes, 0) << "awake waits until the whole copy is built";
        world.createObject("Lid", &root.transform());
    });
    GameObject* a = w.instantiate("Barrel", {1, 2, 3}, quatFromEuler({0, 90, 0}));
    GameObject* b = w.instantiate("Barrel");
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->name, "Barrel(Clone)");
    EXPECT_EQ(a->getComponent<Marker>()->awakes, 1);
    EXPECT_NE(a->transform().find("Lid"), nullptr);
    EXPECT_NEAR(a->transform().position().y, 2.f, 1e-5f);
    LogCapture log;
    EXPECT_EQ(w.instantiate("Nope"), nullptr);
    EXPECT_EQ(log.count(LogLevel::Error), 1);
}

// The console is built from w, so the world has to be declared first. Loading by index is followed
// by a frame because the scene does not exist before that.
struct ConsoleFixture : ::testing::Test {
    World w;
    Console console{w};
    std::ostringstream out;
    ConsoleFixture() {
        twoScenes(w);
        w.loadScene(1);
        w.runFrame(1.0 / 60);
    }
    // Folds both outcomes into one string: the printed text on success, or "error: " and the
    // message on failure. An empty result therefore means the line worked and printed nothing. The
    // buffer is emptied first so earlier output cannot leak in.
    std::string run(std::string_view line) {
        out.str("");
        std::string err = console.execute(line, out);
        return err.empty() ? out.str() : "error: " + err;
    }
};

TEST_F(ConsoleFixture, GetSetAndCallThroughReflection) {
    EXPECT_EQ(run("get Player/Body/Marker.hitpoints"), "100\n");
    EXPECT_EQ(run("set Player/Body/Marker.hitpoints 42"), "");
    EXPECT_EQ(run("get Player/Body/marker.hitpoints"), "42\n") << "class names match regardless of case";
    // A string field takes the rest of the line, spaces included, without quotes.
    EXPECT_EQ(run("set Player/Body/Marker.label GUEST PLAYER"), "");
    EXPECT_EQ(run("get Player/Body/Marker.label"), "GUEST PLAYER\n");
    EXPECT_EQ(run("set Player/Body/Marker.aim 1 2 3.5"), "");
    EXPECT_EQ(run("get Player/Body/Marker.aim"), "1 2 3.5\n");
    EXPECT_EQ(run("call Player/Body/Marker.Heal 8"), "");
    EXPECT_EQ(run("call Player/Body/Marker.Poke"), "");
    // 42 from the set above plus 8 from Heal makes 50.
    EXPECT_EQ(run("get Player/Body/Marker.hitpoints"), "50\n");
    // Moves the parent and reads the child. Body has no offset of its own, so the same numbers
    // come back, which shows that position is in world space.
    EXPECT_EQ(run("set Player/transform.position 1 0 -2"), "");
    EXPECT_EQ(run("get Player/Body/transform.position"), "1 0 -2\n");
    EXPECT_EQ(run("set Player/Body.active false"), "");
    EXPECT_EQ(run("get Player/Body.active"), "false\n");
    // Body was switched off just above, so find lists inactive objects too.
    EXPECT_EQ(run("find Marker"), "Player/Body\n");
    EXPECT_EQ(run("objects Body"), "Player/Body inactive\n");
    EXPECT_EQ(run("# only a comment"), "");
}

TEST_F(ConsoleFixture, ObjectsOfOneNameEachGetAPathOfTheirOwn) {
    // Three copies of one template, each with two same-named children, and one object whose own
    // name looks like a suffix.
    for (int i = 0; i < 3; ++i) {
        GameObject& e = w.createObject("EnemyA(Clone)");
        // Every Marker gets its own value, so a path that resolves to the wrong object shows up.
        // The copies hold 10, 20 and 30, their first hands 0 to 2 and their second hands 100 to
        // 102.
        e.addComponent<Marker>().hitpoints = 10 * (i + 1);
        w.createObject("Hand", &e.transform()).addComponent<Marker>().hitpoints = i;
        w.createObject("Hand", &e.transform()).addComponent<Marker>().hitpoints = 100 + i;
    }
    // No other object is called Odd, so reading the #2 as a count would find nothing.
    w.createObject("Odd#2").addComponent<Marker>().hitpoints = 7;
    w.runFrame(1.0 / 60);
    std::string found = run("find Marker");
    for (const char* p : {"EnemyA(Clone)\n", "EnemyA(Clone)#2\n", "EnemyA(Clone)#3\n", "EnemyA(Clone)#3/Hand#2\n", "Odd#2\n"})
        EXPECT_NE(found.find(p), std::string::npos) << p << " in\n" << found;
    EXPECT_EQ(run("get EnemyA(Clone)#2/Marker.hitpoints"), "20\n");
    EXPECT_EQ(run("get EnemyA(Clone)/Marker.hitpoints"), "10\n") << "the first keeps its plain name";
    EXPECT_EQ(run("get EnemyA(Clone)#3/Hand#2/Marker.hitpoints"), "102\n");
    EXPECT_EQ(run("set EnemyA(Clone)#3/Marker.hitpoints 5"), "");
    EXPECT_EQ(run("call EnemyA(Clone)#3/Marker.Heal 1"), "");
    EXPECT_EQ(run("get EnemyA(Clone)#3/Marker.hitpoints"), "6\n");
    EXPECT_EQ(run("get Odd#2/Marker.hitpoints"), "7\n") << "a real name wins over a suffix";
    // Only three copies exist, so a number past the end is an error and does not fall back on the
    // last one. Calling rfind with position 0 tests for a prefix.
    EXPECT_EQ(run("get EnemyA(Clone)#4/Marker.hitpoints").rfind("error: ", 0), 0u);
    EXPECT_EQ(run("objects EnemyA(Clone)#2"), "EnemyA(Clone)#2 active\nEnemyA(Clone)#2/Hand active\nEnemyA(Clone)#2/Hand#2 active\n");
    // Once the first goes, the numbering closes up behind it.
    w.destroy(*w.find("EnemyA(Clone)"));
    // The destroy above takes effect only as this frame ends, and until then the old numbers would
    // still hold.
    w.runFrame(1.0 / 60);
    EXPECT_EQ(run("get EnemyA(Clone)/Marker.hitpoints"), "20\n");
    // This is the former #3, set to 5 and then healed by 1.
    EXPECT_EQ(run("get EnemyA(Clone)#2/Marker.hitpoints"), "6\n");
}

TEST_F(ConsoleFixture, BadLinesGiveOneClearError) {
    const char* bad[] = {
        "teleport 1 2 3",                           // unknown command
        "get Player/Body/Marker.nothing",           // unknown field
        "get Ghost/Marker.hitpoints",               // unknown object
        "get Player/Body/Nobody.hitpoints",         // unknown component
        "set Player/Body/Marker.hitpoints lots",    // wrong type
        "set Player/Body/Marker.speed 1.5.2",       // wrong type
        "call Player/Body/Marker.Heal",             // missing argument
        "call Player/Body/Marker.Heal many",        // bad argument
        "step -3",
        "wait soon",
        "load Nowhere",
        "get nonsense",
    };
    for (const char* line : bad) {
        LogCapture quiet;
        std::string r = run(line);
        EXPECT_EQ(r.rfind("error: ", 0), 0u) << line << " -> " << r;
        EXPECT_EQ(r.find('\n'), std::string::npos) << "one line: " << r;
    }
    // Covers the refused set to "lots" as well as the two Heal calls with a missing or bad
    // argument.
    EXPECT_EQ(run("get Player/Body/Marker.hitpoints"), "100\n") << "failed sets changed nothing";
}

TEST_F(ConsoleFixture, ScriptStopsAtFirstBadLineWithNonZeroExit) {
    // The third line fails, so the get on the fourth never runs and "100" is printed once. Lines
    // are counted from 1 in the message.
    std::istringstream script("step 2\nget Player/Body/Marker.hitpoints\nbogus\nget Player/Body/Marker.hitpoints\n");
    std::ostringstream sout, serr;
    EXPECT_EQ(console.runScript(script, sout, serr, true), 1);
    EXPECT_EQ(sout.str(), "100\n");
    EXPECT_EQ(serr.str(), "error: line 3: unknown command 'bogus'\n");
}

TEST_F(ConsoleFixture, WaitRunsGameTimeAndRefusesAFrozenClock) {
    float t0 = w.time().time();
    EXPECT_EQ(run("wait 0.5"), "");
    // The wait is made of whole frames, so it may be off by up to one frame of 1/60 s.
    EXPECT_NEAR(w.time().time() - t0, 0.5f, 1.0f / 60);
    // With the time scale at 0 game time stands still, so a wait measured in it could never end.
    // It has to be refused up front.
    EXPECT_EQ(run("timescale 0"), "");
    EXPECT_EQ(run("wait 1").rfind("error: ", 0), 0u);
}

}  // namespace
}  // namespace fl
