// Sixteen soldiers in a fight, headless: eight enemies holding posts in the west yard and eight
// friendlies hunting them, every one too tough to die so the fight goes on.
//
//   BM_SoldierFightWholeFrame  the test range's whole frame with the fight in it (player, weapons,
//                              HUD, props, physics, navigation, animation): goal ≤ 0.15 ms a soldier
//   BM_SoldierFightSoldiersOnly  the same sixteen on bare ground: their brains, agents, animators,
//                              hit boxes and shots, and nothing else

#include <benchmark/benchmark.h>

#include "app/runtime/runtime.h"
#include "content/actors/soldiers.h"
#include "content/match/enemy_templates.h"
#include "content/weapons/weapon_content.h"
#include "engine/anim/animation_system.h"
#include "engine/core/log.h"
#include "engine/nav/nav.h"
#include "engine/physics/physics.h"
#include "game/actors/SoldierBrain.h"
#include "game/actors/SoldierHealth.h"
#include "game/core/Layers.h"
#include "game/player/playercontroller.h"

namespace {

using namespace fl;

constexpr int kSide = 8;

void toughen(GameObject& o) {
    if (auto* h = o.getComponent<SoldierHealth>()) h->health = h->maxHealth = 1e9f;
}

// Eight enemies at posts around `yard` and eight friendly hunters `away` from them.
int addFight(World& w, Vec3 yard, Vec3 away) {
    int n = 0;
    for (int i = 0; i < kSide; ++i) {
        Vec3 at = yard + Vec3(-7.f + 2.f * static_cast<float>(i), 0, static_cast<float>(i % 3));
        if (GameObject* e = w.instantiate(content::enemyTemplateNames()[static_cast<size_t>(i % 6)], at, quatFromEuler(Vec3(0, 180, 0)))) {
            e->setActive(true);
            toughen(*e);
            ++n;
        }
        Vec3 from = away + Vec3(-7.f + 2.f * static_cast<float>(i), 0, 0);
        if (GameObject* f = w.instantiate(content::kFriendlyTemplate, from)) {
            f->getComponent<SoldierBrain>()->holdPost = false;
            toughen(*f);
            ++n;
        }
    }
    return n;
}

void BM_SoldierFightWholeFrame(benchmark::State& state) {
    LogCapture quiet;
    Runtime rt(RuntimeOptions::withoutAds());
    if (!rt.loadScene("TestRange")) {
        state.SkipWithError("no TestRange scene");
        return;
    }
    World& w = rt.world();
    // The range's own squad and friendlies make five of the sixteen.
    int soldiers = 0;
    for (const auto& o : w.objects())
        if (o->getComponent<SoldierBrain>()) {
            toughen(*o);
            ++soldiers;
        }
    for (int i = 0; soldiers < 2 * kSide; ++i) {
        bool friendly = i % 2 == 1;
        Vec3 at = friendly ? Vec3(-34.f + 1.8f * static_cast<float>(i), 0, 12) : Vec3(-35.f + 2.f * static_cast<float>(i), 0, 38);
        std::string name = friendly ? std::string(content::kFriendlyTemplate) : content::enemyTemplateNames()[static_cast<size_t>(i % 6)];
        GameObject* s = w.instantiate(name, at, quatFromEuler(Vec3(0, friendly ? 0 : 180, 0)));
        if (!s) break;
        s->setActive(true);
        if (friendly) s->getComponent<SoldierBrain>()->holdPost = false;
        toughen(*s);
        ++soldiers;
    }
    // The player out of it all, behind the start, so the fight is between the soldiers.
    if (auto* pc = w.findObjectOfType<playercontroller>()) {
        pc->hitpoints = pc->maxhitpoints = 1e9f;
        pc->transform().setPosition(Vec3(30, 0, -35));
    }
    rt.runFrames(600);  // into the fight
    for (auto _ : state) rt.runFrames(1);
    state.counters["soldiers"] = static_cast<double>(soldiers);
    state.counters["per_soldier"] = benchmark::Counter(static_cast<double>(state.iterations()) * soldiers,
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SoldierFightWholeFrame)->Unit(benchmark::kMicrosecond);

void BM_SoldierFightSoldiersOnly(benchmark::State& state) {
    LogCapture quiet;
    World w;
    PhysicsWorld& physics = w.addService<PhysicsWorld>();
    NavSystem& nav = w.addService<NavSystem>();
    w.addService<AnimationSystem>();
    content::registerWeaponTemplates(w);
    content::registerSoldierTemplates(w);
    content::registerEnemyTemplates(w);
    GameObject& floor = w.createObject("Floor");
    floor.transform().setPosition(Vec3(0, -0.5f, 0));
    floor.addComponent<BoxCollider>().size = Vec3(80, 1, 80);
    // A low wall between the sides, with gaps, for cover and lines of sight.
    for (float x : {-9.f, -3.f, 3.f, 9.f}) {
        GameObject& wall = w.createObject("Wall");
        wall.transform().setPosition(Vec3(x, 0.6f, 10));
        wall.addComponent<BoxCollider>().size = Vec3(4, 1.2f, 0.3f);
    }
    physics.syncTransforms();
    NavBuildSettings s;
    s.agentRadius = 0.35f;
    s.agentHeight = 1.8f;
    nav.build(w, s, Layers::bit(Layers::Default));
    int soldiers = addFight(w, Vec3(0, 0, 14), Vec3(0, 0, -12));
    for (int i = 0; i < 600; ++i) w.runFrame(1.0 / 60);
    for (auto _ : state) w.runFrame(1.0 / 60);
    state.counters["soldiers"] = static_cast<double>(soldiers);
    state.counters["per_soldier"] = benchmark::Counter(static_cast<double>(state.iterations()) * soldiers,
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SoldierFightSoldiersOnly)->Unit(benchmark::kMicrosecond);

}  // namespace
