#include "physics_fixture.h"

namespace fl::test {
namespace {

using Queries = PhysicsFixture;

TEST_F(Queries, RaycastReportsTheClosestHitWithItsColliderPointNormalAndDistance) {
    GameObject& near = box("Near", Vec3(0, 0, 5));
    box("Far", Vec3(0, 0, 10));
    RaycastHit hit;
    ASSERT_TRUE(physics.raycast(Vec3(0), kForward, hit));
    EXPECT_EQ(hit.gameObject, &near);
    EXPECT_EQ(hit.collider, near.getComponent<BoxCollider>());
    EXPECT_EQ(hit.rigidbody, nullptr);
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    EXPECT_NEAR(hit.point.z, 4.5f, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1.f, 1e-3f);
}

TEST_F(Queries, RaycastHonoursMasksTriggersAndDistance) {
    box("Wall", Vec3(0, 0, 5), Vec3(1), 0);
    box("WaterAhead", Vec3(0, 0, 3), Vec3(1), layerFromName("Water"));
    box("Ignored", Vec3(0, 0, 2), Vec3(1), kIgnoreRaycastLayer);
    box("Sensor", Vec3(0, 0, 1), Vec3(0.5f), 0, true);
    struct Case {
        const char* what;
        float distance;
        LayerMask mask;
        QueryTriggers triggers;
        const char* expected;  // nullptr: no hit
    };
    const Case cases[] = {
        {"default mask skips Ignore Raycast and triggers", kInfiniteDistance, kDefaultRaycastLayers,
         QueryTriggers::Ignore, "WaterAhead"},
        {"triggers when asked", kInfiniteDistance, kDefaultRaycastLayers, QueryTriggers::Collide, "Sensor"},
        {"all layers reach Ignore Raycast", kInfiniteDistance, kAllLayers, QueryTriggers::Ignore, "Ignored"},
        {"mask of one layer", kInfiniteDistance, layerMask("Default"), QueryTriggers::Ignore, "Wall"},
        {"mask of the water only", kInfiniteDistance, layerMask("Water"), QueryTriggers::Ignore, "WaterAhead"},
        {"empty mask", kInfiniteDistance, 0, QueryTriggers::Ignore, nullptr},
        {"too short to reach", 2.4f, kDefaultRaycastLayers, QueryTriggers::Ignore, nullptr},
        {"just long enough", 2.6f, kDefaultRaycastLayers, QueryTriggers::Ignore, "WaterAhead"},
    };
    for (const Case& c : cases) {
        RaycastHit hit;
        bool got = physics.raycast(Vec3(0), kForward, hit, c.distance, c.mask, c.triggers);
        if (!c.expected) {
            EXPECT_FALSE(got) << c.what;
        } else {
            ASSERT_TRUE(got) << c.what;
            EXPECT_EQ(hit.gameObject->name, c.expected) << c.what;
        }
    }
}

TEST_F(Queries, DisabledCollidersAndInactiveObjectsAreNeverFound) {
    GameObject& a = box("A", Vec3(0, 0, 3));
    GameObject& b = box("B", Vec3(0, 0, 6));
    a.getComponent<BoxCollider>()->setEnabled(false);
    RaycastHit hit;
    ASSERT_TRUE(physics.raycast(Vec3(0), kForward, hit));
    EXPECT_EQ(hit.gameObject, &b);
    b.setActive(false);
    EXPECT_FALSE(physics.raycast(Vec3(0), kForward));
    EXPECT_TRUE(physics.overlapSphere(Vec3(0, 0, 6), 1.f).empty());
    a.getComponent<BoxCollider>()->setEnabled(true);
    EXPECT_TRUE(physics.raycast(Vec3(0), kForward));
    world.destroy(a);
    world.flushDestroyed();
    EXPECT_FALSE(physics.raycast(Vec3(0), kForward));
    EXPECT_EQ(physics.colliderCount(), 0u);
}

TEST_F(Queries, MovedCollidersAreFoundWhereTheyMovedAfterASync) {
    GameObject& a = box("A", Vec3(0, 0, 3));
    a.transform().setPosition(Vec3(10, 0, 3));
    physics.syncTransforms();
    EXPECT_FALSE(physics.raycast(Vec3(0), kForward));
    EXPECT_TRUE(physics.raycast(Vec3(10, 0, 0), kForward));
    // A layer change is picked up by the next fixed step.
    a.setLayer(layerFromName("UI"));
    steps(1);
    EXPECT_FALSE(physics.raycast(Vec3(10, 0, 0), kForward, kInfiniteDistance, layerMask("Default")));
    EXPECT_TRUE(physics.raycast(Vec3(10, 0, 0), kForward, kInfiniteDistance, layerMask("UI")));
}

TEST_F(Queries, RaycastAllListsEveryColliderNearestFirst) {
    box("C", Vec3(0, 0, 9));
    box("A", Vec3(0, 0, 3));
    box("B", Vec3(0, 0, 6));
    auto hits = physics.raycastAll(Vec3(0), kForward, 100.f);
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].gameObject->name, "A");
    EXPECT_EQ(hits[1].gameObject->name, "B");
    EXPECT_EQ(hits[2].gameObject->name, "C");
    EXPECT_NEAR(hits[1].distance, 5.5f, 1e-3f);
    EXPECT_EQ(physics.raycastAll(Vec3(0), kForward, 4.f).size(), 1u);
}

