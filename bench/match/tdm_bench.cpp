// A whole team deathmatch, headless at 60 frames a second with the default seed: the player stands
// at a spawn while the eight soldiers fight it out, until the result panel (a kill limit, or the
// clock at 120 s). One benchmark per map.
//
// Figures per simulated second of the match: the process's CPU time (every thread the frame uses),
// the game code's share (the components' callbacks, sequences and delayed calls, timed by the world
// on the main thread), and how many times faster than real time the match runs.
// Run pinned to one core: taskset -c 0 build/bench/bench_match --benchmark_filter=TeamDeath

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>

#include "app/runtime/runtime.h"
#include "game/match/TeamDeathManager.h"

namespace {

constexpr int kFramesPerSecond = 60;
constexpr int kMaxFrames = 130 * kFramesPerSecond;  // the clock ends a match at 119 s
constexpr const char* kMaps[] = {"TeamDeath/ShipmentTdm", "TeamDeath/DesertTdm", "TeamDeath/SnowTdm"};

double processCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

void BM_TeamDeathMatch(benchmark::State& state) {
    const char* map = kMaps[state.range(0)];
    double cpu = 0, game = 0, wall = 0, simulated = 0;
    for (auto _ : state) {
        state.PauseTiming();
        fl::Runtime rt;
        std::string why;
        if (!rt.startLevel(map, why)) {
            state.SkipWithError(why.c_str());
            return;
        }
        rt.runFrames(1);  // the set-up
        TeamDeathManager* match = TeamDeathManager::Instance(rt.world());
        if (!match) {
            state.SkipWithError("no TeamDeathManager in the scene");
            return;
        }
        rt.world().setTiming(true);
        const double startTime = rt.world().time().timePrecise();
        state.ResumeTiming();
        const double cpuBefore = processCpuSeconds();
        const auto wallBefore = std::chrono::steady_clock::now();
        for (int f = 0; f < kMaxFrames && !match->resultShown(); ++f) rt.runFrames(1);
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
        cpu += processCpuSeconds() - cpuBefore;
        state.PauseTiming();
        game += rt.world().frameTiming().componentSeconds;
        // Game time stops with the result panel, so this is the match and its closing effect.
        simulated += rt.world().time().timePrecise() - startTime;
        state.SetLabel(match->resultLine());
        state.ResumeTiming();
    }
    state.counters["cpu_ms_per_sim_s"] = 1e3 * cpu / simulated;
    state.counters["game_ms_per_sim_s"] = 1e3 * game / simulated;
    state.counters["x_real_time"] = simulated / wall;
    state.counters["sim_s"] = simulated / static_cast<double>(state.iterations());
}

}  // namespace

BENCHMARK(BM_TeamDeathMatch)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(1);
