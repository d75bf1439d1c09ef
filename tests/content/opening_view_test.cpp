// What the player sees when a test scene opens: the view goes out over the play area, not into a
// wall a step away.

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "app/runtime/runtime.h"
#include "engine/physics/physics.h"
#include "engine/render/render_components.h"
#include "game/core/Layers.h"

namespace fl::test {
namespace {

TEST(OpeningView, TheZombieYardOpensLookingOutOfTheWindowOverTheYard) {
    Runtime rt;
    ASSERT_TRUE(rt.loadScene("ZombieYard"));
    rt.runFrames(2);
    World& w = rt.world();
    Camera* eye = Camera::main(w);
    ASSERT_NE(eye, nullptr);
    PhysicsWorld* physics = w.service<PhysicsWorld>();
    ASSERT_NE(physics, nullptr);
    // The walls that block sight: the middle of the view and either side of it pass the
    // safehouse's window and run well out into the yard before they meet one.
    const Vec3 from = eye->transform().position();
    for (float turn : {-15.f, 0.f, 15.f}) {
        const Vec3 ahead = glm::angleAxis(glm::radians(turn), Vec3(0, 1, 0)) * eye->transform().forward();
        RaycastHit hit;
        const bool blocked = physics->raycast(from, ahead, hit, 15.f, Layers::bit(Layers::Walls));
        EXPECT_FALSE(blocked) << turn << " degrees off the middle: looking into "
                              << (hit.gameObject ? hit.gameObject->name : "?") << " " << hit.distance << " m away";
    }
}

}  // namespace
}  // namespace fl::test
