#pragma once
// The aim highlight of an enemy soldier: sits on the object of the soldier's renderer and draws an
// outline while it is enabled. Weapons switch it on while the crosshair rests on the soldier.

#include "engine/core/game_object.h"

class Outline : public fl::Behaviour<Outline> {
public:
    fl::Vec3 color{1.f, 0.2f, 0.2f};
    float width = 2.f;

    static void reflect(fl::Reflector<Outline>& r) { r.field("color", &Outline::color).field("width", &Outline::width); }
};
