#pragma once
// An ammunition box: the player who walks up to it gets the reserve of the firearm in hand back up
// to `rounds` (a reserve already above that is kept); then the box is empty for `refillSeconds`
// and its full look is hidden until it has ammunition again.

#include "engine/core/game_object.h"
#include "engine/core/handle.h"

class AmmoCrate : public fl::Behaviour<AmmoCrate> {
public:
    int rounds = 160;
    float refillSeconds = 30;
    fl::Handle<fl::GameObject> fullLook;  // shown while the box has ammunition
    float readyAt = 0;                    // game time it has ammunition again

    bool ready() const;
    void onTriggerStay(fl::Collider& other) override;
    void update() override;
    static void reflect(fl::Reflector<AmmoCrate>& r) {
        r.field("rounds", &AmmoCrate::rounds).field("refillSeconds", &AmmoCrate::refillSeconds).field("readyAt", &AmmoCrate::readyAt);
    }
};
