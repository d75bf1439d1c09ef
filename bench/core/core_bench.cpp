// Frame-loop costs of the engine core: per-frame updates, resumed sequences and name-addressed
// messages.

#include <benchmark/benchmark.h>

#include "engine/core/world.h"

namespace {

using namespace fl;

class Counter : public Behaviour<Counter> {
public:
    int ticks = 0;
    void update() override { ++ticks; }
    void Hit(float amount) { ticks += static_cast<int>(amount); }
    static void reflect(Reflector<Counter>& r) { r.op("Hit", &Counter::Hit); }
};

class Waiter : public Behaviour<Waiter> {
public:
    int resumes = 0;
    Task loop() {
        for (;;) {
            co_await nextFrame();
            ++resumes;
        }
    }
};

// One frame of 10,000 components with a trivial per-frame update.
void BM_Frame10kUpdates(benchmark::State& state) {
    World w;
    for (int i = 0; i < 10000; ++i) w.createObject("o").addComponent<Counter>();
    w.runFrame(1.0 / 60);
    for (auto _ : state) w.runFrame(1.0 / 60);
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_Frame10kUpdates)->Unit(benchmark::kMicrosecond);

// One frame that resumes 10,000 sequences waiting for the next frame.
void BM_Resume10kSequences(benchmark::State& state) {
    World w;
    for (int i = 0; i < 10000; ++i) {
        auto& c = w.createObject("o").addComponent<Waiter>();
        c.startCoroutine(c.loop());
    }
    w.runFrame(1.0 / 60);
    for (auto _ : state) w.runFrame(1.0 / 60);
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_Resume10kSequences)->Unit(benchmark::kMicrosecond);

// A "Hit" message sent upward from a leaf through four ancestors, each with a receiver.
void BM_MessageUpwards(benchmark::State& state) {
    World w;
    Transform* parent = nullptr;
    GameObject* leaf = nullptr;
    for (int i = 0; i < 5; ++i) {
        leaf = &w.createObject("level", parent);
        leaf->addComponent<Counter>();
        parent = &leaf->transform();
    }
    for (auto _ : state) leaf->sendMessageUpwards("Hit", 1.f);
    state.SetItemsProcessed(state.iterations() * 5);
}
BENCHMARK(BM_MessageUpwards);

// A message to one object with a receiver among three components.
void BM_MessageSend(benchmark::State& state) {
    World w;
    auto& o = w.createObject("target");
    o.addComponent<Waiter>();
    o.addComponent<Waiter>();
    o.addComponent<Counter>();
    for (auto _ : state) o.sendMessage("Hit", 1.f);
}
BENCHMARK(BM_MessageSend);

}  // namespace
