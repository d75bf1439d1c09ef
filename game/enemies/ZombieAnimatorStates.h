#pragma once
// Animator state behaviours of the zombie's controller: the attack states (ZombieAttack), the
// turns on the spot (ZombieTurnOnSpot) and the hit reactions that freeze motion (ToggleZombieMotion).

#include "engine/anim/animator.h"

struct ZombieAttackBehaviour;

class ZombieAttack : public fl::StateBehaviour {
public:
    ZombieAttack(float start = 0.3f, float end = 0.6f) : attackStartTime(start), attackEndTime(end) {}
    float attackStartTime;  // normalised time the hitting window opens
    float attackEndTime;    // and closes

    void onStateEnter(fl::Animator& animator, const fl::AnimatorStateInfo& info, int layer) override;
    void onStateUpdate(fl::Animator& animator, const fl::AnimatorStateInfo& info, int layer) override;
    void onStateExit(fl::Animator& animator, const fl::AnimatorStateInfo& info, int layer) override;

private:
    ZombieAttackBehaviour* attackBehaviour(fl::Animator& animator);
    fl::Handle<fl::Component> _owner;  // the state manager that holds _attackBehaviour
};

class ZombieTurnOnSpot : public fl::StateBehaviour {
public:
    void onStateEnter(fl::Animator& animator, const fl::AnimatorStateInfo& info, int layer) override;
    void onStateExit(fl::Animator& animator, const fl::AnimatorStateInfo& info, int layer) override;
};

class ToggleZombieMotion : public fl::StateBehaviour {
public:
    explicit ToggleZombieMotion(bool disable = true) : disableMotionWhileHit(disable) {}
    bool disableMotionWhileHit;

    void onStateEnter(fl::Animator& animator, const fl::AnimatorStateInfo& info, int layer) override;
    void onStateExit(fl::Animator& animator, const fl::AnimatorStateInfo& info, int layer) override;
};
