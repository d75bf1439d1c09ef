// The humanoid figure: bones from the rig table, primitive meshes on them, hit boxes, the ragdoll,
// the looks of soldiers and zombies, and the soldier's rifle.
//
// Sections: looks · bones and meshes · hit boxes and ragdoll · the figure · the rifle.

#include "content/figures/humanoid.h"

#include <string>

#include "content/figures/rig.h"
#include "content/scenes/looks.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/render/render_components.h"
#include "game/core/Layers.h"

namespace content {
namespace {

using fl::GameObject;
using fl::HumanBone;
using fl::PrimitiveMesh;
using fl::Vec3;
using fl::Vec4;
using fl::World;
using H = HumanBone;

constexpr size_t kRoles = static_cast<size_t>(H::Count);

Vec4 shade(Vec4 c, float k) { return Vec4(glm::clamp(Vec3(c) * k, Vec3(0.f), Vec3(1.f)), c.a); }

}  // namespace

// ---- Looks ----

HumanoidLook soldierLook(Team team, int enemyType) {
    if (enemyType < 0 || enemyType > 5) {
        fl::logError("content", fl::str("soldier look: no enemy type ", enemyType, "; using type A"));
        enemyType = 0;
    }
    HumanoidLook l;
    l.armband = true;
    l.boots = Vec4(0.13f, 0.11f, 0.09f, 1.f);
    if (team == Team::Friendly) {
        l.shirt = l.sleeves = Vec4(0.30f, 0.38f, 0.52f, 1.f);
        l.trousers = Vec4(0.22f, 0.26f, 0.34f, 1.f);
        l.helmet = true;
        l.helmetColor = Vec4(0.26f, 0.31f, 0.40f, 1.f);
        l.vest = true;
        l.vestColor = Vec4(0.20f, 0.24f, 0.31f, 1.f);
        l.armbandColor = Vec4(0.15f, 0.55f, 1.f, 1.f);
        return l;
    }
    l.armbandColor = Vec4(0.85f, 0.12f, 0.1f, 1.f);
    switch (enemyType) {
        case 0:  // A: light desert kit, bare-headed
        case 1:  // AHealth: the same with a plate carrier
            l.shirt = l.sleeves = Vec4(0.62f, 0.55f, 0.40f, 1.f);
            l.trousers = Vec4(0.36f, 0.37f, 0.26f, 1.f);
            l.vest = enemyType == 1;
            l.vestColor = Vec4(0.32f, 0.29f, 0.22f, 1.f);
            break;
        case 2:  // B: urban grey with a helmet
        case 3:  // BHealth: and a plate carrier
            l.shirt = l.sleeves = Vec4(0.42f, 0.45f, 0.50f, 1.f);
            l.trousers = Vec4(0.20f, 0.22f, 0.26f, 1.f);
            l.helmet = true;
            l.helmetColor = Vec4(0.25f, 0.27f, 0.30f, 1.f);
            l.vest = enemyType == 3;
            l.vestColor = Vec4(0.17f, 0.18f, 0.21f, 1.f);
            break;
        case 4:  // ACovers: olive, helmeted, the one who keeps to cover
            l.shirt = l.sleeves = Vec4(0.38f, 0.42f, 0.29f, 1.f);
            l.trousers = Vec4(0.30f, 0.31f, 0.22f, 1.f);
            l.helmet = true;
            l.helmetColor = Vec4(0.33f, 0.36f, 0.24f, 1.f);
            break;
        default:  // BossA: black armour, a head taller, red eyes behind the visor
            l.shirt = l.sleeves = Vec4(0.13f, 0.13f, 0.14f, 1.f);
            l.trousers = Vec4(0.10f, 0.10f, 0.11f, 1.f);
            l.helmet = true;
            l.helmetColor = Vec4(0.08f, 0.08f, 0.09f, 1.f);
            l.vest = true;
            l.vestColor = Vec4(0.07f, 0.07f, 0.08f, 1.f);
            l.eyes = Vec4(0.6f, 0.05f, 0.05f, 1.f);
            l.eyeGlow = Vec3(1.f, 0.1f, 0.05f);
            l.scale = 1.12f;
            break;
    }
    return l;
}

HumanoidLook zombieLook(int variant) {
    static constexpr Vec4 skins[] = {{0.55f, 0.62f, 0.47f, 1}, {0.62f, 0.56f, 0.50f, 1}, {0.50f, 0.57f, 0.56f, 1}};
    static constexpr Vec4 shirts[] = {{0.40f, 0.33f, 0.27f, 1}, {0.33f, 0.37f, 0.42f, 1}, {0.52f, 0.47f, 0.36f, 1}};
    static constexpr Vec4 trousers[] = {{0.27f, 0.27f, 0.25f, 1}, {0.22f, 0.20f, 0.18f, 1}, {0.30f, 0.32f, 0.36f, 1}};
    size_t v = static_cast<size_t>(((variant % 3) + 3) % 3);
    HumanoidLook l;
    l.skin = skins[v];
    l.shirt = shirts[v];
    l.sleeves = shade(shirts[v], 0.85f);
    l.trousers = trousers[v];
    l.boots = Vec4(0.18f, 0.15f, 0.12f, 1.f);
    l.hair = Vec4(0.16f, 0.15f, 0.13f, 1.f);
    l.eyes = Vec4(0.85f, 0.82f, 0.55f, 1.f);
    l.eyeGlow = Vec3(0.55f, 0.5f, 0.2f);
    l.bareForearms = true;
    l.stoop = 18.f + 4.f * static_cast<float>(v);
    return l;
}

std::string_view rigBoneName(HumanBone b) {
    for (const rig::Bone& r : rig::kBones)
        if (r.role == b) return r.name;
    return {};
}

// ---- Bones and meshes ----

namespace {

struct Builder {
    World& w;
    const HumanoidLook& look;
    Humanoid& h;
    float s;

