#pragma once
// Small motions of the match screens: an overlay that fades in each time it is shown, the loading
// bar that fills while the loading panel waits, and a button shown along with its screens.

#include <vector>

#include "engine/core/world.h"
#include "engine/ui/graphic.h"

namespace content {

// Every graphic under the object fades from clear to its colour over `seconds` of game time,
// each time the object is shown.
class FadeInOnShow : public fl::Behaviour<FadeInOnShow> {
public:
    float seconds = 0.6f;
    void onEnable() override {
        for (fl::Graphic* g : gameObject().getComponentsInChildren<fl::Graphic>(true)) {
            g->crossFadeAlpha(0.f, 0.f, true);
            g->crossFadeAlpha(1.f, seconds, false);
        }
    }
    static void reflect(fl::Reflector<FadeInOnShow>& r) { r.field("seconds", &FadeInOnShow::seconds); }
};

// Fills a horizontal image from empty to full over `seconds` of game time after it is shown.
class FillOverTime : public fl::Behaviour<FillOverTime> {
public:
    float seconds = 3.5f;
    float elapsed = 0.f;
    void onEnable() override { set(0.f); }
    void update() override { set(elapsed + time().deltaTime()); }
    static void reflect(fl::Reflector<FillOverTime>& r) {
        r.field("seconds", &FillOverTime::seconds).field("elapsed", &FillOverTime::elapsed);
    }

private:
    void set(float e) {
        elapsed = e;
        if (auto* image = gameObject().getComponent<fl::Image>())
            image->setFillAmount(seconds > 0.f ? elapsed / seconds : 1.f);
    }
};

// Keeps `target` shown exactly while any of `panels` is: one button that several screens share.
// It sits on an object that stays active, since a hidden object's components do not run.
class ShownWithPanels : public fl::Behaviour<ShownWithPanels> {
public:
    std::vector<fl::Handle<fl::GameObject>> panels;
    fl::Handle<fl::GameObject> target;
    void lateUpdate() override {
        bool any = false;
        for (const auto& p : panels)
            if (fl::GameObject* o = p.get(); o && o->activeInHierarchy()) any = true;
        if (fl::GameObject* t = target.get(); t && t->activeSelf() != any) t->setActive(any);
    }
    static void reflect(fl::Reflector<ShownWithPanels>&) {}
};

}  // namespace content
