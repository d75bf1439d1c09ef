#pragma once
// minigun: a rotary gun that must spin up before it fires. The spin input ("Fire1" held, or the
// "Aim" axis) drives the barrels toward 600 and the servo toward full pitch; the gun fires only
// from a spin of 500, so the first shot comes after most of a second of spinning. The servo hums
// while the barrels turn. Reloads refill the box from the reserve with no magazine to show.

#include "game/weapons/FirearmBase.h"

class minigun : public fl::BehaviourOf<minigun, FirearmBase> {
public:
    fl::Handle<fl::AudioSource> servoAudioSource;
    fl::AudioClipPtr servosound;
    fl::Handle<fl::GameObject> barrels;
    fl::Vec3 barrelrotatedirection{0, 0, 1};  // the axis the barrels turn about, local
    float barrelsrotatespeed = 0;             // the spin the barrels move toward
    float wantedspeed = 0;                    // the spin now
    float wantedpitch = 0;                    // the servo's pitch now
    float pitchspeed = 0.3f;                  // the pitch the servo moves toward

    void fire() override;
    void reload() override;

    void update() override;
    void onDisable() override;

    static void reflect(fl::Reflector<minigun>& r);
};
