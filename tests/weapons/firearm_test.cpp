// The firearm and the arsenal in the test range: reloads, the fire gate, recoil, auto-fire, the dry
// state, hand-off gates, start weapons, switching, drops and casings.
#include <gtest/gtest.h>

#include "weapon_range.h"

#include "app/runtime/runtime.h"
#include "content/weapons/weapon_content.h"
#include "engine/anim/animation_player.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/input/scripted_input.h"
#include "engine/physics/physics.h"
#include "engine/prefs/prefs_service.h"
#include "engine/render/render_components.h"
#include "game/actors/Outline.h"
#include "game/actors/SoldierHealth.h"
#include "game/core/PrefKeys.h"
#include "game/player/camerarotate.h"
#include "game/player/playercontroller.h"
#include "game/weapons/genericShooter.h"
#include "game/weapons/shell.h"
#include "game/weapons/weaponselector.h"

using namespace fl;

namespace {

// Drives the player's firearm and its arsenal frame by frame with scripted input and direct calls,
// then reads their public fields to check the outcome. The tests load the range through ready() or
// load(), then set fields such as currentammo, ammo or grenade by hand to reach the state they
// need. Reloads, clips and timers only move on while rt.runFrames() or seconds() advances the
// world, so those calls belong between an action and its check. Checks made without a frame in
// between, as after fire() or SwitchWeapon(), cover effects that must be immediate.
TEST_F(RangeFixture, ReloadRefillsFromTheReserveAndHoldsClimbAndSwitchMeanwhile) {
    struct Case { int reserve, clip, left; };
    // A reload draws a whole clip from the reserve and drops the 5 rounds still loaded: 100 leaves
    // 30 in the clip and 70 behind, not 35 and 70 or 30 and 75. A reserve of 12 gives a clip of
    // 12, not 17.
    for (Case c : {Case{100, 30, 70}, Case{12, 12, 0}}) {
        genericShooter& g = ready();
        g.currentammo = 5;
        g.ammo = c.reserve;
        input.hold("Reload");
        rt.runFrames(1);
        // One frame of the key is enough to start the reload, which then runs to its end without
        // it.
        input.release("Reload");
        EXPECT_TRUE(g.isreloading);
        EXPECT_FALSE(g.canaim);
        EXPECT_FALSE(player().canclimb);
        EXPECT_FALSE(arsenal().canswitch);
        seconds(2.3f);  // the rifle's 2.2 s reload clip
        EXPECT_FALSE(g.isreloading);
        EXPECT_EQ(g.currentammo, c.clip);
        EXPECT_EQ(g.ammo, c.left);
        EXPECT_TRUE(player().canclimb);
        EXPECT_TRUE(arsenal().canswitch);
    }
}

TEST_F(RangeFixture, ManualReloadIgnoredWithAFullClipOrNoReserve) {
    genericShooter& g = ready();
    // The key stays held for the whole test, so both refusals below happen while a reload is being
    // asked for.
    input.hold("Reload");
    rt.runFrames(2);
    EXPECT_FALSE(g.isreloading);  // full
    // With 3 rounds the clip is no longer full, so the empty reserve is the one thing left to stop
    // the reload.
    g.currentammo = 3;
    g.ammo = 0;
    rt.runFrames(2);
    EXPECT_FALSE(g.isreloading);
    EXPECT_EQ(g.currentammo, 3);
}

TEST_F(RangeFixture, NoShotWhileAnyClipPlays) {
    load();
    rt.runFrames(10);  // the ready clip still plays
    genericShooter& g = gun();
    // fire() itself checks for a playing clip, so a direct call is refused without spending a
    // round.
    g.fire();
    EXPECT_EQ(g.currentammo, 30);
    seconds(1.f);
    // No frame runs between these two calls, so the second meets the clip the first one started:
    // 30 becomes 29 and stays there.
    g.fire();
    g.fire();  // the fire clip now plays
    EXPECT_EQ(g.currentammo, 29);
    // The clip lasts 0.11 / 1.1 = 0.1 s, so 0.12 s is just long enough for the gate to open again.
    seconds(0.12f);  // 0.11 s clip at speed 1.1
    g.fire();
    EXPECT_EQ(g.currentammo, 28);
}

TEST_F(RangeFixture, RecoilKicksAtTheHipAndNotWhileAiming) {
    genericShooter& g = ready();
    camerarotate& look = *w.find("playerController/recoilCamera")->getComponent<camerarotate>();
    rt.runFrames(1);
    EXPECT_FLOAT_EQ(g.recoil, g.maxrecoil);
    float before = look.rotationY;
    g.fire();
    // No frame runs between the shot and this check, so deltaTime() is still the value the kick
    // was scaled with.
    EXPECT_NEAR(look.rotationY - before, g.maxrecoil * w.time().deltaTime() * 20.f, 1e-4f);

    input.hold("Aim");
    seconds(0.2f);
    EXPECT_FLOAT_EQ(g.recoil, 0.f);
    EXPECT_FLOAT_EQ(g.inaccuracy, g.spreadAim);
    // Both cameras zoom in toward the aiming fields of view.
    EXPECT_LT(g.weaponcamera->getComponent<Camera>()->fieldOfView, 32.f);
    // After 0.2 s the field of view is below 32 but has not reached weaponaimFOV, which shows a
    // gradual zoom and not a jump.
    EXPECT_GT(g.weaponcamera->getComponent<Camera>()->fieldOfView, g.weaponaimFOV);
    EXPECT_LT(Camera::main(w)->fieldOfView, 65.f);
    before = look.rotationY;
    g.fire();
    EXPECT_FLOAT_EQ(look.rotationY, before);
    // Both shots were really fired, 30 to 29 to 28, so the still camera above is not the result of
    // a refused shot.
    EXPECT_EQ(g.currentammo, 28);
}

TEST_F(RangeFixture, AutoShootFiresAtAHitBoxOutlinesItAndReloadsByItself) {
    prefs.setInt(PrefKeys::AutoShoot, 1);
    genericShooter& g = ready();
    // A soldier right on the muzzle's line, torso first.
    Vec3 m = g.muzzle->transform().position();
    Vec3 f = g.transform().forward();
    GameObject& soldier = content::buildSoldierBody(w, m + f * 4.f - Vec3(0, 1.1f, 0));
    // Far more health than the shots can take, so the soldier stays up as a target while the
    // outline and the reload are checked.
    soldier.getComponent<SoldierHealth>()->health = 1e6f;
    Outline& outline = *soldier.transform().find("Body")->gameObject().getComponent<Outline>();
    g.currentammo = 3;
    g.ammo = 10;
    seconds(0.5f);  // no fire input at all
    EXPECT_TRUE(outline.enabled());
    EXPECT_LT(soldier.getComponent<SoldierHealth>()->health, 1e6f);
    seconds(2.5f);  // three shots, then the reload by itself
    // The reload takes all 10 reserve rounds. The clip is only checked to be above zero because
    // auto-fire may already have spent some of them.
    EXPECT_EQ(g.ammo, 0);
    EXPECT_GT(g.currentammo, 0);

    // Something else in the way now: the outline goes off.
    GameObject& screen = w.createObject("Screen");
    // At 2 units the screen stands between the muzzle and the soldier at 4, so the aim ray meets
    // it first.
    screen.transform().setPosition(g.muzzle->transform().position() + g.transform().forward() * 2.f);
    screen.addComponent<BoxCollider>().size = Vec3(3, 3, 0.2f);
    rt.runFrames(3);
    EXPECT_FALSE(outline.enabled());
}

TEST_F(RangeFixture, DryWeaponClicksOnlyOnTheTriggerAndAReserveBringsItBack) {
    genericShooter& g = ready();
    g.currentammo = 0;
    g.ammo = 0;
    rt.runFrames(2);
    EXPECT_FALSE(g.canfire);
    EXPECT_FALSE(g.canreload);
    AudioSource& voice = *g.myAudioSource;
    // An empty gun must stay silent until the trigger is pulled, so this is checked before Fire1
    // is held.
    EXPECT_FALSE(voice.isPlaying());
    input.hold("Fire1");
    rt.runFrames(1);
    EXPECT_TRUE(voice.isPlaying());
    EXPECT_EQ(voice.clip, g.emptySound);
    // Let go before ammunition arrives, otherwise the reloaded gun would fire and the count of 30
    // below would not hold.
    input.release("Fire1");

    // A large old reserve tells the two outcomes apart: replacing gives 50, adding would give 170.
    g.ammo = 120;
    g.pickAmmo(50);
    EXPECT_EQ(g.ammo, 50);  // replaced, not added
    seconds(2.5f);
    // The empty clip reloads without the key once there is a reserve: 50 - 30 leaves 20.
    EXPECT_EQ(g.currentammo, 30);
    EXPECT_EQ(g.ammo, 20);
}

TEST_F(RangeFixture, GrenadesAreASecondApartAndTheKnifeNeedsOne) {
    genericShooter& g = ready();
    GameObject& thrower = *w.findByPath("playerController/recoilCamera/MainCamera/WeaponCamera/GrenadeThrower");
    GameObject* knife = w.findByPath("playerController/recoilCamera/MainCamera/WeaponCamera/Knife");
    ASSERT_TRUE(knife);

    // A short throw, so the one-second gate is what spaces the throws.
    thrower.getComponent<AnimationPlayer>()->addClip("throwAnim", 0.3f);
    input.hold("ThrowGrenade");
    rt.runFrames(1);
    EXPECT_TRUE(thrower.activeSelf());
    EXPECT_TRUE(g.retract);
    // Starts with the time of the throw just made; the loop adds an entry when lastGrenade
    // changes, so neighbouring entries are one throw apart.
    std::vector<float> throws{arsenal().lastGrenade};
    for (int i = 0; i < 200; ++i) {
        rt.runFrames(1);
        if (arsenal().lastGrenade != throws.back()) throws.push_back(arsenal().lastGrenade);
    }
    input.release("ThrowGrenade");
    ASSERT_GE(throws.size(), 3u);
    for (size_t i = 1; i < throws.size(); ++i) {
        EXPECT_GT(throws[i] - throws[i - 1], 1.f);
        // The key is held throughout, so the next throw must follow soon after the one-second gate
        // opens; a longer gap would mean something else delays it.
        EXPECT_LT(throws[i] - throws[i - 1], 1.1f);
    }
    seconds(0.5f);
    EXPECT_FALSE(g.retract);
    EXPECT_FALSE(thrower.activeSelf());

    arsenal().grenade = 0;
    input.hold("Knife");
    rt.runFrames(2);
    EXPECT_FALSE(knife->activeSelf());
    // The knife key is still held from before, so raising the count from 0 to 1 is the only change
    // that lets the knife out.
    arsenal().grenade = 1;
    rt.runFrames(1);
    EXPECT_TRUE(knife->activeSelf());
}

TEST_F(RangeFixture, StartingWeaponFollowsTheMode) {
    struct Case { const char* mode; int stored, expected; };
    // Zombie mode overrides the stored 2 with weapon 6, while Campaign uses the stored 3 as it is.
    for (Case c : {Case{"Zombie", 2, 6}, Case{"Campaign", 3, 3}}) {
        load(c.mode, c.stored);
        rt.runFrames(3);
        EXPECT_EQ(activeWeapons(), 0) << c.mode;  // 0.1 s after the start
        seconds(0.1f);
        EXPECT_TRUE(weapon(c.expected).activeSelf()) << c.mode;
        EXPECT_EQ(activeWeapons(), 1) << c.mode;
        EXPECT_EQ(arsenal().grenade, 10);
    }
    // A stored number that names no weapon starts weapon 0, after one line naming the key.
    LogCapture log;
    load("Campaign", 99);
    seconds(0.3f);
    EXPECT_EQ(activeWeapons(), 1);
    EXPECT_TRUE(weapon(0).activeSelf());
    EXPECT_TRUE(log.contains("'Weapon' holds 99"));
}

TEST_F(RangeFixture, SwitchingToTheActiveWeaponRunsItsReadyStepAgain) {
    genericShooter& g = ready();
    AnimationPlayer& clips = *weapon(kRifle).getComponent<AnimationPlayer>();
    // The rifle must be idle first, so that the Ready clip seen below can only come from the
    // switch.
    EXPECT_FALSE(clips.isPlaying());
    arsenal().SwitchWeapon(kRifle);
    EXPECT_TRUE(weapon(kRifle).activeSelf());
    EXPECT_TRUE(clips.isPlaying("Ready"));
    EXPECT_TRUE(g.myAudioSource->isPlaying());
    arsenal().SwitchWeapon(0);
    EXPECT_EQ(activeWeapons(), 1);
    EXPECT_TRUE(weapon(0).activeSelf());
    // Capturing starts after the valid switches, so the single error counted below belongs to
    // index 13.
    LogCapture log;
    arsenal().SwitchWeapon(13);
    EXPECT_TRUE(weapon(0).activeSelf());  // a bad index changes nothing
    EXPECT_EQ(log.count(LogLevel::Error), 1);
}

TEST_F(RangeFixture, AWeaponHiddenMidReloadFreesThePlayerAndComesBackUsable) {
    genericShooter& g = ready();
    g.currentammo = 0;
    // The empty clip starts the reload without any key.
    rt.runFrames(2);
    ASSERT_TRUE(g.isreloading);
    // The reload holds canswitch false, yet this direct call still goes through. Hiding the rifle
    // must release both holds at once, since its reload can no longer finish and do it.
    arsenal().SwitchWeapon(0);
    EXPECT_TRUE(player().canclimb);
    EXPECT_TRUE(arsenal().canswitch);
    arsenal().SwitchWeapon(kRifle);
    seconds(3.5f);  // ready, then the empty clip reloads by itself
    EXPECT_FALSE(g.isreloading);
    EXPECT_EQ(g.currentammo, 30);
}

TEST_F(RangeFixture, DropsLandAboveAndAheadOfTheBody) {
    load();
    GameObject& at = w.createObject("Spot");
    at.transform().setPosition(Vec3(2, 0, 5));
    arsenal().DropWeapon(at);
    arsenal().DropGrenades(at);
    arsenal().DropHealth(at);
    GameObject* grenade = w.find("PickupGrenade(Clone)");
    GameObject* health = w.find("PickupHealth(Clone)");
    ASSERT_TRUE(grenade && health);
    // One unit along z and 0.9 up from the spot at (2, 0, 5); the weapon below lands 0.8 up
    // instead.
    EXPECT_EQ(grenade->transform().position(), Vec3(2, 0.9f, 6));
    EXPECT_EQ(health->transform().position(), Vec3(2, 0.9f, 6));
    // The weapon to drop is looked up by the arsenal's current index, and the spawned copy carries
    // the "(Clone)" suffix.
    std::string drop = arsenal().AI_WeaponDrop[static_cast<size_t>(arsenal().index)] + "(Clone)";
    ASSERT_TRUE(w.find(drop));
    EXPECT_EQ(w.find(drop)->transform().position(), Vec3(2, 0.8f, 6));
}

TEST_F(RangeFixture, CasingClinksOneAtATimeOnlyWithEffectsOnAndGoesAfterTwoSeconds) {
    for (int sfx : {1, 0}) {
        load();
        prefs.setInt(PrefKeys::SfxVolume, sfx);
        GameObject& casing = *w.instantiate("RifleShell", Vec3(30, 0.3f, -30));
        // The handle turns false once the casing is destroyed; the plain references casing and s
        // must not be used after that.
        Handle<GameObject> h(&casing);
        auto& s = *casing.getComponent<shell>();
        int clinks = 0;
        bool wasPlaying = false;
        for (int i = 0; i < 60; ++i) {
            rt.runFrames(1);
            bool playing = s.myAudioSource->isPlaying();
            // Counts the change from silent to playing, so a clink that lasts several frames
            // counts once.
            if (playing && !wasPlaying) ++clinks;
            wasPlaying = playing;
        }
        EXPECT_EQ(casing.layer(), kIgnoreRaycastLayer);
        if (sfx == 1) EXPECT_GE(clinks, 1);
        else EXPECT_EQ(clinks, 0);
        // Together with the 60 frames above this passes the casing's two-second life.
        seconds(1.1f);
        EXPECT_FALSE(h) << "sfx " << sfx;
    }
}

}  // namespace
