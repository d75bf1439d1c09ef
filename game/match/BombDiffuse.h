#pragma once
// BombDiffuse: the bomb's trigger in bomb defusal. Standing in it for 350 physics steps without a
// break defuses the bomb and wins the level; any collider leaving the zone starts the count over.

#include "engine/core/game_object.h"
#include "engine/core/handle.h"

namespace fl {
class Slider;
class Collider;
}  // namespace fl

class BombDiffuse : public fl::Behaviour<BombDiffuse> {
public:
    static constexpr int kStepsToDefuse = 350;

    fl::Handle<fl::Slider> bombSlider;  // the defusing progress, shown while the player is inside
    int stayValue = 0;                  // physics steps counted
    bool isPlayerIn = false;            // counting allowed

    void start() override;
    void onTriggerStay(fl::Collider& other) override;
    void onTriggerExit(fl::Collider& other) override;
    static void reflect(fl::Reflector<BombDiffuse>& r);
};
