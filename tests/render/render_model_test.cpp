#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/console.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/render_commands.h"
#include "engine/render/render_components.h"
#include "engine/render/occlusion.h"
#include "engine/render/render_frame.h"
#include "engine/render/render_settings.h"

namespace fl {
namespace {

constexpr Vec2 kScreen{1280.f, 720.f};

struct RenderWorld : ::testing::Test {
    World w;
    RenderSettings& settings = w.addService<RenderSettings>();
    QualitySettings& quality = w.addService<QualitySettings>();

    Camera& camera(const char* name, Vec3 pos, Vec3 euler = Vec3(0.f)) {
        GameObject& o = w.createObject(name);
        o.transform().setPosition(pos);
        o.transform().setEulerAngles(euler);
        return o.addComponent<Camera>();
    }
    MeshRenderer& mesh(const char* name, Vec3 pos, float alpha = 1.f, int layer = 0) {
        GameObject& o = w.createObject(name);
        o.transform().setPosition(pos);
        o.setLayer(layer);
        MeshRenderer& m = o.addComponent<MeshRenderer>();
        m.color.a = alpha;
        return m;
    }
};

// The view follows the engine's frame: +Z forward, +X right, +Y up, positive yaw turns toward +X,
// positive pitch looks down. Screen y grows downward.
TEST_F(RenderWorld, CameraProjectsInTheLeftHandedFrame) {
    struct Case {
        Vec3 euler, point;
        bool visible;
        Vec2 expect;  // screen point
    };
    Camera& cam = camera("Cam", Vec3(0.f));
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 5}, true, {640, 360}},
        {{0, 90, 0}, {5, 0, 0}, true, {640, 360}},      // yaw 90 looks along +X
        {{0, 0, 0}, {0, 0, -5}, false, {}},             // behind
        {{30, 0, 0}, {0, -5 * 0.5773503f, 5}, true, {640, 360}},  // pitch 30 looks down 30 degrees
    };
    for (const Case& c : cases) {
        cam.transform().setEulerAngles(c.euler);
        auto p = cam.worldToScreenPoint(c.point, kScreen);
        ASSERT_EQ(p.has_value(), c.visible) << c.euler.x << " " << c.euler.y;
        if (!c.visible) continue;
        EXPECT_NEAR(p->x, c.expect.x, 0.5f);
        EXPECT_NEAR(p->y, c.expect.y, 0.5f);
        EXPECT_GT(p->z, 0.f);
    }
    cam.transform().setEulerAngles(Vec3(0.f));
    auto right = cam.worldToScreenPoint(Vec3(1, 1, 5), kScreen);
    ASSERT_TRUE(right);
    EXPECT_GT(right->x, 640.f);
    EXPECT_LT(right->y, 360.f);  // above the centre
    // A ray through a projected point comes back through the same point.
    cam.transform().setEulerAngles(Vec3(10, 40, 0));
    Vec3 target(3, 0.5f, 4);
    auto s = cam.worldToScreenPoint(target, kScreen);
    ASSERT_TRUE(s);
    Ray ray = cam.screenPointToRay(Vec2(s->x, s->y), kScreen);
    Vec3 toTarget = glm::normalize(target - ray.origin);
    EXPECT_NEAR(glm::dot(ray.direction, toTarget), 1.f, 1e-4f);
}

TEST_F(RenderWorld, BadCameraValuesStillGiveAFiniteProjection) {
    Camera& cam = camera("Cam", Vec3(0.f));
    cam.nearClipPlane = -1.f;
    cam.farClipPlane = -5.f;
    cam.fieldOfView = 0.f;
    Mat4 p = cam.projectionMatrix(0.f);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) EXPECT_TRUE(std::isfinite(p[i][j]));
}

TEST_F(RenderWorld, PassesFollowDepthAndEachSeesItsLayers) {
    Camera& weapon = camera("Weapon", Vec3(0.f));
    weapon.depth = 1;
    weapon.clearFlags = CameraClear::DepthOnly;
    weapon.cullingMask = 1 << 8;
    Camera& main = camera("Main", Vec3(0.f));
    main.cullingMask = ~(1 << 8);
    mesh("World", Vec3(0, 0, 5));
    mesh("Gun", Vec3(0, 0, 1), 1.f, 8);
    MeshRenderer& off = mesh("Disabled", Vec3(0, 0, 6));
    off.setEnabled(false);
    mesh("Hidden", Vec3(0, 0, 7)).gameObject().setActive(false);
    camera("Off", Vec3(0.f)).setEnabled(false);

    RenderFrame f = buildRenderFrame(w, kScreen);
    ASSERT_EQ(f.passes.size(), 2u);
    EXPECT_EQ(f.passes[0].clear, CameraClear::Sky);
    ASSERT_EQ(f.passes[0].opaque.size(), 1u);
    EXPECT_FLOAT_EQ(f.passes[0].opaque[0].model[3][2], 5.f);
    EXPECT_EQ(f.passes[1].clear, CameraClear::DepthOnly);
    ASSERT_EQ(f.passes[1].opaque.size(), 1u);
    EXPECT_FLOAT_EQ(f.passes[1].opaque[0].model[3][2], 1.f);
    EXPECT_EQ(Camera::main(w), &main);  // lowest depth without a MainCamera tag
    weapon.gameObject().tag = "MainCamera";
    EXPECT_EQ(Camera::main(w), &weapon);

    World empty;
    EXPECT_TRUE(buildRenderFrame(empty, kScreen).passes.empty());
}

