#pragma once
// FloatingText: a short-lived label. On its first frame it schedules its own removal after
// DestroyTime seconds and shifts itself by Offset. A UI label moves its anchored position (canvas
// units, +y up as the offset is written), any other object its local position.

#include "engine/core/game_object.h"

class FloatingText : public fl::Behaviour<FloatingText> {
public:
    float DestroyTime = 1.f;
    fl::Vec3 Offset{0.f};

    void start() override;

    static void reflect(fl::Reflector<FloatingText>& r) {
        r.field("DestroyTime", &FloatingText::DestroyTime).field("Offset", &FloatingText::Offset);
    }
};
