/*
 * Gives a casing a limited life from start() and handles its contacts: each one may change its
 * layer and play a random clink.
 */
#include "game/weapons/shell.h"

#include "engine/audio/audio_source.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs_service.h"
#include "game/core/PrefKeys.h"
#include "game/weapons/WeaponCore.h"

void shell::start() { world().destroy(gameObject(), waitTime); }

void shell::onCollisionEnter(const fl::Collision&) {
    if (auto layer = weaponcore::casingLayerAfterBounce(gameObject().layer(), desiredmask)) gameObject().setLayer(*layer);
    fl::AudioSource* source = myAudioSource.get();
    if (!source || source->isPlaying() || shellsounds.empty()) return;
    fl::PrefsStore* prefs = fl::prefsOf(world());
    if (!prefs || prefs->getInt(PrefKeys::SfxVolume) != 1) return;
    // The size is passed as the upper bound, so this index relies on range() leaving that bound
    // out.
    source->clip = shellsounds[static_cast<size_t>(random().range(0, static_cast<int>(shellsounds.size())))];
    source->play();
}