// The main camera is the first tagged one in the world's object order, else the first of lowest
// depth; a camera added later to an older object counts from where its object stands.
TEST_F(RenderWorld, TheMainCameraFollowsObjectOrderTagsDepthAndLifetime) {
    GameObject& early = w.createObject("Early");
    Camera& a = camera("A", Vec3(0.f));
    Camera& b = camera("B", Vec3(0.f));
    EXPECT_EQ(Camera::main(w), &a) << "equal depths: the first object";
    Camera& late = early.addComponent<Camera>();
    EXPECT_EQ(Camera::main(w), &late) << "its object is older than A's";
    late.depth = 1;
    b.depth = -1;
    EXPECT_EQ(Camera::main(w), &b);
    b.gameObject().tag = "MainCamera";
    a.gameObject().tag = "MainCamera";
    EXPECT_EQ(Camera::main(w), &a) << "tagged: the first in object order, whatever the depth";
    a.gameObject().setActive(false);
    EXPECT_EQ(Camera::main(w), &b);
    w.destroy(b);
    w.flushDestroyed();
    EXPECT_EQ(Camera::main(w), &late);
    late.setEnabled(false);
    EXPECT_EQ(Camera::main(w), nullptr);
}

TEST_F(RenderWorld, TransparentItemsOfEveryKindSortBackToFront) {
    camera("Cam", Vec3(0.f));
    mesh("Opaque", Vec3(0, 0, 20));
    mesh("GlassNear", Vec3(0, 0, 3), 0.5f);
    mesh("GlassFar", Vec3(0, 0, 12), 0.5f);
    GameObject& flash = w.createObject("Flash");
    flash.transform().setPosition(Vec3(0, 0, 8));
    flash.addComponent<Billboard>();
    GameObject& tracer = w.createObject("Tracer");
    LineRenderer& line = tracer.addComponent<LineRenderer>();
    line.setPositions({Vec3(0, 0, 4), Vec3(0, 0, 16)});  // centre at 10
    GameObject& stub = w.createObject("Stub");
    stub.addComponent<LineRenderer>().setPositions({Vec3(0, 0, 2)});  // one point draws nothing

    RenderFrame f = buildRenderFrame(w, kScreen);
    ASSERT_EQ(f.passes.size(), 1u);
    const CameraPass& p = f.passes[0];
    EXPECT_EQ(p.opaque.size(), 1u);
    ASSERT_EQ(p.transparent.size(), 4u);
    const TransparentKind order[] = {TransparentKind::Mesh, TransparentKind::Line, TransparentKind::Billboard, TransparentKind::Mesh};
    const float dist[] = {12, 10, 8, 3};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(p.transparent[i].kind, order[i]) << i;
        EXPECT_NEAR(p.transparent[i].distance, dist[i], 1e-4f) << i;
    }
    EXPECT_FLOAT_EQ(p.transparentMeshes[p.transparent[0].index].model[3][2], 12.f);
}

TEST_F(RenderWorld, QualityLevelSetsTheDrawDistanceAndRefusesBadIndices) {
    camera("Cam", Vec3(0.f));
    mesh("Near", Vec3(0, 0, 50));
    mesh("Mid", Vec3(0, 0, 150));
    mesh("Far", Vec3(0, 0, 350));
    const size_t expect[] = {1, 2, 3};  // Low 90 m, Medium 180 m, High 400 m
    for (int level = 0; level < QualitySettings::kLevelCount; ++level) {
        ASSERT_TRUE(quality.setQualityLevel(level));
        EXPECT_EQ(buildRenderFrame(w, kScreen).passes[0].opaque.size(), expect[level]) << level;
    }
    LogCapture log;
    for (int bad : {-1, 3, 1000}) EXPECT_FALSE(quality.setQualityLevel(bad));
    EXPECT_EQ(log.count(LogLevel::Error), 3);
    EXPECT_EQ(quality.qualityLevel(), 2);

    Console console(w);
    registerRenderCommands(console);
    std::ostringstream out;
    EXPECT_EQ(console.execute("quality 0", out), "");
    EXPECT_EQ(out.str(), "0 Low\n");
    EXPECT_NE(console.execute("quality 7", out), "");
    EXPECT_EQ(quality.qualityLevel(), 0);
}

