/*
 * Runs the gameplay HUD: timed effects, crosshair, hit counters, cash reward and settings panel. A
 * timed effect is a coroutine that shows an object, waits and hides it, looking its handle up
 * again after the wait because the object may be gone by then. Hit events raise the counters,
 * Stats turns them into killRewardIndex and pays it, and DoubleRewards pays that figure again, so
 * Stats has to run first. Settings live in the preference store, and start replays the matching
 * button method for each stored value.
 */
#include "game/hud/InGameProperties.h"

#include <cmath>

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/value.h"
#include "engine/prefs/prefs_service.h"
#include "engine/render/render_settings.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "game/ads/AdsController.h"
#include "game/core/PrefKeys.h"
#include "game/core/SoundController.h"
#include "game/core/Cash.h"
#include "game/core/StoredCounters.h"
#include "game/match/LevelsController.h"
#include "game/match/TeamDeathManager.h"
#include "game/player/percentlabel.h"
#include "game/player/playercontroller.h"
#include "game/player/playerrotate.h"

using namespace fl;

namespace {

void show(const Handle<GameObject>& o, bool on) {
    if (GameObject* g = o.get()) g->setActive(on);
}

void setTexts(const std::vector<Handle<Text>>& texts, int value) {
    for (const auto& h : texts)
        if (Text* t = h.get()) t->text = std::to_string(value);
}

// A stored on/off switch (the store holds it to 0 or 1 and reports anything else).
bool storedSwitch(const PrefsStore& prefs, std::string_view key) { return prefs.getInt(key) != 0; }

}  // namespace

// ---- The accessor ----

InGameProperties* InGameProperties::Instance(World& world) {
    // A scene holds one HUD: while the one found last is live and active it is what a search would
    // find, so the search (a walk over every object, several times a frame) runs only when it is not.
    if (InGameProperties* cached = world.cachedInstance<InGameProperties>()) {
        // A cached HUD that is inactive or waiting to be destroyed is passed over and a new search
        // is made, so a caller is not handed one on its way out.
        const GameObject& o = cached->gameObject();
        if (o.activeInHierarchy() && !o.destroyRequested()) return cached;
    }
    InGameProperties* found = world.findObjectOfType<InGameProperties>();
    // The result goes to the cache even when it is null, so localInstance reports what the last
    // search found.
    world.cacheInstance(found);
    return found;
}

// Read from the store on each call. Without a store the result is empty, which matches neither
// "Zombie" nor "TeamDeath", so the code takes its path for other modes.
std::string InGameProperties::mode() const {
    PrefsStore* prefs = prefsOf(world());
    return prefs ? prefs->getString(PrefKeys::Mode) : std::string();
}

// ---- Level start ----

void InGameProperties::awake() { pickupSound_ = gameObject().getComponent<AudioSource>(); }

// Settings are applied through the same methods the panel's buttons use, so the markers and the
// services agree with the store from the first frame. The arrow stays hidden until a hit.
void InGameProperties::start() {
    ScreenFadeIn();
    AutoShootStatus();
    StatsValueNull();
    ChangeSfxVolume();
    ChangeMusicVolume();
    GraphicsQualityStatus();
    if (RectTransform* arrow = indicator.get()) arrow->gameObject().setActive(false);
}

void InGameProperties::ScreenFadeIn() { startCoroutine(screenFadeSequence()); }

Task InGameProperties::screenFadeSequence() {
    Handle<GameObject> fade = screenFade;
    if (GameObject* f = fade.get()) {
        f->setActive(true);
        // The cover thins out over the wait, so the level fades in rather than popping up.
        if (Graphic* g = f->getComponent<Graphic>()) {
            // The zero-length fade makes the cover opaque first, so the second call starts from
            // full alpha whatever an earlier fade left behind.
            g->crossFadeAlpha(1.f, 0.f, false);
            g->crossFadeAlpha(0.f, 1.5f, false);
        }
    }
    // As long as the fade above, so the cover is switched off when it has become fully clear.
    // Shortening only one of the two would cut the fade off or leave a clear cover active.
    co_await waitSeconds(1.5f);
    show(fade, false);
}

