#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <tuple>

#include "content/models/model_builder.h"
#include "content/models/props.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"
#include "engine/render/render_components.h"

namespace fl {
namespace {

using content::model::Detail;
using content::model::ModelBuilder;
using content::model::Paint;
using content::model::Place;

constexpr float kPi = 3.14159265358979f;

// Volume by the divergence theorem: positive when every triangle faces outward, and equal to
// the solid's volume only when the surface is closed.
float signedVolume(const Mesh& m) {
    double v = 0;
    const auto& idx = m.indices();
    for (size_t i = 0; i + 2 < idx.size(); i += 3) {
        Vec3 a = m.vertices()[idx[i]].position, b = m.vertices()[idx[i + 1]].position, c = m.vertices()[idx[i + 2]].position;
        v += glm::dot(a, glm::cross(b, c)) / 6.0;
    }
    return float(v);
}

// Welded by position, every edge of a closed, consistently wound surface is used once in each direction.
int unmatchedEdges(const Mesh& m) {
    auto key = [&](uint32_t i) {
        Vec3 p = m.vertices()[i].position * 1e4f;
        return std::make_tuple(std::lround(p.x), std::lround(p.y), std::lround(p.z));
    };
    std::map<std::pair<decltype(key(0)), decltype(key(0))>, int> edges;
    const auto& idx = m.indices();
    for (size_t t = 0; t + 2 < idx.size(); t += 3)
        for (int e = 0; e < 3; ++e) {
            auto a = key(idx[t + e]), b = key(idx[t + (e + 1) % 3]);
            edges[{a, b}] += 1;
            edges[{b, a}] -= 1;
        }
    int bad = 0;
    for (const auto& [k, n] : edges) bad += n != 0;
    return bad;
}

// A solid of revolution with `sides` around: frusta on a regular polygon.
float latheVolume(const std::vector<Vec2>& profile, int sides) {
    const float polygon = 0.5f * float(sides) * std::sin(2.f * kPi / float(sides));
    float v = 0;
    for (size_t k = 0; k + 1 < profile.size(); ++k) {
        float r1 = profile[k].x, r2 = profile[k + 1].x, h = profile[k + 1].y - profile[k].y;
        v += polygon * h / 3.f * (r1 * r1 + r1 * r2 + r2 * r2);
    }
    return v;
}

// Every part closes on itself, faces outward and holds the volume it should, with and without
// bevels, placed, turned and mirrored.
TEST(ModelBuilder, PartsAreClosedOutwardSolidsOfTheRightVolume) {
    auto chamferedBox = [](Vec3 s, float b) {
        float edges = 4.f * (b * b / 2.f) * ((s.x - 2 * b) + (s.y - 2 * b) + (s.z - 2 * b));
        return s.x * s.y * s.z - edges - 8.f * (b * b * b - b * b * b / 6.f);
    };
    const std::vector<Vec2> lShape = {{0, 0}, {2, 0}, {2, 0.5f}, {0.5f, 0.5f}, {0.5f, 2}, {0, 2}};
    const std::vector<Vec2> vase = {{0, 0}, {0.3f, 0}, {0.35f, 0.4f}, {0.15f, 0.7f}, {0.2f, 1.f}, {0, 1.f}};
    struct Case {
        const char* name;
        std::function<void(ModelBuilder&)> build;
        float volume;  // negative: only check that it is closed, outward and positive
        float tolerance;
    };
    const Case cases[] = {
        {"box", [](ModelBuilder& b) { b.box(Vec3(1, 2, 3)); }, 6.f, 1e-4f},
        {"bevelled box", [](ModelBuilder& b) { b.box(Vec3(1, 2, 3), 0.1f); }, chamferedBox(Vec3(1, 2, 3), 0.1f), 1e-3f},
        {"bevel clamped", [](ModelBuilder& b) { b.box(Vec3(1), 5.f); }, chamferedBox(Vec3(1), 0.45f), 1e-3f},
        {"cylinder", [](ModelBuilder& b) { b.cylinder(0.5f, 2, 12); }, latheVolume({{0, -1}, {0.5f, -1}, {0.5f, 1}, {0, 1}}, 12), 1e-3f},
        {"bevelled cylinder", [](ModelBuilder& b) { b.cylinder(0.5f, 2, 12, 0.1f); },
         latheVolume({{0, -1}, {0.4f, -1}, {0.5f, -0.9f}, {0.5f, 0.9f}, {0.4f, 1}, {0, 1}}, 12), 1e-3f},
        {"lathe", [&](ModelBuilder& b) { b.lathe(vase, 16); }, latheVolume(vase, 16), 1e-3f},
        {"capsule", [](ModelBuilder& b) { b.capsule(0.5f, 3, 24); }, kPi * 0.25f * 2 + 4.f / 3 * kPi * 0.125f, 0.05f},
        {"sphere", [](ModelBuilder& b) { b.sphere(1, 32); }, 4.f / 3 * kPi, 0.05f},
        {"concave extrusion", [&](ModelBuilder& b) { b.extrusion(lShape, 0.5f); }, 1.75f * 0.5f, 1e-4f},
        {"clockwise outline", [&](ModelBuilder& b) { b.extrusion({lShape.rbegin(), lShape.rend()}, 0.5f); }, 1.75f * 0.5f, 1e-4f},
        {"bevelled extrusion", [&](ModelBuilder& b) { b.extrusion(lShape, 0.5f, 0.05f); }, -1, 0},
        {"placed and turned", [](ModelBuilder& b) { b.box(Vec3(1, 2, 3), 0.1f, Place({5, 1, -2}, {30, 45, 10})); },
         chamferedBox(Vec3(1, 2, 3), 0.1f), 1e-3f},
        {"mirrored", [](ModelBuilder& b) {
             ModelBuilder wheel("w");
             wheel.cylinder(0.4f, 0.2f, 10, 0.02f);
             b.add(wheel, Place({1, 0, 0}, {0, 0, 90}, {-1, 1, 1}));
         }, -1, 0},
    };
    for (const Case& c : cases) {
        ModelBuilder b(c.name);
        c.build(b);
        auto mesh = b.build();
        ASSERT_TRUE(mesh) << c.name;
        EXPECT_EQ(unmatchedEdges(*mesh), 0) << c.name;
        const float v = signedVolume(*mesh);
        EXPECT_GT(v, 0.f) << c.name;
        if (c.volume > 0) { EXPECT_NEAR(v, c.volume, c.volume * c.tolerance + 1e-5f) << c.name; }
        // The light build for far away is as closed and outward, never heavier, and close in volume.
        ModelBuilder light(c.name, Detail::Light);
        c.build(light);
        auto far = light.build();
        ASSERT_TRUE(far) << c.name;
        EXPECT_EQ(unmatchedEdges(*far), 0) << c.name << " (light)";
        EXPECT_LE(far->triangleCount(), mesh->triangleCount()) << c.name;
        // (A bevel of half the box makes another shape; that stands in only where it is under a pixel.)
        if (light.leftOut() <= 0.1f) { EXPECT_NEAR(signedVolume(*far), v, v * 0.2f) << c.name << " (light)"; }
    }
}

// The light build leaves the bevels sharp and halves the sides of round parts, noting how far
// that strays; the lighter copy rides on the full mesh only when it saves enough.
TEST(ModelBuilder, LightBuildsAreLighterAndSayWhatTheyLeftOut) {
    auto part = [](Detail d) {
        ModelBuilder b("Part", d);
        b.box(Vec3(1, 1, 2), 0.05f).cylinder(0.3f, 1, 16, 0, Place({0, 1, 0}));
        return b;
    };
    const ModelBuilder full = part(Detail::Full), light = part(Detail::Light);
    EXPECT_EQ(full.leftOut(), 0.f);
    EXPECT_NEAR(light.leftOut(), 0.05f, 1e-6f);  // the bevel; the cylinder's 8 sides stray 0.017
    EXPECT_LT(light.triangleCount() * 2, full.triangleCount());
    ModelBuilder round("Round", Detail::Light);
    round.cylinder(0.3f, 1, 16);
    EXPECT_NEAR(round.leftOut(), 0.3f * (std::cos(kPi / 16) - std::cos(kPi / 8)), 1e-5f);

    auto mesh = content::model::buildWithLighter(part);
    ASSERT_TRUE(mesh && mesh->lighter());
    EXPECT_EQ(mesh->triangleCount(), full.triangleCount());
    EXPECT_EQ(mesh->lighter()->triangleCount(), light.triangleCount());
    EXPECT_NEAR(mesh->lighterDetail(), 0.05f, 1e-6f);
    auto sharp = content::model::buildWithLighter([](Detail d) {
        ModelBuilder b("Sharp", d);
        b.box(Vec3(1));
        return b;
    });
    ASSERT_TRUE(sharp);
    EXPECT_FALSE(sharp->lighter());  // nothing to save
}

TEST(ModelBuilder, EachPartKeepsItsPaintInOneMesh) {
    ModelBuilder b("Two");
    b.paint(Paint{Vec4(1, 0, 0, 1), 0.2f, 1.f, SurfacePattern::Rust, 0.f}).box(Vec3(1));
    const size_t first = b.geometry().vertexCount();
    b.paint(Paint{Vec4(0, 0, 1, 1), 0.9f, 0.f, SurfacePattern::Wood, 2.f}).cylinder(0.5f, 1, 8, 0, Place({0, 2, 0}));
    auto mesh = b.build();
    ASSERT_TRUE(mesh);
    EXPECT_TRUE(mesh->vertexMaterials());
    const MeshVertex &a = mesh->vertices().front(), &c = mesh->vertices()[first];
    EXPECT_EQ(a.color, (std::array<uint8_t, 4>{255, 0, 0, 255}));
    EXPECT_EQ(a.material, (std::array<uint8_t, 4>{51, 255, uint8_t(SurfacePattern::Rust), 0}));
    EXPECT_EQ(c.color, (std::array<uint8_t, 4>{0, 0, 255, 255}));
    EXPECT_EQ(c.material[2], uint8_t(SurfacePattern::Wood));
    EXPECT_EQ(c.material[3], 64);  // 2 of at most 8
    EXPECT_NEAR(mesh->boundsMax().y, 2.5f, 1e-5f);
    EXPECT_NEAR(mesh->radius(), glm::length(Vec3(0.5f, 2.5f, 0)), 0.01f);
}

// The one outline that matters besides convex ones: a notch. Its triangles cover exactly its area.
TEST(ModelBuilder, TriangulationCoversConcaveOutlines) {
    const std::vector<Vec2> notch = {{0, 0}, {3, 0}, {3, 2}, {2, 2}, {1.5f, 0.5f}, {1, 2}, {0, 2}};
    auto tris = content::model::triangulate(notch);
    ASSERT_EQ(tris.size(), (notch.size() - 2) * 3);
    float area = 0;
    for (size_t i = 0; i < tris.size(); i += 3) {
        Vec2 a = notch[tris[i]], b = notch[tris[i + 1]], c = notch[tris[i + 2]];
        area += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
    }
    EXPECT_NEAR(area, 6.f - 0.75f, 1e-5f);
    EXPECT_TRUE(content::model::triangulate({{0, 0}, {1, 0}}).empty());

    // Too few points draw nothing; an empty model is refused by the mesh with one line.
    ModelBuilder b("Nothing");
    b.extrusion({{0, 0}, {1, 1}}, 1.f).lathe({{1, 0}}, 8);
    LogCapture log;
    EXPECT_FALSE(b.build());
    EXPECT_EQ(log.count(LogLevel::Error), 1);
}

TEST(Mesh, RefusesBrokenDataWithOneLine) {
    MeshVertex v;
    std::vector<MeshVertex> three(3, v);
    three[1].position = Vec3(1, 0, 0), three[2].position = Vec3(0, 1, 0);
    std::vector<MeshVertex> nan = three;
    nan[2].position.x = NAN;
    struct Case {
        const char* name;
        std::vector<MeshVertex> vertices;
        std::vector<uint32_t> indices;
    };
    const Case cases[] = {
        {"no vertices", {}, {0, 1, 2}},
        {"no triangles", three, {}},
        {"broken triangle", three, {0, 1, 2, 0}},
        {"index past the end", three, {0, 1, 3}},
        {"not a number", nan, {0, 1, 2}},
    };
    for (const Case& c : cases) {
        LogCapture log;
        EXPECT_FALSE(Mesh::create(c.name, c.vertices, c.indices, false)) << c.name;
        EXPECT_EQ(log.count(LogLevel::Error), 1) << c.name;
    }
    EXPECT_TRUE(Mesh::create("ok", three, {0, 1, 2}, false));
}

struct PropWorld : ::testing::Test {
    World w;
    PhysicsWorld& physics = w.addService<PhysicsWorld>();
    content::model::ModelLibrary& library = w.addService<content::model::ModelLibrary>();

