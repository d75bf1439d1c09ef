#pragma once
// LevelManager: the set-up of the zombie mode's scene. In a zombie match it switches the scene into
// its zombie layout, shows the stored level's geometry, places and turns the player, shows the kill
// target, hands out grenades, plays the opening heading and the zombies' voices, counts the zombies
// killed and pays the level's fixed cash reward (doubled once after a rewarded advert). Outside
// zombie mode it only turns the fog off and lets the player's camera draw the sky.
//
// Zombies read two of its tables through ZombieLevel: their health by level, and what is left at
// a dead zombie.
//
// Sections: fields (layout, level tables, player, screens, sounds, run time) · the accessor ·
// operations · ZombieLevel · lifecycle.

#include <optional>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/coroutine.h"
#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "game/enemies/ZombieLevel.h"

namespace fl {
class AudioSource;
class Camera;
class Text;
class World;
}  // namespace fl
class GameManager;

class LevelManager : public fl::Behaviour<LevelManager>, public ZombieLevel {
public:
    static constexpr int kLevelStartGrenades = 10;

    // ---- fields: the zombie layout ----
    std::vector<fl::Handle<fl::GameObject>> disableObj;     // switched off in zombie mode
    std::vector<fl::Handle<fl::GameObject>> enableObjects;  // switched on in zombie mode
    int currentLevel = 0;  // the zombie level played (1-based); 0 outside zombie mode
    fl::Handle<fl::Text> doubleRewardText;  // the reward shown on the complete panel

    // ---- fields: one entry per zombie level (index = level - 1) ----
    std::vector<fl::Handle<fl::GameObject>> levelsList;  // each level's own geometry
    std::vector<int> totalZombie;                        // the kill target shown at the start
    std::vector<int> levelsCash;                         // the fixed reward
    std::vector<fl::Handle<fl::GameObject>> playerSpwanPosition;
    std::vector<float> playerRotationAngle;  // degrees

    // ---- fields: the scene ----
    fl::Handle<GameManager> gameManager;
    fl::Handle<fl::GameObject> zombieController;  // holds the wave spawner; switched on in zombie mode
    fl::Handle<fl::Camera> playerCam;
    fl::Handle<fl::GameObject> ZombieModeStart;  // the opening heading
    std::vector<int> ZombiesHealth;              // zombie health per level
    std::vector<fl::AudioClipPtr> zombieVoices;  // at least two
    fl::Handle<fl::AudioSource> zombieAudio;     // plays the voices; the match flow silences it at the end
    std::string deadParticlesTemplate;           // made at a dead zombie ("deadParticles")
    fl::Handle<fl::GameObject> doubleRewarded;   // the double-reward button
    fl::Handle<fl::Text> doubleRewardedText;     // the doubled amount offered on it
    fl::Handle<fl::Text> totalKillText;
    fl::Handle<fl::Text> currentKill;

    // ---- fields: run time ----
    int totalReward = 0;
    bool isRewarded = false;  // a double-reward advert was asked for
    int currentZombieKill = 0;

    // ---- the accessor ----
    // Searches the scene on every call (nothing is cached); null when it has none.
    static LevelManager* Instance(fl::World& world);

    // ---- operations ----
    // One more zombie killed.
    void BodyShot();
    // Pays the level's reward; the wave spawner calls it once every wave is survived.
    void SetFixedZombieLevelsCash();
    // The complete panel's double-reward button: asks for a rewarded advert.
    void GetDoubleReward();
    // The advert was watched: the reward is paid once more and the button goes quiet.
    void DoubleRewardZombie();
    fl::Task ZombieModeStartHeading();
    fl::Task SetZombieVoices();

    // ---- ZombieLevel ----
    std::optional<int> zombieHealth() override;
    void zombieKilled() override { BodyShot(); }
    std::string deadParticles() override { return deadParticlesTemplate; }

    // ---- lifecycle ----
    void start() override;
    static void reflect(fl::Reflector<LevelManager>& r);

private:
    // Entry level - 1 of a per-level table, or null with one line naming the table.
    template <class T>
    const T* levelEntry(const std::vector<T>& table, const char* name);
    void setUpZombieMode();
    int levelIndex() const { return currentLevel - 1; }

    bool healthLogged_ = false;
};
