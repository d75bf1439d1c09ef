#pragma once
// Small behaviours the effects are made of: a light that flares and dies away, and a mark that
// settles onto the ground under where it was left.

#include "engine/core/component.h"

namespace content::effects {

// Drives the Light on its object: `peak` intensity at once, fading to nothing over `duration`
// seconds of game time (a flash that lights its surroundings), then switches the light off.
class LightFlash : public fl::Behaviour<LightFlash> {
public:
    float peak = 4.f;
    float duration = 0.5f;

    void start() override;
    void update() override;

    static void reflect(fl::Reflector<LightFlash>& r);

private:
    float age_ = 0;
};

// At its first frame, moves its object onto the ground up to `reach` metres below it (its +Y
// along the ground's normal), so a mark left in the air lies on what is under it; with nothing
// there, the object is switched off.
class GroundMark : public fl::Behaviour<GroundMark> {
public:
    float reach = 3.f;

    void start() override;

    static void reflect(fl::Reflector<GroundMark>& r) { r.field("reach", &GroundMark::reach); }
};

}  // namespace content::effects
