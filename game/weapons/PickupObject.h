#pragma once
// An object that goes away on its own a few seconds after it appears (impact marks, spent effects).

#include "engine/core/game_object.h"
#include "engine/core/world.h"

class PickupObject : public fl::Behaviour<PickupObject> {
public:
    int destroyTime = 4;  // seconds

    void start() override { world().destroy(gameObject(), static_cast<float>(destroyTime)); }

    static void reflect(fl::Reflector<PickupObject>& r) { r.field("destroyTime", &PickupObject::destroyTime); }
};
