#pragma once
// machinegun: a belt-fed gun. The belt's last eight rounds are drawn (bullet1 … bullet8) and follow
// the clip; the round being fed is hidden while a shot fires and comes back when a shot is refused.
// It reloads one of two ways: a top-up of a part-used belt (or too little reserve for a full one)
// takes the short reload, an empty belt the full one. No auto-fire and no outline.

#include <array>

#include "game/weapons/FirearmBase.h"

class machinegun : public fl::BehaviourOf<machinegun, FirearmBase> {
public:
    fl::AudioClipPtr reload2Sound;
    std::string reload2Anim = "Reload2";
    fl::Handle<fl::GameObject> bullet1, bullet2, bullet3, bullet4, bullet5, bullet6, bullet7, bullet8;
    fl::Handle<fl::GameObject> nextbullet;

    void fire() override;
    void reload() override;
    void onstart() override;

    void update() override;

    static void reflect(fl::Reflector<machinegun>& r);

protected:
    void refilled() override { showBelt(); }

private:
    // The rounds of the belt as the clip has them.
    void showBelt();
    std::array<fl::Handle<fl::GameObject>*, 8> belt();
};
