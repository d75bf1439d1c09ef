#pragma once
// genericShooter: the general firearm of the player, an object under the weapon camera. While it
// is the active weapon it reads the fire, aim, reload, grenade, knife and melee buttons every frame,
// fires through the hitscan component, kicks the view, counts the clip and the reserve, eases
// between its hip, aiming and tucked-away poses, zooms the cameras, flashes the muzzle, throws out
// casings and hands over to the grenade thrower, the knife or the melee object for their clips.
// Its fields and steps are shared with the other kinds (FirearmBase).

#include "game/weapons/FirearmBase.h"

class genericShooter : public fl::BehaviourOf<genericShooter, FirearmBase> {
public:
    void fire() override;
    void reload() override;

    void update() override;

    static void reflect(fl::Reflector<genericShooter>& r) { reflectFirearm(r); }

protected:
    void reloadDone() override;
};