// Only what the camera's view can touch is drawn: behind it or well off to a side is left out, a
// big object whose middle is outside but whose edge reaches in stays.
TEST_F(RenderWorld, OnlyWhatTheViewTouchesIsDrawn) {
    camera("Cam", Vec3(0.f));
    mesh("Ahead", Vec3(0, 0, 10));
    mesh("Behind", Vec3(0, 0, -10));
    mesh("FarRight", Vec3(40, 0, 10));
    mesh("Overhead", Vec3(0, 30, 5));
    mesh("BigAtTheEdge", Vec3(30, 0, 10)).transform().setLocalScale(Vec3(40.f));
    std::vector<std::string> drawn;
    const RenderFrame frame = buildRenderFrame(w, kScreen);
    for (const MeshDraw& d : frame.passes.at(0).opaque)
        for (const char* name : {"Ahead", "Behind", "FarRight", "Overhead", "BigAtTheEdge"})
            if (d.model == w.find(name)->transform().localToWorldMatrix()) drawn.push_back(name);
    std::sort(drawn.begin(), drawn.end());
    EXPECT_EQ(drawn, (std::vector<std::string>{"Ahead", "BigAtTheEdge"}));
}

// Far away, a detailed mesh is drawn (and casts its shadow) from its coarse copy: fewer triangles,
// still inside the model, facing outward. Small meshes have none.
TEST_F(RenderWorld, FarThingsDrawTheirCoarseCopy) {
    const std::shared_ptr<const Mesh>& sphere = primitiveMesh(PrimitiveMesh::Sphere);
    const std::shared_ptr<const Mesh>& coarse = sphere->coarse();
    ASSERT_TRUE(coarse);
    EXPECT_LE(coarse->triangleCount() * 3, sphere->triangleCount() * 2);
    EXPECT_GE(coarse->triangleCount(), 24);
    for (const MeshVertex& v : coarse->vertices()) {
        EXPECT_LE(glm::length(v.position), sphere->radius() + 1e-4f);
        EXPECT_NEAR(glm::length(v.normal), 1.f, 1e-3f);
    }
    for (size_t i = 0; i < coarse->indices().size(); i += 3) {
        const Vec3 a = coarse->vertices()[coarse->indices()[i]].position;
        const Vec3 b = coarse->vertices()[coarse->indices()[i + 1]].position;
        const Vec3 c = coarse->vertices()[coarse->indices()[i + 2]].position;
        EXPECT_GT(glm::dot(glm::cross(b - a, c - a), a + b + c), 0.f) << "triangle " << i / 3 << " faces inward";
    }
    EXPECT_FALSE(primitiveMesh(PrimitiveMesh::Box)->coarse());
    EXPECT_EQ(&sphere->coarse(), &coarse);  // made once

    camera("Cam", Vec3(0.f));
    quality.setQualityLevel(2);  // shadows
    GameObject& sun = w.createObject("Sun");
    sun.transform().setEulerAngles(Vec3(50, 30, 0));
    sun.addComponent<Light>();  // directional, casting shadows
    mesh("Near", Vec3(0, 0, 3)).sharedMesh = sphere;
    mesh("Far", Vec3(0, 0, 60)).sharedMesh = sphere;
    const RenderFrame frame = buildRenderFrame(w, kScreen);
    ASSERT_EQ(frame.passes.at(0).opaque.size(), 2u);
    EXPECT_EQ(frame.passes[0].opaque[0].mesh, sphere);
    EXPECT_EQ(frame.passes[0].opaque[1].mesh, coarse);
    ASSERT_EQ(frame.shadowCasters.size(), 2u);
    for (const ShadowCaster& c : frame.shadowCasters) EXPECT_EQ(c.mesh, c.centre.z > 10 ? coarse : sphere);
}

// A model with a lighter copy draws it (and casts its shadow with it) once what the copy leaves
// out would cover under a pixel: near, the full model; far, the lighter one; farther, its coarse copy.
TEST_F(RenderWorld, FarThingsDrawTheirLighterCopy) {
    const std::shared_ptr<const Mesh>& sphere = primitiveMesh(PrimitiveMesh::Sphere);
    const std::shared_ptr<const Mesh> box = primitiveMesh(PrimitiveMesh::Box);
    const std::shared_ptr<const Mesh> model = Mesh::withLighter(sphere, sphere->coarse(), 0.02f);
    ASSERT_TRUE(model && model->lighter());
    EXPECT_EQ(model->triangleCount(), sphere->triangleCount());
    EXPECT_EQ(Mesh::withLighter(sphere, nullptr, 0.02f), sphere);

    camera("Cam", Vec3(0.f));
    quality.setQualityLevel(2);
    GameObject& sun = w.createObject("Sun");
    sun.transform().setEulerAngles(Vec3(50, 30, 0));
    sun.addComponent<Light>();
    mesh("Near", Vec3(0, 0, 5)).sharedMesh = model;   // 2 cm cover about 4 pixels
    mesh("Mid", Vec3(0, 0, 40)).sharedMesh = model;   // about half a pixel
    MeshRenderer& big = mesh("BigMid", Vec3(0, 0, 40));
    big.sharedMesh = model;
    big.transform().setLocalScale(Vec3(4.f));         // its 8 cm cover two pixels again
    const RenderFrame frame = buildRenderFrame(w, kScreen);
    ASSERT_EQ(frame.passes.at(0).opaque.size(), 3u);
    EXPECT_EQ(frame.passes[0].opaque[0].mesh, model);
    EXPECT_EQ(frame.passes[0].opaque[1].mesh, model->lighter());
    EXPECT_EQ(frame.passes[0].opaque[2].mesh, model);
    ASSERT_EQ(frame.shadowCasters.size(), 3u);
    EXPECT_EQ(frame.shadowCasters[1].mesh, model->lighter());
}

