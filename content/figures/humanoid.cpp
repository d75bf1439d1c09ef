// The humanoid figure: bones from the rig table, primitive meshes on them, hit boxes, the ragdoll,
// the looks of soldiers and zombies, and the soldier's rifle.
//
// Sections: looks · bones and meshes · hit boxes and ragdoll · the figure · the rifle.

#include "content/figures/humanoid.h"

#include <string>

#include "content/figures/rig.h"
#include "content/models/model_builder.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/render/render_components.h"
#include "game/core/Layers.h"

namespace content {
namespace {

using fl::GameObject;
using fl::HumanBone;
using fl::Vec3;
using fl::Vec4;
using fl::World;
using H = HumanBone;

// Turns a HumanoidLook into bones, painted meshes, colliders and a switched-off ragdoll, all made
// at one scale. buildHumanoid creates the bones first and records them by role; Builder then looks
// every bone up through that record, so nothing it does can come earlier. Its hit boxes come back
// as a list of parts, which the ragdoll step turns into bodies and joints. Meshes are fetched
// through a cache under a name spelling out bone and look, so whatever shapes a mesh must also be
// in that name. animateHumanoid and giveRifle work on the finished Humanoid.
constexpr size_t kRoles = static_cast<size_t>(H::Count);

// Scales colour only and keeps alpha. Factors above 1 brighten, and the clamp stops them at full:
// 0.9 times 1.2 gives 1, not 1.08.
Vec4 shade(Vec4 c, float k) { return Vec4(glm::clamp(Vec3(c) * k, Vec3(0.f), Vec3(1.f)), c.a); }

}  // namespace

// ---- Looks ----

HumanoidLook soldierLook(Team team, int enemyType) {
    // Folding a bad type to 0 here is what lets the switch below treat its default as type 5
    // alone. The check runs before the team is looked at, so a friendly soldier with a bad type
    // logs too.
    if (enemyType < 0 || enemyType > 5) {
        fl::logError("content", fl::str("soldier look: no enemy type ", enemyType, "; using type A"));
        enemyType = 0;
    }
    HumanoidLook l;
    l.armband = true;
    l.boots = Vec4(0.13f, 0.11f, 0.09f, 1.f);
    // Friendly soldiers return early, so the enemy type has no influence on their look.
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
    // Types 0 and 1 share one palette, as do 2 and 3; within a pair only the vest flag differs.
    // The vest colour is set either way and is drawn only when the flag is on.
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
            // The scale reaches more than the meshes: a 1.8 m figure becomes about 2.02 m tall,
            // and the ragdoll's masses grow with the cube, about 1.4 times.
            l.scale = 1.12f;
            break;
    }
    return l;
}

