#pragma once
// Small behaviours of the HUD's look: the crosshair's opening and closing (driven by its animator's
// "ZoomIn" and "ZoomOut" states), the ammunition panel that moves out of the touch buttons' way,
// and the health bar that turns from green to red as health runs out.

#include <array>

#include "engine/anim/animator_controller.h"
#include "engine/core/game_object.h"

namespace fl {
class Image;
class RectTransform;
}  // namespace fl

namespace content {

// The four arms of the crosshair, set `gap` canvas units away from the centre, each with a dark edge
// drawn under it that is shown exactly while its arm is.
class CrosshairSpread : public fl::Behaviour<CrosshairSpread> {
public:
    float gap = 8.f;
    float closedGap = 8.f;  // standing still
    float openGap = 20.f;   // on the move
    std::array<fl::Handle<fl::RectTransform>, 4> arms;  // up, right, down, left
    std::array<fl::Handle<fl::RectTransform>, 4> shadows;

    void lateUpdate() override;

    static void reflect(fl::Reflector<CrosshairSpread>& r) {
        r.field("gap", &CrosshairSpread::gap).field("closedGap", &CrosshairSpread::closedGap).field("openGap", &CrosshairSpread::openGap);
    }
};

// The crosshair animator: "ZoomIn" eases the arms to their closed gap, "ZoomOut" to the open one,
// over each state's length.
fl::AnimatorControllerPtr crosshairController();

// Puts the ammunition panel at the bottom right on the desktop and under the pause button while
// the on-screen touch controls are up, so it never sits under a touch button.
class HudLayout : public fl::Behaviour<HudLayout> {
public:
    fl::Handle<fl::RectTransform> ammoPanel;
    bool touchLayout = false;

    void start() override { apply(); }
    void update() override;
    void apply();

    static void reflect(fl::Reflector<HudLayout>& r) { r.field("touchLayout", &HudLayout::touchLayout); }

private:
    int framesToCheck_ = 0;
};

// Green over half health, amber down to a quarter, red below.
class HealthBarColour : public fl::Behaviour<HealthBarColour> {
public:
    fl::Handle<fl::Image> bar;

    void lateUpdate() override;

    static void reflect(fl::Reflector<HealthBarColour>&) {}
};

}  // namespace content
