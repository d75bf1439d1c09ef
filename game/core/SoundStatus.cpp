/*
 * Copies the stored effects setting to the neighbouring source on enable, so a setting changed
 * while the object stays enabled takes effect at its next enable.
 */
#include "game/core/SoundStatus.h"

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/prefs/prefs_service.h"
#include "game/core/PrefKeys.h"

void SoundStatus::onEnable() {
    fl::AudioSource* source = gameObject().getComponent<fl::AudioSource>();
    if (!source) {
        fl::logWarning("sound", fl::str("SoundStatus on '", gameObject().name, "' has no audio source beside it"));
        return;
    }
    fl::PrefsStore* prefs = fl::prefsOf(world());
    // Without a preference store the volume becomes 0.
    source->volume = static_cast<float>(prefs ? prefs->getInt(PrefKeys::SfxVolume) : 0);
}
