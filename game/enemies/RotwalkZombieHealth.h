#pragma once
// The zombie's health record: every kind of damage comes in through onDamage, which plays a hit
// reaction or starts the death; the per-step stagger lets a zombie hit while chasing keep running.
// Held by the zombie's state manager in ZombieHealthStats (not a component of its own).

#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/coroutine.h"
#include "engine/nav/nav_agent.h"
#include "engine/render/render_components.h"
#include "game/enemies/ZombieStates.h"

class RotwalkZombieStateManager;
class ZombieHealthBar;

struct RotwalkZombieHealth {
    int Health = 50;                 // maximum; the level's table replaces it at initialisation
    int hitReactionsAvailable = 3;   // hit-reaction animations 1..n
    DeathType _DeathType = DeathType::Animation;
    int DeathID = 1;
    float _cooldownTimer = 0.85f;    // length of the stagger
    bool lookAtCameraOnHit = true;
    bool fadeZombieMesh = false;
    std::vector<fl::Handle<fl::MeshRenderer>> allRenderers;
    float fadeDelay = 0.5f;
    float fadeDuration = 0.5f;
    float CurrentHealth = 50;
    bool DisableMotion = false;
    bool cooldown = false;
    float _timer = 0;
    fl::Handle<ZombieHealthBar> healthBar;
    fl::Handle<RotwalkZombieStateManager> _stateManager;
    fl::Handle<fl::Animator> _animator;
    fl::Handle<fl::NavMeshAgent> _RotwalkAgent;
    int i = 1;                       // the next hit reaction
    float hitReactionDelay = 2;
    float lastplay = 0;

    void Initialize(RotwalkZombieStateManager& mgr, fl::NavMeshAgent* nav, fl::Animator* anim);
    void onDamage(float amt);
    void HitReaction();
    // The stagger, once a physics step while alive.
    void ZombieGotHit();
    bool ZombieGotHitted() const { return DisableMotion; }
    // Fades the body out after the death, then removes the zombie.
    fl::Task FadeOnDeath();
};
