/*
 * Assembles map pieces from colliders and drawn primitives. block() is the base for ground(), and
 * ground() for water(); barrier() has the collider without the drawing; wall() and lamp() place
 * models from props. Pieces made through placed() have their origin at mid-height, while stairs
 * and ladders have it at the foot, so child offsets are measured differently. The surface string
 * becomes the object's tag.
 */
#include "content/scenes/map_kit.h"

#include <cmath>
#include <string>

#include "content/scenes/looks.h"
#include "engine/core/world.h"
#include "engine/nav/nav_components.h"
#include "engine/physics/physics.h"
#include "engine/render/render_components.h"
#include "game/actors/LadderVolume.h"

namespace content::kit {
namespace {

using namespace fl;

constexpr Vec4 kSteel{0.32f, 0.33f, 0.35f, 1.f};
// The height of a drawn step.
constexpr float kMaxRiser = 0.22f;

Vec4 shade(Vec4 c, float f) { return Vec4(Vec3(c) * f, c.a); }

GameObject& placed(World& w, const char* name, Vec3 position, float yaw, const char* surface) {
    GameObject& o = w.createObject(name);
    o.tag = surface;
    o.transform().setPosition(position);
    o.transform().setRotation(angleAxis(yaw, kUp));
    return o;
}

}  // namespace

GameObject& block(World& w, const char* name, Vec3 base, Vec3 size, Vec4 color, const char* surface, float yaw) {
    // base is at the foot, but the collider is centred on the object: a block 3 high on y = 0 sits
    // at y = 1.5.
    GameObject& o = placed(w, name, base + Vec3(0, size.y * 0.5f, 0), yaw, surface);
    o.addComponent<BoxCollider>().size = size;
    addLook(w, o, PrimitiveMesh::Box, size, color);
    return o;
}

GameObject& ground(World& w, const char* name, Vec3 top, Vec2 size, Vec4 color, const char* surface) {
    // The slab is 1 thick, so its base lies 1 below the wanted top and block() adds half back: for
    // a top at 0 the centre is at -0.5.
    return block(w, name, top - Vec3(0, 1, 0), Vec3(size.x, 1, size.y), color, surface);
}

GameObject& water(World& w, const char* name, Vec3 top, Vec2 size) {
    GameObject& o = ground(w, name, top, size, Vec4(0.06f, 0.14f, 0.22f, 1.f), "water");
    o.addComponent<NavMeshModifier>().ignoreFromBuild = true;
    return o;
}

GameObject& barrier(World& w, const char* name, Vec3 base, Vec3 size) {
    GameObject& o = placed(w, name, base + Vec3(0, size.y * 0.5f, 0), 0, "nodecal");
    o.addComponent<BoxCollider>().size = size;
    return o;
}

GameObject& wall(World& w, Vec3 a, Vec3 b, float height, float thickness, const std::vector<props::Opening>& openings,
                 const char* surface) {
    // Length and yaw use x and z alone; a height difference between a and b just moves the middle.
    // Toward +X, atan2 gives 90, and less 90 that is yaw 0, the model's own direction; toward +Z
    // the yaw is -90.
    const Vec3 d = b - a;
    const float length = std::sqrt(d.x * d.x + d.z * d.z);
    // The model's wall runs along its local X.
    const float yaw = glm::degrees(std::atan2(d.x, d.z)) - 90.f;
    return props::wall(w, (a + b) * 0.5f, yaw, Vec3(length, height, thickness), openings, surface);
}

GameObject& stairs(World& w, const char* name, Vec3 base, float yaw, float rise, float run, float width, Vec4 color,
                   const char* surface) {
    // Feet and the soldiers' mesh follow a smooth ramp; the steps drawn round it are solid below
    // it, so nothing under the flight is walkable ground.
    const float length = std::sqrt(rise * rise + run * run);
    const float slope = glm::degrees(std::atan2(rise, run));
    const float thickness = 0.2f;
    GameObject& o = w.createObject(name);
    o.tag = surface;
    o.transform().setPosition(base);
    o.transform().setRotation(angleAxis(yaw, kUp));
    GameObject& ramp = w.createObject("Ramp", &o.transform());
    ramp.tag = surface;
    // A negative turn about X lifts the +Z end, where the flight arrives.
    const Quat tilt = angleAxis(-slope, Vec3(1, 0, 0));
    ramp.transform().setLocalRotation(tilt);
    // The slab's middle is pushed down along its tilted normal by half its thickness, so the top
    // face, not the middle, runs from base to the full rise.
    ramp.transform().setLocalPosition(Vec3(0, rise * 0.5f, run * 0.5f) - tilt * Vec3(0, thickness * 0.5f, 0));
    ramp.addComponent<BoxCollider>().size = Vec3(width, thickness, length);
    // A rise of 3 gives ceil(13.6) = 14 steps of about 0.214; a very low rise still gets two.
    const int steps = std::max(2, static_cast<int>(std::ceil(rise / kMaxRiser)));
    const float riser = rise / static_cast<float>(steps), tread = run / static_cast<float>(steps);
    for (int i = 0; i < steps; ++i) {
        GameObject& step = w.createObject("Step", &o.transform());
        step.tag = surface;
        const float z = tread * (static_cast<float>(i) + 0.5f);
        step.transform().setLocalPosition(Vec3(0, 0, z));
        // The first step would be 0 high, so it has no collider. For step i the fill is as high as
        // the ramp at the tread's near edge, the ramp's lowest point over that tread.
        if (i > 0) {  // the solid part stays under the ramp
            BoxCollider& fill = step.addComponent<BoxCollider>();
            fill.size = Vec3(width, riser * static_cast<float>(i), tread);
            fill.center = Vec3(0, fill.size.y * 0.5f, 0);
        }
        const float drawn = riser * (static_cast<float>(i) + 0.5f);  // the ramp runs through each tread's middle
        addLook(w, step, PrimitiveMesh::Box, Vec3(width, drawn, tread), i % 2 ? color : shade(color, 0.9f),
                Vec3(0, drawn * 0.5f, 0));
    }
    return o;
}

GameObject& ladder(World& w, const char* name, Vec3 foot, Vec3 away, float height) {
    GameObject& o = w.createObject(name);
    o.transform().setPosition(foot);
    // Height is dropped so the ladder stands upright; away must therefore have a horizontal part.
    o.transform().setRotation(lookRotation(Vec3(away.x, 0, away.z)));
    LadderVolume& volume = o.addComponent<LadderVolume>();
    BoxCollider& trigger = o.addComponent<BoxCollider>();
    trigger.isTrigger = true;
    // A little above the top, so the climber leaves it with the feet above the edge.
    trigger.size = Vec3(1.2f, height + 0.3f, 2 * volume.standOff);
    // The trigger reaches from the wall to twice standOff, which puts the standOff distance in its
    // middle.
    trigger.center = Vec3(0, (height + 0.3f) * 0.5f, volume.standOff);
    for (float x : {-0.25f, 0.25f})
        addLook(w, o, PrimitiveMesh::Box, Vec3(0.06f, height, 0.06f), kSteel, Vec3(x, height * 0.5f, 0.05f));
    for (float y = 0.3f; y < height; y += 0.35f)
        addLook(w, o, PrimitiveMesh::Box, Vec3(0.5f, 0.04f, 0.04f), kSteel, Vec3(0, y, 0.05f));
    return o;
}

GameObject& tree(World& w, Vec3 base, float height, Vec4 trunk, Vec4 crown, bool conifer) {
    GameObject& o = placed(w, "Tree", base + Vec3(0, height * 0.5f, 0), 0, "wood");
    CapsuleCollider& c = o.addComponent<CapsuleCollider>();
    c.radius = conifer ? 0.3f : 0.22f;
    c.height = height;
    // The cylinder mesh is two units tall, so it is scaled by half the height.
    addLook(w, o, PrimitiveMesh::Cylinder, Vec3(c.radius * 2, height * 0.5f, c.radius * 2), trunk);
    if (conifer) {
        // Three crowns narrow upward with radii 2.2, 1.6 and 1, placed 1.5 apart and a little
        // lighter each time.
        for (int i = 0; i < 3; ++i) {
            const float r = 2.2f - 0.6f * i;
            addLook(w, o, PrimitiveMesh::Sphere, Vec3(r * 2, 1.8f, r * 2), shade(crown, 1.f + 0.08f * i),
                    Vec3(0, -height * 0.2f + 1.5f * i, 0));
        }
    } else {
        addLook(w, o, PrimitiveMesh::Sphere, Vec3(4.2f, 1.1f, 4.2f), crown, Vec3(0, height * 0.5f, 0));
    }
    return o;
}

GameObject& tank(World& w, Vec3 base, float radius, float height, Vec4 color) {
    GameObject& o = placed(w, "Tank", base + Vec3(0, height * 0.5f, 0), 0, "metal");
    CapsuleCollider& c = o.addComponent<CapsuleCollider>();
    c.radius = radius;
    c.height = height;
    addLook(w, o, PrimitiveMesh::Cylinder, Vec3(radius * 2, height * 0.5f, radius * 2), color);
    // A darker lid, 2% wider than the tank; its half-thickness of 0.05 matches the drop, so its
    // top is flush.
    addLook(w, o, PrimitiveMesh::Cylinder, Vec3(radius * 2.04f, 0.05f, radius * 2.04f), shade(color, 0.7f),
            Vec3(0, height * 0.5f - 0.05f, 0));
    return o;
}

GameObject& lamp(World& w, Vec3 base, props::Lamp kind, Vec4 light, float yaw) {
    GameObject& o = props::lamp(w, base, yaw, kind);
    for (Light* l : o.getComponentsInChildren<Light>()) l->color = light;
    return o;
}

}  // namespace content::kit
