#pragma once
// LadderVolume: a trigger in front of a ladder. While the player is inside it keeps the player
// controller's ladder fields current; on leaving it clears climbladder.
//
// The volume's object stands at the foot of the ladder with its forward pointing away from the
// ladder (toward the climber) and its up along the ladder. The climber is held on a line standOff
// in front of the ladder: ladderposition is the point of that line at the player's height,
// ladderforward faces the ladder, climbdirection points up it.

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"

class playercontroller;

class LadderVolume : public fl::Behaviour<LadderVolume> {
public:
    float standOff = 0.6f;  // distance of the climbing line from the ladder, units

    fl::Handle<playercontroller> climber;  // the player inside, or empty

    void onTriggerEnter(fl::Collider& other) override;
    void onTriggerExit(fl::Collider& other) override;
    // After the player has moved, so the next frame starts from fresh ladder fields.
    void lateUpdate() override;
    void onDisable() override;

    // The point of the climbing line at the height of `position`.
    fl::Vec3 pointAtHeight(fl::Vec3 position) const;

    static void reflect(fl::Reflector<LadderVolume>& r) { r.field("standOff", &LadderVolume::standOff); }

private:
    void report(playercontroller& p) const;
};
