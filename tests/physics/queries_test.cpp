/*
 * Checks what physics queries report: rays, sphere and capsule casts and overlaps, with their
 * masks, trigger rules and ranges, along with layer tables and the refusal of bad input. Tests
 * place colliders through the fixture's builders, query at once, and compare with distances worked
 * out from the shapes' sizes. Two tests instead sweep many rays and compare the answers with an
 * independent one, either a ray against each collider in turn or the geometry of the collider that
 * was named. Those two also count their hits, so that a sweep that meets nothing fails.
 */
#include "physics_fixture.h"

namespace fl::test {
namespace {

using Queries = PhysicsFixture;

// Distance is measured to the surface, not the centre: a unit box centred at z = 5 has its front
// face at 5 - 0.5 = 4.5. The normal there points back at the ray, hence -1 on z.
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

// The four boxes stand in one line, so each filter that drops a box exposes the next one. Their
// front faces are at z = 0.75 (Sensor), 1.5 (Ignored), 2.5 (WaterAhead) and 4.5 (Wall). The two
// short rays, 2.4 and 2.6, bracket the face at 2.5.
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
            // An assert, since the next line dereferences hit.gameObject, which means nothing
            // after a miss.
            ASSERT_TRUE(got) << c.what;
            EXPECT_EQ(hit.gameObject->name, c.expected) << c.what;
        }
    }
}

// No sync is called between the changes and the queries: disabling, deactivating and enabling must
// count at once. B stays inactive to the end, so the final count of 0 also shows that an inactive
// object's collider is not counted.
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
    // destroy marks the object and the flush removes it; a frame's end would do the same, but no
    // frame runs here.
    world.flushDestroyed();
    EXPECT_FALSE(physics.raycast(Vec3(0), kForward));
    EXPECT_EQ(physics.colliderCount(), 0u);
}

// Position and layer take two routes into the physics world: the move is brought in by an explicit
// sync, the layer change by the step. Both the old and the new place or layer are queried, so a
// stale copy left behind would show.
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
    // Created out of order, so that a list in creation order (C, A, B) fails the checks below.
    box("C", Vec3(0, 0, 9));
    box("A", Vec3(0, 0, 3));
    box("B", Vec3(0, 0, 6));
    auto hits = physics.raycastAll(Vec3(0), kForward, 100.f);
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].gameObject->name, "A");
    EXPECT_EQ(hits[1].gameObject->name, "B");
    EXPECT_EQ(hits[2].gameObject->name, "C");
    EXPECT_NEAR(hits[1].distance, 5.5f, 1e-3f);
    // A's face is at 2.5 and B's at 5.5, so a reach of 4 takes in A alone.
    EXPECT_EQ(physics.raycastAll(Vec3(0), kForward, 4.f).size(), 1u);
}

