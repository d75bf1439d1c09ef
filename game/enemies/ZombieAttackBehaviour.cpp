// The zombie's attack: the target search and one step of the attack cycle.

#include "game/enemies/ZombieAttackBehaviour.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/physics/physics_world.h"
#include "engine/prefs/prefs_service.h"
#include "game/actors/Barricade.h"
#include "game/actors/SoldierAI.h"
#include "game/core/PrefKeys.h"
#include "game/enemies/RotwalkZombieStateManager.h"
#include "game/enemies/ZombieSenses.h"
#include "game/hud/InGameProperties.h"
#include "game/player/playercontroller.h"

using namespace fl;

// Stores the handles the other methods start from; the search and the attack step both return
// early while _stateManager is null.
void ZombieAttackBehaviour::Initialize(RotwalkZombieStateManager& mgr, NavMeshAgent* nav, Animator* anim) {
    _stateManager = &mgr;
    _RotwalkAgent = nav;
    _animator = anim;
}

Task ZombieAttackBehaviour::SearchAttackTargetsCoroutine() {
    while (true) {
        // The wait comes first, so the first search runs one SearchIterationTime (0.25 s by
        // default) after the start, not at once.
        co_await waitSeconds(SearchIterationTime);
        SearchAttackTargets();
    }
}

// Turns what stands within reach into a target and a state for the manager. The loop does not stop
// at the first hit, so with several candidates the last one that sets currentZombieState decides
// it.
void ZombieAttackBehaviour::SearchAttackTargets() {
    RotwalkZombieStateManager* mgr = _stateManager.get();
    // A dead zombie looks for nothing (its search would otherwise wake it into an attack).
    if (!mgr || mgr->currentZombieState == ZombieStates::Die) return;
    visibleTargets.clear();
    PhysicsWorld* physics = mgr->world().service<PhysicsWorld>();
    if (!physics) return;
    const Vec3 self = mgr->transform().position();
    for (auto& h : zombiesenses::around(*physics, self, AttackDistance, targetMask)) {
        Collider* c = h.get();
        if (!c) continue;
        GameObject& t = c->gameObject();
        // The tag only lets a collider in; the component found further down decides which kind of
        // target it is.
        if (!t.compareTag("Player") && !t.compareTag("Barricades") && !t.compareTag("ShooterAI")) continue;
        auto look = zombiesenses::glance(*physics, self, mgr->transform().forward(), t.transform().position(), Angle, obstacleMask);
        if (look == zombiesenses::Glance::OutsideTheCone) continue;
        if (look == zombiesenses::Glance::Blocked) {
            // Only a candidate inside the cone gets this far, so an obstacle behind the zombie
            // cannot start a chase.
            mgr->currentZombieState = ZombieStates::Chasing;  // something is in the way: find another way
            continue;
        }
        visibleTargets.push_back(&t);
        auto& chase = mgr->chaseBehaviour;
        if (auto* player = t.getComponent<playercontroller>()) {
            Player = player;
            mgr->currentZombieState = ZombieStates::Attacking;
            chase.clearTarget();
        } else if (auto* soldier = t.getComponentInParent<SoldierAI>()) {
            // A soldier without health changes neither state nor target, though it has already
            // been listed in visibleTargets.
            if (soldier->Health > 0) {
                ShooterAI = soldier;
                mgr->currentZombieState = ZombieStates::Attacking;
                chase.clearTarget();
            }
        } else if (auto* barricade = t.getComponentInParent<::Barricade>()) {
            // A barricade with allDequed set has nothing left to attack, so the zombie goes back
            // to patrolling and the links on both sides are undone.
            if (barricade->allDequed) {
                chase.clearTarget();
                mgr->currentZombieState = ZombieStates::Patrolling;
                // The barricade held so far may not be the one just found, so the back link is
                // cleared through the held handle, and before that handle is reset.
                if (::Barricade* current = Barricade.get()) current->Zombie.reset();
                isAttackingBarricades = false;
                Barricade.reset();
            } else {
                Barricade = barricade;
                mgr->currentZombieState = ZombieStates::Attacking;
                chase.clearTarget();
                isAttackingBarricades = true;
                barricade->Zombie = &mgr->gameObject();
            }
        }
    }
}

// Uses the same order as the blow in Attack, so the zombie faces what it hits.
GameObject* ZombieAttackBehaviour::effectiveTarget() const {
    if (::Barricade* b = Barricade.get()) return &b->gameObject();
    if (SoldierAI* s = ShooterAI.get()) return &s->gameObject();
    if (playercontroller* p = Player.get()) return &p->gameObject();
    return nullptr;
}

