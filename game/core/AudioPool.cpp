/*
 * Plays a pool's sources in turn, drops requests that come too soon, and sets one volume for them
 * all.
 */
#include "game/core/AudioPool.h"

#include "engine/core/log.h"

void AudioPool::play(float now) {
    if (!(now - lastPlay > minInterval)) return;
    // index and length come from scene data; a pool without clips has nothing to index.
    if (length <= 0 || index < 0 || index >= length || static_cast<size_t>(index) >= sources.size()) {
        fl::logError("sound", fl::str("pool '", name, "' (", audioTypeName(type), ") has no source at index ", index,
                                      " of ", sources.size(), "; nothing plays"));
        return;
    }
    // A destroyed source still uses up its turn: the time is recorded and index moves on, so the
    // next accepted play reaches the following source.
    lastPlay = now;
    if (fl::AudioSource* source = sources[static_cast<size_t>(index)].get()) source->play();
    else fl::logError("sound", fl::str("pool '", name, "' (", audioTypeName(type), "): source ", index, " was destroyed"));
    index = (index + 1) % length;
}

void AudioPool::setVolume(float volume) {
    for (const auto& s : sources)
        if (fl::AudioSource* source = s.get()) source->volume = volume;
}
