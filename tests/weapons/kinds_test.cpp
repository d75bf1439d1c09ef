// The weapon kinds in the test range, each as the player holds it: the shotgun's shell-by-shell
// loading and its last shell, the sniper's bolt and scope, the minigun's spin-up, the belt and its
// two reloads, strict akimbo turns, the twin barrels' loading steps, the rocket launcher's tube and
// the flashlight's beam and swings.
#include <gtest/gtest.h>

#include "content/weapons/weapon_content.h"
#include "engine/anim/animation_player.h"
#include "engine/audio/audio_source.h"
#include "engine/physics/physics.h"
#include "engine/render/render_components.h"
#include "game/actors/Crate.h"
#include "game/weapons/RPG.h"
#include "game/weapons/Thumper.h"
#include "game/weapons/akimboShooter.h"
#include "game/weapons/flashlight.h"
#include "game/weapons/machinegun.h"
#include "game/weapons/minigun.h"
#include "game/weapons/shotgun.h"
#include "game/weapons/sniper.h"
#include "weapon_range.h"

using namespace fl;

namespace {

constexpr int kShotgun = 3, kSniper = 4, kAkimbo = 5, kMinigun = 7, kBeltGun = 9, kTwinBarrel = 10, kLauncher = 11,
              kTorch = 12;

struct Kinds : RangeFixture {
    AnimationPlayer& clipsOf(FirearmBase& g) { return *g.gameObject().getComponent<AnimationPlayer>(); }
    void tapReload() {
        input.hold("Reload");
        rt.runFrames(1);
        input.release("Reload");
    }
};

TEST_F(Kinds, ShotgunLoadsShellByShellUntilFullOrTheReserveRunsOut) {
    struct Case { int clip, reserve, cycles, clipAfter, reserveAfter; };
    for (Case c : {Case{2, 10, 4, 6, 6}, Case{2, 2, 2, 4, 0}}) {
        shotgun& g = out<shotgun>(kShotgun);
        g.currentammo = c.clip;
        g.ammo = c.reserve;
        tapReload();
        ASSERT_TRUE(g.isreloading);
        EXPECT_FALSE(arsenal().canswitch);
        int cycles = 0;
        bool shown = false;
        for (int i = 0; i < 300 && g.isreloading; ++i) {
            rt.runFrames(1);
            const bool now = g.handshell->activeSelf();
            if (now && !shown) ++cycles;  // one shell shown in the hand per load cycle
            shown = now;
        }
        EXPECT_FALSE(g.isreloading);
        EXPECT_EQ(cycles, c.cycles) << c.reserve;
        EXPECT_EQ(g.currentammo, c.clipAfter) << c.reserve;
        EXPECT_EQ(g.ammo, c.reserveAfter) << c.reserve;
        EXPECT_TRUE(arsenal().canswitch);
        EXPECT_TRUE(g.canaim);
    }
}

TEST_F(Kinds, ShotgunPumpsAfterEveryShellButTheLastWhichAlwaysSounds) {
    shotgun& g = out<shotgun>(kShotgun);
    prefs.setInt(PrefKeys::SfxVolume, 0);
    g.currentammo = 2;
    g.fire();
    EXPECT_EQ(g.currentammo, 1);
    EXPECT_FALSE(g.fireAudioSource->isPlaying());  // effects are off
    seconds(0.4f);
    EXPECT_TRUE(clipsOf(g).isPlaying("Pump"));
    g.fire();  // refused mid-pump
    EXPECT_EQ(g.currentammo, 1);
    seconds(0.5f);
    EXPECT_EQ(count("ShotgunShell(Clone)"), 1u);

    g.fire();  // the last shell
    EXPECT_EQ(g.currentammo, 0);
    EXPECT_TRUE(g.fireAudioSource->isPlaying());
    bool pumped = false;
    for (int i = 0; i < 30; ++i) {
        rt.runFrames(1);
        pumped = pumped || clipsOf(g).isPlaying("Pump");
    }
    EXPECT_FALSE(pumped);
    EXPECT_EQ(count("ShotgunShell(Clone)"), 1u);  // its casing stays in until the reload
}

TEST_F(Kinds, SniperWorksTheBoltExceptOnTheLastRoundAndScopesInWhenAimed) {
    sniper& g = out<sniper>(kSniper);
    g.fire();
    seconds(0.4f);
    EXPECT_TRUE(clipsOf(g).isPlaying("Bolt"));
    seconds(1.f);
    EXPECT_EQ(count("RifleShell(Clone)"), 1u);
    g.currentammo = 1;
    g.fire();
    seconds(0.4f);
    EXPECT_FALSE(clipsOf(g).isPlaying("Bolt"));
    EXPECT_TRUE(clipsOf(g).isPlaying("Reload"));  // the empty rifle reloads by itself
    seconds(3.f);
    EXPECT_EQ(g.currentammo, 5);
    EXPECT_EQ(g.ammo, 20);

    GameObject& scope = *w.findByPath("HUD/ScopeOverlay");
    EXPECT_FALSE(scope.activeSelf());
    input.hold("Aim");
    seconds(1.5f);
    EXPECT_TRUE(g.scoped);
    EXPECT_TRUE(scope.activeSelf());
    EXPECT_FALSE(g.model->activeSelf());  // the rifle is out of the way of the lens
    input.release("Aim");
    seconds(0.5f);
    EXPECT_FALSE(scope.activeSelf());
    EXPECT_TRUE(g.model->activeSelf());
}

TEST_F(Kinds, MinigunFiresOnlyOnceItsBarrelsSpinUpAndHumsWhileTheyTurn) {
    minigun& g = out<minigun>(kMinigun);
    const int start = g.currentammo;
    input.hold("Fire1");
    int firstShot = 0;
    for (int frame = 1; frame <= 70 && !firstShot; ++frame) {
        rt.runFrames(1);
        if (g.currentammo < start) firstShot = frame;
    }
    // 1/30 of the gap to 600 a frame first reaches 500 on the 53rd frame.
    EXPECT_EQ(firstShot, 53);
    EXPECT_TRUE(g.servoAudioSource->isPlaying());
    seconds(1.f);
    EXPECT_LT(g.currentammo, start - 10);
    input.release("Fire1");
    seconds(4.f);
    EXPECT_LT(g.wantedspeed, 0.35f);
    EXPECT_FALSE(g.servoAudioSource->isPlaying());
}

TEST_F(Kinds, BeltShowsTheClipsLastEightRoundsAndPicksItsReload) {
    machinegun& g = out<machinegun>(kBeltGun);
    GameObject* belt[] = {g.bullet1.get(), g.bullet2.get(), g.bullet3.get(), g.bullet4.get(),
                          g.bullet5.get(), g.bullet6.get(), g.bullet7.get(), g.bullet8.get()};
    for (GameObject* round : belt) EXPECT_TRUE(round->activeSelf());
    g.currentammo = 5;
    g.fire();
    for (int slot = 1; slot <= 8; ++slot) EXPECT_EQ(belt[slot - 1]->activeSelf(), slot <= 4) << slot;

    struct Case { int clip, reserve; const char* reload; };
    for (Case c : {Case{4, 300, "Reload2"}, Case{0, 300, "Reload"}, Case{0, 3, "Reload2"}}) {
        machinegun& m = out<machinegun>(kBeltGun);
        m.currentammo = c.clip;
        m.ammo = c.reserve;
        m.reload();
        EXPECT_TRUE(clipsOf(m).isPlaying(c.reload)) << c.clip << " " << c.reserve;
    }
}

TEST_F(Kinds, AkimboPistolsTakeStrictTurnsFromOneClip) {
    akimboShooter& g = out<akimboShooter>(kAkimbo);
    const int start = g.currentammo;
    for (int shot = 0; shot < 4; ++shot) {
        const bool second = shot % 2 == 1;
        g.fire();
        EXPECT_TRUE(clipsOf(g).isPlaying(second ? "Fire2" : "Fire1")) << shot;
        EXPECT_EQ(g.muzzle1->activeSelf(), !second) << shot;
        EXPECT_EQ(g.muzzle2->activeSelf(), second) << shot;
        seconds(0.2f);
    }
    EXPECT_EQ(g.currentammo, start - 4);
    EXPECT_FALSE(g.fireleft);
}

TEST_F(Kinds, TwinBarrelsFireLeftThenRightAndLoadInSteps) {
    Thumper& g = out<Thumper>(kTwinBarrel);
    g.fire();
    EXPECT_TRUE(g.muzzleLeft->activeSelf());
    EXPECT_FALSE(g.muzzleRight->activeSelf());
    seconds(0.5f);
    g.fire();  // the clip's last round: the right barrel
    EXPECT_TRUE(g.muzzleRight->activeSelf());
    EXPECT_EQ(g.currentammo, 0);

    // One step with a barrel still loaded, two with both empty; a step with no reserve takes nothing.
    struct Case { int clip, reserve, clipAfter, reserveAfter; };
    for (Case c : {Case{1, 5, 2, 4}, Case{0, 5, 2, 3}, Case{0, 1, 1, 0}}) {
        Thumper& t = out<Thumper>(kTwinBarrel);
        t.currentammo = c.clip;
        t.ammo = c.reserve;
        t.reload();
        seconds(3.f);
        EXPECT_FALSE(t.isreloading);
        EXPECT_EQ(t.currentammo, c.clipAfter) << c.clip << " " << c.reserve;
        EXPECT_EQ(t.ammo, c.reserveAfter) << c.clip << " " << c.reserve;
    }
}

TEST_F(Kinds, RocketLeavesTheTubeEmptyUntilTheReloadPutsOneBack) {
    RPG& g = out<RPG>(kLauncher);
    ASSERT_TRUE(g.rocket->activeSelf());
    g.fire();
    EXPECT_FALSE(g.rocket->activeSelf());
    EXPECT_EQ(count("Rocket(Clone)"), 1u);
    seconds(2.0f);  // the fire clip, then the reload up to just before its refill
    EXPECT_TRUE(g.isreloading);
    EXPECT_FALSE(g.rocket->activeSelf());
    seconds(0.4f);
    EXPECT_TRUE(g.rocket->activeSelf());
    EXPECT_EQ(g.currentammo, 1);
    EXPECT_EQ(g.ammo, 5);
    // The first rocket met the range's far wall on its way.
    EXPECT_EQ(count("Rocket(Clone)"), 0u);
    EXPECT_EQ(count("Explosion(Clone)"), 1u);
}

TEST_F(Kinds, FlashlightLightsAConeAndSwingsStrikeAfterAFixedDelay) {
    flashlight& g = out<flashlight>(kTorch);
    Light* beam = w.findByPath("playerController/recoilCamera/MainCamera/WeaponCamera/Flashlight/Hands/Model/Lamp")
                      ->getComponent<Light>();
    ASSERT_TRUE(beam);
    EXPECT_EQ(beam->type, LightType::Spot);
    EXPECT_TRUE(clipsOf(g).isPlaying("Idle"));

    // A crate just in front of the eye.
    Camera& eye = *Camera::main(w);
    GameObject& crate = w.createObject("Target");
    crate.transform().setPosition(eye.transform().position() + eye.transform().forward() * 1.5f);
    crate.addComponent<BoxCollider>().size = Vec3(1.f);
    Crate& health = crate.addComponent<Crate>();
    health.health = 500;
    input.hold("Fire1");
    rt.runFrames(1);
    input.release("Fire1");
    EXPECT_TRUE(clipsOf(g).isPlaying("Swing1") || clipsOf(g).isPlaying("Swing2"));
    seconds(0.25f);
    EXPECT_FLOAT_EQ(health.health, 500);
    seconds(0.1f);
    EXPECT_FLOAT_EQ(health.health, 450);
}

}  // namespace
