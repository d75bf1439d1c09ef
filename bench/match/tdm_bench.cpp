// A whole team deathmatch, headless at 60 frames a second with the default seed: the player stands
// at a spawn while the eight soldiers fight it out, until the result panel (a kill limit, or the
// clock at 120 s). One benchmark per map.
//
// Figures per simulated second of the match: the process's CPU time (every thread the frame uses),
// the game code's share (the components' callbacks, sequences and delayed calls, timed by the world
// on the main thread in a second run of the same match), and how many times faster than real time
// the match runs.
// Run pinned to one core: taskset -c 0 build/bench/bench_match --benchmark_filter=TeamDeath

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <string>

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

struct Match {
    double cpu = 0, game = 0, wall = 0, simulated = 0;
    std::string result, error;
};

// One match from its set-up to the result panel. With timing on the world also sums the game
// code's share, at the price of a clock read at each hand-over between the game and the engine.
Match play(const char* map, bool timing) {
    Match m;
    fl::Runtime rt(fl::RuntimeOptions::withoutAds());
    if (!rt.startLevel(map, m.error)) return m;
    rt.runFrames(1);  // the set-up
    TeamDeathManager* match = TeamDeathManager::Instance(rt.world());
    if (!match) {
        m.error = "no TeamDeathManager in the scene";
        return m;
    }
    rt.world().setTiming(timing);
    const double startTime = rt.world().time().timePrecise();
    const double cpuBefore = processCpuSeconds();
    const auto wallBefore = std::chrono::steady_clock::now();
    for (int f = 0; f < kMaxFrames && !match->resultShown(); ++f) rt.runFrames(1);
    m.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
    m.cpu = processCpuSeconds() - cpuBefore;
    m.game = rt.world().frameTiming().componentSeconds;
    // Game time stops with the result panel, so this is the match and its closing effect.
    m.simulated = rt.world().time().timePrecise() - startTime;
    m.result = match->resultLine();
    return m;
}

// The whole process and real time come from a match played without the world's timing; the game
// code's share from the same match played again with it (the seed is the same, and so is the match).
void BM_TeamDeathMatch(benchmark::State& state) {
    const char* map = kMaps[state.range(0)];
    double cpu = 0, game = 0, gameSimulated = 0, wall = 0, simulated = 0;
    for (auto _ : state) {
        Match plain = play(map, false);
        state.PauseTiming();
        Match timed = play(map, true);
        state.ResumeTiming();
        if (!plain.error.empty() || !timed.error.empty()) {
            state.SkipWithError((plain.error.empty() ? timed.error : plain.error).c_str());
            return;
        }
        cpu += plain.cpu;
        wall += plain.wall;
        simulated += plain.simulated;
        game += timed.game;
        gameSimulated += timed.simulated;
        state.SetLabel(plain.result == timed.result ? plain.result : plain.result + " (timed run: " + timed.result + ")");
    }
    state.counters["cpu_ms_per_sim_s"] = 1e3 * cpu / simulated;
    state.counters["game_ms_per_sim_s"] = 1e3 * game / gameSimulated;
    state.counters["x_real_time"] = simulated / wall;
    state.counters["sim_s"] = simulated / static_cast<double>(state.iterations());
}

}  // namespace

BENCHMARK(BM_TeamDeathMatch)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(1);
