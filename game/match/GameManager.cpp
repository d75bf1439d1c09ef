/*
 * Runs a match from the stored mode and level to its result. start() resolves both and lays out
 * the scene; after that the first call to GameComplete() or GameFail() sets resultDecided_ and
 * starts a coroutine that shows the effect, waits, opens the result panel and stops game time. The
 * buttons that leave the scene go through beginLoading(), which has to set time running again
 * before it waits. Panel changes pass through EnableReference(), so the panel on screen and the
 * state of the player's look change together.
 */
#include "game/match/GameManager.h"

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/device/device.h"
#include "engine/input/input.h"
#include "engine/prefs/prefs_service.h"
#include "engine/render/render_settings.h"
#include "engine/ui/graphic.h"
#include "engine/ui/panels.h"
#include "game/ads/AdsController.h"
#include "game/analytics/AnalyticsManager.h"
#include "game/core/SoundController.h"
#include "game/hud/InGameProperties.h"
#include "game/match/LevelManager.h"
#include "game/match/LevelsController.h"
#include "game/match/MatchModes.h"
#include "game/player/camerarotate.h"
#include "game/player/playercontroller.h"
#include "game/player/playerrotate.h"
#include "game/weapons/weaponselector.h"

using namespace fl;

namespace {
constexpr int kLevelStartGrenades = 10;
constexpr int kMenuScene = 1;
}  // namespace

// ---- the accessor ----

GameManager* GameManager::Instance(World& world) {
    if (GameManager* cached = world.cachedInstance<GameManager>()) return cached;
    GameManager* found = world.findObjectOfType<GameManager>();
    world.cacheInstance(found);
    return found;
}

// The mode is looked up in the preferences on each call and not kept, so a change to the stored
// mode during a match also changes what Next() and the level end work with. Without a store, or
// when no row matches, the result is null and callers skip their mode-specific steps.
const match::ModeInfo* GameManager::mode() const {
    PrefsStore* prefs = prefsOf(world());
    return prefs ? match::storedMode(*prefs) : nullptr;
}

// ---- lifecycle ----

void GameManager::start() {
    time().setTimeScale(1);
    PrefsStore* prefs = prefsOf(world());
    const match::ModeInfo* m = mode();
    // Set before the early return below, because lateUpdate(), GameComplete() and silenceZombies()
    // read this flag whichever way start() ends.
    zombieMode_ = prefs && prefs->getString(PrefKeys::Mode) == match::kZombie;
    // Team deathmatch, or a mode or environment no row knows: only the ads' gameplay flag and banner.
    if (!m || !prefs) {
        startAds();
        return;
    }

    const int stored = prefs->getInt(m->keys->levelKey);
    // An out-of-range level is logged and played as the clamped one; the stored preference itself
    // is not corrected here.
    currentLevel = match::clampLevel(*m, stored);
    if (currentLevel != stored)
        logError("match", str("GameManager: \"", m->keys->levelKey, "\" is ", stored, ", outside 1-", m->lastLevel(),
                              " of ", m->analyticsName, "; playing level ", currentLevel));

    if (m->soldierLevels) {
        if (currentLevel == m->lastLevel()) setShown(nextState, false);
        LevelsController* levels = LevelsController::Instance(world());
        if (const Enemy* level = levels ? levels->record(currentLevel) : nullptr) {
            // Shipment's table turns the player by its own angle; the others by the spawn's facing.
            const bool shipment = m->campaignMode == "Shipment";
            const float yaw = shipment ? level->playerRotationAngle : level->playerSpwanPosition.yaw;
            if (playercontroller* player = playerController.get()) {
                player->transform().setPosition(level->playerSpwanPosition.position);
                player->transform().setRotation(angleAxis(yaw, kUp));  // no visible turn on the first frame
            }
            // The look component holds a yaw of its own, so it gets the same angle as the
            // transform and the two start in agreement.
            if (playerrotate* look = playerrotate::Instance(world())) look->rotationX = yaw;
            if (Text* kills = totalKill.get()) kills->text = std::to_string(level->enemiesType.size());
        } else {
            logError("match", "GameManager: no level table in the scene; the player stays where the scene put them");
        }
        if (m->openingSound) playSound(*m->openingSound);
        if (weaponselector* arsenal = weaponselector::Instance(world())) arsenal->grenade = kLevelStartGrenades;
    } else if (zombieMode_ && currentLevel == m->lastLevel()) {
        // Zombie mode places the player and sets its kill target itself.
        setShown(nextState, false);
    }

    EnableReference(kGameplayPanel);
    // Zombie mode takes its number from LevelZombie, the key LevelManager::setUpZombieMode() also
    // reads, so both managers work on the same level. This has to come before the label and the
    // analytics call, which use currentLevel.
    if (zombieMode_) currentLevel = match::clampLevel(*m, prefs->getInt(PrefKeys::LevelZombie));
    if (Text* number = levelNumber.get()) number->text = std::to_string(currentLevel);
    if (AnalyticsManager* analytics = AnalyticsManager::Instance(world())) analytics->LevelStart(m->analyticsName, currentLevel);
    startAds();
}

