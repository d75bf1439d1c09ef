#pragma once
// The test range with the player and the whole arsenal, for the weapon suites: load a mode and a
// starting weapon, run seconds of game time, reach the arsenal and each weapon as its kind.

#include <gtest/gtest.h>

#include <string_view>

#include "app/runtime/runtime.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/input/scripted_input.h"
#include "engine/physics/physics.h"
#include "engine/prefs/prefs_service.h"
#include "game/core/PrefKeys.h"
#include "game/player/playercontroller.h"
#include "game/weapons/genericShooter.h"
#include "game/weapons/weaponselector.h"

namespace fl {

constexpr int kRifle = 2;  // 30-round clip, 150 in reserve

struct RangeFixture : ::testing::Test {
    Runtime rt;
    World& w = rt.world();
    PrefsStore& prefs = *prefsOf(w);
    ScriptedInput& input = w.service<Input>()->scripted();

    void load(std::string_view mode = "Campaign", int weapon = kRifle) {
        prefs.setString(PrefKeys::Mode, mode);
        prefs.setInt(PrefKeys::Weapon, weapon);
        prefs.setInt(PrefKeys::SfxVolume, 1);
        // The HUD turns automatic fire on at a first start; these tests fire by hand unless they say.
        if (!prefs.hasKey(PrefKeys::AutoShoot)) prefs.setInt(PrefKeys::AutoShoot, 0);
        ASSERT_TRUE(rt.loadScene("TestRange"));
    }
    void seconds(float s) { rt.runFrames(static_cast<int>(s * 60.f + 0.5f)); }
    weaponselector& arsenal() { return *weaponselector::Instance(w); }
    GameObject& weapon(int i) { return *arsenal().Weapons[static_cast<size_t>(i)]; }
    genericShooter& gun(int i = kRifle) { return *weapon(i).getComponent<genericShooter>(); }
    playercontroller& player() { return *w.find("playerController")->getComponent<playercontroller>(); }
    int activeWeapons() {
        int n = 0;
        for (auto& h : arsenal().Weapons) n += h->activeSelf() ? 1 : 0;
        return n;
    }
    // Loads and waits until the rifle is out and its ready clip has played.
    genericShooter& ready() {
        load();
        seconds(1.f);
        return gun();
    }
    // Loads with weapon i equipped and waits until it is out: the weapon as its kind.
    template <class Kind>
    Kind& out(int i) {
        load("Campaign", i);
        seconds(1.f);
        return *weapon(i).getComponent<Kind>();
    }
    PhysicsWorld& physics() { return *w.service<PhysicsWorld>(); }
    // Live objects of a name (a template's clones read "Name(Clone)").
    size_t count(std::string_view name) {
        size_t n = 0;
        for (const auto& o : w.objects())
            if (!o->destroyRequested() && o->name == name) ++n;
        return n;
    }
};


}  // namespace fl
