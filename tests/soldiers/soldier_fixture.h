#pragma once
// A small world for the soldiers: physics, navigation, animation, the weapons' templates (tracers,
// impacts) and the soldier templates, on a flat floor; builders for walls, soldiers and targets.

#include <gtest/gtest.h>

#include <string>

#include "content/actors/soldiers.h"
#include "content/weapons/weapon_content.h"
#include "engine/anim/animation_system.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/nav/nav.h"
#include "engine/physics/physics.h"
#include "game/actors/CoverPoint.h"
#include "game/actors/SoldierBrain.h"
#include "game/actors/SoldierHealth.h"
#include "game/actors/SoldierRoster.h"
#include "game/actors/Turret.h"
#include "game/core/Layers.h"

namespace soldiertest {

using namespace fl;

// Moves its object along a line and back at a steady speed (a target that keeps moving).
class Strafer : public Behaviour<Strafer> {
public:
    Vec3 a{0.f}, b{0.f};
    float speed = 5;
    void update() override {
        float len = distance(a, b);
        if (len <= 0) return;
        float t = std::fmod(time().time() * speed, 2 * len);
        float u = t < len ? t / len : 2 - t / len;
        transform().setPosition(a + (b - a) * u);
    }
    static void reflect(Reflector<Strafer>& r) {}
};

struct SoldierFixture : ::testing::Test {
    World w;
    PhysicsWorld& physics = w.addService<PhysicsWorld>();
    NavSystem& nav = w.addService<NavSystem>();

    SoldierFixture() {
        w.addService<AnimationSystem>();
        content::registerWeaponTemplates(w);
        content::registerSoldierTemplates(w);
        wall("Floor", Vec3(0, -0.5f, 0), Vec3(80, 1, 80));
    }
    GameObject& wall(const std::string& name, Vec3 centre, Vec3 size) {
        GameObject& o = w.createObject(name);
        o.transform().setPosition(centre);
        o.addComponent<BoxCollider>().size = size;
        return o;
    }
    // Builds the navigation mesh from everything solid so far.
    void bake() {
        physics.syncTransforms();
        NavBuildSettings s;
        s.agentRadius = 0.35f;
        s.agentHeight = 1.8f;
        ASSERT_TRUE(navSucceeded(nav.build(w, s, Layers::bit(Layers::Default))));
    }
    SoldierBrain& soldier(content::Team team, int type, Vec3 at, float yaw, const char* name = nullptr) {
        GameObject& o = w.createObject(name ? name : (team == content::Team::Friendly ? "Friendly" : "Enemy"));
        o.transform().setPositionAndRotation(at, quatFromEuler(Vec3(0, yaw, 0)));
        return content::buildSoldier(w, o, team, type);
    }
    CoverPoint& cover(Vec3 at) {
        GameObject& o = w.createObject("CoverPoint");
        o.transform().setPosition(at);
        return o.addComponent<CoverPoint>();
    }
    void seconds(float s) {
        int n = static_cast<int>(s * 60 + 0.5f);
        for (int i = 0; i < n; ++i) w.runFrame(1.0 / 60);
    }
    // Runs frames until pred holds (true) or maxSeconds pass (false); `took` gets the time it took.
    template <class P>
    bool waitFor(P pred, float maxSeconds, float* took = nullptr) {
        float t0 = w.time().time();
        while (!pred()) {
            if (w.time().time() - t0 > maxSeconds) return false;
            w.runFrame(1.0 / 60);
        }
        if (took) *took = w.time().time() - t0;
        return true;
    }
    static float health(SoldierBrain& b) { return b.gameObject().getComponent<SoldierHealth>()->health; }
};

}  // namespace soldiertest
