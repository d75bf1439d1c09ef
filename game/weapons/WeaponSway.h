#pragma once
// How the drawn gun sits in the hands: canted a little at the hip, so its side faces the eye, and
// lined up with the eye as the weapon comes to the aiming pose; it lags a touch behind the look.
// It sits on the object between a weapon and its model, so the weapon's own pose (the firearm's
// rest rotation) and the model's clip poses stay as they are.

#include "engine/core/game_object.h"

class WeaponSway : public fl::Behaviour<WeaponSway> {
public:
    fl::Vec3 hipCant{0.f};   // degrees at the hip pose, none at the aiming pose
    float lag = 0.6f;        // degrees of lag per unit of look input
    float maxLag = 3.f;      // degrees
    float recover = 8.f;     // how fast the lag settles, per second
    fl::Vec3 hipPosition{0.f}, aimPosition{0.f};  // the weapon's two poses (its local positions)

    void lateUpdate() override;

    static void reflect(fl::Reflector<WeaponSway>& r) {
        r.field("hipCant", &WeaponSway::hipCant).field("lag", &WeaponSway::lag).field("maxLag", &WeaponSway::maxLag);
    }

private:
    fl::Vec2 lag_{0.f};
};
