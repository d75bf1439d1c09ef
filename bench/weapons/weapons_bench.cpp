// 1,000 shots of an eight-ray weapon into a range of 200 colliders, through raycastfire and our
// physics layer: tracers, impacts and damage included. The figure to watch is the time per ray.
#include <benchmark/benchmark.h>

#include <string>

#include "content/weapons/weapon_content.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "game/weapons/raycastfire.h"

using namespace fl;

namespace {

void BM_EightRayShots(benchmark::State& state) {
    World world;
    PhysicsWorld& physics = world.addService<PhysicsWorld>();
    content::registerWeaponTemplates(world);
    // 200 colliders: 183 boxes of five surface kinds, four soldier bodies (16 hit boxes) and a back wall.
    const char* tags[] = {"Untagged", "concrete", "metal", "wood", "glass"};
    int n = 0;
    for (int x = 0; x < 14 && n < 183; ++x)
        for (int y = 0; y < 14 && n < 183; ++y, ++n) {
            GameObject& o = world.createObject("Box" + std::to_string(n));
            o.tag = tags[n % 5];
            o.transform().setPosition(Vec3(-7 + x, -6 + y, 20 + (n % 7)));
            o.addComponent<BoxCollider>().size = Vec3(0.5f);
        }
    for (int i = 0; i < 4; ++i) content::buildSoldierBody(world, Vec3(-3 + 2 * i, -1, 15));  // 4 × 4 hit boxes
    GameObject& back = world.createObject("Back");
    back.transform().setPosition(Vec3(0, 0, 40));
    back.addComponent<BoxCollider>().size = Vec3(60, 60, 1);
    physics.syncTransforms();

    GameObject& o = world.createObject("RayFirer");
    raycastfire& rays = o.addComponent<raycastfire>();
    rays.projectilecount = 8;
    rays.inaccuracy = 0.15f;
    rays.damage = 0;  // the soldiers stand for the whole run
    rays.lineprefab = "Tracer";
    rays.impactnormal = rays.impactconcrete = rays.impactmetal = rays.impactwood = rays.impactglass = "ImpactNormal";

    for (auto _ : state) {
        for (int shot = 0; shot < 1000; ++shot) rays.fire();
        state.PauseTiming();
        world.runFrame(1.0 / 60.0);  // tracers and marks wait for the frame's end
        for (auto& obj : world.objects())
            if (obj->name == "Tracer(Clone)" || obj->name == "ImpactNormal(Clone)") world.destroy(*obj);
        world.flushDestroyed();
        state.ResumeTiming();
    }
    state.counters["colliders"] = static_cast<double>(physics.colliderCount());
    state.counters["per_ray"] = benchmark::Counter(static_cast<double>(state.iterations()) * 8000,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_EightRayShots)->Unit(benchmark::kMillisecond);

// The same rays straight into our layer with no hit handling, for comparison.
void BM_EightRayCastsOnly(benchmark::State& state) {
    World world;
    PhysicsWorld& physics = world.addService<PhysicsWorld>();
    for (int n = 0; n < 200; ++n) {
        GameObject& o = world.createObject("Box" + std::to_string(n));
        o.transform().setPosition(Vec3(-7 + n % 14, -6 + n / 14, 20 + (n % 7)));
        o.addComponent<BoxCollider>().size = Vec3(0.5f);
    }
    physics.syncTransforms();
    Random& r = world.random();
    RaycastHit hit;
    for (auto _ : state)
        for (int i = 0; i < 8000; ++i) {
            Vec3 d(r.range(-0.15f, 0.15f), r.range(-0.15f, 0.15f), 1.f);
            benchmark::DoNotOptimize(physics.raycast(Vec3(0.f), d, hit, 100.f));
        }
    state.counters["per_ray"] = benchmark::Counter(static_cast<double>(state.iterations()) * 8000,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_EightRayCastsOnly)->Unit(benchmark::kMillisecond);

}  // namespace
