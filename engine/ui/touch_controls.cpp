/*
 * Feeds on-screen controls into the input layer: a joystick sets two axes, a look area adds drag
 * deltas, and a button presses and releases an input. The lookups in awake report unknown names
 * early; the indices are looked up again before use. Joystick and button follow one pointer at a
 * time through pointer_, and lifting that pointer or disabling the control returns the input to
 * rest.
 */
#include "engine/ui/touch_controls.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/input/touch_input.h"

namespace fl {
namespace {

// Gives -1 both for an unknown name and for a world without an Input service, but logs only the
// first.
int resolveInput(const Component& c, const std::string& name) {
    Input* in = c.gameObject().world().service<Input>();
    if (!in) return -1;
    int i = in->indexOf(name);
    if (i < 0) logError("ui", str(c.gameObject().path(), ": touch control names unknown input \"", name, "\""));
    return i;
}

// The index by the control's current name (scenes may rename after creation); -1 when unknown.
int indexNow(const Component& c, const std::string& name) {
    Input* in = c.gameObject().world().service<Input>();
    return in ? in->indexOf(name) : -1;
}

TouchInput* touchOf(const Component& c) {
    Input* in = c.gameObject().world().service<Input>();
    return in ? &in->touch() : nullptr;
}

float scaleOf(const Component& c) {
    EventSystem* es = c.gameObject().world().service<EventSystem>();
    Canvas* canvas = canvasOf(c.gameObject());
    return canvas && es ? canvas->scaleFactor(es->screenSize()) : 1.f;
}

}  // namespace

// ---- Joystick ----

void TouchJoystick::awake() {
    h_ = resolveInput(*this, horizontalAxis);
    v_ = resolveInput(*this, verticalAxis);
}

void TouchJoystick::setValue(Vec2 v) {
    value_ = v;
    h_ = indexNow(*this, horizontalAxis);
    v_ = indexNow(*this, verticalAxis);
    if (TouchInput* t = touchOf(*this)) {
        t->setAxis(h_, v.x);
        t->setAxis(v_, v.y);
    }
    // The knob's y is negated because anchoredPosition grows downward: v = (0, 1) with a radius of
    // 80 puts it at (0, -80).
    if (RectTransform* k = knob.get()) k->anchoredPosition = Vec2(v.x, -v.y) * radius;
}

void TouchJoystick::onPointerDown(const PointerEvent& e) {
    // A negative pointer_ means the stick is free. A second finger is ignored while the first
    // holds it, and an unknown axis name keeps it from being taken at all.
    if (pointer_ >= 0 || indexNow(*this, horizontalAxis) < 0 || indexNow(*this, verticalAxis) < 0) return;
    pointer_ = e.pointerId;
    EventSystem* es = gameObject().world().service<EventSystem>();
    // The centre is measured once per touch and stays fixed during the drag. Deflection counts
    // from it and not from where the finger landed, so a press off centre moves the stick at once.
    center_ = screenQuadOf(gameObject(), es ? es->screenSize() : Vec2(1280.f, 720.f)).center();
    onDrag(e);
}

void TouchJoystick::onDrag(const PointerEvent& e) {
    if (e.pointerId != pointer_) return;
    // The radius is in canvas units and the pointer in pixels: a radius of 80 at scale 2 reaches
    // 160 px, so 80 px to the right gives 0.5.
    float reach = radius * scaleOf(*this);
    if (!(reach > 0)) return;
    Vec2 d = (e.position - center_) / reach;
    d.y = -d.y;  // the screen's y grows downward; "Vertical" is forward-positive
    float len = glm::length(d);
    // Limits the stick to the unit circle and keeps its direction: (1, 1) becomes about (0.71,
    // 0.71).
    if (len > 1.f) d /= len;
    setValue(d);
}

void TouchJoystick::onPointerUp(const PointerEvent& e) {
    if (e.pointerId != pointer_) return;
    pointer_ = -1;
    setValue(Vec2(0.f));
}

void TouchJoystick::onDisable() {
    // An idle, centred stick writes nothing to the axes. Otherwise zero is sent here, as the
    // control is disabled without waiting for a pointer-up.
    if (pointer_ < 0 && value_ == Vec2(0.f)) return;
    pointer_ = -1;
    setValue(Vec2(0.f));
}

void TouchJoystick::reflect(Reflector<TouchJoystick>& r) {
    r.field("horizontalAxis", &TouchJoystick::horizontalAxis)
        .field("verticalAxis", &TouchJoystick::verticalAxis)
        .field("radius", &TouchJoystick::radius);
}

// ---- Look area ----

void TouchLookArea::awake() {
    x_ = resolveInput(*this, xAxis);
    y_ = resolveInput(*this, yAxis);
}

void TouchLookArea::onDrag(const PointerEvent& e) {
    TouchInput* t = touchOf(*this);
    if (!t) return;
    x_ = indexNow(*this, xAxis);
    y_ = indexNow(*this, yAxis);
    t->addDelta(x_, e.delta.x * sensitivity);
    // Negated because screen y grows downward, so an upward drag adds a positive amount for a
    // positive sensitivity.
    t->addDelta(y_, -e.delta.y * sensitivity);
}

void TouchLookArea::reflect(Reflector<TouchLookArea>& r) {
    r.field("xAxis", &TouchLookArea::xAxis).field("yAxis", &TouchLookArea::yAxis).field("sensitivity", &TouchLookArea::sensitivity);
}

// ---- Button ----

void TouchButton::awake() { index_ = resolveInput(*this, button); }

void TouchButton::onPointerDown(const PointerEvent& e) {
    if (pointer_ >= 0) return;
    index_ = indexNow(*this, button);  // released by this same index
    if (index_ < 0) return;
    pointer_ = e.pointerId;
    if (TouchInput* t = touchOf(*this)) t->press(index_);
}

void TouchButton::onPointerUp(const PointerEvent& e) {
    if (e.pointerId != pointer_) return;
    pointer_ = -1;
    if (TouchInput* t = touchOf(*this)) t->releasePress(index_);
}

void TouchButton::onDisable() {
    // Releases only while held, so a press already ended by onPointerUp is not released twice.
    if (pointer_ < 0) return;
    pointer_ = -1;
    if (TouchInput* t = touchOf(*this)) t->releasePress(index_);
}

void TouchButton::reflect(Reflector<TouchButton>& r) { r.field("button", &TouchButton::button); }

}  // namespace fl
