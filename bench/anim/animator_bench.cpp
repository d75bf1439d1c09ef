// One frame of 200 animators, each running a six-state controller with parameters, transitions,
// an any-state transition, events and a state behaviour, advanced by the animation service.
#include <benchmark/benchmark.h>

#include "engine/anim/animation_system.h"
#include "engine/anim/animator.h"
#include "engine/core/world.h"

namespace {

// Attached to Idle alone, so its count moves only on Idle's updates; every 40th one raises the
// trigger that the any-state transition to Hit waits for.
struct Pulse : fl::StateBehaviour {
    int n = 0;
    void onStateUpdate(fl::Animator& a, const fl::AnimatorStateInfo& info, int) override {
        if (++n % 40 == 0) a.setTrigger("HitReaction");
    }
};

class Footsteps : public fl::Behaviour<Footsteps> {
public:
    int steps = 0;
    void Step() { ++steps; }
    // The Walk events carry the name "Step", so the method is registered under that same text;
    // renaming one side alone would break the link.
    static void reflect(fl::Reflector<Footsteps>& r) { r.op("Step", &Footsteps::Step); }
};

fl::AnimatorControllerPtr zombieController() {
    using fl::AnimConditionMode;
    using fl::AnimTransition;
    auto c = std::make_shared<fl::AnimatorController>("Zombie");
    c->addFloat("Vertical").addBool("Eating").addBool("isAttacking").addTrigger("HitReaction").addTrigger("Attack");
    c->addState("Idle", 2.0f)
        .addBehaviour<Pulse>()
        .addTransition(AnimTransition::toState("Walk").when("Vertical", AnimConditionMode::Greater, 0.1f));
    c->addState("Walk", 1.1f)
        .setRootMotion(fl::Vec3(0, 0, 1.2f))
        .addEvent(0.f, "Step")
        .addEvent(0.5f, "Step")
        .addTransition(AnimTransition::toState("Idle").when("Vertical", AnimConditionMode::Less, 0.1f))
        .addTransition(AnimTransition::toState("Attack").when("Attack"));
    c->addState("Attack", 1.2f).setLoop(false).addTransition(AnimTransition::toState("Walk").atExitTime(0.9f));
    // Hit hands over to Walk whatever state it interrupted; a zombie struck in Idle with Vertical
    // still under 0.1 therefore passes through Walk, whose first transition returns it to Idle.
    c->addState("Hit", 0.6f).setLoop(false).addTransition(AnimTransition::toState("Walk").atExitTime(1.f));
    c->addState("Eat", 3.0f).addTransition(AnimTransition::toState("Idle").when("Eating", AnimConditionMode::IfNot));
    c->addState("Die", 2.0f).setLoop(false);
    c->addAnyStateTransition(AnimTransition::toState("Hit").when("HitReaction").withDuration(0.1f));
    return c;
}

void BM_FrameOf200Animators(benchmark::State& state) {
    fl::World w;
    w.addService<fl::AnimationSystem>();
    // One controller is shared by all 200 animators; the world owns the animators, and the vector
    // only borrows pointers for the timed loop.
    auto c = zombieController();
    std::vector<fl::Animator*> animators;
    for (int i = 0; i < 200; ++i) {
        auto& o = w.createObject("zombie");
        o.addComponent<Footsteps>();
        auto& a = o.addComponent<fl::Animator>(c);
        a.applyRootMotion = true;
        animators.push_back(&a);
    }
    int frame = 0;
    for (auto _ : state) {
        // The game's side of a frame: every zombie damps its walk blend.
        float target = (frame++ / 60) % 2 ? 1.f : 0.f;
        // The target flips every 60 frames: 0 for frames 0 to 59, 1 for 60 to 119, then 0 again.
        // Damping over 0.2 s carries Vertical gradually across the 0.1 threshold, and the 1/60
        // given here must match the step given to runFrame.
        for (auto* a : animators) a->setFloat("Vertical", target, 0.2f, 1.f / 60);
        w.runFrame(1.0 / 60);
    }
    state.SetItemsProcessed(state.iterations() * 200);
}
BENCHMARK(BM_FrameOf200Animators);

}  // namespace