// Small solid things that stand still draw merged, one draw a cell, looking as they did: each
// vertex in its world place with its renderer's colour and pattern. A mover leaves its cell's
// batch at once (the cell merges again once, not every frame) and rejoins once it has settled;
// see-through, glowing and destroyed things draw on their own.
TEST_F(RenderWorld, StillThingsDrawMergedUntilTheyMove) {
    camera("Cam", Vec3(0.f));
    StaticBatches batches;
    MeshRenderer& a = mesh("A", Vec3(2, 0, 5));  // all three in one cell
    a.color = Vec4(0.5f, 1.f, 1.f, 1.f);
    a.pattern = SurfacePattern::Wood;
    MeshRenderer& b = mesh("B", Vec3(3, 0, 6));
    b.transform().setLocalScale(Vec3(-1.f, 2.f, 1.f));  // mirrored: still faces outward when merged
    MeshRenderer& c = mesh("C", Vec3(1, 0, 6));
    mesh("Glass", Vec3(0, 1, 6), 0.5f);
    mesh("Lamp", Vec3(0, 2, 6)).emission = Vec3(1.f);
    auto frameNow = [&] { return buildRenderFrame(w, kScreen, &batches); };
    for (int i = 0; i < StaticBatches::kSettleFrames; ++i) EXPECT_EQ(frameNow().passes.at(0).opaque.size(), 4u);
    RenderFrame f = frameNow();
    ASSERT_EQ(f.passes.at(0).opaque.size(), 2u);  // the batch, and the glowing one on its own
    EXPECT_EQ(f.passes[0].transparentMeshes.size(), 1u);
    EXPECT_EQ(batches.merges(), 1);
    auto batchOf = [](const RenderFrame& fr) -> const MeshDraw* {
        for (const MeshDraw& d : fr.passes.at(0).opaque)
            if (d.mesh->name() == "static batch") return &d;
        return nullptr;
    };
    const MeshDraw* merged = batchOf(f);
    ASSERT_TRUE(merged);
    const Mesh& box = *primitiveMesh(PrimitiveMesh::Box);
    ASSERT_EQ(merged->mesh->triangleCount(), box.triangleCount() * 3);
    EXPECT_TRUE(merged->mesh->vertexMaterials());
    // A's vertices first: its corners around (2, 0, 5), half red, patterned as wood.
    const Vec3 centre(merged->model[3]);
    for (size_t i = 0; i < box.vertices().size(); ++i) {
        const MeshVertex& v = merged->mesh->vertices()[i];
        EXPECT_NEAR(glm::distance(v.position + centre, box.vertices()[i].position + Vec3(2, 0, 5)), 0.f, 1e-4f);
        EXPECT_EQ(v.color[0], 128);
        EXPECT_EQ(v.material[2], uint8_t(SurfacePattern::Wood));
    }
    // Every merged triangle faces away from the middle of its box.
    const auto& vs = merged->mesh->vertices();
    const auto& ix = merged->mesh->indices();
    for (size_t t = 0; t < ix.size(); t += 3) {
        const Vec3 p0 = vs[ix[t]].position + centre, p1 = vs[ix[t + 1]].position + centre, p2 = vs[ix[t + 2]].position + centre;
        const Vec3 middle = t / 3 < 12 ? Vec3(2, 0, 5) : t / 3 < 24 ? Vec3(3, 0, 6) : Vec3(1, 0, 6);
        EXPECT_GT(glm::dot(glm::cross(p1 - p0, p2 - p0), (p0 + p1 + p2) / 3.f - middle), 0.f) << "triangle " << t / 3;
    }

    // B moves: A and C stay merged without it, and the cell merges once.
    b.transform().setPosition(Vec3(3, 0, 7));
    for (int i = 0; i < 5; ++i) {
        f = frameNow();
        EXPECT_EQ(f.passes[0].opaque.size(), 3u);
        ASSERT_TRUE(batchOf(f));
        EXPECT_EQ(batchOf(f)->mesh->triangleCount(), box.triangleCount() * 2);
    }
    EXPECT_EQ(batches.merges(), 2);
    for (int i = 0; i < StaticBatches::kSettleFrames; ++i) f = frameNow();
    EXPECT_EQ(batchOf(f)->mesh->triangleCount(), box.triangleCount() * 3);  // settled again
    EXPECT_EQ(batches.merges(), 3);

    // A lone member is not worth a batch.
    w.destroy(a.gameObject());
    w.destroy(c.gameObject());
    w.runFrame(0.02);
    f = frameNow();
    EXPECT_FALSE(batchOf(f));
    EXPECT_EQ(f.passes[0].opaque.size(), 2u);
}

