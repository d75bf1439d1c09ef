#pragma once
// WaveSpawner: the zombies of a zombie-mode level, in waves. At the scene's first frame it makes
// every zombie of every wave, hidden under itself; then it releases the current wave's zombies one
// by one, 1.5 s apart, at the first spawn point (in list order) that is near the player and holds
// fewer live zombies than it may. When the whole wave is dead the next one follows after
// WaveStartDelay, and when the last wave is cleared the level is won and paid.
//
// Sections: the sounds of a wave · a wave and a spawn point · the spawner (fields, the accessor,
// the wave flow, the wave panel, lifecycle).
//
// The wave panel (WavesHUD) is a canvas group whose child 0 holds the message text; child 1 and the
// last child are a second and a further element; WavesHUDAnimation, when set, is the component
// that animates it.

#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/coroutine.h"
#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "game/enemies/ZombieLevel.h"

namespace fl {
class CanvasGroup;
}

// ---- The sounds of a wave ----

enum class WaveClipType { Start = 0, End = 1, Finish = 2 };

struct WaveSoundProperties {
    fl::AudioClipPtr WaveStartClip, WaveEndClip, WaveFinishClip;
    fl::Handle<fl::AudioSource> source;  // added to the spawner's object at creation

    void Initialize(fl::GameObject& owner);
    // Plays the clip of that type once at full volume (nothing when it or the source is missing).
    void PlayClip(WaveClipType type);
};

// ---- A wave and a spawn point ----

struct Wave {
    int NoOfZombies = 5;
    std::vector<std::string> _ZombieTypes;          // zombie templates
    std::vector<fl::Handle<fl::GameObject>> _myZombies;  // made for this wave; the dead leave it
};

struct WaveSpawnPoint {
    fl::Handle<fl::GameObject> SpawnPoint;
    int maxAllowed = 2;        // live zombies this point may hold
    int currentlySpawned = 0;
};

// ---- The spawner ----

class WaveSpawner : public fl::Behaviour<WaveSpawner>, public ZombieWaves {
public:
    // Seconds between two releases of a wave.
    static constexpr float kReleaseInterval = 1.5f;
    // How far a spawn point may lie from the navigation mesh; one farther is not used.
    static constexpr float kSpawnPointReach = 2.f;

    // ---- fields ----
    fl::Handle<fl::GameObject> Target;  // the player: spawn points are chosen by distance to it
    float maxSpawnDistance = 40;        // metres; a point farther from Target is not used
    float UIDuration = 2;               // seconds a wave message stays fully visible
    float WaveStartDelay = 5;           // seconds before a wave is released
    std::vector<Wave> _Waves;
    std::vector<WaveSpawnPoint> _SpawnPoints;  // in order of preference
    WaveSoundProperties _soundProperties;
    int _currentWave = 0;
    int _currentWaveTotalZombies = 0;  // released of the current wave
    int _totalZombiesSpawned = 0;      // made
    float _delayTimer = 0;
    fl::Handle<fl::CanvasGroup> WavesHUD;
    fl::Handle<fl::Component> WavesHUDAnimation;  // what animates the panel; switched off by some messages
    int tabCount = 0;

    // ---- the accessor ----
    // The spawner that was created last in the world (set when it is created); null when none.
    static WaveSpawner* Instance(fl::World& world);

    // ---- the wave flow ----
    // Makes one hidden copy of each wave's templates. False (with the line logged) when the target,
    // the spawn points or the waves are missing: then no zombie is made.
    bool InitializeWaves();
    // Tops every wave up to NoOfZombies hidden zombies of types drawn at random from its templates.
    void SpawnAllWaves();
    // Moves on from a cleared wave, wins after the last, else releases after the wave's delay.
    fl::Task StartWave(bool shouldPlayStartClip);
    void SpawnThisWaveZombies(bool shouldPlayStartClip);
    // Releases the current wave's waiting zombies, 1.5 s apart, while spawn points take them.
    fl::Task SpawnWithDelay();
    // Brings one hidden zombie of the current wave to life at a point DetermineSpawnPoint gave.
    void Release(fl::GameObject& zombie, fl::GameObject& point);
    // The first usable spawn point, now holding one more; null when none qualifies.
    fl::GameObject* DetermineSpawnPoint();
    // ZombieWaves: a released zombie died.
    void zombieDied(fl::GameObject& zombie, int wave, fl::Transform* spawnPoint) override;
    // Live released zombies of the current wave.
    int aliveInCurrentWave() const;
    // True once the last wave has been cleared.
    bool allWavesCleared() const { return finished_; }

    // ---- the wave panel ----
    fl::Task WaveUIText(std::string text);
    // The texts a wave shows, in the order they were asked for (for the console and tests).
    const std::vector<std::string>& messages() const { return messages_; }

    // ---- lifecycle ----
    void awake() override;
    void start() override;
    static void reflect(fl::Reflector<WaveSpawner>& r);

private:
    fl::GameObject* makeHiddenZombie(int wave, const std::string& type);
    void checkSpawnPoints();
    void showWaveMessage(std::string text);
    fl::Task fadePanel(float to);

    bool finished_ = false;
    bool noPointLogged_ = false;
    std::vector<std::string> messages_;
};

// ---- Small scene helpers ----

// Turns its object about +Y by rotationSpeed degrees every frame (a spinning pick-up, a fan).
class SimpleRotation : public fl::Behaviour<SimpleRotation> {
public:
    float rotationSpeed = 3;
    void update() override;
    static void reflect(fl::Reflector<SimpleRotation>& r) { r.field("rotationSpeed", &SimpleRotation::rotationSpeed); }
};

// Turns its object about +Y by rotationSpeed times the "Mouse X" axis every frame (a preview turned
// by dragging).
class SimpleCameraRotation : public fl::Behaviour<SimpleCameraRotation> {
public:
    float rotationSpeed = 3;
    void update() override;
    static void reflect(fl::Reflector<SimpleCameraRotation>& r) {
        r.field("rotationSpeed", &SimpleCameraRotation::rotationSpeed);
    }
};
