/*
 * Enlarges a pressed model and hides a panel until release. Update polls the mouse for the model,
 * with held pairing press and release, while the pointer events serve a UI area and leave held
 * alone. Position is saved and put back outright, but scale is shifted by 3 both ways: 2 becomes
 * 5, then 2.
 */
#include "game/menu/PointHandler.h"

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "game/menu/WeaponPointHandler.h"

using namespace fl;

namespace {
void setActive(const Handle<GameObject>& h, bool on) {
    if (GameObject* o = h.get()) o->setActive(on);
}
}  // namespace

void PointHandler::OnMouseDown() {
    setActive(MainPanel, false);
    OrignalPos = transform().position();
    transform().setLocalScale(transform().localScale() + Vec3(3.f));
    held = true;
}

void PointHandler::OnMouseUp() {
    // Without a press there is no saved position to return to, and subtracting 3 would shrink the
    // model.
    if (!held) return;
    setActive(MainPanel, true);
    transform().setPosition(OrignalPos);
    transform().setLocalScale(transform().localScale() - Vec3(3.f));
    held = false;
}

void PointHandler::onPointerDown(const PointerEvent&) {
    setActive(MainPanel, false);
    setActive(bottom, false);
}

void PointHandler::onPointerUp(const PointerEvent&) {
    setActive(MainPanel, true);
    setActive(bottom, true);
}

void PointHandler::update() {
    const Input* in = world().service<Input>();
    if (!in) return;
    // Letting go anywhere ends the press, even with the pointer off the model.
    if (held && !in->getMouseButton(0)) {
        OnMouseUp();
        return;
    }
    if (!held && in->getMouseButtonDown(0) && modelTurn::pointerOnModel(world(), gameObject(), in->mousePosition())) OnMouseDown();
}

void PointHandler::reflect(Reflector<PointHandler>& r) {
    r.field("held", &PointHandler::held).op("OnMouseDown", &PointHandler::OnMouseDown).op("OnMouseUp", &PointHandler::OnMouseUp);
}
