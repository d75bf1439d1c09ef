/*
 * Measures the ZombieYard scene headless in two ways: stepping it with 50 or 200 zombies, half of
 * them runners, and creating 400 zombies in it. Both load the scene before the timed loop. The
 * stepping run settles for 120 frames, then measures batches of 60 by process CPU time beside the
 * library's own clock.
 */
#include <benchmark/benchmark.h>
#include <ctime>
#include "app/runtime/runtime.h"
#include "content/zombies/zombie_content.h"
#include "engine/core/world.h"
#include "game/enemies/RotwalkZombieStateManager.h"
#include "game/player/playercontroller.h"
namespace {
double cpuSeconds() { timespec t{}; clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t); return t.tv_sec + 1e-9 * t.tv_nsec; }
void BM_Experiment(benchmark::State& state) {
    fl::Runtime rt;
    rt.loadScene("ZombieYard");
    fl::World& w = rt.world();
    fl::GameObject* player = w.find("playerController");
    int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) {
        fl::Vec3 p(-30.f + (i % 20) * 3.f, 0, -30.f + (i / 20) * 2.f);
        fl::GameObject* z = w.instantiate(i % 2 ? "Zombie" : "ZombieRunner", p);
        auto* m = z->getComponent<RotwalkZombieStateManager>();
        content::setUpZombie(*m, player, nullptr);
    }
    rt.runFrames(120);
    double cpu = 0; int frames = 0;
    for (auto _ : state) {
        // Refilled before each batch and outside the CPU window, so damage does not add up from
        // one batch to the next.
        if (auto* pc = player->getComponent<playercontroller>()) pc->hitpoints = 100000;
        double b = cpuSeconds(); rt.runFrames(60); cpu += cpuSeconds() - b; frames += 60;
    }
    state.counters["ms_per_frame"] = 1e3 * cpu / frames;
}
void BM_Make(benchmark::State& state) {
    fl::Runtime rt;
    rt.loadScene("ZombieYard");
    fl::World& w = rt.world();
    for (auto _ : state) {
        // Each zombie is switched off before the next is made, and no frame runs between them.
        for (int i = 0; i < state.range(0); ++i) { auto* z = w.instantiate("Zombie", fl::Vec3(0.f)); z->setActive(false); }
    }
    state.counters["objects"] = w.objects().size();
}
BENCHMARK(BM_Make)->Arg(400)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Experiment)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond)->Iterations(5);
}