// One step of the attack: check the range, stand still and face the target, start an animation
// once the delay has passed, then deal at most one blow per attack.
void ZombieAttackBehaviour::Attack() {
    RotwalkZombieStateManager* mgr = _stateManager.get();
    if (!mgr) return;
    const float dt = mgr->time().deltaTime();
    PrefsStore* prefs = prefsOf(mgr->world());
    // Missing preferences count as a mode other than "Zombie". The limit of 3 is wider than the
    // default AttackDistance of 2, so a player who steps back to 2.5 is still fought and the state
    // does not flicker at the edge of reach.
    if (!prefs || prefs->getString(PrefKeys::Mode) != "Zombie") {
        GameObject* player = mgr->playerpos.get();
        if (!player) return;  // no player to measure against: the step stops here
        if (distance(mgr->transform().position(), player->transform().position()) > 3) {
            mgr->currentZombieState = ZombieStates::Chasing;
            mgr->animTrigger("Null");
            return;
        }
    }
    NavMeshAgent* agent = _RotwalkAgent.get();
    if (!agent) return;
    // Drawn anew in every step, so _timer meets a moving threshold: below 0.5 s no attack can
    // start, and the longer the wait, the more draws let it through.
    AttackDelay = mgr->random().range(0.5f, 2.f);
    if (GameObject* target = effectiveTarget()) mgr->face(target->transform().position());
    // Nothing in this step undoes the stop or the zero speed; the state that moves the zombie next
    // has to set both.
    agent->isStopped = true;
    agent->speed = 0;
    isattackStart = true;
    float& walk = mgr->Locomotion.walkAnimation;
    // Fades the walk blend toward 0: with dt 0.02 the factor is 0.1 and a blend of 1 becomes 0.9.
    // The clamp keeps a frame longer than 0.2 s from overshooting below 0.
    walk += (0 - walk) * std::clamp(5 * dt, 0.f, 1.f);
    mgr->animFloat("Vertical", walk);

    // While this animator bool is up no new attack starts and _timer stands still, so the delay
    // counts only time between animations.
    isAttacking = mgr->animBool("isAttacking");
    if (!isAttacking) {
        if (_timer >= AttackDelay) {
            bool mirrored = mgr->random().value() < 0.5f;
            mgr->animBool("AttackMirror", mirrored);
            if (prefs) prefs->setInt(PrefKeys::Mirror, mirrored ? 1 : 0);
            mgr->animTrigger(mgr->random().range(0, 2) == 0 ? "Attack" : "Attack 2");
            _timer = 0;
            // Clearing hasAttacked arms the next blow; with canAttack set as well, the block below
            // already runs in this same call.
            hasAttacked = false;
            canAttack = true;
        } else {
            canAttack = false;
            _timer += dt;
        }
    }

    if (canAttack && !hasAttacked) {
        // The upper bound is exclusive, so the defaults give 5 to 9.
        const int blow = mgr->random().range(minDamage, maxDamage);
        if (!Barricade && !ShooterAI) {
            if (playercontroller* player = Player.get(); player && player->hitpoints > 0) {
                player->Damage(static_cast<float>(blow));
                if (InGameProperties* hud = InGameProperties::Instance(mgr->world())) hud->IndicatorArrow(&mgr->gameObject());
            }
        } else if (::Barricade* b = Barricade.get()) {
            // A barricade takes no damage points: a blow starts one DequeBarricade coroutine, and
            // blow goes unused.
            if (!b->allDequed) b->startCoroutine(b->DequeBarricade());
        } else if (SoldierAI* soldier = ShooterAI.get()) {
            // A soldier who died since the last search is let go here, which lets later blows
            // reach the player again.
            if (soldier->Health < 1) {
                ShooterAI.reset();
            } else {
                // A soldier already set on another zombie keeps it; only one without an opponent
                // turns on this attacker.
                if (!soldier->attackBehaviour.Zombie) soldier->attackBehaviour.Zombie = &mgr->gameObject();
                soldier->onDamage(static_cast<float>(blow));
            }
        }
        const auto& sfx = mgr->ZombieSFX._attackSFX;
        if (!sfx.empty()) mgr->ZombieSFX.PlaySFX(sfx[static_cast<size_t>(mgr->random().range(0, static_cast<int>(sfx.size())))]);
        // Set whether or not the blow found a target, so one attack never strikes or sounds twice.
        hasAttacked = true;
    }
}
