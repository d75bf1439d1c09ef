/*
 * Turns a displayed model, idly and by hand. update() watches the pointer and calls OnMouseDown()
 * when a press lands on the model and OnMouseUp() once the button is no longer down. isRotating
 * carries that state to lateUpdate(), which applies the idle turn and, during a hold, the drag
 * since the last frame. Press and release are a pair: the release must undo exactly what the press
 * did to position and scale.
 */
#include "game/menu/WeaponPointHandler.h"

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/physics/physics_world.h"
#include "engine/render/render_components.h"
#include "engine/ui/event_system.h"

using namespace fl;

namespace modelTurn {

void idle(Transform& model, Vec3 rotation, float speed, float dt) { model.rotate(rotation * speed * dt, Space::Self); }

void drag(Transform& model, Vec2 offset, float sensitivity) {
    // Window y grows downward, so subtracting it counts upward movement: an offset of (10, -4) at
    // sensitivity 0.5 gives -(10 + 4) * 0.5 = -7 degrees.
    const float turn = -(offset.x - offset.y) * sensitivity;
    if (turn != 0) model.rotate(Vec3(0.f, turn, 0.f), Space::Self);
}

bool pointerOnModel(World& w, GameObject& model, Vec2 screen) {
    const EventSystem* events = w.service<EventSystem>();
    if (events && events->raycast(w, screen)) return false;
    const Camera* cam = Camera::main(w);
    const PhysicsWorld* physics = w.service<PhysicsWorld>();
    if (!cam || !physics) return false;
    const Ray ray = cam->screenPointToRay(screen, events ? events->screenSize() : Vec2(1280.f, 720.f));
    RaycastHit hit;
    if (!physics->raycast(ray.origin, ray.direction, hit, cam->farClipPlane, kAllLayers)) return false;
    // Climbs from the object that was hit towards the root, so a collider on a child part counts
    // as the model.
    for (const Transform* t = hit.gameObject ? &hit.gameObject->transform() : nullptr; t; t = t->parent())
        if (&t->gameObject() == &model) return true;
    return false;
}

}  // namespace modelTurn

void WeaponPointHandler::OnMouseDown() {
    if (GameObject* c = Canvas.get()) c->setActive(false);
    OrignalPos = transform().position();
    transform().setLocalScale(transform().localScale() + Vec3(Scale));
    isRotating = true;
    // The drag is measured from the press point; a reference left from an earlier hold would make
    // the model jump.
    if (const Input* in = world().service<Input>()) reference_ = in->mousePosition();
}

void WeaponPointHandler::OnMouseUp() {
    // onDisable() calls this with or without a hold; going on without one would take off scale
    // that was never added.
    if (!isRotating) return;
    if (GameObject* c = Canvas.get()) c->setActive(true);
    transform().setPosition(OrignalPos);
    transform().setLocalScale(transform().localScale() - Vec3(Scale));
    isRotating = false;
}

void WeaponPointHandler::update() {
    const Input* in = world().service<Input>();
    if (!in) return;
    if (!isRotating && in->getMouseButtonDown(0) && modelTurn::pointerOnModel(world(), gameObject(), in->mousePosition())) OnMouseDown();
    else if (isRotating && !in->getMouseButton(0)) OnMouseUp();
}

void WeaponPointHandler::lateUpdate() {
    modelTurn::idle(transform(), ObjectRotation, RotationSpeed, time().deltaTime());
    if (!isRotating) return;
    if (const Input* in = world().service<Input>()) {
        const Vec2 now = in->mousePosition();
        modelTurn::drag(transform(), now - reference_, _sensitivity);
        // Moving the reference along makes each frame turn by its own movement only, not by the
        // whole drag again.
        reference_ = now;
    }
}

// A model hidden while held (paging on) lets go, so the canvas comes back.
void WeaponPointHandler::onDisable() { OnMouseUp(); }

void WeaponPointHandler::reflect(Reflector<WeaponPointHandler>& r) {
    r.field("Scale", &WeaponPointHandler::Scale)
        .field("RotationSpeed", &WeaponPointHandler::RotationSpeed)
        .field("ObjectRotation", &WeaponPointHandler::ObjectRotation)
        .field("_sensitivity", &WeaponPointHandler::_sensitivity)
        .field("OrignalPos", &WeaponPointHandler::OrignalPos)
        .field("isRotating", &WeaponPointHandler::isRotating)
        .op("OnMouseDown", &WeaponPointHandler::OnMouseDown)
        .op("OnMouseUp", &WeaponPointHandler::OnMouseUp);
}