// A figure's moving parts draw merged for the frame, one streamed draw for each of its layers in
// view; a lone part, a hierarchy spread wider than a figure, or one out of view draws as it was.
TEST_F(RenderWorld, MovingModelsOfManyPartsDrawMergedEachFrame) {
    camera("Cam", Vec3(0.f));
    StaticBatches batches;
    auto figure = [&](const char* name, Vec3 at, float spread, int parts, int layerOfLast) {
        GameObject& root = w.createObject(name);
        root.transform().setPosition(at);
        for (int i = 0; i < parts; ++i) {
            GameObject& part = w.createObject("Part", &root.transform());
            part.transform().setLocalPosition(Vec3(0, float(i) * spread, 0));
            part.setLayer(i == parts - 1 ? layerOfLast : 0);
            part.addComponent<MeshRenderer>().transform().setLocalScale(Vec3(0.3f));
        }
        return &root;
    };
    Transform& soldier = figure("Soldier", Vec3(0, 0, 6), 0.3f, 5, 3)->transform();  // four on layer 0, one on 3
    figure("Mast", Vec3(2, 0, 20), 3.f, 4, 0);    // 9 m tall: not a figure
    figure("Behind", Vec3(0, 0, -6), 0.3f, 4, 0);  // out of view
    mesh("Lone", Vec3(-2, 0, 6));
    const RenderFrame plain = buildRenderFrame(w, kScreen);
    ASSERT_EQ(plain.passes.at(0).opaque.size(), 10u);
    const RenderFrame f = buildRenderFrame(w, kScreen, &batches);
    ASSERT_EQ(f.passes.at(0).opaque.size(), 7u);  // the soldier's four as one, its fifth, the mast's four, the lone one
    int streamed = 0;
    for (const MeshDraw& d : f.passes[0].opaque) {
        if (!d.streamed) continue;
        ++streamed;
        EXPECT_EQ(d.mesh->triangleCount(), primitiveMesh(PrimitiveMesh::Box)->triangleCount() * 4);
        EXPECT_NEAR(glm::distance(Vec3(d.model[3]), Vec3(0, 0.45f, 6)), 0.f, 1e-3f);
    }
    EXPECT_EQ(streamed, 1);
    soldier.setPosition(Vec3(0, 0, 8));  // merged anew where it is now
    const RenderFrame moved = buildRenderFrame(w, kScreen, &batches);
    for (const MeshDraw& d : moved.passes.at(0).opaque) {
        if (d.streamed) { EXPECT_NEAR(d.model[3].z, 8.f, 1e-3f); }
    }

    // With the sun's shadows, the merged parts cast as one too, and a figure out of view but near
    // enough for its moving shadow is merged for that.
    quality.setQualityLevel(2);
    w.createObject("Sun").addComponent<Light>().transform().setEulerAngles(Vec3(50, 30, 0));
    const RenderFrame lit = buildRenderFrame(w, kScreen, &batches);
    int merged = 0, parts = 0;
    for (const ShadowCaster& c : lit.shadowCasters) (c.streamed ? merged : parts) += 1;
    EXPECT_EQ(merged, 2);
    EXPECT_EQ(parts, 1 + 4 + 1);  // the soldier's fifth, the mast, the lone one
}

