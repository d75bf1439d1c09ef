#include "content/weapons/weapon_models.h"

#include "content/scenes/looks.h"
#include <cmath>

#include "engine/core/world.h"

namespace content {
namespace {

using namespace fl;
using roster::Kind;

constexpr Vec4 kSteel{0.16f, 0.17f, 0.19f, 1.f};
constexpr Vec4 kDark{0.09f, 0.09f, 0.10f, 1.f};
constexpr Vec4 kWood{0.36f, 0.24f, 0.14f, 1.f};
constexpr Vec4 kPolymer{0.22f, 0.22f, 0.20f, 1.f};
constexpr Vec4 kOlive{0.28f, 0.32f, 0.20f, 1.f};
constexpr Vec4 kLens{0.85f, 0.9f, 1.f, 1.f};

struct Builder {
    World& w;
    GameObject& root;

    void box(Vec3 size, Vec3 at, Vec4 color, Vec3 euler = Vec3(0.f)) const {
        MeshRenderer& m = addLook(w, root, PrimitiveMesh::Box, size, color, at);
        m.transform().setLocalEulerAngles(euler);
    }
    // A tube along z: diameter d, length l.
    void tube(float d, float l, Vec3 at, Vec4 color) const {
        MeshRenderer& m = addLook(w, root, PrimitiveMesh::Cylinder, Vec3(d, l * 0.5f, d), color, at);
        m.transform().setLocalEulerAngles(Vec3(90.f, 0.f, 0.f));
    }
    void grip(Vec3 at, Vec4 color = kPolymer) const { box(Vec3(0.026f, 0.075f, 0.035f), at, color, Vec3(-15.f, 0.f, 0.f)); }
};

void pistol(const Builder& b, float x = 0.f) {
    b.box(Vec3(0.03f, 0.035f, 0.17f), Vec3(x, 0.02f, 0.05f), kSteel);
    b.tube(0.016f, 0.03f, Vec3(x, 0.025f, 0.15f), kDark);
    b.grip(Vec3(x, -0.03f, 0.f));
}

void rifle(const Builder& b, float length, Vec4 furniture, bool scope, bool bigMag) {
    b.box(Vec3(0.04f, 0.06f, length * 0.45f), Vec3(0, 0, length * 0.12f), kSteel);          // receiver
    b.tube(0.02f, length * 0.45f, Vec3(0, 0.012f, length * 0.55f), kDark);                   // barrel
    b.box(Vec3(0.035f, 0.05f, length * 0.28f), Vec3(0, -0.005f, -length * 0.22f), furniture);  // stock
    b.grip(Vec3(0, -0.05f, 0.f));
    if (bigMag) b.box(Vec3(0.07f, 0.07f, 0.08f), Vec3(0.02f, -0.055f, length * 0.14f), kOlive);
    else b.box(Vec3(0.025f, 0.08f, 0.035f), Vec3(0, -0.065f, length * 0.14f), kDark, Vec3(10.f, 0.f, 0.f));
    if (scope) {
        b.tube(0.035f, 0.22f, Vec3(0, 0.06f, length * 0.14f), kDark);
        b.box(Vec3(0.01f, 0.03f, 0.01f), Vec3(0, 0.04f, length * 0.1f), kDark);
    }
}

}  // namespace

GameObject& buildWeaponModel(World& w, GameObject& parent, const roster::WeaponRecord& weapon, int layer) {
    GameObject& root = w.createObject("Model", &parent.transform());
    root.setLayer(layer);
    const Builder b{w, root};
    switch (weapon.kind) {
        case Kind::GeneralFirearm:
            if (weapon.clip <= 12) pistol(b);
            else if (weapon.clip <= 30 && weapon.fireClip < 0.1f) rifle(b, 0.45f, kPolymer, false, false);  // SMG
            else rifle(b, 0.8f, weapon.damage >= 40 ? kWood : kPolymer, false, false);
            break;
        case Kind::Shotgun:
            rifle(b, 0.85f, kWood, false, false);
            b.box(Vec3(0.035f, 0.03f, 0.14f), Vec3(0, -0.025f, 0.38f), kWood);  // the pump
            break;
        case Kind::Sniper: rifle(b, 1.0f, kOlive, true, false); break;
        case Kind::Akimbo:
            pistol(b, -0.07f);
            pistol(b, 0.07f);
            break;
        case Kind::Minigun:
            for (int i = 0; i < 6; ++i) {
                const float a = 3.14159265f * 2.f * float(i) / 6.f;
                b.tube(0.018f, 0.55f, Vec3(0.035f * std::cos(a), 0.035f * std::sin(a), 0.35f), kDark);
            }
            b.box(Vec3(0.12f, 0.12f, 0.2f), Vec3(0, 0, 0.f), kSteel);
            b.box(Vec3(0.03f, 0.1f, 0.06f), Vec3(0, 0.1f, -0.02f), kPolymer);  // carry handle
            break;
        case Kind::FistWeapon:
            b.box(Vec3(0.09f, 0.08f, 0.1f), Vec3(-0.08f, 0, 0.f), Vec4(0.72f, 0.55f, 0.42f, 1.f));  // fist
            b.box(Vec3(0.02f, 0.035f, 0.1f), Vec3(0.08f, 0, -0.02f), kPolymer);                    // knife handle
            b.box(Vec3(0.006f, 0.03f, 0.16f), Vec3(0.08f, 0.005f, 0.11f), Vec4(0.75f, 0.77f, 0.8f, 1.f));
            break;
        case Kind::MachineGun:
            rifle(b, 1.0f, kOlive, false, true);
            b.box(Vec3(0.01f, 0.08f, 0.01f), Vec3(0.f, -0.06f, 0.5f), kDark, Vec3(20.f, 0.f, 0.f));  // bipod
            break;
        case Kind::TwoBarrelLauncher:
            b.tube(0.06f, 0.6f, Vec3(-0.035f, 0, 0.2f), kOlive);
            b.tube(0.06f, 0.6f, Vec3(0.035f, 0, 0.2f), kOlive);
            b.grip(Vec3(0, -0.06f, 0.05f));
            break;
        case Kind::RocketLauncher:
            b.tube(0.09f, 1.0f, Vec3(0, 0, 0.15f), kOlive);
            b.box(Vec3(0.04f, 0.05f, 0.1f), Vec3(-0.05f, 0.06f, 0.2f), kDark);  // sight
            b.grip(Vec3(0, -0.08f, 0.1f));
            break;
        case Kind::Flashlight:
            b.tube(0.035f, 0.2f, Vec3(0, 0, 0.f), kDark);
            b.tube(0.05f, 0.05f, Vec3(0, 0, 0.12f), kSteel);
            b.tube(0.044f, 0.005f, Vec3(0, 0, 0.148f), kLens);
            break;
    }
    return root;
}

}  // namespace content