TEST_F(Queries, OverlapSphereFindsCollidersWithinItsRadiusOnTheMask) {
    box("Touching", Vec3(2, 0, 0));        // face at x = 1.5
    box("Outside", Vec3(4, 0, 0));         // face at x = 3.5
    box("Food", Vec3(0, 0, 2), Vec3(1), layerFromName("UI"));
    sphere("Trigger", Vec3(-2, 0, 0), 0.6f, true);
    auto names = [](const std::vector<Collider*>& cs) {
        std::vector<std::string> n;
        for (Collider* c : cs) n.push_back(c->gameObject().name);
        std::sort(n.begin(), n.end());
        return n;
    };
    EXPECT_EQ(names(physics.overlapSphere(Vec3(0), 2.f)), (std::vector<std::string>{"Food", "Touching"}));
    EXPECT_EQ(names(physics.overlapSphere(Vec3(0), 2.f, layerMask("UI"))), (std::vector<std::string>{"Food"}));
    EXPECT_EQ(names(physics.overlapSphere(Vec3(0), 2.f, kAllLayers, QueryTriggers::Collide)),
              (std::vector<std::string>{"Food", "Touching", "Trigger"}));
    EXPECT_TRUE(physics.overlapSphere(Vec3(0), 1.f).empty());
}

TEST_F(Queries, SphereAndCapsuleCastsStopAtTheFirstSurfaceTheyMeet) {
    box("Wall", Vec3(0, 0, 5));  // face at z = 4.5
    RaycastHit hit;
    ASSERT_TRUE(physics.sphereCast(Vec3(0), 0.5f, kForward, hit, 10.f));
    EXPECT_EQ(hit.gameObject->name, "Wall");
    EXPECT_NEAR(hit.distance, 4.f, 0.02f);
    // A ray beside the wall misses, a fat sphere along the same line does not.
    EXPECT_FALSE(physics.raycast(Vec3(0.8f, 0, 0), kForward, 10.f));
    EXPECT_TRUE(physics.sphereCast(Vec3(0.8f, 0, 0), 0.5f, kForward, hit, 10.f));
    // A lying capsule whose end reaches past the wall's side still meets it.
    ASSERT_TRUE(physics.capsuleCast(Vec3(1.6f, 0, 0), Vec3(-1.6f, 0, 0), 0.3f, kForward, hit, 10.f));
    EXPECT_NEAR(hit.distance, 4.2f, 0.02f);
    EXPECT_FALSE(physics.sphereCast(Vec3(0), 0.5f, kForward, hit, 3.5f));
}

TEST_F(Queries, BadQueryInputIsRefusedWithOneLine) {
    box("Wall", Vec3(0, 0, 5));
    LogCapture log;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(physics.raycast(Vec3(nan), kForward));
    EXPECT_FALSE(physics.raycast(Vec3(0), Vec3(0, 0, kInfiniteDistance)));
    EXPECT_FALSE(physics.sphereCast(Vec3(0), -1.f, kForward, *std::make_unique<RaycastHit>()));
    EXPECT_TRUE(physics.overlapSphere(Vec3(0, 0, 5), nan).empty());
    EXPECT_EQ(log.count(LogLevel::Error), 4);
    log.clear();
    EXPECT_FALSE(physics.raycast(Vec3(0), Vec3(0)));  // a zero direction finds nothing, quietly
    EXPECT_EQ(log.count(LogLevel::Error), 0);
    EXPECT_TRUE(physics.raycast(Vec3(0), kForward));  // the world is untouched
}

