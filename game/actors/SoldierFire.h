#pragma once
// One shot of a soldier or a turret, from the muzzle along a direction: what it hits and what that
// does. The player takes it through playercontroller.DamageFrom with the muzzle as the shot's
// origin (the HUD's hit arrow points there); an enemy's hit box passes it to its health with the
// hit box's multiplier; a zombie takes it through its state manager; barrels and crates through
// "Damage". A shot never hurts its own side: a teammate in the way stops it harmlessly. Surfaces
// get their impact, bodies a push, and everyone sees the tracer and hears the report.

#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/game_object.h"
#include "game/actors/SoldierProfile.h"
#include "game/actors/SoldierRoster.h"

namespace fl {
class AudioSource;
}

namespace soldierfire {

// The side a root object fights on: soldiers and turrets their own, the player the friendly one;
// none for anything else (zombies, props).
std::optional<Side> sideOf(const fl::GameObject& root);
fl::GameObject* rootOf(fl::GameObject* o);

// Whether the line from `from` to `to` reaches `goal` (or, with no goal, nothing at all): the first
// thing it meets, the shooter's own body aside, belongs to goal. `blocker`, when given, names the
// root of the first thing met.
bool lineClear(fl::World& world, const fl::GameObject& self, fl::Vec3 from, fl::Vec3 to, const fl::GameObject* goal,
               const fl::GameObject** blocker = nullptr);

// An enemy to look for: its root, the point to aim at (its chest) and how fast it moves.
struct Target {
    fl::GameObject* root = nullptr;
    fl::Vec3 point{0.f};
    fl::Vec3 velocity{0.f};
};
// The live enemies of a side: for the enemy side the player (pass the scene's player object, or
// null) and friendly soldiers; for the friendly side enemy soldiers, turrets and zombies.
std::vector<Target> enemiesOf(fl::World& world, Side side, fl::GameObject* player);
// The scene's player object, or null.
fl::GameObject* findPlayer(fl::World& world);

struct Shot {
    fl::GameObject* shooter = nullptr;  // the root of who fires
    Side side = Side::Enemy;
    fl::GameObject* muzzle = nullptr;
    fl::Vec3 direction{0.f, 0.f, 1.f};
    float range = 50;
    float damage = 10;
    std::string_view tracer;  // template of the visible shot; empty or unknown: none
    std::string_view sound;   // clip of the report; empty or unknown: silent
    fl::AudioSource* audio = nullptr;
};

struct Result {
    bool struck = false;       // met something within range
    bool hitEnemy = false;     // that something was an enemy it hurt
    bool killed = false;       // and the shot killed it
    fl::GameObject* victim = nullptr;
    fl::Vec3 end{0.f};         // where the shot stopped
};

Result fire(fl::World& world, const Shot& shot);

// Aiming one shot of a profile's cone: where at, at whom, how fast the target moves across the
// line, whether the shooter moves.
struct Aim {
    fl::Vec3 at{0.f};
    const fl::GameObject* target = nullptr;
    fl::Vec3 targetVelocity{0.f};
    bool shooterMoving = false;
};
// Fires one shot (direction drawn from the profile's cone, its range and damage) and shows the
// muzzle flash (`flash`, a Billboard, for `flashTime` seconds: flashOff gets when it goes out).
// Nothing is fired, and nullopt comes back, while a teammate stands on the line to the aim.
std::optional<Result> fireAt(fl::World& world, Shot shot, const Aim& aim, const SoldierProfile& profile,
                             fl::GameObject* flash, float& flashOff);

}  // namespace soldierfire
