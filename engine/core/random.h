#pragma once
// One seedable random generator for the whole game (xoshiro128**, so a seed repeats exactly on
// every platform), and two-dimensional Perlin noise.

#include <array>
#include <cstdint>

#include "engine/core/math.h"

namespace fl {

class Random {
public:
    explicit Random(uint64_t seed = 0x5eed) { setSeed(seed); }
    void setSeed(uint64_t seed);

    uint32_t nextU32();
    // In [0, 1], both ends included.
    float value() { return unitFloat(nextU32()); }
    // Maps 32 random bits onto [0, 1]: the top 24 bits over 2^24 - 1 steps, so all-ones is exactly 1.
    static float unitFloat(uint32_t bits) {
        return static_cast<float>(bits >> 8) / static_cast<float>((1u << 24) - 1);
    }
    // In [min, max], both ends included (the ends may come in either order).
    float range(float min, float max);
    // In [min, max): the top is excluded; min when max <= min.
    int range(int min, int max);
    Vec3 insideUnitSphere();
    Vec3 onUnitSphere();
    Vec2 insideUnitCircle();
    // The generator's whole state: two generators that read the same give the same numbers from here.
    std::array<uint32_t, 4> state() const { return {s_[0], s_[1], s_[2], s_[3]}; }

private:
    uint32_t s_[4];
};

// Classic gradient noise sampled on a plane, in roughly [0, 1]; 0.5 at integer lattice points.
float perlinNoise(float x, float y);

}  // namespace fl
