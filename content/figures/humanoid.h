#pragma once
// Humanoid figures: an articulated body of primitive meshes on a bone hierarchy named like the
// common humanoid rig ("mixamorig:Hips", "mixamorig:Spine", …, "mixamorig:Head", the arms, legs,
// hands and feet), with hit boxes on the bones (layer 14, tag "HitBox"), an animator bound to the
// bones by role, and a ragdoll of the same bones. Zombies and soldiers are the same figure in other
// colours, proportions and kit.
//
// Sections: looks · the built figure · building · kit (the soldier's rifle).
//
// The figure stands on its root's origin facing +Z, 1.8 m tall. Bones have no rest rotation, so a
// clip's rotations read in the figure's own frame (a positive pitch swings a hanging limb back and
// leans the spine forward); a stoop is the one exception, a forward lean of the spine at rest.
//
//   content::Humanoid h = content::buildHumanoid(w, zombie, content::zombieLook(2));
//   auto c = std::make_shared<fl::AnimatorController>("Zombie");
//   c->addState("Walk", content::humanoidClip("Walk"));
//   fl::Animator& a = content::animateHumanoid(h, c);
//   ...at death: a.setEnabled(false); h.ragdoll->activate(agentVelocity);

#include <array>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/math.h"

namespace fl {
class World;
class GameObject;
class Collider;
class Ragdoll;
}  // namespace fl

namespace content {

// ---- Looks ----

struct HumanoidLook {
    fl::Vec4 skin{0.86f, 0.68f, 0.55f, 1.f};
    fl::Vec4 shirt{0.45f, 0.45f, 0.42f, 1.f};
    fl::Vec4 sleeves{0.45f, 0.45f, 0.42f, 1.f};
    fl::Vec4 trousers{0.25f, 0.27f, 0.30f, 1.f};
    fl::Vec4 boots{0.12f, 0.10f, 0.09f, 1.f};
    fl::Vec4 hair{0.18f, 0.13f, 0.09f, 1.f};
    fl::Vec4 eyes{0.08f, 0.08f, 0.08f, 1.f};
    fl::Vec3 eyeGlow{0.f};          // emission of the eyes (a zombie's pale stare)
    bool helmet = false;
    fl::Vec4 helmetColor{0.3f, 0.33f, 0.25f, 1.f};
    bool vest = false;              // a plate carrier over the shirt
    fl::Vec4 vestColor{0.2f, 0.22f, 0.18f, 1.f};
    bool armband = false;           // a team band on the left upper arm
    fl::Vec4 armbandColor{0.8f, 0.1f, 0.1f, 1.f};
    bool bareForearms = false;      // torn sleeves: skin below the elbow
    float stoop = 0;                // degrees the upper body leans forward at rest
    float scale = 1;                // the whole figure, hit boxes and ragdoll with it
};

enum class Team { Enemy, Friendly };

// Uniform colours by team and by enemy type (0 A, 1 AHealth, 2 B, 3 BHealth, 4 ACovers, 5 BossA;
// others fall back to A with one log line). Friendly soldiers wear their own team's colours.
HumanoidLook soldierLook(Team team, int enemyType);
// Decayed skin, torn and dirty clothes, a stoop; the variant (any integer) picks among a few.
HumanoidLook zombieLook(int variant);

// ---- The built figure ----

struct Humanoid {
    fl::GameObject* root = nullptr;
    // Bone objects by role (null for roles the figure has no bone for: UpperChest is "Spine2",
    // Jaw is absent).
    std::array<fl::GameObject*, static_cast<size_t>(fl::HumanBone::Count)> bones{};
    std::vector<fl::GameObject*> hitBoxes;  // the bones that carry a hit box collider
    fl::GameObject* body = nullptr;         // "Body": the object that stands for the figure's looks
    std::vector<fl::GameObject*> looks;     // every mesh object of the figure
    fl::GameObject* rightHand = nullptr;    // where the soldier's rifle is held
    fl::Ragdoll* ragdoll = nullptr;

    fl::GameObject* bone(fl::HumanBone b) const { return bones[static_cast<size_t>(b)]; }
};

// The rig's name for a role ("mixamorig:LeftForeArm" for LeftLowerArm); empty for roles the figure
// has no bone for.
std::string_view rigBoneName(fl::HumanBone b);

// ---- Building ----

// Builds the figure under root (which stays where it is and carries the ragdoll). Call inside a
// scene builder or template (a construction scope), like any content.
Humanoid buildHumanoid(fl::World& world, fl::GameObject& root, const HumanoidLook& look);

// Puts an animator with `controller` on the figure's root and binds every bone by role. Root motion
// is left off: whatever moves the figure (a navigation agent, the soldier's brain) turns it on.
fl::Animator& animateHumanoid(const Humanoid& figure, fl::AnimatorControllerPtr controller);

// ---- Kit ----

// The soldier's rifle in the right hand, pointing along the figure's aim; returns its muzzle (the
// point shots and flashes leave from).
fl::GameObject& giveRifle(fl::World& world, Humanoid& figure, fl::Vec4 color = fl::Vec4(0.1f, 0.1f, 0.11f, 1.f));

}  // namespace content
