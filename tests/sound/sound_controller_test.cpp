// The controller's scene start, its pools (cycling, the minimum interval, the effects switch),
// its music operations and its failures.

#include <gtest/gtest.h>

#include <set>

#include "engine/core/log.h"
#include "tests/sound/sound_fixture.h"

namespace {

using fl::AudioSource;

// ---- scene start ----

TEST_F(SoundWorld, SceneStartBuildsOneSourcePerClipUnderAudioPoolAndMapsPoolsByType) {
    auto heads = makePool(AudioType::HeadShot, 3);
    auto first = makePool(AudioType::Realod, 1);
    auto second = makePool(AudioType::Realod, 2);  // same type: replaces the first in the map
    SoundController& c = addController({heads, first, second});
    // The fixture only assembles the controller. The map stays empty until the first frame runs
    // the scene start, so pools can still be changed before that frame.
    EXPECT_TRUE(c.audioList.empty());
    frame();

    fl::GameObject* holder = world.find("AudioPool");
    ASSERT_NE(holder, nullptr);
    // Three, one and two clips give six children: the pool that loses its place in the map still
    // gets its source built.
    EXPECT_EQ(holder->transform().childCount(), 6);
    ASSERT_EQ(heads->length, 3);
    ASSERT_EQ(heads->sources.size(), 3u);
    for (int j = 0; j < 3; ++j) {
        AudioSource* s = heads->sources[j].get();
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->gameObject().name, "HeadShot_" + std::to_string(j));
        EXPECT_EQ(&s->gameObject().transform().parent()->gameObject(), holder);
        EXPECT_EQ(s->clip, heads->clips[j]);
        EXPECT_FALSE(s->isPlaying());  // nothing plays until asked
    }
    ASSERT_EQ(c.audioList.size(), 2u);
    EXPECT_EQ(c.audioList.at(AudioType::HeadShot), heads);  // shared, not copied
    EXPECT_EQ(c.audioList.at(AudioType::Realod), second);
    // The music started with one of the scene's tracks.
    ASSERT_TRUE(c.audioMusic->isPlaying());
    // The opening track is chosen by chance, so either of the fixture's two tracks must be
    // accepted here.
    EXPECT_TRUE(c.audioMusic->clip == c.musicSounds[0] || c.audioMusic->clip == c.musicSounds[1]);
}

// The fixture's two tracks plus one more make three. If they are equally likely, the chance that
// 60 picks miss one of them is about 3 * (2/3)^60, below one in ten billion, so the random choice
// does not make this test flaky.
TEST_F(SoundWorld, StartMusicPicksEveryTrackInTurnOfChanceAndAnEmptyListPlaysNothing) {
    SoundController& c = addController({});
    c.musicSounds.push_back(clip("track_c"));
    frame();
    std::set<const fl::AudioClip*> picked;
    for (int i = 0; i < 60; ++i) {
        c.startMusic();
        ASSERT_TRUE(c.audioMusic->isPlaying());
        picked.insert(c.audioMusic->clip.get());
    }
    EXPECT_EQ(picked.size(), 3u);

    // The source still sounds from the loop above. Without this stop, the last check could see
    // that old play instead of the result of the call with no tracks.
    c.audioMusic->stop();
    c.musicSounds.clear();
    fl::LogCapture log;
    c.startMusic();
    EXPECT_EQ(log.count(fl::LogLevel::Error), 1);
    EXPECT_FALSE(c.audioMusic->isPlaying());
}

// ---- playing a pool ----

TEST_F(SoundWorld, ThreeVariantsPlayedFiveTimesCycleZeroOneTwoZeroOne) {
    auto p = makePool(AudioType::BodyShot, 3);
    SoundController& c = addController({p});
    frame();
    std::vector<int> order;
    for (int i = 0; i < 5; ++i) {
        // A tone lasts 0.05 s and a frame about 0.017 s, so the previous variant would still be
        // sounding. soundingSource would then return -2 instead of the variant just played.
        stopAll(*p);
        c.playFromPool(AudioType::BodyShot);
        order.push_back(soundingSource(*p));
        // Checked before the next frame moves game time on, since lastPlay holds the time of the
        // play itself. That frame is needed too: at an interval of 0, a second play at the same
        // time is refused.
        EXPECT_FLOAT_EQ(p->lastPlay, world.time().time());
        frame();
    }
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 0, 1}));
    // The index names the variant to play next, not the last one played: after five plays of three
    // variants it is 5 mod 3 = 2.
    EXPECT_EQ(p->index, 2);
}