// What stands wholly behind a big solid box is not drawn: a crate behind a wall-sized box goes,
// one peeking past its edge stays, and so does everything once the eye stands inside the box.
TEST_F(RenderWorld, BigSolidBoxesHideWhatStandsWhollyBehindThem) {
    Camera& cam = camera("Cam", Vec3(0.f));
    MeshRenderer& wall = mesh("Wall", Vec3(0, 1, 10));
    wall.transform().setLocalScale(Vec3(8, 6, 1));
    mesh("Hidden", Vec3(0, 1, 20));
    mesh("PastTheEdge", Vec3(9.5f, 1, 20));  // just beyond the wall's side as seen
    mesh("Before", Vec3(0, 1, 5));
    auto drawn = [&] { return buildRenderFrame(w, kScreen).passes.at(0).opaque.size(); };
    EXPECT_EQ(drawn(), 3u);  // the wall, the one past its edge, the one before it
    wall.color.a = 0.5f;     // see-through: hides nothing (and is drawn with the blended things)
    EXPECT_EQ(drawn(), 3u);
    wall.color.a = 1.f;
    cam.transform().setPosition(Vec3(0, 1, 10));  // inside the wall
    EXPECT_EQ(drawn(), 3u);                          // the wall itself and all beyond it; the one before is behind the eye
    cam.transform().setPosition(Vec3(0, 1, -30));
    EXPECT_EQ(drawn(), 3u);

    // The buffer itself: conservative at the near plane and at edges.
    OcclusionBuffer buffer(cam.projectionMatrix(kScreen.x / kScreen.y) * cam.viewMatrix(), cam.nearClipPlane,
                           cam.transform().position());
    EXPECT_FALSE(buffer.hidden(Vec3(0, 1, 20), 0.5f));  // nothing drawn yet
    buffer.addBox(glm::translate(Mat4(1.f), Vec3(0, 1, 0)), Vec3(-4, -3, -0.5f), Vec3(4, 3, 0.5f));
    buffer.finish();
    EXPECT_TRUE(buffer.hidden(Vec3(0, 1, 20), 0.5f));
    EXPECT_FALSE(buffer.hidden(Vec3(0, 1, -0.2f), 0.5f));  // in front of it
    EXPECT_FALSE(buffer.hidden(Vec3(30, 1, 20), 0.5f));    // beside it

    // Seen from above and to one side, a thick box is drawn by the three faces turned to the eye:
    // they still cover all that the box hides, and no more.
    cam.transform().setPosition(Vec3(-12, 9, -12));
    cam.transform().lookAt(Vec3(0, 1, 0));
    const Vec3 away = glm::normalize(Vec3(12, -8, 12));
    OcclusionBuffer oblique(cam.projectionMatrix(kScreen.x / kScreen.y) * cam.viewMatrix(), cam.nearClipPlane,
                            cam.transform().position());
    oblique.addBox(glm::translate(Mat4(1.f), Vec3(0, 1, 0)), Vec3(-3), Vec3(3));
    oblique.finish();
    EXPECT_TRUE(oblique.hidden(Vec3(0, 1, 0) + away * 7.f, 0.5f));   // straight behind its middle
    EXPECT_TRUE(oblique.hidden(Vec3(1.5f, 3.5f, -1.5f) + away * 6.f, 0.3f));  // behind its top corner's side
    EXPECT_FALSE(oblique.hidden(Vec3(0, 1, 0) - away * 6.f, 0.5f));  // between it and the eye
    EXPECT_FALSE(oblique.hidden(Vec3(0, 9, 0) + away * 4.f, 0.5f));  // above it, seen over the top
}

// The pixels a light's reach can touch: a small rectangle around a far lamp, the whole view when
// the eye is inside its reach, nothing when it is behind the camera or off to the side.
TEST_F(RenderWorld, ASpheresScreenRectangleBoundsWhatItCanCover) {
    Camera& cam = camera("Cam", Vec3(0.f));
    const Mat4 viewProj = cam.projectionMatrix(kScreen.x / kScreen.y) * cam.viewMatrix();
    Vec4 r;
    ASSERT_TRUE(sphereScreenRect(viewProj, Vec3(0, 0, 20), 1.f, kScreen, r));
    EXPECT_LT(r.x, 640.f);
    EXPECT_GT(r.z, 640.f);
    EXPECT_LT(r.y, 360.f);
    EXPECT_GT(r.w, 360.f);
    EXPECT_LT((r.z - r.x) * (r.w - r.y), kScreen.x * kScreen.y * 0.02f);
    ASSERT_TRUE(sphereScreenRect(viewProj, Vec3(6, 0, 20), 1.f, kScreen, r));
    EXPECT_GT(r.x, 640.f);  // to the right of the middle

    ASSERT_TRUE(sphereScreenRect(viewProj, Vec3(0, 0, 1), 3.f, kScreen, r));
    EXPECT_EQ(r, Vec4(0, 0, kScreen.x, kScreen.y));
    EXPECT_FALSE(sphereScreenRect(viewProj, Vec3(0, 0, -20), 1.f, kScreen, r));
    EXPECT_FALSE(sphereScreenRect(viewProj, Vec3(80, 0, 20), 1.f, kScreen, r));
}

