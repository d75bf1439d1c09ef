#pragma once
// Drag-to-turn for the shop's weapon models: pressing the pointer on the model (its collider, seen
// through the main camera) hides the menu canvas, enlarges the model and starts turning it with the
// drag; releasing restores all of it. Every frame, after the updates, the model also turns idly.
//
// The turning rule is shared with CharacterRotate (modelTurn below).

#include "engine/core/game_object.h"
#include "engine/core/handle.h"

namespace modelTurn {

// Idle turn: rotates the model about its own axes by rotation × speed × dt degrees.
void idle(fl::Transform& model, fl::Vec3 rotation, float speed, float dt);
// Drag turn: turns the model about its own vertical axis by −(dx + dy) × sensitivity degrees,
// with dy measured upward (screen y grows downward here, so the window's dy is flipped).
void drag(fl::Transform& model, fl::Vec2 pointerOffset, float sensitivity);
// Whether the pointer at `screen` rests on a collider of `model` (or of its children) as the main
// camera sees it, with no UI control in front of it.
bool pointerOnModel(fl::World& world, fl::GameObject& model, fl::Vec2 screen);

}  // namespace modelTurn

class WeaponPointHandler : public fl::Behaviour<WeaponPointHandler> {
public:
    fl::Handle<fl::GameObject> Canvas;         // hidden while the model is held
    float Scale = 0.3f;                        // added to each axis of the model's scale while held
    float RotationSpeed = 0.6f;
    fl::Vec3 ObjectRotation{0.f, 30.f, 0.f};   // idle turn, degrees a second at speed 1
    float _sensitivity = 1.f;
    fl::Vec3 OrignalPos{0.f};
    bool isRotating = false;

    // Pointer press and release on the model, as the update finds them (tests call them directly).
    void OnMouseDown();
    void OnMouseUp();

    // Presses on the model start a hold (a press on a UI control does not); any release ends it.
    void update() override;
    void lateUpdate() override;
    void onDisable() override;

    static void reflect(fl::Reflector<WeaponPointHandler>& r);

private:
    fl::Vec2 reference_{0.f};
};
