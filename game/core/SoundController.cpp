/*
 * Turns effect types and music commands into calls on audio sources. start() builds one source per
 * pool clip, files the pools by type in audioList, starts a track and then applies the stored
 * volumes; playFromPool and sfxVolumeChanged depend on that map. The music operations reach their
 * source through music(), so a missing one costs a warning and a skipped call. The fades share
 * musicVolume: fading out writes only the source, and fading in copies the field back.
 */
#include "game/core/SoundController.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/device/device.h"
#include "engine/prefs/prefs_service.h"
#include "game/core/PrefKeys.h"

// ---- the accessor ----

SoundController* SoundController::instance(fl::World& world) {
    if (SoundController* cached = world.cachedInstance<SoundController>()) return cached;
    SoundController* found = world.findObjectOfType<SoundController>();
    // A failed search hands null to the cache too; since only a non-null cached value returns
    // early, the next call searches again.
    world.cacheInstance(found);
    return found;
}

// ---- effects ----

void SoundController::playFromPool(AudioType audioType) {
    auto it = audioList.find(audioType);
    // The second test covers a key mapped to a null pool: start() skips null entries, but
    // audioList is public.
    if (it == audioList.end() || !it->second) {
        fl::logError("sound", fl::str("the given key '", audioTypeName(audioType), "' was not present in audioList"));
        return;
    }
    it->second->play(time().time());
}

// The number is used as the volume unscaled and unclamped. A pool that was replaced in audioList
// by a later one of its type is not reached.
void SoundController::sfxVolumeChanged(int newVolume) {
    for (auto& [type, p] : audioList)
        if (p) p->setVolume(static_cast<float>(newVolume));
}

// ---- music ----

fl::AudioSource* SoundController::music(const char* operation) {
    fl::AudioSource* m = audioMusic.get();
    if (!m) fl::logWarning("sound", fl::str("SoundController.", operation, ": no music source (audioMusic)"));
    return m;
}

void SoundController::musicVolumeChanged(int newVolume) {
    // Stored before the source is looked up, so the setting survives a missing source and the next
    // fade-in uses it.
    musicVolume = static_cast<float>(newVolume);
    if (fl::AudioSource* m = music("musicVolumeChanged")) m->volume = musicVolume;
}

void SoundController::startMusic() {
    fl::AudioSource* m = music("startMusic");
    if (!m) return;
    const int count = static_cast<int>(musicSounds.size());
    const int pick = random().range(0, count);
    // With count 0 any pick fails one of the first two tests, so an empty list logs and returns.
    // Both must come before the null test, which indexes the vector.
    if (pick < 0 || pick >= count || !musicSounds[static_cast<size_t>(pick)]) {
        fl::logError("sound", fl::str("startMusic: no track at index ", pick, " of ", count, " in musicSounds"));
        return;
    }
    m->clip = musicSounds[static_cast<size_t>(pick)];
    m->play();
}

void SoundController::fadeOutMusicVolume() {
    if (fl::AudioSource* m = music("fadeOutMusicVolume")) m->volume = 0;
}
void SoundController::gamePaused() { fadeOutMusicVolume(); }
void SoundController::fadeOutAll() { fadeOutMusicVolume(); }
void SoundController::FailPlay() { fadeOutMusicVolume(); }
void SoundController::CompletePlay() { fadeOutMusicVolume(); }

// Returns to the setting, not to full volume: with musicVolume 0, a pause and resume leaves the
// music silent.
void SoundController::fadeInMusicVolume() {
    if (fl::AudioSource* m = music("fadeInMusicVolume")) m->volume = musicVolume;
}
void SoundController::gameResumed() { fadeInMusicVolume(); }
void SoundController::fadeInAll() { fadeInMusicVolume(); }
void SoundController::gameRestarted() { fadeInMusicVolume(); }

