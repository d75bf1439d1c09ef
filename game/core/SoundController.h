#pragma once
// The scene's sound controller: the background-music player and one effect pool per AudioType.
// Anything in the game plays a short effect by naming its type:
//
//   if (SoundController* sound = SoundController::instance(world())) sound->playFromPool(AudioType::HeadShot);
//
// It also applies the stored on/off switches ("SfxVolume" to every pool source, "MusicVolume" to
// the music) and, at scene start, switches the banner host on when the device is online.
//
// Sections: fields · the accessor · effects · music · lifecycle.

#include <map>
#include <memory>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "game/core/AudioPool.h"
#include "game/core/AudioType.h"

class SoundController : public fl::Behaviour<SoundController> {
public:
    // ---- fields ----
    float musicVolume = 1;                // the music setting (0 or 1); a fade-in returns to it
    fl::Handle<fl::AudioSource> audioMusic;  // the music player, set in the scene
    std::vector<fl::AudioClipPtr> musicSounds;  // the tracks, set in the scene
    // The pools, set in the scene. Shared with audioList, so a pool's index and lastPlay are the
    // same record whichever way it is reached.
    std::vector<std::shared_ptr<AudioPool>> pool;
    fl::Handle<fl::GameObject> bannerAd;  // banner-ad host, switched on at scene start when online
    std::map<AudioType, std::shared_ptr<AudioPool>> audioList;  // built at scene start

    // ---- the accessor ----
    // The controller of the world's loaded scene: the cached one while it lives in this world,
    // else the first active one found (and cached), else null. Callers skip their call on null.
    // The cached controller, else the first one in the loaded scene (cached in the world); none
    // in a scene without one.
    static SoundController* instance(fl::World& world);

    // ---- effects ----
    // Plays the next variant of the type's pool (see AudioPool::play). A type no pool declares
    // logs the missing key and plays nothing.
    void playFromPool(AudioType audioType);
    // Every source of every pool in audioList to newVolume.
    void sfxVolumeChanged(int newVolume);

    // ---- music ----
    // Stores the setting and applies it to the music source.
    void musicVolumeChanged(int newVolume);
    // A uniformly random track of musicSounds on the music source, playing.
    void startMusic();
    // The "fade" operations set the volume at once; none of them touches the pools.
    void fadeOutMusicVolume();  // volume 0, the setting kept
    void gamePaused();
    void fadeOutAll();
    void FailPlay();
    void CompletePlay();
    void fadeInMusicVolume();  // volume back to musicVolume
    void gameResumed();
    void fadeInAll();
    void gameRestarted();
    void slowDownAudio();     // pitch to the current time scale
    void endSlowDownAudio();  // pitch 1
    void StopMusic();         // pause
    void resumeMusic();       // play

    // ---- lifecycle ----
    // Scene start: the "AudioPool" holder and one source per clip, audioList, the music, the
    // stored switches, then the banner.
    void start() override;

    static void reflect(fl::Reflector<SoundController>& r);

private:
    // The music source, or null after one log line naming the operation that needed it.
    fl::AudioSource* music(const char* operation);
};