TEST_F(SoundWorld, ASourceStillSoundingIsRestartedWhenItsTurnComes) {
    auto p = makePool(AudioType::Jump, 1);
    SoundController& c = addController({p});
    frame();
    c.playFromPool(AudioType::Jump);
    // 0.02 s is long enough to move the play position off zero and short enough for the 0.05 s
    // tone to be still sounding, so the zero read below can only come from a restart.
    frame(0.02);
    ASSERT_TRUE(p->sources[0]->isPlaying());
    ASSERT_GT(p->sources[0]->time(), 0.f);
    c.playFromPool(AudioType::Jump);
    EXPECT_EQ(p->sources[0]->time(), 0.f);
}

// The interval test is strict and on game time: exact binary fractions keep the threshold exact.
TEST(AudioPoolInterval, APlayIsAcceptedOnlyWhenStrictlyMoreThanMinIntervalHasPassed) {
    struct Case {
        float minInterval;
        float first, second;
        bool secondPlays;
    };
    const Case cases[] = {
        {0.f, 1.f, 1.f, false},        // same frame, interval 0: elapsed 0 is not > 0
        {0.f, 1.f, 1.0078125f, true},  // any time at all
        {0.25f, 1.f, 1.25f, false},    // exactly the interval
        {0.25f, 1.f, 1.2578125f, true},
    };
    fl::World w;
    for (const Case& k : cases) {
        // A fresh pool starts with index 0 and lastPlay 0, so the first play at time 1 passes both
        // intervals in the table: 1 - 0 is more than 0.25.
        AudioPool p;
        p.minInterval = k.minInterval;
        for (int j = 0; j < 2; ++j) {
            p.clips.push_back(SoundWorld::clip("v"));
            AudioSource& s = w.createObject("v").addComponent<AudioSource>();
            s.clip = p.clips.back();
            p.sources.push_back(&s);
        }
        // No controller runs its scene start here, so the length that it would fill in from the
        // clips is set by hand along with the sources.
        p.length = 2;
        p.play(k.first);
        ASSERT_EQ(p.index, 1);
        p.play(k.second);
        // With two variants, an accepted second play uses variant 1 and wraps the index to 0,
        // while a refused one leaves it at 1.
        EXPECT_EQ(p.index, k.secondPlays ? 0 : 1) << k.minInterval << " " << k.first << " " << k.second;
        // A refused play must not move lastPlay, or repeated requests inside the interval would
        // keep pushing the next accepted play further away.
        EXPECT_EQ(p.lastPlay, k.secondPlays ? k.second : k.first);
        EXPECT_EQ(p.sources[1]->isPlaying(), k.secondPlays);
    }
}

TEST_F(SoundWorld, WhileTimeScaleIsZeroEachPoolPlaysAtMostOnceUntilTimeRunsAgain) {
    auto heads = makePool(AudioType::HeadShot, 3);
    auto bodies = makePool(AudioType::BodyShot, 3);
    SoundController& c = addController({heads, bodies});
    frame();
    // The frame before this has moved game time past the initial lastPlay of 0, so each pool
    // accepts one play. Time then stands still, and the other four requests see an elapsed time of
    // 0, which is not more than the interval of 0.
    world.time().setTimeScale(0);
    for (int i = 0; i < 5; ++i) {
        c.playFromPool(AudioType::HeadShot);
        c.playFromPool(AudioType::BodyShot);
        frame();
    }
    EXPECT_EQ(heads->index, 1);
    EXPECT_EQ(bodies->index, 1);
    world.time().setTimeScale(1);
    // Restoring the scale does not move the clock by itself; a frame has to pass before the
    // elapsed time is above 0.
    frame();
    c.playFromPool(AudioType::HeadShot);
    EXPECT_EQ(heads->index, 2);
}

// ---- the effects switch ----

struct EffectsSwitch : SoundWorld, ::testing::WithParamInterface<int> {};

