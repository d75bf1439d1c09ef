// The game's key table. Uniqueness and the environment keys' presence in the table are checked at
// compile time in the header; here are the composed keys and the environment mapping, whose digits
// do not follow the environment order.

#include <gtest/gtest.h>

#include "game/core/PrefKeys.h"

namespace {

TEST(PrefKeys, ComposedKeysAppendTheNumberInDecimal) {
    EXPECT_EQ(PrefKeys::levelLadderKey(1), "Level1");
    EXPECT_EQ(PrefKeys::levelLadderKey(36), "Level36");
    EXPECT_EQ(PrefKeys::weaponUnlockKey(0), "WeaponIsUnlock0");
    EXPECT_EQ(PrefKeys::weaponUnlockKey(12), "WeaponIsUnlock12");
    EXPECT_EQ(PrefKeys::claimedKey(0), "Claimed0");
    EXPECT_NE(PrefKeys::levelLadderKey(1), PrefKeys::Level);
}

TEST(PrefKeys, EachEnvironmentNamesItsOwnKeysAndLevelCount) {
    struct Expected {
        const char* environment;
        const char* level;
        const char* unlock;
        const char* selected;
        int count;
    };
    const Expected expected[] = {
        {"Shipment", "Level", "Unlock", "SelectedLevel", 36},
        {"Desert", "LevelDesert", "UnlockDesert", "SelectedLevel3", 30},
        {"Snow", "LevelSnow", "UnlockSnow", "SelectedLevel4", 15},
        {"Zombie", "LevelZombie", "UnlockZombie", "SelectedLevel2", 15},
        {"BombDiffuse", "LevelBDiffuse", "UnlockBDiffuse", "SelectedLevel5", 15},
    };
    ASSERT_EQ(PrefKeys::environments.size(), std::size(expected));
    for (const auto& e : expected) {
        const auto* record = PrefKeys::findEnvironment(e.environment);
        ASSERT_NE(record, nullptr) << e.environment;
        EXPECT_EQ(record->levelKey, e.level);
        EXPECT_EQ(record->unlockKey, e.unlock);
        EXPECT_EQ(record->selectedLevelKey, e.selected);
        EXPECT_EQ(record->levelCount, e.count);
    }
    EXPECT_EQ(PrefKeys::findEnvironment("shipment"), nullptr);
}

}  // namespace
