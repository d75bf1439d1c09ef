// One frame of the test range with the player walking in a circle: the player controller, both
// look components, the character controller's move, physics steps, animators, audio and the HUD.

#include <benchmark/benchmark.h>

#include "app/runtime/runtime.h"
#include "engine/input/input.h"
#include "engine/input/scripted_input.h"
#include "game/actors/SoldierBrain.h"
#include "game/actors/Turret.h"

static void BM_PlayerFrameInTestRange(benchmark::State& state) {
    fl::Runtime rt(fl::RuntimeOptions::withoutAds());
    if (!rt.loadScene("TestRange")) {
        state.SkipWithError("no TestRange scene");
        return;
    }
    // The range's squad, turret and friendly soldiers are taken out: this is the player's frame.
    for (const auto& o : rt.world().objects())
        if (o->getComponent<SoldierBrain>() || o->getComponent<Turret>()) rt.world().destroy(*o);
    fl::ScriptedInput& in = rt.world().service<fl::Input>()->scripted();
    in.setAxis("Vertical", 1);
    in.setAxis("Mouse X", 0.5f);  // about one degree a frame: a circle well inside the walls
    rt.runFrames(120);
    for (auto _ : state) rt.runFrames(1);
}
BENCHMARK(BM_PlayerFrameInTestRange)->Unit(benchmark::kMicrosecond);
