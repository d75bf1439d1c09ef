// The navigation mesh: building from the physics world's colliders, the queries and their statuses,
// areas and costs, obstacles.

#include "nav/nav_fixture.h"

namespace fl::test {
namespace {

using Mesh = NavFixture;

TEST_F(Mesh, PathGoesRoundTheWall) {
    yard();
    ASSERT_EQ(build(), NavStatus::Ok);
    EXPECT_GT(nav.mesh().tileCount(), 1);

    NavPath path;
    Vec3 from(-8, 0, -6), to(-8, 0, 6);
    ASSERT_EQ(nav.calculatePath(from, to, path), NavStatus::Ok);
    ASSERT_GE(path.corners.size(), 3u);
    EXPECT_LT(flatDistance(path.corners.front(), from), 0.1f);
    EXPECT_LT(flatDistance(path.corners.back(), to), 0.1f);
    // Round the wall's east end (x = 9) with the agent's radius to spare, never through it.
    float east = -1e9f;
    for (Vec3 c : path.corners) east = std::max(east, c.x);
    EXPECT_GT(east, 9.3f);
    EXPECT_LT(east, 11.f);
    EXPECT_GT(path.length(), 2 * 17.f);

    // The same walk as a ray: the wall stops it a radius short of its face.
    NavHit hit;
    ASSERT_EQ(nav.raycast(from, to, hit), NavStatus::Ok);
    EXPECT_TRUE(hit.hit);
    EXPECT_NEAR(hit.position.z, -0.3f - 0.5f, 0.25f);
    ASSERT_EQ(nav.raycast(from, Vec3(5, 0, -6), hit), NavStatus::Ok);
    EXPECT_FALSE(hit.hit);
}

// A 200 x 200 m level builds in tiles, and a path crosses them all.
TEST_F(Mesh, ALargeLevelBuildsInTiles) {
    floor(Vec3(0, -0.5f, 0), Vec3(200, 1, 200));
    for (int i = -4; i <= 4; ++i) box("Block", Vec3(i * 20.f, 1, 0), Vec3(8, 2, 8));
    NavBuildSettings coarse;
    coarse.cellSize = 0.4f;
    coarse.cellHeight = 0.2f;
    ASSERT_EQ(nav.build(world, coarse, kAllLayers), NavStatus::Ok);
    EXPECT_GE(nav.mesh().tileCount(), 64);
    NavPath path;
    ASSERT_EQ(nav.calculatePath(Vec3(-95, 0, -95), Vec3(95, 0, 95), path), NavStatus::Ok);
    EXPECT_NEAR(path.length(), std::sqrt(2.f) * 190, 10.f);
}

TEST_F(Mesh, SamplePositionAnswersWithAStatus) {
    yard();
    ASSERT_EQ(build(), NavStatus::Ok);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        Vec3 at;
        float reach;
        NavStatus status;
    } cases[] = {
        {Vec3(2, 1.2f, 5), 2.f, NavStatus::Ok},          // above the floor
        {Vec3(40, 0, 40), 3.f, NavStatus::NotFound},      // off the mesh, out of reach
        {Vec3(-3, 3.2f, 0), 1.f, NavStatus::NotFound},    // on top of the wall: too narrow to stand
        {Vec3(nan, 0, 0), 2.f, NavStatus::BadArgument},
        {Vec3(0, 0, 0), 0.f, NavStatus::BadArgument},
    };
    for (const Case& c : cases) {
        NavHit hit;
        EXPECT_EQ(nav.samplePosition(c.at, c.reach, hit), c.status) << c.at.x << " " << c.at.y << " " << c.at.z;
        if (c.status == NavStatus::Ok) {
            EXPECT_NEAR(hit.position.y, 0.f, 0.15f);
            EXPECT_NEAR(hit.distance, 1.2f, 0.15f);
            EXPECT_EQ(hit.area, kNavWalkable);
        }
    }
}

TEST_F(Mesh, NothingWalkableBuildsNoMesh) {
    {
        LogCapture quiet;
        EXPECT_EQ(build(), NavStatus::NoMesh);  // nothing in the world at all
    }
    // Only an upright sheet: no triangle is flat enough to stand on.
    world.createObject("Sheet").addComponent<MeshCollider>().setMesh(
        {Vec3(-2, 0, 0), Vec3(-2, 3, 0), Vec3(2, 3, 0), Vec3(2, 0, 0)}, {0, 1, 2, 0, 2, 3});
    LogCapture quiet;
    EXPECT_EQ(build(), NavStatus::NoMesh);
    EXPECT_TRUE(nav.mesh().empty());
    NavHit hit;
    NavPath path;
    EXPECT_EQ(nav.samplePosition(Vec3(0), 5.f, hit), NavStatus::NoMesh);
    EXPECT_EQ(nav.calculatePath(Vec3(0), Vec3(1, 0, 1), path), NavStatus::NoMesh);
    EXPECT_EQ(nav.raycast(Vec3(0), Vec3(1, 0, 1), hit), NavStatus::NoMesh);
    EXPECT_EQ(nav.crowd(), nullptr);
}

TEST_F(Mesh, BadSettingsAndTrianglesAreRefused) {
    NavMesh mesh;
    NavGeometry g;
    g.add({Vec3(-5, 0, -5), Vec3(-5, 0, 5), Vec3(5, 0, 5), Vec3(5, 0, -5)}, {0, 1, 2, 0, 2, 3}, kNavWalkable);
    NavBuildSettings bad;
    bad.agentSlope = 95;
    LogCapture log;
    EXPECT_EQ(mesh.build(bad, g), NavStatus::BadArgument);
    EXPECT_TRUE(log.contains("settings refused"));
    // A triangle with an index past the vertices is dropped; the rest builds.
    NavGeometry broken = g;
    broken.indices.insert(broken.indices.end(), {0, 1, 99});
    broken.areas.push_back(kNavWalkable);
    EXPECT_EQ(mesh.build(NavBuildSettings{}, broken), NavStatus::Ok);
    EXPECT_TRUE(log.contains("1 navigation triangles dropped"));
    EXPECT_GT(mesh.polygonCount(), 0);
}

TEST_F(Mesh, EnclosedGoalGivesAPartialPath) {
    floor();
    // A closed pen round (8, 0, 8).
    box("PenN", Vec3(8, 1, 10), Vec3(4.6f, 2, 0.4f));
    box("PenS", Vec3(8, 1, 6), Vec3(4.6f, 2, 0.4f));
    box("PenE", Vec3(10, 1, 8), Vec3(0.4f, 2, 4.6f));
    box("PenW", Vec3(6, 1, 8), Vec3(0.4f, 2, 4.6f));
    ASSERT_EQ(build(), NavStatus::Ok);
    NavPath path;
    EXPECT_EQ(nav.calculatePath(Vec3(-8, 0, -8), Vec3(8, 0, 8), path), NavStatus::Partial);
    ASSERT_FALSE(path.corners.empty());
    EXPECT_GT(flatDistance(path.corners.back(), Vec3(8, 0, 8)), 2.f);  // ends outside the pen
}

TEST_F(Mesh, LayersAndModifiersDecideWhatIsBuilt) {
    floor();
    box("Ghost", Vec3(0, 1, 0), Vec3(30, 2, 0.6f), /*layer*/ 5);  // a wall the mesh does not see
    box("Hidden", Vec3(0, 1, 5), Vec3(30, 2, 0.6f)).addComponent<NavMeshModifier>().ignoreFromBuild = true;
    box("Mud", Vec3(0, 0.05f, -8), Vec3(10, 0.1f, 8)).addComponent<NavMeshModifier>().area = 3;
    ASSERT_EQ(build(kAllLayers & ~layerBit(5)), NavStatus::Ok);
    NavPath path;
    EXPECT_EQ(nav.calculatePath(Vec3(0, 0, 8), Vec3(0, 0, -2), path), NavStatus::Ok);
    EXPECT_EQ(path.corners.size(), 2u);  // straight through both walls
    NavHit hit;
    ASSERT_EQ(nav.samplePosition(Vec3(0, 0.1f, -8), 1.f, hit), NavStatus::Ok);
    EXPECT_EQ(hit.area, 3);
}

TEST_F(Mesh, AreaCostsAndMasksSteerPaths) {
    floor();
    box("Mud", Vec3(0, 0.05f, -8), Vec3(10, 0.1f, 8)).addComponent<NavMeshModifier>().area = 3;
    ASSERT_EQ(build(), NavStatus::Ok);
    Vec3 from(0, 0, -13.5f), to(0, 0, -2);
    auto widest = [&](uint32_t mask) {
        NavPath path;
        EXPECT_EQ(nav.calculatePath(from, to, path, mask), NavStatus::Ok);
        float x = 0;
        for (Vec3 c : path.corners) x = std::max(x, std::abs(c.x));
        return x;
    };
    EXPECT_LT(widest(kNavAllAreas), 1.f);           // mud at cost 1: straight across
    nav.setAreaCost(3, 10);
    EXPECT_GT(widest(kNavAllAreas), 5.f);           // dear mud: round it
    nav.setAreaCost(3, 1);
    EXPECT_GT(widest(kNavAllAreas & ~(1u << 3)), 5.f);  // mud left out of the mask: round it too
    NavPath path;
    EXPECT_EQ(nav.calculatePath(from, Vec3(0, 0.1f, -8), path, kNavAllAreas & ~(1u << 3)), NavStatus::NotFound);
    LogCapture log;
    nav.setAreaCost(3, 0.5f);
    EXPECT_TRUE(log.contains("area cost refused"));
    EXPECT_EQ(nav.areaCost(3), 1.f);
}

TEST_F(Mesh, ObstacleClosesAGapAndItsRemovalReopensIt) {
    yard();
    ASSERT_EQ(build(), NavStatus::Ok);
    Vec3 from(-8, 0, -6), to(-8, 0, 6);
    NavPath path;
    ASSERT_EQ(nav.calculatePath(from, to, path), NavStatus::Ok);

    // A barricade across the gap east of the wall.
    GameObject& barricade = world.createObject("Barricade");
    barricade.transform().setPosition(Vec3(12, 1, 0));
    NavMeshObstacle& obstacle = barricade.addComponent<NavMeshObstacle>();
    obstacle.size = Vec3(6.4f, 2, 0.6f);
    frames(1);
    EXPECT_EQ(nav.calculatePath(from, to, path), NavStatus::Partial);

    barricade.setActive(false);
    frames(1);
    EXPECT_EQ(nav.calculatePath(from, to, path), NavStatus::Ok);

    // Moving it back over the gap closes it again.
    barricade.setActive(true);
    frames(1);
    EXPECT_EQ(nav.calculatePath(from, to, path), NavStatus::Partial);
    barricade.transform().setPosition(Vec3(12, 1, 10));
    frames(1);
    EXPECT_EQ(nav.calculatePath(from, to, path), NavStatus::Ok);
}

TEST_F(Mesh, SceneLoadBuildsFromTheSurface) {
    world.registerScene(0, "Yard", [this](World& w) {
        yard();
        w.createObject("Navigation").addComponent<NavMeshSurface>();
    });
    world.registerScene(1, "Empty", [](World&) {});
    world.loadScene(0);
    world.finishPendingLoad();
    NavHit hit;
    EXPECT_EQ(nav.samplePosition(Vec3(2, 0, 5), 1.f, hit), NavStatus::Ok);
    // A scene without a surface has no mesh.
    world.loadScene(1);
    world.finishPendingLoad();
    EXPECT_EQ(nav.samplePosition(Vec3(2, 0, 5), 1.f, hit), NavStatus::NoMesh);
}

}  // namespace
}  // namespace fl::test
