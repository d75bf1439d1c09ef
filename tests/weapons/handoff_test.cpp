// The fists and the knife, the grenade thrower and the melee swing: the attack rate and the fixed
// strike delay, one throw at a time and the grenade count, the release that needs the hand shown
// long enough, and the melee ray's delay and reach.
#include <gtest/gtest.h>
#include <string>
#include <string_view>

#include "engine/anim/animation_player.h"
#include "engine/audio/audio_source.h"
#include "engine/physics/physics.h"
#include "engine/render/render_components.h"
#include "game/actors/Crate.h"
#include "game/weapons/PunchHit.h"
#include "game/weapons/meleeWeapon.h"
#include "game/weapons/throwgrenade.h"
#include "weapon_range.h"

using namespace fl;

namespace {

constexpr int kFists = 8;
constexpr const char* kCamera = "playerController/recoilCamera/MainCamera/WeaponCamera/";
// A path under the weapon camera, built in place: GCC 12 misreads `string&& + literal` as out of bounds.
std::string underCamera(std::string_view leaf) {
    std::string path(kCamera);
    path.append(leaf);
    return path;
}

struct HandOffs : RangeFixture {
    // A crate with plenty of health straight ahead of the eye.
    Crate& crateAhead(float distance) {
        Camera& eye = *Camera::main(w);
        GameObject& crate = w.createObject("Target");
        crate.transform().setPosition(eye.transform().position() + eye.transform().forward() * distance);
        crate.addComponent<BoxCollider>().size = Vec3(1.f, 1.f, 0.2f);
        Crate& c = crate.addComponent<Crate>();
        c.health = 1000;
        return c;
    }
    GameObject& thrower() { return *w.findByPath(underCamera("GrenadeThrower")); }
};

TEST_F(HandOffs, FistsAttackOncePerClipAndStrikeAFixedDelayIn) {
    PunchHit& fists = out<PunchHit>(kFists);
    EXPECT_FALSE(arsenal().AIM->activeSelf());  // no crosshair with the fists
    Crate& target = crateAhead(1.2f);
    input.hold("Knife");
    seconds(0.25f);
    EXPECT_FLOAT_EQ(target.health, 1000);  // the swing has not landed yet
    seconds(0.1f);
    EXPECT_FLOAT_EQ(target.health, 950);
    seconds(0.9f);  // 1.25 s in: strikes at 0.3 s and one clip (0.6 s) later
    EXPECT_FLOAT_EQ(target.health, 900);
    EXPECT_EQ(arsenal().currentammo, 0);
    input.release("Knife");
    (void)fists;
}

TEST_F(HandOffs, ThrowerSpendsOneGrenadeAThrowAndNoneWithoutOne) {
    load();
    seconds(1.f);
    GameObject& hand = thrower();
    auto& t = *hand.getComponent<throwgrenade>();
    AnimationPlayer& clip = *hand.getComponent<AnimationPlayer>();
    arsenal().grenade = 1;
    hand.setActive(true);
    t.throwstuff();
    t.throwstuff();  // one throw at a time: the clip plays
    EXPECT_EQ(arsenal().grenade, 0);
    seconds(1.3f);
    EXPECT_EQ(count("Grenade(Clone)"), 1u);

    t.throwstuff();  // none left: no sound, no clip, no count below zero
    EXPECT_EQ(arsenal().grenade, 0);
    EXPECT_FALSE(clip.isPlaying());
    EXPECT_FALSE(t.myAudioSource->isPlaying());

    // Shown for less than the release delay: the grenade is spent but never leaves the hand.
    arsenal().grenade = 3;
    t.throwstuff();
    seconds(0.5f);
    hand.setActive(false);
    seconds(1.f);
    EXPECT_EQ(arsenal().grenade, 2);
    EXPECT_EQ(count("Grenade(Clone)"), 1u);
}

TEST_F(HandOffs, MeleeSwingStrikesAfterItsDelayWithinThreeMetres) {
    load();
    seconds(1.f);
    GameObject& swing = *w.findByPath(underCamera("MeleeWeapon"));
    auto& m = *swing.getComponent<meleeWeapon>();
    for (float distance : {2.5f, 3.6f}) {
        Crate& target = crateAhead(distance);
        physics().syncTransforms();
        swing.setActive(true);
        m.melee();
        seconds(m.firedelay - 0.05f);
        EXPECT_FLOAT_EQ(target.health, 1000) << distance;
        seconds(0.1f);
        EXPECT_FLOAT_EQ(target.health, distance < 3.f ? 950 : 1000) << distance;
        seconds(0.7f);
        swing.setActive(false);
        w.destroy(target.gameObject());
        rt.runFrames(1);
    }
}

}  // namespace
