#pragma once
// The zombie's states and the small enumerations the zombie behaviours share.

#include <cstdint>

enum class ZombieStates : int32_t { Idle = 0, Patrolling = 1, Chasing = 2, Hit = 3, Attacking = 4, Eating = 5, Die = 6 };

enum class DeathType : int32_t { Animation = 0, Ragdoll = 1 };

enum class FoodAvailability : int32_t { Available = 0, UnAvailable = 1 };
