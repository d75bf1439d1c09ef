/*
 * Checks how AnimationPlayer starts, times, wraps and ends its clips, and how ClipPoses moves a
 * part along with them. The tests never advance a clip by hand: they run world frames, and the
 * AnimationSystem service added to the world moves the players on. Most expectations therefore
 * come from counting frames, at 0.05 s each in the player tests and a sixtieth of a second in the
 * pose test.
 */
#include <gtest/gtest.h>

#include "engine/anim/animation_player.h"
#include "engine/anim/animation_system.h"
#include "engine/anim/clip_poses.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace fl {
namespace {

class ShellSink : public Behaviour<ShellSink> {
public:
    int shells = 0;
    void EjectShell() { ++shells; }
    // Clip events find their receiver by this registered name, so it must match the string passed
    // to addEvent.
    static void reflect(Reflector<ShellSink>& r) { r.op("EjectShell", &ShellSink::EjectShell); }
};

struct PlayerFixture : ::testing::Test {
    World w;
    GameObject& weapon = w.createObject("pistol");
    AnimationPlayer* anim = nullptr;
    PlayerFixture() {
        w.addService<AnimationSystem>();
        // The scope is open while the clips and defaultClip are filled in, so that the player
        // finds them when it is enabled and starts with Ready playing, as the first test expects.
        World::ConstructionScope scope(w);
        anim = &weapon.addComponent<AnimationPlayer>();
        anim->addClip("Ready", 0.5f);
        anim->addClip("Fire", 0.25f);
        anim->addClip("Idle", 1.0f, WrapMode::Loop);
        anim->addClip("Aim", 0.2f, WrapMode::ClampForever);
        anim->defaultClip = "Ready";
    }
    // At the default step Ready ends after 10 frames, Fire after 5, and Idle loops every 20.
    void frames(int n, double dt = 0.05) {
        for (int i = 0; i < n; ++i) w.runFrame(dt);
    }
};

TEST_F(PlayerFixture, DefaultClipPlaysOnEnableAndEnds) {
    EXPECT_TRUE(anim->isPlaying("Ready"));
    frames(9);  // 0.45 s
    EXPECT_TRUE(anim->isPlaying());
    frames(1);  // 0.5 s: the end
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_FLOAT_EQ(anim->defaultClipLength(), 0.5f);
    weapon.setActive(false);
    weapon.setActive(true);
    EXPECT_TRUE(anim->isPlaying("Ready")) << "showing the weapon again plays the default clip again";
}

TEST_F(PlayerFixture, PlayRestartsAndStopsTheOthers) {
    anim->play("Fire");
    EXPECT_FALSE(anim->isPlaying("Ready"));
    frames(4);  // 0.2 of 0.25
    anim->play("Fire");
    // Eight frames make 0.4 s, more than Fire's 0.25 s, so the clip can still be playing here only
    // if the second play went back to the start. One more frame brings the new pass to 0.25 s.
    frames(4);
    EXPECT_TRUE(anim->isPlaying("Fire")) << "restarted from its beginning";
    frames(1);
    EXPECT_FALSE(anim->isPlaying());
}

TEST_F(PlayerFixture, SpeedShortensTheClip) {
    anim->setSpeed("Fire", 1.25f);  // 0.25 s / 1.25 = 0.2 s
    anim->play("Fire");
    frames(3);
    EXPECT_TRUE(anim->isPlaying());
    frames(1);
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_FLOAT_EQ(anim->clipLength("Fire"), 0.25f) << "the length is the clip's own, at speed 1";
}

TEST_F(PlayerFixture, WrapModesAtTheEnd) {
    anim->play("Idle");
    frames(30);
    EXPECT_TRUE(anim->isPlaying("Idle"));
    // Thirty frames are 1.5 s, and the time wraps at the 1 s length to 0.5 rather than growing on.
    EXPECT_NEAR(anim->clip("Idle")->time, 0.5f, 1e-4f);
    anim->play("Aim");
    // Ten frames carry Aim 0.3 s past its 0.2 s length; the time stays at the end and the clip
    // counts as playing until stop().
    frames(10);
    EXPECT_TRUE(anim->isPlaying("Aim")) << "clamp forever holds the last frame";
    EXPECT_FLOAT_EQ(anim->clip("Aim")->time, 0.2f);
    anim->stop();
    EXPECT_FALSE(anim->isPlaying());
}

TEST_F(PlayerFixture, ClipEventsFireOncePerPlay) {
    auto& sink = weapon.addComponent<ShellSink>();
    // Event times are fractions of the clip, not seconds: 1 stands for the end of Fire, at 0.25 s.
    anim->clip("Fire")->addEvent(0.f, "EjectShell").addEvent(1.f, "EjectShell");
    anim->clip("Idle")->addEvent(0.5f, "EjectShell");
    anim->play("Fire");
    frames(10);
    EXPECT_EQ(sink.shells, 2) << "the start and the end of the fire clip";
    anim->play("Idle");
    frames(60);  // three loops of 1 s
    // Idle passes its middle at 0.5, 1.5 and 2.5 s, which adds three shells to the two from Fire.
    EXPECT_EQ(sink.shells, 5);
}

TEST_F(PlayerFixture, DisabledPlayerHoldsAndUnknownClipsLog) {
    anim->play("Fire");
    anim->setEnabled(false);
    frames(20);
    anim->setEnabled(true);  // playAutomatically restarts the default clip
    anim->playAutomatically = false;
    anim->play("Fire");
    anim->setEnabled(false);
    // A second goes by, four times the length of Fire, so a player that still advanced would have
    // finished.
    frames(20);
    EXPECT_TRUE(anim->isPlaying("Fire")) << "a disabled player does not advance";
    LogCapture log;
    EXPECT_FALSE(anim->play("Nope"));
    EXPECT_EQ(anim->clipLength("Nope"), 0.f);
    // One error comes from play and one from clipLength, which also answers 0 for a name it does
    // not know.
    EXPECT_EQ(log.count(LogLevel::Error), 2);
    EXPECT_TRUE(anim->isPlaying("Fire")) << "a bad name changes nothing";
}

}  // namespace
}  // namespace fl

