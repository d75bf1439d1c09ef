/*
 * Drives the input service through simulated world frames and checks what game code reads back
 * from it. Tests set state on a source (scripted, touch or device), run a frame, then read
 * buttons, axes, keys or text from the shared Input. Changes made to a source between frames show
 * up in those reads after the next frame, so the order of set, frame and read matters throughout.
 * The last test needs no world and checks the key name lookup alone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/device_input.h"
#include "engine/input/input.h"
#include "engine/input/scripted_input.h"
#include "engine/input/touch_input.h"

namespace fl {
namespace {

// Records what a behaviour sees of one button in its fixed step and its update, frame by frame.
class ButtonWatcher : public Behaviour<ButtonWatcher> {
public:
    // One entry per callback, such as "update:DH-": the callback's name, then down, held and up,
    // with a dash for each that is false.
    std::vector<std::string> seen;
    void fixedUpdate() override { note("fixed"); }
    void update() override { note("update"); }
    void note(const char* where) {
        Input& in = *world().service<Input>();
        std::string s = std::string(where) + ":";
        s += in.getButtonDown("Jump") ? "D" : "-";
        s += in.getButton("Jump") ? "H" : "-";
        s += in.getButtonUp("Jump") ? "U" : "-";
        seen.push_back(s);
    }
};

// Member order matters: input is a reference obtained from world, and script one obtained from
// input, so each must be declared after the one it comes from.
struct InputWorld : ::testing::Test {
    World world;
    Input& input = world.addService<Input>();
    ScriptedInput& script = input.scripted();
    void frame(double dt = 0.02) { world.runFrame(dt); }
};

TEST_F(InputWorld, PressAndReleaseLastExactlyOneFrameInFixedStepsAndUpdates) {
    auto& w = world.createObject("Watcher").addComponent<ButtonWatcher>();
    frame();  // start
    // Drops whatever the starting frame recorded, so the expected list begins with the press.
    w.seen.clear();
    script.hold("Jump");
    frame();  // 0.02 s: one fixed step, then the update
    frame();
    script.release("Jump");
    frame();
    frame();
    EXPECT_EQ(w.seen, (std::vector<std::string>{"fixed:DH-", "update:DH-", "fixed:-H-", "update:-H-", "fixed:--U",
                                                "update:--U", "fixed:---", "update:---"}));
}

TEST_F(InputWorld, TapHoldsForTheNextFrameOnlyAndHoldingOutlastsIt) {
    struct Case {
        bool alsoHeld;
        std::vector<std::string> expected;  // down/held/up over three frames
    };
    for (const Case& c : {Case{false, {"DH-", "--U", "---"}}, Case{true, {"DH-", "-H-", "-H-"}}}) {
        // The previous case may leave Jump held. The first frame lets its release edge pass and
        // the second brings the button back to rest, so no stale "U" reaches the recorded frames.
        script.releaseAll();
        frame();
        frame();
        ASSERT_TRUE(script.tap("Jump"));
        if (c.alsoHeld) script.hold("Jump");
        std::vector<std::string> got;
        for (int i = 0; i < 3; ++i) {
            frame();
            std::string s;
            s += input.getButtonDown("Jump") ? "D" : "-";
            s += input.getButton("Jump") ? "H" : "-";
            s += input.getButtonUp("Jump") ? "U" : "-";
            got.push_back(s);
        }
        EXPECT_EQ(got, c.expected) << "held as well: " << c.alsoHeld;
    }
}

TEST_F(InputWorld, SmoothedAxisMovesBySensitivityFallsByGravityAndSnapsThroughZero) {
    // Horizontal: sensitivity 3, gravity 3, snap. At 0.1 s a frame that is 0.3 a frame.
    ASSERT_TRUE(script.setAxis("Horizontal", 1));
    // Moving toward 1 gives 0.3, 0.6, 0.9, then 1 rather than 1.2, as the value stops at its
    // target.
    std::vector<float> got;
    for (int i = 0; i < 4; ++i) {
        frame(0.1);
        got.push_back(input.getAxis("Horizontal"));
        EXPECT_FLOAT_EQ(input.getAxisRaw("Horizontal"), 1.f);
    }
    script.setAxis("Horizontal", -1);
    frame(0.1);
    got.push_back(input.getAxis("Horizontal"));  // snapped to 0, then 0.3 toward -1
    script.setAxis("Horizontal", 0);
    // Gravity takes -0.3 back by 0.3 to exactly rest, and the following frame shows that it stays
    // there without overshooting.
    frame(0.1);
    got.push_back(input.getAxis("Horizontal"));
    frame(0.1);
    got.push_back(input.getAxis("Horizontal"));
    std::vector<float> expected{0.3f, 0.6f, 0.9f, 1.f, -0.3f, 0.f, 0.f};
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], expected[i], 1e-5f) << "frame " << i;

    // Smoothing runs on real time: a paused game still eases menus' axes.
    world.time().setTimeScale(0);
    script.setAxis("Vertical", 1);
    frame(0.1);
    EXPECT_NEAR(input.getAxis("Vertical"), 0.3f, 1e-5f);

    // Look deltas are not smoothed and not clamped.
    script.setAxis("Mouse X", 4.5f);
    frame(0.1);
    EXPECT_FLOAT_EQ(input.getAxis("Mouse X"), 4.5f);
}

TEST_F(InputWorld, SourcesCombineHeldByAnyAndLargestMagnitudeAxis) {
    // The touch source is addressed by input index, while the scripted one takes names.
    const int h = input.indexOf("Horizontal"), fire = input.indexOf("Fire1");
    script.setAxis("Horizontal", 0.5f);
    input.touch().setAxis(h, -0.8f);
    input.touch().press(fire);
    input.touch().press(fire);  // two touch buttons on one input
    frame();
    // The touch value wins because 0.8 is larger than 0.5 in magnitude, and it keeps its sign.
    EXPECT_FLOAT_EQ(input.getAxisRaw("Horizontal"), -0.8f);
    EXPECT_TRUE(input.getButton("Fire1"));
    EXPECT_FLOAT_EQ(input.getAxisRaw("Fire1"), 1.f);  // a held button reads as a full axis
    // Presses are counted per input: after two presses, one release still leaves one holding.
    input.touch().releasePress(fire);
    frame();
    EXPECT_TRUE(input.getButton("Fire1")) << "the other touch still holds it";
    input.touch().releasePress(fire);
    // The last touch release and this hold fall between the same two frames, so no frame sees the
    // button up and no new down edge arises.
    script.hold("Fire1");
    frame();
    EXPECT_TRUE(input.getButton("Fire1"));
    EXPECT_FALSE(input.getButtonDown("Fire1")) << "handed from one source to another without a release";

    // The device's keys: both directions cancel, one gives the full axis.
    auto& d = input.device().state();
    // Clears the other sources first; the touch axis left at -0.8 would otherwise outweigh the 0
    // expected from the cancelling keys.
    script.releaseAll();
    input.touch().clear();
    d.keys[size_t(Key::A)] = d.keys[size_t(Key::D)] = true;
    frame();
    EXPECT_FLOAT_EQ(input.getAxisRaw("Horizontal"), 0.f);
    d.keys[size_t(Key::D)] = false;
    frame();
    EXPECT_FLOAT_EQ(input.getAxisRaw("Horizontal"), -1.f);
}

TEST_F(InputWorld, DeviceMovementAndTextAreReportedOnceAndKeysEdgeForOneFrame) {
    auto& d = input.device().state();
    // Movement and text are used up by the frame that reports them, whereas a key entry is a
    // lasting state that stays down until the test resets it.
    d.mouseDelta = Vec2(20, 10);
    d.text = "ab";
    d.keys[size_t(Key::Escape)] = true;
    frame();
    // 20 pixels give 20 * 0.1 = 2, and 10 pixels downward give -1 because the vertical axis is
    // flipped.
    EXPECT_FLOAT_EQ(input.getAxis("Mouse X"), 2.f);   // 0.1 per pixel
    EXPECT_FLOAT_EQ(input.getAxis("Mouse Y"), -1.f);  // moving down looks down
    EXPECT_EQ(input.inputString(), "ab");
    EXPECT_TRUE(input.getKeyDown(Key::Escape));
    EXPECT_TRUE(input.getKey("escape"));
    frame();
    EXPECT_FLOAT_EQ(input.getAxis("Mouse X"), 0.f);
    EXPECT_EQ(input.inputString(), "");
    EXPECT_FALSE(input.getKeyDown(Key::Escape));
    EXPECT_TRUE(input.getKey(Key::Escape));
    d.keys[size_t(Key::Escape)] = false;
    frame();
    EXPECT_TRUE(input.getKeyUp("Escape"));
}

TEST_F(InputWorld, UnknownNamesReadAsRestAndAreReportedOncePerName) {
    LogCapture log;
    EXPECT_FALSE(script.hold("Fly"));
    // NaN is refused through the return value and adds nothing to the error count checked below.
    EXPECT_FALSE(script.setAxis("Horizontal", std::nanf("")));
    frame();
    EXPECT_FALSE(input.getButton("Fly"));
    EXPECT_FALSE(input.getButtonDown("Fly"));
    EXPECT_EQ(input.getAxis("Fly"), 0.f);
    EXPECT_FALSE(input.getKey("hyperspace"));
    // Four calls use "Fly" yet log a single error; "hyperspace" accounts for the second.
    EXPECT_EQ(log.count(LogLevel::Error), 2);
    EXPECT_TRUE(log.contains("unknown virtual input \"Fly\""));
    EXPECT_TRUE(log.contains("unknown key \"hyperspace\""));
}

TEST(KeyNames, RoundTripAndAliases) {
    // Starts at 1 because value 0 is left out of the round trip.
    for (int i = 1; i < kKeyCount; ++i) EXPECT_EQ(keyFromName(keyName(Key(i))), Key(i)) << keyName(Key(i));
    // Lookup accepts alternative names and ignores case, and an empty name or "none" yields no
    // key.
    EXPECT_EQ(keyFromName("Enter"), Key::Return);
    EXPECT_EQ(keyFromName("BACKQUOTE"), Key::Backquote);
    EXPECT_EQ(keyFromName("7"), Key::Alpha7);
    EXPECT_FALSE(keyFromName(""));
    EXPECT_FALSE(keyFromName("none"));
}

}  // namespace
}  // namespace fl
