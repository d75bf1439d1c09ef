/*
 * Joins the soldiers' roster while enabled. A dead occupant counts as free, so its claim need not
 * be cleared first.
 */
#include "game/actors/CoverPoint.h"

#include "game/actors/SoldierBrain.h"
#include "game/actors/SoldierRoster.h"

bool CoverPoint::freeFor(const SoldierBrain& s) const {
    SoldierBrain* o = occupant.get();
    return !o || o == &s || !o->alive();
}

void CoverPoint::onEnable() { SoldierRoster::of(world()).add(*this); }

void CoverPoint::onDisable() {
    occupant = fl::Handle<SoldierBrain>();
    if (SoldierRoster* r = SoldierRoster::find(world())) r->remove(*this);
}
