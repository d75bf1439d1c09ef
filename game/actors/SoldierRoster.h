#pragma once
// The scene's register of soldiers, turrets and cover points, and what passes between them: the
// noises they hear (shots and blasts, from anyone's weapons) and the calls they make to each other.
// One per scene, found or made by SoldierRoster::of; weapons reach it through emitNoise, which does
// nothing in a scene without soldiers.
//
// The match flow's hooks live here too: onSoldierJoined runs when a soldier comes into play (made
// active: a level's next enemy, a team-deathmatch replacement), onSoldierDied when one dies, after
// the soldier's own death hook.

#include <functional>
#include <optional>
#include <vector>

#include "engine/core/game_object.h"

class SoldierBrain;
class CoverPoint;
class Turret;

enum class Side { Enemy, Friendly };

// How far a gunshot and a blast carry, in metres (each soldier's own hearing range caps them too).
inline constexpr float kGunshotReach = 45.f;
inline constexpr float kBlastReach = 70.f;

class SoldierRoster : public fl::Behaviour<SoldierRoster> {
public:
    std::vector<fl::Handle<SoldierBrain>> soldiers;  // live, in the order they came into play
    std::vector<fl::Handle<CoverPoint>> covers;
    std::vector<fl::Handle<Turret>> turrets;

    std::function<void(SoldierBrain&)> onSoldierJoined;
    std::function<void(SoldierBrain&)> onSoldierDied;

    // The scene's roster, made on first use; find() never makes one.
    static SoldierRoster& of(fl::World& world);
    static SoldierRoster* find(fl::World& world);

    void add(SoldierBrain& s);
    void remove(SoldierBrain& s);
    void add(CoverPoint& c);
    void remove(CoverPoint& c);
    void add(Turret& t);
    void remove(Turret& t);

    // A shot or a blast at `position` that carries `radius` metres: every soldier within both the
    // radius and its own hearing range hears it, but for those of `ignoredBy` (the player's own
    // gunfire: his friendly soldiers stay with him rather than turn to look at him).
    void noise(fl::Vec3 position, float radius, std::optional<Side> ignoredBy = std::nullopt);
    static void emitNoise(fl::World& world, fl::Vec3 position, float radius, std::optional<Side> ignoredBy = std::nullopt);
    // A soldier's or a turret's shot from `muzzle` at `aimedAt`, heard within kGunshotReach: the
    // other side hears it at the muzzle, the shooter's own side at what it shoots at (they turn to
    // the fight rather than to their teammate).
    void gunfire(fl::Vec3 muzzle, fl::Vec3 aimedAt, Side shooter);
    // A soldier's call for help: its teammates within `radius` go to look at `position`.
    void alert(const SoldierBrain& caller, fl::Vec3 position, float radius);

    // A small number that differs between soldiers (their order of joining), for spreading them out.
    int slotOf(const SoldierBrain& s) const;
    // Live soldiers of a side.
    std::vector<SoldierBrain*> side(Side s) const;

    static void reflect(fl::Reflector<SoldierRoster>& r) {}
};