    bool blocked(Vec3 from, Vec3 to) {
        physics.syncTransforms();
        return physics.raycast(from, glm::normalize(to - from), glm::distance(from, to));
    }
};

// A wall is solid where it is drawn and open at its door and window (the window holds glass).
TEST_F(PropWorld, WallsAreSolidBesideTheirOpeningsAndOpenThroughTheDoor) {
    using content::props::Opening;
    GameObject& wall = content::props::wall(w, Vec3(0, 0, 5), 0, Vec3(8, 3, 0.3f),
                                            {{Opening::Door, -2, 1.2f, 2.1f},
                                             {Opening::Window, 2, 1.4f, 1.0f, 1.0f},
                                             {Opening::Window, 9, 2.f, 1.f, 1.f},      // past the end: dropped
                                             {Opening::Window, 2.3f, 1.f, 1.f, 1.f}});  // overlaps: clipped
    EXPECT_EQ(wall.tag, "concrete");
    EXPECT_FALSE(blocked(Vec3(-2, 1, 0), Vec3(-2, 1, 10)));  // through the door
    EXPECT_TRUE(blocked(Vec3(0, 1, 0), Vec3(0, 1, 10)));     // between the openings
    EXPECT_TRUE(blocked(Vec3(-2, 2.6f, 0), Vec3(-2, 2.6f, 10)));  // over the door
    EXPECT_TRUE(blocked(Vec3(2, 0.5f, 0), Vec3(2, 0.5f, 10)));    // under the window
    RaycastHit hit;
    physics.syncTransforms();
    ASSERT_TRUE(physics.raycast(Vec3(2, 1.5f, 0), kForward, hit, 10));
    EXPECT_EQ(hit.gameObject->tag, "glass");
    MeshRenderer* look = wall.transform().find("Look")->gameObject().getComponent<MeshRenderer>();
    ASSERT_TRUE(look && look->sharedMesh);
    EXPECT_GT(look->sharedMesh->triangleCount(), 50);
}

// Each prop stands on its position, carries a model and something to collide with, and props of
// one kind share one mesh.
TEST_F(PropWorld, PropsStandOnTheirPositionAndShareTheirMeshes) {
    using namespace content::props;
    std::vector<GameObject*> all = {
        &crate(w, Vec3(0, 0, 0)), &crate(w, Vec3(3, 0, 0), 0, Crate::Military), &crate(w, Vec3(6, 0, 0), 0, Crate::Ammo),
        &barrel(w, Vec3(9, 0, 0)), &container(w, Vec3(0, 0, 10)), &sandbags(w, Vec3(9, 0, 10), 0, 3.f),
        &fence(w, Vec3(0, 0, 20), 0, 6.f), &fence(w, Vec3(0, 0, 22), 0, 6.f, Fence::Chainlink), &barrier(w, Vec3(9, 0, 20)),
        &lamp(w, Vec3(0, 0, 30)), &vehicle(w, Vec3(10, 0, 30), 0, Vehicle::Truck),
    };
    for (GameObject* o : all) {
        MeshRenderer* m = o->transform().find("Look")->gameObject().getComponent<MeshRenderer>();
        ASSERT_TRUE(m && m->sharedMesh) << o->name;
        EXPECT_NEAR(m->sharedMesh->boundsMin().y, 0.f, 0.05f) << o->name;  // standing on the ground
        EXPECT_FALSE(o->getComponents<Collider>().empty()) << o->name;
        // Something is solid a little above the base at the middle.
        Vec3 p = o->transform().position();
        EXPECT_TRUE(blocked(p + Vec3(0, 0.25f, -8), p + Vec3(0, 0.25f, 0.01f)) || o->name == "Lamp") << o->name;
    }
    GameObject& second = crate(w, Vec3(0, 0, -5));
    EXPECT_EQ(second.transform().find("Look")->gameObject().getComponent<MeshRenderer>()->sharedMesh,
              all[0]->transform().find("Look")->gameObject().getComponent<MeshRenderer>()->sharedMesh);
    Light* bulb = all[9]->getComponentInChildren<Light>();
    ASSERT_TRUE(bulb);
    EXPECT_EQ(bulb->type, LightType::Point);
}

}  // namespace
}  // namespace fl