    GameObject& bone(H role) { return *h.bone(role); }
    void mesh(H role, PrimitiveMesh m, Vec3 size, Vec4 color, Vec3 at, Vec3 emission = Vec3(0.f)) {
        fl::MeshRenderer& r = addLook(w, bone(role), m, size * s, color, at * s);
        r.emission = emission;
        h.looks.push_back(&r.gameObject());
    }
    // Capsules and cylinders are two units tall with a radius of half a unit: sized by diameter
    // and length.
    void limb(H role, PrimitiveMesh m, float diameter, float length, Vec4 color, Vec3 at) {
        mesh(role, m, Vec3(diameter, length * 0.5f, diameter), color, at);
    }

    void meshes() {
        const HumanoidLook& l = look;
        mesh(H::Hips, PrimitiveMesh::Box, {0.30f, 0.20f, 0.21f}, l.trousers, {0, 0, 0});
        mesh(H::Hips, PrimitiveMesh::Box, {0.31f, 0.04f, 0.22f}, shade(l.boots, 1.2f), {0, 0.09f, 0});
        mesh(H::Spine, PrimitiveMesh::Box, {0.29f, 0.16f, 0.19f}, l.shirt, {0, 0.07f, 0});
        mesh(H::Chest, PrimitiveMesh::Box, {0.32f, 0.16f, 0.21f}, l.shirt, {0, 0.07f, 0});
        mesh(H::UpperChest, PrimitiveMesh::Box, {0.38f, 0.20f, 0.22f}, l.shirt, {0, 0.08f, 0});
        if (l.vest) mesh(H::UpperChest, PrimitiveMesh::Box, {0.35f, 0.34f, 0.26f}, l.vestColor, {0, -0.03f, 0});
        limb(H::Neck, PrimitiveMesh::Cylinder, 0.09f, 0.12f, l.skin, {0, 0.05f, 0});
        mesh(H::Head, PrimitiveMesh::Sphere, {0.21f, 0.24f, 0.22f}, l.skin, {0, 0.11f, 0.01f});
        mesh(H::Head, PrimitiveMesh::Box, {0.03f, 0.05f, 0.03f}, shade(l.skin, 0.92f), {0, 0.10f, 0.115f});
        for (float x : {-0.045f, 0.045f})
            mesh(H::Head, PrimitiveMesh::Box, {0.035f, 0.02f, 0.012f}, l.eyes, {x, 0.135f, 0.108f}, l.eyeGlow);
        if (l.helmet) {
            mesh(H::Head, PrimitiveMesh::Sphere, {0.26f, 0.17f, 0.27f}, l.helmetColor, {0, 0.185f, 0});
            mesh(H::Head, PrimitiveMesh::Box, {0.24f, 0.02f, 0.06f}, shade(l.helmetColor, 0.8f), {0, 0.15f, 0.12f});
        } else {
            mesh(H::Head, PrimitiveMesh::Sphere, {0.22f, 0.13f, 0.23f}, l.hair, {0, 0.175f, -0.01f});
        }
        for (bool left : {true, false}) {
            H upper = left ? H::LeftUpperArm : H::RightUpperArm;
            H lower = left ? H::LeftLowerArm : H::RightLowerArm;
            H hand = left ? H::LeftHand : H::RightHand;
            H thigh = left ? H::LeftUpperLeg : H::RightUpperLeg;
            H shin = left ? H::LeftLowerLeg : H::RightLowerLeg;
            H foot = left ? H::LeftFoot : H::RightFoot;
            mesh(upper, PrimitiveMesh::Sphere, {0.12f, 0.12f, 0.12f}, l.sleeves, {0, -0.02f, 0});
            limb(upper, PrimitiveMesh::Capsule, 0.10f, 0.30f, l.sleeves, {0, -0.14f, 0});
            if (left && l.armband) limb(upper, PrimitiveMesh::Cylinder, 0.112f, 0.05f, l.armbandColor, {0, -0.09f, 0});
            limb(lower, PrimitiveMesh::Capsule, 0.085f, 0.27f, l.bareForearms ? l.skin : l.sleeves, {0, -0.13f, 0});
            mesh(hand, PrimitiveMesh::Box, {0.07f, 0.10f, 0.045f}, l.skin, {0, -0.05f, 0});
            limb(thigh, PrimitiveMesh::Capsule, 0.15f, 0.47f, l.trousers, {0, -0.21f, 0});
            limb(shin, PrimitiveMesh::Capsule, 0.12f, 0.44f, l.trousers, {0, -0.21f, 0});
            limb(shin, PrimitiveMesh::Cylinder, 0.128f, 0.14f, l.boots, {0, -0.36f, 0});
            mesh(foot, PrimitiveMesh::Box, {0.11f, 0.08f, 0.25f}, l.boots, {0, -0.04f, 0.05f});
        }
    }

