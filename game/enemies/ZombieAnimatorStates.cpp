/*
 * Turns the zombie's attack, turn and hit animation states into animator flags, set on entry and
 * cleared on exit. The attack state also reports to the zombie's state manager, updating canAttack
 * on each update.
 */
#include "game/enemies/ZombieAnimatorStates.h"

#include "game/enemies/RotwalkZombieStateManager.h"

using namespace fl;

ZombieAttackBehaviour* ZombieAttack::attackBehaviour(Animator& animator) {
    auto* mgr = static_cast<RotwalkZombieStateManager*>(_owner.get());
    if (!mgr) {
        mgr = animator.gameObject().getComponentInParent<RotwalkZombieStateManager>();
        // Kept so that later calls skip the search up the parents; it is repeated only while the
        // handle is empty.
        _owner = mgr;
    }
    return mgr ? &mgr->attackBehaviour : nullptr;
}

void ZombieAttack::onStateEnter(Animator& animator, const AnimatorStateInfo&, int) {
    animator.setBool("isAttacking", true);
    attackBehaviour(animator);
}

void ZombieAttack::onStateUpdate(Animator& animator, const AnimatorStateInfo& info, int) {
    // The start is included and the end is not: with a window of 0.3 to 0.6, canAttack is true at
    // 0.3 and false at 0.6.
    if (ZombieAttackBehaviour* attack = attackBehaviour(animator))
        attack->canAttack = attackStartTime <= info.normalizedTime && info.normalizedTime < attackEndTime;
}

void ZombieAttack::onStateExit(Animator& animator, const AnimatorStateInfo&, int) { animator.setBool("isAttacking", false); }

void ZombieTurnOnSpot::onStateEnter(Animator& animator, const AnimatorStateInfo&, int) {
    animator.setInteger("ZombieTurn", 0);
    animator.setBool("ZombieIsTurning", true);
}

void ZombieTurnOnSpot::onStateExit(Animator& animator, const AnimatorStateInfo&, int) { animator.setBool("ZombieIsTurning", false); }

void ToggleZombieMotion::onStateEnter(Animator& animator, const AnimatorStateInfo&, int) {
    if (disableMotionWhileHit) animator.setBool("DisableMotion", true);
}

void ToggleZombieMotion::onStateExit(Animator& animator, const AnimatorStateInfo&, int) { animator.setBool("DisableMotion", false); }
