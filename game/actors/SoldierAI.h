#pragma once
// The part of a soldier's brain that others reach: its health and the zombie it fights. Zombies
// attack an object tagged "ShooterAI" through it (their blows call onDamage, and a soldier that has
// no zombie to fight is given the one hitting it); the soldier brain (sight, decisions, shooting)
// sits on it and reads the same fields.
//
// At 0 health the soldier dies once: it stops being a target (tag "Dead"), its colliders go off, an
// animator on it gets the "Death" trigger, and the body is removed after removeDelay.

#include "engine/core/game_object.h"

// The slice of the soldier's attack behaviour that zombies write.
struct SoldierAttackBehaviour {
    fl::Handle<fl::GameObject> Zombie;  // the zombie the soldier fights, empty for none
};

class SoldierAI : public fl::Behaviour<SoldierAI> {
public:
    int Health = 100;
    int maxHealth = 100;
    bool dead = false;
    float removeDelay = 6.f;
    SoldierAttackBehaviour attackBehaviour;

    // Takes `amount` (rounded to whole points) off the health; non-finite amounts are refused.
    void onDamage(float amount);
    // The "Damage" message: shots, blasts and blows of every kind.
    void Damage(float amount) { onDamage(amount); }

    static void reflect(fl::Reflector<SoldierAI>& r) {
        r.field("Health", &SoldierAI::Health)
            .field("maxHealth", &SoldierAI::maxHealth)
            .field("dead", &SoldierAI::dead)
            .field("removeDelay", &SoldierAI::removeDelay)
            .op("onDamage", &SoldierAI::onDamage)
            .op("Damage", &SoldierAI::Damage);
    }

private:
    void die();
};
