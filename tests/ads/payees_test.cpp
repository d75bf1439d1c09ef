// Whom a completed rewarded ad pays: the gameplay callers while a match runs, the menu's otherwise,
// found by class and flag; each raised flag is paid once, and the scene current at the payout is
// the one whose callers are paid.

#include "ads_fixture.h"

namespace fl::test {

// Stand-ins with the names and members the reward completion looks for.
class InGameProperties : public Behaviour<InGameProperties> {
public:
    bool rewardOnLevelComplete = false;
    int paid = 0;
    void DoubleRewards() {
        ++paid;
        rewardOnLevelComplete = false;  // the HUD lowers its own flag
    }
    static void reflect(Reflector<InGameProperties>& r) {
        r.field("rewardOnLevelComplete", &InGameProperties::rewardOnLevelComplete).op("DoubleRewards", &InGameProperties::DoubleRewards);
    }
};
class TeamDeathManager : public Behaviour<TeamDeathManager> {
public:
    bool tdmReward = false;
    int paid = 0;
    void DoubleTDM_Reward() { ++paid; }
    static void reflect(Reflector<TeamDeathManager>& r) {
        r.field("tdmReward", &TeamDeathManager::tdmReward).op("DoubleTDM_Reward", &TeamDeathManager::DoubleTDM_Reward);
    }
};
class LevelManager : public Behaviour<LevelManager> {
public:
    bool isRewarded = false;
    int paid = 0;
    void DoubleRewardZombie() { ++paid; }
    static void reflect(Reflector<LevelManager>& r) {
        r.field("isRewarded", &LevelManager::isRewarded).op("DoubleRewardZombie", &LevelManager::DoubleRewardZombie);
    }
};
class Weapon_Manager : public Behaviour<Weapon_Manager> {
public:
    bool isRewardedWeapon = false;
    int paid = 0;
    void GetWeaponOnReward() { ++paid; }
    static void reflect(Reflector<Weapon_Manager>& r) {
        r.field("isRewardedWeapon", &Weapon_Manager::isRewardedWeapon).op("GetWeaponOnReward", &Weapon_Manager::GetWeaponOnReward);
    }
};

namespace {

struct PayeeTest : ::testing::Test {
    AdsWorld a{"appopen=0"};
    AdsController* ads = nullptr;
    void SetUp() override {
        ads = &a.loadedController();
        a.seconds(6.5);
    }
    void watchOne() {
        ads->ShowRewarded();
        a.frames(1);
        a.watchToEnd();
        a.seconds(0.5);
    }
};

TEST_F(PayeeTest, DuringAMatchEveryRaisedGameplayFlagIsPaidOnce) {
    GameObject& scene = a.world().createObject("Match");
    auto& hud = scene.addComponent<InGameProperties>();
    auto& tdm = scene.addComponent<TeamDeathManager>();
    auto& zombies = scene.addComponent<LevelManager>();
    auto& shop = scene.addComponent<Weapon_Manager>();
    ads->gameplay = true;
    hud.rewardOnLevelComplete = tdm.tdmReward = zombies.isRewarded = shop.isRewardedWeapon = true;
    watchOne();
    EXPECT_EQ(hud.paid, 1);
    EXPECT_EQ(tdm.paid, 1);
    EXPECT_EQ(zombies.paid, 1);
    EXPECT_FALSE(tdm.tdmReward || zombies.isRewarded);
    EXPECT_EQ(shop.paid, 0);  // the menu's callers wait for the menu
    EXPECT_TRUE(shop.isRewardedWeapon);
    watchOne();  // nothing raised: nothing paid
    EXPECT_EQ(hud.paid + tdm.paid + zombies.paid, 3);

    ads->gameplay = false;
    watchOne();
    EXPECT_EQ(shop.paid, 1);
    EXPECT_FALSE(shop.isRewardedWeapon);
}

TEST_F(PayeeTest, AnAdThatCompletesAfterTheSceneChangedPaysTheCallersOfTheNewScene) {
    GameObject& menu = a.world().createObject("Menu");
    auto& shop = menu.addComponent<Weapon_Manager>();
    RewardedMenu& screen = a.addFreeCashScreen();
    a.frames(1);
    shop.isRewardedWeapon = true;
    screen.GetFreeCash();
    a.frames(1);
    ASSERT_NE(a.sdk().ads().showing(), nullptr);
    // The menu goes while the ad runs; a match begins.
    a.world().destroy(menu);
    a.world().destroy(screen.gameObject());
    GameObject& match = a.world().createObject("Match");
    auto& hud = match.addComponent<InGameProperties>();
    ads->gameplay = true;
    hud.rewardOnLevelComplete = true;
    a.watchToEnd();
    a.seconds(0.5);
    EXPECT_EQ(hud.paid, 1);
    EXPECT_EQ(a.cash(), 0);
    EXPECT_EQ(a.world().dropCount(), 0);
}

}  // namespace
}  // namespace fl::test
