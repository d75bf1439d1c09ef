#pragma once
// A runtime with the test range loaded and the player standing on the floor.

#include <gtest/gtest.h>

#include "app/runtime/runtime.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/input/scripted_input.h"
#include "engine/prefs/prefs_service.h"
#include "game/player/camerarotate.h"
#include "game/player/playercontroller.h"
#include "game/player/playerrotate.h"

namespace fl::test {

class Range {
public:
    explicit Range(double frameTime = 1.0 / 60.0) : rt_(RuntimeOptions{":memory:", std::nullopt, frameTime}) {}

    // Loads (or reloads) the range and lets the player settle on the floor.
    void load() {
        ASSERT_TRUE(rt_.loadScene("TestRange"));
        rt_.runFrames(3);
        ASSERT_NE(player(), nullptr);
    }

    Runtime& rt() { return rt_; }
    World& world() { return rt_.world(); }
    PrefsStore& prefs() { return *prefsOf(world()); }
    ScriptedInput& in() { return world().service<Input>()->scripted(); }
    Input& input() { return *world().service<Input>(); }
    GameObject* player() { return world().find("playerController"); }
    playercontroller& pc() { return *player()->getComponent<playercontroller>(); }
    playerrotate& yaw() { return *player()->getComponent<playerrotate>(); }
    camerarotate& pitch() { return *world().find("playerController/recoilCamera")->getComponent<camerarotate>(); }
    Vec3 position() { return player()->transform().position(); }
    float now() { return world().time().time(); }

    void frames(int n) { rt_.runFrames(n); }
    // Puts the player somewhere else (feet at p); the controller moves on from there.
    void teleport(Vec3 p) { player()->transform().setPosition(p); }
    // Runs frames until the condition holds; false when it never did within maxFrames.
    template <class F>
    bool runUntil(F condition, int maxFrames) {
        for (int i = 0; i < maxFrames; ++i) {
            frames(1);
            if (condition()) return true;
        }
        return false;
    }

private:
    Runtime rt_;
};

struct RangeTest : ::testing::Test {
    Range range;
    void SetUp() override { range.load(); }
};

}  // namespace fl::test
