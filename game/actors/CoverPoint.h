#pragma once
// A place to take cover: a soldier crouching here is hidden behind something about a metre high
// from threats on the far side, and can stand up to shoot over it. Placed by the scene beside low
// walls, sandbags and crates. One soldier uses a cover point at a time.
//
// A cover point that is not on the navigation mesh cannot be reached: it logs one line the first
// time a soldier considers it and is never chosen.

#include "engine/core/game_object.h"

class SoldierBrain;

class CoverPoint : public fl::Behaviour<CoverPoint> {
public:
    fl::Handle<SoldierBrain> occupant;  // the soldier using it or on its way, empty when free
    bool unreachable = false;           // found off the mesh
    bool checked = false;               // its place on the mesh has been looked at

    bool freeFor(const SoldierBrain& s) const;
    fl::Vec3 position() const { return transform().position(); }

    void onEnable() override;
    void onDisable() override;

    static void reflect(fl::Reflector<CoverPoint>& r) { r.field("unreachable", &CoverPoint::unreachable); }
};
