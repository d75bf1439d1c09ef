#pragma once
// flashlight: a torch that lights the way with its beam while it is out, and a club: an attack
// plays one of its swing clips with one of its swing sounds and strikes with a melee ray 0.3 s in.
// Between swings it idles. It throws grenades like every weapon, but has no melee hand-off, no
// reload and no crosshair.

#include <string>
#include <vector>

#include "game/weapons/FirearmBase.h"

class flashlight : public fl::BehaviourOf<flashlight, FirearmBase> {
public:
    std::vector<fl::AudioClipPtr> fireSounds;
    std::vector<std::string> fireAnims;  // swing clips
    std::string idleAnim = "Idle";
    float idleAnimSpeed = 1;

    void fire() override;
    void reload() override {}  // nothing to load
    void onstart() override;
    fl::Task firedelayed(float waitTime);

    void update() override;

    static void reflect(fl::Reflector<flashlight>& r);

protected:
    // The idle clip loops between swings; only a swing (or coming out) holds the next one back.
    bool animationPlaying() const override;
};
