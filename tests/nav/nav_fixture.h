#pragma once
// A world with physics and navigation, and small builders of level geometry for the nav tests.
//
// The standard yard: a 30 x 30 m floor (top at y = 0) split along z = 0 by a wall from x = -15 to
// x = 9, so the way from south to north goes round the wall's east end.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/nav/nav.h"
#include "engine/physics/physics.h"

namespace fl::test {

struct NavFixture : ::testing::Test {
    World world;
    PhysicsWorld& physics = world.addService<PhysicsWorld>();
    NavSystem& nav = world.addService<NavSystem>();

    GameObject& box(const std::string& name, Vec3 centre, Vec3 size, int layer = 0) {
        GameObject& o = world.createObject(name);
        o.setLayer(layer);
        o.transform().setPosition(centre);
        o.addComponent<BoxCollider>().size = size;
        return o;
    }
    void floor(Vec3 centre = Vec3(0, -0.5f, 0), Vec3 size = Vec3(30, 1, 30)) { box("Floor", centre, size); }
    GameObject& wall() { return box("Wall", Vec3(-3, 1.5f, 0), Vec3(24, 3, 0.6f)); }
    void yard() {
        floor();
        wall();
    }
    NavStatus build(LayerMask layers = kAllLayers) { return nav.build(world, NavBuildSettings{}, layers); }

    NavMeshAgent& agent(const std::string& name, Vec3 at) {
        GameObject& o = world.createObject(name);
        o.transform().setPosition(at);
        return o.addComponent<NavMeshAgent>();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) world.runFrame(1.0 / 60.0);
    }
    // Runs frames until the condition holds or the time runs out; true when it held.
    template <class F>
    bool runUntil(F done, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            if (done()) return true;
            world.runFrame(1.0 / 60.0);
        }
        return done();
    }
};

inline float flatDistance(Vec3 a, Vec3 b) { return glm::length(Vec2(a.x - b.x, a.z - b.z)); }

}  // namespace fl::test
