#pragma once
// Hunger and eating: the belly stays full for a while after a meal, then empties; a hungry zombie
// that reaches food eats until it is full again. A hit, a chase or the food going away ends the
// meal early (still with a full belly). FoodObject marks a food source.

#include <string>

#include "engine/anim/animator.h"
#include "engine/core/coroutine.h"
#include "engine/nav/nav_agent.h"
#include "engine/render/particle_system.h"
#include "game/enemies/ZombieStates.h"

class RotwalkZombieStateManager;

struct ZombieEatingBehaviour {
    std::string FoodTag = "Food";
    std::string EatingPfx;  // effect template shown at the head while biting; empty for none
    fl::Handle<fl::GameObject> currentFoodSource;
    float Hunger = 100;
    float currentHunger = 100;
    float depletionRate = 3;
    float replenishRate = 6;
    float bellyFilledDuration = 15;
    float _timer = 0;
    bool isEating = false;
    bool canEat = false;
    fl::Handle<RotwalkZombieStateManager> _stateManager;
    fl::Handle<fl::Animator> _animator;
    fl::Handle<fl::NavMeshAgent> _RotwalkAgent;
    fl::Handle<fl::ParticleSystem> Pfx;
    bool cacheHeadTrack = true;

    void Initialize(RotwalkZombieStateManager& mgr, fl::NavMeshAgent* nav, fl::Animator* anim);
    // The hunger clock, every frame for the zombie's life.
    fl::Task DepleteHunger();
    void Eat();
    void StartEatBehaviour();
    void ExitEatBehaviour();
    // A fresh copy of EatingPfx at the head, playing (for animation events).
    void Eatingparticle();
};

// A food source. A zombie that goes for it makes it unavailable to the others; the zombie that
// touches it while it is taken is recorded in _Zombie.
class FoodObject : public fl::Behaviour<FoodObject> {
public:
    FoodAvailability _availability = FoodAvailability::Available;
    fl::Handle<RotwalkZombieStateManager> _Zombie;

    void onTriggerEnter(fl::Collider& other) override;
    static void reflect(fl::Reflector<FoodObject>& r) { r.field("_availability", &FoodObject::_availability); }
};