// Clears the level's counters. killRewardIndex is left alone here, as Stats overwrites it when the
// reward is worked out.
void InGameProperties::StatsValueNull() {
    totalHeadShot = headShotCash = totalBodyShot = bodyShotCash = bodyShotIndex = doubleReward = 0;
    if (Text* t = currentKill.get()) t->text = "0";
}

// ---- Hit-direction arrow ----

void InGameProperties::IndicatorArrow(GameObject* obj) {
    // Stored before the check, so a null source also replaces the previous one and pointArrow
    // stops following it.
    otherTransform = obj;
    // Nothing to point at (no source, or one already gone): no arrow.
    if (!obj || obj->destroyRequested()) return;
    // Turns the arrow before the sequence shows it, so it does not appear at the angle of an
    // earlier hit.
    pointArrow();
    startCoroutine(indicatorSequence());
}

void InGameProperties::IndicatorArrowAt(std::string path) {
    GameObject* o = world().findByPath(path);
    // An unknown path is logged and then passed on as null, which clears the stored source and
    // shows no arrow.
    if (!o) logWarning("hud", str("IndicatorArrow: no object at \"", path, "\""));
    IndicatorArrow(o);
}

Task InGameProperties::indicatorSequence() {
    // Zombie mode suppresses only the display; pointArrow still keeps the angle up to date.
    if (mode() == "Zombie") co_return;
    co_await waitSeconds(0);
    if (RectTransform* arrow = indicator.get()) arrow->gameObject().setActive(true);
    co_await waitSeconds(2);
    // Overlapping hits: the first sequence to finish hides the arrow.
    if (RectTransform* arrow = indicator.get()) arrow->gameObject().setActive(false);
}

// incomingDir runs from the attacker to the player, so it is negated to point back at the
// attacker, and both vectors are flattened so that height does not matter. Example: forward (0, 0,
// 1) and incomingDir (-1, 0, 0) give o = (1, 0, 0), a dot product of 0 and so 90 degrees; the
// cross product is (0, 1, 0), which makes the sign positive: +90.
float InGameProperties::GetHitAngle(const Transform& player, Vec3 incomingDir) {
    Vec3 f = player.forward();
    f.y = 0;
    const Vec3 o(-incomingDir.x, 0.f, -incomingDir.z);
    // The root of the product of both squared lengths normalises the two vectors in one step, so
    // neither has to be of unit length.
    const double root = std::sqrt(double(glm::dot(f, f)) * double(glm::dot(o, o)));
    float unsignedAngle = 0;
    // With no usable length, as when the attacker stands exactly above the player, there is no
    // direction to measure. The angle stays 0 and the division is skipped.
    if (root >= 1e-15) {
        // Rounding can push the cosine just past 1 or -1, where acos would return NaN.
        const double c = std::clamp(double(glm::dot(f, o)) / root, -1.0, 1.0);
        unsignedAngle = static_cast<float>(std::acos(c) * 180.0 / 3.14159265358979323846);
    }
    const float sign = glm::dot(glm::cross(f, o), kUp) >= 0 ? 1.f : -1.f;
    // Straight behind is +180 whichever side rounding puts the cross product on.
    if (unsignedAngle >= 180.f) return 180.f;
    return sign * unsignedAngle;
}

void InGameProperties::pointArrow() {
    GameObject* other = otherTransform.get();
    GameObject* me = player.get();
    if (!other || !me) return;
    Vec3 d;
    if (useDirection) {
        // The source's facing is taken as the direction of the hit, so its position plays no part.
        d = other->transform().forward();
    } else {
        const Vec3 v = me->transform().position() - other->transform().position();
        const float len = glm::length(v);
        // Two objects at almost the same spot cannot be normalised. The zero vector makes
        // GetHitAngle return 0, which is straight ahead.
        d = len > 1e-5f ? v / len : Vec3(0.f);
    }
    angle = GetHitAngle(me->transform(), d);
    // On screen a positive UI rotation turns clockwise, the way the arrow turns toward the right.
    if (RectTransform* arrow = indicator.get()) arrow->rotation = angle;
}

// The arrow keeps turning with the player while it is up (and while hidden); a source destroyed
// later leaves it at its last angle.
void InGameProperties::update() { pointArrow(); }

// ---- Zombie feedback ----

void InGameProperties::EnemyAttackIndicator() { startCoroutine(enemyAttackSequence()); }

