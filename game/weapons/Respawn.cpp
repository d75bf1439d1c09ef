#include "game/weapons/Respawn.h"

#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"

void Respawn::onTriggerEnter(fl::Collider& other) {
    fl::GameObject* node = RespawnNode.get();
    if (!node || other.isTrigger) return;
    // What moves: a character's own object, or the body a collider belongs to.
    fl::GameObject* mover = nullptr;
    if (dynamic_cast<fl::CharacterController*>(&other)) mover = &other.gameObject();
    else if (fl::Rigidbody* body = other.attachedRigidbody()) mover = &body->gameObject();
    if (!mover) return;
    mover->transform().setPosition(node->transform().position());
}
