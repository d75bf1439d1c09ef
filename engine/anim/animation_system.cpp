#include "engine/anim/animation_system.h"

#include <algorithm>

#include "engine/anim/animation_player.h"
#include "engine/anim/animator.h"
#include "engine/core/detail_focus.h"

namespace fl {

namespace {
// Figures farther than this from the detail focus are posed at a lower rate.
constexpr float kFarFigureDistance = 20.f;
}  // namespace

void AnimationSystem::add(Animator& a) { addUniqueHandle(animators_, a); }
void AnimationSystem::remove(Animator& a) { removeHandle(animators_, a); }
void AnimationSystem::add(AnimationPlayer& p) { addUniqueHandle(players_, p); }
void AnimationSystem::remove(AnimationPlayer& p) { removeHandle(players_, p); }

void AnimationSystem::afterUpdate(World& world) {
    const Time& t = world.time();
    const DetailFocus* focus = world.service<DetailFocus>();
    const bool lod = focus && focus->point();
    // Callbacks may enable or disable components (changing the lists): walk by index over the
    // length at the start, and check each handle.
    size_t n = animators_.size();
    for (size_t i = 0; i < n && i < animators_.size(); ++i) {
        Animator* a = animators_[i].get();
        if (!a || !a->isActiveAndEnabled() || a->gameObject().destroyRequested()) continue;
        bool pose = true;
        if (lod && a->coarseWhenFar)
            pose = DetailFocus::due(t.frameCount(), a->id().index,
                                    focus->interval(a->transform().position(), kFarFigureDistance));
        a->advance(a->useUnscaledTime ? t.unscaledDeltaTime() : t.deltaTime(), pose);
    }
    n = players_.size();
    for (size_t i = 0; i < n && i < players_.size(); ++i) {
        AnimationPlayer* p = players_[i].get();
        if (!p || !p->isActiveAndEnabled() || p->gameObject().destroyRequested()) continue;
        p->advance(t.deltaTime());
    }
    // Drop handles whose components died without a disable (world tear-down).
    std::erase_if(animators_, [](const Handle<Animator>& h) { return !h; });
    std::erase_if(players_, [](const Handle<AnimationPlayer>& h) { return !h; });
}

}  // namespace fl
