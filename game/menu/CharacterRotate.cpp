/*
 * Turns the figure a little each frame and, while the pointer is held, adds the pointer's movement
 * since the previous reading. The reference position carries that reading from the press to the
 * next update and on from frame to frame.
 */
#include "game/menu/CharacterRotate.h"

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "game/menu/WeaponPointHandler.h"

using namespace fl;

void CharacterRotate::onPointerDown(const PointerEvent&) {
    isRotating = true;
    // Without a fresh reference the first drag step would include the distance from the previous
    // drag's end.
    if (const Input* in = world().service<Input>()) reference_ = in->mousePosition();
}

void CharacterRotate::onPointerUp(const PointerEvent&) { isRotating = false; }

void CharacterRotate::update() {
    GameObject* figure = Character.get();
    if (!figure) return;
    modelTurn::idle(figure->transform(), ObjectRotation, speed, time().deltaTime());
    if (!isRotating) return;
    if (const Input* in = world().service<Input>()) {
        const Vec2 now = in->mousePosition();
        modelTurn::drag(figure->transform(), now - reference_, _sensitivity);
        reference_ = now;
    }
}

void CharacterRotate::reflect(Reflector<CharacterRotate>& r) {
    r.field("speed", &CharacterRotate::speed)
        .field("ObjectRotation", &CharacterRotate::ObjectRotation)
        .field("_sensitivity", &CharacterRotate::_sensitivity)
        .field("isRotating", &CharacterRotate::isRotating);
}
