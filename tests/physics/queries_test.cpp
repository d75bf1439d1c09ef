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

// A shooter's line of fire: the nearest hit that is not on the shooter, exactly the first hit
// raycastAll lists past the shooter's own colliders, over a fan of rays through a cluttered room.
TEST_F(Queries, RaycastSkippingFindsRaycastAllsFirstHitPastTheSkippedFigure) {
    GameObject& shooter = world.createObject("Shooter");
    for (Vec3 at : {Vec3(0, 0, 0.6f), Vec3(0.3f, 0.2f, 0.2f)}) {
        GameObject& arm = world.createObject("Arm");
        arm.transform().setParent(&shooter.transform());
        arm.transform().setPosition(at);
        arm.addComponent<BoxCollider>().size = Vec3(0.3f);
    }
    GameObject& hand = world.createObject("Hand");
    hand.transform().setParent(shooter.transform().child(0));
    hand.transform().setPosition(Vec3(0, 0.3f, 0.9f));
    hand.addComponent<SphereCollider>().radius = 0.15f;
    for (int i = 0; i < 24; ++i) {
        const float a = 0.26f * static_cast<float>(i), r = 3.f + 0.7f * static_cast<float>(i % 5);
        const Vec3 at(r * std::sin(a), 0.4f * static_cast<float>(i % 3) - 0.4f, r * std::cos(a));
        if (i % 3 == 0) box("Crate", at, Vec3(0.8f + 0.1f * static_cast<float>(i % 4), 1.2f, 0.6f));
        else if (i % 3 == 1) sphere("Ball", at, 0.4f + 0.05f * static_cast<float>(i % 4));
        else {
            GameObject& post = world.createObject("Post");
            post.transform().setPosition(at);
            post.transform().setRotation(quatFromEuler(Vec3(20.f * static_cast<float>(i % 4), 0, 0)));
            auto& c = post.addComponent<CapsuleCollider>();
            c.radius = 0.3f;
            c.height = 1.6f;
        }
    }
    floor();
    physics.syncTransforms();
    int compared = 0, past = 0;
    for (int yaw = -180; yaw < 180; yaw += 4)
        for (float down : {-0.2f, 0.f, 0.05f, 0.3f}) {
            const Vec3 dir = glm::normalize(Vec3(std::sin(glm::radians(float(yaw))), -down, std::cos(glm::radians(float(yaw)))));
            const Vec3 from(0, 0.1f, 0);
            for (const GameObject* skip : {static_cast<const GameObject*>(&shooter), static_cast<const GameObject*>(nullptr),
                                           static_cast<const GameObject*>(&hand)}) {
                const RaycastHit* want = nullptr;
                const auto all = physics.raycastAll(from, dir, 12.f);
                for (const RaycastHit& h : all)
                    if (!skip || &h.gameObject->transform().root().gameObject() != skip) {
                        want = &h;
                        break;
                    }
                RaycastHit got;
                const bool found = physics.raycastSkipping(from, dir, skip, got, 12.f);
                ASSERT_EQ(found, want != nullptr) << "yaw " << yaw << " down " << down;
                if (!want) continue;
                ++compared;
                past += skip == &shooter && want != &all.front();
                EXPECT_EQ(got.collider, want->collider) << "yaw " << yaw << " down " << down;
                EXPECT_EQ(got.distance, want->distance) << "yaw " << yaw << " down " << down;
                EXPECT_EQ(got.point, want->point) << "yaw " << yaw << " down " << down;
                EXPECT_EQ(got.normal, want->normal) << "yaw " << yaw << " down " << down;
            }
        }
    EXPECT_GT(compared, 500);
    EXPECT_GT(past, 5);  // some rays had the shooter's own colliders in front
    // A child is no root: skipping it skips nothing.
    RaycastHit h;
    ASSERT_TRUE(physics.raycastSkipping(Vec3(0, 0.1f, 0), kForward, &hand, h, 12.f));
    EXPECT_EQ(&h.gameObject->transform().root().gameObject(), &shooter);
    EXPECT_FALSE(physics.raycastSkipping(Vec3(0, 0.1f, 0), kForward, &shooter, h, 0.5f));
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