Task InGameProperties::enemyAttackSequence() {
    GameObject* parent = canvas.get();
    if (zombieHandSign.empty() || !parent) co_return;
    // Held by handle because the mark may be destroyed, for example along with its canvas, before
    // the wait ends.
    Handle<GameObject> mark(world().instantiate(zombieHandSign, Vec3(0.f), identityQuat(), &parent->transform()));
    if (!mark) co_return;
    PrefsStore* prefs = prefsOf(world());
    const bool mirrored = prefs && prefs->getInt(PrefKeys::Mirror) != 0;
    const int r = random().range(-20, 80);
    int x = random().range(115, 312);
    // The random offset is always positive, from 115 up, which keeps marks away from the middle.
    // The stored switch then decides the side: 200 stays 200 when mirrored and becomes -200
    // otherwise.
    if (!mirrored) x = -x;
    const int y = random().range(-70, 70);
    if (auto* rt = mark->getComponent<RectTransform>()) {
        // Counter-clockwise by r; the UI turns clockwise for positive angles and counts y downward.
        rt->rotation = -static_cast<float>(r);
        rt->anchoredPosition = Vec2(static_cast<float>(x), -static_cast<float>(y));
    }
    // The mark is turned and placed before it is switched on, so a template kept inactive first
    // appears in its final position.
    mark->setActive(true);
    if (RectTransform* tint = indicatorForZombies.get()) tint->gameObject().setActive(true);
    co_await waitSeconds(0.5f);
    if (RectTransform* tint = indicatorForZombies.get()) tint->gameObject().setActive(false);
    // Each strike has its own mark and removes only that one, so overlapping strikes do not take
    // away each other's marks.
    if (GameObject* m = mark.get()) world().destroy(*m);
}

void InGameProperties::KillIndicatorOn() {
    // Callers need not check the mode themselves: outside zombie mode the call does nothing.
    if (mode() != "Zombie") return;
    startCoroutine(killIndicatorSequence());
}

Task InGameProperties::killIndicatorSequence() {
    show(zombieKillIndicator, true);
    co_await waitSeconds(1);
    KillIndicatorOff();
}

void InGameProperties::KillIndicatorOff() { show(zombieKillIndicator, false); }

// ---- Hit picture, head hits and kills ----

void InGameProperties::BodyShotEffect() { startCoroutine(bodyShotSequence()); }

Task InGameProperties::bodyShotSequence() {
    // A copy of the handle, so the object hidden after the wait is the one shown here even if
    // bodyShotImg is pointed elsewhere meanwhile.
    Handle<GameObject> picture = bodyShotImg;
    if (GameObject* p = picture.get()) {
        if (Image* img = p->getComponent<Image>()) {
            // The list has to be checked first, since an empty one has no element to index. In
            // that case the object is still shown, with whatever sprite it already has.
            if (bodyImg.empty()) logWarning("hud", "BodyShotEffect: no pictures in bodyImg");
            else img->sprite = bodyImg[static_cast<size_t>(random().range(0, static_cast<int>(bodyImg.size())))];
        }
        p->setActive(true);
    }
    co_await waitSeconds(1.5f);
    show(picture, false);
}

// Nothing here removes the label, so the template has to bring its own removal, as a FloatingText
// does.
void InGameProperties::popCash(int amount) {
    GameObject* parent = canvas.get();
    if (cashPopup.empty() || !parent) return;
    GameObject* label = world().instantiate(cashPopup, Vec3(0.f), identityQuat(), &parent->transform());
    if (!label) return;
    if (Text* t = label->getComponentInChildren<Text>(true)) t->text = "+" + std::to_string(amount);
}

void InGameProperties::HeadShotEvent() {
    totalHeadShot += 1;
    setTexts(headShot, totalHeadShot);
    // Worked out from the count rather than added up, so the two cannot drift apart: 3 head hits
    // give 300.
    headShotCash = totalHeadShot * 100;
    if (SoundController* sound = SoundController::instance(world())) sound->playFromPool(AudioType::HeadShot);
    BodyShotEffect();
    // The stored count grows across levels; StatsValueNull resets only the level's own count.
    if (PrefsStore* prefs = prefsOf(world())) addToStoredInt(*prefs, PrefKeys::HeadShot, 1);
    popCash(100);
}

