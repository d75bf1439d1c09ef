#pragma once
// Lamp light carried at the vertices: the light that lamps standing still throw on a surface
// standing still, worked out once on the CPU, so the pixels of that surface pay nothing for it.
//
// A surface's own triangles are often far bigger than a lamp's pool of light (the yard's ground
// is one box), so the mesh is first split where the light changes across a triangle more than
// straight-line blending between its corners would show. Edges are split by where they lie, not
// by which triangle owns them, so the faces on both sides of an edge split it alike and no crack
// opens between them. The light at a point is what the lit shader adds for a point or spot light:
// colour × (1 − distance / range)² × the cosine toward the light, softened at a spot light's rim.

#include <cstdint>
#include <span>
#include <vector>

#include "engine/render/mesh.h"
#include "engine/render/render_frame.h"

namespace fl {

struct LightBakeSettings {
    float minEdge = 0.6f;       // metres: edges this short are never split
    // Edges facing a lamp and longer than this, or this share of its range, are split regardless.
    float maxEdge = 4.f;
    float maxEdgeOfReach = 0.4f;
    float tolerance = 0.04f;    // how far blending may miss, as a share of the brightest lamp
    int maxTriangles = 12000;   // splitting stops once the mesh has this many
};

struct BakedMesh {
    std::vector<MeshVertex> vertices;  // the mesh's own frame, as the source mesh
    std::vector<uint32_t> indices;
    std::vector<Vec3> light;           // linear light at each vertex, before the surface's colour
    std::vector<float> dimmed;         // the dimmed lamp's light at each vertex, per unit of its colour
};

// The lamps' light on the mesh placed by `model`, split as above. An empty mesh or a model that
// flattens it gives an empty result. `dimmed`, when given, is a lamp that stays put while its
// brightness changes (a flickering bulb): its share is kept apart, per unit of colour, for the
// renderer to scale each frame; the mesh is split for it at the colour it has now.
BakedMesh bakeLocalLights(const Mesh& mesh, const Mat4& model, std::span<const LocalLightData> lights,
                          const LocalLightData* dimmed = nullptr, const LightBakeSettings& settings = {});

// The light one lamp throws on a point with that normal (world space).
Vec3 localLightAt(const LocalLightData& light, Vec3 point, Vec3 normal);

}  // namespace fl
