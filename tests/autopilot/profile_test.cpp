// The playtest's start profile: what the earlier levels paid, what the buying rule bought with it,
// and that the level then starts with it as if the menu had stored it.

#include <gtest/gtest.h>

#include <string>

#include "app/runtime/playtest_profile.h"
#include "app/runtime/runtime.h"
#include "engine/prefs/prefs_service.h"
#include "engine/prefs/prefs_store.h"
#include "game/core/PrefKeys.h"
#include "game/weapons/WeaponRoster.h"
#include "game/weapons/weaponselector.h"

using namespace fl;

// Tests the start profile in two stages: startProfileFor works it out from a level's name alone,
// and writeStartProfile puts it into a runtime's prefs before startLevel runs. Expected sums come
// from levelReward, the roster's prices and buysAsOnlyWeapon, so most checks hold whatever the
// prices are, while the level counts and the table of weapon ids are fixed here. A name that is no
// level gives the same empty profile as a first level, not an error.
TEST(StartProfile, FirstLevelsAndTeamDeathmatchStartFresh) {
    for (const char* level : {"Campaign/Shipment/1", "Campaign/Desert/1", "Campaign/Snow/1", "Zombie/1", "BombDiffuse/1",
                              "TeamDeath/SnowTdm", "nonsense"}) {
        const StartProfile p = startProfileFor(level);
        EXPECT_EQ(p.levelsWon, 0) << level;
        EXPECT_EQ(p.cash, 0) << level;
        EXPECT_TRUE(p.bought.empty()) << level;
        EXPECT_EQ(p.equipped, 0) << level;
    }
}

TEST(StartProfile, TheWalletHoldsWhatTheEarlierLevelsPaidLessWhatWasBought) {
    struct Case {
        std::string mode, campaign, prefix;
        int last;
    };
    for (const Case& c : {Case{"Campaign", "Shipment", "Campaign/Shipment/", 36}, Case{"Campaign", "Desert", "Campaign/Desert/", 30},
                          Case{"Campaign", "Snow", "Campaign/Snow/", 15}, Case{"Zombie", "", "Zombie/", 15},
                          Case{"BombDiffuse", "", "BombDiffuse/", 15}}) {
        int previousPrice = 0, earned = 0;
        // Must count upwards: earned and previousPrice carry over from one level to the next. The
        // reward for n is added last, so at n = 3 earned holds the rewards of levels 1 and 2.
        for (int n = 1; n <= c.last; ++n) {
            const StartProfile p = startProfileFor(c.prefix + std::to_string(n));
            const std::string at = c.prefix + std::to_string(n);
            EXPECT_EQ(p.levelsWon, n - 1) << at;
            EXPECT_EQ(p.earned, earned) << at;
            int spent = 0, price = 0;
            for (int w : p.bought) {
                const roster::WeaponRecord* r = roster::find(w);
                ASSERT_NE(r, nullptr) << at;
                // Strictly greater, with price starting at 0 for each level, so neither a free
                // weapon nor the same one twice can be in the list.
                EXPECT_GT(r->price, price) << at << ": each weapon bought is dearer than the last";
                EXPECT_TRUE(buysAsOnlyWeapon(*r)) << at << ": " << r->name;
                price = r->price;
                spent += r->price;
            }
            // Every purchase is paid in full; a weapon that a dearer one replaces gives nothing
            // back.
            EXPECT_EQ(p.cash + spent, p.earned) << at;
            EXPECT_GE(p.cash, 0) << at;
            // Prices rise along the list, so its last entry is also the dearest; 0 stands for
            // nothing bought.
            EXPECT_EQ(p.equipped, p.bought.empty() ? 0 : p.bought.back()) << at;
            EXPECT_GE(price, previousPrice) << at << ": a later level never carries a cheaper weapon";
            previousPrice = price;
            const int reward = levelReward(c.mode, c.campaign, n);
            EXPECT_GE(reward, 500) << at;
            earned += reward;
        }
        // Without this, a rule that never bought anything would pass the whole loop.
        EXPECT_GT(previousPrice, 0) << c.prefix << ": by the last level something was bought";
    }
    // Levels count from 1 and Shipment ends at 36, so 0 and 37 lie just outside and pay nothing.
    EXPECT_EQ(levelReward("Campaign", "Shipment", 0), 0);
    EXPECT_EQ(levelReward("Campaign", "Shipment", 37), 0);
    EXPECT_EQ(levelReward("TeamDeath", "", 1), 0);
}