// Lights reach the frame as linear light: the two brightest suns (only the brightest casts shadows,
// and only at a quality with shadows), and for each object the nearest point and spot lights that
// light its layer and reach it, as many as the quality allows.
TEST_F(RenderWorld, LightsReachTheObjectsTheyLight) {
    camera("Cam", Vec3(0.f));
    auto light = [&](LightType type, Vec3 pos, float intensity, float range = 5) -> Light& {
        GameObject& o = w.createObject("Light");
        o.transform().setPosition(pos);
        Light& l = o.addComponent<Light>();
        l.type = type;
        l.intensity = intensity;
        l.range = range;
        l.color = Vec4(1.f);
        return l;
    };
    light(LightType::Directional, Vec3(0.f), 0.3f);
    light(LightType::Directional, Vec3(0.f), 1.5f).gameObject().transform().setEulerAngles(Vec3(90, 0, 0));
    light(LightType::Directional, Vec3(0.f), 0.1f);
    light(LightType::Directional, Vec3(0.f), 0.f);
    MeshRenderer& box = mesh("Box", Vec3(0, 0, 10));  // radius about 0.87
    for (int i = 0; i < 6; ++i) light(LightType::Point, Vec3(0, 0, 10.f + 1.f * float(i)), 1.f);  // all reach the box
    light(LightType::Point, Vec3(0, 0, 30), 1.f);                        // too far to reach it
    light(LightType::Point, Vec3(0, 0, 11), -2.f);                       // no light at all
    light(LightType::Point, Vec3(0.5f, 0, 10), 1.f).cullingMask = ~1;    // lights other layers only
    Light& spot = light(LightType::Spot, Vec3(0, 3, 10), 2.f, 6);
    spot.spotAngle = 60, spot.innerSpotAngle = 20;
    spot.transform().setEulerAngles(Vec3(90, 0, 0));
    (void)box;

    RenderFrame f = buildRenderFrame(w, kScreen);
    ASSERT_EQ(f.directionalLights.size(), 2u);
    EXPECT_NEAR(f.directionalLights[0].color.r, 1.5f, 1e-4f);     // white stays white in linear light
    EXPECT_NEAR(f.directionalLights[0].direction.y, -1.f, 1e-5f);  // pitched 90 shines straight down
    EXPECT_TRUE(f.directionalLights[0].shadows);                   // Medium has shadows
    EXPECT_FALSE(f.directionalLights[1].shadows);
    ASSERT_EQ(f.lights.size(), 9u);  // the dark one is left out
    const MeshDraw& d = f.passes[0].opaque[0];
    ASSERT_EQ(d.lightCount, kMaxObjectLights);
    for (int i = 0; i < d.lightCount; ++i) {
        const LocalLightData& l = f.lights[d.lights[size_t(i)]];
        EXPECT_LT(glm::distance(l.position, Vec3(0, 0, 10)), 3.2f) << i;  // the nearest that light it
        EXPECT_NE(l.position, Vec3(0.5f, 0, 10));                          // not the one of other layers
    }
    // Every light that reaches it is listed for the vertices, not only the four it is shaded with.
    ASSERT_EQ(d.reachCount, 7);  // the six lamps and the spot
    for (int i = 0; i < d.reachCount; ++i) {
        const LocalLightData& l = f.lights[d.reach[size_t(i)]];
        EXPECT_LT(glm::distance(l.position, Vec3(0, 0, 10)), 6.f) << i;
        EXPECT_NE(l.position, Vec3(0.5f, 0, 10));
        if (i > 0) {
            EXPECT_LT(d.reach[size_t(i - 1)], d.reach[size_t(i)]);
        }
    }
    const LocalLightData* cone = nullptr;
    for (const LocalLightData& l : f.lights)
        if (l.cosOuter > -1.5f) cone = &l;
    ASSERT_TRUE(cone);
    for (const LocalLightData& l : f.lights)
        if (&l != cone) { EXPECT_LT(l.cosOuter, -1.5f); }  // a point light has no cone
    EXPECT_NEAR(cone->cosOuter, std::cos(glm::radians(30.f)), 1e-5f);
    EXPECT_NEAR(cone->cosInner, std::cos(glm::radians(10.f)), 1e-5f);

    // The ground holds every lamp: it takes half as many, those nearest the camera.
    MeshRenderer& ground = mesh("Ground", Vec3(0, -1, 30));
    ground.transform().setLocalScale(Vec3(80, 1, 80));
    f = buildRenderFrame(w, kScreen);
    const MeshDraw* g = nullptr;
    for (const MeshDraw& o : f.passes[0].opaque)
        if (o.radius > 30) g = &o;
    ASSERT_TRUE(g);
    ASSERT_EQ(g->lightCount, kMaxObjectLights / 2);
    for (int i = 0; i < g->lightCount; ++i) EXPECT_LE(g->lights[size_t(i)], 2) << i;  // among the nearest three to the eye
    ground.gameObject().setActive(false);

    quality.setQualityLevel(0);  // Low: two lights an object, no shadows
    f = buildRenderFrame(w, kScreen);
    EXPECT_EQ(f.passes[0].opaque[0].lightCount, 2);
    EXPECT_FALSE(f.shadow.enabled);
    EXPECT_FALSE(f.directionalLights[0].shadows);
    EXPECT_TRUE(f.shadowCasters.empty());
}

