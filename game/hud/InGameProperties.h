#pragma once
// InGameProperties: the heads-up display of a gameplay scene and the little per-level state that
// goes with it. It fades the screen in, points an arrow at whoever hurt the player, scatters claw
// marks when a zombie strikes, flashes the zombie-mode kill banner, drives the crosshair (zoom
// states, aim-assist colour, hit marker, hide and show), shows the reload indicator, counts head
// hits and kills with their cash, pays the level's kill reward and doubles it after a rewarded ad,
// and runs the in-game settings panel.
//
// Everything else reaches it through the accessor and skips its call when the scene has no HUD:
//
//   if (InGameProperties* hud = InGameProperties::Instance(world())) hud->ReloadStart();
//
// The calls a weapon makes: ReloadStart / ReloadEnd around a reload, CrossAssistColor while the
// crosshair rests on an enemy with auto-fire on and CrossAimColor otherwise, isBodyShot before a
// hit on an enemy hit box; the arsenal's aim marker calls CrosshairEnable / CrosshairDisable.
//
// Sections: fields (screen, arrow, zombie feedback, crosshair, reload, counters and reward, hit
// picture, settings panel) · the accessor · operations for other code · HUD buttons · internals.

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animator_controller.h"
#include "engine/core/coroutine.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace fl {
class Animator;
class AudioSource;
class Image;
class RectTransform;
class Text;
}  // namespace fl
class playercontroller;

class InGameProperties : public fl::Behaviour<InGameProperties> {
public:
    // ---- Screen ----
    fl::Handle<fl::GameObject> screenFade;  // covers the screen at level start
    fl::Handle<fl::GameObject> canvas;      // the HUD canvas, parent of the claw marks

    // ---- Hit-direction arrow ----
    fl::Handle<fl::RectTransform> indicator;  // turned about the screen centre toward the attacker
    fl::Handle<fl::GameObject> player;
    fl::Handle<fl::GameObject> otherTransform;  // the last attacker or hit source
    bool useDirection = false;  // follow the attacker's facing instead of its position
    float angle = 0;            // degrees, the last computed arrow angle

    // ---- Zombie feedback ----
    fl::Handle<fl::RectTransform> indicatorForZombies;  // shown while a claw mark is up
    std::string zombieHandSign;  // template of one claw mark (a UI object laid out for the canvas)
    fl::Handle<fl::GameObject> zombieKillIndicator;
    fl::AnimatorControllerPtr animatorController;  // put on a zombie's animator when it dies

    // ---- Crosshair ----
    std::vector<fl::Handle<fl::Image>> crossHair;
    fl::Handle<fl::Animator> crossHairAnimator;  // with states "ZoomIn" and "ZoomOut"
    fl::Vec4 normelColor{1.f, 1.f, 1.f, 1.f};
    fl::Vec4 enemyPointColor{1.f, 0.2f, 0.2f, 1.f};
    fl::Handle<fl::GameObject> hitMarker;
    fl::Handle<fl::GameObject> crossHairPointer;  // the centre dot, hidden during a reload

    // ---- Reload ----
    fl::Handle<fl::GameObject> reloadTime;
    bool isReloadTime = false;

    // ---- Counters and reward ----
    // Two texts each: the same value shown in two places.
    std::vector<fl::Handle<fl::Text>> headShot, bodyShot, killReward;
    fl::Handle<fl::Text> currentKill;
    int totalHeadShot = 0, headShotCash = 0;
    int totalBodyShot = 0, bodyShotCash = 0;
    int bodyShotIndex = 0;    // kills in this level
    int killRewardIndex = 0;  // the level's kill reward
    int doubleReward = 0;
    bool isBodyShot = true;
    bool rewardOnLevelComplete = false;
    // A label template shown with "+100" or "+50" where a hit earns cash (empty: none).
    std::string cashPopup;

    // ---- Hit picture ----
    fl::Handle<fl::GameObject> bodyShotImg;  // carries an image
    std::vector<std::string> bodyImg;        // pictures (sprite names), one picked per hit

    // ---- Settings panel ----
    fl::Handle<fl::GameObject> autoShootOn, autoShootOff, soundOn, soundOff, musicOn, musicOff;
    std::vector<fl::Handle<fl::GameObject>> graphicsTick;  // one tick per quality level
    fl::Handle<playercontroller> playerController;

    // ---- The accessor ----
    // The scene's live, active HUD (searched for and cached in the world); null in a scene without one.
    static InGameProperties* Instance(fl::World& world);
    // What the last search stored.
    static InGameProperties* localInstance(fl::World& world) { return world.cachedInstance<InGameProperties>(); }

    // ---- Operations for other code ----
    // Points the arrow at obj for 2 s (never in zombie mode). Null or a destroyed object: no arrow.
    void IndicatorArrow(fl::GameObject* obj);
    // One claw mark for 0.5 s, on the side the stored "Mirror" names.
    void EnemyAttackIndicator();
    // Zombie mode only: the kill banner for 1 s.
    void KillIndicatorOn();
    void HeadShotEvent();
    void BodyShotEvent();
    void CrossHairZoomOut();
    void CrossHairZoomIn();
    void CrossAssistColor();
    void CrossAimColor();
    void CrosshairEnable();
    void CrosshairDisable();
    void ReloadStart();
    void ReloadEnd();
    void CollectItem();
    // Pays the level's kill reward (500 plus the head-hit and body-shot cash) into "Cash".
    void Stats();
    // After a rewarded ad: pays the same reward again.
    void DoubleRewards();

    // ---- HUD buttons ----
    void GetDoubleCash();
    void AutoShoot_On();   // automatic fire off (stores 0)
    void AutoShoot_Off();  // automatic fire on (stores 1)
    void SfxVolumeOn();
    void SfxVolumeOff();
    void MusicVoluneOn();
    void MusicVoluneOff();
    void QualityLow();
    void QualityMedium();
    void QualityHard();
    void SettingReset();

    // ---- Internals (public for the scene, the console and tests) ----
    void ScreenFadeIn();
    void AutoShootStatus();
    void StatsValueNull();
    void ChangeSfxVolume();
    void ChangeMusicVolume();
    void GraphicsQualityStatus();
    void QualityCheck(int indexQuality);
    void BodyShotEffect();
    // The signed angle in (-180, 180] from the player's flat forward to the reverse of incomingDir:
    // 0 for an attacker straight ahead, +90 to the right, -90 to the left, 180 behind.
    static float GetHitAngle(const fl::Transform& player, fl::Vec3 incomingDir);

    void awake() override;
    void start() override;
    void update() override;

    static void reflect(fl::Reflector<InGameProperties>& r);

private:
    fl::Task screenFadeSequence();
    fl::Task indicatorSequence();
    fl::Task enemyAttackSequence();
    fl::Task killIndicatorSequence();
    fl::Task bodyShotSequence();
    void KillIndicatorOff();
    void pointArrow();
    std::string mode() const;
    void setQuality(int level);
    void playCrosshairState(const char* state);
    void popCash(int amount);
    void IndicatorArrowAt(std::string path);  // the console's form: an object path
    fl::Handle<fl::AudioSource> pickupSound_;
};
