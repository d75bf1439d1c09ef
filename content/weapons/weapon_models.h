#pragma once
// The guns as the weapon camera and the shop see them: one model per roster weapon, built from simple solids in
// the gun's own frame (+Z toward the muzzle, +Y up, the grip near the origin), with gloved hands on
// it, on the weapon camera's layer. The parts that move (slides, pumps, bolts, barrels, the belt,
// the rocket, magazines) are objects of their own, and each model's clip poses move them with the
// weapon's clips. Also the hand-off objects' models: the grenade in the hand, the knife and the
// hatchet.

#include <array>
#include <utility>

namespace fl {
class World;
class GameObject;
}  // namespace fl

namespace roster {
struct WeaponRecord;
}

namespace content {

// The points and moving parts the weapon components are wired to; null where a model has none.
struct WeaponParts {
    fl::GameObject* model = nullptr;      // everything drawn (the scope hides it)
    fl::GameObject* muzzle = nullptr;     // the flash and the aim ray's start
    fl::GameObject* muzzle2 = nullptr;    // the second gun or barrel
    fl::GameObject* shellPort = nullptr;  // where casings come out
    fl::GameObject* shellPort2 = nullptr;
    fl::GameObject* magazine = nullptr;   // shown or hidden as a reload takes it out
    fl::GameObject* handShell = nullptr;  // a shotgun shell in the loading hand
    fl::GameObject* barrels = nullptr;    // the minigun's turning cluster
    std::array<fl::GameObject*, 8> belt{};  // the belt's last eight rounds, 1 the tail, 8 at the feed
    fl::GameObject* shellLeft = nullptr;  // the rounds seen in the open twin barrels
    fl::GameObject* shellRight = nullptr;
    fl::GameObject* rocket = nullptr;     // the rocket in the tube
    fl::GameObject* launchPoint = nullptr;
    fl::GameObject* lamp = nullptr;       // the torch's lens, where its beam starts
};

// Builds the model of a roster weapon under `weapon` as the player holds it (the weapon carries its
// AnimationPlayer with its clips): the clip poses that move its parts, and the hands' cant and lag.
WeaponParts buildHeldWeapon(fl::World& w, fl::GameObject& weapon, const roster::WeaponRecord& record);

// The same model for show (the shop's display): below `parent`, every part on `layer`, nothing
// moving. Returns the model's root.
fl::GameObject& buildWeaponModel(fl::World& w, fl::GameObject& parent, const roster::WeaponRecord& record, int layer);

// How long a model is along its z (barrel) axis in its own frame, and where its middle is.
std::pair<float, float> modelExtentAlongZ(fl::GameObject& model);

// The hand-off objects' models and poses: a hand with a grenade ("throwAnim"; the grenade leaves
// the hand at `release` of the clip), a knife thrust, and a hatchet's two swings.
void buildThrowerModel(fl::World& w, fl::GameObject& thrower, float release);
void buildKnifeModel(fl::World& w, fl::GameObject& knife);
void buildHatchetModel(fl::World& w, fl::GameObject& melee);

// The thrown grenade and the flying rocket, as seen in the world.
void buildGrenadeLook(fl::World& w, fl::GameObject& grenade);
void buildRocketLook(fl::World& w, fl::GameObject& rocket);

}  // namespace content
