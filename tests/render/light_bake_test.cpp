#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <tuple>

#include "engine/render/light_bake.h"

namespace fl {
namespace {

LocalLightData pointLamp(Vec3 at, float range, Vec3 color = Vec3(2.f, 1.5f, 1.f)) {
    LocalLightData l;
    l.position = at;
    l.range = range;
    l.color = color;
    return l;
}

Vec3 worldOf(const Mat4& model, Vec3 p) { return Vec3(model * Vec4(p, 1.f)); }

// Each edge, by where its ends lie, and how many triangles use it: a closed mesh split without
// cracks uses every edge exactly twice.
std::map<std::tuple<long, long, long, long, long, long>, int> edgeUses(const BakedMesh& m) {
    std::map<std::tuple<long, long, long, long, long, long>, int> uses;
    auto q = [](float v) { return std::lround(v * 1e4f); };
    for (size_t i = 0; i < m.indices.size(); i += 3)
        for (int e = 0; e < 3; ++e) {
            Vec3 a = m.vertices[m.indices[i + size_t(e)]].position, b = m.vertices[m.indices[i + size_t((e + 1) % 3)]].position;
            auto ka = std::make_tuple(q(a.x), q(a.y), q(a.z)), kb = std::make_tuple(q(b.x), q(b.y), q(b.z));
            if (kb < ka) std::swap(ka, kb);
            ++uses[std::tuple_cat(ka, kb)];
        }
    return uses;
}

// The light blended across the baked top face at a point of it, as the renderer draws it.
bool blendedOnTop(const BakedMesh& m, const Mat4& model, Vec2 xz, Vec3& out) {
    for (size_t i = 0; i < m.indices.size(); i += 3) {
        const MeshVertex& va = m.vertices[m.indices[i]];
        if (va.normal.y < 0.99f) continue;
        const Vec3 a = worldOf(model, va.position), b = worldOf(model, m.vertices[m.indices[i + 1]].position),
                   c = worldOf(model, m.vertices[m.indices[i + 2]].position);
        const Vec2 p0(a.x, a.z), p1(b.x, b.z), p2(c.x, c.z);
        const float det = (p1.x - p0.x) * (p2.y - p0.y) - (p2.x - p0.x) * (p1.y - p0.y);
        if (std::fabs(det) < 1e-9f) continue;
        const float u = ((xz.x - p0.x) * (p2.y - p0.y) - (p2.x - p0.x) * (xz.y - p0.y)) / det;
        const float v = ((p1.x - p0.x) * (xz.y - p0.y) - (xz.x - p0.x) * (p1.y - p0.y)) / det;
        if (u < -1e-5f || v < -1e-5f || u + v > 1 + 1e-5f) continue;
        out = m.light[m.indices[i]] * (1 - u - v) + m.light[m.indices[i + 1]] * u + m.light[m.indices[i + 2]] * v;
        return true;
    }
    return false;
}

// The yard's ground is one box 40 m across; a lamp 3 m over it lights a pool 8 m round. The box
// is split where the pool is, the light at the corners is the lamp's, blending between them stays
// close to it everywhere on the ground, and no edge is left half split.
TEST(LightBake, AGroundBoxIsSplitUnderALampAndBlendsCloseToItsLight) {
    const Mat4 model = glm::translate(Mat4(1.f), Vec3(0, -0.5f, 0)) * glm::scale(Mat4(1.f), Vec3(40, 1, 40));
    const LocalLightData lamp = pointLamp(Vec3(5, 3, -4), 8);
    const LocalLightData lamps[] = {lamp};
    const Mesh& box = *primitiveMesh(PrimitiveMesh::Box);
    LightBakeSettings settings;
    const BakedMesh baked = bakeLocalLights(box, model, lamps, nullptr, settings);

    ASSERT_EQ(baked.vertices.size(), baked.light.size());
    EXPECT_GT(baked.indices.size(), box.indices().size() * 10);
    EXPECT_LE(baked.indices.size() / 3, size_t(settings.maxTriangles) + 4);
    for (size_t i = 0; i < baked.vertices.size(); ++i) {
        const Vec3 want = localLightAt(lamp, worldOf(model, baked.vertices[i].position), glm::normalize(baked.vertices[i].normal * Vec3(1.f / 40, 1, 1.f / 40)));
        ASSERT_LT(glm::distance(baked.light[i], want), 1e-4f) << i;
    }
    for (const auto& [edge, uses] : edgeUses(baked)) ASSERT_EQ(uses, 2);

    // Sample the ground on a grid: the error stays near the tolerance (two lamps' worth of slack
    // for the corners of a cell the test's grid does not match).
    const float allowed = settings.tolerance * 2.f * 2.5f;
    float worst = 0;
    for (float x = -12; x <= 20; x += 0.7f)
        for (float z = -20; z <= 12; z += 0.7f) {
            Vec3 got;
            ASSERT_TRUE(blendedOnTop(baked, model, Vec2(x, z), got)) << x << "," << z;
            const Vec3 want = localLightAt(lamp, Vec3(x, 0, z), Vec3(0, 1, 0));
            worst = std::max(worst, glm::length(got - want));
        }
    EXPECT_LT(worst, allowed);
    EXPECT_GT(localLightAt(lamp, Vec3(5, 0, -4), Vec3(0, 1, 0)).r, 0.5f);  // the pool is there to see

    // The same lamp flickering: split alike, its light kept apart per unit of colour.
    const BakedMesh dimmed = bakeLocalLights(box, model, {}, &lamp, settings);
    EXPECT_EQ(dimmed.indices, baked.indices);
    ASSERT_EQ(dimmed.dimmed.size(), dimmed.vertices.size());
    for (size_t i = 0; i < dimmed.vertices.size(); ++i) {
        EXPECT_EQ(dimmed.light[i], Vec3(0.f));
        ASSERT_LT(glm::distance(dimmed.dimmed[i] * lamp.color, baked.light[i]), 1e-4f) << i;
    }
}

// Where no lamp reaches, or there is nothing to draw, nothing is split; a spot pointing away
// throws nothing; a small budget stops the splitting without cracking the mesh.
TEST(LightBake, OutOfReachFlattenedAwayAndBudget) {
    const Mesh& box = *primitiveMesh(PrimitiveMesh::Box);
    const Mat4 ground = glm::scale(Mat4(1.f), Vec3(40, 1, 40));

    const LocalLightData far[] = {pointLamp(Vec3(0, 3, 60), 10)};
    BakedMesh baked = bakeLocalLights(box, ground, far);
    EXPECT_EQ(baked.indices, box.indices());
    for (Vec3 l : baked.light) EXPECT_EQ(l, Vec3(0.f));

    EXPECT_TRUE(bakeLocalLights(box, glm::scale(Mat4(1.f), Vec3(1, 0, 1)), far).vertices.empty());

    LocalLightData spot = pointLamp(Vec3(0, 3, 0), 10);
    spot.direction = Vec3(0, 1, 0);  // up, away from the ground
    spot.cosOuter = std::cos(glm::radians(30.f)), spot.cosInner = std::cos(glm::radians(20.f));
    const LocalLightData up[] = {spot};
    baked = bakeLocalLights(box, glm::translate(Mat4(1.f), Vec3(0, -0.5f, 0)) * ground, up);
    for (Vec3 l : baked.light) EXPECT_LT(l.r, 1e-6f);

    LightBakeSettings tight;
    tight.maxTriangles = 60;
    const LocalLightData near[] = {pointLamp(Vec3(0, 2, 0), 15)};
    baked = bakeLocalLights(box, ground, near, nullptr, tight);
    EXPECT_LE(baked.indices.size() / 3, 64u);
    EXPECT_GT(baked.indices.size(), box.indices().size());
    for (const auto& [edge, uses] : edgeUses(baked)) ASSERT_EQ(uses, 2);
}

}  // namespace
}  // namespace fl
