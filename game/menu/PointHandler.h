#pragma once
// Press-to-inspect: on a model with a collider, pressing the pointer on it hides MainPanel and
// enlarges the model by 3 on each axis, releasing restores both; on a UI area, pointer down hides
// MainPanel and bottom, pointer up shows them again.

#include "engine/core/handle.h"
#include "engine/ui/event_system.h"

class PointHandler : public fl::BehaviourOf<PointHandler, fl::PointerHandler> {
public:
    fl::Handle<fl::GameObject> MainPanel, bottom;
    fl::Vec3 OrignalPos{0.f};
    bool held = false;  // the model is pressed

    // The model's press and release (found by the update through the main camera).
    void OnMouseDown();
    void OnMouseUp();
    // The UI area's pointer down and up.
    void onPointerDown(const fl::PointerEvent& e) override;
    void onPointerUp(const fl::PointerEvent& e) override;
    void update() override;

    static void reflect(fl::Reflector<PointHandler>& r);
};
