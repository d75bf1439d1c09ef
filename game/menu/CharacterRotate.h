#pragma once
// Drag-to-turn for the home panel's figure: a UI area over the figure starts turning on pointer
// down and stops on pointer up; every frame the figure turns idly, then by the drag.

#include "engine/core/handle.h"
#include "engine/ui/event_system.h"

class CharacterRotate : public fl::BehaviourOf<CharacterRotate, fl::PointerHandler> {
public:
    fl::Handle<fl::GameObject> Character;
    float speed = 0.6f;
    fl::Vec3 ObjectRotation{0.f, 20.f, 0.f};  // idle turn, degrees a second at speed 1
    float _sensitivity = 1.f;
    bool isRotating = false;

    void onPointerDown(const fl::PointerEvent& e) override;
    void onPointerUp(const fl::PointerEvent& e) override;
    void update() override;

    static void reflect(fl::Reflector<CharacterRotate>& r);

private:
    fl::Vec2 reference_{0.f};
};