TEST_P(EffectsSwitch, SetsEveryPoolSourceAndSilentPoolsStillCycleAndRecordLastPlay) {
    const int sfx = GetParam();
    // Stored before the first frame because the scene start reads the switches and sets the
    // volumes from them.
    setSwitches(sfx, 1);
    auto a = makePool(AudioType::UI_Click, 2);
    auto b = makePool(AudioType::Cardopen, 3);
    SoundController& c = addController({a, b});
    frame();
    for (const auto& p : {a, b})
        for (const auto& s : p->sources) EXPECT_EQ(s->volume, static_cast<float>(sfx));
    EXPECT_EQ(c.audioMusic->volume, 1.f);  // the effects switch leaves the music alone

    c.playFromPool(AudioType::Cardopen);
    const float at = world.time().time();
    frame();
    c.playFromPool(AudioType::Cardopen);
    // Two plays of three variants leave the index at 2 for both parameters. A switched-off pool is
    // muted through its volume and not skipped, so its turn order and interval run on as usual.
    EXPECT_EQ(b->index, 2);
    EXPECT_GT(b->lastPlay, at);
}

INSTANTIATE_TEST_SUITE_P(OffAndOn, EffectsSwitch, ::testing::Values(0, 1));

// setSwitches is not called, so the in-memory preferences hold neither key. Absent keys must read
// as 0, and switching the effects on later must not raise the music with them.
TEST_F(SoundWorld, MissingSwitchesReadAsSilentAndSfxVolumeChangedReachesEveryPool) {
    auto a = makePool(AudioType::HeadShot, 2);
    auto b = makePool(AudioType::BodyAudio, 1);
    SoundController& c = addController({a, b});
    frame();
    EXPECT_EQ(a->sources[0]->volume, 0.f);
    EXPECT_EQ(c.audioMusic->volume, 0.f);
    EXPECT_EQ(c.musicVolume, 0.f);
    c.sfxVolumeChanged(1);
    for (const auto& p : {a, b})
        for (const auto& s : p->sources) EXPECT_EQ(s->volume, 1.f);
    EXPECT_EQ(c.audioMusic->volume, 0.f);
}

// ---- music operations ----

struct MusicOps : SoundWorld {
    SoundController* c = nullptr;
    std::shared_ptr<AudioPool> p = makePool(AudioType::HeadShot, 1);
    // Has to run before call() and musicVol(), which both use the controller pointer that is null
    // until then. The switches are stored first so that the scene start in frame() picks them up.
    void startWith(int music) {
        setSwitches(1, music);
        c = &addController({p});
        frame();
    }
    // Through the reflected table, as UI buttons and animation events reach them.
    void call(const char* op) {
        const fl::OpInfo* info = c->typeInfo().op(op);
        // A fatal assertion in a helper returns from the helper alone; the test that called it
        // goes on with its next line.
        ASSERT_NE(info, nullptr) << op;
        ASSERT_EQ(info->invoke(*c, {}), fl::OpResult::Ok);
    }
    float musicVol() const { return c->audioMusic->volume; }
};

TEST_F(MusicOps, FadeOutsSilenceTheMusicOnlyAndFadeInsReturnToTheSetting) {
    startWith(1);
    // The 5 * 4 = 20 pairs share one controller, so each fade-in must restore the full volume or
    // the next pair would start from a wrong state.
    for (const char* out : {"fadeOutMusicVolume", "gamePaused", "fadeOutAll", "FailPlay", "CompletePlay"})
        for (const char* in : {"fadeInMusicVolume", "gameResumed", "fadeInAll", "gameRestarted"}) {
            SCOPED_TRACE(std::string(out) + " then " + in);
            call(out);
            EXPECT_EQ(musicVol(), 0.f);
            // The setting and the source's volume are separate values. A fade-out lowers the
            // source alone and keeps the setting, which is where a fade-in finds the level to
            // return to.
            EXPECT_EQ(c->musicVolume, 1.f);
            EXPECT_EQ(p->sources[0]->volume, 1.f);
            EXPECT_TRUE(c->audioMusic->isPlaying());
            call(in);
            EXPECT_EQ(musicVol(), 1.f);
        }
}

TEST_F(MusicOps, WithMusicSwitchedOffResumingStaysSilent) {
    startWith(0);
    call("gamePaused");
    call("gameResumed");
    // Resuming goes back to the stored setting, here 0, and not to a fixed full volume.
    EXPECT_EQ(musicVol(), 0.f);
}

