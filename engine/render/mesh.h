#pragma once
// Meshes: triangle lists the renderer draws, shared between every renderer that shows them (one
// crate model for twenty crates). Built by code: the unit primitives here, richer models by
// content's model builder on top of MeshBuilder.
//
// Sections: surface patterns · vertices · Mesh · MeshBuilder · primitives.
//
// Conventions: positions in metres in the model's frame (+Y up, +Z forward); every triangle
// faces the way its vertex normals point (MeshBuilder orients them), so back faces can be culled.

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace fl {

// ---- Surface patterns ----

// The procedural textures the renderer generates at start-up, one per kind of surface. A pattern
// varies the base colour and roughness across the surface at about its real-world scale.
enum class SurfacePattern : uint8_t {
    None,
    Concrete,
    Metal,         // brushed bare metal
    PaintedMetal,  // paint with chips and wear
    Wood,          // planks with grain
    Sand,
    Snow,
    Rust,
    Fabric,        // woven cloth, canvas
    Skin,
    Brick,
    Asphalt,
    Grass,
};
inline constexpr int kSurfacePatternCount = 13;

// ---- Vertices ----

struct MeshVertex {
    Vec3 position{0.f};
    Vec3 normal{0.f, 1.f, 0.f};
    Vec2 uv{0.f};  // metres along the surface, for the pattern
    std::array<uint8_t, 4> color{255, 255, 255, 255};  // sRGB as painted, multiplies the renderer's colour
    // roughness (0 mirror, 255 matte), metalness, pattern (SurfacePattern), emission (255: 8 × colour)
    std::array<uint8_t, 4> material{200, 0, 0, 0};
};

// The byte forms of a vertex's paint.
std::array<uint8_t, 4> colorBytes(Vec4 srgb);
std::array<uint8_t, 4> materialBytes(float roughness, float metalness, SurfacePattern pattern, float emission);

// ---- Mesh ----

class Mesh {
public:
    // Checks and takes the data. No vertices, no whole triangle, an index past the vertices or a
    // position that is not a number refuses the mesh with one log line ("render") and gives null.
    // vertexMaterials: the vertices carry their own colour, roughness, metalness and pattern
    // (a model painted part by part); otherwise the renderer's material applies to all of it.
    static std::shared_ptr<const Mesh> create(std::string name, std::vector<MeshVertex> vertices,
                                              std::vector<uint32_t> indices, bool vertexMaterials);

    const std::string& name() const { return name_; }
    const std::vector<MeshVertex>& vertices() const { return vertices_; }
    const std::vector<uint32_t>& indices() const { return indices_; }
    int triangleCount() const { return static_cast<int>(indices_.size() / 3); }
    bool vertexMaterials() const { return vertexMaterials_; }
    Vec3 boundsMin() const { return min_; }
    Vec3 boundsMax() const { return max_; }
    // Radius of the sphere around the model's origin that holds every vertex.
    float radius() const { return radius_; }

    // A cheaper copy for when the model is small on screen: vertices snapped together on a grid
    // of kCoarseCells across the model's longest side, triangles that collapse dropped, the rest
    // flat-shaded in their own paint. Made on first request; null when it would not save at least
    // a third of the triangles (then the mesh itself serves).
    static constexpr int kCoarseCells = 8;
    static constexpr int kCoarseFromTriangles = 150;  // smaller meshes are not worth a copy
    const std::shared_ptr<const Mesh>& coarse() const;

    // A lighter model of the same thing made by whoever built this one (bevels left sharp, fewer
    // sides on round parts, small parts left out), drawn instead wherever what it leaves out
    // (`lighterDetail` metres) would cover less than a pixel or two. Null when there is none.
    // Gives a copy of `full` carrying `lighter`; `full` itself when either is null.
    static std::shared_ptr<const Mesh> withLighter(const std::shared_ptr<const Mesh>& full, std::shared_ptr<const Mesh> lighter,
                                                   float lighterDetail);
    const std::shared_ptr<const Mesh>& lighter() const { return lighter_; }
    float lighterDetail() const { return lighterDetail_; }

private:
    Mesh() = default;
    std::string name_;
    std::vector<MeshVertex> vertices_;
    std::vector<uint32_t> indices_;
    bool vertexMaterials_ = false;
    Vec3 min_{0.f}, max_{0.f};
    float radius_ = 0;
    mutable std::once_flag coarseOnce_;
    mutable std::shared_ptr<const Mesh> coarse_;
    std::shared_ptr<const Mesh> lighter_;
    float lighterDetail_ = 0;
};

// ---- MeshBuilder ----

// Collects vertices and triangles. Triangles are wound to face the way their vertices' normals
// point, so callers never think about winding; degenerate ones are dropped.
class MeshBuilder {
public:
    uint32_t vertex(const MeshVertex& v);
    uint32_t vertex(Vec3 position, Vec3 normal, Vec2 uv = Vec2(0.f));
    void triangle(uint32_t a, uint32_t b, uint32_t c);
    void quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) { triangle(a, b, c), triangle(a, c, d); }
    // Appends another builder's geometry, each vertex moved by `transform` (normals by its rotation
    // and scale). A mirroring transform keeps the triangles facing outward.
    void append(const MeshBuilder& other, const Mat4& transform = Mat4(1.f));

    size_t vertexCount() const { return vertices_.size(); }
    std::vector<MeshVertex>& vertices() { return vertices_; }
    const std::vector<MeshVertex>& vertices() const { return vertices_; }
    const std::vector<uint32_t>& indices() const { return indices_; }

    std::shared_ptr<const Mesh> build(std::string name, bool vertexMaterials) const;

private:
    std::vector<MeshVertex> vertices_;
    std::vector<uint32_t> indices_;
};

// ---- Primitives ----

// Unit-sized shapes centred on the origin: box 1 × 1 × 1, sphere diameter 1, capsule and cylinder
// 2 tall with radius 0.5 (along Y), plane 10 × 10 in X and Z facing +Y. Built once and shared.
// Their uv is in the unit shape's own units; the renderer lays patterns on them by position.
enum class PrimitiveMesh { Box, Sphere, Capsule, Cylinder, Plane };
inline constexpr int kPrimitiveMeshCount = 5;

const std::shared_ptr<const Mesh>& primitiveMesh(PrimitiveMesh kind);

}  // namespace fl
