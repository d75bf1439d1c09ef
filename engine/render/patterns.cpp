/*
 * Builds an RGBA detail image by running one pattern function per texel and packing its result
 * into bytes. The dispatcher picks the function from the enum; the pattern functions layer hashed
 * lattice noise, sine waves and soft thresholds into factors close to 1, which multiply a
 * material's colour and roughness. Nothing is stored between calls, so the same pattern and size
 * give the same pixels. Tiling rests on whole numbers of cells and waves across the tile, so a
 * changed frequency must stay whole.
 */
#include "engine/render/patterns.h"

// Sections: tileable noise · the patterns · the image.

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"

namespace fl {

namespace {

// ---- Tileable noise ----

float hash(int x, int y, int seed) {
    // Unsigned arithmetic wraps on overflow, which the mixing relies on; the same products in
    // signed int would be undefined.
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + uint32_t(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    // Keeping 24 bits makes the value exact in a float, so the result stays in [0, 1) and never
    // rounds up to 1.
    return float(h & 0xffffff) / float(0x1000000);
}

// The remainder takes the sign of i, so the period is added and reduced again: wrap(-1, 4) goes
// -1, 3, 3. The period must be positive.
int wrap(int i, int period) { return ((i % period) + period) % period; }

// Value noise on a lattice of px × py cells across the tile, so it repeats at the tile's edges.
float noise2(float u, float v, int px, int py, int seed) {
    const float x = u * float(px), y = v * float(py);
    const int ix = int(std::floor(x)), iy = int(std::floor(y));
    float fx = x - float(ix), fy = y - float(iy);
    // Easing the fractions flattens the slope at the lattice points, which hides creases between
    // neighbouring cells.
    fx = fx * fx * (3 - 2 * fx), fy = fy * fy * (3 - 2 * fy);
    // Wrapping both indices makes the cell past the last column or row read the first one, so
    // opposite edges blend into each other.
    auto h = [&](int a, int b) { return hash(wrap(a, px), wrap(b, py), seed); };
    const float a = h(ix, iy) + (h(ix + 1, iy) - h(ix, iy)) * fx;
    const float b = h(ix, iy + 1) + (h(ix + 1, iy + 1) - h(ix, iy + 1)) * fx;
    return a + (b - a) * fy;
}

float noise(float u, float v, int period, int seed) { return noise2(u, v, period, period, seed); }

// Octaves of noise, each twice as fine and half as strong; in [0, 1] around 0.5.
float fbm2(float u, float v, int px, int py, int octaves, int seed) {
    float sum = 0, amp = 0.5f, norm = 0;
    for (int o = 0; o < octaves; ++o) {
        // Each octave gets its own seed, so the finer layers don't repeat the coarse one's lattice
        // values.
        sum += noise2(u, v, px, py, seed + o * 17) * amp;
        norm += amp;
        px *= 2, py *= 2;
        amp *= 0.5f;
    }
    // Dividing by the summed weights keeps the range the same for any octave count: three octaves
    // weigh 0.5 + 0.25 + 0.125 = 0.875. At least one octave is needed, or this is 0 / 0.
    return sum / norm;
}

float fbm(float u, float v, int period, int octaves, int seed) { return fbm2(u, v, period, period, octaves, seed); }

// The edges may be given in falling order for a ramp that goes down: smooth(1, 0.94, 0.97) gives t
// = 0.5 and returns 0.5. Equal edges would divide by zero.
float smooth(float e0, float e1, float x) {
    float t = std::clamp((x - e0) / (e1 - e0), 0.f, 1.f);
    return t * t * (3 - 2 * t);
}

struct Texel {
    Vec3 detail{1.f};  // multiplies the base colour
    float rough = 1;   // multiplies the roughness
};

// ---- The patterns ----

Texel concrete(float u, float v) {
    float big = fbm(u, v, 4, 3, 1), fine = fbm(u, v, 32, 3, 2);
    // Only the peaks of the noise pass the threshold, so pits are sparse spots, with a narrow ramp
    // softening their rims.
    float pits = smooth(0.78f, 0.84f, noise(u, v, 96, 3));
    float d = 0.86f + 0.22f * big + 0.14f * fine - 0.25f * pits;
    return {Vec3(d), 0.9f + 0.3f * fine};
}

// With 8 cells along u and 128 along v, a noise cell is 16 times as long as it is wide; doubling
// both keeps that ratio in the second octave.
Texel brushedMetal(float u, float v) {
    // Long streaks along u, a little wavering.
    float streak = fbm2(u, v, 8, 128, 2, 5);
    float blotch = fbm(u, v, 4, 2, 6);
    float d = 0.9f + 0.12f * streak + 0.1f * blotch;
    return {Vec3(d), 0.8f + 0.5f * streak};
}

Texel paintedMetal(float u, float v) {
    float wear = fbm(u, v, 8, 4, 7);
    // The narrow band from 0.7 to 0.73 gives chips a crisp edge; above it both colour and
    // roughness switch fully to the metal values.
    float chip = smooth(0.7f, 0.73f, wear);         // bare metal shows through
    float grime = fbm(u, v, 2, 3, 8);
    float d = (0.95f + 0.08f * fbm(u, v, 64, 2, 9)) * (1.f - 0.15f * grime);
    Vec3 c = glm::mix(Vec3(d), Vec3(0.8f, 0.78f, 0.76f), chip);
    return {c, glm::mix(0.9f, 0.6f, chip)};
}

Texel wood(float u, float v) {
    // Planks across v, each its own tone, with grain along u and dark gaps between.
    const int planks = 12;
    float pv = v * float(planks);
    int plank = int(std::floor(pv));
    float inPlank = pv - float(plank);
    float tone = 0.85f + 0.3f * hash(plank, 0, 11);
    // 48 waves over 12 planks put 4 grain lines on each plank. The noise bends them, and the plank
    // term shifts the phase so that grain doesn't run on across a gap.
    float grain = std::sin(6.2831853f * v * 48.f + fbm(u, v, 8, 3, 12) * 9.f + float(plank) * 7.f) * 0.5f + 0.5f;
    float knots = smooth(0.84f, 0.9f, noise(u + float(plank) * 0.37f, v, 16, 13));
    // The product is 1 inside the plank and falls to 0 at both sides. At inPlank = 0.03 the first
    // ramp is 0.5, so gap is 0.5 and the colour is multiplied by 0.7.
    float gap = 1.f - smooth(0.0f, 0.06f, inPlank) * smooth(1.0f, 0.94f, inPlank);
    float d = tone * (0.85f + 0.2f * grain) * (1.f - 0.15f * knots) * (1.f - 0.6f * gap);
    return {Vec3(d * 1.02f, d, d * 0.96f), 1.f + 0.2f * gap};
}

Texel sand(float u, float v) {
    float ripple = std::sin((v + 0.03f * fbm(u, v, 4, 2, 14)) * 6.2831853f * 18.f) * 0.5f + 0.5f;
    // Grains sit on a fixed 256 × 256 grid whatever the image size, so at 512 pixels each one
    // covers 2 × 2 texels.
    float grain = hash(int(u * 256.f), int(v * 256.f), 15);
    float d = 0.9f + 0.08f * ripple + 0.12f * (grain - 0.5f) + 0.1f * fbm(u, v, 4, 3, 16);
    return {Vec3(d), 1.f};
}

Texel snow(float u, float v) {
    float drift = fbm(u, v, 4, 4, 17);
    // Only hash values above 0.985, about 1.5% of the cells, sparkle at all.
    float sparkle = smooth(0.985f, 1.f, hash(int(u * 512.f), int(v * 512.f), 18));
    float d = 0.93f + 0.1f * drift + 0.15f * sparkle;
    return {Vec3(d * 0.98f, d, d * 1.02f), 1.f - 0.5f * sparkle};
}

Texel rust(float u, float v) {
    float patch = fbm(u, v, 4, 5, 19);
    float flake = fbm(u, v, 48, 2, 20);
    Vec3 orange(1.35f, 1.f, 0.8f), dark(0.95f, 0.8f, 0.72f);
    Vec3 c = glm::mix(dark, orange, smooth(0.35f, 0.7f, patch)) * (0.85f + 0.3f * flake);
    return {c, 1.1f};
}

Texel fabric(float u, float v) {
    // A plain weave: threads over and under, with a little slub.
    const float threads = 160.f;
    float wu = std::sin(u * threads * 3.1415927f), wv = std::sin(v * threads * 3.1415927f);
    // The product is positive where both sines share a sign, which gives a checkerboard of raised
    // and sunken crossings. 160 half waves make 80 full ones, so the sign also matches at the
    // tile's edge.
    float weave = (wu * wv) * 0.5f + 0.5f;
    float slub = fbm(u, v, 16, 2, 21);
    float d = 0.86f + 0.16f * weave + 0.12f * slub;
    return {Vec3(d), 1.f};
}

Texel skin(float u, float v) {
    float blotch = fbm(u, v, 8, 3, 22), pores = fbm(u, v, 128, 1, 23);
    return {Vec3(0.96f + 0.08f * blotch, 0.95f + 0.05f * blotch, 0.95f + 0.04f * blotch) * (0.97f + 0.06f * pores), 0.9f + 0.2f * pores};
}

Texel brick(float u, float v) {
    // 8 courses of bricks, each course half a brick along from the last, in mortar.
    const int courses = 8, perCourse = 4;
    float cv = v * float(courses);
    int course = int(std::floor(cv));
    // The even number of courses keeps the half-brick shift alternating across the top and bottom
    // edges too.
    float cu = u * float(perCourse) + (course % 2 ? 0.5f : 0.f);
    int index = int(std::floor(cu));
    float bu = cu - float(index), bv = cv - float(course);
    // Mortar is whatever lies outside the product of four ramps. The margin is a larger share in v
    // because a brick's cell is half as tall as it is wide.
    float mortar = 1.f - smooth(0.f, 0.05f, bu) * smooth(1.f, 0.95f, bu) * smooth(0.f, 0.08f, bv) * smooth(1.f, 0.92f, bv);
    // A shifted course cuts one brick at the tile's edge: at u = 0.9, cu is 4.1 and index 4, which
    // wraps to 0, so both halves get the same tone.
    float tone = 0.8f + 0.35f * hash(wrap(index, perCourse), course, 24);
    Vec3 b = Vec3(1.1f, 0.92f, 0.85f) * tone * (0.9f + 0.2f * fbm(u, v, 32, 2, 25));
    return {glm::mix(b, Vec3(1.25f, 1.25f, 1.2f), mortar), 1.f + 0.1f * mortar};
}

Texel asphalt(float u, float v) {
    float grit = hash(int(u * 512.f), int(v * 512.f), 26);
    float stones = smooth(0.9f, 0.95f, noise(u, v, 128, 27));
    float wear = fbm(u, v, 4, 3, 28);
    float d = 0.85f + 0.15f * grit + 0.3f * stones + 0.12f * wear;
    return {Vec3(d), 1.f - 0.2f * stones};
}

Texel grass(float u, float v) {
    float blades = fbm2(u, v, 64, 128, 2, 29);
    float patchy = fbm(u, v, 4, 3, 30);
    Vec3 c = Vec3(0.85f + 0.3f * patchy, 0.95f + 0.15f * blades, 0.8f) * (0.8f + 0.35f * blades);
    return {c, 1.f};
}

Texel sample(SurfacePattern p, float u, float v) {
    switch (p) {
        case SurfacePattern::Concrete: return concrete(u, v);
        case SurfacePattern::Metal: return brushedMetal(u, v);
        case SurfacePattern::PaintedMetal: return paintedMetal(u, v);
        case SurfacePattern::Wood: return wood(u, v);
        case SurfacePattern::Sand: return sand(u, v);
        case SurfacePattern::Snow: return snow(u, v);
        case SurfacePattern::Rust: return rust(u, v);
        case SurfacePattern::Fabric: return fabric(u, v);
        case SurfacePattern::Skin: return skin(u, v);
        case SurfacePattern::Brick: return brick(u, v);
        case SurfacePattern::Asphalt: return asphalt(u, v);
        case SurfacePattern::Grass: return grass(u, v);
        case SurfacePattern::None: break;
    }
    // The default texel is all ones, which leaves colour and roughness unchanged.
    return {};
}

// A factor of 1 becomes 128 and 1.5 becomes 192; factors from about 1.99 up saturate at 255.
// Clamping first keeps the cast in range.
uint8_t byteOf(float factor) { return static_cast<uint8_t>(std::lround(std::clamp(factor * 128.f, 0.f, 255.f))); }

}  // namespace

// ---- The image ----

PatternImage generatePattern(SurfacePattern pattern, int size) {
    PatternImage img;
    // A power of two shares no bits with the number below it: 256 & 255 is 0, while 96 & 95 is 64.
    // The range test rules out zero and negatives.
    const bool power = size >= 8 && size <= 2048 && (size & (size - 1)) == 0;
    const int index = static_cast<int>(pattern);
    if (!power || pattern == SurfacePattern::None || index < 0 || index >= kSurfacePatternCount) {
        logError("render", str("pattern texture ", index, " at ", size, " pixels refused: needs a pattern and a power of two from 8 to 2048"));
        return img;
    }
    img.size = size;
    img.pixels.resize(size_t(size) * size_t(size) * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Sampling texel centres keeps u and v strictly between 0 and 1, so grid and plank
            // indices stay in range, and the step across the tile's seam equals the step inside
            // it.
            Texel t = sample(pattern, (float(x) + 0.5f) / float(size), (float(y) + 0.5f) / float(size));
            uint8_t* p = &img.pixels[(size_t(y) * size_t(size) + size_t(x)) * 4];
            p[0] = byteOf(t.detail.r), p[1] = byteOf(t.detail.g), p[2] = byteOf(t.detail.b), p[3] = byteOf(t.rough);
        }
    return img;
}

}  // namespace fl