TEST_F(MusicOps, MusicVolumeChangedDuringAFadeOutIsAudibleAtOnce) {
    startWith(0);
    call("fadeOutMusicVolume");
    c->musicVolumeChanged(1);
    EXPECT_EQ(musicVol(), 1.f);
    EXPECT_EQ(c->musicVolume, 1.f);
    c->musicVolumeChanged(0);
    call("fadeInMusicVolume");
    EXPECT_EQ(musicVol(), 0.f);
}

TEST_F(MusicOps, SlowDownFollowsTheTimeScaleAndStopPausesUntilResumed) {
    startWith(1);
    world.time().setTimeScale(0.25f);
    call("slowDownAudio");
    EXPECT_EQ(c->audioMusic->pitch, 0.25f);
    call("endSlowDownAudio");
    // The time scale is still 0.25 here, so the normal pitch comes from the operation and not from
    // reading the scale again.
    EXPECT_EQ(c->audioMusic->pitch, 1.f);

    world.time().setTimeScale(1);
    // The looping track lasts 0.05 s. The start frame and this one add up to about 0.047 s, so the
    // position has not wrapped back towards zero.
    frame(0.03);
    const float at = c->audioMusic->time();
    ASSERT_GT(at, 0.f);
    call("StopMusic");
    EXPECT_FALSE(c->audioMusic->isPlaying());
    frame(0.01);
    EXPECT_EQ(c->audioMusic->time(), at);
    call("resumeMusic");
    EXPECT_TRUE(c->audioMusic->isPlaying());
    EXPECT_EQ(c->audioMusic->time(), at);  // carries on where it stopped
}

// ---- failures ----

TEST_F(SoundWorld, AnUnknownTypeLogsTheMissingKeyAndPlaysNothing) {
    auto p = makePool(AudioType::HeadShot, 2);
    SoundController& c = addController({p});
    frame();
    fl::LogCapture log;
    c.playFromPool(AudioType::TdmVoice);
    // This value has no pool either; the log is expected to show the number itself, where the type
    // above is shown by name.
    c.playFromPool(static_cast<AudioType>(42));
    ASSERT_EQ(log.count(fl::LogLevel::Error), 2);
    EXPECT_TRUE(log.contains("TdmVoice"));
    EXPECT_TRUE(log.contains("42"));
    EXPECT_EQ(soundingSource(*p), -1);
    EXPECT_EQ(p->index, 0);
}

TEST_F(SoundWorld, APoolWithNoClipsReportsAnIndexErrorAndPlaysNothing) {
    auto empty = makePool(AudioType::BossComing, 0);
    auto other = makePool(AudioType::BossDead, 1);
    SoundController& c = addController({empty, other});
    frame();
    EXPECT_EQ(empty->length, 0);
    EXPECT_TRUE(empty->sources.empty());
    fl::LogCapture log;
    c.playFromPool(AudioType::BossComing);
    EXPECT_EQ(log.count(fl::LogLevel::Error), 1);
    EXPECT_TRUE(log.contains("BossComing"));
    EXPECT_EQ(empty->index, 0);
    // A failed play leaves both the index and lastPlay as they were, so it does not count as a
    // play for the interval.
    EXPECT_EQ(empty->lastPlay, 0.f);
    c.playFromPool(AudioType::BossDead);  // the other pools are unaffected
    EXPECT_EQ(soundingSource(*other), 0);
}

TEST_F(SoundWorld, WithoutAMusicSourceTheSceneStartStillAppliesTheEffectsSwitch) {
    setSwitches(1, 1);
    auto p = makePool(AudioType::Grenade, 1);
    SoundController& c = addController({p});
    world.destroy(c.audioMusic->gameObject());
    // Destruction is deferred until the flush, so it has to happen before the frame for the scene
    // start to find the music source gone.
    world.flushDestroyed();
    fl::LogCapture log;
    frame();
    EXPECT_GE(log.count(fl::LogLevel::Warning), 1);
    EXPECT_EQ(p->sources[0]->volume, 1.f);
    c.gamePaused();  // no source: skipped with a line, no crash
    c.resumeMusic();
}

}  // namespace
