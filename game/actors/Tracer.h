#pragma once
// A tracer: a two-point line from the muzzle to where a shot landed, gone after a short life.

#include <array>

#include "engine/core/game_object.h"

class Tracer : public fl::Behaviour<Tracer> {
public:
    float life = 0.05f;  // seconds the line stays on screen
    std::array<fl::Vec3, 2> points{fl::Vec3(0.f), fl::Vec3(0.f)};

    // Sets one end of the line: 0 the start, 1 the end (other indices are a programmer error).
    void setPosition(int index, fl::Vec3 point);
    void start() override;

    static void reflect(fl::Reflector<Tracer>& r) { r.field("life", &Tracer::life); }
};
