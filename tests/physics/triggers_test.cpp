#include "physics_fixture.h"

namespace fl::test {
namespace {

struct Triggers : PhysicsFixture {
    GameObject* zone = nullptr;
    PhysicsJournal* zoneLog = nullptr;
    void SetUp() override {
        zone = &box("Zone", Vec3(0), Vec3(2), 0, true);
        zoneLog = &zone->addComponent<PhysicsJournal>();
    }
};

TEST_F(Triggers, EnterThenStayEveryStepThenExitOnBothSides) {
    GameObject& crate = box("Crate", Vec3(5, 0, 0));
    auto& crateLog = crate.addComponent<PhysicsJournal>();
    steps(1);
    EXPECT_TRUE(zoneLog->lines.empty());
    crate.transform().setPosition(Vec3(0.5f, 0, 0));
    steps(3);
    crate.transform().setPosition(Vec3(5, 0, 0));
    steps(2);
    EXPECT_EQ(zoneLog->lines, (std::vector<std::string>{"enter:Crate", "stay:Crate", "stay:Crate", "exit:Crate"}));
    EXPECT_EQ(crateLog.lines, (std::vector<std::string>{"enter:Zone", "stay:Zone", "stay:Zone", "exit:Zone"}));
}

TEST_F(Triggers, ExitIsDeliveredWhenTheOtherIsDisabledDeactivatedOrDestroyed) {
    for (const char* how : {"disable", "deactivate", "destroy"}) {
        zoneLog->lines.clear();
        GameObject& c = box(std::string("Crate-") + how, Vec3(0.3f, 0, 0));
        const std::string name = c.name;  // c is gone after the destroy case
        steps(1);
        ASSERT_EQ(zoneLog->lines, (std::vector<std::string>{"enter:" + name})) << how;
        if (std::string(how) == "disable") c.getComponent<BoxCollider>()->setEnabled(false);
        if (std::string(how) == "deactivate") c.setActive(false);
        if (std::string(how) == "destroy") {
            world.destroy(c);
            world.flushDestroyed();  // what the frame's end does
        }
        steps(1);
        EXPECT_EQ(zoneLog->lines, (std::vector<std::string>{"enter:" + name, "exit:" + name}))
            << how;
        if (std::string(how) != "destroy") world.destroy(c);
        steps(1);
    }
}

TEST_F(Triggers, DestroyingTheTriggerItselfEndsTheOverlapForTheOther) {
    GameObject& crate = box("Crate", Vec3(0.3f, 0, 0));
    auto& crateLog = crate.addComponent<PhysicsJournal>();
    steps(1);
    world.destroy(*zone);
    world.flushDestroyed();
    steps(1);
    EXPECT_EQ(crateLog.lines, (std::vector<std::string>{"enter:Zone", "exit:Zone"}));
}

TEST_F(Triggers, TriggersMeetTriggersRigidBodiesAndControllersButNotMaskedLayers) {
    sphere("Noise", Vec3(0.5f, 0, 0), 0.3f, true);
    GameObject& falling = box("Falling", Vec3(-0.5f, 3, 0), Vec3(0.5f));
    falling.addComponent<Rigidbody>();
    GameObject& player = world.createObject("Player");
    player.transform().setPosition(Vec3(0, 0, 0.5f));
    auto& cc = player.addComponent<CharacterController>();
    cc.height = 1.f;
    cc.radius = 0.3f;
    GameObject& masked = box("Masked", Vec3(0, 0.5f, -0.5f), Vec3(0.3f), layerFromName("Water"));
    physics.setLayerCollision(0, layerFromName("Water"), false);
    (void)masked;
    steps(30);  // the body falls into the zone in time
    auto has = [&](const char* line) {
        return std::find(zoneLog->lines.begin(), zoneLog->lines.end(), line) != zoneLog->lines.end();
    };
    EXPECT_TRUE(has("enter:Noise"));
    EXPECT_TRUE(has("enter:Falling"));
    EXPECT_TRUE(has("enter:Player"));
    EXPECT_FALSE(has("enter:Masked"));
    EXPECT_EQ(std::count(zoneLog->lines.begin(), zoneLog->lines.end(), "enter:Noise"), 1);
}

TEST_F(Triggers, AResizedTriggerKeepsItsOverlapsWithoutExitAndEnter) {
    box("Crate", Vec3(0.7f, 0, 0));  // spans x 0.2 to 1.2
    steps(1);
    auto* b = zone->getComponent<BoxCollider>();
    for (float s : {1.8f, 1.5f, 1.2f}) {
        b->size = Vec3(s);
        steps(1);
    }
    EXPECT_EQ(zoneLog->lines, (std::vector<std::string>{"enter:Crate", "stay:Crate", "stay:Crate", "stay:Crate"}));
    b->size = Vec3(0.2f);  // the zone now reaches x = 0.1 only
    steps(1);
    EXPECT_EQ(zoneLog->lines.back(), "exit:Crate");
}

// A still trigger's answer about a still collider is kept between steps; moving either one, also
// only to a corner of the trigger's bounds that its shape does not reach, must be seen.
// An overlap is heard from either side: a trigger with no listener still tells a crate that listens,
// and an overlap nobody hears starts counting when a listener arrives (it hears an enter first).
TEST_F(Triggers, OverlapsAreHeardFromEitherSideAndFromWhenAListenerArrives) {
    GameObject& mute = box("MuteZone", Vec3(10, 0, 0), Vec3(2), 0, true);
    GameObject& crate = box("Crate", Vec3(10.5f, 0, 0));
    auto& crateLog = crate.addComponent<PhysicsJournal>();
    GameObject& quiet = box("Quiet", Vec3(9.5f, 0, 0));
    steps(2);
    EXPECT_EQ(crateLog.lines, (std::vector<std::string>{"enter:MuteZone", "stay:MuteZone"}));
    auto& quietLog = quiet.addComponent<PhysicsJournal>();
    steps(2);
    EXPECT_EQ(quietLog.lines, (std::vector<std::string>{"enter:MuteZone", "stay:MuteZone"}));
    quiet.transform().setPosition(Vec3(20, 0, 0));
    steps(1);
    EXPECT_EQ(quietLog.lines.back(), "exit:MuteZone");
    auto& muteLog = mute.addComponent<PhysicsJournal>();
    steps(1);
    EXPECT_EQ(muteLog.lines, (std::vector<std::string>{"stay:Crate"}));
}

TEST_F(Triggers, StillCollidersAreRetestedOnceEitherSideMoves) {
    const Vec3 at(10, 0, 0);  // clear of the fixture's zone
    GameObject& ball = sphere("Ball", at, 1.f, true);
    auto& ballLog = ball.addComponent<PhysicsJournal>();
    GameObject& crate = box("Crate", at + Vec3(0.5f, 0, 0), Vec3(0.2f));
    steps(3);
    crate.transform().setPosition(at + Vec3(0.85f, 0.85f, 0));  // inside the ball's bounds, outside the ball
    steps(2);
    crate.transform().setPosition(at + Vec3(0.5f, 0, 0));
    steps(2);
    ball.transform().setPosition(at + Vec3(-0.4f, -0.85f, 0));  // the crate now sits in the bounds' corner
    steps(2);
    EXPECT_EQ(ballLog.lines, (std::vector<std::string>{"enter:Crate", "stay:Crate", "stay:Crate", "exit:Crate",
                                                       "enter:Crate", "stay:Crate", "exit:Crate"}));
}

}  // namespace
}  // namespace fl::test
