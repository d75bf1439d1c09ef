#include "engine/render/mesh.h"

// Sections: vertex bytes · Mesh · MeshBuilder · primitives.

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "engine/core/log.h"

namespace fl {

namespace {
constexpr float kPi = 3.14159265358979f;

uint8_t unorm8(float v) {
    if (!std::isfinite(v)) return 0;
    return static_cast<uint8_t>(std::lround(std::clamp(std::isfinite(v) ? v : 0.f, 0.f, 1.f) * 255.f));
}
}  // namespace

// ---- Vertex bytes ----

std::array<uint8_t, 4> colorBytes(Vec4 c) { return {unorm8(c.r), unorm8(c.g), unorm8(c.b), unorm8(c.a)}; }

// Emission is stored as a share of 8: 2 becomes 0.25 and then byte 64, and anything above 8
// saturates at 255. The pattern goes in as its plain number, unscaled.
std::array<uint8_t, 4> materialBytes(float roughness, float metalness, SurfacePattern pattern, float emission) {
    return {unorm8(roughness), unorm8(metalness), static_cast<uint8_t>(pattern), unorm8(emission / 8.f)};
}

// ---- Mesh ----

std::shared_ptr<const Mesh> Mesh::create(std::string name, std::vector<MeshVertex> vertices, std::vector<uint32_t> indices,
                                         bool vertexMaterials) {
    auto refuse = [&](const std::string& why) -> std::shared_ptr<const Mesh> {
        logError("render", str("mesh \"", name, "\" refused: ", why));
        return nullptr;
    };
    // Checked first because the bounds below start inside out and only make sense once a vertex
    // has been walked.
    if (vertices.empty()) return refuse("it has no vertices");
    if (indices.size() < 3) return refuse("it has no triangles");
    if (indices.size() % 3 != 0) return refuse(str(indices.size(), " indices are not whole triangles"));
    // Later code, such as coarse(), looks vertices up through these indices without checking them
    // again.
    for (uint32_t i : indices)
        if (i >= vertices.size()) return refuse(str("index ", i, " is past its ", vertices.size(), " vertices"));
    auto m = std::shared_ptr<Mesh>(new Mesh());
    // Kept in locals while the vertices are walked, so they stay in registers.
    Vec3 lo(1e30f), hi(-1e30f);
    float radius2 = 0;  // the root taken once: the largest root is the root of the largest square
    for (const MeshVertex& v : vertices) {
        // One sum tests all three coordinates, since an infinity or NaN in any of them leaves the
        // sum non-finite.
        if (!std::isfinite(v.position.x + v.position.y + v.position.z)) return refuse("a position is not a number");
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
        // Measured from the mesh's own origin, not the middle of its bounds, so geometry built off
        // centre gets a larger radius.
        radius2 = std::max(radius2, glm::dot(v.position, v.position));
    }
    m->min_ = lo, m->max_ = hi;
    m->radius_ = std::sqrt(radius2);
    // The moves come after the last possible refusal, because refuse() still reads the name.
    m->name_ = std::move(name);
    m->vertices_ = std::move(vertices);
    m->indices_ = std::move(indices);
    m->vertexMaterials_ = vertexMaterials;
    return m;
}

// Works on a copy, so holders of the full mesh see no change. Without a lighter mesh the full one
// comes back as it is, null included. The coarse version is not carried over; the copy works out
// its own when asked.
std::shared_ptr<const Mesh> Mesh::withLighter(const std::shared_ptr<const Mesh>& full, std::shared_ptr<const Mesh> lighter,
                                              float lighterDetail) {
    if (!full || !lighter) return full;
    auto m = std::shared_ptr<Mesh>(new Mesh());
    m->name_ = full->name_;
    m->vertices_ = full->vertices_;
    m->indices_ = full->indices_;
    m->vertexMaterials_ = full->vertexMaterials_;
    m->min_ = full->min_, m->max_ = full->max_;
    m->radius_ = full->radius_;
    m->lighter_ = std::move(lighter);
    m->lighterDetail_ = std::isfinite(lighterDetail) ? std::max(lighterDetail, 0.f) : 0.f;
    return m;
}

// Snaps vertices to a grid, merges those sharing a cell and keeps the triangles that survive. The
// result stays null when the mesh is too small, has no extent or would shrink too little. The
// once-flag covers that outcome too, so a failed attempt is not repeated, and threads asking at
// the same time wait for the first.
const std::shared_ptr<const Mesh>& Mesh::coarse() const {
    std::call_once(coarseOnce_, [this] {
        if (triangleCount() < kCoarseFromTriangles) return;
        const Vec3 extent = max_ - min_;
        // Sized by the longest side, so the cells are cubes and a thin mesh simply spans fewer of
        // them in its thin direction.
        const float cell = std::max(extent.x, std::max(extent.y, extent.z)) / float(kCoarseCells);
        if (!(cell > 0)) return;
        // Each vertex's grid cell, and where the vertices of a cell meet: their average.
        auto cellOf = [&](Vec3 p) {
            // Subtracting the minimum corner keeps the cell numbers from going negative, as the
            // unsigned packing needs; each axis has 21 bits before it would run into the next.
            Vec3 c = glm::floor((p - min_) / cell);
            return (uint64_t(c.x) << 42) | (uint64_t(c.y) << 21) | uint64_t(c.z);
        };
        std::unordered_map<uint64_t, uint32_t> clusterOfCell;
        std::vector<uint32_t> cluster(vertices_.size());
        std::vector<Vec3> sum;
        std::vector<int> count;
        for (size_t i = 0; i < vertices_.size(); ++i) {
            // The number offered is the next free cluster, and it is taken only if the cell is
            // new. The sums and counts must therefore grow together, right here.
            auto [it, fresh] = clusterOfCell.emplace(cellOf(vertices_[i].position), uint32_t(sum.size()));
            if (fresh) sum.emplace_back(0.f), count.push_back(0);
            cluster[i] = it->second;
            sum[it->second] += vertices_[i].position;
            ++count[it->second];
        }
        for (size_t c = 0; c < sum.size(); ++c) sum[c] /= float(count[c]);

        // Corners that share a cluster, a facing and a paint share a vertex.
        using Key = std::pair<uint64_t, uint64_t>;
        struct KeyHash {
            size_t operator()(const Key& k) const { return std::hash<uint64_t>()(k.first * 0x9E3779B97F4A7C15ull ^ k.second); }
        };
        std::vector<MeshVertex> verts;
        std::vector<uint32_t> idx;
        std::unordered_map<Key, uint32_t, KeyHash> shared;
        std::unordered_set<Key, KeyHash> faces;
        auto bytes = [](const std::array<uint8_t, 4>& b) { return uint64_t(b[0]) | uint64_t(b[1]) << 8 | uint64_t(b[2]) << 16 | uint64_t(b[3]) << 24; };
        auto q = [](float v) { return uint64_t(std::lround((std::clamp(v, -1.f, 1.f) + 1.f) * 15.f)); };  // 0..30
        for (size_t t = 0; t + 2 < indices_.size(); t += 3) {
            const uint32_t i[3] = {indices_[t], indices_[t + 1], indices_[t + 2]};
            const uint32_t c[3] = {cluster[i[0]], cluster[i[1]], cluster[i[2]]};
            // Two corners in one cluster leave only a line or a point.
            if (c[0] == c[1] || c[1] == c[2] || c[0] == c[2]) continue;
            Vec3 n = glm::cross(sum[c[1]] - sum[c[0]], sum[c[2]] - sum[c[0]]);
            const float len = glm::length(n);
            // Three separate clusters can still lie on one line, which gives no normal to divide
            // out.
            if (!(len > 1e-9f)) continue;
            n /= len;
            const Vec3 was = glm::cross(vertices_[i[1]].position - vertices_[i[0]].position,
                                        vertices_[i[2]].position - vertices_[i[0]].position);
            if (glm::dot(n, was) < 0) continue;  // turned inside out by the snapping
            // The same three clusters facing the same way twice would only fight over the pixels.
            std::array<uint32_t, 3> sorted{c[0], c[1], c[2]};
            std::sort(sorted.begin(), sorted.end());
            // Five bits per axis: a normal straight up gives 15, 30, 15. Nearly equal directions
            // usually fall together, while the two sides of a thin sheet stay apart.
            const uint64_t facing = q(n.x) | q(n.y) << 5 | q(n.z) << 10;
            // Sorting the corners makes the test independent of which one a triangle starts with.
            if (!faces.insert({uint64_t(sorted[0]) << 32 | sorted[1], uint64_t(sorted[2]) << 32 | facing}).second) continue;
            for (int k = 0; k < 3; ++k) {
                const MeshVertex& src = vertices_[i[k]];
                // Texture coordinates are not part of the key, so a shared vertex keeps those of
                // the first corner to reach it.
                const Key key{uint64_t(c[k]) << 32 | facing, bytes(src.color) << 32 | bytes(src.material)};
                auto [it, fresh] = shared.emplace(key, uint32_t(verts.size()));
                if (fresh) {
                    MeshVertex v = src;
                    v.position = sum[c[k]];
                    // The face's own normal replaces the smooth one, giving the coarse mesh flat
                    // shading.
                    v.normal = n;
                    verts.push_back(v);
                }
                idx.push_back(it->second);
            }
        }
        // Kept only at two thirds of the triangles or fewer: from 900, a result of 600 is kept and
        // 601 is dropped.
        if (idx.empty() || idx.size() * 3 > indices_.size() * 2) return;  // saves too little
        coarse_ = create(name_ + " (far)", std::move(verts), std::move(idx), vertexMaterials_);
    });
    return coarse_;
}

// ---- MeshBuilder ----

uint32_t MeshBuilder::vertex(const MeshVertex& v) {
    vertices_.push_back(v);
    return static_cast<uint32_t>(vertices_.size() - 1);
}

uint32_t MeshBuilder::vertex(Vec3 position, Vec3 normal, Vec2 uv) {
    MeshVertex v;
    v.position = position;
    v.normal = normal;
    v.uv = uv;
    return vertex(v);
}

// The vertices must already be added, with normals on the outward side: the corners are swapped
// when the winding disagrees with the sum of those normals, so callers may pass either order.
void MeshBuilder::triangle(uint32_t a, uint32_t b, uint32_t c) {
    const Vec3 pa = vertices_[a].position, pb = vertices_[b].position, pc = vertices_[c].position;
    Vec3 g = glm::cross(pb - pa, pc - pa);
    if (glm::dot(g, g) < 1e-16f) return;  // degenerate (a pole, a zero-length edge)
    if (glm::dot(g, vertices_[a].normal + vertices_[b].normal + vertices_[c].normal) < 0) std::swap(b, c);
    indices_.insert(indices_.end(), {a, b, c});
}

void MeshBuilder::append(const MeshBuilder& other, const Mat4& transform) {
    const uint32_t base = static_cast<uint32_t>(vertices_.size());
    // The inverse transpose keeps normals square to the surface under uneven scaling. Stretching x
    // by 2 turns the slope (1, -1, 0) into (2, -1, 0) and the normal (1, 1, 0) into (0.5, 1, 0),
    // still at right angles.
    const glm::mat3 normalMat = glm::transpose(glm::inverse(glm::mat3(transform)));
    for (MeshVertex v : other.vertices_) {
        v.position = Vec3(transform * Vec4(v.position, 1.f));
        Vec3 n = normalMat * v.normal;
        float len = glm::length(n);
        v.normal = len > 1e-8f ? n / len : Vec3(0, 1, 0);
        vertices_.push_back(v);
    }
    // Re-orient each triangle: a mirror flips the winding but not the transformed normals.
    for (size_t i = 0; i + 2 < other.indices_.size(); i += 3)
        triangle(base + other.indices_[i], base + other.indices_[i + 1], base + other.indices_[i + 2]);
}

// Passes copies, so the builder can be extended and built again. Null comes back if the geometry
// is refused.
std::shared_ptr<const Mesh> MeshBuilder::build(std::string name, bool vertexMaterials) const {
    return Mesh::create(std::move(name), vertices_, indices_, vertexMaterials);
}

// ---- Primitives ----

namespace {

// Each face has four vertices of its own, because corners shared between faces could not hold
// three different normals.
MeshBuilder makeBox() {
    MeshBuilder m;
    const Vec3 axes[3] = {kRight, kUp, kForward};
    for (int a = 0; a < 3; ++a)
        for (float s : {1.f, -1.f}) {
            Vec3 n = axes[a] * s, u = axes[(a + 1) % 3], v = axes[(a + 2) % 3];
            Vec3 c = n * 0.5f;
            uint32_t i0 = m.vertex(c - u * 0.5f - v * 0.5f, n, Vec2(0, 0)), i1 = m.vertex(c + u * 0.5f - v * 0.5f, n, Vec2(1, 0));
            uint32_t i2 = m.vertex(c + u * 0.5f + v * 0.5f, n, Vec2(1, 1)), i3 = m.vertex(c - u * 0.5f + v * 0.5f, n, Vec2(0, 1));
            m.quad(i0, i1, i2, i3);
        }
    return m;
}

// Latitude rings from the top pole down; `offset` lifts each ring (the capsule's two halves).
void addRings(MeshBuilder& m, const std::vector<std::pair<float, float>>& rings, int slices) {
    std::vector<uint32_t> prev;
    for (auto [phi, offset] : rings) {
        std::vector<uint32_t> ring;
        // One vertex more than there are slices: the last lies on the first but carries the far
        // end of the texture, which would otherwise run backwards across the final slice.
        for (int j = 0; j <= slices; ++j) {
            float th = 2.f * kPi * float(j) / float(slices);
            Vec3 n(std::sin(phi) * std::cos(th), std::cos(phi), std::sin(phi) * std::sin(th));
            // With a radius of 0.5, half the angle is the arc length, so the texture runs in the
            // mesh's units: about 3.14 around the equator.
            Vec3 p = n * 0.5f + Vec3(0, offset, 0);
            ring.push_back(m.vertex(p, n, Vec2(th * 0.5f, p.y)));
        }
        if (!prev.empty())
            for (int j = 0; j < slices; ++j) m.quad(prev[j], prev[j + 1], ring[j + 1], ring[j]);
        prev = std::move(ring);
    }
}

MeshBuilder makeSphere() {
    MeshBuilder m;
    std::vector<std::pair<float, float>> rings;
    const int stacks = 16;
    for (int i = 0; i <= stacks; ++i) rings.emplace_back(kPi * float(i) / stacks, 0.f);
    addRings(m, rings, 24);
    return m;
}

MeshBuilder makeCapsule() {
    MeshBuilder m;
    std::vector<std::pair<float, float>> rings;
    const int half = 6;
    for (int i = 0; i <= half; ++i) rings.emplace_back(kPi * 0.5f * float(i) / half, 0.5f);
    // Starts at the equator again, now lowered: the two equator rings, at +0.5 and -0.5, are
    // joined into the straight side. The whole stands 2 high, from -1 to 1.
    for (int i = half; i <= 2 * half; ++i) rings.emplace_back(kPi * 0.5f * float(i) / half, -0.5f);
    addRings(m, rings, 20);
    return m;
}

MeshBuilder makeCylinder() {
    MeshBuilder m;
    const int slices = 24;
    for (int j = 0; j < slices; ++j) {
        // The last slice ends at the full turn instead of wrapping to zero, so its texture carries
        // on to the seam.
        float t0 = 2.f * kPi * float(j) / slices, t1 = 2.f * kPi * float(j + 1) / slices;
        Vec3 n0(std::cos(t0), 0, std::sin(t0)), n1(std::cos(t1), 0, std::sin(t1));
        uint32_t a = m.vertex(n0 * 0.5f + Vec3(0, 1, 0), n0, Vec2(t0 * 0.5f, 1)), b = m.vertex(n1 * 0.5f + Vec3(0, 1, 0), n1, Vec2(t1 * 0.5f, 1));
        uint32_t c = m.vertex(n1 * 0.5f - Vec3(0, 1, 0), n1, Vec2(t1 * 0.5f, -1)), d = m.vertex(n0 * 0.5f - Vec3(0, 1, 0), n0, Vec2(t0 * 0.5f, -1));
        m.quad(a, b, c, d);
        // The caps repeat the rim positions with upright normals to keep the edge sharp. The same
        // corner order serves both ends, since triangle() turns whichever one faces the wrong way.
        for (float y : {1.f, -1.f}) {
            Vec3 n(0, y, 0);
            m.triangle(m.vertex(Vec3(0, y, 0), n, Vec2(0)), m.vertex(n0 * 0.5f + n, n, Vec2(n0.x, n0.z) * 0.5f),
                       m.vertex(n1 * 0.5f + n, n, Vec2(n1.x, n1.z) * 0.5f));
        }
    }
    return m;
}

// Ten units on a side, with texture coordinates equal to x and z, so a repeating texture covers
// one unit per tile.
MeshBuilder makePlane() {
    MeshBuilder m;
    Vec3 n = kUp;
    m.quad(m.vertex(Vec3(-5, 0, -5), n, Vec2(-5, -5)), m.vertex(Vec3(5, 0, -5), n, Vec2(5, -5)),
           m.vertex(Vec3(5, 0, 5), n, Vec2(5, 5)), m.vertex(Vec3(-5, 0, 5), n, Vec2(-5, 5)));
    return m;
}

}  // namespace

const std::shared_ptr<const Mesh>& primitiveMesh(PrimitiveMesh kind) {
    // Built on first use and never changed afterwards.
    static const std::array<std::shared_ptr<const Mesh>, kPrimitiveMeshCount> meshes = {
        makeBox().build("Box", false),         makeSphere().build("Sphere", false), makeCapsule().build("Capsule", false),
        makeCylinder().build("Cylinder", false), makePlane().build("Plane", false),
    };
    // The kind's number picks the entry, so the list's order has to follow the enum. A value out
    // of range gets the box, as does a negative one, which turns huge in the cast.
    size_t i = static_cast<size_t>(kind);
    return meshes[i < meshes.size() ? i : 0];
}

}  // namespace fl
