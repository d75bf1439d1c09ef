/*
 * Turns pointer events, typed text and direct calls into control state and notifications. User
 * input goes through the same setters that code calls, and these store the new value before
 * invoking the event, so a listener that reads the control sees the new state. Pointer handlers
 * check isInteractable, directly or in the method they call, while the value setters do not, so
 * code can still change a control that is closed to the user.
 */
#include "engine/ui/selectable.h"

#include <cmath>

#include "engine/input/input.h"

namespace fl {

// ---- Selectable ----

bool Selectable::isInteractable() const {
    return interactable && isActiveAndEnabled() && CanvasGroup::allowsInteraction(gameObject());
}

void Selectable::reflectSelectable(Reflector<Selectable>& r) { r.field("interactable", &Selectable::interactable); }

// ---- Button ----

void Button::onPointerClick(const PointerEvent&) { press(); }

void Button::press() {
    if (!isInteractable()) return;
    onClick.invoke();
}

void Button::reflect(Reflector<Button>& r) {
    auto base = r.base<Selectable>();
    reflectSelectable(base);
    r.op("Press", &Button::press);
}

// ---- Slider ----

float Slider::constrain(float v) const {
    // Sorting the bounds allows minValue above maxValue; std::clamp requires its low bound not to
    // exceed the high one.
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    if (!std::isfinite(v)) v = lo;
    v = std::clamp(v, lo, hi);
    if (wholeNumbers) v = static_cast<float>(roundHalfEven(v));
    return v;
}

void Slider::setValue(float v) {
    if (!std::isfinite(v)) return;
    float old = value();
    value_ = constrain(v);
    if (value_ != old) onValueChanged.invoke(value_);
}

void Slider::setValueWithoutNotify(float v) {
    if (std::isfinite(v)) value_ = constrain(v);
}

float Slider::normalizedValue() const {
    if (minValue == maxValue) return 0.f;
    // A reversed range works too: from 10 to 0, a value of 2 gives (2 - 10) / (0 - 10) = 0.8.
    return clamp01((value() - minValue) / (maxValue - minValue));
}

void Slider::setNormalizedValue(float t) {
    if (!std::isfinite(t)) return;
    setValue(minValue + (maxValue - minValue) * clamp01(t));
}

void Slider::setRange(float min, float max) {
    if (!std::isfinite(min) || !std::isfinite(max)) return;
    // Must be read before the bounds change, since value() clamps to the current range. Going from
    // 0..10 to 0..5 with a value of 8, a later read would already give 5 and no event would fire.
    float old = value();
    minValue = min;
    maxValue = max;
    value_ = constrain(value_);
    if (value_ != old) onValueChanged.invoke(value_);
}

void Slider::setFromPointer(Vec2 p) {
    EventSystem* es = gameObject().world().service<EventSystem>();
    UiQuad q = screenQuadOf(gameObject(), es ? es->screenSize() : Vec2(1280.f, 720.f));
    // Corners 0 to 1 follow the top edge and 3 to 0 the left edge upward. Taking the axis from the
    // corners makes the slider follow rotation and scale.
    Vec2 from = q.corners[0], to = q.corners[1];
    switch (direction) {
        case SliderDirection::LeftToRight: from = q.corners[0], to = q.corners[1]; break;
        case SliderDirection::RightToLeft: from = q.corners[1], to = q.corners[0]; break;
        case SliderDirection::BottomToTop: from = q.corners[3], to = q.corners[0]; break;
        case SliderDirection::TopToBottom: from = q.corners[0], to = q.corners[3]; break;
    }
    Vec2 axis = to - from;
    float len2 = glm::dot(axis, axis);
    // A quad of zero length, as for a slider outside any canvas, leaves the value alone instead of
    // dividing by zero.
    if (!(len2 > 0)) return;
    // Projects the pointer onto the axis: 50 px along a 200 px slider gives 50 * 200 / 40000 =
    // 0.25. Points beyond the ends are clamped by the setter.
    setNormalizedValue(glm::dot(p - from, axis) / len2);
}

void Slider::onPointerDown(const PointerEvent& e) {
    if (isInteractable()) setFromPointer(e.position);
}

void Slider::onDrag(const PointerEvent& e) {
    if (isInteractable()) setFromPointer(e.position);
}

void Slider::reflect(Reflector<Slider>& r) {
    auto base = r.base<Selectable>();
    reflectSelectable(base);
    r.field("minValue", &Slider::minValue)
        .field("maxValue", &Slider::maxValue)
        .field("wholeNumbers", &Slider::wholeNumbers)
        .field("direction", &Slider::direction)
        .field("value", &Slider::value_)
        .op("SetValue", &Slider::setValue);
}

// ---- Toggle ----

void Toggle::applyGraphic() {
    if (Graphic* g = graphic.get()) g->setEnabled(isOn_);
}

void Toggle::setIsOn(bool on) {
    if (on == isOn_) return;
    isOn_ = on;
    applyGraphic();
    onValueChanged.invoke(isOn_);
}

void Toggle::setIsOnWithoutNotify(bool on) {
    // Has no early return for an equal value, so a call also brings the graphic back in line with
    // the state.
    isOn_ = on;
    applyGraphic();
}

void Toggle::onPointerClick(const PointerEvent&) {
    if (isInteractable()) setIsOn(!isOn_);
}

void Toggle::reflect(Reflector<Toggle>& r) {
    auto base = r.base<Selectable>();
    reflectSelectable(base);
    r.field("isOn", &Toggle::isOn_).op("SetIsOn", &Toggle::setIsOn);
}

// ---- InputField ----

namespace {
// Bytes of the first n code points of a UTF-8 string.
size_t prefixBytes(const std::string& s, size_t n) {
    // Each step takes one byte and the continuation bytes (10xxxxxx) after it, so the cut never
    // falls inside a well-formed character.
    size_t i = 0, count = 0;
    while (i < s.size() && count < n) {
        ++i;
        while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
        ++count;
    }
    return i;
}
}  // namespace

std::string InputField::limited(std::string t) const {
    if (characterLimit > 0) t.resize(prefixBytes(t, static_cast<size_t>(characterLimit)));
    return t;
}

void InputField::setText(std::string t) {
    t = limited(std::move(t));
    // Comparing after the cut means that typing at the limit fires no event.
    if (t == text_) return;
    text_ = std::move(t);
    onValueChanged.invoke(text_);
}

void InputField::activateInputField() {
    if (!isInteractable() || focused_) return;
    focused_ = true;
    if (EventSystem* es = gameObject().world().service<EventSystem>())
        if (es->currentSelectedGameObject() != &gameObject()) es->setSelectedGameObject(&gameObject());
}

void InputField::deactivateInputField() {
    if (!focused_) return;
    // Cleared before the event, so a listener that ends editing again, for example by disabling
    // the field, does not fire onEndEdit twice.
    focused_ = false;
    onEndEdit.invoke(text_);
}

void InputField::onPointerClick(const PointerEvent&) { activateInputField(); }
void InputField::onDeselect() { deactivateInputField(); }
void InputField::onDisable() { deactivateInputField(); }

void InputField::update() {
    if (!focused_) return;
    const Input* in = gameObject().world().service<Input>();
    if (!in) return;
    // Typing and Backspace edit a copy that reaches setText once, so a frame fires at most one
    // change event from here.
    std::string t = text_;
    // Control characters are dropped; the unsigned cast keeps UTF-8 bytes from 0x80 up, which may
    // be negative as char.
    for (char c : in->inputString())
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f) t += c;
    if (in->getKeyDown(Key::Backspace) && !t.empty()) {
        // Steps back over continuation bytes to the lead byte, so Backspace removes a whole code
        // point.
        size_t i = t.size() - 1;
        while (i > 0 && (static_cast<unsigned char>(t[i]) & 0xC0) == 0x80) --i;
        t.resize(i);
    }
    setText(std::move(t));
    // Comes after setText so that onEndEdit carries this frame's typing.
    if (in->getKeyDown(Key::Return) || in->getKeyDown(Key::Escape)) deactivateInputField();
}

void InputField::reflect(Reflector<InputField>& r) {
    auto base = r.base<Selectable>();
    reflectSelectable(base);
    r.field("text", &InputField::text_).field("characterLimit", &InputField::characterLimit);
}

}  // namespace fl
