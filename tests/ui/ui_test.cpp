/*
 * Drives the UI through a small world with one canvas, mostly by feeding scripted pointer, key and
 * touch input and running frames, sometimes by calling the event system directly, and then checks
 * selection, click counts, values and logged errors. Input takes effect when a frame runs, so the
 * helpers pair each change with a frame, and a click needs a press and a release in separate
 * frames. A second fixture adds four buttons in fixed places for moving the focus by keyboard or
 * gamepad. Positions are in canvas units with y growing downwards, which equal screen units unless
 * a test changes the screen size.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/device_input.h"
#include "engine/input/input.h"
#include "engine/input/scripted_input.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/panels.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/touch_controls.h"

namespace fl {
namespace {

// A component with named operations that listeners bind to.
class Counter : public Behaviour<Counter> {
public:
    int hits = 0;
    // Holds the argument of the latest Take, so a test can see what value a listener was passed.
    float last = 0;
    void Hit() { ++hits; }
    void Add(int n) { hits += n; }
    void Take(float v) { last = v; }
    // The strings registered here are the names that addOperation is given, so renaming one breaks
    // the bindings in the tests below.
    static void reflect(Reflector<Counter>& r) { r.field("hits", &Counter::hits).op("Hit", &Counter::Hit).op("Add", &Counter::Add).op("Take", &Counter::Take); }
};

// Counts clicks that reach its object, as a click-sound component would.
class ClickProbe : public BehaviourOf<ClickProbe, PointerHandler> {
public:
    int clicks = 0;
    void onPointerClick(const PointerEvent&) override { ++clicks; }
};

// The members are initialised in the order they are declared: the services need the world, and the
// canvas is made once both services exist.
struct UiWorld : ::testing::Test {
    World world;
    Input& input = world.addService<Input>();
    EventSystem& events = world.addService<EventSystem>();
    GameObject& canvas = makeCanvas("Canvas", 0);

    GameObject& makeCanvas(const char* name, int sort) {
        GameObject& c = world.createObject(name);
        c.addComponent<Canvas>().sortOrder = sort;
        return c;
    }
    // A 200 × 100 button centred at (cx, cy) in canvas units (the canvas is 1280 × 720 at scale 1).
    Button& makeButton(GameObject& parent, const char* name, Vec2 c, int* clicks = nullptr) {
        GameObject& o = world.createObject(name, &parent.transform());
        // With the anchors at zero, the offset c is measured from the canvas corner, so a button
        // at (300, 300) covers x 200 to 400 and y 250 to 350.
        o.addComponent<RectTransform>().place(Vec2(0.f), Vec2(200, 100), c);
        o.addComponent<Image>();
        Button& b = o.addComponent<Button>();
        // The listener keeps the pointer itself, so the counter must live as long as the button
        // can be clicked.
        if (clicks) b.onClick.addListener([clicks] { ++*clicks; });
        return b;
    }
    void press(Vec2 at) {
        // The pointer stays down after this frame, so a second press at another place acts as a
        // drag.
        input.scripted().setPointer(at, true);
        world.runFrame(1.0 / 60);
    }
    void release(Vec2 at) {
        input.scripted().setPointer(at, false);
        world.runFrame(1.0 / 60);
    }
    void tapAt(Vec2 at) {
        press(at);
        release(at);
    }
};

TEST_F(UiWorld, LayoutScalesTheReferenceCanvasAndPlacesByAnchorsPivotAndOffset) {
    events.setScreenSize(Vec2(1920, 1080));  // 1.5 × the reference
    GameObject& panel = world.createObject("Panel", &canvas.transform());
    auto& rt = panel.addComponent<RectTransform>();
    rt.anchorMin = Vec2(0.5f, 0.f);
    rt.anchorMax = Vec2(1.f, 1.f);  // right half, full height
    rt.sizeDelta = Vec2(-40, -20);  // 20 in from left and right, 10 from top and bottom
    GameObject& icon = world.createObject("Icon", &panel.transform());
    // Anchored and pivoted at the panel's minimum corner, the icon starts at 660 + 10 = 670 across
    // and 10 + 10 = 20 down, which the scale of 1.5 turns into 1005 and 30.
    icon.addComponent<RectTransform>().place(Vec2(0.f, 0.f), Vec2(100, 50), Vec2(10, 10), Vec2(0.f, 0.f));
    // Before scaling the panel spans x 660 to 1260 and y 10 to 710; on this screen that is 990 to
    // 1890 and 15 to 1065.
    Rect p = screenQuadOf(panel, events.screenSize()).bounds();
    EXPECT_NEAR(p.min.x, (640 + 20) * 1.5f, 1e-3f);
    EXPECT_NEAR(p.max.x, (1280 - 20) * 1.5f, 1e-3f);
    EXPECT_NEAR(p.min.y, 10 * 1.5f, 1e-3f);
    EXPECT_NEAR(p.max.y, 710 * 1.5f, 1e-3f);
    Rect i = screenQuadOf(icon, events.screenSize()).bounds();
    EXPECT_NEAR(i.min.x, (660 + 10) * 1.5f, 1e-3f);
    EXPECT_NEAR(i.min.y, (10 + 10) * 1.5f, 1e-3f);
    EXPECT_NEAR(i.size().x, 150.f, 1e-3f);
    // A quarter turn about the pivot swaps the extents.
    icon.getComponent<RectTransform>()->rotation = 90;
    Rect r = screenQuadOf(icon, events.screenSize()).bounds();
    // The icon measures 150 × 75 on screen, so its bounds become 75 × 150 after the turn.
    EXPECT_NEAR(r.size().x, 75.f, 1e-3f);
    EXPECT_NEAR(r.size().y, 150.f, 1e-3f);
}

TEST_F(UiWorld, ClickGoesToTheTopmostTargetThatTakesThePointer) {
    // Two overlapping buttons: Back first, Front drawn later on top; a click at the overlap.
    const Vec2 at(350, 300);
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas can capture nothing and get all they change
        // through the parameters.
        void (*setup)(UiWorld&, Button& front, GameObject& group);
        int back, front;
    };
    const Case cases[] = {
        {"front on top", [](UiWorld&, Button&, GameObject&) {}, 0, 1},
        {"front not interactable", [](UiWorld&, Button& f, GameObject&) { f.interactable = false; }, 1, 0},
        {"front inactive", [](UiWorld&, Button& f, GameObject&) { f.gameObject().setActive(false); }, 1, 0},
        {"front group not interactable", [](UiWorld&, Button&, GameObject& g) { g.getComponent<CanvasGroup>()->interactable = false; }, 1, 0},
        {"front group lets rays through", [](UiWorld&, Button&, GameObject& g) { g.getComponent<CanvasGroup>()->blocksRaycasts = false; }, 1, 0},
        {"front image not a raycast target", [](UiWorld&, Button& f, GameObject&) { f.gameObject().getComponent<Image>()->raycastTarget = false; }, 1, 0},
        {"plain image over both blocks", [](UiWorld& u, Button&, GameObject& g) {
             // Created after Front in the same group, the cover lies over both buttons. It has an
             // image to stop the pointer but no click handler, so the click is swallowed and both
             // counts stay 0.
             GameObject& cover = u.world.createObject("Cover", &g.transform());
             cover.addComponent<RectTransform>().stretchToParent();
             cover.addComponent<Image>();
         }, 0, 0},
        {"higher canvas wins though created first", [](UiWorld& u, Button&, GameObject&) {
             u.canvas.getComponent<Canvas>()->sortOrder = 5;  // the canvas holding Back
         }, 1, 0},
    };
    for (const Case& c : cases) {
        int back = 0, front = 0;
        GameObject& frontCanvas = makeCanvas("FrontCanvas", 1);
        // Back covers x 200 to 400 and Front, below, 300 to 500, so the tap at x 350 lies on both.
        makeButton(canvas, "Back", Vec2(300, 300), &back);
        GameObject& group = world.createObject("Group", &frontCanvas.transform());
        group.addComponent<CanvasGroup>();
        Button& f = makeButton(group, "Front", Vec2(400, 300), &front);
        // The change is made after the whole scene is built and before the tap, so it can reach
        // either button, the group or the canvas.
        c.setup(*this, f, group);
        tapAt(at);
        EXPECT_EQ(back, c.back) << c.what;
        EXPECT_EQ(front, c.front) << c.what;
        // The fixture's canvas is shared by all the cases, so its button and its sort order are
        // reset by hand. The frame that follows lets the destroyed objects go before the next case
        // builds its own.
        for (Transform* t : canvas.transform().children()) world.destroy(t->gameObject());
        world.destroy(frontCanvas);
        canvas.getComponent<Canvas>()->sortOrder = 0;
        world.runFrame(1.0 / 60);
    }
}

TEST_F(UiWorld, ClickOnALabelReachesItsButtonSelectsItAndNeedsReleaseOverIt) {
    int clicks = 0;
    Button& b = makeButton(canvas, "Play", Vec2(300, 300), &clicks);
    auto& probe = b.gameObject().addComponent<ClickProbe>();
    // The label is a child stretched over the whole button with no click handler of its own, so
    // the hit on it has to be passed up to the button.
    GameObject& label = world.createObject("Label", &b.gameObject().transform());
    label.addComponent<RectTransform>().stretchToParent();
    label.addComponent<Text>().text = "Play";
    tapAt(Vec2(300, 300));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(probe.clicks, 1) << "every handler on the object hears the click";
    EXPECT_EQ(events.currentSelectedGameObject(), &b.gameObject());
    press(Vec2(300, 300));
    // The button ends at x 400, so a release at 900 falls outside it and the press counts for
    // nothing.
    release(Vec2(900, 300));  // dragged off before letting go
    EXPECT_EQ(clicks, 1);
    tapAt(Vec2(900, 600));  // nothing there: the selection clears
    EXPECT_EQ(events.currentSelectedGameObject(), nullptr);
}

TEST_F(UiWorld, NamedOperationListenersRunWithArgumentsAndSkipDestroyedTargets) {
    GameObject& target = world.createObject("Menu");
    auto& counter = target.addComponent<Counter>();
    Button& b = makeButton(canvas, "Play", Vec2(300, 300));
    b.onClick.addOperation(target, "Counter", "Hit");
    b.onClick.addOperation(target, "Counter", "Add", 10);
    ASSERT_EQ(events.click(b.gameObject()), "");
    // Hit adds 1 and Add adds its bound argument 10.
    EXPECT_EQ(counter.hits, 11);

    LogCapture log;
    b.onClick.addOperation(target, "Counter", "Jump");
    b.onClick.addOperation(target, "Counter", "Add");  // no argument for an operation that needs one
    // The two good listeners run again, 11 + 11 = 22, while each bad one logs an error without
    // stopping the rest. The result is still empty because the click itself was delivered.
    EXPECT_EQ(events.click(b.gameObject()), "");
    EXPECT_EQ(counter.hits, 22);
    EXPECT_EQ(log.count(LogLevel::Error), 2);
    EXPECT_TRUE(log.contains("has no operation Jump"));

    log.clear();
    int code = 0;
    b.onClick.addListener([&] { ++code; });
    world.destroy(target);
    // The target is gone after this frame, so counter must not be read from here on.
    world.runFrame(1.0 / 60);
    EXPECT_EQ(events.click(b.gameObject()), "");
    EXPECT_EQ(code, 1) << "function listeners still run";
    EXPECT_EQ(log.count(LogLevel::Error), 0) << "a destroyed target is skipped quietly";
}

TEST_F(UiWorld, ClickCommandRefusesInactiveAndUnclickableObjects) {
    Button& b = makeButton(canvas, "Next", Vec2(300, 300));
    GameObject& label = world.createObject("Title", &canvas.transform());
    label.addComponent<Text>();
    b.interactable = false;
    // click returns an empty string on success and the reason for refusing otherwise.
    EXPECT_NE(events.click(b.gameObject()).find("not interactable"), std::string::npos);
    // Made interactable again, so that being inactive is the one reason left for the next refusal.
    b.interactable = true;
    b.gameObject().setActive(false);
    EXPECT_NE(events.click(b.gameObject()).find("inactive"), std::string::npos);
    EXPECT_NE(events.click(label).find("nothing that takes a click"), std::string::npos);
}

TEST_F(UiWorld, SliderClampsRoundsAndReportsOnlyRealChanges) {
    GameObject& o = world.createObject("Speed", &canvas.transform());
    o.addComponent<RectTransform>().place(Vec2(0.f), Vec2(400, 40), Vec2(400, 100));  // x 200 to 600
    o.addComponent<Image>();
    Slider& s = o.addComponent<Slider>();
    GameObject& listener = world.createObject("Player");
    auto& counter = listener.addComponent<Counter>();
    s.onValueChanged.addOperationWithValue(listener, "Counter", "Take");
    std::vector<float> changes;
    s.onValueChanged.addListener([&](float v) { changes.push_back(v); });
    s.setRange(1, 10);  // the value 0 is pulled up to 1
    s.setValue(15);
    s.setValue(10);  // already there
    s.setValue(-3);
    s.setValueWithoutNotify(5);
    // Setting the range moves 0 to 1, 15 is cut to 10, the repeated 10 is no change, and -3 is
    // raised to 1. The silent 5 is missing from the list, and the bound operation still holds the
    // 1 from before it.
    EXPECT_EQ(changes, (std::vector<float>{1, 10, 1}));
    EXPECT_FLOAT_EQ(counter.last, 1.f);
    EXPECT_FLOAT_EQ(s.value(), 5.f);
    s.wholeNumbers = true;
    s.setValue(2.5f);
    EXPECT_FLOAT_EQ(s.value(), 2.f) << "halves round to the even neighbour";
    // Pressing at three quarters of the track and dragging to its end.
    press(Vec2(500, 100));
    EXPECT_FLOAT_EQ(s.value(), 8.f);  // 1 + 9 × 0.75 = 7.75, rounded
    // The pointer is still down from the last press, so this is a drag. It ends 100 past the
    // track's right end at 600, and the value stops at the maximum.
    press(Vec2(700, 100));
    EXPECT_FLOAT_EQ(s.value(), 10.f);
    release(Vec2(700, 100));
}

TEST_F(UiWorld, CrossFadeFollowsRealTimeOnlyWhenTheTimeScaleIsIgnored) {
    GameObject& o = world.createObject("Pain", &canvas.transform());
    auto& real = o.addComponent<RawImage>();
    auto& game = o.addComponent<RawImage>();
    world.runFrame(1.0 / 60);
    // With the game's time stopped, a fade that follows it can't advance at all, which separates
    // the two images.
    world.time().setTimeScale(0);
    real.crossFadeAlpha(0, 1, true);
    game.crossFadeAlpha(0, 1, false);
    for (int i = 0; i < 30; ++i) world.runFrame(1.0 / 60);
    // Thirty frames of 1/60 s are half of the one-second fade, so the alpha is halfway from 1 to
    // 0.
    EXPECT_NEAR(real.crossFadeAlphaValue(), 0.5f, 1e-3f);
    EXPECT_FLOAT_EQ(game.crossFadeAlphaValue(), 1.f);
    // Forty more frames make 70, about 1.17 s, so the fade runs past its end and must stop at
    // exactly 0.
    for (int i = 0; i < 40; ++i) world.runFrame(1.0 / 60);
    EXPECT_FLOAT_EQ(real.crossFadeAlphaValue(), 0.f);
    EXPECT_FALSE(real.isFading());
    // Zero duration is immediate; a canvas group's alpha multiplies the drawn alpha.
    game.crossFadeAlpha(0.5f, 0, false);
    EXPECT_FLOAT_EQ(game.crossFadeAlphaValue(), 0.5f);
    canvas.addComponent<CanvasGroup>().alpha = 0.5f;
    // The image's own 0.5 times the group's 0.5.
    EXPECT_FLOAT_EQ(game.drawAlpha(), 0.25f);
}

TEST_F(UiWorld, PanelSwitchShowsOneAndABadIndexShowsNone) {
    std::vector<Handle<GameObject>> panels;
    for (const char* n : {"Main", "Shop", "Settings"}) panels.push_back(&world.createObject(n, &canvas.transform()));
    EXPECT_TRUE(showOnlyPanel(panels, 1));
    EXPECT_FALSE(panels[0]->activeSelf());
    EXPECT_TRUE(panels[1]->activeSelf());
    LogCapture log;
    // One index just past the end and one below zero. Either hides every panel, including the one
    // that was showing, and logs one error under the module name passed in.
    for (int bad : {3, -1}) {
        EXPECT_FALSE(showOnlyPanel(panels, bad, "menu"));
        for (auto& p : panels) EXPECT_FALSE(p->activeSelf());
    }
    EXPECT_EQ(log.count(LogLevel::Error), 2);
    EXPECT_EQ(log.lines()[0].module, "menu");
}

TEST_F(UiWorld, InputFieldTakesTypedTextUpToItsLimitAndReportsTheEndOfEditing) {
    GameObject& o = world.createObject("Name", &canvas.transform());
    o.addComponent<RectTransform>().place(Vec2(0.f), Vec2(300, 50), Vec2(300, 300));
    o.addComponent<Image>();
    InputField& f = o.addComponent<InputField>();
    f.characterLimit = 5;
    std::vector<std::string> ended;
    f.onEndEdit.addListener([&](std::string t) { ended.push_back(t); });
    tapAt(Vec2(300, 300));
    ASSERT_TRUE(f.isFocused());
    input.scripted().type("Zoë 1234");
    world.runFrame(1.0 / 60);
    // The limit counts characters, not bytes: these are five characters but six bytes in UTF-8,
    // where ë takes two.
    EXPECT_EQ(f.text(), "Zoë 1");
    input.scripted().tapKey(Key::Backspace);
    world.runFrame(1.0 / 60);
    EXPECT_EQ(f.text(), "Zoë ");
    input.scripted().tapKey(Key::Return);
    world.runFrame(1.0 / 60);
    EXPECT_FALSE(f.isFocused());
    // The report comes once, when Return ends the editing, and keeps the trailing space that
    // Backspace left.
    EXPECT_EQ(ended, (std::vector<std::string>{"Zoë "}));
}

TEST_F(UiWorld, TouchControlsFeedTheInputLayer) {
    GameObject& stick = world.createObject("Stick", &canvas.transform());
    stick.addComponent<RectTransform>().place(Vec2(0.f), Vec2(200, 200), Vec2(200, 500));
    stick.addComponent<Image>();
    auto& joystick = stick.addComponent<TouchJoystick>();
    joystick.radius = 100;
    GameObject& fire = world.createObject("Fire", &canvas.transform());
    fire.addComponent<RectTransform>().place(Vec2(0.f), Vec2(100, 100), Vec2(1100, 500));
    fire.addComponent<Image>();
    fire.addComponent<TouchButton>().button = "Fire1";
    world.runFrame(1.0 / 60);

    // A finger pushes the stick right and up; another holds fire.
    auto& touches = input.device().state().touches;
    // This edits the device's live state through the reference. Each finger starts at the centre
    // of its control, so the stick begins with no deflection.
    touches = {PointerState{1, Vec2(200, 500), true}, PointerState{2, Vec2(1100, 500), true}};
    world.runFrame(1.0 / 60);
    touches[0].position = Vec2(250, 400);  // 50 right, 100 up: clamped to length 1
    world.runFrame(1.0 / 60);
    world.runFrame(1.0 / 60);  // seen by the input layer from the frame after
    EXPECT_TRUE(input.getButton("Fire1"));
    // Divided by the radius of 100 the push is (0.5, 1), whose length is about 1.118. Scaling that
    // down to 1 gives 0.4472 and 0.8944, and moving up the screen counts as positive.
    EXPECT_NEAR(input.getAxisRaw("Horizontal"), 0.4472f, 1e-3f);
    EXPECT_NEAR(input.getAxisRaw("Vertical"), 0.8944f, 1e-3f);
    touches.clear();  // both fingers lift
    world.runFrame(1.0 / 60);
    // A second frame is needed here as well, because the input layer sees what the controls report
    // one frame late.
    world.runFrame(1.0 / 60);
    EXPECT_FALSE(input.getButton("Fire1"));
    EXPECT_FLOAT_EQ(input.getAxisRaw("Horizontal"), 0.f);
}

}  // namespace
}  // namespace fl

namespace fl {
namespace {

// Three buttons in a row and one below the middle, for keyboard and gamepad focus.
struct NavigationWorld : UiWorld {
    // The counters are declared before the buttons because the buttons' listeners take their
    // addresses.
    int leftClicks = 0, middleClicks = 0;
    Button& left = makeButton(canvas, "Left", Vec2(300, 300), &leftClicks);
    Button& middle = makeButton(canvas, "Middle", Vec2(640, 300), &middleClicks);
    Button& right = makeButton(canvas, "Right", Vec2(980, 300));
    Button& below = makeButton(canvas, "Below", Vec2(700, 550));
    void frame() { world.runFrame(1.0 / 60); }
    GameObject* selected() { return events.currentSelectedGameObject(); }
};

TEST_F(NavigationWorld, ArrowsMoveTheFocusToTheNearestControlThatWayAndSubmitPressesIt) {
    input.scripted().tap("UiRight");
    frame();
    EXPECT_EQ(selected(), &left.gameObject()) << "nothing was selected: the top-left control first";
    EXPECT_TRUE(events.navigationHighlight());
    frame();
    input.scripted().tap("UiRight");
    frame();
    EXPECT_EQ(selected(), &middle.gameObject());
    frame();
    input.scripted().tap("UiDown");
    frame();
    // From Middle at (640, 300), Below lies 60 across and 250 down, while the other two buttons
    // are level with Middle.
    EXPECT_EQ(selected(), &below.gameObject()) << "straight below beats the corners";
    frame();
    input.scripted().tap("UiUp");
    frame();
    // Up has brought the focus back to Middle, so Submit must add to its counter, just as a
    // pointer click would.
    input.scripted().tap("Submit");
    frame();
    EXPECT_EQ(middleClicks, 1);
    // A pointer press takes the selection and hides the focus frame.
    tapAt(Vec2(300, 300));
    EXPECT_EQ(leftClicks, 1);
    EXPECT_FALSE(events.navigationHighlight());
}

TEST_F(NavigationWorld, LockedCoveredAndHiddenControlsAreSkipped) {
    // Each of the three other buttons is ruled out for a different reason: Middle is locked, Right
    // is inactive, and Below is covered by an image spanning x 550 to 850 and y 450 to 650.
    middle.interactable = false;
    right.gameObject().setActive(false);
    GameObject& cover = world.createObject("Cover", &canvas.transform());
    cover.addComponent<RectTransform>().place(Vec2(0.f), Vec2(300, 200), Vec2(700, 550));
    cover.addComponent<Image>();  // over "Below": a pointer there reaches nothing
    std::vector<GameObject*> reachable = events.reachableSelectables(world);
    ASSERT_EQ(reachable.size(), 1u);
    EXPECT_EQ(reachable[0], &left.gameObject());
    // With nothing selected, the first move picks a starting control whatever its direction, so
    // even a move down lands on Left.
    events.navigate(world, Vec2(0, 1));
    EXPECT_EQ(selected(), &left.gameObject());
    EXPECT_FALSE(events.navigate(world, Vec2(1, 0))) << "nothing to the right is reachable";
}

TEST_F(NavigationWorld, AHeldDirectionRepeatsAndALockedCursorLeavesTheKeysToTheGame) {
    input.scripted().hold("UiRight");
    frame();
    EXPECT_EQ(selected(), &left.gameObject());
    for (int i = 0; i < 20; ++i) frame();  // a third of a second: no repeat yet
    EXPECT_EQ(selected(), &left.gameObject());
    for (int i = 0; i < 10; ++i) frame();
    // The key has now been held for about half a second. The first repeat falls between a third
    // and a half of a second, and the focus has moved by one control, not run on to Right.
    EXPECT_EQ(selected(), &middle.gameObject());
    input.scripted().release("UiRight");
    frame();
    input.setCursorLockState(CursorLockMode::Locked);
    input.scripted().tap("UiRight");
    frame();
    // Right would be the next control, so a focus still on Middle shows that the tap was ignored
    // while the cursor was locked.
    EXPECT_EQ(selected(), &middle.gameObject());
}

TEST_F(NavigationWorld, ASelectedSliderTakesLeftAndRightAsSteps) {
    GameObject& o = world.createObject("Volume", &canvas.transform());
    o.addComponent<RectTransform>().place(Vec2(0.f), Vec2(300, 40), Vec2(640, 120));
    o.addComponent<Image>();
    Slider& s = o.addComponent<Slider>();
    events.setSelectedGameObject(&o);
    EXPECT_TRUE(events.navigate(world, Vec2(1, 0)));
    // The move is used up as a step from 0 to 0.1, and navigate reports true although the focus
    // stays on the slider.
    EXPECT_FLOAT_EQ(s.value(), 0.1f);
    // The slider sits at y 120, above the row of buttons at 300, so a move down has somewhere to
    // go.
    events.navigate(world, Vec2(0, 1));
    EXPECT_NE(selected(), &o) << "up and down leave the slider";
}

}  // namespace
}  // namespace fl
