// The controller in scenes: the accessor across scene loads and worlds, the click sound, the
// effects switch on stand-alone sources, the banner at scene start, and the game's scene helper
// with its synthesized sounds.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "app/runtime/runtime.h"
#include "content/sound_setup.h"
#include "engine/core/log.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "game/core/ButtonSound.h"
#include "game/core/GameSounds.h"
#include "game/core/SoundStatus.h"
#include "tests/sound/sound_fixture.h"

namespace {

// ---- the accessor ----

TEST(SoundControllerInstance, FindsTheLoadedScenesControllerAndNoneInASceneWithout) {
    fl::Runtime rt;
    fl::World& w = rt.world();
    w.registerScene(90, "Quiet", [](fl::World& world) { world.createObject("Nothing"); });

    ASSERT_TRUE(rt.loadScene("Demo"));
    SoundController* first = SoundController::instance(w);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(SoundController::instance(w), first);

    ASSERT_TRUE(rt.loadScene("Quiet"));
    // The controller found in the previous scene went with that scene, so a remembered pointer
    // must not be returned here. The absence must not be remembered either, as the next load
    // shows.
    EXPECT_EQ(SoundController::instance(w), nullptr);

    ASSERT_TRUE(rt.loadScene("UiDemo"));
    SoundController* second = SoundController::instance(w);
    ASSERT_NE(second, nullptr);
    // Compared with what the world itself finds, not with the first pointer: a new object may be
    // given the address of a destroyed one, so differing addresses would prove nothing.
    EXPECT_EQ(&second->gameObject(), w.find("SoundController"));
}

TEST(SoundControllerInstance, TheCacheNeverReachesIntoAnotherWorld) {
    // Held by pointer so that this world can be destroyed halfway through, while the accessor may
    // still remember its controller.
    auto a = std::make_unique<fl::World>();
    a->createObject("Sound").addComponent<SoundController>();
    ASSERT_NE(SoundController::instance(*a), nullptr);

    fl::World b;  // without a controller
    EXPECT_EQ(SoundController::instance(b), nullptr);
    // From here on, anything remembered from the first world would dangle. The lookup in the new
    // world must find that world's own controller without relying on the old one.
    a.reset();
    fl::World c;
    SoundController& there = c.createObject("Sound").addComponent<SoundController>();
    EXPECT_EQ(SoundController::instance(c), &there);
    // Asked again after a successful lookup elsewhere: a controller just found in one world must
    // not be handed to another that has none.
    EXPECT_EQ(SoundController::instance(b), nullptr);
}

// ---- the click sound ----

TEST_F(SoundWorld, AClickOnAControlWithButtonSoundPlaysItsPool) {
    fl::EventSystem& events = world.addService<fl::EventSystem>();
    auto clicks = makePool(AudioType::UI_Click3, 2);
    addController({clicks});
    fl::GameObject& canvas = world.createObject("Canvas");
    canvas.addComponent<fl::Canvas>();
    fl::GameObject& button = world.createObject("Buy", &canvas.transform());
    button.addComponent<fl::RectTransform>().place(fl::Vec2(0.f), fl::Vec2(100, 50), fl::Vec2(200, 200));
    int pressed = 0;
    button.addComponent<fl::Button>().onClick.addListener([&] { ++pressed; });
    button.addComponent<ButtonSound>().Type = AudioType::UI_Click3;
    // The pool's sources are built in the scene start, so a frame has to run before the click can
    // sound.
    frame();

    // An empty string means that the click went through; anything else would be the reason it did
    // not. The button's listener and the sound must then both have reacted to this one click.
    ASSERT_EQ(events.click(button), "");
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(soundingSource(*clicks), 0);
    EXPECT_EQ(clicks->index, 1);
}

TEST_F(SoundWorld, ButtonSoundInASceneWithoutAControllerStaysSilent) {
    fl::EventSystem& events = world.addService<fl::EventSystem>();
    fl::GameObject& canvas = world.createObject("Canvas");
    canvas.addComponent<fl::Canvas>();
    fl::GameObject& button = world.createObject("Play", &canvas.transform());
    button.addComponent<fl::RectTransform>();
    // No Button is added here, so the click is delivered to an object that has just the sound
    // component.
    button.addComponent<ButtonSound>();
    frame();
    fl::LogCapture log;
    EXPECT_EQ(events.click(button), "");
    // A missing controller is a normal case for a click, not a failure, so not even a warning may
    // be logged.
    EXPECT_TRUE(log.lines().empty());
}

// ---- the effects switch on a stand-alone source ----

TEST_F(SoundWorld, SoundStatusAppliesTheStoredSwitchEachTimeItsObjectIsEnabled) {
    fl::GameObject& o = world.createObject("Ambience");
    fl::AudioSource& source = o.addComponent<fl::AudioSource>();
    // Starts at neither 0 nor 1, so the values read below must come from the switch. No frame is
    // run in this test: adding the component is enough to apply it.
    source.volume = 0.5f;
    o.addComponent<SoundStatus>();
    EXPECT_EQ(source.volume, 0.f);  // no key yet: off

    prefs.store().setInt(PrefKeys::SfxVolume, 1);
    EXPECT_EQ(source.volume, 0.f);  // applied on enable, not on change
    o.setActive(false);
    o.setActive(true);
    // The switch replaces the volume instead of scaling it: the source comes back at 1, not at its
    // earlier 0.5.
    EXPECT_EQ(source.volume, 1.f);

    prefs.store().setInt(PrefKeys::SfxVolume, 0);
    // Toggling the component alone must work like toggling the whole object above, since both end
    // in the component being enabled again.
    o.getComponent<SoundStatus>()->setEnabled(false);
    o.getComponent<SoundStatus>()->setEnabled(true);
    EXPECT_EQ(source.volume, 0.f);
}

// ---- the banner ----

TEST_F(SoundWorld, TheBannerIsSwitchedOnOnlyWhenTheDeviceReportsAConnection) {
    struct Case {
        fl::NetworkReachability reach;
        bool bannerStartsActive;
        bool bannerEndsActive;
    };
    // A connection turns an inactive banner on, but being offline does not turn an active one off:
    // the second row starts active and stays so.
    const Case cases[] = {
        {fl::NetworkReachability::NotReachable, false, false},
        {fl::NetworkReachability::NotReachable, true, true},  // left as the scene has it
        {fl::NetworkReachability::ViaCarrier, false, true},
        {fl::NetworkReachability::ViaLocalArea, false, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(fl::reachabilityName(k.reach)) + (k.bannerStartsActive ? " active" : " inactive"));
        device.setReachabilityOverride(k.reach);
        fl::GameObject& banner = world.createObject("Banner");
        banner.setActive(k.bannerStartsActive);
        SoundController& c = addController({});
        c.bannerAd = &banner;
        // The scene start reads the reachability, so the override, the banner's state and the
        // reference to it all have to be in place before this frame.
        frame();
        EXPECT_EQ(banner.activeSelf(), k.bannerEndsActive);
        world.destroy(banner);
        world.destroy(c.gameObject());
        // The cases share one world. Flushing here removes this round's banner and controller
        // before the next round adds its own.
        world.flushDestroyed();
    }
    device.setReachabilityOverride(std::nullopt);
    EXPECT_EQ(device.reachabilityOverride(), std::nullopt);
}

// ---- the scene helper and the game's sounds ----

TEST(SoundSetup, EveryEffectGetsAPoolOfSynthesizedVariantsAndTheMusicLoops) {
    fl::Runtime rt;
    fl::World& w = rt.world();
    // Both switches are stored before the scene loads, because absent keys read as 0 and the
    // volumes checked below would then be silent.
    fl::prefsOf(w)->setInt(PrefKeys::SfxVolume, 1);
    fl::prefsOf(w)->setInt(PrefKeys::MusicVolume, 1);
    w.registerScene(91, "Range", [](fl::World& world) { content::addSoundController(world); });
    ASSERT_TRUE(rt.loadScene("Range"));
    rt.runFrames(1);
    // The level-start sound plays on the scene's first frame, even in a world that just began.
    SoundController* first = SoundController::instance(w);
    ASSERT_NE(first, nullptr);
    first->playFromPool(AudioType::GameStartAudio);
    EXPECT_TRUE(first->audioList.at(AudioType::GameStartAudio)->sources[0]->isPlaying());

    SoundController* c = SoundController::instance(w);
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(c->audioList.size(), static_cast<size_t>(kAudioTypeCount));
    for (int i = 0; i < kAudioTypeCount; ++i) {
        const auto type = static_cast<AudioType>(i);
        SCOPED_TRACE(audioTypeName(type));
        const AudioPool& p = *c->audioList.at(type);
        EXPECT_GE(p.length, 1);
        EXPECT_EQ(static_cast<size_t>(p.length), GameSounds::effectClipNames(type).size());
        // A pool's lastPlay starts at 0, so in a world that just began a play is refused until the
        // pool's interval has passed. The level-start sound has to be heard on the first frame and
        // is therefore exempt from needing an interval.
        if (type != AudioType::GameStartAudio) {
            EXPECT_GT(p.minInterval, 0.f);
        }
        EXPECT_EQ(p.sources[0]->volume, 1.f);
    }
    EXPECT_LE(c->audioList.at(AudioType::HeadShot)->minInterval, 0.1f);
    EXPECT_EQ(c->musicSounds.size(), 3u);
    ASSERT_TRUE(c->audioMusic);
    EXPECT_TRUE(c->audioMusic->loop);
    EXPECT_TRUE(c->audioMusic->isPlaying());
    EXPECT_EQ(c->audioMusic->volume, 1.f);

    rt.runFrames(60);  // past the jingle's minimum interval since the world began
    c->playFromPool(AudioType::LevelCompleteAudio);
    EXPECT_TRUE(c->audioList.at(AudioType::LevelCompleteAudio)->sources[0]->isPlaying());
}

// Each recipe makes a clip that is audible, never clips, and has no broken samples.
TEST(GameSoundsTable, EveryClipIsAudibleWithinRangeAndTheLoopsWrapWithoutAJump) {
    fl::ClipLibrary lib;
    GameSounds::registerGameSounds(lib);
    std::vector<std::string> names = GameSounds::musicTrackNames();
    for (int i = 0; i < kAudioTypeCount; ++i)
        for (auto& n : GameSounds::effectClipNames(static_cast<AudioType>(i))) names.push_back(n);
    for (auto n : {GameSounds::walkloop, GameSounds::runloop, GameSounds::crouchloop, GameSounds::climbloop,
                   GameSounds::jumpclip, GameSounds::landclip})
        names.emplace_back(n);
    // The list is gathered from the music, the effects and the movement loops. A clip registered
    // under a name in none of these would make the library larger than the list and fail here,
    // instead of going untested.
    EXPECT_EQ(lib.names().size(), names.size());

    for (const std::string& n : names) {
        SCOPED_TRACE(n);
        fl::AudioClipPtr clip = lib.get(n);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->name(), n);
        float peak = 0;
        bool finite = true;
        for (float s : clip->samples()) {
            // Finiteness needs its own flag: std::max(peak, NaN) keeps the old peak because
            // comparisons with NaN are false, so a broken sample would not show in the peak.
            finite = finite && std::isfinite(s);
            peak = std::max(peak, std::fabs(s));
        }
        EXPECT_TRUE(finite);
        EXPECT_GT(peak, 0.05f);
        EXPECT_LE(peak, 1.f);
        EXPECT_GT(clip->length(), 0.02f);
    }
    // A loop's last sample runs into its first: a step between them well below the peak.
    for (auto n : {GameSounds::walkloop, GameSounds::runloop, GameSounds::crouchloop, GameSounds::climbloop}) {
        SCOPED_TRACE(n);
        fl::AudioClipPtr clip = lib.get(n);
        const auto& s = clip->samples();
        EXPECT_LT(std::fabs(s.back() - s.front()), 0.1f);
    }
}

}  // namespace
