// Zombie mode's heaviest level (15) in the town, headless, at its peak: the last wave out to its
// spawn points' limits (the earlier waves' zombies dead and gone), and the same wave swollen to 200
// zombies alive at once around the player. The player cannot die, so the frames keep running.
//
// Figures: CPU time per frame (ms) for the whole frame, from the process's CPU clock so that every
// thread the frame uses is counted; zombies alive while measured; the process's peak resident
// memory (MB; run one benchmark per process with --benchmark_filter for a figure of its own).

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <ctime>

#include "app/runtime/runtime.h"
#include "engine/core/world.h"
#include "game/enemies/WaveSpawner.h"
#include "game/player/playercontroller.h"

namespace {

constexpr const char* kLevel = "Zombie/15";
constexpr int kWarmUpFrames = 120;   // the released zombies get going towards the player
constexpr int kMeasuredFrames = 600;  // ten seconds at 60 frames a second

double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

double peakMegabytes() {
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    return static_cast<double>(r.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

void keepPlayerAlive(WaveSpawner& spawner) {
    if (fl::GameObject* player = spawner.Target.get())
        if (auto* pc = player->getComponent<playercontroller>()) pc->hitpoints = 100000;
}

// Starts level 15 and goes straight to its last wave, `alive` zombies strong (0: the wave as the
// level has it) and released at once at the spawn points, which hold enough between them.
WaveSpawner* peakWave(fl::Runtime& rt, int alive) {
    std::string why;
    if (!rt.startLevel(kLevel, why)) return nullptr;
    rt.runFrames(1);  // the set-up makes every wave's zombies, hidden
    WaveSpawner* spawner = WaveSpawner::Instance(rt.world());
    if (!spawner || spawner->_Waves.empty() || spawner->_SpawnPoints.empty()) return nullptr;
    const int last = static_cast<int>(spawner->_Waves.size()) - 1;
    for (int i = 0; i < last; ++i) {
        Wave& done = spawner->_Waves[static_cast<size_t>(i)];
        for (auto& h : done._myZombies)
            if (fl::GameObject* z = h.get()) rt.world().destroy(*z);
        done._myZombies.clear();
        done.NoOfZombies = 0;
    }
    Wave& wave = spawner->_Waves.back();
    if (alive > 0) {
        wave.NoOfZombies = alive;
        spawner->SpawnAllWaves();  // tops the last wave up; it leaves the current wave at the first
        const int perPoint = (alive + static_cast<int>(spawner->_SpawnPoints.size()) - 1) /
                             static_cast<int>(spawner->_SpawnPoints.size());
        for (WaveSpawnPoint& p : spawner->_SpawnPoints) p.maxAllowed = perPoint;
        spawner->maxSpawnDistance = 1000;
    }
    spawner->_currentWave = last;
    for (auto& h : std::vector(wave._myZombies)) {
        fl::GameObject* zombie = h.get();
        if (!zombie) continue;
        fl::GameObject* point = spawner->DetermineSpawnPoint();
        if (!point) break;  // the points are full: the level's own limits
        spawner->Release(*zombie, *point);
    }
    for (int i = 0; i < kWarmUpFrames; ++i) {
        keepPlayerAlive(*spawner);
        rt.runFrames(1);
    }
    return spawner;
}

void peakFrames(benchmark::State& state, int alive) {
    double cpu = 0;
    int frames = 0;
    int out = 0;
    for (auto _ : state) {
        state.PauseTiming();
        fl::Runtime rt(fl::RuntimeOptions::withoutAds());
        WaveSpawner* spawner = peakWave(rt, alive);
        if (!spawner) {
            state.SkipWithError("zombie level 15 did not load its waves");
            return;
        }
        out = spawner->aliveInCurrentWave();
        state.ResumeTiming();
        for (int i = 0; i < kMeasuredFrames; ++i) {
            keepPlayerAlive(*spawner);
            const double before = cpuSeconds();
            rt.runFrames(1);
            cpu += cpuSeconds() - before;
        }
        frames += kMeasuredFrames;
    }
    state.counters["cpu_ms_per_frame"] = 1e3 * cpu / frames;
    state.counters["zombies_alive"] = out;
    state.counters["peak_rss_mb"] = peakMegabytes();
}

void BM_ZombieLevel15LastWave(benchmark::State& state) { peakFrames(state, 0); }
void BM_ZombieLevel15TwoHundredAlive(benchmark::State& state) { peakFrames(state, 200); }

}  // namespace

BENCHMARK(BM_ZombieLevel15LastWave)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ZombieLevel15TwoHundredAlive)->Unit(benchmark::kMillisecond)->Iterations(2);
