#pragma once
// AmmoCounter: the HUD's ammunition readout. Every frame it finds the arsenal's active weapon and
// shows the rounds in its clip and in reserve (the "currentammo" and "ammo" every firearm kind
// publishes in its field table). A weapon without rounds (fists, the flashlight) hides the readout.

#include "engine/core/game_object.h"

namespace fl {
class Text;
}
class weaponselector;

class AmmoCounter : public fl::Behaviour<AmmoCounter> {
public:
    fl::Handle<weaponselector> arsenal;
    fl::Handle<fl::Text> clip;     // rounds in the clip
    fl::Handle<fl::Text> reserve;  // rounds in reserve
    fl::Handle<fl::GameObject> readout;  // shown while the weapon has rounds to count

    void update() override;

    static void reflect(fl::Reflector<AmmoCounter>&) {}
};