TEST(StartProfile, TheRuleBuysOnlyFirearmsThatCarryALevelAndHoldTheirAim) {
    struct Case {
        int weapon;
        bool bought;
    };
    // The rifles; not the fists, the flashlight, a few rockets or shells, nor the spraying guns.
    for (const Case c : {Case{2, true}, Case{6, true}, Case{8, false}, Case{12, false}, Case{11, false}, Case{10, false},
                         Case{3, false}, Case{7, false}, Case{9, false}, Case{5, false}})
        EXPECT_EQ(buysAsOnlyWeapon(*roster::find(c.weapon)), c.bought) << roster::find(c.weapon)->name;
}

TEST(StartProfile, TheDearestAffordableWeaponIsBoughtWhenTheCashComesIn) {
    // Worked by hand from the rule: the first purchase comes at the first level whose wallet covers
    // the cheapest weapon the rule buys, and it is the dearest that wallet covers.
    int cheapest = 0;
    // Here cheapest == 0 means none found yet, which works because free weapons are left out.
    for (const roster::WeaponRecord& w : roster::kWeapons)
        if (w.price > 0 && buysAsOnlyWeapon(w) && (cheapest == 0 || w.price < cheapest))
            cheapest = w.price;
    // Ends with n as the first level that can afford a purchase. If the cheapest cost 1200 and
    // each level paid 500, three rewards make 1500 and n is 4; level 3 starts with 1000 and buys
    // nothing.
    int wallet = 0, n = 1;
    while (wallet < cheapest) wallet += levelReward("Campaign", "Desert", n++);
    const StartProfile before = startProfileFor("Campaign/Desert/" + std::to_string(n - 1));
    const StartProfile at = startProfileFor("Campaign/Desert/" + std::to_string(n));
    EXPECT_TRUE(before.bought.empty());
    ASSERT_EQ(at.bought.size(), 1u);
    const roster::WeaponRecord* bought = roster::find(at.bought[0]);
    ASSERT_NE(bought, nullptr);
    EXPECT_EQ(at.cash, wallet - bought->price);
    // Only strictly dearer weapons count, so a tie in price may go either way.
    for (const roster::WeaponRecord& w : roster::kWeapons)
        if (w.price > bought->price && w.price <= wallet) { EXPECT_FALSE(buysAsOnlyWeapon(w)) << w.name; }
}

TEST(StartProfile, TheLevelStartsWithTheStoredProfile) {
    const std::string level = "Campaign/Shipment/20";
    const StartProfile p = startProfileFor(level);
    // With nothing bought, equipped would be 0 and the last check would prove little.
    ASSERT_FALSE(p.bought.empty());
    Runtime rt;
    PrefsStore& prefs = *prefsOf(rt.world());
    // Has to come before startLevel, and in the prefs of the same runtime's world, for the level
    // to start with it.
    writeStartProfile(prefs, level, p);
    EXPECT_EQ(prefs.getInt(PrefKeys::Cash), p.cash);
    // Level 20 means 19 levels won.
    EXPECT_EQ(prefs.getInt(PrefKeys::Unlock), 19);
    for (int w : {0, 1, p.equipped}) EXPECT_TRUE(prefs.hasKey(PrefKeys::weaponUnlockKey(w))) << w;
    std::string why;
    ASSERT_TRUE(rt.startLevel(level, why)) << why;
    rt.runFrames(2);
    const weaponselector* arsenal = weaponselector::Instance(rt.world());
    ASSERT_NE(arsenal, nullptr);
    EXPECT_EQ(arsenal->currentweapon, p.equipped);
}
