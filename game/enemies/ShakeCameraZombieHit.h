#pragma once
// On each zombie: what the attack animation's blow does on the player's side (the camera shakes,
// the HUD shows a claw mark, a hit sound plays), and the drop left at the corpse.

#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"

class ShakeCameraZombieHit : public fl::Behaviour<ShakeCameraZombieHit> {
public:
    std::vector<fl::AudioClipPtr> clips;
    fl::Handle<fl::AudioSource> _audio;

    // Called by an event on the attack animations at the moment of the blow.
    void attackIndicator();
    // The level's dead-zombie drop at `location`, offset by (-2, 0, 0.5).
    void DropWeapon(fl::GameObject* location);

    void awake() override;
    static void reflect(fl::Reflector<ShakeCameraZombieHit>& r) {
        r.op("attackIndicator", &ShakeCameraZombieHit::attackIndicator);
    }
};