// Colours are given as seen and reach the frame as linear light; the fog, ambient and sky follow
// the settings, and a new scene starts from the default look.
TEST_F(RenderWorld, SettingsReachTheFrameAsLinearLight) {
    camera("Cam", Vec3(0.f));
    MeshRenderer& m = mesh("Grey", Vec3(0, 0, 5));
    m.color = Vec4(0.5f, 0.5f, 0.5f, 1.f);
    settings.fog = true;
    settings.fogDensity = -1;
    settings.ambientLight = Vec4(1.f);
    settings.skybox.setFloat("_Rotation", 42.f);
    LogCapture log;
    settings.skybox.setFloat("_Rotation", NAN);  // refused: keeps 42
    EXPECT_EQ(log.count(LogLevel::Error), 1);
    settings.skybox.setFloat("_Custom", 3.f);
    EXPECT_FLOAT_EQ(settings.skybox.getFloat("_Custom"), 3.f);
    EXPECT_FALSE(settings.skybox.hasFloat("_Nothing"));

    RenderFrame f = buildRenderFrame(w, kScreen);
    EXPECT_NEAR(f.passes[0].opaque[0].color.r, 0.25f, 1e-5f);  // a mid grey as seen is a quarter of the light of white
    EXPECT_EQ(f.passes[0].opaque[0].color.a, 1.f);
    EXPECT_NEAR(f.ambientSky.g, 1.f, 1e-3f);
    EXPECT_TRUE(f.fog);
    EXPECT_EQ(f.fogDensity, 0.f);
    EXPECT_FLOAT_EQ(f.sky.rotation, 42.f);

    settings.fog = true;
    settings.beforeSceneLoad(w);  // a new scene starts from the default look
    EXPECT_FALSE(settings.fog);
    EXPECT_FALSE(settings.skybox.hasFloat("_Rotation"));
}

// The sun's shadow casters: solid things on the main camera's layers near it, not glass, not
// specks, not what is switched off; each names itself and changes its version when it moves.
TEST_F(RenderWorld, ShadowCastersAreTheSolidThingsNearTheMainCamera) {
    camera("Cam", Vec3(0.f)).gameObject().tag = "MainCamera";
    GameObject& sun = w.createObject("Sun");
    sun.transform().setEulerAngles(Vec3(50, 0, 0));
    sun.addComponent<Light>();
    MeshRenderer& wall = mesh("Wall", Vec3(0, 0, 10));
    mesh("Glass", Vec3(0, 0, 12), 0.4f);
    mesh("Speck", Vec3(0, 0, 6)).transform().setLocalScale(Vec3(0.05f));
    mesh("Far", Vec3(0, 0, 500));
    mesh("NoShadow", Vec3(2, 0, 10)).castShadows = false;
    RenderFrame f = buildRenderFrame(w, kScreen);
    ASSERT_TRUE(f.shadow.enabled);
    EXPECT_EQ(f.shadow.resolution, 1024);
    ASSERT_EQ(f.shadowCasters.size(), 1u);
    const uint64_t version = f.shadowCasters[0].version;
    wall.transform().setPosition(Vec3(1, 0, 10));
    f = buildRenderFrame(w, kScreen);
    ASSERT_EQ(f.shadowCasters.size(), 1u);
    EXPECT_NE(f.shadowCasters[0].version, version);
}

// A mark lies on its surface (the object's +Y), multiplies what is under it by its colour, and
// fades to white over the end of its life; a lifetime of 0 keeps it.
TEST_F(RenderWorld, DecalsLieOnTheirSurfaceAndFadeOut) {
    camera("Cam", Vec3(0.f));
    GameObject& wall = w.createObject("Mark");
    wall.transform().setPosition(Vec3(0, 0, 5));
    wall.transform().setEulerAngles(Vec3(-90, 0, 0));  // +Y turned toward the camera (-Z)
    Decal& d = wall.addComponent<Decal>();
    d.color = Vec4(0.2f, 0.2f, 0.2f, 1.f);
    d.size = 0.5f;
    d.lifetime = 2.f;
    d.fadeTime = 1.f;
    RenderFrame f = buildRenderFrame(w, kScreen);
    ASSERT_EQ(f.passes[0].decals.size(), 1u);
    const DecalDraw& fresh = f.passes[0].decals[0];
    EXPECT_NEAR(fresh.normal.z, -1.f, 1e-5f);
    EXPECT_LT(fresh.centre.z, 5.f);  // just off the surface, on its side
    EXPECT_NEAR(glm::length(fresh.axisU), 0.25f, 1e-5f);
    EXPECT_NEAR(fresh.color.r, 0.2f, 1e-5f);
    struct Case {
        float age, strength;
    };
    for (Case c : {Case{0.5f, 1.f}, Case{1.5f, 0.5f}, Case{2.5f, 0.f}}) EXPECT_NEAR(d.strengthAt(c.age), c.strength, 1e-5f) << c.age;
    for (int i = 0; i < 6; ++i) w.runFrame(0.25);  // a second and a half
    f = buildRenderFrame(w, kScreen);
    ASSERT_EQ(f.passes[0].decals.size(), 1u);
    EXPECT_NEAR(f.passes[0].decals[0].color.r, 0.6f, 0.01f);  // half faded toward white
    for (int i = 0; i < 3; ++i) w.runFrame(0.25);
    EXPECT_TRUE(buildRenderFrame(w, kScreen).passes[0].decals.empty());
    d.lifetime = 0;
    EXPECT_EQ(buildRenderFrame(w, kScreen).passes[0].decals.size(), 1u);
}

}  // namespace
}  // namespace fl
