/*
 * Drives the moving parts of the HUD from state held elsewhere. The crosshair's animator states
 * ease a single number, the gap on CrosshairSpread, and its lateUpdate turns that number into arm
 * and shadow positions, so both must sit on the same object. The ammunition panel is re-placed
 * when touch sticks appear or go, and the health bar takes its colour from its own fill.
 */
#include "content/hud/hud_widgets.h"

#include <algorithm>

#include "engine/anim/animator.h"
#include "engine/core/world.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/touch_controls.h"

namespace content {

using namespace fl;

void CrosshairSpread::lateUpdate() {
    // Y grows downward, so {0, -1} is up; the order must match that of arms and shadows.
    const Vec2 directions[4] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
    for (size_t i = 0; i < arms.size(); ++i)
        if (RectTransform* arm = arms[i].get()) {
            // Each arm's near end sits at the gap.
            const float half = std::max(arm->sizeDelta.x, arm->sizeDelta.y) * 0.5f;
            // Positions are centres: an arm 12 long with a gap of 8 is centred 14 out.
            arm->anchoredPosition = directions[i] * (gap + half);
            if (RectTransform* edge = shadows[i].get()) {
                edge->anchoredPosition = arm->anchoredPosition;
                if (edge->gameObject().activeSelf() != arm->gameObject().activeSelf())
                    edge->gameObject().setActive(arm->gameObject().activeSelf());
            }
        }
}

namespace {

class CrosshairZoom : public StateBehaviour {
public:
    explicit CrosshairZoom(bool open) : open_(open) {}

    void onStateEnter(Animator& a, const AnimatorStateInfo&, int) override {
        // Starting from the current gap keeps a zoom that interrupts another from jumping.
        if (auto* s = a.gameObject().getComponent<CrosshairSpread>()) from_ = s->gap;
    }
    void onStateUpdate(Animator& a, const AnimatorStateInfo& info, int) override {
        auto* s = a.gameObject().getComponent<CrosshairSpread>();
        if (!s) return;
        const float t = std::clamp(info.normalizedTime, 0.f, 1.f);
        // Smoothstep: opening from 8 to 20, a quarter of the way through gives 0.156, a gap of
        // about 9.9.
        const float eased = t * t * (3.f - 2.f * t);
        s->gap = from_ + ((open_ ? s->openGap : s->closedGap) - from_) * eased;
    }

private:
    bool open_;
    float from_ = 0;
};

}  // namespace

AnimatorControllerPtr crosshairController() {
    auto c = std::make_shared<AnimatorController>("Crosshair");
    c->addState("ZoomIn", 0.25f).setLoop(false).addBehaviour<CrosshairZoom>(false);
    c->addState("ZoomOut", 0.15f).setLoop(false).addBehaviour<CrosshairZoom>(true);
    c->setDefaultState("ZoomIn");
    c->finalize();
    return c;
}

void HudLayout::update() {
    // The touch controls come and go rarely (the first touch shows them): a look twice a second.
    if (--framesToCheck_ > 0) return;
    // The counter starts at 0, so the first update checks at once, then every 30th.
    framesToCheck_ = 30;
    bool touch = false;
    for (Component* stick : world().componentsOf(TypeInfo::of<TouchJoystick>()))
        touch = touch || (stick->isActiveAndEnabled() && !stick->gameObject().destroyRequested());
    if (touch == touchLayout) return;
    touchLayout = touch;
    apply();
}

void HudLayout::apply() {
    RectTransform* panel = ammoPanel.get();
    if (!panel) return;
    if (touchLayout) panel->place(Vec2(1, 0), panel->sizeDelta, Vec2(-20, 88), Vec2(1, 0));
    else panel->place(Vec2(1, 1), panel->sizeDelta, Vec2(-24, -24), Vec2(1, 1));
}

void HealthBarColour::lateUpdate() {
    Image* img = bar.get();
    if (!img) return;
    const float f = img->fillAmount();
    const float a = img->color.a;
    // Exactly half is already amber and exactly a quarter red; alpha is carried over.
    if (f > 0.5f) img->color = Vec4(0.25f, 0.85f, 0.35f, a);
    else if (f > 0.25f) img->color = Vec4(0.95f, 0.7f, 0.15f, a);
    else img->color = Vec4(0.95f, 0.2f, 0.15f, a);
}

}  // namespace content
