#pragma once
// The animation service: advances every enabled Animator and AnimationPlayer once a frame, in the
// services' afterUpdate hook (after the per-frame updates and resumed sequences, before lateUpdate),
// in the order they were enabled. Components register themselves on enable and leave on disable, so
// a world without this service simply never advances them.
//
// With a DetailFocus point, figures of a crowd of extras (Animator::coarseWhenFar) far from it are
// posed every second frame (every fourth beyond twice the distance), staggered between figures;
// their states, events and root motion still run every frame.

#include <vector>

#include "engine/core/handle.h"
#include "engine/core/world.h"

namespace fl {

class Animator;
class AnimationPlayer;

class AnimationSystem : public Service {
public:
    void afterUpdate(World& world) override;

    // Called by the components themselves; adding twice or removing an absent one is harmless.
    void add(Animator& a);
    void remove(Animator& a);
    void add(AnimationPlayer& p);
    void remove(AnimationPlayer& p);
    size_t animatorCount() const { return animators_.size(); }
    size_t playerCount() const { return players_.size(); }

private:
    std::vector<Handle<Animator>> animators_;
    std::vector<Handle<AnimationPlayer>> players_;
};

}  // namespace fl
