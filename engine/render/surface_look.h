#pragma once
// What one kind of surface looks like wherever it is drawn. A game keeps one per surface of its
// own (concrete, metal, glass, ...) and hands it to every mesh renderer of that surface
// (MeshRenderer::setLook), so material parameters added here reach all of them at once.

#include "engine/core/math.h"
#include "engine/render/mesh.h"

namespace fl {

// A small material: base colour, how rough and how metallic the surface is, light of its own,
// and the procedural pattern that breaks up the colour at the surface's real scale.
struct SurfaceLook {
    Vec4 color{0.8f, 0.8f, 0.8f, 1.f};  // "r g b a" as seen (sRGB); alpha below 1: transparent
    float roughness = 0.75f;              // 0 polished (sharp highlights) to 1 matte
    float metalness = 0.f;                // 0 plastic, paint, stone; 1 bare metal (tinted highlights)
    SurfacePattern pattern = SurfacePattern::None;
    float patternScale = 1.f;             // repeats of the pattern per metre, relative to its own size
    Vec3 emission{0.f};                   // light of its own, added after lighting
};

}  // namespace fl
