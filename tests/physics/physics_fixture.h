/*
 * Gives a physics test a world with the physics service already added, builders that place
 * colliders in it, and a way to run it frame by frame. Each builder ends with a sync, so a query
 * may follow at once without a step. A test that changes a transform or collider field afterwards
 * syncs again or runs steps, and a journal component added to an object keeps what the callbacks
 * told it.
 */
#pragma once
// A world with physics and small builders for the physics tests.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"

namespace fl::test {

// Records physics callbacks as "event:other-object" lines.
class PhysicsJournal : public Behaviour<PhysicsJournal> {
public:
    // Names are stored as text, so the lines stay readable after the other object is destroyed.
    std::vector<std::string> lines;
    std::vector<Collision> collisions;
    std::vector<ControllerColliderHit> hits;
    void onTriggerEnter(Collider& c) override { lines.push_back("enter:" + c.gameObject().name); }
    void onTriggerStay(Collider& c) override { lines.push_back("stay:" + c.gameObject().name); }
    void onTriggerExit(Collider& c) override { lines.push_back("exit:" + c.gameObject().name); }
    void onCollisionEnter(const Collision& c) override {
        lines.push_back("collide:" + c.gameObject->name);
        collisions.push_back(c);
    }
    void onControllerColliderHit(const ControllerColliderHit& h) override {
        lines.push_back("hit:" + h.gameObject->name);
        hits.push_back(h);
    }
};

struct PhysicsFixture : ::testing::Test {
    World world;
    // Built from world, so it must stay declared below it: members are initialised in declaration
    // order.
    PhysicsWorld& physics = world.addService<PhysicsWorld>();

    GameObject& box(const std::string& name, Vec3 pos, Vec3 size = Vec3(1.f), int layer = 0, bool trigger = false) {
        GameObject& o = world.createObject(name);
        o.setLayer(layer);
        o.transform().setPosition(pos);
        auto& b = o.addComponent<BoxCollider>();
        b.size = size;
        b.isTrigger = trigger;
        // Fields set after onEnable take effect at the next sync; bring them in now.
        physics.syncTransforms();
        return o;
    }
    GameObject& sphere(const std::string& name, Vec3 pos, float radius, bool trigger = false) {
        GameObject& o = world.createObject(name);
        o.transform().setPosition(pos);
        auto& s = o.addComponent<SphereCollider>();
        s.radius = radius;
        s.isTrigger = trigger;
        physics.syncTransforms();
        return o;
    }
    // A flat floor whose top is at y = 0.
    GameObject& floor(float halfSize = 50.f) { return box("Floor", Vec3(0, -0.5f, 0), Vec3(2 * halfSize, 1, 2 * halfSize)); }
    // Each frame is handed one fixed delta, so n frames stand for n physics steps; tests count
    // callbacks by this.
    void steps(int n) {
        for (int i = 0; i < n; ++i) world.runFrame(world.time().fixedDeltaTime());
    }
};

}  // namespace fl::test
