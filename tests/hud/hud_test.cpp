// The in-game HUD in the test range: the hit arrow's angle, head and body counting from real shots,
// the kill reward and its doubling, the first-run settings and bad stored ones, the crosshair and
// reload states the player and the weapon drive, the zombie-mode feedback, and scenes without a HUD.
#include <gtest/gtest.h>

#include <cmath>

#include "app/runtime/runtime.h"
#include "content/weapons/weapon_content.h"
#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/input/scripted_input.h"
#include "engine/prefs/prefs_service.h"
#include "engine/render/render_settings.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/touch_controls.h"
#include "game/actors/SoldierHealth.h"
#include "game/core/PrefKeys.h"
#include "game/hud/InGameProperties.h"
#include "game/player/playercontroller.h"
#include "game/weapons/genericShooter.h"
#include "game/weapons/raycastfire.h"
#include "game/weapons/weaponselector.h"

using namespace fl;

namespace {

struct HudRange : ::testing::Test {
    Runtime rt;
    World& w = rt.world();
    PrefsStore& prefs = *prefsOf(w);

    // Automatic fire off unless a test wants it, so nothing shoots by itself.
    void load(std::string_view mode = "Campaign") {
        prefs.setString(PrefKeys::Mode, mode);
        if (!prefs.hasKey(PrefKeys::AutoShoot)) prefs.setInt(PrefKeys::AutoShoot, 0);
        ASSERT_TRUE(rt.loadScene("TestRange"));
        rt.runFrames(2);
    }
    void seconds(float s) { rt.runFrames(static_cast<int>(s * 60.f + 0.5f)); }
    InGameProperties& hud() { return *InGameProperties::Instance(w); }
    GameObject& player() { return *w.find("playerController"); }
    bool shown(const Handle<GameObject>& o) { return o && o->activeInHierarchy(); }
    std::string text(const Handle<Text>& t) { return t ? t->text : "(none)"; }

