// Particle systems: one frame of simulation for many live particles, and flattening them into
// camera-facing quads for one camera (what the client does before drawing them).

#include <benchmark/benchmark.h>

#include "engine/core/world.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_components.h"
#include "engine/render/render_frame.h"

namespace {

// Twenty looping smoke emitters, each holding about state.range(0) / 20 particles.
struct SmokeField {
    fl::World w;
    explicit SmokeField(int particles) {
        w.addService<fl::ParticleSimulation>();
        w.createObject("Cam").addComponent<fl::Camera>();
        // The scope lasts until the constructor returns, so it spans all twenty emitters and the
        // settings given to each after addComponent.
        fl::World::ConstructionScope scope(w);
        for (int i = 0; i < 20; ++i) {
            fl::GameObject& o = w.createObject("Smoke");
            // A grid five wide and four deep: emitter 7 has column 2 and row 1, so it stands at x
            // = 0, z = 14.
            o.transform().setPosition(fl::Vec3(float(i % 5) * 4.f - 8.f, 0.f, 10.f + float(i / 5) * 4.f));
            fl::ParticleSystem& ps = o.addComponent<fl::ParticleSystem>();
            ps.startLifetime = fl::Vec2(2.f);
            // Rate times lifetime gives the live count: for 1000 particles, 25 a second over 2
            // seconds is 50 an emitter.
            ps.rateOverTime = float(particles) / 20.f / 2.f;
            // The cap is the whole field's count, twenty times one emitter's share, so the rate
            // sets the population.
            ps.maxParticles = particles;
            ps.simulationSpace = fl::ParticleSpace::World;
            ps.gravityModifier = -0.1f;
            ps.drag = 1.f;
            ps.additive = false;
            ps.colorOverLifetime = {{0, fl::Vec4(1.f)}, {1, fl::Vec4(1, 1, 1, 0)}};
            ps.sizeOverLifetime = {{0, 1.f}, {1, 3.f}};
        }
    }
    void warm() {
        // 150 frames are 2.5 seconds, longer than the 2-second lifetime, so deaths already balance
        // births when timing starts.
        for (int i = 0; i < 150; ++i) w.runFrame(1.0 / 60.0);
    }
};

void BM_ParticleSimulationFrame(benchmark::State& state) {
    SmokeField f(int(state.range(0)));
    f.warm();
    for (auto _ : state) f.w.runFrame(1.0 / 60.0);
    // This is the requested total, not a count of live particles.
    state.counters["particles"] = double(state.range(0));
}
BENCHMARK(BM_ParticleSimulationFrame)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_ParticleFrameQuads(benchmark::State& state) {
    SmokeField f(int(state.range(0)));
    f.warm();
    // The world stands still here, so each pass flattens the same particles.
    for (auto _ : state) benchmark::DoNotOptimize(fl::buildRenderFrame(f.w, fl::Vec2(1280, 720)));
}
BENCHMARK(BM_ParticleFrameQuads)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