// A shooter's line of fire over a fan of rays through a cluttered room: the nearest hit that is not
// on the shooter is the one a ray against each collider alone finds nearest (no collider is passed
// over by the shortcuts of the world's ray queries), and exactly the first hit raycastAll lists past
// the shooter's own colliders.
TEST_F(Queries, RaycastSkippingFindsTheNearestHitPastTheSkippedFigure) {
    // The figure is a hierarchy without a collider on its root: two arms below the shooter and a
    // hand below the first arm. The hand is two levels down, so skipping must go by the root and
    // not by the direct parent.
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
    // The angle grows by 0.26 rad a step and ends at 23 * 0.26 = 5.98, just short of a full turn
    // of 6.28, so the things surround the shooter. Radii run from 3 to 5.8 and heights from -0.4
    // to 0.4. Box, sphere and capsule take turns through i % 3, and the turned poses give rays
    // slanted faces to meet.
    for (int i = 0; i < 24; ++i) {
        const float a = 0.26f * static_cast<float>(i), r = 3.f + 0.7f * static_cast<float>(i % 5);
        const Vec3 at(r * std::sin(a), 0.4f * static_cast<float>(i % 3) - 0.4f, r * std::cos(a));
        GameObject& o = world.createObject("Thing");
        o.transform().setPosition(at);
        o.transform().setRotation(quatFromEuler(Vec3(20.f * static_cast<float>(i % 4), 35.f * static_cast<float>(i % 5), 0)));
        if (i % 3 == 0) {
            o.addComponent<BoxCollider>().size = Vec3(0.8f + 0.1f * static_cast<float>(i % 4), 1.2f, 0.6f);
        } else if (i % 3 == 1) {
            o.addComponent<SphereCollider>().radius = 0.4f + 0.05f * static_cast<float>(i % 4);
        } else {
            auto& c = o.addComponent<CapsuleCollider>();
            c.radius = 0.3f;
            c.height = 1.6f;
            c.direction = i % 2 == 0 ? 1 : 2;
        }
    }
    floor();
    physics.syncTransforms();
    // Collected after all objects exist; the brute-force search below depends on this list being
    // complete.
    std::vector<Collider*> colliders;
    for (const auto& o : world.objects())
        for (const auto& c : o->components())
            if (auto* col = dynamic_cast<Collider*>(c.get())) colliders.push_back(col);
    // compared counts the cases with a hit, past those where a shooter collider lay in front of
    // the expected one.
    int compared = 0, past = 0;
    // 90 yaws, 4 slopes and 3 skip values make 1080 cases. A positive down tilts the ray towards
    // the floor, as it is negated in dir.
    for (int yaw = -180; yaw < 180; yaw += 4)
        for (float down : {-0.2f, 0.f, 0.05f, 0.3f}) {
            const Vec3 dir = glm::normalize(Vec3(std::sin(glm::radians(float(yaw))), -down, std::cos(glm::radians(float(yaw)))));
            const Vec3 from(0, 0.2f, 0);
            // Three kinds of skip: the figure's root, nothing at all, and a child that is no root
            // and so must behave like nothing.
            for (const GameObject* skip : {static_cast<const GameObject*>(&shooter), static_cast<const GameObject*>(nullptr),
                                           static_cast<const GameObject*>(&hand)}) {
                const std::string where = "yaw " + std::to_string(yaw) + " down " + std::to_string(down);
                // Compares roots, so with &hand it is false for each object: the hand's own root
                // is the shooter. With nullptr the first operand already ends it.
                auto skipped = [&](GameObject& o) { return skip && &o.transform().root().gameObject() == skip; };
                RaycastHit nearest, one;
                bool any = false;
                // The reference answer: one ray against each collider by itself, keeping the
                // smallest distance. It does not go through the world's combined search, so a
                // collider wrongly passed over there shows up as a difference.
                for (Collider* c : colliders)
                    if (!skipped(c->gameObject()) && physics.raycastCollider(*c, from, dir, 12.f, &one) &&
                        (!any || one.distance < nearest.distance)) {
                        nearest = one;
                        any = true;
                    }
                // The second reference: the list is ordered nearest first, so its first entry not
                // on the skipped figure must be the same hit.
                const auto all = physics.raycastAll(from, dir, 12.f);
                const RaycastHit* listed = nullptr;
                for (const RaycastHit& h : all)
                    if (!skipped(*h.gameObject)) {
                        listed = &h;
                        break;
                    }
                RaycastHit got;
                const bool found = physics.raycastSkipping(from, dir, skip, got, 12.f);
                // Asserts, because the code below reads the hits and follows listed, which is null
                // when nothing was found.
                ASSERT_EQ(found, any) << where;
                ASSERT_EQ(listed != nullptr, any) << where;
                if (!any) continue;
                ++compared;
                // Adds 1 when the expected hit is not the front of the full list, which means a
                // collider of the shooter was nearer and had to be looked past.
                past += skip == &shooter && listed != &all.front();
                EXPECT_EQ(got.collider, nearest.collider) << where << " got " << got.gameObject->name << " " << got.distance << " want " << nearest.gameObject->name << " " << nearest.distance << " at " << nearest.point.x << "," << nearest.point.y << "," << nearest.point.z;
                // Exact equality, not a tolerance: the ways of asking must agree to the last bit
                // on the same collider.
                EXPECT_EQ(got.distance, nearest.distance) << where;
                EXPECT_EQ(listed->collider, nearest.collider) << where;
                EXPECT_EQ(got.point, listed->point) << where;
                EXPECT_EQ(got.normal, listed->normal) << where;
                // With nothing to skip, the plain raycast must give the same answer too.
                if (!skip) {
                    RaycastHit closest;
                    ASSERT_TRUE(physics.raycast(from, dir, closest, 12.f)) << where;
                    EXPECT_EQ(closest.collider, nearest.collider) << where;
                    EXPECT_EQ(closest.distance, nearest.distance) << where;
                }
            }
        }
    // Guards against a sweep that proves nothing because most rays miss or the figure is never in
    // the way.
    EXPECT_GT(compared, 500);
    EXPECT_GT(past, 5);  // some rays had the shooter's own colliders in front
    // A child is no root: skipping it skips nothing.
    RaycastHit h;
    // The ray runs at y = 0.1 into the first arm, whose box spans y -0.15 to 0.15 and starts at z
    // = 0.45. The arm is hit although the hand was named.
    ASSERT_TRUE(physics.raycastSkipping(Vec3(0, 0.1f, 0), kForward, &hand, h, 12.f));
    EXPECT_EQ(&h.gameObject->transform().root().gameObject(), &shooter);
    // The same arm lies within the reach of 0.5, but skipping the shooter leaves nothing there:
    // the things stand at least 3 away.
    EXPECT_FALSE(physics.raycastSkipping(Vec3(0, 0.1f, 0), kForward, &shooter, h, 0.5f));
}

