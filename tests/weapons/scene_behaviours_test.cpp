// The small scene behaviours: flickering lamps and the fall-out respawn volume of the test range.
#include <gtest/gtest.h>

#include "app/runtime/runtime.h"
#include "engine/physics/physics.h"
#include "engine/render/render_components.h"
#include "game/weapons/Lightflicker.h"

using namespace fl;

namespace {

TEST(Lightflicker, EachLampFlickersOnItsOwnWithinItsRange) {
    Runtime rt;
    World& w = rt.world();
    std::vector<Light*> lights;
    {
        World::ConstructionScope scope(w);
        for (int i = 0; i < 2; ++i) {
            GameObject& o = w.createObject("Lamp");
            lights.push_back(&o.addComponent<Light>());
            Lightflicker& f = o.addComponent<Lightflicker>();
            f.minFlickerIntensity = 0.5f;
            f.maxFlickerIntensity = 2.5f;
        }
    }
    float lo = 1e9f, hi = -1e9f;
    int differ = 0;
    for (int frame = 0; frame < 600; ++frame) {
        rt.runFrames(1);
        for (Light* l : lights) {
            lo = std::min(lo, l->intensity);
            hi = std::max(hi, l->intensity);
        }
        differ += std::abs(lights[0]->intensity - lights[1]->intensity) > 1e-3f ? 1 : 0;
    }
    EXPECT_GE(lo, 0.5f);
    EXPECT_LE(hi, 2.5f);
    EXPECT_GT(hi - lo, 0.5f);  // it does flicker
    EXPECT_GT(differ, 500);    // and the two lamps do not flicker together
}

TEST(Respawn, WhatFallsOutOfTheRangeComesBackToTheStart) {
    Runtime rt;
    World& w = rt.world();
    ASSERT_TRUE(rt.loadScene("TestRange"));
    rt.runFrames(2);
    const Vec3 start = w.find("RespawnNode")->transform().position();
    GameObject& player = *w.find("playerController");
    player.transform().setPosition(Vec3(60, -25, 0));  // fell over the east wall
    rt.runFrames(3);
    EXPECT_LT(distance(player.transform().position(), start), 1.f);

    // A loose body too; the floor it lies next to stays where it is.
    GameObject& crate = w.createObject("LostCrate");
    crate.transform().setPosition(Vec3(-60, -25, 5));
    crate.addComponent<BoxCollider>().size = Vec3(0.5f);
    crate.addComponent<Rigidbody>();
    const Vec3 floor = w.find("Floor")->transform().position();
    rt.runFrames(3);
    EXPECT_LT(distance(crate.transform().position(), start), 1.5f);
    EXPECT_EQ(w.find("Floor")->transform().position(), floor);
}

}  // namespace