    // ---- Hit boxes and ragdoll ----

    fl::Collider& box(H role, Vec3 size, Vec3 center) {
        auto& c = bone(role).addComponent<fl::BoxCollider>();
        c.size = size * s;
        c.center = center * s;
        return c;
    }
    fl::Collider& capsule(H role, float radius, float height, Vec3 center) {
        auto& c = bone(role).addComponent<fl::CapsuleCollider>();
        c.radius = radius * s;
        c.height = height * s;
        c.center = center * s;
        return c;
    }

    struct Part {
        H role;
        float mass;
        fl::Collider* collider;
    };

    std::vector<Part> hitBoxes() {
        std::vector<Part> parts;
        parts.push_back({H::Hips, 11, &box(H::Hips, {0.30f, 0.26f, 0.22f}, {0, 0.01f, 0})});
        parts.push_back({H::Spine, 16, &box(H::Spine, {0.28f, 0.38f, 0.24f}, {0, 0.23f, 0})});
        auto& head = bone(H::Head).addComponent<fl::SphereCollider>();
        head.radius = 0.12f * s;
        head.center = Vec3(0, 0.11f, 0) * s;
        parts.push_back({H::Head, 5, &head});
        for (bool left : {true, false}) {
            parts.push_back({left ? H::LeftUpperArm : H::RightUpperArm, 2.5f,
                             &capsule(left ? H::LeftUpperArm : H::RightUpperArm, 0.055f, 0.30f, {0, -0.14f, 0})});
            parts.push_back({left ? H::LeftLowerArm : H::RightLowerArm, 2.f,
                             &capsule(left ? H::LeftLowerArm : H::RightLowerArm, 0.048f, 0.26f, {0, -0.12f, 0})});
            parts.push_back({left ? H::LeftUpperLeg : H::RightUpperLeg, 8.f,
                             &capsule(left ? H::LeftUpperLeg : H::RightUpperLeg, 0.07f, 0.46f, {0, -0.22f, 0})});
            parts.push_back({left ? H::LeftLowerLeg : H::RightLowerLeg, 4.5f,
                             &capsule(left ? H::LeftLowerLeg : H::RightLowerLeg, 0.058f, 0.48f, {0, -0.24f, 0})});
        }
        for (const Part& p : parts) {
            GameObject& o = bone(p.role);
            o.tag = "HitBox";
            h.hitBoxes.push_back(&o);
        }
        return parts;
    }

