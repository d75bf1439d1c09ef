// A Shipment level as the player meets it: the scene's load with its navigation mesh, and one
// simulated minute at 60 frames a second with eight soldiers awake, headless. The soldiers' share
// is the same minute with them against the minute with none.
//
// Figures: CPU time per simulated second (ms), from the process's CPU clock, so that the time of
// every thread the frame uses is counted.

#include <benchmark/benchmark.h>

#include <ctime>

#include "app/runtime/runtime.h"
#include "game/match/GameManager.h"
#include "game/match/LevelsController.h"

namespace {

constexpr int kFramesPerSecond = 60;
constexpr int kSimulatedSeconds = 60;
constexpr const char* kLevel = "Campaign/Shipment/36";  // the table's last level: fourteen soldiers

double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// Loads the level with `awake` of its soldiers awake from the start (none: no soldiers at all).
bool loadLevel(fl::Runtime& rt, int awake) {
    std::string why;
    if (!rt.startLevel(kLevel, why)) return false;
    LevelsController* levels = LevelsController::Instance(rt.world());
    if (!levels || levels->levelData.size() < 36) return false;
    Enemy& level = levels->levelData.back();
    if (awake == 0) {
        level.enemiesType.clear();
        level.enemiesPosition.clear();
    }
    level.enemiesWave = awake;
    rt.runFrames(1);  // the set-up
    return true;
}

void simulateMinute(benchmark::State& state, int awake) {
    double cpu = 0;
    for (auto _ : state) {
        state.PauseTiming();
        fl::Runtime rt(fl::RuntimeOptions::withoutAds());
        if (!loadLevel(rt, awake)) {
            state.SkipWithError("the Shipment level did not load");
            return;
        }
        state.ResumeTiming();
        const double before = cpuSeconds();
        rt.runFrames(kFramesPerSecond * kSimulatedSeconds);
        cpu += cpuSeconds() - before;
        // A level decided inside the minute (the player shot down) stops the fight and the figure.
        if (GameManager* match = GameManager::Instance(rt.world()); match && match->resultDecided()) {
            state.SkipWithError("the level ended inside the minute");
            return;
        }
    }
    state.counters["cpu_ms_per_sim_s"] = 1e3 * cpu / (static_cast<double>(state.iterations()) * kSimulatedSeconds);
}

void BM_ShipmentMinuteEightSoldiers(benchmark::State& state) { simulateMinute(state, 8); }
void BM_ShipmentMinuteNoSoldiers(benchmark::State& state) { simulateMinute(state, 0); }

// From the load request to the first frame: the map, the player and HUD, the level table and the
// navigation mesh built from the map's colliders.
void BM_ShipmentLoad(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        fl::Runtime rt(fl::RuntimeOptions::withoutAds());
        state.ResumeTiming();
        std::string why;
        if (!rt.startLevel(kLevel, why)) {
            state.SkipWithError(why.c_str());
            return;
        }
        rt.runFrames(1);
    }
}

}  // namespace

BENCHMARK(BM_ShipmentMinuteEightSoldiers)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ShipmentMinuteNoSoldiers)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ShipmentLoad)->Unit(benchmark::kMillisecond)->Iterations(5);
