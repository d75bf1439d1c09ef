// The speed and sensitivity settings: labels, first-run defaults, and when they are rewritten.

#include "game/core/PrefKeys.h"
#include "game/player/percentlabel.h"
#include "range_fixture.h"

#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"

namespace fl::test {
namespace {

TEST(SliderLabel, TimesTenWithHalvesToEven) {
    struct Case {
        float value;
        const char* label;
    } cases[] = {{0.25f, "2%"}, {0.75f, "8%"}, {5.f, "50%"}, {1.25f, "12%"}, {0.35f, "4%"}, {1.5f, "15%"}, {0.1f, "1%"}, {10.f, "100%"}};
    for (const auto& c : cases) EXPECT_EQ(sliderPercentLabel(c.value), c.label) << c.value;
}

Text& label(Range& r, const char* path) { return *r.world().findByPath(path)->getComponent<Text>(); }
Slider& slider(Range& r, const char* path) { return *r.world().findByPath(path)->getComponent<Slider>(); }

TEST_F(RangeTest, FreshInstallShowsTheDefaults) {
    EXPECT_EQ(range.pc().normalspeed, 5.f);
    EXPECT_EQ(range.pc().runspeed, 5.f);
    EXPECT_EQ(label(range, "HUD/Settings/MoveSpeedValue").text, "50%");
    EXPECT_EQ(slider(range, "HUD/Settings/MovementSpeedBar").value(), 5.f);
    EXPECT_EQ(range.yaw().normalSens, 2.f);
    EXPECT_EQ(label(range, "HUD/Settings/SensPercenetage").text, "20%");
    // Showing the stored values is not choosing them.
    EXPECT_FALSE(range.prefs().hasKey(PrefKeys::SettingChange));
    EXPECT_FALSE(range.prefs().hasKey(PrefKeys::TouchChange));
}

TEST_F(RangeTest, MovingTheSlidersAppliesAndLabels) {
    slider(range, "HUD/Settings/MovementSpeedBar").setValue(0.75f);
    EXPECT_EQ(label(range, "HUD/Settings/MoveSpeedValue").text, "8%");
    EXPECT_EQ(range.pc().normalspeed, 0.75f);
    EXPECT_EQ(range.pc().runspeed, 0.75f);
    EXPECT_EQ(range.pc().speed, 0.75f);
    EXPECT_EQ(range.prefs().getFloat(PrefKeys::PlayerMove_Speed), 0.75f);
    EXPECT_EQ(range.prefs().getInt(PrefKeys::SettingChange), 1);

    slider(range, "HUD/Settings/SensitivityBar").setValue(0.25f);
    EXPECT_EQ(label(range, "HUD/Settings/SensPercenetage").text, "2%");
    EXPECT_EQ(range.yaw().normalSens, 0.25f);
    EXPECT_EQ(range.prefs().getFloat(PrefKeys::TouchSens), 0.25f);
    EXPECT_EQ(range.prefs().getInt(PrefKeys::TouchChange), 1);
}

// A store with the "chosen" markers but without the values (written elsewhere) reads the defaults,
// not the absent keys' 0, which would leave the player unable to walk or look.
TEST(PlayerSettings, MarkersWithoutStoredValuesReadTheDefaults) {
    Range range;
    range.prefs().setInt(PrefKeys::SettingChange, 1);
    range.prefs().setInt(PrefKeys::TouchChange, 1);
    range.load();
    EXPECT_EQ(range.pc().normalspeed, PrefDefaults::PlayerMove_Speed);
    EXPECT_EQ(range.yaw().normalSens, PrefDefaults::TouchSens);
    EXPECT_FALSE(range.prefs().hasKey(PrefKeys::PlayerMove_Speed)) << "nothing is written for the player";
}

// A stored value is overwritten with the default on every creation until the player has applied
// a value once; from then on it survives.
TEST(PlayerSettings, StoredValuesAreRewrittenUntilApplied) {
    Range range;
    range.load();
    range.prefs().setFloat(PrefKeys::PlayerMove_Speed, 3.f);
    range.prefs().setFloat(PrefKeys::TouchSens, 7.f);
    range.load();
    EXPECT_EQ(range.prefs().getFloat(PrefKeys::PlayerMove_Speed), 5.f);
    EXPECT_EQ(range.prefs().getFloat(PrefKeys::TouchSens), 2.f);
    EXPECT_EQ(range.pc().normalspeed, 5.f);
    EXPECT_EQ(range.yaw().normalSens, 2.f);

    // Apply each once; the next creations keep them.
    slider(range, "HUD/Settings/MovementSpeedBar").setValue(3.f);
    range.load();
    EXPECT_EQ(range.pc().normalspeed, 3.f);
    EXPECT_EQ(range.yaw().normalSens, 2.f);
    range.prefs().setFloat(PrefKeys::TouchSens, 7.f);
    range.load();
    EXPECT_EQ(range.yaw().normalSens, 2.f) << "no TouchChange yet: rewritten";
    slider(range, "HUD/Settings/SensitivityBar").setValue(7.f);
    range.load();
    EXPECT_EQ(range.yaw().normalSens, 7.f);
    EXPECT_EQ(range.pc().normalspeed, 3.f);
    EXPECT_EQ(label(range, "HUD/Settings/MoveSpeedValue").text, "30%");
    EXPECT_EQ(label(range, "HUD/Settings/SensPercenetage").text, "70%");
}

}  // namespace
}  // namespace fl::test
