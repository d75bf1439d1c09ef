#pragma once
// Respawn: a trigger volume that sends whatever falls into it back to RespawnNode's position: the
// player (by its character controller) or a loose body (its rigid body, whose velocity is kept).
// Colliders that do not move (the level's statics) are left where they are.

#include "engine/core/game_object.h"

class Respawn : public fl::Behaviour<Respawn> {
public:
    fl::Handle<fl::GameObject> RespawnNode;

    void onTriggerEnter(fl::Collider& other) override;

    static void reflect(fl::Reflector<Respawn>&) {}
};
