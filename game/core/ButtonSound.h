#pragma once
// Plays a pooled click effect when the UI control it sits on is tapped.

#include "engine/ui/event_system.h"
#include "engine/core/component.h"
#include "game/core/AudioType.h"

class ButtonSound : public fl::BehaviourOf<ButtonSound, fl::PointerHandler> {
public:
    AudioType Type = AudioType::UI_Click;  // set in the scene

    // Through SoundController::instance; a scene without a controller stays silent.
    void onPointerClick(const fl::PointerEvent&) override;

    static void reflect(fl::Reflector<ButtonSound>& r);
};
