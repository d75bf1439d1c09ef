/*
 * Passes a click on to the world's SoundController as a request for the chosen effect.
 */
#include "game/core/ButtonSound.h"

#include "game/core/SoundController.h"

void ButtonSound::onPointerClick(const fl::PointerEvent&) {
    if (SoundController* sound = SoundController::instance(world())) sound->playFromPool(Type);
}

void ButtonSound::reflect(fl::Reflector<ButtonSound>& r) { r.field("Type", &ButtonSound::Type); }