void InGameProperties::BodyShotEvent() {
    PrefsStore* prefs = prefsOf(world());
    // The weapon sets isBodyShot before the hit, and it is not changed here. With two body kills
    // and one head kill, totalBodyShot is 2, bodyShotCash is 100 and bodyShotIndex is 3.
    if (isBodyShot) {
        totalBodyShot += 1;
        if (prefs) addToStoredInt(*prefs, PrefKeys::BodyShot, 1);
        setTexts(bodyShot, totalBodyShot);
        bodyShotCash = totalBodyShot * 50;
        if (SoundController* sound = SoundController::instance(world())) sound->playFromPool(AudioType::BodyShot);
        BodyShotEffect();
        popCash(50);
    }
    // A kill whose last hit was to the head counts here too, but its cash came with the head hits.
    bodyShotIndex += 1;
    if (prefs) addToStoredInt(*prefs, PrefKeys::totalKill, 1);
    if (Text* t = currentKill.get()) t->text = std::to_string(bodyShotIndex);
}

// ---- Kill reward ----

void InGameProperties::Stats() {
    // With 3 head hits and 2 body kills this is 300 + 100 + 500 = 900. A level without any hits
    // still earns 500.
    killRewardIndex = Cash::saturatingAdd(Cash::saturatingAdd(headShotCash, bodyShotCash), 500);
    setTexts(killReward, killRewardIndex);
    // Shows in advance what doubling would bring, 1800 for a reward of 900. Nothing of it is paid
    // here.
    if (LevelsController* levels = LevelsController::Instance(world()))
        if (Text* t = levels->doubleCash.get()) t->text = std::to_string(Cash::saturatingAdd(killRewardIndex, killRewardIndex));
    // Every call adds the reward to the stored cash again, so a level's end must call Stats just
    // once.
    if (PrefsStore* prefs = prefsOf(world())) Cash::add(*prefs, killRewardIndex);
}

void InGameProperties::GetDoubleCash() {
    // Set before the ad is requested, so the flag is already in place however soon the ad pays
    // out.
    rewardOnLevelComplete = true;  // the ads controller calls DoubleRewards when the ad pays out
    if (AdsController* ads = AdsController::Instance(world())) {
        ads->AdLocation(AdsLocation::Rewarded_DoubleReward);
        ads->ShowRewarded();
    }
}

void InGameProperties::DoubleRewards() {
    doubleReward = Cash::saturatingAdd(killRewardIndex, killRewardIndex);
    // Stats has already paid the reward once, so only one more share is added although the text
    // shows the double: 900 before, 900 now, 1800 on screen.
    if (PrefsStore* prefs = prefsOf(world())) Cash::add(*prefs, killRewardIndex);
    // Only the first of the reward texts changes to the doubled sum. The check is needed because
    // front() on an empty vector is undefined.
    if (!killReward.empty())
        if (Text* t = killReward.front().get()) t->text = std::to_string(doubleReward);
    rewardOnLevelComplete = false;
    // The reward is doubled once: the button takes no more taps and stops drawing attention.
    if (LevelsController* levels = LevelsController::Instance(world()))
        if (GameObject* button = levels->doubleRewarded.get()) {
            // Button and animator are handled separately, so a button object without an animator
            // is still locked.
            if (auto* b = button->getComponent<Button>()) b->interactable = false;
            if (auto* a = button->getComponent<Animator>()) a->setEnabled(false);
        }
}

// ---- Crosshair and reload ----

void InGameProperties::playCrosshairState(const char* state) {
    Animator* a = crossHairAnimator.get();
    if (!a) return;
    // Asked every frame: a state already playing carries on rather than starting over.
    if (a->getCurrentAnimatorStateInfo().isName(state) && !a->isInTransition()) return;
    // Also reached when the named state is current but a transition is running, since the animator
    // may already be leaving that state.
    a->play(state);
}

void InGameProperties::CrossHairZoomOut() { playCrosshairState("ZoomOut"); }
void InGameProperties::CrossHairZoomIn() { playCrosshairState("ZoomIn"); }

// Colour and hit marker change together, and CrossAimColor undoes both. Both methods set absolute
// values, so repeating a call every frame does no harm.
void InGameProperties::CrossAssistColor() {
    for (const auto& h : crossHair)
        if (Image* img = h.get()) img->color = enemyPointColor;
    show(hitMarker, true);
}