TEST_F(Queries, LayerNamesAndMasks) {
    EXPECT_EQ(layerFromName("Default"), 0);
    EXPECT_EQ(layerFromName("Ignore Raycast"), 2);
    EXPECT_EQ(layerToName(layerFromName("UI")), "UI");
    EXPECT_EQ(layerFromName("Nope"), -1);
    EXPECT_EQ(layerToName(31), "");
    EXPECT_EQ(layerMask("Default", "Water"), (1u << 0) | (1u << 4));
    // A game's table extends the engine's: its own names first, then the engine's.
    static constexpr LayerName rows[] = {{14, "HitBox"}, {8, "Player"}};
    static constexpr LayerNames game{rows, kEngineLayerRows};
    static_assert(game.consistent());
    EXPECT_EQ(layerFromName("HitBox", game), 14);
    EXPECT_EQ(layerFromName("Water", game), 4);
    EXPECT_EQ(layerToName(8, game), "Player");
    EXPECT_EQ(layerMask({"Default", "HitBox"}, game), (1u << 0) | (1u << 14));
    // A number or a name given twice, here or in the base, or outside 0-31, is refused.
    static constexpr LayerName clash[] = {{4, "Puddles"}}, twice[] = {{9, "A"}, {10, "A"}}, far[] = {{32, "Far"}};
    static_assert(!LayerNames(clash, kEngineLayerRows).consistent());
    static_assert(!LayerNames(twice, kEngineLayerRows).consistent());
    static_assert(!LayerNames(far).consistent());
    LogCapture log;
    EXPECT_EQ(layerMask("Water", "Nope"), 1u << 4);
    EXPECT_TRUE(log.contains("Nope"));
}

TEST_F(Queries, BadColliderSizesAreRefusedAndKeptOutOfTheWorld) {
    LogCapture log;
    GameObject& o = world.createObject("Flat");
    o.transform().setPosition(Vec3(0, 0, 3));
    auto& b = o.addComponent<BoxCollider>();
    b.size = Vec3(1, 0, 1);
    physics.syncTransforms();
    EXPECT_TRUE(log.contains("size must be above 0"));
    EXPECT_FALSE(b.inWorld());
    EXPECT_FALSE(physics.raycast(Vec3(0), kForward));

    auto& mesh = world.createObject("Mesh").addComponent<MeshCollider>();
    EXPECT_TRUE(log.contains("no triangles"));
    mesh.setEnabled(false);
    mesh.setMesh({Vec3(0), Vec3(1, 0, 0), Vec3(0, 0, 1)}, {0, 1, 7});
    mesh.setEnabled(true);
    EXPECT_TRUE(log.contains("index 7 is past the 3 vertices"));
    EXPECT_FALSE(mesh.inWorld());
    EXPECT_EQ(physics.colliderCount(), 0u);
}

TEST_F(Queries, MeshCollidersAndRigidBodiesAreHitByRays) {
    LogCapture log;
    auto& mesh = world.createObject("Ground").addComponent<MeshCollider>();
    EXPECT_TRUE(log.contains("no triangles"));
    {
        mesh.setMesh({Vec3(-5, 0, -5), Vec3(5, 0, -5), Vec3(5, 0, 5), Vec3(-5, 0, 5)}, {0, 2, 1, 0, 3, 2});
        physics.syncTransforms();
    }
    RaycastHit hit;
    ASSERT_TRUE(physics.raycast(Vec3(1, 3, 1), -kUp, hit));
    EXPECT_EQ(hit.gameObject->name, "Ground");
    EXPECT_NEAR(hit.distance, 3.f, 1e-3f);

    GameObject& crate = box("Crate", Vec3(0, 0, 5));
    auto& rb = crate.addComponent<Rigidbody>();
    rb.useGravity = false;
    ASSERT_TRUE(physics.raycast(Vec3(0), kForward, hit));
    EXPECT_EQ(hit.collider, crate.getComponent<BoxCollider>());
    EXPECT_EQ(hit.rigidbody, &rb);
}

}  // namespace
}  // namespace fl::test
