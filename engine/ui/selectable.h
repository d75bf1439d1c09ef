#pragma once
// Interactive controls: buttons, sliders, toggles and input fields. A control takes the pointer
// only while it is interactable and every canvas group above allows interaction.

#include <string>

#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_event.h"
#include "engine/core/component.h"

namespace fl {

class Graphic;

class Selectable : public PointerHandler {
public:
    bool interactable = true;

    // Own flag, active and enabled, and every canvas group above allows interaction.
    bool isInteractable() const;
    bool acceptsPointer() const override { return isInteractable(); }
    // The event system selected or deselected this object.
    virtual void onSelect() {}
    virtual void onDeselect() {}

protected:
    static void reflectSelectable(Reflector<Selectable>& r);
};

class Button : public BehaviourOf<Button, Selectable> {
public:
    UiEvent<> onClick;

    void onPointerClick(const PointerEvent&) override;
    // Fires onClick as a click would; nothing while not interactable.
    void press();

    static void reflect(Reflector<Button>& r);
};

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

// A value between minValue and maxValue (either order), whole numbers optional. Pressing or
// dragging sets the value from the pointer's place along the slider's rectangle.
class Slider : public BehaviourOf<Slider, Selectable> {
public:
    float minValue = 0.f, maxValue = 1.f;
    bool wholeNumbers = false;
    SliderDirection direction = SliderDirection::LeftToRight;
    UiEvent<float> onValueChanged;

    // The value clamped into range (and rounded when whole numbers are on).
    float value() const { return constrain(value_); }
    // Clamps, rounds, and fires onValueChanged when the stored value changes. Non-finite: ignored.
    void setValue(float v);
    void setValueWithoutNotify(float v);
    // The value as a fraction of the range; 0 for an empty range.
    float normalizedValue() const;
    void setNormalizedValue(float t);
    // Changing the range re-clamps the value (and notifies when it moves).
    void setRange(float min, float max);

    void onPointerDown(const PointerEvent& e) override;
    void onDrag(const PointerEvent& e) override;

    static void reflect(Reflector<Slider>& r);

private:
    float constrain(float v) const;
    void setFromPointer(Vec2 screenPoint);
    float value_ = 0.f;
};

class Toggle : public BehaviourOf<Toggle, Selectable> {
public:
    Handle<Graphic> graphic;  // the check mark, enabled exactly while on
    UiEvent<bool> onValueChanged;

    bool isOn() const { return isOn_; }
    void setIsOn(bool on);  // fires onValueChanged when it changes
    void setIsOnWithoutNotify(bool on);
    void onPointerClick(const PointerEvent&) override;

    static void reflect(Reflector<Toggle>& r);

private:
    void applyGraphic();
    bool isOn_ = true;
};

// A one-line text entry. Clicking it selects and focuses it; while focused it takes the input
// layer's typed text and Backspace; Return (or losing the selection) ends editing and fires
// onEndEdit with the text; Escape ends editing as well. characterLimit counts characters (UTF-8
// code points); 0 means no limit.
class InputField : public BehaviourOf<InputField, Selectable> {
public:
    int characterLimit = 0;
    UiEvent<std::string> onValueChanged;
    UiEvent<std::string> onEndEdit;

    const std::string& text() const { return text_; }
    // Cuts to the character limit; fires onValueChanged when the text changes.
    void setText(std::string text);
    bool isFocused() const { return focused_; }
    void activateInputField();
    void deactivateInputField();  // fires onEndEdit when it was focused

    void onPointerClick(const PointerEvent&) override;
    void onDeselect() override;
    void update() override;
    void onDisable() override;

    static void reflect(Reflector<InputField>& r);

private:
    std::string limited(std::string text) const;
    std::string text_;
    bool focused_ = false;
};

}  // namespace fl
