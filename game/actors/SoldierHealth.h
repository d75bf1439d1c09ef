#pragma once
// The health record of a soldier (or a turret). It sits on the root, answers the "Damage" message
// (shots, melee strikes, explosions all send it upward), names the soldier's renderer (where the aim
// outline lives) and, when an enemy soldier dies, counts the kill on the HUD, leaves its drops
// through the weapon selector and leaves its level (the next soldier wakes). A friendly soldier's
// death does none of these.

#include <functional>

#include "engine/core/game_object.h"

class SoldierHealth : public fl::Behaviour<SoldierHealth> {
public:
    float health = 100.f;
    float maxHealth = 100.f;
    bool dead = false;
    // Drop flags: what the soldier leaves behind when it dies.
    bool dropWeapon = true;
    bool dropGrenades = false;
    bool dropHealth = false;
    float removeDelay = 3.f;     // seconds from death until the body goes
    bool lastHitByPlayer = false;
    bool lastHitHead = false;    // the player's last hit struck the head collider
    fl::Handle<fl::GameObject> meshRenderer;  // the object of the soldier's renderer
    uint64_t deathFrame = 0;  // the frame it died in
    bool enemy = true;        // an enemy of the player: its death is a kill and leaves drops
    // Runs once at death, before the body goes limp (the soldier's brain stops what moves it).
    std::function<void()> onDied;

    // Dead, and not from a hit of this very frame (the shot that kills still lands on its hit box).
    bool deadBeforeThisFrame() const;

    // The "Damage" receiver: any source. A soldier at 0 health dies once.
    void Damage(float amount);
    // A hit the player's weapon made on a hit box (called by the hit box).
    void recordPlayerHit(bool head);

    static void reflect(fl::Reflector<SoldierHealth>& r) {
        r.field("health", &SoldierHealth::health)
            .field("maxHealth", &SoldierHealth::maxHealth)
            .field("dead", &SoldierHealth::dead)
            .field("dropWeapon", &SoldierHealth::dropWeapon)
            .field("dropGrenades", &SoldierHealth::dropGrenades)
            .field("dropHealth", &SoldierHealth::dropHealth)
            .field("removeDelay", &SoldierHealth::removeDelay)
            .field("lastHitByPlayer", &SoldierHealth::lastHitByPlayer)
            .field("lastHitHead", &SoldierHealth::lastHitHead)
            .field("enemy", &SoldierHealth::enemy)
            .op("Damage", &SoldierHealth::Damage);
    }

private:
    void die();
};
