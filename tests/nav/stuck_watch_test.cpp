// The stuck watch: an agent held where it stands is reported once, with its place; one that waits
// (stopped on its path, or arrived) is not.

#include "nav/nav_fixture.h"

namespace fl::test {
namespace {

using StuckWatch = NavFixture;

TEST_F(StuckWatch, ABlockedAgentIsReportedAndAWaitingOneIsNot) {
    floor();
    ASSERT_EQ(build(), NavStatus::Ok);
    NavStuckWatch& watch = world.addService<NavStuckWatch>();
    // Held: a way to go and no speed to go it with.
    NavMeshAgent& held = agent("Held", Vec3(-10, 0, -10));
    held.speed = 0;
    held.acceleration = 0;
    ASSERT_TRUE(held.setDestination(Vec3(10, 0, 10)));
    // Waiting: stopped on its path.
    NavMeshAgent& waiting = agent("Waiting", Vec3(-10, 0, 10));
    ASSERT_TRUE(waiting.setDestination(Vec3(10, 0, -10)));
    waiting.isStopped = true;
    // Walking there and arriving.
    NavMeshAgent& walker = agent("Walker", Vec3(10, 0, 10));
    walker.speed = 4;
    ASSERT_TRUE(walker.setDestination(Vec3(0, 0, 10)));
    LogCapture log;
    frames(60 * 9);
    EXPECT_TRUE(watch.reports().empty());  // not before 10 s
    frames(60 * 13);
    ASSERT_EQ(watch.reports().size(), 1u);
    EXPECT_EQ(watch.reports()[0].name, "Held");
    EXPECT_NEAR(watch.reports()[0].position.x, -10.f, 0.5f);
    EXPECT_TRUE(log.contains("agent 'Held' made no progress"));
    // Given its speed it makes progress and is reported no more.
    held.speed = 4;
    held.acceleration = 8;
    frames(60 * 12);
    EXPECT_EQ(watch.reports().size(), 1u);
}

}  // namespace
}  // namespace fl::test
