// 200 humanoid figures posed by clips each frame: a locomotion blend by "Vertical" (idle, walk,
// run) with cross-fades into hit reactions, every bone written and its hit box synced into physics.
#include <benchmark/benchmark.h>

#include "content/figures/humanoid.h"
#include "content/figures/humanoid_clips.h"
#include "engine/anim/animation_system.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"

namespace {

fl::AnimatorControllerPtr locomotion() {
    using content::humanoidClip;
    auto c = std::make_shared<fl::AnimatorController>("Locomotion");
    c->addFloat("Vertical").addTrigger("Hit");
    // The blend positions are 0, 1 and 2, so a whole Vertical plays one clip and a value such as
    // 1.5 mixes walk and run.
    c->addState("Move").setBlend("Vertical", {{0, humanoidClip("Idle")}, {1, humanoidClip("Walk")}, {2, humanoidClip("Run")}});
    c->addState("Hit", humanoidClip("HitFront")).addTransition(fl::AnimTransition::toState("Move").atExitTime(0.9f).withDuration(0.2f));
    c->addAnyStateTransition(fl::AnimTransition::toState("Hit").when("Hit").withDuration(0.1f));
    return c;
}

void BM_FrameOf200PosedFigures(benchmark::State& state) {
    fl::World w;
    w.addService<fl::PhysicsWorld>();
    w.addService<fl::AnimationSystem>();
    auto c = locomotion();
    std::vector<fl::Animator*> animators;
    for (int i = 0; i < 200; ++i) {
        auto& o = w.createObject("figure");
        // Twenty to a row, 2 units apart: figure 45 stands at x 10, z 4.
        o.transform().setPosition(fl::Vec3(static_cast<float>(i % 20) * 2.f, 0, static_cast<float>(i / 20) * 2.f));
        content::Humanoid h = content::buildHumanoid(w, o, content::zombieLook(i));
        fl::Animator& a = content::animateHumanoid(h, c);
        // Vertical is set once and holds for the run: figures 0, 1 and 2 idle, walk and run, and
        // so on in threes.
        a.setFloat("Vertical", static_cast<float>(i % 3));
        animators.push_back(&a);
    }
    int frame = 0;
    for (auto _ : state) {
        // One figure is hit every 30 frames, half a second of game time. Frame 30 strikes figure
        // 1, frame 60 figure 2, and frame 6000 wraps round to figure 0, so the cross-fades are
        // spread over the crowd.
        if (++frame % 30 == 0) animators[static_cast<size_t>(frame / 30) % animators.size()]->setTrigger("Hit");
        w.runFrame(1.0 / 60);
    }
    state.SetItemsProcessed(state.iterations() * 200);
}
BENCHMARK(BM_FrameOf200PosedFigures)->Unit(benchmark::kMicrosecond);

}  // namespace
