#pragma once
// A runtime with a small yard for zombies: a 40 x 40 m floor with a navigation mesh, a wall
// (on the Walls layer) east of the middle, a bare player (tag "Player", a character controller and
// its controller, no camera rig) and the yard's own zombie level. Zombies come from the game's
// templates.

#include <gtest/gtest.h>

#include <string>

#include "app/runtime/runtime.h"
#include "content/zombies/zombie_content.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/nav/nav.h"
#include "engine/physics/physics.h"
#include "engine/prefs/prefs_service.h"
#include "game/core/Layers.h"
#include "game/core/PrefKeys.h"
#include "game/enemies/RotwalkZombieStateManager.h"
#include "game/enemies/ZombieLevelSettings.h"
#include "game/player/playercontroller.h"

namespace fl::test {

struct ZombieYardFixture : ::testing::Test {
    Runtime rt{RuntimeOptions{":memory:", std::nullopt, 1.0 / 60.0}};
    World& world = rt.world();

    ZombieYardFixture() {
        world.registerScene(90, "ZombieTest", [](World& w) {
            auto box = [&](const char* name, Vec3 c, Vec3 s, int layer) {
                GameObject& o = w.createObject(name);
                o.transform().setPosition(c);
                o.setLayer(layer);
                o.addComponent<BoxCollider>().size = s;
                return &o;
            };
            box("Floor", Vec3(0, -0.5f, 0), Vec3(40, 1, 40), Layers::Default);
            box("Wall", Vec3(8, 1.5f, 0), Vec3(0.6f, 3, 12), Layers::Walls);
            w.createObject("Navigation").addComponent<NavMeshSurface>();
            GameObject& level = w.createObject("Level");
            level.addComponent<ZombieLevelSettings>().deadParticlesTemplate = "ZombieDeadParticles";
            GameObject& player = w.createObject("playerController");
            player.tag = "Player";
            player.setLayer(Layers::Player);
            player.transform().setPosition(Vec3(0, 0, 10));
            CharacterController& cc = player.addComponent<CharacterController>();
            cc.height = 2;
            cc.center = Vec3(0, 1, 0);
            player.addComponent<playercontroller>();
        });
        EXPECT_TRUE(rt.loadScene("ZombieTest"));
        frames(1);
    }

    GameObject& player() { return *world.find("playerController"); }
    playercontroller& pc() { return *player().getComponent<playercontroller>(); }
    ZombieLevelSettings& level() { return *world.find("Level")->getComponent<ZombieLevelSettings>(); }
    PrefsStore& prefs() { return *prefsOf(world); }
    float now() { return world.time().time(); }

    // A zombie from a template at p, facing +Z, set up with the player (and a path when given).
    RotwalkZombieStateManager& zombie(Vec3 p, const char* kind = "Zombie", GameObject* path = nullptr) {
        GameObject* z = world.instantiate(kind, p);
        EXPECT_NE(z, nullptr);
        auto& m = *z->getComponent<RotwalkZombieStateManager>();
        content::setUpZombie(m, &player(), path);
        return m;
    }
    void frames(int n) { rt.runFrames(n); }
    void seconds(float s) { frames(static_cast<int>(s * 60 + 0.5f)); }
    template <class F>
    bool runUntil(F done, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            if (done()) return true;
            frames(1);
        }
        return done();
    }
    // Moves time on past the hit reactions' first 2 s (they wait that long after game time 0).
    void pastStart() {
        if (now() < 2.1f) seconds(2.1f - now());
    }
};

}  // namespace fl::test
