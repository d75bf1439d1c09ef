/*
 * Sets up and scores a zombie match; in other modes it only changes the fog and the camera
 * background. setUpZombieMode() settles currentLevel first, because the per-level tables are
 * indexed through it. During play BodyShot() counts kills and zombieHealth() supplies the level's
 * health value. SetFixedZombieLevelsCash() then pays the reward and remembers it in totalReward,
 * which DoubleRewardZombie() needs in order to pay the same amount again.
 */
#include "game/match/LevelManager.h"

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs_service.h"
#include "engine/render/render_components.h"
#include "engine/render/render_settings.h"
#include "engine/anim/animator.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "game/ads/AdsController.h"
#include "game/core/Cash.h"
#include "game/core/PrefKeys.h"
#include "game/match/GameManager.h"
#include "game/match/MatchModes.h"
#include "game/player/playercontroller.h"
#include "game/player/playerrotate.h"
#include "game/weapons/weaponselector.h"

using namespace fl;

namespace {

void setShown(const Handle<GameObject>& h, bool shown) {
    if (GameObject* o = h.get()) o->setActive(shown);
}

void setText(const Handle<Text>& h, int value) {
    if (Text* t = h.get()) t->text = std::to_string(value);
}

}  // namespace

// ---- The accessor ----

LevelManager* LevelManager::Instance(World& world) { return world.findObjectOfType<LevelManager>(); }

// ---- Lifecycle ----

void LevelManager::start() {
    PrefsStore* prefs = prefsOf(world());
    if (prefs && prefs->getString(PrefKeys::Mode) == match::kZombie) {
        setUpZombieMode();
        return;
    }
    // Another mode in this scene: no fog, and the player's camera draws the sky.
    if (RenderSettings* look = world().service<RenderSettings>()) look->fog = false;
    if (Camera* cam = playerCam.get()) cam->clearFlags = CameraClear::Sky;
}

// Finds the current level's entry in a per-level table. A table too short for the level is logged
// by name and gives null, so the caller skips just that step. The pointer leads into the vector
// and is valid only while the vector is not resized.
template <class T>
const T* LevelManager::levelEntry(const std::vector<T>& table, const char* name) {
    const int i = levelIndex();
    if (i >= 0 && i < static_cast<int>(table.size())) return &table[static_cast<size_t>(i)];
    logError("match", str("LevelManager: ", name, " has no entry for zombie level ", currentLevel, " (", table.size(),
                          " entries); skipped"));
    return nullptr;
}

void LevelManager::setUpZombieMode() {
    // Dereferenced without a test because start() calls this only after it has found the store.
    PrefsStore& prefs = *prefsOf(world());
    setShown(zombieController, true);
    // Hiding comes before showing, so an object listed in both tables ends up visible.
    for (const auto& o : disableObj) setShown(o, false);
    for (const auto& o : enableObjects) setShown(o, true);

    const int stored = prefs.getInt(PrefKeys::LevelZombie);
    const match::ModeInfo* mode = match::findMode(match::kZombie, "");
    // If the mode table has no zombie row the stored number is used as it is, and the bounds check
    // in levelEntry() deals with a level outside the tables.
    currentLevel = mode ? match::clampLevel(*mode, stored) : stored;
    if (currentLevel != stored)
        logError("match", str("LevelManager: \"LevelZombie\" is ", stored, "; playing zombie level ", currentLevel));

    if (const Handle<GameObject>* layout = levelEntry(levelsList, "levelsList")) setShown(*layout, true);

    playercontroller* player = nullptr;
    if (GameManager* manager = gameManager.get()) player = manager->playerController.get();
    if (const Handle<GameObject>* spawn = levelEntry(playerSpwanPosition, "playerSpwanPosition"); spawn && spawn->get() && player)
        player->transform().setPosition((*spawn)->transform().position());
    // Position and yaw come from separate tables and are applied separately, so a missing entry in
    // one does not cancel the other.
    if (const float* yaw = levelEntry(playerRotationAngle, "playerRotationAngle")) {
        if (player) player->transform().setRotation(angleAxis(*yaw, kUp));  // no visible turn on the first frame
        if (playerrotate* look = playerrotate::Instance(world())) look->rotationX = *yaw;
    }
    if (const int* target = levelEntry(totalZombie, "totalZombie")) setText(totalKillText, *target);
    if (weaponselector* arsenal = weaponselector::Instance(world())) arsenal->grenade = kLevelStartGrenades;

    startCoroutine(ZombieModeStartHeading());
    if (zombieVoices.size() >= 2 && zombieAudio.get()) startCoroutine(SetZombieVoices());
    else logError("match", str("LevelManager: the zombie voices need two clips and a source (", zombieVoices.size(),
                               " clips); the level plays without them"));
}