// The scale is read once, at the call: at 0.5 the pitch becomes 0.5 and does not follow later
// changes. Set the time scale first.
void SoundController::slowDownAudio() {
    if (fl::AudioSource* m = music("slowDownAudio")) m->pitch = time().timeScale();
}
void SoundController::endSlowDownAudio() {
    if (fl::AudioSource* m = music("endSlowDownAudio")) m->pitch = 1;
}
void SoundController::StopMusic() {
    if (fl::AudioSource* m = music("StopMusic")) m->pause();
}
// A source already playing matches neither branch, so a repeated call does not restart the track.
// The volume is left as it is.
void SoundController::resumeMusic() {
    fl::AudioSource* m = music("resumeMusic");
    if (!m) return;
    // A paused source carries on where it stopped; one that never started (or ran out) starts over.
    if (m->isPaused()) m->unPause();
    else if (!m->isPlaying()) m->play();
}

// ---- lifecycle ----

void SoundController::start() {
    fl::World& w = world();
    // 1. The holder of every effect source.
    fl::GameObject& holder = w.createObject("AudioPool");
    // 2.
    audioList.clear();
    // 3. One source per clip; a later pool of the same type replaces the earlier one.
    for (const auto& p : pool) {
        if (!p) continue;
        p->length = static_cast<int32_t>(p->clips.size());
        // Sized before the loop so that sources[j] pairs with clips[j]; assign also drops the
        // handles held before.
        p->sources.assign(p->clips.size(), {});
        for (size_t j = 0; j < p->clips.size(); ++j) {
            const fl::AudioClipPtr& clip = p->clips[j];
            // A null clip still gets an object and a source, which keeps the two lists aligned by
            // index.
            fl::GameObject& o = w.createObject(clip ? clip->name() : std::string("(no clip)"), &holder.transform());
            fl::AudioSource& source = o.addComponent<fl::AudioSource>();
            source.playOnAwake = false;
            source.clip = clip;
            p->sources[j] = &source;
        }
        audioList[p->type] = p;
    }
    // 4.
    startMusic();
    // 5. A missing key reads 0: silent until the settings screen has written its first choice.
    fl::PrefsStore* prefs = fl::prefsOf(w);
    // Must follow the loop, because it walks audioList and would otherwise miss the new sources.
    sfxVolumeChanged(prefs ? prefs->getInt(PrefKeys::SfxVolume) : 0);
    // startMusic sets no volume, so this brings the track just started to the stored setting.
    musicVolumeChanged(prefs ? prefs->getInt(PrefKeys::MusicVolume) : 0);
    // 6. Any reachability at all counts as online; offline leaves the banner as the scene has it.
    if (fl::Device* device = fl::deviceOf(w))
        if (device->reachability() != fl::NetworkReachability::NotReachable)
            if (fl::GameObject* banner = bannerAd.get()) banner->setActive(true);
}

void SoundController::reflect(fl::Reflector<SoundController>& r) {
    r.field("musicVolume", &SoundController::musicVolume)
        .op("playFromPool", &SoundController::playFromPool)
        .op("sfxVolumeChanged", &SoundController::sfxVolumeChanged)
        .op("musicVolumeChanged", &SoundController::musicVolumeChanged)
        .op("startMusic", &SoundController::startMusic)
        .op("fadeOutMusicVolume", &SoundController::fadeOutMusicVolume)
        .op("gamePaused", &SoundController::gamePaused)
        .op("fadeOutAll", &SoundController::fadeOutAll)
        .op("FailPlay", &SoundController::FailPlay)
        .op("CompletePlay", &SoundController::CompletePlay)
        .op("fadeInMusicVolume", &SoundController::fadeInMusicVolume)
        .op("gameResumed", &SoundController::gameResumed)
        .op("fadeInAll", &SoundController::fadeInAll)
        .op("gameRestarted", &SoundController::gameRestarted)
        .op("slowDownAudio", &SoundController::slowDownAudio)
        .op("endSlowDownAudio", &SoundController::endSlowDownAudio)
        .op("StopMusic", &SoundController::StopMusic)
        .op("resumeMusic", &SoundController::resumeMusic);
}
