/*
 * Turns trigger callbacks into a defuse count: stay steps raise it and drive the slider, an exit
 * clears it, and reaching the limit reports the win.
 */
#include "game/match/BombDiffuse.h"

#include "engine/physics/collider.h"
#include "engine/ui/selectable.h"
#include "game/match/GameManager.h"

void BombDiffuse::start() { isPlayerIn = true; }

void BombDiffuse::onTriggerStay(fl::Collider& other) {
    if (!other.gameObject().compareTag("Player")) return;
    fl::Slider* slider = bombSlider.get();
    if (slider) slider->gameObject().setActive(true);
    if (!isPlayerIn) return;
    ++stayValue;
    if (slider) slider->setValue(static_cast<float>(stayValue));
    if (stayValue >= kStepsToDefuse) {
        stayValue = 0;
        // Closes the gate so a player who remains inside is not counted again and GameComplete()
        // is not called repeatedly; onTriggerExit() reopens it.
        isPlayerIn = false;
        if (GameManager* manager = GameManager::Instance(world())) manager->GameComplete();
    }
}

void BombDiffuse::onTriggerExit(fl::Collider&) {
    if (fl::Slider* slider = bombSlider.get()) slider->gameObject().setActive(false);
    isPlayerIn = true;
    stayValue = 0;
}

void BombDiffuse::reflect(fl::Reflector<BombDiffuse>& r) {
    r.field("stayValue", &BombDiffuse::stayValue).field("isPlayerIn", &BombDiffuse::isPlayerIn);
}
