#pragma once
// The part of a soldier's brain that others reach: its health and the zombie it fights. Zombies
// attack an object tagged "ShooterAI" through it (their blows call onDamage, and a soldier that has
// no zombie to fight is given the one hitting it); the soldier brain (sight, decisions, shooting)
// sits on it and reads the same fields.
//
// On a soldier with a health record (SoldierHealth: every soldier the brain drives), this is a view
// of that record: blows go to it, Health follows it, and its death is the soldier's. Alone (a
// plain target), it keeps its own health: at 0 the soldier dies once: it stops being a target (tag
// "Dead"), its colliders go off, an animator on it gets the "Death" trigger, and the body is
// removed after removeDelay.

#include "engine/core/game_object.h"

class SoldierHealth;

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
    // The "Damage" message: shots, blasts and blows of every kind (answered by the health record
    // instead when there is one, so a blow is not taken twice).
    void Damage(float amount);

    void awake() override;
    void update() override;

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
    void follow();
    fl::Handle<SoldierHealth> record_;
    int mirrored_ = 0;  // the Health it last took from the record (a different value was written)
};
