// NavMeshAgent on the crowd: walking a path, stopping, following its transform, off-mesh links
// crossed by itself or by the game, obstacles, and bad input.

#include "nav/nav_fixture.h"

#include <optional>

#include "engine/core/detail_focus.h"

namespace fl::test {
namespace {

using Agent = NavFixture;

TEST_F(Agent, WalksRoundTheWallToItsDestination) {
    yard();
    ASSERT_EQ(build(), NavStatus::Ok);
    NavMeshAgent& a = agent("Walker", Vec3(-8, 0, -6));
    a.speed = 5;
    Vec3 goal(-8, 0, 6);
    ASSERT_TRUE(a.setDestination(goal));
    EXPECT_TRUE(a.pathPending());  // not in the crowd until the next step
    EXPECT_EQ(a.remainingDistance(), std::numeric_limits<float>::infinity());
    frames(2);
    EXPECT_TRUE(a.hasPath());
    EXPECT_FALSE(a.pathPending());
    EXPECT_GT(a.remainingDistance(), 34.f);
    EXPECT_EQ(a.pathStatus(), NavPathStatus::Complete);

    float closestToWall = 1e9f;
    bool arrived = runUntil(
        [&] {
            Vec3 p = a.transform().position();
            if (p.x < 9) closestToWall = std::min(closestToWall, std::abs(p.z));
            return flatDistance(p, goal) < 0.3f;
        },
        20.f);
    ASSERT_TRUE(arrived);
    EXPECT_GT(closestToWall, 0.3f + 0.4f);  // never closer to the wall's faces than about its radius
    EXPECT_LT(a.remainingDistance(), 0.3f);
    EXPECT_NEAR(a.transform().position().y, 0.f, 0.15f);
    // Turned to walk: the last leg heads west.
    EXPECT_LT(a.transform().forward().x, -0.8f);
}

TEST_F(Agent, StopsAtTheStoppingDistanceAndWhenStopped) {
    floor();
    ASSERT_EQ(build(), NavStatus::Ok);
    NavMeshAgent& a = agent("Walker", Vec3(0, 0, -10));
    a.stoppingDistance = 3;
    a.setDestination(Vec3(0, 0, 10));
    frames(60 * 10);
    EXPECT_TRUE(a.hasPath());
    EXPECT_NEAR(a.transform().position().z, 7.f, 0.6f);
    EXPECT_LE(a.remainingDistance(), 3.f);
    EXPECT_LT(glm::length(a.velocity()), 0.05f);

    NavMeshAgent& b = agent("Held", Vec3(5, 0, -10));
    b.isStopped = true;
    b.setDestination(Vec3(5, 0, 10));
    frames(60);
    EXPECT_TRUE(b.hasPath());
    EXPECT_NEAR(b.transform().position().z, -10.f, 0.05f);
    b.isStopped = false;
    frames(60);
    EXPECT_GT(b.transform().position().z, -8.f);
    b.resetPath();
    frames(30);
    EXPECT_FALSE(b.hasPath());
    EXPECT_EQ(b.remainingDistance(), 0.f);
}

// Root motion moves the transform; the agent follows it along the mesh and never through a wall.
TEST_F(Agent, FollowsItsTransformAlongTheMesh) {
    yard();
    ASSERT_EQ(build(), NavStatus::Ok);
    NavMeshAgent& a = agent("Rooted", Vec3(-8, 0, -2));
    frames(1);
    for (int i = 0; i < 30; ++i) {  // pushed north into the wall, 0.1 m a frame
        a.transform().setPosition(a.transform().position() + Vec3(0, 0, 0.1f));
        frames(1);
    }
    EXPECT_LT(a.transform().position().z, -0.3f);
    EXPECT_LT(a.nextPosition().z, -0.3f);
    EXPECT_NEAR(a.transform().position().x, -8.f, 0.05f);

    // Put somewhere else entirely: placed there.
    a.transform().setPosition(Vec3(4, 0.5f, 8));
    frames(1);
    EXPECT_LT(flatDistance(a.transform().position(), Vec3(4, 0, 8)), 0.01f);
    EXPECT_NEAR(a.transform().position().y, 0.f, 0.15f);

    // Without position updates the transform stays where the game keeps it.
    a.updatePosition = false;
    a.setDestination(Vec3(8, 0, 8));
    frames(60);
    EXPECT_LT(flatDistance(a.transform().position(), Vec3(4, 0, 8)), 0.01f);
    EXPECT_GT(a.nextPosition().x, 5.f);
}

// Two platforms with a gap between them, a link across.
struct Links : NavFixture {
    GameObject* link = nullptr;
    void platforms(bool withEnd = true) {
        box("West", Vec3(-6, -0.5f, 0), Vec3(8, 1, 8));
        box("East", Vec3(6, -0.5f, 0), Vec3(8, 1, 8));
        GameObject& a = world.createObject("LinkStart");
        a.transform().setPosition(Vec3(-2.3f, 0, 0));
        GameObject& b = world.createObject("LinkEnd");
        b.transform().setPosition(Vec3(2.3f, 0, 0));
        link = &world.createObject("Link");
        OffMeshLink& l = link->addComponent<OffMeshLink>();
        l.startTransform = &a;
        if (withEnd) l.endTransform = &b;
        l.area = 3;
    }
};

TEST_F(Links, TheGameCarriesTheAgentAcrossAndCompletesTheLink) {
    platforms();
    ASSERT_EQ(build(), NavStatus::Ok);
    NavMeshAgent& a = agent("Vaulter", Vec3(-7, 0, 0));
    a.autoTraverseOffMeshLink = false;
    Vec3 goal(7, 0, 1);
    a.setDestination(goal);
    ASSERT_TRUE(runUntil([&] { return a.isOnOffMeshLink(); }, 5.f));
    const OffMeshLinkData data = a.currentOffMeshLinkData();
    EXPECT_EQ(data.area, 3);
    // The ends, as the mesh took them: on its edges next to the link's objects.
    EXPECT_LT(distance(data.startPos, Vec3(-2.3f, 0, 0)), 0.5f);
    EXPECT_LT(distance(data.endPos, Vec3(2.3f, 0, 0)), 0.6f);
    EXPECT_EQ(data.offMeshLink.get(), link->getComponent<OffMeshLink>());
    EXPECT_TRUE(a.hasPath());

    // It waits on the link for as long as the game wants, and the game moves it.
    Vec3 waiting = a.transform().position();
    EXPECT_LT(flatDistance(waiting, data.startPos), 0.6f);
    frames(120);
    EXPECT_TRUE(a.isOnOffMeshLink());
    EXPECT_LT(distance(a.transform().position(), waiting), 0.01f);
    a.transform().setPosition(Vec3(0, 1, 0));  // mid-vault
    frames(1);
    EXPECT_EQ(a.transform().position(), Vec3(0, 1, 0));

    a.completeOffMeshLink();
    EXPECT_FALSE(a.isOnOffMeshLink());
    EXPECT_LT(distance(a.transform().position(), data.endPos), 0.01f);
    EXPECT_TRUE(runUntil([&] { return flatDistance(a.transform().position(), goal) < 0.3f; }, 5.f));
}

// Next to a link the crowd leaves the agent out of its step, and with it out of its path search and
// of mending a corridor whose polygons went with a tile built again: the agent must still walk on.
TEST_F(Links, AnAgentAtALinksEndWalksOnWhenItsTileIsBuiltAgainAndItsWayChanges) {
    platforms();
    ASSERT_EQ(build(), NavStatus::Ok);
    NavMeshAgent& a = agent("Vaulter", Vec3(-7, 0, 0));
    a.autoTraverseOffMeshLink = false;
    a.radius = 0.35f;
    a.setDestination(Vec3(7, 0, 1));
    ASSERT_TRUE(runUntil([&] { return a.isOnOffMeshLink(); }, 5.f));
    const Vec3 end = a.currentOffMeshLinkData().endPos;
    a.transform().setPosition(end);
    a.completeOffMeshLink();
    // A crate put down beside the landing cuts that tile again, and the way now leads elsewhere.
    GameObject& crate = world.createObject("Crate");
    crate.transform().setPosition(Vec3(4.5f, 0.5f, -2.5f));
    crate.addComponent<NavMeshObstacle>().size = Vec3(1, 1, 1);
    const Vec3 goal(6, 0, 3.5f);
    a.setDestination(goal);
    EXPECT_TRUE(runUntil([&] { return flatDistance(a.transform().position(), goal) < 0.5f; }, 6.f))
        << "it stands at (" << a.transform().position().x << ", " << a.transform().position().z << ") with its path "
        << (a.pathPending() ? "still searched" : "given up");
}

TEST_F(Links, AutomaticCrossingAndBlockedLinks) {
    platforms();
    ASSERT_EQ(build(), NavStatus::Ok);
    NavMeshAgent& a = agent("Jumper", Vec3(-7, 0, 0));
    Vec3 goal(7, 0, 0);
    a.setDestination(goal);
    bool crossed = false;
    ASSERT_TRUE(runUntil(
        [&] {
            crossed |= a.isOnOffMeshLink();
            return flatDistance(a.transform().position(), goal) < 0.3f;
        },
        8.f));
    EXPECT_TRUE(crossed);

    // A link switched off, or under an obstacle, is no way across.
    NavPath path;
    link->getComponent<OffMeshLink>()->activated = false;
    frames(1);
    EXPECT_EQ(nav.calculatePath(Vec3(-7, 0, 0), goal, path), NavStatus::Partial);
    link->getComponent<OffMeshLink>()->activated = true;
    frames(1);
    EXPECT_EQ(nav.calculatePath(Vec3(-7, 0, 0), goal, path), NavStatus::Ok);
    GameObject& planks = world.createObject("Planks");
    planks.transform().setPosition(Vec3(2.3f, 1, 0));
    planks.addComponent<NavMeshObstacle>().size = Vec3(1, 2, 3);
    frames(1);
    EXPECT_EQ(nav.calculatePath(Vec3(-7, 0, 0), goal, path), NavStatus::Partial);
    world.destroy(planks);
    frames(2);  // gone at the end of the frame, carved out in the next step
    EXPECT_EQ(nav.calculatePath(Vec3(-7, 0, 0), goal, path), NavStatus::Ok);
}

TEST_F(Links, ALinkWithNoEndIsLeftOut) {
    platforms(/*withEnd*/ false);
    LogCapture log;
    ASSERT_EQ(build(), NavStatus::Ok);
    EXPECT_TRUE(log.contains("off-mesh link 'Link' has no end"));
    NavPath path;
    EXPECT_EQ(nav.calculatePath(Vec3(-7, 0, 0), Vec3(7, 0, 0), path), NavStatus::Partial);
}

TEST_F(Agent, ObstacleRemovedLetsTheAgentThrough) {
    yard();
    GameObject& barricade = world.createObject("Barricade");
    barricade.transform().setPosition(Vec3(12, 1, 0));
    barricade.addComponent<NavMeshObstacle>().size = Vec3(6.4f, 2, 0.6f);
    ASSERT_EQ(build(), NavStatus::Ok);
    NavMeshAgent& a = agent("Walker", Vec3(-8, 0, -6));
    a.speed = 6;
    Vec3 goal(-8, 0, 6);
    a.setDestination(goal);
    frames(60 * 8);
    EXPECT_EQ(a.pathStatus(), NavPathStatus::Partial);
    EXPECT_LT(a.transform().position().z, 0.f);  // waits south of the barricade

    world.destroy(barricade);
    frames(1);
    a.setDestination(goal);
    EXPECT_TRUE(runUntil([&] { return flatDistance(a.transform().position(), goal) < 0.3f; }, 10.f));
}

TEST_F(Agent, BadInputLogsOnceAndLeavesTheAgentAsItWas) {
    yard();
    ASSERT_EQ(build(), NavStatus::Ok);
    NavMeshAgent& a = agent("Walker", Vec3(-8, 0, -6));
    frames(1);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    LogCapture log;
    EXPECT_FALSE(a.setDestination(Vec3(60, 0, 60)));
    EXPECT_FALSE(a.setDestination(Vec3(61, 0, 60)));  // the same trouble: no second line
    EXPECT_EQ(log.count(LogLevel::Error), 1);
    EXPECT_TRUE(log.contains("no navigation mesh near the destination"));
    EXPECT_FALSE(a.hasPath());
    EXPECT_FALSE(a.warp(Vec3(nan, 0, 0)));
    EXPECT_FALSE(a.warp(Vec3(60, 0, 60)));
    EXPECT_EQ(log.count(LogLevel::Error), 3);
    EXPECT_LT(flatDistance(a.transform().position(), Vec3(-8, 0, -6)), 0.01f);
    EXPECT_TRUE(a.warp(Vec3(5, 0, 5)));
    EXPECT_LT(flatDistance(a.transform().position(), Vec3(5, 0, 5)), 0.01f);

    // An agent with no mesh under it stays out of the crowd, said once; placed on the mesh, it joins.
    log.clear();
    NavMeshAgent& lost = agent("Lost", Vec3(60, 0, 60));
    frames(10);
    EXPECT_FALSE(lost.isOnNavMesh());
    EXPECT_EQ(log.count(LogLevel::Error), 1);
    EXPECT_TRUE(log.contains("'Lost' has no navigation mesh under it"));
    lost.transform().setPosition(Vec3(0, 0, 10));
    frames(1);
    EXPECT_TRUE(lost.isOnNavMesh());
    // A position that is not finite is refused the same way.
    lost.transform().setPosition(Vec3(nan, 0, 0));
    frames(3);
    EXPECT_TRUE(log.contains("not finite"));
}

TEST_F(Agent, CrowdKeepsAgentsApart) {
    floor();
    ASSERT_EQ(build(), NavStatus::Ok);
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < 8; ++i) agents.push_back(&agent("A" + std::to_string(i), Vec3(-10 + i * 0.1f, 0, -10 + (i % 3))));
    for (NavMeshAgent* a : agents) a->setDestination(Vec3(0, 0, 0));
    frames(60 * 8);
    EXPECT_EQ(nav.agentCount(), 8);
    for (size_t i = 0; i < agents.size(); ++i)
        for (size_t j = i + 1; j < agents.size(); ++j)
            EXPECT_GT(flatDistance(agents[i]->transform().position(), agents[j]->transform().position()), 0.6f);
}

// An agent walking round the yard's wall, with or without a detail focus: where it stood each
// frame, how often the crowd gave it a new steering direction, and when it arrived.
struct Walk {
    std::vector<Vec3> trace;
    int steered = 0;
    int arrivedAt = -1;
    float closestToWall = 1e9f;
};

Walk walkRoundTheWall(std::optional<Vec3> focus, bool extra = true) {
    World world;
    world.addService<PhysicsWorld>();
    NavSystem& nav = world.addService<NavSystem>();
    if (focus) world.addService<DetailFocus>().set(*focus);
    auto box = [&](Vec3 centre, Vec3 size) {
        GameObject& o = world.createObject("Box");
        o.transform().setPosition(centre);
        o.addComponent<BoxCollider>().size = size;
    };
    box(Vec3(0, -0.5f, 0), Vec3(30, 1, 30));
    box(Vec3(-3, 1.5f, 0), Vec3(24, 3, 0.6f));
    Walk w;
    if (nav.build(world, NavBuildSettings{}, kAllLayers) != NavStatus::Ok) return w;
    GameObject& o = world.createObject("Walker");
    o.transform().setPosition(Vec3(-8, 0, -6));
    NavMeshAgent& a = o.addComponent<NavMeshAgent>();
    a.speed = 5;
    a.coarseWhenFar = extra;
    const Vec3 goal(-8, 0, 6);
    a.setDestination(goal);
    Vec3 lastSteer(0.f);
    for (int f = 0; f < 20 * 60 && w.arrivedAt < 0; ++f) {
        world.runFrame(1.0 / 60.0);
        const Vec3 p = o.transform().position();
        w.trace.push_back(p);
        if (p.x < 9) w.closestToWall = std::min(w.closestToWall, std::abs(p.z));
        if (a.desiredVelocity() != lastSteer) ++w.steered;
        lastSteer = a.desiredVelocity();
        if (flatDistance(p, goal) < 0.3f && glm::length(a.velocity()) < 0.5f) w.arrivedAt = f;
    }
    return w;
}

TEST(AgentDetail, FarFromTheFocusTheCrowdSteersLessOftenAndTheWalkStaysTheSame) {
    const Walk full = walkRoundTheWall(std::nullopt);
    ASSERT_GT(full.arrivedAt, 0);
    // Near the focus nothing changes, frame for frame.
    const Walk near = walkRoundTheWall(Vec3(0, 1.7f, 0));
    EXPECT_EQ(near.trace, full.trace);
    // An agent that is not one of a crowd of extras gets full detail however far it is.
    EXPECT_EQ(walkRoundTheWall(Vec3(200, 1.7f, 0), false).trace, full.trace);
    // Far away (steered every fourth frame until the last metres), the agent keeps its pace, keeps
    // off the wall and stops at the goal about when it did.
    const Walk far = walkRoundTheWall(Vec3(200, 1.7f, 0));
    ASSERT_GT(far.arrivedAt, 0);
    EXPECT_NEAR(far.arrivedAt, full.arrivedAt, full.arrivedAt / 10);
    EXPECT_GT(far.closestToWall, 0.3f + 0.4f);
    EXPECT_LT(far.steered * 2, full.steered) << far.steered << " steering changes against " << full.steered;
}

}  // namespace
}  // namespace fl::test
