// The blow's effect on the player's side: the camera shake (its strength, fade and rest pose) and
// ShakeCameraZombieHit's shake, sound and corpse drop.

#include "enemies/zombie_fixture.h"
#include "game/actors/CameraShake.h"
#include "game/enemies/ShakeCameraZombieHit.h"

namespace fl::test {
namespace {

struct Shake : ZombieYardFixture {
    GameObject& cam = world.createObject("MainCamera");
    CameraShake& shake = cam.addComponent<CameraShake>();
    Shake() {
        cam.tag = "MainCamera";
        cam.transform().setLocalEulerAngles(Vec3(10, 20, 0));
    }
};

TEST_F(Shake, AShakeJoltsTheCameraWithinItsStrengthAndSettlesBack) {
    const Quat rest = cam.transform().localRotation();
    shake.Shake(0.5f, 6);
    float biggest = 0;
    for (int i = 0; i < 20; ++i) {
        frames(1);
        float off = quatAngle(cam.transform().localRotation(), rest);
        biggest = std::max(biggest, off);
        EXPECT_LE(off, 6 * 1.5f);  // pitch and roll each within the strength
    }
    EXPECT_GT(biggest, 0.5f);
    EXPECT_LT(shake.strength(), 6.f);  // fading
    seconds(0.3f);
    EXPECT_FALSE(shake.isShaking());
    EXPECT_LT(quatAngle(cam.transform().localRotation(), rest), 1e-3f);
    // A weaker, shorter shake does not cut a running one short.
    shake.Shake(1, 5);
    shake.Shake(0.1f, 1);
    EXPECT_EQ(shake.duration, 1.f);
    shake.Shake(std::numeric_limits<float>::quiet_NaN(), 3);
    EXPECT_EQ(shake.magnitude, 5.f);
}

TEST_F(Shake, AZombieBlowShakesTheCameraAndIsHeard) {
    RotwalkZombieStateManager& z = zombie(Vec3(0));
    frames(1);
    auto& hit = *z.gameObject().getComponent<ShakeCameraZombieHit>();
    ASSERT_FALSE(hit.clips.empty());
    size_t heard = hit._audio->oneShotCount();
    hit.attackIndicator();
    EXPECT_TRUE(shake.isShaking());
    EXPECT_EQ(shake.duration, 0.15f);
    EXPECT_EQ(shake.magnitude, 4.f);
    EXPECT_EQ(hit._audio->oneShotCount(), heard + 1);
}

}  // namespace
}  // namespace fl::test
