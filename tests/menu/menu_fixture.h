#pragma once
// A runtime with the main menu loaded on a store in memory: the keys can be set before the menu
// starts (`prefs()` first, then `open()`), buttons are clicked by path, and the scene a launch asked
// for is read back whether or not the gameplay scenes are registered in this build.

#include <gtest/gtest.h>

#include <string>

#include "app/runtime/runtime.h"
#include "engine/core/log.h"
#include "engine/prefs/prefs_service.h"
#include "engine/ui/event_system.h"
#include "engine/ui/selectable.h"
#include "game/core/PrefKeys.h"
#include "game/menu/MenuManager.h"
#include "game/menu/Weapon_Manager.h"

namespace fl::test {

class MenuRun {
public:
    MenuRun() : rt_(RuntimeOptions{":memory:", std::nullopt, 1.0 / 60.0}) {}

    // Loads the menu and runs its first frame.
    void open() {
        ASSERT_TRUE(rt_.loadScene("Menu"));
        rt_.runFrames(1);
        ASSERT_NE(menu(), nullptr);
    }

    Runtime& rt() { return rt_; }
    World& world() { return rt_.world(); }
    PrefsStore& prefs() { return *prefsOf(world()); }
    MenuManager* menu() { return MenuManager::Instance(world()); }
    Weapon_Manager& shop() { return *Weapon_Manager::Instance(world()); }
    GameObject* at(const std::string& path) { return world().findByPath(path); }
    bool shown(const std::string& path) {
        GameObject* o = at(path);
        return o && o->activeInHierarchy();
    }
    // The panel of `Reference` that is shown, or -1 (none or several).
    int panel() {
        int found = -1;
        for (size_t i = 0; i < menu()->Reference.size(); ++i)
            if (GameObject* p = menu()->Reference[i].get(); p && p->activeSelf()) {
                if (found >= 0) return -1;
                found = static_cast<int>(i);
            }
        return found;
    }
    // Clicks a UI object as a pointer would; fails the test when it cannot be clicked.
    void click(const std::string& path) {
        GameObject* o = at(path);
        ASSERT_NE(o, nullptr) << path;
        const std::string error = world().service<EventSystem>()->click(*o);
        ASSERT_EQ(error, "") << path;
        rt_.runFrames(1);
    }
    bool interactable(const std::string& path) {
        GameObject* o = at(path);
        Button* b = o ? o->getComponent<Button>() : nullptr;
        return b && b->interactable;
    }
    void frames(int n) { rt_.runFrames(n); }
    void seconds(float s) { rt_.runFrames(static_cast<int>(s * 60.f + 0.5f)); }

    // The build index the last launch asked for: the loaded scene, or the one the log names as
    // missing; -1 while the menu is still up and asked for nothing.
    int launched() {
        if (world().activeScene().buildIndex != 1) return world().activeScene().buildIndex;
        for (auto it = log_.lines().rbegin(); it != log_.lines().rend(); ++it) {
            const std::string marker = "no scene with build index ";
            if (auto p = it->text.find(marker); p != std::string::npos) return std::stoi(it->text.substr(p + marker.size()));
        }
        return -1;
    }
    LogCapture& log() { return log_; }

private:
    LogCapture log_;
    Runtime rt_;
};

struct MenuTest : ::testing::Test {
    MenuRun m;
};

}  // namespace fl::test
