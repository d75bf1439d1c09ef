// A level under a full-screen ad: the game holds still (the clock, the soldiers, the zombies, the
// player and whatever the player presses), the ad's own countdown runs, and once it closes the
// game goes on from where it stood; a pause the player chose outlasts the ad.

#include <gtest/gtest.h>

#include <array>
#include <sstream>
#include <string>
#include <string_view>

#include "app/runtime/runtime.h"
#include "engine/input/input.h"
#include "engine/input/scripted_input.h"
#include "engine/sdk/sdk_service.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "game/match/GameManager.h"
#include "game/match/Timer.h"
#include "game/weapons/FirearmBase.h"
#include "game/weapons/weaponselector.h"

namespace fl::test {
namespace {

// Ads that stay up until closed, as in the window.
Runtime& adsStayUp(std::unique_ptr<Runtime>& rt) {
    RuntimeOptions o;
    std::string why;
    EXPECT_TRUE(o.sdk.apply("autoclose=0", why)) << why;
    rt = std::make_unique<Runtime>(o);
    return *rt;
}

sdk::AdsSdk& adsOf(World& w) { return sdk::sdkOf(w)->ads(); }

// Every game object's place and the fields that make up the game's state: what moves when the
// game runs. The UI is left out (the ad's overlay is UI and does run).
std::string gameState(World& w) {
    static constexpr std::array<std::string_view, 12> kFields = {
        "hitpoints", "health", "Health", "CurrentHealth", "dead", "currentammo",
        "ammo",      "grenade", "stayValue", "totalTime", "resultDecided", "currentZombieState",
    };
    std::ostringstream out;
    out.precision(9);
    out << "time " << w.time().timePrecise() << " unscaled " << w.time().unscaledTime() << "\n";
    for (const auto& owned : w.objects()) {
        const GameObject& o = *owned;
        if (o.destroyRequested() || o.getComponent<RectTransform>()) continue;
        const Vec3 p = o.transform().position();
        const Quat r = o.transform().rotation();
        out << o.path() << (o.activeInHierarchy() ? " on " : " off ") << p.x << " " << p.y << " " << p.z << " " << r.x << " " << r.y
            << " " << r.z << " " << r.w;
        for (const auto& c : o.components())
            for (std::string_view name : kFields)
                if (const FieldInfo* f = c->typeInfo().field(name)) out << " " << name << "=" << f->get(*c);
        out << "\n";
    }
    return out.str();
}

// Frames until a full-screen ad is up (at most a minute).
bool untilAdShows(Runtime& rt) {
    for (int i = 0; i < 3600 && !adsOf(rt.world()).showing(); ++i) rt.runFrames(1);
    return adsOf(rt.world()).showing() != nullptr;
}

int clipOf(World& w) {
    weaponselector* arsenal = weaponselector::Instance(w);
    if (!arsenal) return -1;
    GameObject* gun = arsenal->Weapons[static_cast<size_t>(arsenal->currentweapon)].get();
    FirearmBase* f = gun ? gun->getComponent<FirearmBase>() : nullptr;
    return f ? f->ammo : -1;
}

class AdHold : public ::testing::TestWithParam<const char*> {};

// The app-open ad comes up a few seconds into the level, over a running deathmatch, zombie wave or
// campaign fight; ten seconds under it, with the player holding fire, moving and turning, change
// nothing of the game.
TEST_P(AdHold, NothingOfTheGameMovesUnderTheAdAndItGoesOnOnceItCloses) {
    std::unique_ptr<Runtime> owner;
    Runtime& rt = adsStayUp(owner);
    World& w = rt.world();
    std::string why;
    ASSERT_TRUE(rt.startLevel(GetParam(), why)) << why;
    ASSERT_TRUE(untilAdShows(rt));
    EXPECT_EQ(adsOf(w).showing()->ad->format(), sdk::AdFormat::AppOpen);
    rt.runFrames(2);  // the pause it causes has reached the game
    EXPECT_TRUE(w.suspended());
    const std::string before = gameState(w);
    const double stood = w.time().timePrecise();
    const int clip = clipOf(w);
    ASSERT_GT(clip, 0);
    const Timer* clock = w.findObjectOfType<Timer>();
    if (clock && !clock->isActiveAndEnabled()) clock = nullptr;  // a deathmatch's only
    if (std::string_view(GetParam()).starts_with("TeamDeath")) {
        ASSERT_NE(clock, nullptr);
    }
    const float timeLeft = clock ? clock->totalTime : 0.f;

    ScriptedInput& in = w.service<Input>()->scripted();
    in.hold("Fire1");
    in.setAxis("Vertical", 1);
    in.setAxis("Mouse X", 3);
    rt.runFrames(600);
    EXPECT_EQ(gameState(w), before);
    ASSERT_NE(adsOf(w).showing(), nullptr);
    EXPECT_TRUE(adsOf(w).showing()->closable()) << "the ad's countdown ran out: " << adsOf(w).showing()->remaining() << " s left";
    EXPECT_NE(w.findByPath("AdsOverlay/FullScreen/Close"), nullptr);
    EXPECT_TRUE(w.findByPath("AdsOverlay/FullScreen/Close")->activeInHierarchy()) << "its close button came up";
    in.release("Fire1");
    in.setAxis("Vertical", 0);
    in.setAxis("Mouse X", 0);

    // Closed through its button, as the player does.
    ASSERT_EQ(w.service<EventSystem>()->click(*w.findByPath("AdsOverlay/FullScreen/Close")), "");
    rt.runFrames(60);
    EXPECT_FALSE(w.suspended());
    EXPECT_NE(gameState(w), before);
    EXPECT_NEAR(w.time().timePrecise(), stood + 1.0, 0.02);
    EXPECT_EQ(clipOf(w), clip) << "the fire held under the ad shot nothing";
    if (clock) {
        EXPECT_NEAR(clock->totalTime, timeLeft - 1.f, 0.05f) << "the deathmatch clock goes on from where it stood";
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, AdHold, ::testing::Values("TeamDeath/SnowTdm", "Zombie/1", "Campaign/Shipment/1"),
                         [](const auto& info) {
                             std::string n = info.param;
                             for (char& c : n)
                                 if (c == '/') c = '_';
                             return n;
                         });

// The pause button shows an interstitial over the pause panel: closing it leaves the game paused.
TEST(AdHold, ThePlayersPauseOutlastsTheAd) {
    std::unique_ptr<Runtime> owner;
    Runtime& rt = adsStayUp(owner);
    World& w = rt.world();
    std::string why;
    ASSERT_TRUE(rt.startLevel("Campaign/Shipment/1", why)) << why;
    ASSERT_TRUE(untilAdShows(rt));  // the app-open ad first, out of the way
    rt.runFrames(400);
    ASSERT_TRUE(adsOf(w).closeShowing(why)) << why;
    rt.runFrames(120);  // its slot loads again

    GameManager* gm = GameManager::Instance(w);
    ASSERT_NE(gm, nullptr);
    gm->Pause();
    ASSERT_NE(adsOf(w).showing(), nullptr);
    EXPECT_EQ(adsOf(w).showing()->ad->format(), sdk::AdFormat::Interstitial);
    const double paused = w.time().timePrecise();
    rt.runFrames(400);
    ASSERT_TRUE(adsOf(w).closeShowing(why)) << why;
    rt.runFrames(60);
    EXPECT_FALSE(w.suspended());
    EXPECT_EQ(w.time().timeScale(), 0.f);
    EXPECT_EQ(w.time().timePrecise(), paused);
    GameObject* panel = w.findByPath("GameUI/PausePanel");
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->activeSelf());
    gm->Resume();
    rt.runFrames(60);
    EXPECT_NEAR(w.time().timePrecise(), paused + 1.0, 0.05);
}

}  // namespace
}  // namespace fl::test
