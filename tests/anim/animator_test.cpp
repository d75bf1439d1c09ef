/*
 * Checks the Animator's state machine: transitions and their conditions, cross-fades, state
 * behaviours, events, root motion, bones and the level of detail. A test describes states and
 * parameters in an AnimatorController, puts an Animator using it on an object, sets parameters and
 * then moves time on. Most tests call advance() themselves, which gives exact steps without the
 * frame loop. Those concerned with enabling, time scale, distance or listeners run world frames
 * instead, where the AnimationSystem service does the advancing.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/animation_system.h"
#include "engine/anim/animator.h"
#include "engine/core/detail_focus.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace fl {
namespace {

// A state of 1 s gains 0.1 of normalized time with each such step, so ten steps make one loop.
constexpr float kDt = 0.1f;

// Writes every state callback into a journal shared by the test.
class Journal : public StateBehaviour {
public:
    // The vector belongs to the test. Behaviours on different states append to the same one, which
    // makes the order of calls between two states visible.
    explicit Journal(std::vector<std::string>* j) : j_(j) {}
    void onStateEnter(Animator&, const AnimatorStateInfo& i, int) override { j_->push_back("enter " + i.name); }
    void onStateUpdate(Animator&, const AnimatorStateInfo& i, int) override { j_->push_back("update " + i.name); }
    void onStateExit(Animator&, const AnimatorStateInfo& i, int) override { j_->push_back("exit " + i.name); }

private:
    std::vector<std::string>* j_;
};

// Counts animation events sent to the object.
class EventSink : public Behaviour<EventSink> {
public:
    int steps = 0;
    int lastArg = 0;
    void Step() { ++steps; }
    void Hit(int v) { lastArg = v; }
    // Events are matched to these registered names. Step takes nothing, while Hit receives the
    // integer given to addEvent.
    static void reflect(Reflector<EventSink>& r) { r.op("Step", &EventSink::Step).op("Hit", &EventSink::Hit); }
};

// Counts the animator's callbacks it receives as a component beside it.
class MoveListener : public Behaviour<MoveListener>, public AnimatorListener {
public:
    int moves = 0, iks = 0;
    void onAnimatorMove(Animator&) override { ++moves; }
    void onAnimatorIK(Animator&, int) override { ++iks; }
};

struct AnimatorFixture : ::testing::Test {
    World w;
    AnimatorControllerPtr c = std::make_shared<AnimatorController>("Test");
    GameObject& o = w.createObject("zombie");
    // The service matters to tests that call runFrame; advance() on an animator works without a
    // frame.
    AnimatorFixture() { w.addService<AnimationSystem>(); }
    // Called once the test has filled the controller. The controller is a shared pointer, so a
    // test can give the same one to a second animator.
    Animator& make() { return o.addComponent<Animator>(c); }
    std::string current(Animator& a) { return a.getCurrentAnimatorStateInfo().name; }
};

TEST_F(AnimatorFixture, TriggerFiresOneTransitionAndIsConsumed) {
    c->addTrigger("Attack");
    c->addState("Idle", 1).addTransition(AnimTransition::toState("Attack").when("Attack").withDuration(0));
    // Both directions wait on the same trigger, so a trigger that outlived its first transition
    // would send the state straight back to Idle on the next advance.
    c->addState("Attack", 1).addTransition(AnimTransition::toState("Idle").when("Attack").withDuration(0));
    Animator& a = make();
    a.setTrigger("Attack");
    a.advance(kDt);
    EXPECT_EQ(current(a), "Attack");
    a.advance(kDt);
    EXPECT_EQ(current(a), "Attack") << "the trigger was used up by the first transition";
    // A trigger that no transition tests stays set until reset.
    a.setTrigger("Attack");
    // Without the reset the advance below would take the transition back to Idle, because that one
    // waits for this trigger as well.
    a.resetTrigger("Attack");
    a.advance(kDt);
    EXPECT_EQ(current(a), "Attack");
}

TEST_F(AnimatorFixture, ConditionModesCompareParameters) {
    c->addFloat("f").addInt("i").addBool("b");
    struct Case {
        const char* param;
        AnimConditionMode mode;
        float threshold;
        std::function<void(Animator&)> set;
        bool fires;
    };
    // The comparison is strict: with a threshold of 0.5 a value of exactly 0.5 does not fire, and
    // 0.51 does.
    std::vector<Case> cases = {
        {"f", AnimConditionMode::Greater, 0.5f, [](Animator& a) { a.setFloat("f", 0.5f); }, false},
        {"f", AnimConditionMode::Greater, 0.5f, [](Animator& a) { a.setFloat("f", 0.51f); }, true},
        {"f", AnimConditionMode::Less, 0.5f, [](Animator& a) { a.setFloat("f", 0.4f); }, true},
        {"i", AnimConditionMode::Equals, 2, [](Animator& a) { a.setInteger("i", 2); }, true},
        {"i", AnimConditionMode::NotEqual, 2, [](Animator& a) { a.setInteger("i", 2); }, false},
        {"b", AnimConditionMode::If, 0, [](Animator& a) { a.setBool("b", true); }, true},
        {"b", AnimConditionMode::IfNot, 0, [](Animator& a) { a.setBool("b", true); }, false},
    };
    for (size_t k = 0; k < cases.size(); ++k) {
        // The condition is part of the controller, so each case builds its own controller and its
        // own object, and no parameter value carries over.
        auto ctrl = std::make_shared<AnimatorController>();
        ctrl->addFloat("f").addInt("i").addBool("b");
        ctrl->addState("A").addTransition(
            AnimTransition::toState("B").when(cases[k].param, cases[k].mode, cases[k].threshold).withDuration(0));
        ctrl->addState("B");
        auto& obj = w.createObject("o" + std::to_string(k));
        Animator& a = obj.addComponent<Animator>(ctrl);
        // The value is set before the first advance, since that advance already tests the
        // transitions out of the starting state.
        cases[k].set(a);
        a.advance(kDt);
        EXPECT_EQ(a.getCurrentAnimatorStateInfo().isName("B"), cases[k].fires) << "case " << k;
    }
}

TEST_F(AnimatorFixture, ExitTimeTransitionLeavesAtTheStatedNormalizedTime) {
    // The exit time is in normalized time, which equals seconds here because the state is 1 s
    // long. An exit time is enough to wait for, so this transition needs no condition.
    c->addState("Fire", 1.0f).setLoop(false).addTransition(AnimTransition::toState("Idle").atExitTime(0.75f).withDuration(0));
    c->addState("Idle");
    Animator& a = make();
    for (int i = 0; i < 7; ++i) a.advance(kDt);  // 0.7
    EXPECT_EQ(current(a), "Fire");
    EXPECT_NEAR(a.getCurrentAnimatorStateInfo().normalizedTime, 0.7f, 1e-5f);
    a.advance(kDt);  // 0.8 passes 0.75
    EXPECT_EQ(current(a), "Idle");
}

TEST_F(AnimatorFixture, LoopingExitTimeWaitsForTheConditionWithinALoop) {
    c->addBool("go");
    // With both an exit time and a condition, the transition needs both: "go" alone at 0.3 does
    // nothing, and the step from 0.3 to 0.6 crosses 0.5 with "go" set.
    c->addState("Walk", 1.0f).addTransition(AnimTransition::toState("Stop").atExitTime(0.5f).when("go").withDuration(0));
    c->addState("Stop");
    Animator& a = make();
    for (int i = 0; i < 2; ++i) a.advance(kDt);  // 0.2
    a.setBool("go", true);
    a.advance(kDt);  // 0.3: before the exit point
    EXPECT_EQ(current(a), "Walk");
    a.advance(0.3f);  // 0.6
    EXPECT_EQ(current(a), "Stop");
}

TEST_F(AnimatorFixture, AnyStateTransitionInterruptsAnyStateButNotItself) {
    c->addTrigger("Hit").addBool("dead");
    c->addState("Idle").addTransition(AnimTransition::toState("Walk").atExitTime(0.2f).withDuration(0));
    c->addState("Walk");
    c->addState("HitReaction");
    c->addState("Die");
    // The bool stays true after Die is entered, so this transition's condition goes on being met
    // while Die itself is the current state.
    c->addAnyStateTransition(AnimTransition::toState("Die").when("dead").withDuration(0));
    c->addAnyStateTransition(AnimTransition::toState("HitReaction").when("Hit").withDuration(0));
    Animator& a = make();
    a.advance(0.3f);
    EXPECT_EQ(current(a), "Walk");
    a.setTrigger("Hit");
    a.advance(kDt);
    EXPECT_EQ(current(a), "HitReaction");
    a.setBool("dead", true);
    a.advance(kDt);
    EXPECT_EQ(current(a), "Die");
    // The name alone would not show a restart, because the state would still be called Die; a
    // normalized time that keeps growing does.
    float t = a.getCurrentAnimatorStateInfo().normalizedTime;
    a.advance(kDt);
    EXPECT_EQ(current(a), "Die");
    EXPECT_GT(a.getCurrentAnimatorStateInfo().normalizedTime, t) << "a held bool must not restart the state";
}

TEST_F(AnimatorFixture, StateBehavioursSeeEnterUpdatesAndExitAcrossACrossFade) {
    std::vector<std::string> j;
    c->addBool("go");
    // With steps of 0.1 the 0.25 s fade is still running at 0.2 and is over on the step after
    // that.
    c->addState("A").addBehaviour<Journal>(&j).addTransition(AnimTransition::toState("B").when("go").withDuration(0.25f));
    c->addState("B").addBehaviour<Journal>(&j);
    Animator& a = make();
    a.advance(kDt);
    a.advance(kDt);
    a.setBool("go", true);
    a.advance(kDt);  // fade starts
    EXPECT_TRUE(a.isInTransition());
    EXPECT_EQ(current(a), "A") << "the source stays current while the fade runs";
    EXPECT_EQ(a.getNextAnimatorStateInfo().name, "B");
    a.advance(kDt);
    a.advance(kDt);  // 0.2 into the fade
    a.advance(kDt);  // fade over
    EXPECT_FALSE(a.isInTransition());
    a.advance(kDt);
    // Advance by advance: the first gives "enter A" alone and the second "update A". The third
    // starts the fade with "enter B" and "update A". The fourth and fifth update A and then B. The
    // sixth ends the fade with "exit A" and "update B", and the seventh updates B.
    EXPECT_EQ(j, (std::vector<std::string>{"enter A", "update A", "enter B", "update A", "update A", "update B",
                                           "update A", "update B", "exit A", "update B", "update B"}));
}

TEST_F(AnimatorFixture, BehaviourInstancesArePerAnimatorAndCanDriveIt) {
    // A behaviour that counts its own updates and fires the animator's trigger on its third.
    struct Counter : StateBehaviour {
        int n = 0;
        void onStateUpdate(Animator& a, const AnimatorStateInfo&, int) override {
            // The trigger is raised during an update, when this advance has already tested its
            // transitions, so the state changes on the next advance.
            if (++n == 3) a.setTrigger("done");
        }
    };
    c->addTrigger("done");
    // The controller is told the type of the behaviour, and each animator that uses the controller
    // gets an instance of its own.
    c->addState("A").addBehaviour<Counter>().addTransition(AnimTransition::toState("B").when("done").withDuration(0));
    c->addState("B");
    Animator& a1 = make();
    auto& o2 = w.createObject("other");
    Animator& a2 = o2.addComponent<Animator>(c);
    for (int i = 0; i < 4; ++i) a1.advance(kDt);  // enter, then three updates: the trigger is set
    EXPECT_EQ(a1.getCurrentAnimatorStateInfo().name, "A");
    a1.advance(kDt);  // the next advance takes the transition
    a2.advance(kDt);
    EXPECT_EQ(a1.getCurrentAnimatorStateInfo().name, "B");
    EXPECT_EQ(a2.getCurrentAnimatorStateInfo().name, "A") << "the second animator has its own counter";
}

TEST_F(AnimatorFixture, DampedFloatFollowsSmoothDamp) {
    c->addFloat("speed");
    c->addState("Locomotion");
    Animator& a = make();
    float ref = 0, vel = 0;
    for (int i = 0; i < 30; ++i) {
        // The arguments are target, damping time and time step. The damping moves on with each
        // call, by the step passed in, so no advance is needed.
        a.setFloat("speed", 4.f, 2.f, 0.1f);
        // The reference carries its speed in vel from step to step; the animator has to keep such
        // a speed for the parameter too, or the two would part after the first step.
        ref = smoothDamp(ref, 4.f, vel, 2.f, 0.1f);
        ASSERT_FLOAT_EQ(a.getFloat("speed"), ref) << "step " << i;
    }
    EXPECT_GT(a.getFloat("speed"), 1.f);
    EXPECT_LT(a.getFloat("speed"), 4.f) << "a 2 s damping time has not arrived after 3 s";
    // Another 40 s of damping, twenty times the damping time, brings the value to its target
    // within the tolerance.
    for (int i = 0; i < 400; ++i) a.setFloat("speed", 4.f, 2.f, 0.1f);
    EXPECT_NEAR(a.getFloat("speed"), 4.f, 1e-3f);
    a.setFloat("speed", 1.f);
    EXPECT_FLOAT_EQ(a.getFloat("speed"), 1.f) << "an undamped set is immediate";
}

TEST_F(AnimatorFixture, EventsFireOncePerPass) {
    auto& sink = o.addComponent<EventSink>();
    c->addState("Walk", 1.0f).addEvent(0.f, "Step").addEvent(0.5f, "Step");
    c->addState("Bite", 1.0f).setLoop(false).addEvent(0.3f, "Hit", 7);
    Animator& a = make();
    for (int i = 0; i < 25; ++i) a.advance(kDt);  // 2.5 loops: 0, .5, 1, 1.5, 2, (2.5 not yet passed)
    EXPECT_EQ(sink.steps, 5);
    // This step runs from 2.5 to 5.5 and passes events at 2.5, 3, 3.5, 4, 4.5 and 5, six on top of
    // the five. The event at 5.5 is left for the next step, as the one at 2.5 was before.
    a.advance(3.0f);  // one long step over three whole loops fires each pass's events
    EXPECT_EQ(sink.steps, 11);
    a.play("Bite");
    for (int i = 0; i < 30; ++i) a.advance(kDt);
    EXPECT_EQ(sink.lastArg, 7);
    // The argument is cleared after the state has run three times its length, so that a second
    // firing would show up as 7 again.
    sink.lastArg = 0;
    a.advance(kDt);
    EXPECT_EQ(sink.lastArg, 0) << "a non-looping state passes its events once";
}

TEST_F(AnimatorFixture, RootMotionMovesTheObjectOrGoesToTheCallback) {
    // The motion is given per second, a velocity and a turn in degrees: half a second yields 1
    // along z and 45 degrees about y.
    c->addState("Walk").setRootMotion(Vec3(0, 0, 2), Vec3(0, 90, 0));
    Animator& a = make();
    a.advance(0.5f);
    EXPECT_EQ(o.transform().position(), Vec3(0.f)) << "root motion is off by default";
    // The half second that ran with root motion off is not made up for later: z reaches 1 after
    // the next step, not 2.
    a.applyRootMotion = true;
    a.advance(0.5f);
    EXPECT_NEAR(o.transform().position().z, 1.f, 1e-5f);
    EXPECT_NEAR(o.transform().eulerAngles().y, 45.f, 1e-3f);

    int calls = 0;
    // A callback takes over the motion completely. The animator still reports its velocity, but
    // moves nothing unless the callback asks for it.
    a.onAnimatorMove = [&](Animator& an) {
        ++calls;
        EXPECT_NEAR(glm::length(an.velocity()), 2.f, 1e-4f);
    };
    Vec3 before = o.transform().position();
    a.advance(0.5f);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(o.transform().position(), before) << "the callback owns the motion";
    a.onAnimatorMove = [](Animator& an) { an.applyBuiltinRootMotion(); };
    a.advance(0.5f);
    // The object has turned by now, so the distance is measured in whatever direction it went
    // instead of along z.
    EXPECT_GT(glm::length(o.transform().position() - before), 0.9f);
}

TEST_F(AnimatorFixture, BonesAndLookAtTurnTheHead) {
    auto& hips = w.createObject("Hips", &o.transform());
    auto& head = w.createObject("Head", &hips.transform());
    head.transform().setLocalPosition(Vec3(0, 1.7f, 0));
    auto& hand = w.createObject("hand_r", &hips.transform());
    // The object's name differs from the role's name, so this bone needs a path, which starts
    // below the animator's own object.
    c->setBonePath(HumanBone::RightHand, "Hips/hand_r");
    c->addState("Idle");
    Animator& a = make();
    EXPECT_EQ(a.getBoneTransform(HumanBone::Head), &head.transform()) << "found by the role's name";
    EXPECT_EQ(a.getBoneTransform(HumanBone::RightHand), &hand.transform()) << "found by the controller's path";
    EXPECT_EQ(a.getBoneTransform(HumanBone::LeftFoot), nullptr);
    a.onAnimatorIK = [](Animator& an, int) {
        // The target lies level with the head and straight along x, so a full turn makes the
        // head's forward x equal 1.
        an.setLookAtPosition(Vec3(10, 1.7f, 0));
        an.setLookAtWeight(1);
    };
    a.advance(kDt);
    EXPECT_NEAR(head.transform().forward().x, 1.f, 1e-4f);
    // The second step has to start from the animated pose, not from the head as already turned, or
    // the turn would be added again.
    a.advance(kDt);
    EXPECT_NEAR(head.transform().forward().x, 1.f, 1e-4f) << "the turn does not accumulate";
    a.onAnimatorIK = [](Animator& an, int) { an.setLookAtWeight(0); };
    a.advance(kDt);
    EXPECT_NEAR(head.transform().forward().z, 1.f, 1e-4f) << "weight 0 gives the head back";
    w.destroy(hand);
    // The object is really gone after the flush, and the animator must then answer null instead of
    // a pointer to the old transform.
    w.flushDestroyed();
    EXPECT_EQ(a.getBoneTransform(HumanBone::RightHand), nullptr);
}

TEST_F(AnimatorFixture, ServiceAdvancesOnlyEnabledAnimatorsWithScaledTimeAndSpeed) {
    c->addState("Idle", 1.0f);
    Animator& a = make();
    w.runFrame(0.1);
    EXPECT_NEAR(a.getCurrentAnimatorStateInfo().normalizedTime, 0.1f, 1e-5f);
    a.setEnabled(false);
    w.runFrame(0.1);
    EXPECT_NEAR(a.getCurrentAnimatorStateInfo().normalizedTime, 0.1f, 1e-5f);
    a.setEnabled(true);
    // Speed and time scale multiply: 0.1 s at scale 0.5 and speed 2 adds 0.1, from 0.1 to 0.2. The
    // frame spent disabled added nothing.
    a.speed = 2;
    w.time().setTimeScale(0.5f);
    w.runFrame(0.1);
    EXPECT_NEAR(a.getCurrentAnimatorStateInfo().normalizedTime, 0.2f, 1e-5f);
    w.time().setTimeScale(0);
    // Unscaled time ignores the scale of 0 but not the speed, so this frame adds 0.1 times 2 and
    // ends at 0.4.
    a.useUnscaledTime = true;
    w.runFrame(0.1);
    EXPECT_NEAR(a.getCurrentAnimatorStateInfo().normalizedTime, 0.4f, 1e-5f);
}

TEST_F(AnimatorFixture, FarFromTheFocusFiguresArePosedLessOftenButKeepTheirStateAndMotion) {
    // The hand swings along a sine, so its rotation changes from frame to frame and an unchanged
    // rotation means that the pose was not applied.
    auto clip = AnimationClip::bake("Swing", 1.f, true, 24, [](float t, Pose& p) {
        p.rotate(HumanBone::RightHand, Vec3(90 * std::sin(t * 2 * kPi), 0, 0));
    });
    c->addState("Swing", clip).setRootMotion(Vec3(0, 0, 1));
    auto& hand = w.createObject("RightHand", &o.transform());
    Animator& a = make();
    a.applyRootMotion = true;
    // Posing less often has to be asked for with this flag; the counts below depend on it.
    a.coarseWhenFar = true;
    DetailFocus& focus = w.addService<DetailFocus>();
    // Frames in which the hand moved, out of `frames`, with the focus at `at`.
    auto posedFrames = [&](Vec3 at, int frames) {
        focus.set(at);
        int moved = 0;
        for (int i = 0; i < frames; ++i) {
            Quat before = hand.transform().localRotation();
            float z = o.transform().position().z;
            float t = a.getCurrentAnimatorStateInfo().normalizedTime;
            w.runFrame(1.0 / 60.0);
            // State and root motion are checked in each frame, posed or not, because a distant
            // figure must still arrive where and when it would have.
            EXPECT_NEAR(o.transform().position().z - z, 1.f / 60, 1e-4f) << "root motion every frame";
            EXPECT_NEAR(a.getCurrentAnimatorStateInfo().normalizedTime - t, 1.f / 60, 1e-4f) << "the state moves on";
            if (hand.transform().localRotation() != before) ++moved;
        }
        return moved;
    };
    // The distance is measured from where the object stands now, since root motion carries it on
    // during each run. At 10 units all 12 frames are posed, at 40 every second one, at 80 every
    // fourth.
    EXPECT_EQ(posedFrames(o.transform().position() + Vec3(0, 0, 10), 12), 12);
    EXPECT_EQ(posedFrames(o.transform().position() + Vec3(0, 0, 40), 12), 6);
    EXPECT_EQ(posedFrames(o.transform().position() + Vec3(0, 0, 80), 12), 3);
    focus.clear();
    int moved = 0;
    for (int i = 0; i < 4; ++i) {
        Quat before = hand.transform().localRotation();
        w.runFrame(1.0 / 60.0);
        moved += hand.transform().localRotation() != before;
    }
    EXPECT_EQ(moved, 4) << "without a focus every frame is posed";
}

TEST_F(AnimatorFixture, ListenersJoiningAndLeavingTheObjectAreHeardFromTheNextStep) {
    c->addState("Walk").setRootMotion(Vec3(0, 0, 1));
    Animator& a = make();
    a.applyRootMotion = true;
    w.runFrame(0.1);
    EXPECT_NEAR(o.transform().position().z, 0.1f, 1e-5f);
    // The listener joins after a frame has already run, so the animator cannot rely on the
    // listeners it found when it started.
    MoveListener& first = o.addComponent<MoveListener>();
    w.runFrame(0.1);
    EXPECT_EQ(first.moves, 1);
    EXPECT_EQ(first.iks, 1);
    EXPECT_NEAR(o.transform().position().z, 0.1f, 1e-5f) << "the listener owns the motion now";
    first.setEnabled(false);
    w.runFrame(0.1);
    EXPECT_EQ(first.moves, 1);
    // With its listener disabled the animator moves the object itself again, by one frame's 0.1.
    EXPECT_NEAR(o.transform().position().z, 0.2f, 1e-5f);
    MoveListener& second = o.addComponent<MoveListener>();
    // One listener leaves just as another has joined. Two calls to the second and an unmoved
    // object show that the change was noticed and the motion stayed with a listener.
    w.destroy(first);
    w.runFrame(0.1);
    w.runFrame(0.1);
    EXPECT_EQ(second.moves, 2);
    EXPECT_NEAR(o.transform().position().z, 0.2f, 1e-5f);
}

TEST_F(AnimatorFixture, PlayCrossFadeAndControllerSwap) {
    std::vector<std::string> j;
    c->addBool("x", true);
    c->addState("Idle").addBehaviour<Journal>(&j).setTag("Calm");
    c->addState("ZoomIn").addBehaviour<Journal>(&j);
    Animator& a = make();
    a.advance(kDt);
    // Play takes effect at once: the new state is current before any advance.
    a.play("ZoomIn");
    EXPECT_TRUE(a.getCurrentAnimatorStateInfo().isName("ZoomIn"));
    // A cross-fade also begins inside the call, and the single step of 0.3 below is longer than
    // its 0.2 s.
    a.crossFade("Idle", 0.2f);
    EXPECT_TRUE(a.isInTransition());
    a.advance(0.3f);
    EXPECT_TRUE(a.getCurrentAnimatorStateInfo().isTag("Calm"));

    auto death = std::make_shared<AnimatorController>("Death");
    death->addState("Dying").setLoop(false);
    // The swap leaves the old state, drops the old controller's parameters and enters the new
    // one's first state, all within this call.
    a.setController(death);
    EXPECT_TRUE(a.getCurrentAnimatorStateInfo().isName("Dying"));
    EXPECT_FALSE(a.hasParameter("x"));
    EXPECT_EQ(j.back(), "exit Idle") << "the old state is left before the controller changes";

    LogCapture log;
    a.play("Nope");
    // The new controller has no "speed" parameter, so this logs an error just as the unknown state
    // does, and neither call disturbs the current state.
    a.setFloat("speed", 1);
    EXPECT_EQ(log.count(LogLevel::Error), 2);
    EXPECT_TRUE(a.getCurrentAnimatorStateInfo().isName("Dying"));
}

TEST(AnimatorController, BadReferencesAreDroppedWithALogLine) {
    LogCapture log;
    World w;
    auto c = std::make_shared<AnimatorController>("Bad");
    c->addState("A", 0).addTransition(AnimTransition::toState("Missing").when("go"));
    c->addState("B").addTransition(AnimTransition::toState("A").when("nope"));
    // A transition that waits for nothing would leave C as soon as it was entered; it is dropped,
    // and the 20 steps below stay in C.
    c->addState("C").addTransition(AnimTransition::toState("A"));  // no condition, no exit time
    auto& o = w.createObject("o");
    Animator& a = o.addComponent<Animator>(c);
    // length, missing state and unknown "go", unknown "nope", the transition with nothing to wait for
    EXPECT_EQ(log.count(LogLevel::Error), 5);
    // A length of 0 is replaced by 1, which keeps normalized time defined.
    EXPECT_FLOAT_EQ(a.getCurrentAnimatorStateInfo().length, 1.f);
    a.play("C");
    for (int i = 0; i < 20; ++i) a.advance(kDt);
    EXPECT_TRUE(a.getCurrentAnimatorStateInfo().isName("C"));
}

}  // namespace
}  // namespace fl