    // The joint of a part to the part above it: how far each kind of joint bends.
    fl::Joint& joint(H role, fl::Rigidbody& parent) {
        GameObject& o = bone(role);
        fl::Joint* j = nullptr;
        auto cone = [&](Vec3 axis, float swingForeBack, float swingSide, float twist) {
            auto& c = o.addComponent<fl::ConeTwistJoint>();
            c.axis = axis;
            c.swingAxis = Vec3(1, 0, 0);
            c.swingLimit1 = swingForeBack;
            c.swingLimit2 = swingSide;
            c.twistLimit = twist;
            return &c;
        };
        auto hinge = [&](float lo, float hi) {
            auto& c = o.addComponent<fl::HingeJoint>();
            c.axis = Vec3(1, 0, 0);
            c.minAngle = lo;
            c.maxAngle = hi;
            return &c;
        };
        switch (role) {
            case H::Spine: j = cone({0, 1, 0}, 35, 25, 25); break;
            case H::Head: j = cone({0, 1, 0}, 40, 30, 45); break;
            case H::LeftUpperArm:
            case H::RightUpperArm: j = cone({0, -1, 0}, 85, 80, 50); break;
            case H::LeftLowerArm:
            case H::RightLowerArm: j = hinge(-145, 0); break;  // the elbow bends forward only
            case H::LeftUpperLeg:
            case H::RightUpperLeg: j = cone({0, -1, 0}, 70, 35, 20); break;
            default: j = hinge(0, 145); break;  // knees bend back only
        }
        j->connectedBody = &parent;
        j->setEnabled(false);
        j->captureRestPose();
        return *j;
    }