// ---- Operations ----

Task LevelManager::ZombieModeStartHeading() {
    // Real seconds keep the heading on schedule even while game time is stopped: it appears after
    // 3 seconds and goes after 5.
    co_await waitRealSeconds(3.f);
    setShown(ZombieModeStart, true);
    co_await waitRealSeconds(2.f);
    setShown(ZombieModeStart, false);
}

Task LevelManager::SetZombieVoices() {
    while (true) {
        co_await waitSeconds(4.f);
        // The source and clips are tested again after each wait, since either may have changed
        // meanwhile. One round lasts 4 + 7 + 8 = 19 seconds of game time, so the first clip plays
        // at 4 and 23 seconds and the second at 11 and 30.
        if (AudioSource* a = zombieAudio.get(); a && zombieVoices.size() >= 2) a->playOneShot(zombieVoices[0]);
        co_await waitSeconds(7.f);
        if (AudioSource* a = zombieAudio.get(); a && zombieVoices.size() >= 2) a->playOneShot(zombieVoices[1]);
        co_await waitSeconds(8.f);
    }
}

void LevelManager::BodyShot() {
    ++currentZombieKill;
    setText(currentKill, currentZombieKill);
}

void LevelManager::SetFixedZombieLevelsCash() {
    const int* cash = levelEntry(levelsCash, "levelsCash");
    if (!cash) return;
    // Each call pays, so this must run once per won level. A missing table entry returns above,
    // leaving the balance, totalReward and the labels as they were.
    if (PrefsStore* prefs = prefsOf(world())) Cash::add(*prefs, *cash);
    totalReward = *cash;
    setText(doubleRewardText, totalReward);
    setText(doubleRewardedText, Cash::saturatingAdd(totalReward, totalReward));
}

void LevelManager::GetDoubleReward() {
    // Set before the advert is requested, so the flag already holds when the payout comes back.
    isRewarded = true;  // the ads controller calls DoubleRewardZombie when the advert pays out
    if (AdsController* ads = AdsController::Instance(world())) {
        ads->AdLocation(AdsLocation::Rewarded_DoubleReward);
        ads->ShowRewarded();
    }
}

void LevelManager::DoubleRewardZombie() {
    setText(doubleRewardText, Cash::saturatingAdd(totalReward, totalReward));
    // The first payment was made in SetFixedZombieLevelsCash(), so only the same amount is added
    // here: a reward of 500 has paid 500 already, gets 500 more, and the label shows 1000.
    // SetFixedZombieLevelsCash() must therefore have run first.
    if (PrefsStore* prefs = prefsOf(world())) Cash::add(*prefs, totalReward);
    if (GameObject* button = doubleRewarded.get()) {
        // Disabling the button keeps the player from asking for the doubling again after it has
        // been paid.
        if (auto* b = button->getComponent<Button>()) b->interactable = false;
        if (auto* a = button->getComponent<Animator>()) a->setEnabled(false);
    }
}

// ---- ZombieLevel ----

std::optional<int> LevelManager::zombieHealth() {
    if (currentLevel <= 0) return std::nullopt;  // not a zombie match: zombies keep their own
    const int i = levelIndex();
    if (i < static_cast<int>(ZombiesHealth.size())) return ZombiesHealth[static_cast<size_t>(i)];
    if (!healthLogged_)
        logError("match", str("LevelManager: ZombiesHealth has no entry for zombie level ", currentLevel, " (",
                              ZombiesHealth.size(), " entries); zombies keep their own health"));
    // Limits the message to one per manager, however many zombies ask for their health.
    healthLogged_ = true;
    return std::nullopt;
}

void LevelManager::reflect(Reflector<LevelManager>& r) {
    // The reflected name deadParticles differs from the member deadParticlesTemplate, so a lookup
    // by name has to use the shorter one.
    r.field("currentLevel", &LevelManager::currentLevel)
        .field("deadParticles", &LevelManager::deadParticlesTemplate)
        .field("totalReward", &LevelManager::totalReward)
        .field("isRewarded", &LevelManager::isRewarded)
        .field("currentZombieKill", &LevelManager::currentZombieKill)
        .op("BodyShot", &LevelManager::BodyShot)
        .op("SetFixedZombieLevelsCash", &LevelManager::SetFixedZombieLevelsCash)
        .op("GetDoubleReward", &LevelManager::GetDoubleReward)
        .op("DoubleRewardZombie", &LevelManager::DoubleRewardZombie)
        .op("ZombieModeStartHeading", &LevelManager::ZombieModeStartHeading)
        .op("SetZombieVoices", &LevelManager::SetZombieVoices);
}
