/*
 * Fills a world with light, ground and rows of humanoid figures that act out named clips without
 * end. buildFigureGalleryScene passes clip names to its row helper, which calls figure() for one
 * humanoid per name; figure() drives it with a two-state controller from repeatController. The
 * last row also gets a RagdollCycle, which takes turns with the Animator over the same body. That
 * hand-over relies on the state name "A", which repeatController gives and RagdollCycle plays.
 */
#include "content/scenes/figure_gallery_scene.h"

#include <string>

#include "content/figures/humanoid.h"
#include "content/figures/humanoid_clips.h"
#include "content/scenes/fly_camera.h"
#include "content/scenes/looks.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/render/render_components.h"
#include "engine/render/render_settings.h"

namespace content {
namespace {

using namespace fl;

// Plays one clip again and again: a clip that plays once runs to its end, holds a moment and starts over.
AnimatorControllerPtr repeatController(const std::string& clip) {
    // Both states hold the same clip and each leads to the other, so a switch starts the clip
    // afresh. Exit time 1.4 lies past the end of a clip that plays once, which gives the pause; a
    // missing clip takes that value too, as the loop test checks for null first.
    auto c = std::make_shared<AnimatorController>("Gallery " + clip);
    AnimationClipPtr motion = humanoidClip(clip);
    c->addState("A", motion).addTransition(AnimTransition::toState("B").atExitTime(motion && motion->loop ? 3.f : 1.4f).withDuration(0.2f));
    c->addState("B", motion).addTransition(AnimTransition::toState("A").atExitTime(motion && motion->loop ? 3.f : 1.4f).withDuration(0.2f));
    return c;
}

// Lets its figure's ragdoll go every few seconds, then puts it back under its animator.
class RagdollCycle : public Behaviour<RagdollCycle> {
public:
    float period = 4.f;
    float offset = 0.f;
    Vec3 push{0, 0, 0};
    void update() override {
        auto* doll = gameObject().getComponent<Ragdoll>();
        auto* animator = gameObject().getComponent<Animator>();
        if (!doll || !animator) return;
        // The figure is limp for the last 65% of the cycle. With a period of 4 and an offset of
        // 0.7, the fall comes 0.7 s into the level, as 0.7 + 0.7 = 1.4 = 4 × 0.35, and the figure
        // stands again at 3.3 s.
        float phase = std::fmod(time().timeSinceLevelLoad() + offset, period);
        bool limp = phase > period * 0.35f;
        if (limp && !doll->isActive()) {
            // The animator stops before the bodies take over and starts again after they let go,
            // so that the two don't pose the bones at once.
            animator->setEnabled(false);
            doll->activate();
            if (Rigidbody* chest = doll->nearestBody(transform().position() + Vec3(0, 1.3f, 0)))
                chest->addForceAtPosition(push, chest->transform().position(), ForceMode::Impulse);
        } else if (!limp && doll->isActive()) {
            doll->deactivate();
            animator->setEnabled(true);
            animator->play("A");
        }
    }
    static void reflect(Reflector<RagdollCycle>& r) { r.field("period", &RagdollCycle::period); }
};

GameObject& figure(World& w, const std::string& name, Vec3 at, const HumanoidLook& look, const std::string& clip,
                   bool rifle) {
    GameObject& o = w.createObject(name);
    o.transform().setPositionAndRotation(at, quatFromEuler(Vec3(0, 180, 0)));  // facing the camera
    Humanoid h = buildHumanoid(w, o, look);
    if (rifle) giveRifle(w, h);
    Animator& a = animateHumanoid(h, repeatController(clip));
    // Root motion would walk the figures off their spots: the clips play in place.
    a.applyRootMotion = false;
    return o;
}

}  // namespace

void buildFigureGalleryScene(World& w) {
    if (RenderSettings* rs = w.service<RenderSettings>()) rs->ambientLight = Vec4(0.36f, 0.38f, 0.42f, 1.f);
    GameObject& sun = w.createObject("Sun");
    sun.transform().setEulerAngles(Vec3(50, 20, 0));
    sun.addComponent<Light>().intensity = 1.1f;
    GameObject& ground = w.createObject("Ground");
    // A box 1 high centred at -0.5 has its top at 0, where the figures are placed.
    ground.transform().setPosition(Vec3(0, -0.5f, 0));
    ground.addComponent<BoxCollider>().size = Vec3(80, 1, 80);
    addLook(w, ground, PrimitiveMesh::Box, Vec3(80, 1, 80), Vec4(0.45f, 0.47f, 0.43f, 1.f));

    const std::vector<std::string> zombie = {"Idle", "Walk", "Run", "Shamble", "TurnLeft", "TurnRight", "Attack1",
                                             "Attack2", "Eat", "Vault", "Jump"};
    const std::vector<std::string> reactions = {"HitFront", "HitBack", "HitLeft", "HitRight", "DieForward", "DieBackward"};
    const std::vector<std::string> soldier = {"Aim", "AimWalk", "RifleRun", "Fire", "Reload", "Crouch", "CrouchWalk",
                                              "CrouchFire", "CrouchReload"};
    // Centres a row on x = 0 at a spacing of 1.6: eleven clips run from -8 to 8. An even count
    // leaves the middle between two figures.
    auto row = [&](const std::vector<std::string>& clips, float z, auto lookOf, bool rifle) {
        for (size_t i = 0; i < clips.size(); ++i) {
            float x = (static_cast<float>(i) - static_cast<float>(clips.size() - 1) * 0.5f) * 1.6f;
            figure(w, "Clip " + clips[i], Vec3(x, 0, z), lookOf(static_cast<int>(i)), clips[i], rifle);
        }
    };
    row(zombie, 0, [](int i) { return zombieLook(i); }, false);
    row(reactions, 4, [](int i) { return soldierLook(i % 2 ? Team::Friendly : Team::Enemy, i % 6); }, true);
    row(soldier, 8, [](int i) { return soldierLook(i % 2 ? Team::Friendly : Team::Enemy, i % 6); }, true);
    // Even figures are armed soldiers, odd ones unarmed zombies. Offsets of 0, 0.7, 1.4 and 2.1
    // stagger the falls, and the push along z goes from -40 to 20, so they fall differently.
    for (int i = 0; i < 4; ++i) {
        GameObject& o = figure(w, "Ragdoll " + std::to_string(i), Vec3(-3.f + 2.f * static_cast<float>(i), 0, 12),
                               i % 2 ? zombieLook(i) : soldierLook(Team::Enemy, i), i % 2 ? "Shamble" : "Aim", i % 2 == 0);
        RagdollCycle& cycle = o.addComponent<RagdollCycle>();
        cycle.offset = static_cast<float>(i) * 0.7f;
        cycle.push = Vec3(0, 5, -40.f + 20.f * static_cast<float>(i));
    }

    GameObject& cam = w.createObject("Camera");
    cam.tag = "MainCamera";
    cam.transform().setPosition(Vec3(0, 1.6f, -6));
    cam.addComponent<Camera>().fieldOfView = 60;
    FlyCamera& fly = cam.addComponent<FlyCamera>();
    fly.lockCursorOnStart = false;
    fly.pitch = 8;
}

}  // namespace content
