/*
 * Keeps handles to the scene's soldiers, cover points and turrets, and turns shots, blasts and
 * calls into hear() on the soldiers they reach. Members enter through add() and leave through
 * remove(). An object that has gone reads as null through its handle, so the loops check h.get()
 * before they use a soldier.
 */
#include "game/actors/SoldierRoster.h"

#include <algorithm>

#include "engine/core/world.h"
#include "game/actors/CoverPoint.h"
#include "game/actors/SoldierBrain.h"
#include "game/actors/Turret.h"

namespace {

template <class T>
void addOnce(std::vector<fl::Handle<T>>& list, T& item) {
    fl::Handle<T> h(&item);
    if (std::find(list.begin(), list.end(), h) == list.end()) list.push_back(h);
}

template <class T>
void drop(std::vector<fl::Handle<T>>& list, T& item) {
    fl::Handle<T> h(&item);
    // Handles that no longer resolve go in the same sweep, so objects that vanished without a
    // remove() don't pile up.
    std::erase_if(list, [&](const fl::Handle<T>& x) { return !x || x == h; });
}

}  // namespace

// A roster only comes into being through of(), which keeps it in the world's cache: a scene
// without soldiers (zombie mode, a yard of crates) answers at once, with no search of the scene for
// each shot and blast.
SoldierRoster* SoldierRoster::find(fl::World& world) { return world.cachedInstance<SoldierRoster>(); }

SoldierRoster& SoldierRoster::of(fl::World& world) {
    if (SoldierRoster* r = find(world)) return *r;
    fl::GameObject& o = world.createObject("SoldierRoster");
    auto& r = o.addComponent<SoldierRoster>();
    // Without this the next find() comes back empty and of() makes a second roster.
    world.cacheInstance(&r);
    return r;
}

void SoldierRoster::add(SoldierBrain& s) { addOnce(soldiers, s); }
void SoldierRoster::remove(SoldierBrain& s) { drop(soldiers, s); }
void SoldierRoster::add(CoverPoint& c) { addOnce(covers, c); }
void SoldierRoster::remove(CoverPoint& c) { drop(covers, c); }
void SoldierRoster::add(Turret& t) { addOnce(turrets, t); }
void SoldierRoster::remove(Turret& t) { drop(turrets, t); }

void SoldierRoster::noise(fl::Vec3 position, float radius, std::optional<Side> ignoredBy) {
    if (!fl::isFinite(position) || !(radius > 0)) return;
    // Loops over a copy: hear() runs the soldier's code, and an add() or remove() from there would
    // invalidate iterators into the list.
    for (const auto& h : std::vector<fl::Handle<SoldierBrain>>(soldiers))
        if (SoldierBrain* s = h.get(); s && s->alive() && s->side() != ignoredBy) {
            float d = fl::distance(s->transform().position(), position);
            // A blast sent with kBlastReach, 70 m, still goes unheard by a type A soldier 50 m
            // away, whose hearing ends at 45 m.
            if (d <= radius && d <= s->profile().hearingRange) s->hear(position);
        }
}

void SoldierRoster::gunfire(fl::Vec3 muzzle, fl::Vec3 aimedAt, Side shooter) {
    if (!fl::isFinite(muzzle) || !fl::isFinite(aimedAt)) return;
    for (const auto& h : std::vector<fl::Handle<SoldierBrain>>(soldiers))
        if (SoldierBrain* s = h.get(); s && s->alive()) {
            float d = fl::distance(s->transform().position(), muzzle);
            if (d <= kGunshotReach && d <= s->profile().hearingRange) s->hear(s->side() == shooter ? aimedAt : muzzle);
        }
}

void SoldierRoster::emitNoise(fl::World& world, fl::Vec3 position, float radius, std::optional<Side> ignoredBy) {
    if (SoldierRoster* r = find(world)) r->noise(position, radius, ignoredBy);
}

// The radius is measured from caller to teammate, not to the position, and hearing range plays no
// part.
void SoldierRoster::alert(const SoldierBrain& caller, fl::Vec3 position, float radius) {
    for (const auto& h : soldiers)
        if (SoldierBrain* s = h.get(); s && s != &caller && s->alive() && s->side() == caller.side() &&
                                       fl::distance(s->transform().position(), caller.transform().position()) <= radius)
            s->hear(position);
}

// The index is no lasting id: when the first of three soldiers leaves, the third moves from 2 to
// 1. A soldier not in the list gets 0, the same as the first.
int SoldierRoster::slotOf(const SoldierBrain& s) const {
    fl::Handle<SoldierBrain> h(const_cast<SoldierBrain*>(&s));
    auto it = std::find(soldiers.begin(), soldiers.end(), h);
    return it == soldiers.end() ? 0 : static_cast<int>(it - soldiers.begin());
}

std::vector<SoldierBrain*> SoldierRoster::side(Side side) const {
    std::vector<SoldierBrain*> out;
    for (const auto& h : soldiers)
        if (SoldierBrain* s = h.get(); s && s->side() == side && s->isActiveAndEnabled()) out.push_back(s);
    return out;
}
