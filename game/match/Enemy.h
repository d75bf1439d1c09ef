#pragma once
// The soldier modes' level record and the enemy types it names.
//
// A level file holds places as a position and a yaw (what a transform in a level comes down to);
// the living enemies of the level are handles to the soldiers made at set-up.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/value.h"

namespace fl {
class GameObject;
}

// Index into the enemy template table.
enum class EnemyType : int32_t { A = 0, AHealth = 1, B = 2, BHealth = 3, ACovers = 4, BossA = 5 };

inline constexpr int kEnemyTypeCount = 6;
inline constexpr std::array<std::string_view, kEnemyTypeCount> kEnemyTypeNames = {"A",       "AHealth", "B",
                                                                                  "BHealth", "ACovers", "BossA"};

inline std::optional<EnemyType> enemyTypeFromName(std::string_view name) {
    for (int i = 0; i < kEnemyTypeCount; ++i)
        if (kEnemyTypeNames[static_cast<size_t>(i)] == name) return static_cast<EnemyType>(i);
    return std::nullopt;
}

inline std::string enemyTypeName(EnemyType t) {
    const auto v = static_cast<int32_t>(t);
    if (v >= 0 && v < kEnemyTypeCount) return std::string(kEnemyTypeNames[static_cast<size_t>(v)]);
    return std::to_string(v);
}

// A place in a level: where the feet stand and which way the body faces (degrees about +Y).
struct Placement {
    fl::Vec3 position{0.f};
    float yaw = 0.f;
};

struct Enemy {
    Placement playerSpwanPosition;               // player start; its yaw is the facing outside Shipment
    float playerRotationAngle = 0.f;        // player yaw at start in Shipment levels
    int enemiesWave = 1;                    // enemies active when the level starts
    int grenades = 0;                       // carried in the table; the match flow does not use it
    std::vector<EnemyType> enemiesType;     // one per enemy, in spawn order
    std::vector<Placement> enemiesPosition;      // each enemy's post, same order
    std::vector<fl::Handle<fl::GameObject>> totalEnemies;  // the level's living enemies, filled at set-up
    std::optional<Placement> bomb;               // bomb defusal: where the bomb lies
};

// Enemy types read and write by name ("BossA") or number ("5").
template <>
struct fl::TextCodec<EnemyType, void> {
    static std::string toText(EnemyType v) { return enemyTypeName(v); }
    static std::optional<EnemyType> fromText(std::string_view s) {
        if (auto named = enemyTypeFromName(s)) return named;
        if (auto n = TextCodec<int32_t>::fromText(s)) return static_cast<EnemyType>(*n);
        return std::nullopt;
    }
};
