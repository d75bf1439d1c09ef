// The HUD in a match: shots that kill the level's soldiers raise the counters and the reward that
// winning pays (and its doubling), losing pays the reward too, and the crosshair leaving an enemy
// puts out every soldier's aim outline.
#include "match/match_fixture.h"

#include "engine/anim/animator.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "game/actors/Outline.h"
#include "game/hud/InGameProperties.h"
#include "game/player/camerarotate.h"
#include "game/weapons/genericShooter.h"
#include "game/weapons/raycastfire.h"

namespace fl::test {
namespace {

Transform* descendant(Transform& t, std::string_view name) {
    for (Transform* c : t.children()) {
        if (c->gameObject().name == name) return c;
        if (Transform* d = descendant(*c, name)) return d;
    }
    return nullptr;
}

struct HudMatch : MatchTest {
    InGameProperties& hud() { return *InGameProperties::Instance(match.world()); }
    std::string text(const char* path) {
        GameObject* o = match.world().findByPath(path);
        return o && o->getComponent<Text>() ? o->getComponent<Text>()->text : "(none)";
    }
    // One straight hitscan bullet from the player's weapon to a soldier's bone.
    void shoot(GameObject& soldier, const char* bone, float damage) {
        World& w = match.world();
        GameObject& carrier = *w.find("playerController/recoilCamera/MainCamera/WeaponCamera/RayFirer");
        Transform* target = descendant(soldier.transform(), bone);
        ASSERT_NE(target, nullptr) << bone;
        // Aim a little above the bone's joint, into its hit box.
        const Vec3 at = target->position() + Vec3(0, 0.08f, 0);
        carrier.transform().setRotation(lookRotation(glm::normalize(at - carrier.transform().position())));
        raycastfire& rays = *carrier.getComponent<raycastfire>();
        rays.inaccuracy = 0;
        rays.damage = damage;
        rays.firebullet();
        match.frames(1);
    }
    GameObject* firstAwake() {
        for (GameObject* g : match.living())
            if (g->activeSelf()) return g;
        return nullptr;
    }
};

TEST_F(HudMatch, KillsByShotsPayTheirCashWhenTheLevelIsWonAndTheAdDoublesIt) {
    match.prefs().setInt(PrefKeys::AutoShoot, 0);
    match.prefs().setInt(PrefKeys::Cash, 1000);
    match.playShipment(1);
    match.frames(5);
    // Every soldier, one at a time as they wake, shot in the head until it falls.
    int shots = 0;
    while (GameObject* soldier = firstAwake()) {
        Handle<GameObject> alive(soldier);
        for (int i = 0; i < 20 && alive && !soldier->getComponent<SoldierHealth>()->dead; ++i, ++shots)
            shoot(*soldier, "mixamorig:Head", 20);
        ASSERT_TRUE(!alive || soldier->getComponent<SoldierHealth>()->dead) << "the soldier would not fall";
        match.frames(1);
        if (shots > 60) break;
    }
    ASSERT_TRUE(match.manager().resultDecided());
    EXPECT_EQ(hud().bodyShotIndex, 3);
    EXPECT_EQ(hud().totalBodyShot, 0);  // every last hit was on the head
    EXPECT_GE(hud().totalHeadShot, 3);
    const int reward = 500 + 100 * hud().totalHeadShot;
    EXPECT_EQ(hud().killRewardIndex, reward);
    EXPECT_EQ(match.prefs().getInt(PrefKeys::Cash), 1000 + reward);

    match.seconds(6);  // the victory effect, then the complete panel
    EXPECT_EQ(match.panel(), GameManager::kCompletePanel);
    EXPECT_EQ(text("GameUI/CompletePanel/Card/RewardText"), std::to_string(reward));
    EXPECT_EQ(text("GameUI/CompletePanel/Card/DoubleReward/DoubleCash"), std::to_string(2 * reward));

    // The rewarded ad pays the reward a second time, once.
    hud().GetDoubleCash();
    hud().DoubleRewards();
    EXPECT_EQ(match.prefs().getInt(PrefKeys::Cash), 1000 + 2 * reward);
    EXPECT_EQ(text("GameUI/CompletePanel/Card/RewardText"), std::to_string(2 * reward));
    EXPECT_EQ(text("GameUI/FailPanel/Card/RewardText"), std::to_string(reward));
    EXPECT_FALSE(match.levels().doubleRewarded->getComponent<Button>()->interactable);
}

TEST_F(HudMatch, ThePlayersDeathLosesTheLevelAndStillPaysTheReward) {
    match.prefs().setInt(PrefKeys::AutoShoot, 0);
    match.prefs().setInt(PrefKeys::Cash, 0);
    match.playShipment(1);
    hud().HeadShotEvent();
    match.player().Damage(2000);
    match.frames(2);
    EXPECT_EQ(match.world().find("playerController"), nullptr);  // the body is gone
    EXPECT_TRUE(match.manager().resultDecided());
    match.seconds(2.2f);
    EXPECT_EQ(match.panel(), GameManager::kFailPanel);
    EXPECT_EQ(match.prefs().getInt(PrefKeys::Cash), 600);
    EXPECT_EQ(text("GameUI/FailPanel/Card/RewardText"), "600");
}

TEST_F(HudMatch, TheCrosshairLeavingAnEnemyPutsOutEveryOutline) {
    match.prefs().setInt(PrefKeys::AutoShoot, 0);
    match.table = {makeLevel(3, 3)};
    match.playShipment(1);
    match.seconds(1);  // the pistol is out
    std::vector<Outline*> lit;
    for (GameObject* g : match.living())
        for (Outline* o : g->getComponentsInChildren<Outline>(true)) {
            o->setEnabled(true);
            lit.push_back(o);
        }
    ASSERT_EQ(lit.size(), 3u);
    genericShooter& gun = *match.world()
                               .find("playerController/recoilCamera/MainCamera/WeaponCamera/ServicePistol")
                               ->getComponent<genericShooter>();
    gun.enemy = lit[0];  // the one the crosshair rested on
    // The player looks down at the ground: the aim ray meets the floor, not a soldier.
    match.world().find("playerController/recoilCamera")->getComponent<camerarotate>()->rotationY = -80;
    match.frames(5);
    for (Outline* o : lit) EXPECT_FALSE(o->enabled());
    EXPECT_FALSE(gun.enemy);
}

}  // namespace
}  // namespace fl::test