// Every hit a ray reports lies on the collider it names, also for rays that pass thin slabs, small
// boxes and capsules closely or from far away (Bullet's iterative convex test alone can report a
// hit metres beside such a shape).
TEST_F(Queries, RayHitsLieOnTheColliderTheyName) {
    struct Slab {
        Vec3 at, size, euler;
    };
    const Slab slabs[] = {{Vec3(0, 0, 0), Vec3(2, 0.2f, 12.4f), Vec3(0, 30, 0)},
                          {Vec3(6, 1, 3), Vec3(0.3f, 0.26f, 0.22f), Vec3(10, 50, 0)},
                          {Vec3(-5, 2, 8), Vec3(1.8f, 0.2f, 7), Vec3(0, -20, 5)}};
    for (const Slab& b : slabs) {
        GameObject& o = box("Slab", b.at, b.size);
        // The rotation comes after the sync inside box, so it reaches the physics world with the
        // sync further down.
        o.transform().setRotation(quatFromEuler(b.euler));
    }
    GameObject& post = world.createObject("Post");
    post.transform().setPosition(Vec3(3, 0.5f, -4));
    post.transform().setRotation(quatFromEuler(Vec3(0, 0, 70)));
    auto& capsule = post.addComponent<CapsuleCollider>();
    capsule.radius = 0.2f;
    capsule.height = 1.2f;
    physics.syncTransforms();
    int hits = 0;
    // Three origins, 120 yaws, 6 slopes and 3 reaches give 6480 rays. The same ray is cast with
    // several reaches because its length may influence the accuracy of the hit.
    for (Vec3 from : {Vec3(1, 0.5f, -2), Vec3(-3, 3, 1), Vec3(8, -0.5f, 8)})
        for (int yaw = 0; yaw < 360; yaw += 3)
            for (float up : {-0.3f, -0.05f, 0.f, 0.02f, 0.2f, 1.f})
                for (float reach : {12.f, 70.f, kInfiniteDistance}) {
                    const Vec3 dir = glm::normalize(Vec3(std::sin(glm::radians(float(yaw))), up, std::cos(glm::radians(float(yaw)))));
                    RaycastHit h;
                    if (!physics.raycast(from, dir, h, reach)) continue;
                    ++hits;
                    const Transform& t = h.gameObject->transform();
                    // Undoes the object's position and rotation, so the point can be measured
                    // against an upright shape at the origin.
                    const Vec3 local = glm::inverse(t.rotation()) * (h.point - t.position());
                    float off;
                    if (const auto* b = h.gameObject->getComponent<BoxCollider>()) {
                        // How far the point lies beyond the half size on each axis, 0 where it is
                        // within. On a slab 0.2 high, a local y of 0.11 with x and z within gives
                        // 0.11 - 0.1 = 0.01, which passes the limit of 0.02. A point inside the
                        // box also gives 0, so this catches hits beside the box, not inside it.
                        const Vec3 out = glm::max(glm::abs(local) - b->size * 0.5f, Vec3(0.f));
                        off = glm::length(out);
                    } else {
                        // The capsule's core segment runs from -0.4 to 0.4 on local y: half the
                        // height of 1.2 less the radius of 0.2. The distance to its nearest point
                        // minus the radius is the gap to the surface, negative inside. For (0.2,
                        // 0.3, 0) along is 0.3 and the gap 0.
                        const float along = std::clamp(local.y, -0.4f, 0.4f);
                        off = glm::length(local - Vec3(0, along, 0)) - capsule.radius;
                    }
                    EXPECT_LT(off, 0.02f) << h.gameObject->name << " from " << from.x << "," << from.y << "," << from.z
                                          << " yaw " << yaw << " up " << up << " reach " << reach << " at " << h.distance;
                }
    // Without a lower bound, a raycast that never hit would pass the loop above.
    EXPECT_GT(hits, 150);
}

