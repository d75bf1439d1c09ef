#pragma once
// One hit box of an enemy soldier: a collider tagged "HitBox" on layer 14 on a bone of the soldier
// (the head collider is named "mixamorig:Head"). It names the soldier's health record.
//
// A player's shot first sends "Damage" upward, which the health record takes at face value, then
// calls playerDamage on the hit box: that credits the hit to the player and adds the hit box's
// extra, so a head hit with multiplier 2 costs the soldier twice the weapon's damage in all.

#include "engine/core/game_object.h"

class SoldierHealth;

class SoldierHitBox : public fl::Behaviour<SoldierHitBox> {
public:
    float multiplier = 1.f;
    fl::Handle<SoldierHealth> health;

    // The player-damage operation.
    void playerDamage(float amount);
    bool isHead() const;

    static void reflect(fl::Reflector<SoldierHitBox>& r) {
        r.field("multiplier", &SoldierHitBox::multiplier).op("playerDamage", &SoldierHitBox::playerDamage);
    }
};