HumanoidLook zombieLook(int variant) {
    static constexpr Vec4 skins[] = {{0.55f, 0.62f, 0.47f, 1}, {0.62f, 0.56f, 0.50f, 1}, {0.50f, 0.57f, 0.56f, 1}};
    static constexpr Vec4 shirts[] = {{0.40f, 0.33f, 0.27f, 1}, {0.33f, 0.37f, 0.42f, 1}, {0.52f, 0.47f, 0.36f, 1}};
    static constexpr Vec4 trousers[] = {{0.27f, 0.27f, 0.25f, 1}, {0.22f, 0.20f, 0.18f, 1}, {0.30f, 0.32f, 0.36f, 1}};
    // The remainder of a negative number is negative in C++, so 3 is added and the remainder taken
    // again. Variant -1 gives -1, then 2, then index 2; variant 4 gives 1, then 4, then 1.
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
    // The three variants lean 18, 22 and 26 degrees; buildHumanoid shares the angle out over the
    // spine.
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

// What one figure's parts on one bone look like, as a model-library key: figures dressed alike
// share their meshes.
std::string lookKey(const HumanoidLook& l) {
    // Any look field that changes a mesh has to be added here, or two different looks would ask
    // the cache for the same name. The stoop is left out because it turns bones and leaves the
    // meshes alone.
    std::string k;
    // Values are cut to whole thousandths, so 0.5 becomes "500,", and looks differing by less can
    // share a key. The comma keeps neighbours apart: 1 then 23 must not read like 12 then 3.
    auto add = [&](float f) { k += std::to_string(static_cast<int>(f * 1000)) + ","; };
    for (const fl::Vec4& c : {l.skin, l.shirt, l.sleeves, l.trousers, l.boots, l.hair, l.eyes, l.helmetColor, l.vestColor, l.armbandColor})
        for (int i = 0; i < 3; ++i) add(c[i]);
    // The scale belongs in the key because sizes are multiplied into the mesh itself, not set on
    // the object's transform.
    for (float f : {l.eyeGlow.x, l.eyeGlow.y, l.eyeGlow.z, l.scale}) add(f);
    k += l.helmet ? "h" : "-";
    k += l.vest ? "v" : "-";
    k += l.armband ? "a" : "-";
    k += l.bareForearms ? "b" : "-";
    return k;
}

// The parts on one bone, merged into one mesh.
struct Parts {
    model::ModelBuilder m;
    // Callers give sizes and positions for a figure of scale 1; each method multiplies lengths by
    // this and leaves angles and glow alone. The methods return the same Parts, so chained calls
    // add to one builder.
    float s;
    Parts& box(Vec3 size, Vec4 c, Vec3 at, float bevel = 0.012f, Vec3 euler = Vec3(0.f)) {
        m.paint(model::Paint{c}).box(size * s, bevel * s, model::Place(at * s, euler));
        return *this;
    }
    Parts& ball(Vec3 size, Vec4 c, Vec3 at, float glow = 0) {
        model::Paint p{c};
        if (glow > 0) p = p.glowing(glow);
        // A sphere of radius 0.5 is one unit across, so stretching it by size makes size the full
        // width, height and depth of the ball.
        m.paint(p).sphere(0.5f, 14, model::Place(at * s, Vec3(0.f), size * s));
        return *this;
    }
    Parts& capsule(float diameter, float length, Vec4 c, Vec3 at) {
        m.paint(model::Paint{c}).capsule(diameter * 0.5f * s, length * s, 12, model::Place(at * s));
        return *this;
    }
    Parts& cylinder(float diameter, float length, Vec4 c, Vec3 at) {
        m.paint(model::Paint{c}).cylinder(diameter * 0.5f * s, length * s, 14, 0.004f * s, model::Place(at * s));
        return *this;
    }
};

struct Builder {
    World& w;
    const HumanoidLook& look;
    Humanoid& h;
    // The scale after buildHumanoid's range check. Use this and not look.scale, which may hold a
    // refused value.
    float s;

    // Dereferences without a check, so each role used in this struct must have a row in the rig
    // table.
    GameObject& bone(H role) { return *h.bone(role); }
    Parts parts(H role) { return Parts{model::ModelBuilder(std::string(rigBoneName(role))), s}; }
    // One "Look" child of the bone draws its parts; figures dressed alike share the mesh.
    void attach(H role, const Parts& p, const std::string& key) {
        // The bone's name has to be part of the cache name, since one look gives a different mesh
        // on each bone.
        std::string name = "Humanoid " + std::string(rigBoneName(role)) + " " + key;
        const model::ModelBuilder& m = p.m;
        GameObject& o = w.createObject("Look", &bone(role).transform());
        o.setLayer(bone(role).layer());
        fl::MeshRenderer& r = o.addComponent<fl::MeshRenderer>();
        r.sharedMesh = model::cached(w, name, [&m] { return m.build(); });
        r.color = Vec4(1.f);  // the mesh carries its paint
        h.looks.push_back(&o);
    }

    void meshes() {
        const HumanoidLook& l = look;
        const std::string key = lookKey(l);
        // The eyeGlow amounts act as a switch here: any positive sum gives strength 1.5, while the
        // colour comes from l.eyes. A zombie's 0.55 + 0.5 + 0.2 turns it on; the default of zero
        // leaves it off.
        float glow = l.eyeGlow.x + l.eyeGlow.y + l.eyeGlow.z > 0 ? 1.5f : 0.f;
        attach(H::Hips, parts(H::Hips)
                            .box({0.30f, 0.20f, 0.21f}, l.trousers, {0, 0, 0}, 0.03f)
                            .box({0.31f, 0.04f, 0.22f}, shade(l.boots, 1.2f), {0, 0.09f, 0}, 0.01f),
               key);
        attach(H::Spine, parts(H::Spine).box({0.29f, 0.16f, 0.19f}, l.shirt, {0, 0.07f, 0}, 0.03f), key);
        attach(H::Chest, parts(H::Chest).box({0.32f, 0.16f, 0.21f}, l.shirt, {0, 0.07f, 0}, 0.03f), key);
        Parts chest = parts(H::UpperChest);
        chest.box({0.38f, 0.20f, 0.22f}, l.shirt, {0, 0.08f, 0}, 0.04f);
        // The vest is narrower than the shirt but deeper, 0.26 against 0.22, so it stands out 0.02
        // at front and back. It reaches from 0.14 above this bone's origin to 0.20 below, and
        // moves with the upper chest alone.
        if (l.vest) chest.box({0.35f, 0.34f, 0.26f}, l.vestColor, {0, -0.03f, 0}, 0.03f);
        attach(H::UpperChest, chest, key);
        attach(H::Neck, parts(H::Neck).cylinder(0.09f, 0.12f, l.skin, {0, 0.05f, 0}), key);
        Parts head = parts(H::Head);
        head.ball({0.21f, 0.24f, 0.22f}, l.skin, {0, 0.11f, 0.01f})
            .box({0.03f, 0.05f, 0.03f}, shade(l.skin, 0.92f), {0, 0.10f, 0.115f}, 0.008f);
        // The head's surface at this spot lies near z 0.107, so eyes centred at 0.106 are about
        // half sunk and bulge slightly. Moving or resizing the head means moving them too.
        for (float x : {-0.045f, 0.045f}) head.ball({0.035f, 0.022f, 0.014f}, l.eyes, {x, 0.135f, 0.106f}, glow);
        if (l.helmet)
            head.ball({0.26f, 0.17f, 0.27f}, l.helmetColor, {0, 0.185f, 0})
                .box({0.24f, 0.02f, 0.06f}, shade(l.helmetColor, 0.8f), {0, 0.15f, 0.12f}, 0.006f);
        else
            head.ball({0.22f, 0.13f, 0.23f}, l.hair, {0, 0.175f, -0.01f});
        attach(H::Head, head, key);
        // Every limb part is centred on x = 0 of its own bone, so the same numbers serve both
        // sides without mirroring.
        for (bool left : {true, false}) {
            H upper = left ? H::LeftUpperArm : H::RightUpperArm;
            H lower = left ? H::LeftLowerArm : H::RightLowerArm;
            H hand = left ? H::LeftHand : H::RightHand;
            H thigh = left ? H::LeftUpperLeg : H::RightUpperLeg;
            H shin = left ? H::LeftLowerLeg : H::RightLowerLeg;
            H foot = left ? H::LeftFoot : H::RightFoot;
            Parts arm = parts(upper);
            arm.ball({0.12f, 0.12f, 0.12f}, l.sleeves, {0, -0.02f, 0}).capsule(0.10f, 0.30f, l.sleeves, {0, -0.14f, 0});
            // The band is 0.112 across over a 0.10 sleeve, leaving 0.006 showing all round; an
            // equal diameter would make the two surfaces coincide.
            if (left && l.armband) arm.cylinder(0.112f, 0.05f, l.armbandColor, {0, -0.09f, 0});
            attach(upper, arm, key);
            attach(lower, parts(lower).capsule(0.085f, 0.27f, l.bareForearms ? l.skin : l.sleeves, {0, -0.13f, 0}), key);
            attach(hand, parts(hand).box({0.07f, 0.10f, 0.045f}, l.skin, {0, -0.05f, 0}, 0.012f), key);
            attach(thigh, parts(thigh).capsule(0.15f, 0.47f, l.trousers, {0, -0.21f, 0}), key);
            attach(shin, parts(shin).capsule(0.12f, 0.44f, l.trousers, {0, -0.21f, 0}).cylinder(0.128f, 0.14f, l.boots, {0, -0.36f, 0}), key);
            attach(foot, parts(foot).box({0.11f, 0.08f, 0.25f}, l.boots, {0, -0.04f, 0.05f}, 0.02f), key);
        }
    }

    // ---- Hit boxes and ragdoll ----

    fl::Collider& box(H role, Vec3 size, Vec3 center) {
        // The collider sits on the bone itself, where ragdoll() also puts the rigidbody, so it
        // follows the animated bone and later the falling body.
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

    // One body of the ragdoll. The mass is for scale 1 and is scaled in ragdoll(); the collider
    // points at a component on the bone.
    struct Part {
        H role;
        float mass;
        fl::Collider* collider;
    };

    // Makes eleven parts, three for the trunk and head and four per side, weighing 66 in all at
    // scale 1. The neck, hands and feet get no collider.
    std::vector<Part> hitBoxes() {
        std::vector<Part> parts;
        parts.push_back({H::Hips, 11, &box(H::Hips, {0.30f, 0.26f, 0.22f}, {0, 0.01f, 0})});
        // This box spans 0.04 to 0.42 above the spine bone and stands in for the whole upper
        // trunk, as the chest and upper chest have no collider of their own.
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
        // Limits are in degrees. With the swing axis on X, the first limit is the bend forward and
        // back and the second the bend sideways; the axis points along the bone, up for the trunk
        // and down for limbs.
        auto cone = [&](Vec3 axis, float swingForeBack, float swingSide, float twist) {
            auto& c = o.addComponent<fl::ConeTwistJoint>();
            c.axis = axis;
            c.swingAxis = Vec3(1, 0, 0);
            c.swingLimit1 = swingForeBack;
            c.swingLimit2 = swingSide;
            c.twistLimit = twist;
            return &c;
        };
        // Turns about X, where a positive angle swings a hanging limb back. That is why the elbow
        // gets -145 to 0 and the knee 0 to 145.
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
            // A role without its own case bends like a knee, so a new kind of part needs a case
            // above.
            default: j = hinge(0, 145); break;  // knees bend back only
        }
        // The connected body is set before the rest pose is captured, and buildHumanoid has
        // already applied the stoop, so the pose captured is the leaning one. The joint stays
        // disabled while the figure is animated.
        j->connectedBody = &parent;
        j->setEnabled(false);
        j->captureRestPose();
        return *j;
    }

    void ragdoll(const std::vector<Part>& parts) {
        fl::Ragdoll& doll = h.root->addComponent<fl::Ragdoll>();
        doll.limpTag = "flesh";
        // Bodies are all made in a first pass and joined in a second, so a part can find the body
        // above it whatever the order of the list.
        std::array<fl::Rigidbody*, kRoles> bodies{};
        for (const Part& p : parts) {
            auto& rb = bone(p.role).addComponent<fl::Rigidbody>();
            // Disabled and kinematic to begin with, so that physics does not pull on bones the
            // animator is posing.
            rb.setEnabled(false);
            rb.isKinematic = true;
            // Mass follows volume, the cube of the scale: at 1.12 the hips go from 11 to about
            // 15.5.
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
                // Stopping at the root keeps a rigidbody on the root or its parents from being
                // taken for a body part. The hips find nothing before it and are added with a null
                // joint, while an upper arm climbs past the bodiless chest bones to the spine.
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
    // Both ends are excluded, and a NaN fails the comparisons too, so it ends up as 1. NaN also
    // differs from every number, so the line below logs it.
    float s = look.scale > 0.2f && look.scale < 5.f ? look.scale : 1.f;
    if (s != look.scale) fl::logError("content", fl::str("humanoid '", root.name, "': scale ", look.scale, " refused; using 1"));
    std::array<GameObject*, rig::kBones.size()> made{};
    for (size_t i = 0; i < rig::kBones.size(); ++i) {
        const rig::Bone& b = rig::kBones[i];
        GameObject* parent = &root;
        // Only earlier rows are searched, so the rig table must list a parent before its children;
        // a bone whose parent is not found hangs from the root. The kNoRole test keeps bones
        // without a role from being matched to each other.
        for (size_t k = 0; k < i; ++k)
            if (rig::kBones[k].role == b.parent && b.parent != rig::kNoRole) parent = made[k];
        GameObject& o = w.createObject(std::string(b.name), &parent->transform());
        o.setLayer(Layers::HitBox);
        // Offsets are scaled here and the transform's own scale is left alone, so objects hung on
        // a bone later do not grow with the figure.
        o.transform().setLocalPosition(b.offset * s);
        made[i] = &o;
        if (b.role != rig::kNoRole) h.bones[static_cast<size_t>(b.role)] = &o;
    }
    if (look.stoop != 0) {
        // The lean is spread over the spine and taken back at the neck, so the head still looks ahead.
        h.bone(H::Spine)->transform().setLocalEulerAngles(Vec3(look.stoop * 0.5f, 0, 0));
        // The three shares add up to the whole stoop: 18 degrees splits into 9, 5.4 and 3.6. The
        // neck takes back 10.8, which leaves the head tilted 7.2.
        h.bone(H::Chest)->transform().setLocalEulerAngles(Vec3(look.stoop * 0.3f, 0, 0));
        h.bone(H::UpperChest)->transform().setLocalEulerAngles(Vec3(look.stoop * 0.2f, 0, 0));
        h.bone(H::Neck)->transform().setLocalEulerAngles(Vec3(-look.stoop * 0.6f, 0, 0));
    }
    // Gets no mesh here; the visible parts hang on the bones and are listed in looks.
    h.body = &w.createObject("Body", &root.transform());
    h.rightHand = h.bone(H::RightHand);
    Builder b{w, look, h, s};
    b.meshes();
    // hitBoxes() has to run first, because its parts carry the colliders and masses the ragdoll is
    // made from.
    b.ragdoll(b.hitBoxes());
    return h;
}

fl::Animator& animateHumanoid(const Humanoid& figure, fl::AnimatorControllerPtr controller) {
    fl::Animator& a = figure.root->addComponent<fl::Animator>(std::move(controller));
    // The array index is the role's number, which is why it can be cast straight back; roles
    // without a bone are null and skipped.
    for (size_t i = 0; i < kRoles; ++i)
        if (GameObject* o = figure.bones[i]) a.setBone(static_cast<HumanBone>(i), o->transform());
    return a;
}

// ---- The rifle ----

GameObject& giveRifle(World& w, Humanoid& figure, Vec4 color) {
    // The rifle's origin is its pistol grip, held at the right wrist; the rifle clips turn the right
    // hand as the gun should point, so it needs no turn of its own.
    GameObject& gun = w.createObject("Rifle", &figure.rightHand->transform());
    // Unlike the body's meshes, which take their bone's layer, the rifle leaves the hit box layer,
    // so it does not count as part of the body there.
    gun.setLayer(Layers::Default);
    // The colour is the only thing that varies between rifle meshes, so it alone makes the name,
    // in thousandths and without alpha. The figure's scale plays no part: a larger soldier holds a
    // rifle of the same size.
    std::string name = "Rifle " + std::to_string(static_cast<int>(color.r * 1000)) + "," +
                       std::to_string(static_cast<int>(color.g * 1000)) + "," + std::to_string(static_cast<int>(color.b * 1000));
    fl::MeshRenderer& r = gun.addComponent<fl::MeshRenderer>();
    r.sharedMesh = model::cached(w, name, [color] {
        using model::Paint;
        using model::Place;
        Vec4 dark = shade(color, 0.7f);
        model::ModelBuilder b("Rifle");
        b.paint(Paint{dark, 0.6f, 0.3f}).box({0.03f, 0.10f, 0.04f}, 0.005f, Place({0, -0.03f, 0}, {-15, 0, 0}));
        b.paint(Paint{color, 0.5f, 0.5f}).box({0.05f, 0.08f, 0.30f}, 0.008f, Place({0, 0.06f, 0.06f}));
        b.paint(Paint{dark, 0.7f, 0.1f}).box({0.045f, 0.09f, 0.24f}, 0.01f, Place({0, 0.04f, -0.19f}));
        b.paint(Paint{shade(color, 1.3f), 0.6f, 0.3f}).box({0.055f, 0.06f, 0.20f}, 0.008f, Place({0, 0.06f, 0.29f}));
        b.paint(Paint{dark, 0.6f, 0.4f}).box({0.035f, 0.14f, 0.06f}, 0.005f, Place({0, -0.03f, 0.13f}, {12, 0, 0}));
        // Cylinders stand along Y, so a quarter turn about X lays the barrel along Z. Centred at
        // 0.48 and 0.28 long, it ends at z 0.62.
        b.paint(Paint{dark, 0.4f, 0.8f}).cylinder(0.011f, 0.28f, 10, 0, Place({0, 0.07f, 0.48f}, {90, 0, 0}));
        b.paint(Paint{dark, 0.5f, 0.6f}).box({0.02f, 0.04f, 0.08f}, 0.004f, Place({0, 0.115f, 0.05f}));
        return b.build();
    });
    r.color = Vec4(1.f);
    // Listed with the body's meshes, so code that goes through looks reaches the rifle as well.
    figure.looks.push_back(&gun);
    GameObject& muzzle = w.createObject("Muzzle", &gun.transform());
    muzzle.setLayer(Layers::Default);
    // On the barrel's axis at height 0.07 and 0.01 past its tip at 0.62. Change it together with
    // the barrel, or shots and flashes will start away from the gun.
    muzzle.transform().setLocalPosition(Vec3(0, 0.07f, 0.63f));
    return muzzle;
}

}  // namespace content
