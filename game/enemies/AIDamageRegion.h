#pragma once
// A trigger volume that hurts zombies standing in it, about once a second. The clock is the
// region's own, so several zombies inside share it.

#include "engine/core/game_object.h"

class AIDamageRegion : public fl::Behaviour<AIDamageRegion> {
public:
    int DamagePerSecond = 2;
    float _timer = 1;

    void start() override { _timer = 1; }
    void onTriggerStay(fl::Collider& other) override;
    static void reflect(fl::Reflector<AIDamageRegion>& r) {
        r.field("DamagePerSecond", &AIDamageRegion::DamagePerSecond).field("_timer", &AIDamageRegion::_timer);
    }
};
