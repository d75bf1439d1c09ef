// The headless half of drawing a frame: flattening the showcase's render model into camera passes
// (what the client does every frame before any GL call), and the simulation frame beside it.
// The drawn frame rate is measured by the client itself: `fireline --bench-frames N` under Xvfb.

#include <benchmark/benchmark.h>

#include <string>

#include "app/runtime/runtime.h"
#include "engine/render/render_frame.h"

namespace {

void BM_BuildShowcaseFrame(benchmark::State& state) {
    fl::RuntimeOptions o;
    o.prefsPath = ":memory:";
    fl::Runtime rt(o);
    rt.loadScene("Showcase");
    rt.runFrames(10);
    size_t items = 0;
    for (auto _ : state) {
        fl::RenderFrame f = fl::buildRenderFrame(rt.world(), fl::Vec2(1280, 720));
        items += f.passes.empty() ? 0 : f.passes[0].opaque.size();
        benchmark::DoNotOptimize(f);
    }
    state.counters["opaque"] = benchmark::Counter(double(items) / double(state.iterations()));
}
BENCHMARK(BM_BuildShowcaseFrame)->Unit(benchmark::kMicrosecond);

// Shipment's first level from the player's start: what the main camera draws after culling and
// far detail (the triangles counter is the scene pass's budget the software renderer pays for).
void BM_BuildShipmentFrame(benchmark::State& state) {
    fl::RuntimeOptions o;
    o.prefsPath = ":memory:";
    fl::Runtime rt(o);
    std::string why;
    if (!rt.startLevel("Campaign/Shipment/1", why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    rt.runFrames(30);
    double draws = 0, triangles = 0;
    for (auto _ : state) {
        fl::RenderFrame f = fl::buildRenderFrame(rt.world(), fl::Vec2(1280, 720));
        for (const fl::CameraPass& p : f.passes)
            for (const fl::MeshDraw& d : p.opaque) draws += 1, triangles += d.mesh->triangleCount();
        benchmark::DoNotOptimize(f);
    }
    state.counters["opaque"] = benchmark::Counter(draws / double(state.iterations()));
    state.counters["triangles"] = benchmark::Counter(triangles / double(state.iterations()));
}
BENCHMARK(BM_BuildShipmentFrame)->Unit(benchmark::kMicrosecond);

// The test range as the client builds it: with the static batches kept from frame to frame, the
// soldiers and the weapon in the hand merged anew as their animation moves them (the frame is
// simulated between builds, untimed).
void BM_BuildTestRangeFrameAsDrawn(benchmark::State& state) {
    fl::RuntimeOptions o;
    o.prefsPath = ":memory:";
    fl::Runtime rt(o);
    rt.loadScene("TestRange");
    fl::StaticBatches batches;
    for (int i = 0; i < 60; ++i) {
        rt.world().runFrame(1.0 / 60.0);
        benchmark::DoNotOptimize(fl::buildRenderFrame(rt.world(), fl::Vec2(1280, 720), &batches));
    }
    double triangles = 0;
    for (auto _ : state) {
        state.PauseTiming();
        rt.world().runFrame(1.0 / 60.0);
        state.ResumeTiming();
        fl::RenderFrame f = fl::buildRenderFrame(rt.world(), fl::Vec2(1280, 720), &batches);
        for (const fl::CameraPass& p : f.passes)
            for (const fl::MeshDraw& d : p.opaque) triangles += d.mesh->triangleCount();
        benchmark::DoNotOptimize(f);
    }
    state.counters["triangles"] = benchmark::Counter(triangles / double(state.iterations()));
}
BENCHMARK(BM_BuildTestRangeFrameAsDrawn)->Unit(benchmark::kMicrosecond);

void BM_SimulateShowcaseFrame(benchmark::State& state) {
    fl::RuntimeOptions o;
    o.prefsPath = ":memory:";
    fl::Runtime rt(o);
    rt.loadScene("Showcase");
    for (auto _ : state) rt.world().runFrame(1.0 / 60.0);
}
BENCHMARK(BM_SimulateShowcaseFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
