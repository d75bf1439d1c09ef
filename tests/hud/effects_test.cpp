// The HUD's text effects: typing a text out and the short-lived floating label.
#include <gtest/gtest.h>

#include "app/runtime/runtime.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "game/hud/FloatingText.h"
#include "game/hud/TypeWriterEffect.h"

using namespace fl;

namespace {

// Each test runs in its own Runtime. rt must stay declared before w, which refers to the world
// inside it.
struct Effects : ::testing::Test {
    Runtime rt;
    World& w = rt.world();

    TypeWriterEffect& typing(const std::string& text) {
        // The scope closes on return, after fullText is set, so the effect is complete before any
        // frame runs.
        World::ConstructionScope scope(w);
        GameObject& o = w.createObject("Typed");
        o.addComponent<Text>();
        TypeWriterEffect& t = o.addComponent<TypeWriterEffect>();
        t.fullText = text;
        return t;
    }
};

TEST_F(Effects, TypingShowsOneMoreCharacterEachDelayAndEndsOnTheWholeText) {
    TypeWriterEffect& t = typing("abc");
    Text& shown = *t.gameObject().getComponent<Text>();
    // The old text makes the first step visible: typing has to clear it, which is why the expected
    // list opens with an empty string.
    shown.text = "old";
    std::vector<std::string> seen;
    for (int frame = 0; frame < 30; ++frame) {  // half a second at 60 frames a second
        rt.runFrames(1);
        // Repeats are dropped, so the list holds the changes in order and not thirty frames of
        // text.
        if (seen.empty() || seen.back() != shown.text) seen.push_back(shown.text);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"", "a", "ab", "abc"}));
    EXPECT_EQ(t.currentText, "abc");
    // A typing sequence left running after the last character would show up here.
    EXPECT_EQ(w.runningSequenceCount(), 0u);
}

TEST_F(Effects, TypingNeverSplitsACharacterAndAnEmptyTextEndsAtOnce) {
    // In UTF-8 these characters take two and three bytes, so a step counted in bytes would show a
    // broken one.
    TypeWriterEffect& t = typing("é€");
    t.delay = 0.05f;
    Text& shown = *t.gameObject().getComponent<Text>();
    // Five frames are 0.083 s, past the first delay of 0.05 s but short of the second at 0.1 s.
    rt.runFrames(5);  // one step of 0.05 s
    EXPECT_EQ(shown.text, "é");
    rt.runFrames(10);
    EXPECT_EQ(shown.text, "é€");

    TypeWriterEffect& empty = typing("");
    // With nothing to type the label isn't even cleared, unlike the old text in the test above.
    empty.gameObject().getComponent<Text>()->text = "kept";
    rt.runFrames(2);
    EXPECT_EQ(empty.gameObject().getComponent<Text>()->text, "kept");
    EXPECT_EQ(empty.currentText, "");
}

TEST_F(Effects, AFloatingLabelShiftsOnceAndGoesAfterItsTime) {
    GameObject* label = nullptr;
    GameObject* instant = nullptr;
    {
        World::ConstructionScope scope(w);
        GameObject& canvas = w.createObject("Canvas");
        canvas.addComponent<Canvas>();
        label = &w.createObject("Label", &canvas.transform());
        label->addComponent<RectTransform>().anchoredPosition = Vec2(10, 10);
        FloatingText& f = label->addComponent<FloatingText>();
        f.DestroyTime = 0.5f;
        f.Offset = Vec3(4, 20, 0);  // up on screen
        instant = &w.createObject("Instant");
        instant->addComponent<FloatingText>().DestroyTime = 0;
        instant->transform().setLocalPosition(Vec3(1, 0, 0));
        instant->getComponent<FloatingText>()->Offset = Vec3(0, 2, 0);
    }
    // The handles turn false once their objects are destroyed, while the raw pointers would
    // dangle; label is read only while its handle should still hold.
    Handle<GameObject> labelHandle(label), instantHandle(instant);
    rt.runFrames(1);
    EXPECT_FALSE(instantHandle);  // removed at the end of its first frame
    ASSERT_TRUE(labelHandle);
    // Canvas y grows downward, so an upward offset is subtracted: (10, 10) with (4, 20) gives (14,
    // -10).
    EXPECT_EQ(label->getComponent<RectTransform>()->anchoredPosition, Vec2(14, -10));
    rt.runFrames(10);
    EXPECT_EQ(label->getComponent<RectTransform>()->anchoredPosition, Vec2(14, -10));  // once only
    // That makes 36 frames, or 0.6 s, past the label's 0.5 s.
    rt.runFrames(25);
    EXPECT_FALSE(labelHandle);
}

}  // namespace