// Overlap is judged by the nearest surface, not the centre: Food at z = 2 begins at 1.5, and the
// trigger sphere reaches to 2 - 0.6 = 1.4 from the origin. A radius of 2 therefore touches both,
// while a radius of 1 touches nothing.
TEST_F(Queries, OverlapSphereFindsCollidersWithinItsRadiusOnTheMask) {
    box("Touching", Vec3(2, 0, 0));        // face at x = 1.5
    box("Outside", Vec3(4, 0, 0));         // face at x = 3.5
    box("Food", Vec3(0, 0, 2), Vec3(1), layerFromName("UI"));
    sphere("Trigger", Vec3(-2, 0, 0), 0.6f, true);
    // Sorted, so the comparison does not depend on the order in which the query lists colliders.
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

// The distance of a cast is how far the shape's centre travels until its surface touches: 4.5 -
// 0.5 = 4 for the sphere, 4.5 - 0.3 = 4.2 for the capsule. That is also why the last cast, with a
// reach of 3.5, finds nothing.
TEST_F(Queries, SphereAndCapsuleCastsStopAtTheFirstSurfaceTheyMeet) {
    box("Wall", Vec3(0, 0, 5));  // face at z = 4.5
    RaycastHit hit;
    ASSERT_TRUE(physics.sphereCast(Vec3(0), 0.5f, kForward, hit, 10.f));
    EXPECT_EQ(hit.gameObject->name, "Wall");
    EXPECT_NEAR(hit.distance, 4.f, 0.02f);
    // A ray beside the wall misses, a fat sphere along the same line does not.
    EXPECT_FALSE(physics.raycast(Vec3(0.8f, 0, 0), kForward, 10.f));
    // The wall's side is at x = 0.5; a sphere of radius 0.5 centred at x = 0.8 reaches in to 0.3.
    EXPECT_TRUE(physics.sphereCast(Vec3(0.8f, 0, 0), 0.5f, kForward, hit, 10.f));
    // A lying capsule whose end reaches past the wall's side still meets it.
    ASSERT_TRUE(physics.capsuleCast(Vec3(1.6f, 0, 0), Vec3(-1.6f, 0, 0), 0.3f, kForward, hit, 10.f));
    EXPECT_NEAR(hit.distance, 4.2f, 0.02f);
    EXPECT_FALSE(physics.sphereCast(Vec3(0), 0.5f, kForward, hit, 3.5f));
}

// Four bad inputs, one error each: a NaN origin, an infinite direction, a negative radius and a
// NaN radius.
TEST_F(Queries, BadQueryInputIsRefusedWithOneLine) {
    box("Wall", Vec3(0, 0, 5));
    LogCapture log;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(physics.raycast(Vec3(nan), kForward));
    EXPECT_FALSE(physics.raycast(Vec3(0), Vec3(0, 0, kInfiniteDistance)));
    // The hit is a throwaway that lives until the end of the statement; the overload needs
    // something to write to.
    EXPECT_FALSE(physics.sphereCast(Vec3(0), -1.f, kForward, *std::make_unique<RaycastHit>()));
    EXPECT_TRUE(physics.overlapSphere(Vec3(0, 0, 5), nan).empty());
    EXPECT_EQ(log.count(LogLevel::Error), 4);
    // Cleared so that the zero direction is counted by itself.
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
    // A mask has one bit per layer number: Default is 0 and Water 4, so 1 + 16 = 17.
    EXPECT_EQ(layerMask("Default", "Water"), (1u << 0) | (1u << 4));
    // A game's table extends the engine's: its own names first, then the engine's.
    static constexpr LayerName rows[] = {{14, "HitBox"}, {8, "Player"}};
    // Static and constexpr, so that the static_assert below can check the table at compile time.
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
    // The unknown name is logged and adds no bit, while the names that were found keep theirs.
    EXPECT_EQ(layerMask("Water", "Nope"), 1u << 4);
    EXPECT_TRUE(log.contains("Nope"));
}

// Colliders are checked when they enter the world, not when a field is written: the box at the
// sync, the mesh when it is enabled. A refused one stays a component but is neither in the world
// nor counted.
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
    // Disabled while the mesh is swapped, so that enabling it again is what checks the new
    // indices. With 3 vertices the valid ones are 0 to 2.
    mesh.setEnabled(false);
    mesh.setMesh({Vec3(0), Vec3(1, 0, 0), Vec3(0, 0, 1)}, {0, 1, 7});
    mesh.setEnabled(true);
    EXPECT_TRUE(log.contains("index 7 is past the 3 vertices"));
    EXPECT_FALSE(mesh.inWorld());
    EXPECT_EQ(physics.colliderCount(), 0u);
}

TEST_F(Queries, MeshCollidersAndRigidBodiesAreHitByRays) {
    // Takes the line logged when the component is added, before it has a mesh.
    LogCapture log;
    auto& mesh = world.createObject("Ground").addComponent<MeshCollider>();
    EXPECT_TRUE(log.contains("no triangles"));
    {
        // Two triangles form a 10 by 10 square at y = 0. Both are wound so that their normal
        // points up, towards the ray that comes down from y = 3.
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
    // No sync after the body is added: the hit must name both the collider and its new rigidbody
    // straight away.
    ASSERT_TRUE(physics.raycast(Vec3(0), kForward, hit));
    EXPECT_EQ(hit.collider, crate.getComponent<BoxCollider>());
    EXPECT_EQ(hit.rigidbody, &rb);
}

}  // namespace
}  // namespace fl::test
