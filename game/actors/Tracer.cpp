/*
 * Passes both ends to the line renderer whenever one is set, and has its object destroyed life
 * seconds after start().
 */
#include "game/actors/Tracer.h"

#include <cassert>

#include "engine/core/world.h"
#include "engine/render/render_components.h"

void Tracer::setPosition(int index, fl::Vec3 point) {
    assert(index == 0 || index == 1);
    points[static_cast<size_t>(index)] = point;
    if (auto* line = gameObject().getComponent<fl::LineRenderer>()) line->setPositions({points[0], points[1]});
}

void Tracer::start() { world().destroy(gameObject(), life); }
