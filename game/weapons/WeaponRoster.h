#pragma once
// The weapon roster: one record per weapon number, shared by the in-game arsenal and the shop.
// Every weapon is built from its record as its kind: the general firearm, or one of the kinds with
// a behaviour of its own.

#include <array>
#include <string_view>

#include "engine/core/math.h"
#include "game/core/PrefKeys.h"

namespace roster {

enum class Kind { GeneralFirearm, Shotgun, Sniper, Akimbo, Minigun, FistWeapon, MachineGun, TwoBarrelLauncher,
                  RocketLauncher, Flashlight };

struct WeaponRecord {
    int index;
    std::string_view name;        // shown in the shop
    std::string_view objectName;  // the weapon object under the weapon camera
    Kind kind;
    float damage;                 // per ray
    int clip;                     // rounds in a full clip
    int reserve;                  // rounds carried besides the clip
    float maxrecoil;              // view kick per shot at the hip
    float spreadNormal, spreadAim;
    int projectilecount;          // rays per shot
    float fireClip;               // seconds of the fire clip at speed 1: sets the rate of fire
    float reloadClip, readyClip, hideClip;
    float range, force;
    float aimFOV, weaponaimFOV;
    float shellejectdelay;
    std::string_view shellTemplate;  // empty: nothing is thrown out
    std::string_view fireSound;      // clip library names
    fl::Vec3 normalposition, aimposition;
    int price;                       // cash in the shop (weapons 0 and 1 are owned from the start)
};

inline constexpr fl::Vec3 kRetractPos{0.25f, -0.9f, 0.2f};

// clang-format off
inline constexpr std::array<WeaponRecord, 13> kWeapons = {{
    // idx name                      object             kind                      dmg  clip reserve recoil spreadN spreadA rays fire  reload ready hide range  force aimFOV wAimFOV eject shell           sound            hip pose                    aim pose                  price
    {0,  "Service pistol",          "ServicePistol",   Kind::GeneralFirearm,     25,  12,   96,   4.0f, 0.05f, 0.010f, 1, 0.25f, 1.6f, 0.5f, 0.3f, 100, 400,  50, 25, 0.05f, "PistolShell",  "pistol_shot",   {0.079f, -0.09f, 0.45f},  {0.f, -0.034f, 0.35f},     0},
    {1,  "Compact SMG",             "CompactSMG",      Kind::GeneralFirearm,     18,  30,  180,   2.5f, 0.07f, 0.025f, 1, 0.08f, 2.0f, 0.5f, 0.3f, 80,  350,  50, 24, 0.03f, "PistolShell",  "smg_shot",      {0.079f, -0.094f, 0.45f}, {0.f, -0.036f, 0.33f},     0},
    {2,  "Assault rifle",           "AssaultRifle",    Kind::GeneralFirearm,     30,  30,  150,   3.0f, 0.06f, 0.015f, 1, 0.11f, 2.2f, 0.6f, 0.3f, 150, 500,  45, 20, 0.03f, "RifleShell",   "rifle_shot",    {0.079f, -0.097f, 0.5f},  {0.f, -0.041f, 0.36f},  1500},
    {3,  "Pump shotgun",            "PumpShotgun",     Kind::Shotgun,            16,   6,   36,   9.0f, 0.11f, 0.070f, 8, 0.35f, 0.5f, 0.6f, 0.3f, 45,  350,  50, 24, 0.20f, "ShotgunShell", "shotgun_shot",  {0.079f, -0.097f, 0.5f},  {0.f, -0.026f, 0.38f},  2500},
    {4,  "Bolt sniper rifle",       "BoltSniper",      Kind::Sniper,            120,   5,   25,  10.0f, 0.10f, 0.000f, 1, 0.35f, 2.8f, 0.7f, 0.3f, 400, 800,  15, 10, 0.35f, "RifleShell",   "sniper_shot",   {0.079f, -0.101f, 0.52f}, {0.f, -0.05f, 0.3f},     4000},
    {5,  "Twin pistols",            "TwinPistols",     Kind::Akimbo,             22,  24,  144,   3.0f, 0.07f, 0.035f, 1, 0.15f, 2.2f, 0.5f, 0.3f, 100, 400,  55, 28, 0.05f, "PistolShell",  "pistol_shot",   {0.f, -0.09f, 0.45f},     {0.f, -0.07f, 0.4f},     3000},
    {6,  "Battle rifle",            "BattleRifle",     Kind::GeneralFirearm,     40,  20,  160,   4.0f, 0.06f, 0.012f, 1, 0.14f, 2.4f, 0.6f, 0.3f, 200, 600,  45, 20, 0.04f, "RifleShell",   "rifle_shot",    {0.079f, -0.097f, 0.5f},  {0.f, -0.041f, 0.36f},  3500},
    {7,  "Rotary minigun",          "RotaryMinigun",   Kind::Minigun,            18, 150,  450,   1.2f, 0.09f, 0.060f, 1, 0.05f, 4.0f, 0.9f, 0.4f, 100, 300,  58, 29, 0.02f, "RifleShell",   "minigun_shot",  {0.10f, -0.13f, 0.58f},   {0.07f, -0.12f, 0.54f},  6000},
    {8,  "Fists and knife",         "FistsKnife",      Kind::FistWeapon,         50, 1000,   0,   0.0f, 0.02f, 0.020f, 1, 0.60f, 0.5f, 0.4f, 0.3f, 2,   500,  65, 32, 0.00f, "",             "punch",         {0.072f, -0.108f, 0.4f},  {0.072f, -0.06f, 0.4f},   500},
    {9,  "Belt-fed machine gun",    "BeltMachineGun",  Kind::MachineGun,         28, 100,  300,   3.0f, 0.08f, 0.040f, 1, 0.09f, 4.2f, 0.8f, 0.4f, 150, 500,  50, 24, 0.03f, "RifleShell",   "rifle_shot",    {0.086f, -0.115f, 0.55f}, {0.f, -0.056f, 0.42f},   5000},
    {10, "Twin-barrel launcher",    "TwinLauncher",    Kind::TwoBarrelLauncher,  30,   2,   24,  12.0f, 0.08f, 0.050f, 6, 0.45f, 2.6f, 0.7f, 0.3f, 60,  900,  50, 24, 0.00f, "ShotgunShell", "thumper_shot",  {0.086f, -0.108f, 0.52f}, {0.f, -0.062f, 0.4f},    7000},
    {11, "Rocket launcher",         "RocketLauncher",  Kind::RocketLauncher,      0,   1,    6,  10.0f, 0.03f, 0.010f, 1, 0.80f, 2.8f, 0.8f, 0.3f, 250, 0,    50, 24, 0.00f, "",             "rocket_launch", {0.13f, -0.1f, 0.47f},    {0.05f, -0.07f, 0.38f},  8000},
    {12, "Flashlight",              "Flashlight",      Kind::Flashlight,          0, 1000,   0,   0.0f, 0.00f, 0.000f, 1, 0.70f, 0.5f, 0.4f, 0.3f, 30,  0,    65, 32, 0.00f, "",             "swing_1",       {0.085f, -0.085f, 0.4f},  {0.085f, -0.05f, 0.4f},    300},
}};
// clang-format on

static_assert([] {
    for (size_t i = 0; i < kWeapons.size(); ++i)
        if (kWeapons[i].index != static_cast<int>(i)) return false;
    return true;
}(), "a roster record sits at the wrong index");
static_assert(kWeapons.size() == PrefKeys::kWeaponCount, "the stored \"Weapon\" key's range must match the roster");

// The record of a weapon number, or null when the number names no weapon.
constexpr const WeaponRecord* find(int index) {
    return index >= 0 && index < static_cast<int>(kWeapons.size()) ? &kWeapons[static_cast<size_t>(index)] : nullptr;
}

}  // namespace roster