void InGameProperties::CrossAimColor() {
    for (const auto& h : crossHair)
        if (Image* img = h.get()) img->color = normelColor;
    show(hitMarker, false);
}

// Switches the image objects and leaves their colour alone, so the crosshair returns in the colour
// it was last given.
void InGameProperties::CrosshairEnable() {
    for (const auto& h : crossHair)
        if (Image* img = h.get()) img->gameObject().setActive(true);
}

void InGameProperties::CrosshairDisable() {
    for (const auto& h : crossHair)
        if (Image* img = h.get()) img->gameObject().setActive(false);
}

// Needs a matching ReloadEnd, also when a reload is broken off: until then the pointer stays
// hidden and, in team deathmatch, the match goes on holding back a death.
void InGameProperties::ReloadStart() {
    show(reloadTime, true);
    show(crossHairPointer, false);
    isReloadTime = true;
    // In team deathmatch a death during the reload waits for its end.
    if (mode() == "TeamDeath")
        if (TeamDeathManager* match = TeamDeathManager::Instance(world())) match->isReload = true;
}

void InGameProperties::ReloadEnd() {
    show(reloadTime, false);
    show(crossHairPointer, true);
    isReloadTime = false;
    if (mode() == "TeamDeath")
        if (TeamDeathManager* match = TeamDeathManager::Instance(world())) match->isReload = false;
}

void InGameProperties::CollectItem() {
    AudioSource* s = pickupSound_.get();
    if (!s) return;
    // Switched-off effects silence the pick-up too.
    PrefsStore* prefs = prefsOf(world());
    // Read at each pick-up, so a changed setting counts from the next item on. Without a store the
    // volume is 0 as well.
    s->volume = prefs && prefs->getInt(PrefKeys::SfxVolume) == 1 ? 1.f : 0.f;
    s->play();
}

// ---- Settings panel ----

void InGameProperties::AutoShootStatus() {
    PrefsStore* prefs = prefsOf(world());
    if (!prefs) return;
    // With no choice stored yet, this writes 1, automatic fire on. The read below then finds that
    // 1 and takes the same branch.
    if (!prefs->hasKey(PrefKeys::AutoShoot)) AutoShoot_Off();
    // The method names run opposite to the stored value: AutoShoot_Off stores 1 and AutoShoot_On
    // stores 0. Swapping the branches would flip the player's setting at every level start.
    if (storedSwitch(*prefs, PrefKeys::AutoShoot)) AutoShoot_Off();
    else AutoShoot_On();
}

void InGameProperties::AutoShoot_Off() {
    if (PrefsStore* prefs = prefsOf(world())) prefs->setInt(PrefKeys::AutoShoot, 1);
    show(autoShootOn, true);
    show(autoShootOff, false);
}

void InGameProperties::AutoShoot_On() {
    if (PrefsStore* prefs = prefsOf(world())) prefs->setInt(PrefKeys::AutoShoot, 0);
    show(autoShootOn, false);
    show(autoShootOff, true);
}

// Reuses the button methods to set the markers, which also writes the value just read back to the
// store unchanged.
void InGameProperties::ChangeSfxVolume() {
    PrefsStore* prefs = prefsOf(world());
    if (!prefs) return;
    if (storedSwitch(*prefs, PrefKeys::SfxVolume)) SfxVolumeOn();
    else SfxVolumeOff();
    if (SoundController* sound = SoundController::instance(world()))
        sound->sfxVolumeChanged(prefs->getInt(PrefKeys::SfxVolume));
}

// Store, markers and sound controller are each skipped on their own when absent, so the choice is
// kept even in a scene without a sound controller.
void InGameProperties::SfxVolumeOn() {
    if (PrefsStore* prefs = prefsOf(world())) prefs->setInt(PrefKeys::SfxVolume, 1);
    show(soundOn, true);
    show(soundOff, false);
    if (SoundController* sound = SoundController::instance(world())) sound->sfxVolumeChanged(1);
}

void InGameProperties::SfxVolumeOff() {
    if (PrefsStore* prefs = prefsOf(world())) prefs->setInt(PrefKeys::SfxVolume, 0);
    show(soundOn, false);
    show(soundOff, true);
    if (SoundController* sound = SoundController::instance(world())) sound->sfxVolumeChanged(0);
}