void GameManager::startAds() {
    if (AdsController* ads = AdsController::Instance(world())) {
        ads->gameplay = true;
        ads->ShowBanner();
    }
}

void GameManager::showInterstitial(AdsLocation placement) {
    if (AdsController* ads = AdsController::Instance(world())) {
        ads->AdLocation(placement);
        ads->Show_InterstitialMain();
    }
}

void GameManager::update() {
    Input* input = world().service<Input>();
    // Once the result is decided the key must do nothing: Resume() would set time running and
    // replace the result panel with the gameplay HUD.
    if (!input || !input->getKeyDown(Key::P) || resultDecided_) return;
    if (showing(kGameplayPanel)) Pause();
    else if (showing(kPausePanel)) Resume();
}

// An index past the end of Reference, or an entry with an empty handle, counts as hidden. The
// panel must not be negative, as only the upper bound is tested.
bool GameManager::showing(int panel) const {
    return panel < static_cast<int>(Reference.size()) && Reference[static_cast<size_t>(panel)].get() &&
           Reference[static_cast<size_t>(panel)]->activeSelf();
}

void GameManager::lateUpdate() {
    if (zombieMode_) return;
    // The angle is the clock reading itself, for example 90 when time() is 90, so nothing is
    // accumulated from frame to frame.
    if (RenderSettings* look = world().service<RenderSettings>()) look->skybox.setFloat("_Rotation", time().time());
}

// ---- level end ----

void GameManager::GameComplete() {
    if (resultDecided_) {
        logWarning("match", "GameManager.GameComplete: the level is already decided; ignored");
        return;
    }
    // Set before progress and reward, so a second call during the seconds before the panel opens
    // cannot record or pay again.
    resultDecided_ = true;
    // Without a mode row the progress, reward and analytics are skipped, but the victory sequence
    // below still runs.
    if (const match::ModeInfo* m = mode()) {
        if (PrefsStore* prefs = prefsOf(world())) match::recordProgress(*prefs, *m, currentLevel);
        // The HUD pays the level's reward; zombie mode pays its own.
        if (!zombieMode_) payReward();
        if (AnalyticsManager* analytics = AnalyticsManager::Instance(world())) analytics->LevelComplete(m->analyticsName, currentLevel);
    }
    startCoroutine(victorySequence());
}

// The complete panel opens 5.5 seconds of game time after the win: 2 before the effect, 2.5 with
// the effect running, then 1 more in completeSequence().
Task GameManager::victorySequence() {
    co_await waitSeconds(2.f);
    setShown(winEffect, true);
    pauseMusic();
    silenceZombies();
    playSound(AudioType::LevelCompleteAudio);
    co_await waitSeconds(2.5f);
    co_await completeSequence();
}

Task GameManager::completeSequence() {
    co_await waitSeconds(1.f);
    EnableReference(kCompletePanel);
    setShown(winEffect, false);
    // Time stops only after the last wait, because waitSeconds() counts game time and would not
    // finish at scale 0.
    time().setTimeScale(0);
    showInterstitial(AdsLocation::Interstitial_LevelComplete);
}

void GameManager::GameFail() {
    if (resultDecided_) {
        logWarning("match", "GameManager.GameFail: the level is already decided; ignored");
        return;
    }
    resultDecided_ = true;
    // Unlike a win, a defeat has its sound and effect at once; only the panel waits, for 2 seconds
    // in defeatSequence().
    pauseMusic();
    silenceZombies();
    playSound(AudioType::LevelFailAudio);
    setShown(defeatEffect, true);
    startCoroutine(defeatSequence());
}

Task GameManager::defeatSequence() {
    co_await waitSeconds(2.f);
    EnableReference(kFailPanel);
    setShown(defeatEffect, false);
    payReward();  // a lost level still pays for its kills
    if (const match::ModeInfo* m = mode())
        if (AnalyticsManager* analytics = AnalyticsManager::Instance(world())) analytics->LevelFail(m->analyticsName, currentLevel);
    showInterstitial(AdsLocation::Interstitial_LevelFail);
    time().setTimeScale(0);
}

