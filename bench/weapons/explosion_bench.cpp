// Twenty grenades going off in one frame in a yard of 200 loose rigid bodies and 50 zombies: the
// frame's CPU time, blasts (overlaps, lines of sight, damage, pushes, effects), the zombies' own
// frame and the physics step that throws everything about included.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "app/runtime/runtime.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/render/render_components.h"
#include "game/actors/CameraShake.h"
#include "game/actors/Grenade.h"
#include "game/enemies/RotwalkZombieStateManager.h"

using namespace fl;

namespace {

constexpr double kStepFrame = 0.02;  // one fixed step

struct Yard {
    Runtime rt;  // every service and template of the game, no scene
    World& world = rt.world();
    PhysicsWorld& physics = *world.service<PhysicsWorld>();
    std::vector<std::pair<Rigidbody*, Vec3>> bodies;

    Yard() {
        // The player's view, which shakes with the blasts.
        GameObject& eye = world.createObject("MainCamera");
        eye.tag = "MainCamera";
        eye.transform().setPosition(Vec3(0, 1.7f, -24));
        eye.addComponent<Camera>();
        eye.addComponent<CameraShake>();
        GameObject& floor = world.createObject("Floor");
        floor.transform().setPosition(Vec3(0, -0.5f, 0));
        floor.addComponent<BoxCollider>().size = Vec3(60, 1, 60);
        // Cover here and there, so lines of sight are tested against something.
        for (int i = 0; i < 12; ++i) {
            GameObject& wall = world.createObject("Wall" + std::to_string(i));
            wall.transform().setPosition(Vec3(-18.f + 3.3f * static_cast<float>(i), 1.f, (i % 3 - 1) * 9.f));
            wall.addComponent<BoxCollider>().size = Vec3(2.f, 2.f, 0.3f);
        }
        Random& r = world.random();
        for (int i = 0; i < 200; ++i) {
            GameObject& o = world.createObject("Crate" + std::to_string(i));
            const Vec3 at(r.range(-20.f, 20.f), 0.25f, r.range(-20.f, 20.f));
            o.transform().setPosition(at);
            o.addComponent<BoxCollider>().size = Vec3(0.5f);
            Rigidbody& rb = o.addComponent<Rigidbody>();
            rb.mass = 5;
            bodies.emplace_back(&rb, at);
        }
        for (int i = 0; i < 50; ++i) {
            GameObject* z = world.instantiate("Zombie", Vec3(r.range(-20.f, 20.f), 0, r.range(-20.f, 20.f)));
            RotwalkZombieHealth& health = z->getComponent<RotwalkZombieStateManager>()->ZombieHealthStats;
            health.Health = 1000000000;  // they stand through every run
            health.CurrentHealth = 1e9f;
        }
        physics.syncTransforms();
        for (int i = 0; i < 60; ++i) world.runFrame(1.0 / 60.0);  // everything settles
    }

    // Puts the bodies back and clears what the last blasts left.
    void reset() {
        for (auto& [rb, at] : bodies) {
            rb->transform().setPositionAndRotation(at, identityQuat());
            rb->setVelocity(Vec3(0.f));
            rb->setAngularVelocity(Vec3(0.f));
        }
        for (auto& o : world.objects())
            if (o->transform().parent() == nullptr && (o->name == "Explosion(Clone)" || o->name == "Grenade(Clone)"))
                world.destroy(*o);
        world.flushDestroyed();
        physics.syncTransforms();
    }
};

// The twenty grenades set off (lit, they are already in the yard); `withFrame` also times the frame
// that follows, where the physics step throws the bodies and the effects start. The timed frame
// always holds exactly one physics step (a frame of one fixed step), the dearer kind of frame.
void twentyGrenades(benchmark::State& state, bool withFrame) {
    Yard yard;
    World& world = yard.world;
    Random& r = world.random();
    std::vector<Grenade*> grenades;
    for (auto _ : state) {
        state.PauseTiming();
        yard.reset();
        grenades.clear();
        for (int i = 0; i < 20; ++i) {
            GameObject* g = world.instantiate("Grenade", Vec3(r.range(-18.f, 18.f), 0.05f, r.range(-18.f, 18.f)));
            grenades.push_back(g->getComponent<Grenade>());
        }
        world.runFrame(1.0 / 60.0);  // they start, their fuses lit
        state.ResumeTiming();

        for (Grenade* g : grenades) g->Explode();
        if (withFrame) world.runFrame(kStepFrame);
        else {
            state.PauseTiming();
            world.runFrame(1.0 / 60.0);
            state.ResumeTiming();
        }
    }
    state.counters["bodies"] = static_cast<double>(world.service<PhysicsWorld>()->bodyCount());
    state.counters["colliders"] = static_cast<double>(world.service<PhysicsWorld>()->colliderCount());
}

void BM_TwentyGrenadesInOneFrame(benchmark::State& state) { twentyGrenades(state, true); }
BENCHMARK(BM_TwentyGrenadesInOneFrame)->Unit(benchmark::kMillisecond);

void BM_TwentyBlastsAlone(benchmark::State& state) { twentyGrenades(state, false); }
BENCHMARK(BM_TwentyBlastsAlone)->Unit(benchmark::kMillisecond);

// The same frame with the grenades still in hand: what the yard costs without the blasts.
void BM_TheYardsFrameWithoutBlasts(benchmark::State& state) {
    Yard yard;
    for (auto _ : state) {
        state.PauseTiming();
        yard.reset();
        state.ResumeTiming();
        yard.world.runFrame(kStepFrame);
    }
}
BENCHMARK(BM_TheYardsFrameWithoutBlasts)->Unit(benchmark::kMillisecond);

}  // namespace
