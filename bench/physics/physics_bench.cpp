// Physics speed: ray casts through our layer beside direct Bullet calls on the same world, one fixed
// step with 200 rigid bodies, and 1,000 character moves.

#include <benchmark/benchmark.h>
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"

namespace {

using namespace fl;

// 500 static boxes on a 25 x 20 grid, and a fixed set of rays through it (some hit, some miss).
struct BoxField {
    // Declared before the reference below because members are initialised in this order, and
    // addService needs a finished world.
    World world;
    PhysicsWorld& physics = world.addService<PhysicsWorld>();
    std::vector<std::pair<Vec3, Vec3>> rays;
    BoxField() {
        for (int x = 0; x < 25; ++x)
            for (int z = 0; z < 20; ++z) {
                GameObject& o = world.createObject("Box");
                // Centres lie at five heights from 0 to 2 m: x = 1, z = 0 gives 7 % 5 = 2, so 1 m.
                // The boxes are 2 m tall, so the rays at y = 1 pass through some and only graze
                // the faces of those at 0 and 2 m.
                o.transform().setPosition(Vec3(x * 4.f, (x * 7 + z * 3) % 5 * 0.5f, z * 4.f));
                o.addComponent<BoxCollider>().size = Vec3(1.5f, 2.f, 1.5f);
                if ((x + z) % 7 == 0) o.setLayer(14);
            }
        physics.syncTransforms();
        world.random().setSeed(7);
        // The count is a power of two, so the benchmarks can wrap their index with & 255. The
        // fixed seed gives the same rays in every run.
        for (int i = 0; i < 256; ++i) {
            Vec3 from(world.random().range(-5.f, 105.f), 1.f, world.random().range(-5.f, 85.f));
            float a = world.random().range(0.f, 6.283f);
            rays.emplace_back(from, Vec3(std::sin(a), 0.f, std::cos(a)));
        }
    }
};

// Built on the first call and then shared, so both ray benchmarks query the same boxes. They call
// it before their timed loops, which keeps the construction out of the figures.
BoxField& field() {
    static BoxField f;
    return f;
}

void BM_RaycastLayer(benchmark::State& state) {
    BoxField& f = field();
    size_t i = 0, hits = 0;
    RaycastHit hit;
    for (auto _ : state) {
        auto& [o, d] = f.rays[i++ & 255];
        // The direction has length 1, so 100 is a distance in metres, the same reach as the raw
        // version's end point.
        hits += f.physics.raycast(o, d, hit, 100.f, kDefaultRaycastLayers);
        benchmark::DoNotOptimize(hit);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["hit_ratio"] = static_cast<double>(hits) / state.iterations();
}
BENCHMARK(BM_RaycastLayer);

void BM_RaycastRawBullet(benchmark::State& state) {
    BoxField& f = field();
    btDiscreteDynamicsWorld& bw = f.physics.bulletWorld();
    size_t i = 0, hits = 0;
    for (auto _ : state) {
        auto& [o, d] = f.rays[i++ & 255];
        btVector3 from(o.x, o.y, o.z), to = from + btVector3(d.x, d.y, d.z) * 100.f;
        // A new callback for each ray, because it remembers the closest hit so far and would
        // otherwise carry it over to the next ray.
        btCollisionWorld::ClosestRayResultCallback cb(from, to);
        bw.rayTest(from, to, cb);
        hits += cb.hasHit();
        benchmark::DoNotOptimize(cb.m_hitPointWorld);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["hit_ratio"] = static_cast<double>(hits) / state.iterations();
}
BENCHMARK(BM_RaycastRawBullet);

// One fixed step with 200 boxes falling into and piling up in a walled pit.
void BM_FixedStep200Bodies(benchmark::State& state) {
    World world;
    PhysicsWorld& physics = world.addService<PhysicsWorld>();
    GameObject& floor = world.createObject("Floor");
    floor.transform().setPosition(Vec3(0, -0.5f, 0));
    floor.addComponent<BoxCollider>().size = Vec3(40, 1, 40);
    std::vector<Rigidbody*> bodies;
    for (int i = 0; i < 200; ++i) {
        GameObject& o = world.createObject("Body");
        // Two layers of 10 x 10, spaced 1.1 m so that the 0.5 m boxes start apart. Body 137 is in
        // column 7, row 3, upper layer: (2.7, 2.1, -1.7).
        o.transform().setPosition(Vec3((i % 10) * 1.1f - 5, 1 + (i / 100) * 1.1f, ((i / 10) % 10) * 1.1f - 5));
        o.addComponent<BoxCollider>().size = Vec3(0.5f);
        bodies.push_back(&o.addComponent<Rigidbody>());
    }
    int n = 0;
    for (auto _ : state) {
        // Every 150 steps is every 3 simulated seconds.
        if (++n % 150 == 0) {
            // Keep the pile moving so the step measures awake bodies, not sleepers.
            state.PauseTiming();
            for (Rigidbody* rb : bodies) rb->addForce(Vec3(0, 6, 0), ForceMode::VelocityChange);
            state.ResumeTiming();
        }
        physics.step(0.02f);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FixedStep200Bodies)->Unit(benchmark::kMicrosecond);

// 1,000 character moves across a floor with walls and steps in the way.
void BM_CharacterMoves1000(benchmark::State& state) {
    World world;
    PhysicsWorld& physics = world.addService<PhysicsWorld>();
    GameObject& floor = world.createObject("Floor");
    floor.transform().setPosition(Vec3(0, -0.5f, 0));
    floor.addComponent<BoxCollider>().size = Vec3(200, 1, 200);
    for (int i = 0; i < 100; ++i) {
        GameObject& o = world.createObject("Obstacle");
        // Each third obstacle is a block standing 1 m out of the floor; the others are low steps
        // with their tops at 0.2 or 0.3 m.
        o.transform().setPosition(Vec3((i % 10) * 6.f - 30, (i % 3) * 0.1f, (i / 10) * 6.f - 30));
        o.addComponent<BoxCollider>().size = Vec3(2, (i % 3) ? 0.2f : 2.f, 2);
    }
    GameObject& player = world.createObject("Player");
    player.transform().setPosition(Vec3(0, 1.1f, 0));
    auto& cc = player.addComponent<CharacterController>();
    // No step or frame follows, so the colliders must be in place before the first move.
    physics.syncTransforms();
    // Runs on across iterations, so the character continues its path instead of repeating the same
    // 1,000 moves.
    int k = 0;
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i, ++k) {
            float a = k * 0.01f;
            // The constant downward part presses the character onto the ground. Unhindered, the
            // path would swing over x from 0 to 20 m and z within about 14 m of the start, so it
            // stays among the obstacles.
            cc.move(Vec3(std::sin(a) * 0.1f, -0.1f, std::cos(a * 0.7f) * 0.1f));
        }
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_CharacterMoves1000)->Unit(benchmark::kMillisecond);

}  // namespace
