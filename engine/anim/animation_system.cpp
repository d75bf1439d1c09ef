#include "engine/anim/animation_system.h"

#include <algorithm>

#include "engine/anim/animation_player.h"
#include "engine/anim/animator.h"

namespace fl {

namespace {

template <class T>
void addUnique(std::vector<Handle<T>>& list, T& c) {
    Handle<T> h(&c);
    if (std::find(list.begin(), list.end(), h) == list.end()) list.push_back(h);
}

template <class T>
void removeOne(std::vector<Handle<T>>& list, T& c) {
    Handle<T> h(&c);
    list.erase(std::remove(list.begin(), list.end(), h), list.end());
}

}  // namespace

void AnimationSystem::add(Animator& a) { addUnique(animators_, a); }
void AnimationSystem::remove(Animator& a) { removeOne(animators_, a); }
void AnimationSystem::add(AnimationPlayer& p) { addUnique(players_, p); }
void AnimationSystem::remove(AnimationPlayer& p) { removeOne(players_, p); }

void AnimationSystem::afterUpdate(World& world) {
    const Time& t = world.time();
    // Callbacks may enable or disable components (changing the lists): walk by index over the
    // length at the start, and check each handle.
    size_t n = animators_.size();
    for (size_t i = 0; i < n && i < animators_.size(); ++i) {
        Animator* a = animators_[i].get();
        if (!a || !a->isActiveAndEnabled() || a->gameObject().destroyRequested()) continue;
        a->advance(a->useUnscaledTime ? t.unscaledDeltaTime() : t.deltaTime());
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
