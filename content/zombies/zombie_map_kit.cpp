#include "content/zombies/zombie_map_kit.h"

#include <cmath>

#include "content/scenes/looks.h"
#include "engine/core/world.h"
#include "engine/nav/nav_components.h"
#include "engine/physics/physics.h"
#include "game/actors/Barricade.h"
#include "game/enemies/ZombiePaths.h"

namespace content::zombiekit {

using namespace fl;

namespace {

constexpr Vec4 kPlank{0.52f, 0.38f, 0.22f, 1.f};
// The barricade's object stands on the ground this far out from the wall's middle, where a zombie
// facing the opening has it in front of it; its planks and trigger are up in the opening.
constexpr float kOut = 0.45f;
// A window's vault starts and ends this far from the wall's middle, where a zombie coming to it has
// the planks ahead within its reach.
constexpr float kLinkOut = 1.1f;

GameObject& boardedRoot(World& w, const std::string& name, const Opening& o, Transform* parent) {
    GameObject& root = w.createObject(name, parent);
    root.tag = "Barricades";
    const Vec3 n = glm::normalize(Vec3(o.outward.x, 0, o.outward.z));
    root.transform().setPosition(o.middle + n * kOut);
    // Its forward points into the wall, the way a torn plank is pulled from.
    root.transform().setRotation(angleAxis(glm::degrees(std::atan2(-n.x, -n.z)), kUp));
    // The planks are taken off one by one at run time: the mesh never bakes them in.
    root.addComponent<NavMeshModifier>().ignoreFromBuild = true;
    return root;
}

// Planks across the opening from `bottom` to the top, each its own collider and look.
void nailPlanks(World& w, GameObject& root, Barricade& b, const Opening& o, float bottom, int count) {
    const float span = o.top - bottom;
    const float z = kOut - o.wallThickness * 0.5f - 0.05f;
    for (int i = 0; i < count; ++i) {
        GameObject& plank = w.createObject("Plank" + std::to_string(i + 1), &root.transform());
        plank.tag = "wood";
        const float y = bottom + span * (static_cast<float>(i) + 0.5f) / static_cast<float>(count);
        plank.transform().setLocalPosition(Vec3(0, y, z));
        plank.transform().setLocalEulerAngles(Vec3(0, 0, i % 2 ? -6.f : 5.f));
        const Vec3 size(o.width + 0.35f, std::min(0.16f, span / static_cast<float>(count) * 0.7f), 0.05f);
        plank.addComponent<BoxCollider>().size = size;
        addLook(w, plank, PrimitiveMesh::Box, size, kPlank);
        b.pieces.push_back(&plank);
    }
}

}  // namespace

OffMeshLink& link(World& w, const std::string& name, Vec3 from, Vec3 to, int area, bool biDirectional, const char* startBool,
                  const char* endBool, Transform* parent) {
    GameObject& root = w.createObject(name, parent);
    GameObject& a = w.createObject("Start", &root.transform());
    a.transform().setPosition(from);
    GameObject& b = w.createObject("End", &root.transform());
    b.transform().setPosition(to);
    OffMeshLink& l = root.addComponent<OffMeshLink>();
    l.startTransform = &a;
    l.endTransform = &b;
    l.area = area;
    l.biDirectional = biDirectional;
    OffMeshLinkIdentifier& names = root.addComponent<OffMeshLinkIdentifier>();
    names.startBoolName = startBool;
    names.endBoolName = endBool;
    return l;
}

Barricade& boardedWindow(World& w, const std::string& name, const Opening& o, Transform* parent) {
    GameObject& root = boardedRoot(w, name, o, parent);
    const float opening = o.top - o.sill, mid = o.sill + opening * 0.5f;
    BoxCollider& found = root.addComponent<BoxCollider>();
    found.isTrigger = true;
    found.size = Vec3(o.width, opening, 1.2f);
    found.center = Vec3(0, mid, kOut);
    NavMeshObstacle& block = root.addComponent<NavMeshObstacle>();
    block.size = Vec3(o.width, opening, 0.3f);
    block.center = Vec3(0, mid, kOut);
    Barricade& b = root.addComponent<Barricade>();
    nailPlanks(w, root, b, o, o.sill + 0.05f, 4);
    // The vault stays open to the planner while boarded: a zombie's way leads to the planks, it
    // stops at them (they are right ahead) and tears them off before it climbs through.
    const Vec3 n = glm::normalize(Vec3(o.outward.x, 0, o.outward.z));
    link(w, name + "Vault", o.middle + n * kLinkOut, o.middle - n * kLinkOut, kVaultArea, true, "Vault", "Vault", parent);
    return b;
}

Barricade& boardedDoor(World& w, const std::string& name, const Opening& o, Transform* parent) {
    GameObject& root = boardedRoot(w, name, o, parent);
    BoxCollider& found = root.addComponent<BoxCollider>();
    found.isTrigger = true;
    found.size = Vec3(o.width, o.top, 1.2f);
    found.center = Vec3(0, o.top * 0.5f, kOut);
    // The doorway stays on the zombies' mesh: a way through it leads to the planks, which are torn
    // off before anyone walks on.
    Barricade& b = root.addComponent<Barricade>();
    nailPlanks(w, root, b, o, 0.25f, 5);
    return b;
}

}  // namespace content::zombiekit
