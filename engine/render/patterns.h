#pragma once
// Procedural surface textures, generated when the client starts: one tileable image per surface
// pattern (concrete, metal, painted metal, wood, sand, snow, rust, fabric, skin, brick, asphalt,
// grass). Each covers kPatternMetres × kPatternMetres of surface. Its colour is a detail that
// multiplies the material's base colour (128 leaves it as it is), its alpha a factor on the
// roughness (128 keeps it), so one pattern serves every colour of its kind of surface.

#include <cstdint>
#include <vector>

#include "engine/render/mesh.h"

namespace fl {

inline constexpr float kPatternMetres = 2.f;

struct PatternImage {
    int size = 0;                 // width and height, pixels
    std::vector<uint8_t> pixels;  // RGBA rows, size × size × 4
};

// The image of one pattern at `size` pixels square (a power of two from 8 to 2048). Any other size,
// or SurfacePattern::None, is refused with one log line ("render") and gives an empty image.
PatternImage generatePattern(SurfacePattern pattern, int size);

}  // namespace fl