    // One hitscan bullet, dead straight, from the weapon's ray carrier to a point.
    void shootAt(Vec3 target, float damage) {
        GameObject& carrier = *w.find("playerController/recoilCamera/MainCamera/WeaponCamera/RayFirer");
        raycastfire& rays = *carrier.getComponent<raycastfire>();
        carrier.transform().setRotation(lookRotation(glm::normalize(target - carrier.transform().position())));
        rays.inaccuracy = 0;
        rays.damage = damage;
        rays.firebullet();
    }
};

// ---- The hit arrow ----

TEST(HitAngle, EachQuadrantAndAnyHeading) {
    World w;
    GameObject& p = w.createObject("player");
    struct Case {
        float yaw;       // the player's heading
        Vec3 attacker;   // where the attacker stands, relative to the player
        float expected;
    } cases[] = {
        {0, {0, 0, 5}, 0},     {0, {0, 0, -5}, 180}, {0, {5, 0, 0}, 90},   {0, {-5, 0, 0}, -90},
        {0, {5, 3, 5}, 45},    {0, {-5, 0, -5}, -135},
        {90, {5, 0, 0}, 0},    {90, {0, 0, -5}, 90}, {90, {0, 0, 5}, -90}, {-90, {5, 0, 0}, 180},
    };
    for (const Case& c : cases) {
        p.transform().setEulerAngles(Vec3(0, c.yaw, 0));
        const Vec3 incoming = glm::normalize(-c.attacker);  // from the attacker to the player
        EXPECT_NEAR(InGameProperties::GetHitAngle(p.transform(), incoming), c.expected, 1e-3f)
            << "yaw " << c.yaw << " attacker " << c.attacker.x << " " << c.attacker.z;
    }
    // No direction at all (the attacker on the player's spot) points straight ahead.
    EXPECT_EQ(InGameProperties::GetHitAngle(p.transform(), Vec3(0.f)), 0.f);
}

TEST_F(HudRange, TheArrowPointsAtTheAttackerForTwoSecondsAndFollowsTheTurn) {
    load();
    GameObject& attacker = w.createObject("Shooter");
    attacker.transform().setPosition(player().transform().position() + Vec3(6, 0, 0));  // to the right
    RectTransform& arrow = *hud().indicator;
    EXPECT_FALSE(arrow.gameObject().activeSelf());

    player().getComponent<playercontroller>()->DamageFrom(10, &attacker);
    rt.runFrames(2);
    EXPECT_TRUE(arrow.gameObject().activeSelf());
    EXPECT_NEAR(arrow.rotation, 90.f, 0.5f);  // turned clockwise toward the right
    // The attacker walks round behind: the arrow keeps up.
    attacker.transform().setPosition(player().transform().position() + Vec3(0, 0, -6));
    rt.runFrames(1);
    EXPECT_NEAR(std::abs(arrow.rotation), 180.f, 0.5f);
    seconds(2.1f);
    EXPECT_FALSE(arrow.gameObject().activeSelf());

    // Damage with no known source, or from one already destroyed, draws no arrow.
    player().getComponent<playercontroller>()->DamageFrom(10, nullptr);
    rt.runFrames(2);
    EXPECT_FALSE(arrow.gameObject().activeSelf());
    w.destroy(attacker);
    player().getComponent<playercontroller>()->DamageFrom(10, &attacker);
    rt.runFrames(2);
    EXPECT_FALSE(arrow.gameObject().activeSelf());
}

// ---- Head hits, kills and the reward ----

TEST_F(HudRange, ShotsAtASoldierCountHeadHitsKillsAndTheirCash) {
    load();
    const int cashBefore = prefs.getInt(PrefKeys::Cash);
    GameObject& first = content::buildSoldierBody(w, Vec3(0, 0, 8));
    GameObject& second = content::buildSoldierBody(w, Vec3(2, 0, 8));
    rt.runFrames(2);
    const Vec3 head(0, 1.75f, 8), torso(2, 1.1f, 8);

    // 15 a shot is 37.5 on the head: the third head hit kills.
    for (int i = 0; i < 3; ++i) {
        shootAt(head, 15);
        rt.runFrames(1);
    }
    EXPECT_TRUE(first.getComponent<SoldierHealth>()->dead);
    EXPECT_EQ(hud().totalHeadShot, 3);
    EXPECT_EQ(hud().headShotCash, 300);
    EXPECT_EQ(hud().totalBodyShot, 0);  // its last hit was on the head
    EXPECT_EQ(hud().bodyShotIndex, 1);
    EXPECT_EQ(text(hud().currentKill), "1");
    EXPECT_EQ(text(hud().headShot.front()), "3");

    // Two head hits, then the body finishes it: a body shot.
    shootAt(head + Vec3(2, 0, 0), 15);
    rt.runFrames(1);
    shootAt(head + Vec3(2, 0, 0), 15);
    rt.runFrames(1);
    for (int i = 0; i < 2; ++i) {
        shootAt(torso, 15);
        rt.runFrames(1);
    }
    EXPECT_TRUE(second.getComponent<SoldierHealth>()->dead);
    EXPECT_EQ(hud().totalHeadShot, 5);
    EXPECT_EQ(hud().totalBodyShot, 1);
    EXPECT_EQ(hud().bodyShotCash, 50);
    EXPECT_EQ(hud().bodyShotIndex, 2);
    EXPECT_EQ(text(hud().bodyShot.front()), "1");
    EXPECT_EQ(prefs.getInt(PrefKeys::HeadShot), 5);
    EXPECT_EQ(prefs.getInt(PrefKeys::BodyShot), 1);
    EXPECT_EQ(prefs.getInt(PrefKeys::totalKill), 2);

    // The level's reward: 500 + 500 for the head hits + 50 for the body shot.
    hud().Stats();
    EXPECT_EQ(hud().killRewardIndex, 1050);
    EXPECT_EQ(prefs.getInt(PrefKeys::Cash), cashBefore + 1050);
}

TEST_F(HudRange, TheRewardAndItsDoubling) {
    load();
    InGameProperties& h = hud();
    // The reward shows in two places (the result panels of a match).
    Text& first = w.createObject("Reward").addComponent<Text>();
    Text& second = w.createObject("SecondReward").addComponent<Text>();
    h.killReward = {&first, &second};
    struct Case {
        int heads, bodies, reward;
    } cases[] = {{0, 0, 500}, {3, 2, 900}};
    for (const Case& c : cases) {
        prefs.setInt(PrefKeys::Cash, 1000);
        h.StatsValueNull();
        for (int i = 0; i < c.heads; ++i) h.HeadShotEvent();
        h.isBodyShot = true;
        for (int i = 0; i < c.bodies; ++i) h.BodyShotEvent();
        h.Stats();
        EXPECT_EQ(h.killRewardIndex, c.reward);
        EXPECT_EQ(prefs.getInt(PrefKeys::Cash), 1000 + c.reward);
        EXPECT_EQ(second.text, std::to_string(c.reward));

        h.GetDoubleCash();
        EXPECT_TRUE(h.rewardOnLevelComplete);
        h.DoubleRewards();
        EXPECT_FALSE(h.rewardOnLevelComplete);
        EXPECT_EQ(prefs.getInt(PrefKeys::Cash), 1000 + 2 * c.reward);
        EXPECT_EQ(h.doubleReward, 2 * c.reward);
        EXPECT_EQ(first.text, std::to_string(2 * c.reward));
        EXPECT_EQ(second.text, std::to_string(c.reward));  // the second text keeps the single reward
    }
    // The wallet never wraps round.
    prefs.setInt(PrefKeys::Cash, 2147483000);
    h.Stats();
    EXPECT_EQ(prefs.getInt(PrefKeys::Cash), 2147483647);
}

// ---- Settings ----

TEST(HudFirstStart, WritesTheDefaultsAndShowsThem) {
    Runtime fresh;
    PrefsStore& p = *prefsOf(fresh.world());
    ASSERT_TRUE(fresh.loadScene("TestRange"));
    fresh.runFrames(2);
    InGameProperties& h = *InGameProperties::Instance(fresh.world());
    EXPECT_EQ(p.getInt(PrefKeys::AutoShoot), 1);  // automatic fire on
    EXPECT_TRUE(h.autoShootOn->activeSelf());
    EXPECT_FALSE(h.autoShootOff->activeSelf());
    EXPECT_TRUE(p.hasKey(PrefKeys::Quality));
    EXPECT_EQ(p.getInt(PrefKeys::Quality), 0);  // low in game
    EXPECT_EQ(fresh.world().service<QualitySettings>()->qualityLevel(), 0);
    EXPECT_TRUE(h.graphicsTick[0]->activeSelf());
    EXPECT_FALSE(h.graphicsTick[1]->activeSelf());
    // Effects and music stay off until the settings screen has switched them on.
    EXPECT_EQ(p.getInt(PrefKeys::SfxVolume), 0);
    EXPECT_TRUE(h.soundOff->activeSelf());
    EXPECT_EQ(p.getInt(PrefKeys::MusicVolume), 0);
    EXPECT_TRUE(h.musicOff->activeSelf());
}

TEST_F(HudRange, EverySwitchIsStoredAndReadBackAtTheNextStart) {
    load();
    w.findByPath("HUD/Gameplay/SettingsButton")->getComponent<Button>()->press();
    ASSERT_TRUE(w.findByPath("HUD/Settings")->activeSelf());
    struct Case {
        const char* button;  // the panel button
        std::string_view key;
        int stored;
    } cases[] = {
        {"AutoFireOff", PrefKeys::AutoShoot, 0},   {"AutoFireOn", PrefKeys::AutoShoot, 1},
        {"SoundOn", PrefKeys::SfxVolume, 1},       {"SoundOff", PrefKeys::SfxVolume, 0},
        {"MusicOn", PrefKeys::MusicVolume, 1},     {"MusicOff", PrefKeys::MusicVolume, 0},
        {"QualityHigh", PrefKeys::Quality, 2},     {"QualityMedium", PrefKeys::Quality, 1},
        {"QualityLow", PrefKeys::Quality, 0},
    };
    for (const Case& c : cases) {
        GameObject* b = w.findByPath(std::string("HUD/Settings/") + c.button);
        ASSERT_NE(b, nullptr) << c.button;
        b->getComponent<Button>()->press();
        EXPECT_EQ(prefs.getInt(c.key), c.stored) << c.button;
    }
    // The last choices come back at the next start: auto-fire on, effects and music off, medium.
    w.findByPath("HUD/Settings/QualityMedium")->getComponent<Button>()->press();
    w.findByPath("HUD/Settings/SoundOn")->getComponent<Button>()->press();
    ASSERT_TRUE(rt.loadScene("TestRange"));
    rt.runFrames(2);
    EXPECT_TRUE(hud().autoShootOn->activeSelf());
    EXPECT_TRUE(hud().soundOn->activeSelf());
    EXPECT_TRUE(hud().musicOff->activeSelf());
    EXPECT_TRUE(hud().graphicsTick[1]->activeSelf());
    EXPECT_EQ(w.service<QualitySettings>()->qualityLevel(), 1);
}

TEST_F(HudRange, BadStoredSettingsLogOneLineAndFallBack) {
    prefs.setInt(PrefKeys::Quality, 7);
    prefs.setInt(PrefKeys::AutoShoot, 2);
    prefs.setInt(PrefKeys::SfxVolume, -3);
    LogCapture log;
    load();
    // The store's readers hold each to its key's range, with one line naming the key.
    EXPECT_TRUE(log.contains("'Quality' holds 7"));
    EXPECT_TRUE(log.contains("'AutoShoot' holds 2"));
    EXPECT_TRUE(log.contains("'SfxVolume' holds -3"));
    EXPECT_EQ(prefs.getInt(PrefKeys::Quality), 0);
    EXPECT_TRUE(hud().graphicsTick[0]->activeSelf());
    EXPECT_EQ(prefs.getInt(PrefKeys::AutoShoot), 1);
    EXPECT_EQ(prefs.getInt(PrefKeys::SfxVolume), 1);
}

TEST_F(HudRange, ResetPutsSpeedAndSensitivityBackWithoutMarkingThemChosen) {
    load();
    playercontroller& pc = *player().getComponent<playercontroller>();
    pc.MovementSpeedBar->setValue(8.f);  // the player's own choice, applied as the slider moves
    ASSERT_EQ(pc.normalspeed, 8.f);
    prefs.setFloat(PrefKeys::TouchSens, 6.f);
    const bool speedChosen = prefs.hasKey(PrefKeys::SettingChange);
    const bool sensChosen = prefs.hasKey(PrefKeys::TouchChange);

    w.findByPath("HUD/Gameplay/SettingsButton")->getComponent<Button>()->press();
    w.findByPath("HUD/Settings/ResetButton")->getComponent<Button>()->press();
    EXPECT_EQ(prefs.getFloat(PrefKeys::PlayerMove_Speed), 5.f);
    EXPECT_EQ(prefs.getFloat(PrefKeys::TouchSens), 2.f);
    EXPECT_EQ(pc.normalspeed, 5.f);
    EXPECT_EQ(w.findByPath("HUD/Settings/MoveSpeedValue")->getComponent<Text>()->text, "50%");
    EXPECT_EQ(w.findByPath("HUD/Settings/SensPercenetage")->getComponent<Text>()->text, "20%");
    EXPECT_EQ(prefs.hasKey(PrefKeys::SettingChange), speedChosen);
    EXPECT_EQ(prefs.hasKey(PrefKeys::TouchChange), sensChosen);
}

// ---- Crosshair and reload ----

TEST_F(HudRange, TheCrosshairOpensOnTheMoveAndClosesStandingStill) {
    load();
    Animator& anim = *hud().crossHairAnimator;
    ScriptedInput& in = w.service<Input>()->scripted();
    in.setAxis("Vertical", 1);
    rt.runFrames(20);
    EXPECT_TRUE(anim.getCurrentAnimatorStateInfo().isName("ZoomOut"));
    // The state plays on rather than restarting every frame.
    EXPECT_GT(anim.getCurrentAnimatorStateInfo().normalizedTime, 1.f);
    const float open = hud().crossHair[0]->gameObject().getComponent<RectTransform>()->anchoredPosition.y;
    in.setAxis("Vertical", 0);
    rt.runFrames(30);
    EXPECT_TRUE(anim.getCurrentAnimatorStateInfo().isName("ZoomIn"));
    const float closed = hud().crossHair[0]->gameObject().getComponent<RectTransform>()->anchoredPosition.y;
    EXPECT_LT(open, closed);  // the upper arm sat further up while moving
}

TEST_F(HudRange, AutoFireOnAnEnemyColoursTheCrosshairAndShowsTheHitMarker) {
    prefs.setInt(PrefKeys::AutoShoot, 1);
    load();
    seconds(1.f);  // the pistol is out
    InGameProperties& h = hud();
    genericShooter& gun = *w.find("playerController/recoilCamera/MainCamera/WeaponCamera/ServicePistol")
                               ->getComponent<genericShooter>();
    const Vec3 m = gun.muzzle->transform().position();
    GameObject& soldier = content::buildSoldierBody(w, m + gun.transform().forward() * 4.f - Vec3(0, 1.1f, 0));
    soldier.getComponent<SoldierHealth>()->health = 1e6f;
    rt.runFrames(3);
    EXPECT_EQ(h.crossHair[0]->color, h.enemyPointColor);
    EXPECT_TRUE(shown(h.hitMarker));
    w.destroy(soldier);
    rt.runFrames(3);
    EXPECT_EQ(h.crossHair[0]->color, h.normelColor);
    EXPECT_FALSE(shown(h.hitMarker));
}

TEST_F(HudRange, AReloadShowsItsIndicatorAndHoldsWeaponPickupsBack) {
    load();
    seconds(1.f);
    InGameProperties& h = hud();
    genericShooter& gun = *w.find("playerController/recoilCamera/MainCamera/WeaponCamera/ServicePistol")
                               ->getComponent<genericShooter>();
    gun.currentammo = 1;
    gun.reload();
    EXPECT_TRUE(h.isReloadTime);
    EXPECT_TRUE(shown(h.reloadTime));
    EXPECT_FALSE(shown(h.crossHairPointer));
    // A rifle lying in the way is not taken meanwhile.
    GameObject* rifle = w.instantiate("WeaponPickup2", player().transform().position());
    ASSERT_NE(rifle, nullptr);
    rt.runFrames(3);
    EXPECT_FALSE(rifle->destroyRequested());
    seconds(2.5f);
    EXPECT_FALSE(h.isReloadTime);
    EXPECT_FALSE(shown(h.reloadTime));
    EXPECT_TRUE(shown(h.crossHairPointer));

    // Switching weapons ends the indicator too.
    gun.reload();
    gun.currentammo = 0;
    ASSERT_TRUE(h.isReloadTime);
    weaponselector::Instance(w)->SwitchWeapon(1);
    EXPECT_FALSE(h.isReloadTime);
}

TEST_F(HudRange, PickingSomethingUpPlaysThePickupSoundUnlessEffectsAreOff) {
    for (int effects : {1, 0}) {
        prefs.setInt(PrefKeys::SfxVolume, effects);
        load();
        AudioSource& sound = *hud().gameObject().getComponent<AudioSource>();
        ASSERT_TRUE(sound.clip);
        // Back into the health pack behind the start.
        player().transform().setPosition(Vec3(-4, 0.05f, -4.6f));
        ScriptedInput& in = w.service<Input>()->scripted();
        in.setAxis("Vertical", -1);
        ASSERT_TRUE([&] {
            for (int i = 0; i < 120; ++i) {
                rt.runFrames(1);
                if (!w.find("HealthPack")) return true;
            }
            return false;
        }());
        in.setAxis("Vertical", 0);
        EXPECT_TRUE(sound.isPlaying());
        EXPECT_EQ(sound.volume, float(effects));
    }
}

TEST_F(HudRange, TheAmmunitionMovesOutOfTheTouchButtonsWay) {
    load();
    RectTransform& ammo = *w.findByPath("HUD/Gameplay/AmmoPanel")->getComponent<RectTransform>();
    EXPECT_EQ(ammo.anchorMin, Vec2(1, 1));  // the desktop's bottom right
    seconds(0.5f);  // the service pistol is out: 12 in the clip, 96 in reserve
    EXPECT_EQ(w.findByPath("HUD/Gameplay/AmmoPanel/Rounds/Clip")->getComponent<Text>()->text, "12");
    EXPECT_EQ(w.findByPath("HUD/Gameplay/AmmoPanel/Rounds/Reserve")->getComponent<Text>()->text, "/ 96");
    // A weapon with no rounds to count (a flashlight, say) hides the readout.
    weaponselector& arsenal = *weaponselector::Instance(w);
    GameObject& light = w.createObject("Flashlight");
    arsenal.Weapons.emplace_back(&light);
    arsenal.SwitchWeapon(static_cast<int>(arsenal.Weapons.size()) - 1);
    rt.runFrames(1);
    EXPECT_FALSE(w.findByPath("HUD/Gameplay/AmmoPanel/Rounds")->activeSelf());
    // The touch controls come up (on the first touch): the panel goes under the top-right buttons.
    GameObject& touch = w.createObject("TouchControls");
    touch.addComponent<TouchJoystick>();
    rt.runFrames(31);
    EXPECT_EQ(ammo.anchorMin, Vec2(1, 0));
    touch.setActive(false);
    rt.runFrames(31);
    EXPECT_EQ(ammo.anchorMin, Vec2(1, 1));
}

// ---- Zombie feedback ----

TEST_F(HudRange, ZombieModeShowsKillBannersAndClawMarksButNoArrow) {
    load("Zombie");
    InGameProperties& h = hud();
    GameObject& zombie = w.createObject("Zombie");
    zombie.transform().setPosition(Vec3(3, 0, 3));
    h.IndicatorArrow(&zombie);
    h.KillIndicatorOn();
    rt.runFrames(3);
    EXPECT_FALSE(h.indicator->gameObject().activeSelf());
    EXPECT_TRUE(shown(h.zombieKillIndicator));
    seconds(1.1f);
    EXPECT_FALSE(shown(h.zombieKillIndicator));

    // A claw mark on the side "Mirror" names, gone after half a second.
    for (int mirror : {0, 1}) {
        prefs.setInt(PrefKeys::Mirror, mirror);
        h.EnemyAttackIndicator();
        std::vector<Handle<GameObject>> marks;
        for (Transform* c : h.canvas->transform().children())
            if (c->gameObject().name == "ZombieHandSign(Clone)") marks.emplace_back(&c->gameObject());
        ASSERT_EQ(marks.size(), 1u);
        const Vec2 at = marks[0]->getComponent<RectTransform>()->anchoredPosition;
        EXPECT_GE(std::abs(at.x), 115.f);
        EXPECT_LE(std::abs(at.x), 311.f);
        EXPECT_EQ(at.x > 0, mirror == 1);
        EXPECT_TRUE(h.indicatorForZombies->gameObject().activeSelf());
        seconds(0.6f);
        EXPECT_FALSE(marks[0]);  // destroyed
        EXPECT_FALSE(h.indicatorForZombies->gameObject().activeSelf());
    }
}

TEST_F(HudRange, OutsideZombieModeTheKillBannerStaysHidden) {
    load("Campaign");
    hud().KillIndicatorOn();
    rt.runFrames(3);
    EXPECT_FALSE(shown(hud().zombieKillIndicator));
}

// ---- No HUD ----

TEST(NoHud, CallsIntoAMissingHudAreSkipped) {
    Runtime rt;
    ASSERT_TRUE(rt.loadScene("Demo"));
    EXPECT_EQ(InGameProperties::Instance(rt.world()), nullptr);
    // A player in a scene without a HUD still takes damage and picks things up.
    GameObject& p = rt.world().createObject("player");
    playercontroller& pc = p.addComponent<playercontroller>();
    pc.DamageFrom(5, &p);
    EXPECT_EQ(pc.hitpoints, 995.f);
    rt.runFrames(2);
}

}  // namespace
