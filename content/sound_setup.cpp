#include "content/sound_setup.h"

#include <memory>
#include <optional>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/world.h"
#include "game/core/GameSounds.h"
#include "game/core/SoundController.h"

namespace content {

SoundController& addSoundController(fl::World& world, fl::GameObject* bannerAd) {
    // The world's library caches clips across scene loads; a world without an audio service still
    // gets working clips from a library of its own (clips are shared and outlive it).
    std::optional<fl::ClipLibrary> local;
    fl::ClipLibrary* library = nullptr;
    if (auto* audio = world.service<fl::AudioSystem>()) library = &audio->clips();
    else library = &local.emplace();
    if (!library->has(GameSounds::walkloop)) GameSounds::registerGameSounds(*library);

    fl::GameObject& root = world.createObject("SoundController");
    SoundController& controller = root.addComponent<SoundController>();

    fl::GameObject& musicObject = world.createObject("Music", &root.transform());
    fl::AudioSource& music = musicObject.addComponent<fl::AudioSource>();
    music.loop = true;
    music.playOnAwake = false;  // the controller picks and starts a track on its first frame
    controller.audioMusic = &music;
    for (const std::string& name : GameSounds::musicTrackNames())
        if (fl::AudioClipPtr clip = library->get(name)) controller.musicSounds.push_back(clip);

    for (int i = 0; i < kAudioTypeCount; ++i) {
        const auto type = static_cast<AudioType>(i);
        auto p = std::make_shared<AudioPool>();
        p->name = audioTypeName(type);
        p->type = type;
        p->minInterval = GameSounds::effectMinInterval(type);
        for (const std::string& name : GameSounds::effectClipNames(type))
            if (fl::AudioClipPtr clip = library->get(name)) p->clips.push_back(clip);
        controller.pool.push_back(std::move(p));
    }
    if (bannerAd) controller.bannerAd = bannerAd;
    return controller;
}

}  // namespace content