// ---- buttons ----

void GameManager::Pause() {
    EnableReference(kPausePanel);
    showInterstitial(AdsLocation::Interstitial_Pause);
    // Stopping game time also holds every coroutine that sits in waitSeconds() until Resume() sets
    // the scale back to 1.
    time().setTimeScale(0);
}

void GameManager::Resume() {
    time().setTimeScale(1);
    EnableReference(kGameplayPanel);
}

void GameManager::StartMission() { Resume(); }

// The -1 is never used as an index: loadingSequence() prefers a non-empty scene name and falls
// back to the index only when the name is empty.
void GameManager::Restart() { beginLoading(-1, world().activeScene().name); }

void GameManager::Home() { beginLoading(kMenuScene); }

void GameManager::Next() {
    const match::ModeInfo* m = mode();
    PrefsStore* prefs = prefsOf(world());
    if (!m || !prefs) return;
    // The next scene's start() reads this key, so the new level travels through the preferences:
    // after level 4 it stores 5. It must be written before loading begins.
    prefs->setInt(m->keys->levelKey, currentLevel + 1);
    beginLoading(m->sceneIndex);
}

void GameManager::CustomLink(std::string link) {
    if (Device* device = deviceOf(world())) device->openAddress(link);
}

void GameManager::EnableReference(int index) {
    showOnlyPanel(Reference, index, "match");
    // Over a panel the pointer is for its buttons: the look lets the cursor go, and takes it back
    // with the gameplay HUD.
    releaseLook(index != kGameplayPanel);
}

void GameManager::ResultShownElsewhere() {
    // This also makes later GameComplete() and GameFail() calls return early, so this class adds
    // no panel or reward of its own.
    resultDecided_ = true;
    releaseLook(true);
}

void GameManager::releaseLook(bool release) {
    // Yaw and pitch belong to separate components, and both have to be told; stopping one alone
    // would leave the view turning on the other axis.
    if (playerrotate* yaw = playerrotate::Instance(world())) yaw->stop = release;
    if (camerarotate* pitch = camerarotate::Instance(world())) pitch->stop = release;
}

void GameManager::beginLoading(int buildIndex, std::string sceneName) {
    startCoroutine(loadingSequence(buildIndex, std::move(sceneName)));
}

// Both parameters are taken by value because the coroutine outlives the call that started it and
// needs the name after the wait.
Task GameManager::loadingSequence(int buildIndex, std::string sceneName) {
    // The pause and result screens leave the scale at 0, where the wait below would never end and
    // the scene would not load.
    time().setTimeScale(1);
    EnableReference(kLoadingPanel);
    co_await waitSeconds(kLoadingSeconds);
    if (sceneName.empty()) world().loadScene(buildIndex);
    else world().loadScene(sceneName);
}

// ---- helpers ----

void GameManager::setShown(const Handle<GameObject>& object, bool shown) {
    if (GameObject* o = object.get()) o->setActive(shown);
}

void GameManager::payReward() {
    if (InGameProperties* hud = InGameProperties::Instance(world())) hud->Stats();
}

void GameManager::pauseMusic() {
    if (SoundController* sound = SoundController::instance(world())) sound->StopMusic();
}

void GameManager::silenceZombies() {
    if (!zombieMode_) return;
    // Only the audio source is disabled; the loop in LevelManager::SetZombieVoices() is not
    // stopped from here.
    if (LevelManager* level = LevelManager::Instance(world()))
        if (AudioSource* voices = level->zombieAudio.get()) voices->setEnabled(false);
}

void GameManager::playSound(AudioType type) {
    if (SoundController* sound = SoundController::instance(world())) sound->playFromPool(type);
}

void GameManager::reflect(Reflector<GameManager>& r) {
    r.field("currentLevel", &GameManager::currentLevel)
        .field("resultDecided", &GameManager::resultDecided_)
        .op("GameComplete", &GameManager::GameComplete)
        .op("GameFail", &GameManager::GameFail)
        .op("Pause", &GameManager::Pause)
        .op("Resume", &GameManager::Resume)
        .op("StartMission", &GameManager::StartMission)
        .op("Restart", &GameManager::Restart)
        .op("Home", &GameManager::Home)
        .op("Next", &GameManager::Next)
        .op("CustomLink", &GameManager::CustomLink)
        .op("EnableReference", &GameManager::EnableReference);
}
