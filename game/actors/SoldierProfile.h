#pragma once
// What kind of fighter a soldier is: its health, senses, movement and how it shoots, one record per
// enemy type (the level tables' EnemyType: A, AHealth, B, BHealth, ACovers, BossA) and one for the
// player's friendly soldiers. A table, so a type is tuned in one place.
//
// Shooting is fair by construction: a soldier waits its reaction time after first seeing a target,
// fires bursts with pauses between them, and each shot leaves within a cone that widens with range,
// with the target's speed and with its own movement, aimed at where it last saw the target (its
// perception lags a little), so a target that keeps moving and breaks line of sight is hard to hit
// and one standing in the open is not.

#include <array>
#include <string_view>

#include "game/match/Enemy.h"  // EnemyType, the level tables' enemy types

struct SoldierProfile {
    std::string_view name;
    float health;            // hit points
    // Senses.
    float sightRange;        // metres
    float fieldOfView;       // degrees, the whole cone
    float hearingRange;      // metres: how far it hears a shot or a blast (also capped by the noise's own reach)
    float thinkInterval;     // seconds between looks around (staggered between soldiers)
    // Shooting.
    float reactionTime;      // seconds from first seeing a target to the first shot
    int burstMin, burstMax;  // shots per burst
    float shotInterval;      // seconds between shots of a burst
    float burstPause;        // seconds between bursts
    int clipSize;
    float reloadTime;        // seconds
    float damage;            // per hit, before the hit box's multiplier
    float spread;            // degrees: half-angle of the shot cone at close range, standing still
    float spreadPerMetre;    // degrees added per metre of range
    float spreadPerSpeed;    // degrees added per m/s of the target's speed across the line of fire
    float movingSpread;      // degrees added while the shooter itself moves
    float range;             // metres: farther targets are not shot at
    // Movement and tactics.
    float walkSpeed, runSpeed;
    bool usesCover;          // goes to cover points and peeks out to shoot
    float peekTime;          // seconds out of cover per peek
    float coverTime;         // seconds behind cover between peeks
    float retreatHealth;     // fraction of health below which a hunting soldier falls back
};

// clang-format off
inline constexpr std::array<SoldierProfile, kEnemyTypeCount> kEnemyProfiles = {{
    //  name       hp   sight fov  hear  think  react bMin bMax shotI pause clip reload dmg  spread /m     /speed moving range walk run  cover  peek cover retreat
    {"A",        100,  40,  110,  45,  0.20f, 0.80f, 2,   4,   0.14f, 1.10f, 30, 2.2f,  22, 2.2f, 0.020f, 0.9f, 2.5f,  60,  1.6f, 3.6f, false, 2.0f, 2.0f, 0.30f},
    {"AHealth",  200,  40,  110,  45,  0.20f, 0.80f, 2,   4,   0.14f, 1.10f, 30, 2.2f,  22, 2.2f, 0.020f, 0.9f, 2.5f,  60,  1.6f, 3.4f, false, 2.0f, 2.0f, 0.30f},
    {"B",        120,  45,  120,  50,  0.18f, 0.60f, 3,   5,   0.12f, 0.90f, 30, 2.0f,  26, 1.8f, 0.015f, 0.8f, 2.2f,  70,  1.6f, 3.8f, false, 2.0f, 2.0f, 0.30f},
    {"BHealth",  240,  45,  120,  50,  0.18f, 0.60f, 3,   5,   0.12f, 0.90f, 30, 2.0f,  26, 1.8f, 0.015f, 0.8f, 2.2f,  70,  1.6f, 3.6f, false, 2.0f, 2.0f, 0.30f},
    {"ACovers",  130,  45,  120,  50,  0.18f, 0.70f, 3,   5,   0.13f, 0.80f, 30, 2.1f,  24, 1.9f, 0.015f, 0.8f, 2.5f,  65,  1.6f, 3.8f, true,  1.8f, 2.2f, 0.35f},
    {"BossA",    600,  50,  130,  60,  0.15f, 0.45f, 5,   8,   0.09f, 0.70f, 60, 2.6f,  32, 1.4f, 0.010f, 0.7f, 1.8f,  80,  1.4f, 3.0f, true,  2.5f, 1.6f, 0.00f},
}};

inline constexpr SoldierProfile kFriendlyProfile =
    {"Friendly", 300,  45,  120,  50,  0.18f, 0.55f, 3,   5,   0.12f, 0.80f, 30, 2.0f,  30, 1.6f, 0.015f, 0.7f, 2.0f,  70,  1.7f, 4.0f, true,  2.0f, 1.8f, 0.30f};
// A mounted gun: it cannot move or take cover, sees all round (its arc limits where it turns).
inline constexpr SoldierProfile kTurretProfile =
    {"Turret",   400,  45,  360,   0,  0.25f, 0.90f, 5,   8,   0.09f, 1.40f, 1000, 0.f, 12, 1.4f, 0.020f, 0.8f, 0.0f,  45,  0.0f, 0.0f, false, 0.0f, 0.0f, 0.00f};
// clang-format on

// The record of a type; a number outside the table gets type A (callers log the bad number).
inline const SoldierProfile& enemyProfile(int type) {
    return kEnemyProfiles[type >= 0 && type < kEnemyTypeCount ? static_cast<size_t>(type) : 0];
}
