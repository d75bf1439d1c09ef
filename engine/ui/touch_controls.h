#pragma once
// On-screen touch controls: UI components that feed the input layer's touch source.
//   TouchJoystick  a move stick: the drag from its centre, over `radius` canvas units, gives two axes
//   TouchLookArea  a look pad: drag movement gives the two delta axes ("Mouse X", "Mouse Y")
//   TouchButton    a virtual button held while a finger is down on it
// Each needs a raycast-target graphic on its object (or a child) to be hit. Unknown input names
// log one line when the control is created and the control does nothing. A control that is disabled
// or deactivated lets go of everything it holds.

#include <string>

#include "engine/ui/event_system.h"
#include "engine/core/component.h"

namespace fl {

class Input;

class TouchJoystick : public BehaviourOf<TouchJoystick, PointerHandler> {
public:
    static constexpr bool kWorldIndexed = true;  // the HUD looks for shown sticks
    std::string horizontalAxis = "Horizontal";
    std::string verticalAxis = "Vertical";
    float radius = 75.f;  // canvas units for a full deflection
    Handle<RectTransform> knob;  // moved to show the deflection, if set

    // The current deflection, each axis in [-1, 1], length at most 1 (+y is up).
    Vec2 value() const { return value_; }

    void awake() override;
    void onDisable() override;
    void onPointerDown(const PointerEvent& e) override;
    void onDrag(const PointerEvent& e) override;
    void onPointerUp(const PointerEvent& e) override;

    static void reflect(Reflector<TouchJoystick>& r);

private:
    void setValue(Vec2 v);
    Vec2 value_{0.f};
    Vec2 center_{0.f};
    int h_ = -1, v_ = -1;
    int pointer_ = -1;
};

class TouchLookArea : public BehaviourOf<TouchLookArea, PointerHandler> {
public:
    std::string xAxis = "Mouse X";
    std::string yAxis = "Mouse Y";
    float sensitivity = 0.1f;  // axis units per screen pixel dragged (up is positive)

    void awake() override;
    void onDrag(const PointerEvent& e) override;

    static void reflect(Reflector<TouchLookArea>& r);

private:
    int x_ = -1, y_ = -1;
};

class TouchButton : public BehaviourOf<TouchButton, PointerHandler> {
public:
    std::string button = "Fire1";

    bool held() const { return pointer_ >= 0; }

    void awake() override;
    void onDisable() override;
    void onPointerDown(const PointerEvent& e) override;
    void onPointerUp(const PointerEvent& e) override;

    static void reflect(Reflector<TouchButton>& r);

private:
    int index_ = -1;
    int pointer_ = -1;
};

}  // namespace fl