// Clip poses move parts with the clips and put them back when no clip moves them.

namespace fl {
namespace {

TEST(ClipPoses, PartsFollowThePlayingClipsKeysAndReturnToRest) {
    World w;
    w.addService<AnimationSystem>();
    GameObject& gun = w.createObject("Gun");
    AnimationPlayer& clips = gun.addComponent<AnimationPlayer>();
    clips.playAutomatically = false;
    clips.addClip("Fire", 1.f);
    clips.addClip("Reload", 2.f);
    GameObject& slide = w.createObject("Slide", &gun.transform());
    // A rest position away from the origin tells an offset from an absolute position: a track that
    // replaced the position would bring y down to 0.
    slide.transform().setLocalPosition(Vec3(0, 1, 0));
    ClipPoses& poses = gun.addComponent<ClipPoses>();
    poses.addTrack("Fire", slide, {{0, Vec3(0.f)}, {0.5f, Vec3(0, 0, -1)}, {1, Vec3(0.f)}});
    // Key times are fractions of the clip too. Reload lasts 2 s, so the 60 frames run below reach
    // 0.5, half way between these two keys.
    poses.addTrack("Reload", slide, {{0, Vec3(0.f)}, {1, Vec3(2, 0, 0), Vec3(0, 90, 0)}});

    clips.play("Fire");
    for (int i = 0; i < 30; ++i) w.runFrame(1.0 / 60.0);  // half way through the fire clip
    EXPECT_NEAR(slide.transform().localPosition().z, -1.f, 0.02f);
    EXPECT_NEAR(slide.transform().localPosition().y, 1.f, 1e-5f);  // the offset is from rest
    // Together with the first 30 this makes 70 frames, about 1.17 s, past the end of the 1 s clip.
    for (int i = 0; i < 40; ++i) w.runFrame(1.0 / 60.0);  // the clip ran out
    EXPECT_NEAR(glm::length(slide.transform().localPosition() - Vec3(0, 1, 0)), 0.f, 1e-5f);

    clips.play("Reload");
    for (int i = 0; i < 60; ++i) w.runFrame(1.0 / 60.0);
    PoseKey half = ClipPoses::sample({{0, Vec3(0.f)}, {1, Vec3(2, 0, 0), Vec3(0, 90, 0)}}, 0.5f);
    EXPECT_NEAR(half.position.x, 1.f, 1e-5f);  // eased, symmetric about the middle
    EXPECT_NEAR(slide.transform().localPosition().x, 1.f, 0.05f);
    EXPECT_NEAR(slide.transform().localEulerAngles().y, 45.f, 2.f);

    LogCapture log;
    // Key times may not run backwards, as 0.5 followed by 0.2 does; such a track is reported with
    // one error.
    poses.addTrack("Fire", slide, {{0.5f, Vec3(0.f)}, {0.2f, Vec3(0.f)}});
    EXPECT_EQ(log.count(LogLevel::Error), 1);
}

}  // namespace
}  // namespace fl
