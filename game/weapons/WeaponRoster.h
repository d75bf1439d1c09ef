#pragma once
// The weapon roster: one record per weapon number, shared by the in-game arsenal and the shop.
// Every weapon is built from its record; until a weapon kind has its own behaviour, the record
// drives a general firearm (genericShooter).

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
};

inline constexpr fl::Vec3 kRetractPos{0.25f, -0.9f, 0.2f};

// clang-format off
inline constexpr std::array<WeaponRecord, 13> kWeapons = {{
    // idx name                      object             kind                      dmg  clip reserve recoil spreadN spreadA rays fire  reload ready hide range  force aimFOV wAimFOV eject shell           sound           hip pose                    aim pose
    {0,  "Service pistol",          "ServicePistol",   Kind::GeneralFirearm,     25,  12,   96,   4.0f, 0.05f, 0.010f, 1, 0.25f, 1.6f, 0.5f, 0.3f, 100, 400,  50, 25, 0.05f, "PistolShell",  "pistol_shot",  {0.079f, -0.09f, 0.45f}, {0.f, -0.034f, 0.35f}},
    {1,  "Compact SMG",             "CompactSMG",      Kind::GeneralFirearm,     18,  30,  180,   2.5f, 0.07f, 0.025f, 1, 0.08f, 2.0f, 0.5f, 0.3f, 80,  350,  50, 24, 0.03f, "PistolShell",  "smg_shot",     {0.079f, -0.094f, 0.45f}, {0.f, -0.034f, 0.33f}},
    {2,  "Assault rifle",           "AssaultRifle",    Kind::GeneralFirearm,     30,  30,  150,   3.0f, 0.06f, 0.015f, 1, 0.11f, 2.2f, 0.6f, 0.3f, 150, 500,  45, 20, 0.03f, "RifleShell",   "rifle_shot",   {0.079f, -0.097f, 0.5f}, {0.f, -0.036f, 0.36f}},
    {3,  "Pump shotgun",            "PumpShotgun",     Kind::Shotgun,            15,   8,   40,   8.0f, 0.12f, 0.080f, 8, 0.90f, 2.6f, 0.6f, 0.3f, 40,  300,  50, 24, 0.45f, "ShotgunShell", "shotgun_shot", {0.079f, -0.097f, 0.5f}, {0.f, -0.036f, 0.38f}},
    {4,  "Bolt sniper rifle",       "BoltSniper",      Kind::Sniper,            120,   5,   25,  10.0f, 0.10f, 0.000f, 1, 1.30f, 3.0f, 0.7f, 0.3f, 300, 800,  15, 10, 0.80f, "RifleShell",   "sniper_shot",  {0.079f, -0.101f, 0.52f}, {0.f, -0.032f, 0.3f}},
    {5,  "Twin pistols",            "TwinPistols",     Kind::Akimbo,             22,  24,  144,   4.0f, 0.07f, 0.030f, 1, 0.15f, 2.0f, 0.5f, 0.3f, 100, 400,  55, 28, 0.05f, "PistolShell",  "pistol_shot",  {0.f, -0.09f, 0.45f}, {0.f, -0.04f, 0.4f}},
    {6,  "Battle rifle",            "BattleRifle",     Kind::GeneralFirearm,     40,  20,  160,   4.0f, 0.06f, 0.015f, 1, 0.14f, 2.4f, 0.6f, 0.3f, 150, 600,  45, 20, 0.04f, "RifleShell",   "rifle_shot",   {0.079f, -0.097f, 0.5f}, {0.f, -0.036f, 0.36f}},
    {7,  "Rotary minigun",          "RotaryMinigun",   Kind::Minigun,            20, 100,  400,   1.5f, 0.09f, 0.060f, 1, 0.05f, 4.0f, 0.9f, 0.4f, 100, 300,  55, 26, 0.02f, "RifleShell",   "minigun_shot", {0.09f, -0.126f, 0.55f}, {0.036f, -0.06f, 0.5f}},
    {8,  "Fists and knife",         "FistsKnife",      Kind::FistWeapon,         50, 1000,   0,   0.0f, 0.02f, 0.020f, 1, 0.60f, 0.5f, 0.4f, 0.3f, 2,   500,  65, 32, 0.00f, "",             "punch",        {0.072f, -0.108f, 0.4f}, {0.072f, -0.06f, 0.4f}},
    {9,  "Belt-fed machine gun",    "BeltMachineGun",  Kind::MachineGun,         28, 100,  300,   3.0f, 0.08f, 0.040f, 1, 0.09f, 4.5f, 0.8f, 0.4f, 150, 500,  50, 24, 0.03f, "RifleShell",   "rifle_shot",   {0.086f, -0.115f, 0.55f}, {0.f, -0.044f, 0.42f}},
    {10, "Twin-barrel launcher",    "TwinLauncher",    Kind::TwoBarrelLauncher,  90,   2,   12,   9.0f, 0.05f, 0.020f, 1, 0.60f, 3.0f, 0.7f, 0.3f, 120, 900,  50, 24, 0.00f, "",             "rocket_launch",{0.086f, -0.108f, 0.52f}, {0.f, -0.04f, 0.4f}},
    {11, "Rocket launcher",         "RocketLauncher",  Kind::RocketLauncher,    150,   1,    6,  10.0f, 0.03f, 0.010f, 1, 1.00f, 3.0f, 0.8f, 0.3f, 200, 1200, 50, 24, 0.00f, "",             "rocket_launch",{0.086f, -0.101f, 0.5f}, {0.f, -0.04f, 0.4f}},
    {12, "Flashlight",              "Flashlight",      Kind::Flashlight,          0, 1000,   0,   0.0f, 0.00f, 0.000f, 1, 0.50f, 0.5f, 0.4f, 0.3f, 30,  0,    65, 32, 0.00f, "",             "ui_click",     {0.079f, -0.09f, 0.45f}, {0.079f, -0.05f, 0.45f}},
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
