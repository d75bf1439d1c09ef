#pragma once
// akimboShooter: two pistols, one in each hand, firing by turns from one shared clip: the first gun
// (muzzle 1, fire clip 1, casing from port 1), then the second, strictly alternating.

#include "game/weapons/FirearmBase.h"

class akimboShooter : public fl::BehaviourOf<akimboShooter, FirearmBase> {
public:
    fl::Handle<fl::AudioSource> fireAudioSource1, fireAudioSource2;
    std::string fireAnim1 = "Fire1", fireAnim2 = "Fire2";
    fl::Handle<fl::GameObject> shellPos1, shellPos2;
    fl::Handle<fl::GameObject> muzzle1, muzzle2;
    fl::Handle<fl::GameObject> muzzlesmoke1, muzzlesmoke2;
    bool fireleft = false;  // the second gun fires next

    void fire() override;
    void reload() override;

    void update() override;

    static void reflect(fl::Reflector<akimboShooter>& r);

protected:
    void reloadDone() override;
};
