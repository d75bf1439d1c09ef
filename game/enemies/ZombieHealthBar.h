#pragma once
// A small health bar over a zombie: hidden until the first hit, then it slides to the health left
// over lerpDuration and turns to face the main camera; at no health it removes itself. It draws
// itself as a dark back and a red fill (children made when it wakes).

#include "engine/core/game_object.h"

class ZombieHealthBar : public fl::Behaviour<ZombieHealthBar> {
public:
    float lerpDuration = 0.3f;
    float maxValue = 50;
    float value = 50;
    fl::Vec2 size{0.8f, 0.08f};  // metres

    // Shows the bar and slides it toward `health` (of maxValue).
    void startSlide(float health, float max);

    void awake() override;
    void update() override;
    static void reflect(fl::Reflector<ZombieHealthBar>& r) {
        r.field("lerpDuration", &ZombieHealthBar::lerpDuration)
            .field("maxValue", &ZombieHealthBar::maxValue)
            .field("value", &ZombieHealthBar::value);
    }

private:
    void layout();
    fl::Handle<fl::GameObject> back_, fill_;
    float from_ = 50, to_ = 50, elapsed_ = 0;
    bool shown_ = false;
};