    void ragdoll(const std::vector<Part>& parts) {
        fl::Ragdoll& doll = h.root->addComponent<fl::Ragdoll>();
        doll.limpTag = "flesh";
        std::array<fl::Rigidbody*, kRoles> bodies{};
        for (const Part& p : parts) {
            auto& rb = bone(p.role).addComponent<fl::Rigidbody>();
            rb.setEnabled(false);
            rb.isKinematic = true;
            rb.mass = p.mass * s * s * s;
            rb.drag = 0.05f;
            rb.angularDrag = 1.5f;
            bodies[static_cast<size_t>(p.role)] = &rb;
        }
        for (const Part& p : parts) {
            fl::Rigidbody& rb = *bodies[static_cast<size_t>(p.role)];
            fl::Joint* j = nullptr;
            // The nearest bone above with a body of its own is what this part hangs from.
            for (fl::Transform* t = rb.transform().parent(); t && !j; t = t->parent()) {
                if (t == &h.root->transform()) break;
                if (auto* above = t->gameObject().getComponent<fl::Rigidbody>()) j = &joint(p.role, *above);
            }
            doll.addPart(rb, j, {p.collider});
        }
        h.ragdoll = &doll;
    }
};

}  // namespace

// ---- The figure ----

Humanoid buildHumanoid(World& w, GameObject& root, const HumanoidLook& look) {
    Humanoid h;
    h.root = &root;
    float s = look.scale > 0.2f && look.scale < 5.f ? look.scale : 1.f;
    if (s != look.scale) fl::logError("content", fl::str("humanoid '", root.name, "': scale ", look.scale, " refused; using 1"));
    std::array<GameObject*, rig::kBones.size()> made{};
    for (size_t i = 0; i < rig::kBones.size(); ++i) {
        const rig::Bone& b = rig::kBones[i];
        GameObject* parent = &root;
        for (size_t k = 0; k < i; ++k)
            if (rig::kBones[k].role == b.parent && b.parent != rig::kNoRole) parent = made[k];
        GameObject& o = w.createObject(std::string(b.name), &parent->transform());
        o.setLayer(Layers::HitBox);
        o.transform().setLocalPosition(b.offset * s);
        made[i] = &o;
        if (b.role != rig::kNoRole) h.bones[static_cast<size_t>(b.role)] = &o;
    }
    if (look.stoop != 0) {
        // The lean is spread over the spine and taken back at the neck, so the head still looks ahead.
        h.bone(H::Spine)->transform().setLocalEulerAngles(Vec3(look.stoop * 0.5f, 0, 0));
        h.bone(H::Chest)->transform().setLocalEulerAngles(Vec3(look.stoop * 0.3f, 0, 0));
        h.bone(H::UpperChest)->transform().setLocalEulerAngles(Vec3(look.stoop * 0.2f, 0, 0));
        h.bone(H::Neck)->transform().setLocalEulerAngles(Vec3(-look.stoop * 0.6f, 0, 0));
    }
    h.body = &w.createObject("Body", &root.transform());
    h.rightHand = h.bone(H::RightHand);
    Builder b{w, look, h, s};
    b.meshes();
    b.ragdoll(b.hitBoxes());
    return h;
}

fl::Animator& animateHumanoid(const Humanoid& figure, fl::AnimatorControllerPtr controller) {
    fl::Animator& a = figure.root->addComponent<fl::Animator>(std::move(controller));
    for (size_t i = 0; i < kRoles; ++i)
        if (GameObject* o = figure.bones[i]) a.setBone(static_cast<HumanBone>(i), o->transform());
    return a;
}

// ---- The rifle ----

GameObject& giveRifle(World& w, Humanoid& figure, Vec4 color) {
    // The rifle's origin is its pistol grip, held at the right wrist; the rifle clips turn the right
    // hand as the gun should point, so it needs no turn of its own.
    GameObject& gun = w.createObject("Rifle", &figure.rightHand->transform());
    gun.setLayer(Layers::Default);
    auto part = [&](PrimitiveMesh m, Vec3 size, Vec3 at, Vec4 c, Vec3 euler = Vec3(0.f)) {
        fl::MeshRenderer& r = addLook(w, gun, m, size, c, at);
        r.gameObject().transform().setLocalEulerAngles(euler);
        figure.looks.push_back(&r.gameObject());
    };
    Vec4 dark = shade(color, 0.7f);
    part(PrimitiveMesh::Box, {0.03f, 0.10f, 0.04f}, {0, -0.03f, 0.0f}, dark, {-15, 0, 0});
    part(PrimitiveMesh::Box, {0.05f, 0.08f, 0.30f}, {0, 0.06f, 0.06f}, color);
    part(PrimitiveMesh::Box, {0.045f, 0.09f, 0.24f}, {0, 0.04f, -0.19f}, dark);
    part(PrimitiveMesh::Box, {0.055f, 0.06f, 0.20f}, {0, 0.06f, 0.29f}, shade(color, 1.3f));
    part(PrimitiveMesh::Box, {0.035f, 0.14f, 0.06f}, {0, -0.03f, 0.13f}, dark, {12, 0, 0});
    part(PrimitiveMesh::Cylinder, {0.022f, 0.14f, 0.022f}, {0, 0.07f, 0.48f}, dark, {90, 0, 0});
    part(PrimitiveMesh::Box, {0.02f, 0.04f, 0.08f}, {0, 0.115f, 0.05f}, dark);
    GameObject& muzzle = w.createObject("Muzzle", &gun.transform());
    muzzle.setLayer(Layers::Default);
    muzzle.transform().setLocalPosition(Vec3(0, 0.07f, 0.63f));
    return muzzle;
}

}  // namespace content
