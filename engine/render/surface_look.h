#pragma once
// What one kind of surface looks like wherever it is drawn. A game keeps one per surface of its
// own (concrete, metal, glass, ...) and hands it to every mesh renderer of that surface
// (MeshRenderer::setLook), so material parameters added here reach all of them at once.

#include "engine/core/math.h"

namespace fl {

struct SurfaceLook {
    Vec4 color{0.8f, 0.8f, 0.8f, 1.f};  // linear "r g b a"; alpha below 1: transparent
};

}  // namespace fl