// Follows the same path as the effects switch but with its own key and markers, so music and
// effects are switched independently.
void InGameProperties::ChangeMusicVolume() {
    PrefsStore* prefs = prefsOf(world());
    if (!prefs) return;
    if (storedSwitch(*prefs, PrefKeys::MusicVolume)) MusicVoluneOn();
    else MusicVoluneOff();
    if (SoundController* sound = SoundController::instance(world()))
        sound->musicVolumeChanged(prefs->getInt(PrefKeys::MusicVolume));
}

void InGameProperties::MusicVoluneOn() {
    if (PrefsStore* prefs = prefsOf(world())) prefs->setInt(PrefKeys::MusicVolume, 1);
    show(musicOn, true);
    show(musicOff, false);
    if (SoundController* sound = SoundController::instance(world())) sound->musicVolumeChanged(1);
}

void InGameProperties::MusicVoluneOff() {
    if (PrefsStore* prefs = prefsOf(world())) prefs->setInt(PrefKeys::MusicVolume, 0);
    show(musicOn, false);
    show(musicOff, true);
    if (SoundController* sound = SoundController::instance(world())) sound->musicVolumeChanged(0);
}

void InGameProperties::GraphicsQualityStatus() {
    PrefsStore* prefs = prefsOf(world());
    if (!prefs) return;
    // A missing key reads 0, and the store reads a value outside 0-2 as 0 too (with one line).
    switch (prefs->getInt(PrefKeys::Quality)) {
        case 0: QualityLow(); break;
        case 1: QualityMedium(); break;
        case 2: QualityHard(); break;
        default: break;
    }
}

// Applies the level in three places: the engine's settings, the store for the next start, and the
// tick on the panel. The level has to fit both the cases in GraphicsQualityStatus and the order of
// graphicsTick, or the next start would pick a different quality.
void InGameProperties::setQuality(int level) {
    if (auto* q = world().service<QualitySettings>()) q->setQualityLevel(level);
    if (PrefsStore* prefs = prefsOf(world())) prefs->setInt(PrefKeys::Quality, level);
    QualityCheck(level);
}

void InGameProperties::QualityLow() { setQuality(PrefDefaults::QualityLow); }
void InGameProperties::QualityMedium() { setQuality(PrefDefaults::QualityMedium); }
void InGameProperties::QualityHard() { setQuality(PrefDefaults::QualityHigh); }

void InGameProperties::QualityCheck(int indexQuality) {
    // All ticks go off before one is lit, so at most one shows. An index out of range leaves none
    // lit.
    for (const auto& tick : graphicsTick) show(tick, false);
    // The negative check has to come before the cast below, which would turn -1 into a huge index.
    // With three ticks, 0 to 2 pass and 3 is logged.
    if (indexQuality < 0 || indexQuality >= static_cast<int>(graphicsTick.size())) {
        logError("hud", str("QualityCheck: no tick ", indexQuality, " (the panel has ", graphicsTick.size(), ")"));
        return;
    }
    show(graphicsTick[static_cast<size_t>(indexQuality)], true);
}

// Covers movement speed and touch sensitivity only; sound, music, quality and automatic fire keep
// their values.
void InGameProperties::SettingReset() {
    PrefsStore* prefs = prefsOf(world());
    if (!prefs) return;
    // The stored values go back to their defaults and take effect at once. The sliders are set
    // without firing their change events, so the "chosen" markers stay as they were.
    prefs->setFloat(PrefKeys::PlayerMove_Speed, PrefDefaults::PlayerMove_Speed);
    // Read back rather than taken from the default, so the game runs with the value the store
    // really holds.
    const float speed = prefs->getFloat(PrefKeys::PlayerMove_Speed);
    if (playercontroller* pc = playerController.get()) {
        // All three speeds are set together, so the reset also takes hold while the player is
        // moving or running.
        pc->normalspeed = pc->speed = pc->runspeed = speed;
        if (Slider* bar = pc->MovementSpeedBar.get()) bar->setValueWithoutNotify(speed);
        // Comes after the slider is set, because the label is made from the slider's own value
        // where there is one. That way the two cannot disagree.
        if (Text* label = pc->MoveSpeedValue.get())
            label->text = sliderPercentLabel(pc->MovementSpeedBar ? pc->MovementSpeedBar->value() : speed);
    }
    prefs->setFloat(PrefKeys::TouchSens, PrefDefaults::TouchSens);
    const float sens = prefs->getFloat(PrefKeys::TouchSens);
    // The default has been stored by now, so a scene without this object still keeps the reset.
    if (playerrotate* look = playerrotate::Instance(world())) {
        look->normalSens = sens;
        if (Slider* bar = look->SensitivityBar.get()) bar->setValueWithoutNotify(sens);
        if (Text* label = look->SensPercenetage.get())
            label->text = sliderPercentLabel(look->SensitivityBar ? look->SensitivityBar->value() : sens);
    }
}

