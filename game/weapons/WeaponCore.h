#pragma once
// The weapons' arithmetic as plain functions over plain data: clip refills, ray spread, how a hit is
// resolved by tag and by what the hit object carries, starting weapons, drop points and the casing's
// layer. The components (genericShooter, raycastfire, weaponselector, shell) call these, and tests
// check them without a physics world.
//
// Sections: clip arithmetic · the kinds' rounds · spread and view kick · hit resolution · selector
// helpers · casings.

#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/core/math.h"
#include "game/core/Surfaces.h"

namespace weaponcore {

// ---- Clip arithmetic ----

struct Rounds {
    int currentammo = 0;  // in the clip
    int ammo = 0;         // in reserve
};

// A magazine reload: the clip is filled from the reserve as far as it goes, and the rounds that were
// still in the old clip are thrown away with it. Never leaves a negative count.
Rounds refill(int clipSize, int ammo);

// Whether the manual reload button may start a reload: the clip is not full and there is reserve.
bool manualReloadWanted(bool reloadHeld, int currentammo, int clipSize, int ammo);

// ---- The kinds' rounds ----

// One loading step of the twin-barrel gun: one round comes out of the reserve and half a clip
// (never more than the reserve held) goes into the barrels. A step that finds the reserve empty
// takes nothing, so the reserve never goes below zero.
Rounds loadingStep(int clipSize, Rounds r);

// The belt-fed gun's short reload (a part-used belt topped up, or too little left for a new one):
// 1 to 6 rounds still in the clip, or fewer than 6 in reserve.
bool shortBeltReload(int currentammo, int ammo);

// The belt shows the last eight rounds of the clip: slot 1..8 is shown while at least that many
// rounds remain (all eight while more than seven do).
inline constexpr int kBeltSlots = 8;
inline bool beltSlotShown(int slot, int currentammo) { return currentammo >= slot; }

// The minigun's barrels: they spin toward 600 while the spin input is held and fire from 500 up.
inline constexpr float kMinigunSpin = 600.f;
inline constexpr float kMinigunFiringSpin = 500.f;
inline constexpr float kServoSilentBelow = 0.35f;

// ---- Spread and view kick ----

// A shot ray's direction: the forward axis bent by a along up and b along right (not normalised, so
// a larger spread bends further).
fl::Vec3 spreadDirection(fl::Vec3 forward, fl::Vec3 up, fl::Vec3 right, float a, float b);

// The rotation that turns the up axis onto a surface normal (identity for a zero normal).
fl::Quat upAlong(fl::Vec3 normal);

// Degrees of pitch a shot adds to the look: recoil × frame time × 20.
float viewKick(float recoil, float deltaTime);

// One frame of easing toward a target by the fraction clamp(2 × dt, 0, 1) of the remaining
// difference: the camera zoom, the minigun's spin and its servo's pitch.
float zoomStep(float current, float target, float deltaTime);

// ---- Hit resolution ----

// The impact for a surface tag (the game's surface table), or none when the tag is not a surface.
std::optional<Impact> surfaceImpact(std::string_view tag);

// What a shot ray found, as plain facts read off the hit object.
struct ShotFacts {
    std::string_view tag{};         // the hit object's tag
    std::string_view colliderName{};  // the name of the collider's object
    bool hasHitBox = false;         // an enemy soldier hit box is on it
    bool hasExplosive = false;
    bool hasZombie = false;
};

enum class ShotKind { Surface, SoldierHitBox, Explosive, Zombie, Nothing };

struct ShotOutcome {
    ShotKind kind = ShotKind::Nothing;
    Impact impact = Impact::normal;  // for Surface
    bool bodyShot = true;            // for SoldierHitBox: false for the head collider
};

// The head collider of a soldier's skeleton; every other hit box counts as a body shot.
inline constexpr std::string_view kHeadCollider = "mixamorig:Head";

// Surface tags are tested first, so a hit box tagged "flesh" only bleeds. Then the first of hit box,
// explosive, zombie that the object carries.
ShotOutcome resolveShot(const ShotFacts& facts);

// Melee strikes use fixed values, whatever the weapon's own stats.
inline constexpr float kMeleeSpread = 0.1f;
inline constexpr float kMeleeRange = 3.f;
inline constexpr float kMeleeForce = 500.f;
inline constexpr float kMeleeDamage = 50.f;

// A melee strike bleeds on flesh and leaves the melee mark elsewhere.
Impact meleeImpact(std::string_view tag);

// ---- Selector helpers ----

inline constexpr int kZombieModeWeapon = 6;

// The zombie mode always starts with its own weapon; every other mode with the equipped one, or
// with weapon 0 when the stored number names none of the `count` weapons (so the player can fire).
int startingWeapon(std::string_view mode, int storedWeapon, int count);

// Whether an index names one of `count` weapons.
inline bool validIndex(int index, int count) { return index >= 0 && index < count; }

// Where a killed soldier's drops appear: a weapon 0.8 above and 1 along +z, items 0.9 above.
fl::Vec3 weaponDropPoint(fl::Vec3 location);
fl::Vec3 itemDropPoint(fl::Vec3 location);

// ---- Casings ----

// The layer a casing moves to after a bounce: the lowest layer named by the mask, or none when the
// mask names no layer or the casing is already there.
std::optional<int> casingLayerAfterBounce(int currentLayer, uint32_t desiredmask);

}  // namespace weaponcore
