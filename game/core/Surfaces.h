#pragma once
// The game's surfaces, each written once: the tag an object carries, the impact a shot leaves on it
// and how it is drawn. The weapons resolve hits with it, the content tags and draws its objects
// with it, and the renderer receives each surface's look (fl::SurfaceLook) through the mesh renderers.
//
// Sections: impacts · surfaces · lookups.
//
// A new surface is one row of kSurfaces (and, if it leaves a mark of its own, one Impact and one
// row of kImpacts); the static checks refuse a tag given twice or an impact row out of place.

#include <array>
#include <cstddef>
#include <string_view>

#include "engine/render/surface_look.h"

// ---- Impacts ----

// The marks a hit can leave; each names one impact template field of the hitscan component.
enum class Impact { normal, concrete, nodecal, metal, wood, water, glass, blood, melee };

struct ImpactRecord {
    Impact impact;
    std::string_view templateName;  // the template the content registers and wires in
    std::string_view burst;         // the particles it throws up and the mark it leaves
                                    // (content/effects: "metal", "flesh", ...)
};

// One row per Impact, in the enum's order.
inline constexpr std::array<ImpactRecord, 9> kImpacts = {{
    {Impact::normal, "ImpactNormal", "concrete"},
    {Impact::concrete, "ImpactConcrete", "concrete"},
    {Impact::nodecal, "ImpactNodecal", "nodecal"},
    {Impact::metal, "ImpactMetal", "metal"},
    {Impact::wood, "ImpactWood", "wood"},
    {Impact::water, "ImpactWater", "water"},
    {Impact::glass, "ImpactGlass", "glass"},
    {Impact::blood, "ImpactBlood", "flesh"},
    {Impact::melee, "ImpactMelee", "melee"},
}};

constexpr const ImpactRecord& impactRecord(Impact impact) { return kImpacts[static_cast<std::size_t>(impact)]; }

// ---- Surfaces ----

struct Surface {
    std::string_view tag;  // the object's tag
    Impact impact;         // what a shot leaves on it
    fl::SurfaceLook look;  // how it is drawn
};

// In the order a shot tests them: the first surface whose tag matches the hit object's wins.
// Looks: colour as seen, roughness, metalness, the pattern that breaks it up, and its scale.
using P = fl::SurfacePattern;
inline constexpr std::array<Surface, 10> kSurfaces = {{
    {"Untagged", Impact::normal, {{0.78f, 0.76f, 0.72f, 1.f}, 0.85f, 0.f, P::Concrete, 0.6f}},  // plaster
    {"concrete", Impact::concrete, {{0.62f, 0.61f, 0.59f, 1.f}, 0.9f, 0.f, P::Concrete, 1.f}},
    {"nodecal", Impact::nodecal, {{0.3f, 0.3f, 0.32f, 1.f}, 0.6f, 0.f, P::PaintedMetal, 1.f}},
    {"metal", Impact::metal, {{0.56f, 0.58f, 0.62f, 1.f}, 0.4f, 0.85f, P::Metal, 1.f}},
    {"wood", Impact::wood, {{0.62f, 0.45f, 0.28f, 1.f}, 0.8f, 0.f, P::Wood, 1.f}},
    {"water", Impact::water, {{0.2f, 0.4f, 0.55f, 0.7f}, 0.05f, 0.f, P::None, 1.f}},
    {"glass", Impact::glass, {{0.7f, 0.85f, 0.9f, 0.3f}, 0.05f, 0.2f, P::None, 1.f}},
    {"flesh", Impact::blood, {{0.75f, 0.52f, 0.45f, 1.f}, 0.7f, 0.f, P::Skin, 1.f}},
    {"sand", Impact::normal, {{0.76f, 0.64f, 0.45f, 1.f}, 0.95f, 0.f, P::Sand, 1.f}},
    {"snow", Impact::normal, {{0.9f, 0.92f, 0.95f, 1.f}, 0.7f, 0.f, P::Snow, 1.f}},
}};

// ---- Lookups ----

// The surface an object's tag names, or nullptr when the tag is not a surface.
constexpr const Surface* findSurface(std::string_view tag) {
    for (const Surface& s : kSurfaces)
        if (s.tag == tag) return &s;
    return nullptr;
}

// The surface of a tag, or the untagged surface for a tag that is not one (for drawing).
constexpr const Surface& surfaceOrDefault(std::string_view tag) {
    const Surface* s = findSurface(tag);
    return s ? *s : kSurfaces[0];
}

namespace detail {
constexpr bool impactRowsInOrder() {
    for (std::size_t i = 0; i < kImpacts.size(); ++i)
        if (static_cast<std::size_t>(kImpacts[i].impact) != i || kImpacts[i].templateName.empty()) return false;
    return true;
}
constexpr bool surfaceTagsUnique() {
    for (std::size_t i = 0; i < kSurfaces.size(); ++i)
        for (std::size_t j = i + 1; j < kSurfaces.size(); ++j)
            if (kSurfaces[i].tag == kSurfaces[j].tag) return false;
    return true;
}
}  // namespace detail

static_assert(detail::impactRowsInOrder(), "kImpacts needs one row per Impact, in the enum's order");
static_assert(detail::surfaceTagsUnique(), "a surface tag is listed twice in kSurfaces");
