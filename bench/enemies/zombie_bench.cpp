// A whole ZombieYard frame with 200 zombies chasing the player: state steps, sight and attack
// searches, the crowd, the figures' animators, physics and triggers, everything a headless frame
// runs.

#include <benchmark/benchmark.h>

#include <string>

#include "app/runtime/runtime.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/nav/nav_system.h"
#include "game/enemies/RotwalkZombieStateManager.h"
#include "game/enemies/ZombiePaths.h"

namespace {

using namespace fl;

void BM_ZombieYardFrame(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Log::setMinLevel(LogLevel::Warning);
    Runtime rt(RuntimeOptions::withoutAds());
    rt.loadScene("ZombieYard");
    rt.runFrames(2);
    World& w = rt.world();
    GameObject* player = w.find("playerController");
    // The player out in the open north of the fence, where every zombie can reach it.
    player->transform().setPosition(Vec3(12, 0, 8));
    rt.runFrames(2);
    for (int i = 0; i < n; ++i) {
        // Spread over the yard on both sides of the fence.
        Vec3 at(-30 + (i % 20) * 3.f, 0, -30 + (i / 20) * 5.5f);
        if (std::abs(at.z - (-2)) < 1.5f) at.z += 2;
        GameObject* z = w.instantiate(i % 4 == 0 ? "ZombieRunner" : "Zombie", at);
        if (!z) continue;
        z->name = "Horde" + std::to_string(i);
        z->getComponent<RotwalkZombieStateManager>()->playerpos = player;
        // Released by a wave: it chases the player from the start.
        z->addComponent<SpawnHelper>().Initialize(player, 0, nullptr, nullptr);
    }
    rt.runFrames(60);
    for (auto _ : state) rt.runFrames(1);
    state.counters["agents"] = w.service<NavSystem>()->agentCount();
    int chasing = 0;
    for (RotwalkZombieStateManager* z : w.findObjectsOfType<RotwalkZombieStateManager>())
        chasing += z->currentZombieState == ZombieStates::Chasing || z->currentZombieState == ZombieStates::Attacking;
    state.counters["chasing"] = chasing;
    Log::setMinLevel(LogLevel::Info);
}
BENCHMARK(BM_ZombieYardFrame)->Arg(200)->Iterations(600)->Unit(benchmark::kMillisecond);

}  // namespace
