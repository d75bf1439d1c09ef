#include "game/actors/Tracer.h"

#include <cassert>

#include "engine/core/world.h"

void Tracer::setPosition(int index, fl::Vec3 point) {
    assert(index == 0 || index == 1);
    points[static_cast<size_t>(index)] = point;
}

void Tracer::start() { world().destroy(gameObject(), life); }