// ---- Reflection ----

void InGameProperties::reflect(Reflector<InGameProperties>& r) {
    using H = InGameProperties;
    // The strings are the names by which outside users find these members, so renaming a member
    // should leave its string alone. "IndicatorArrow" is bound to the form that takes a path,
    // since text input cannot supply an object pointer. Object handles and lists are not
    // registered.
    r.field("useDirection", &H::useDirection)
        .field("angle", &H::angle)
        .field("zombieHandSign", &H::zombieHandSign)
        .field("normelColor", &H::normelColor)
        .field("enemyPointColor", &H::enemyPointColor)
        .field("isReloadTime", &H::isReloadTime)
        .field("totalHeadShot", &H::totalHeadShot)
        .field("headShotCash", &H::headShotCash)
        .field("totalBodyShot", &H::totalBodyShot)
        .field("bodyShotCash", &H::bodyShotCash)
        .field("bodyShotIndex", &H::bodyShotIndex)
        .field("killRewardIndex", &H::killRewardIndex)
        .field("doubleReward", &H::doubleReward)
        .field("isBodyShot", &H::isBodyShot)
        .field("rewardOnLevelComplete", &H::rewardOnLevelComplete)
        .field("cashPopup", &H::cashPopup)
        .op("IndicatorArrow", &H::IndicatorArrowAt)
        .op("EnemyAttackIndicator", &H::EnemyAttackIndicator)
        .op("KillIndicatorOn", &H::KillIndicatorOn)
        .op("KillIndicatorOff", &H::KillIndicatorOff)
        .op("HeadShotEvent", &H::HeadShotEvent)
        .op("BodyShotEvent", &H::BodyShotEvent)
        .op("BodyShotEffect", &H::BodyShotEffect)
        .op("CrossHairZoomOut", &H::CrossHairZoomOut)
        .op("CrossHairZoomIn", &H::CrossHairZoomIn)
        .op("CrossAssistColor", &H::CrossAssistColor)
        .op("CrossAimColor", &H::CrossAimColor)
        .op("CrosshairEnable", &H::CrosshairEnable)
        .op("CrosshairDisable", &H::CrosshairDisable)
        .op("ReloadStart", &H::ReloadStart)
        .op("ReloadEnd", &H::ReloadEnd)
        .op("CollectItem", &H::CollectItem)
        .op("Stats", &H::Stats)
        .op("DoubleRewards", &H::DoubleRewards)
        .op("GetDoubleCash", &H::GetDoubleCash)
        .op("AutoShoot_On", &H::AutoShoot_On)
        .op("AutoShoot_Off", &H::AutoShoot_Off)
        .op("SfxVolumeOn", &H::SfxVolumeOn)
        .op("SfxVolumeOff", &H::SfxVolumeOff)
        .op("MusicVoluneOn", &H::MusicVoluneOn)
        .op("MusicVoluneOff", &H::MusicVoluneOff)
        .op("QualityLow", &H::QualityLow)
        .op("QualityMedium", &H::QualityMedium)
        .op("QualityHard", &H::QualityHard)
        .op("SettingReset", &H::SettingReset)
        .op("ScreenFadeIn", &H::ScreenFadeIn)
        .op("AutoShootStatus", &H::AutoShootStatus)
        .op("StatsValueNull", &H::StatsValueNull)
        .op("ChangeSfxVolume", &H::ChangeSfxVolume)
        .op("ChangeMusicVolume", &H::ChangeMusicVolume)
        .op("GraphicsQualityStatus", &H::GraphicsQualityStatus)
        .op("QualityCheck", &H::QualityCheck);
}
