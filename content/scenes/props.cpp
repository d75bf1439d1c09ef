/*
 * Builds level props out of primitive shapes, each with a collider and drawn parts sized in the
 * same units. Most go through `placed`, which sets name, surface tag, position and yaw; `block`
 * adds a matching box collider and look, and ground, walls, containers and crates are built on it.
 * Callers give a point on the floor, but the object's origin usually ends up at half height, so
 * offsets of extra parts are measured from the middle. Stairs and ladders set their own
 * transforms, and a ladder's origin stays at its foot.
 */
#include "content/scenes/props.h"

#include <cmath>
#include <string>

#include "content/scenes/looks.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/render/render_components.h"
#include "game/actors/LadderVolume.h"

namespace content::props {
namespace {

using namespace fl;

constexpr Vec4 kWood{0.55f, 0.40f, 0.22f, 1.f};
constexpr Vec4 kSandbag{0.62f, 0.56f, 0.42f, 1.f};
constexpr Vec4 kSteel{0.32f, 0.33f, 0.35f, 1.f};

// Scales the colour channels and keeps alpha; factors above 1 brighten, and nothing is clamped
// here.
Vec4 shade(Vec4 c, float f) { return Vec4(Vec3(c) * f, c.a); }

// The yaw is in degrees, and the position is used as given, so callers lift it by half the height
// themselves. The surface name is stored as the object's tag.
GameObject& placed(World& w, const char* name, Vec3 position, float yaw, const char* surface) {
    GameObject& o = w.createObject(name);
    o.tag = surface;
    o.transform().setPosition(position);
    o.transform().setRotation(angleAxis(yaw, kUp));
    return o;
}

}  // namespace

// `base` is the centre of the underside. A block 3 high on a floor at 0 gets its origin at 1.5,
// around which collider and look are both centred.
GameObject& block(World& w, const char* name, Vec3 base, Vec3 size, Vec4 color, const char* surface, float yaw) {
    GameObject& o = placed(w, name, base + Vec3(0, size.y * 0.5f, 0), yaw, surface);
    o.addComponent<BoxCollider>().size = size;
    addLook(w, o, PrimitiveMesh::Box, size, color);
    return o;
}

// Collides like a block but gets no look, so it stays invisible.
GameObject& barrier(World& w, const char* name, Vec3 base, Vec3 size) {
    GameObject& o = placed(w, name, base + Vec3(0, size.y * 0.5f, 0), 0, "nodecal");
    o.addComponent<BoxCollider>().size = size;
    return o;
}

// The slab is 1 thick and hangs below `top`, leaving its walking surface exactly at `top.y`.
GameObject& ground(World& w, const char* name, Vec3 top, Vec2 size, Vec4 color, const char* surface) {
    return block(w, name, top - Vec3(0, 1, 0), Vec3(size.x, 1, size.y), color, surface);
}

GameObject& wall(World& w, const char* name, Vec3 a, Vec3 b, float height, float thickness, Vec4 color,
                 const char* surface) {
    const Vec3 d = b - a;
    const float length = std::sqrt(d.x * d.x + d.z * d.z);
    // Turns the box's long z side along a to b: from (0,0,0) to (3,0,0) the length is 3 and the
    // yaw 90. Height differences are ignored in both, so the wall stays level at the mean height
    // of its ends.
    const float yaw = glm::degrees(std::atan2(d.x, d.z));
    return block(w, name, (a + b) * 0.5f, Vec3(thickness, height, length), color, surface, yaw);
}

void wallWithDoor(World& w, const char* name, Vec3 a, Vec3 b, float height, float thickness, float doorWidth,
                  Vec4 color, const char* surface) {
    const Vec3 d = b - a;
    const float length = std::sqrt(d.x * d.x + d.z * d.z);
    // The floor on the divisor keeps a wall whose ends coincide from dividing by zero.
    const Vec3 along = d / std::max(length, 1e-3f);
    // A 10 long wall with a 2 wide door leaves 4 on each side; a door wider than the wall gives 0
    // rather than a negative length.
    const float side = std::max((length - doorWidth) * 0.5f, 0.f);
    const std::string n(name);
    wall(w, (n + "Left").c_str(), a, a + along * side, height, thickness, color, surface);
    wall(w, (n + "Right").c_str(), b - along * side, b, height, thickness, color, surface);
    // Keeps at least 0.3 of wall above the opening: a wall 3 high gets a 2.4 door and 0.6 of
    // lintel, one 2.5 high a 2.2 door.
    const float doorHeight = std::min(2.4f, height - 0.3f);
    const Vec3 mid = (a + b) * 0.5f;
    GameObject& lintel = wall(w, (n + "Lintel").c_str(), mid - along * (doorWidth * 0.5f), mid + along * (doorWidth * 0.5f),
                              height - doorHeight, thickness, color, surface);
    // `wall` stood the lintel on the floor, so it is raised by the door height to end level with
    // the side pieces.
    lintel.transform().setPosition(lintel.transform().position() + Vec3(0, doorHeight, 0));
}

GameObject& container(World& w, Vec3 base, float yaw, Vec4 color) {
    const Vec3 size(2.44f, 2.59f, 6.06f);
    GameObject& o = block(w, "Container", base, size, color, "metal", yaw);
    // Corrugated sides read as darker bands; the doors at the back end as a frame.
    for (float x : {-1.f, 1.f})
        addLook(w, o, PrimitiveMesh::Box, Vec3(0.04f, size.y * 0.86f, size.z * 0.94f), shade(color, 0.78f),
                Vec3(x * (size.x * 0.5f + 0.02f), 0, 0));
    // The offset adds half the panel's own thickness, so it lies against the outside of the end
    // face instead of overlapping it; the side bands do the same with 0.02.
    addLook(w, o, PrimitiveMesh::Box, Vec3(size.x * 0.92f, size.y * 0.9f, 0.05f), shade(color, 0.65f),
            Vec3(0, 0, -size.z * 0.5f - 0.025f));
    return o;
}

GameObject& crate(World& w, Vec3 base, float edge, float yaw) {
    GameObject& o = block(w, "Crate", base, Vec3(edge), kWood, "wood", yaw);
    for (float y : {-0.5f, 0.5f})  // the boards' edges
        addLook(w, o, PrimitiveMesh::Box, Vec3(edge * 1.02f, edge * 0.1f, edge * 1.02f), shade(kWood, 0.7f),
                Vec3(0, y * edge * 0.9f, 0));
    return o;
}

GameObject& sandbags(World& w, Vec3 base, float length, float yaw) {
    const Vec3 size(length, 1.1f, 0.7f);
    GameObject& o = placed(w, "Sandbags", base + Vec3(0, size.y * 0.5f, 0), yaw, "nodecal");
    o.addComponent<BoxCollider>().size = size;
    // Three courses of bags, each a little narrower and paler.
    for (int course = 0; course < 3; ++course) {
        // Each course takes a third of the height and is drawn at 92% of that, which leaves a thin
        // gap between rows. The collider keeps the full size whatever the taper.
        const float h = size.y / 3.f;
        addLook(w, o, PrimitiveMesh::Box, Vec3(length - 0.1f * course, h * 0.92f, size.z * (1.f - 0.15f * course)),
                shade(kSandbag, 0.9f + 0.06f * course), Vec3(0, -size.y * 0.5f + h * (course + 0.5f), 0));
    }
    return o;
}

GameObject& drum(World& w, Vec3 base, float radius, float height, Vec4 color) {
    GameObject& o = placed(w, "Drum", base + Vec3(0, height * 0.5f, 0), 0, "metal");
    // The box's faces lie at 0.9 of the radius, slightly inside the drawn round, while its corners
    // reach about 1.27 of it.
    o.addComponent<BoxCollider>().size = Vec3(radius * 1.8f, height, radius * 1.8f);
    addLook(w, o, PrimitiveMesh::Cylinder, Vec3(radius * 2, height * 0.5f, radius * 2), color);
    return o;
}

GameObject& stairs(World& w, const char* name, Vec3 base, float yaw, float rise, float run, float width, Vec4 color,
                   const char* surface) {
    // The collider is one smooth tilted box, not steps. A rise of 3 over a run of 4 gives a ramp 5
    // long at about 37 degrees.
    const float length = std::sqrt(rise * rise + run * run);
    const float slope = glm::degrees(std::atan2(rise, run));
    const float thickness = 0.3f;
    const Quat turn = angleAxis(yaw, kUp);
    const Vec3 forward = turn * Vec3(0, 0, 1);
    // Tilted so its top face runs from base up to the landing.
    const Quat tilt = turn * angleAxis(-slope, Vec3(1, 0, 0));
    const Vec3 normal = tilt * Vec3(0, 1, 0);
    GameObject& o = w.createObject(name);
    o.tag = surface;
    // Starts from the midpoint of the slope line and moves half the thickness inwards along the
    // ramp's normal; without that shift the line from base to landing would run through the middle
    // of the box, not along its top.
    o.transform().setPosition(base + forward * (run * 0.5f) + Vec3(0, rise * 0.5f, 0) - normal * (thickness * 0.5f));
    o.transform().setRotation(tilt);
    o.addComponent<BoxCollider>().size = Vec3(width, thickness, length);
    addLook(w, o, PrimitiveMesh::Box, Vec3(width, thickness, length), color);
    // Treads drawn across the ramp.
    const int steps = std::max(2, static_cast<int>(rise / 0.2f));
    // About one tread per 0.2 of rise, at least two: a rise of 2.5 gives 12, each centred in its
    // equal share of the ramp's length.
    for (int i = 0; i < steps; ++i)
        addLook(w, o, PrimitiveMesh::Box, Vec3(width * 0.98f, 0.04f, 0.06f), shade(color, 0.7f),
                Vec3(0, thickness * 0.5f + 0.02f, -length * 0.5f + length * (i + 0.5f) / steps));
    return o;
}

GameObject& ladder(World& w, const char* name, Vec3 foot, Vec3 away, float height) {
    GameObject& o = w.createObject(name);
    o.transform().setPosition(foot);
    // Local +z points away from the wall. The vertical part of `away` is dropped to keep the
    // ladder upright, so it needs a horizontal part.
    o.transform().setRotation(lookRotation(Vec3(away.x, 0, away.z)));
    LadderVolume& volume = o.addComponent<LadderVolume>();
    BoxCollider& trigger = o.addComponent<BoxCollider>();
    trigger.isTrigger = true;
    // A little above the top, so the climber leaves it with the feet above the edge.
    trigger.size = Vec3(1.2f, height + 0.3f, 2 * volume.standOff);
    // With a depth of twice the stand-off, the trigger runs from the ladder's plane outwards and
    // the stand-off distance falls in its middle.
    trigger.center = Vec3(0, (height + 0.3f) * 0.5f, volume.standOff);
    for (float x : {-0.25f, 0.25f})
        addLook(w, o, PrimitiveMesh::Box, Vec3(0.06f, height, 0.06f), kSteel, Vec3(x, height * 0.5f, 0.05f));
    for (float y = 0.3f; y < height; y += 0.35f)
        addLook(w, o, PrimitiveMesh::Box, Vec3(0.5f, 0.04f, 0.04f), kSteel, Vec3(0, y, 0.05f));
    return o;
}

GameObject& lamp(World& w, Vec3 base, float height, Vec4 light, float range, float intensity) {
    GameObject& o = placed(w, "Lamp", base + Vec3(0, height * 0.5f, 0), 0, "metal");
    o.addComponent<BoxCollider>().size = Vec3(0.2f, height, 0.2f);
    addLook(w, o, PrimitiveMesh::Box, Vec3(0.16f, height, 0.16f), kSteel);
    MeshRenderer& bulb = addLook(w, o, PrimitiveMesh::Sphere, Vec3(0.4f), light, Vec3(0, height * 0.5f + 0.1f, 0));
    bulb.emission = Vec3(light) * 2.f;
    GameObject& glow = w.createObject("Light", &o.transform());
    // Measured from the pole's middle: on a lamp 4 high the light sits at 3.8, just under the bulb
    // centred at 4.1.
    glow.transform().setLocalPosition(Vec3(0, height * 0.5f - 0.2f, 0));
    Light& l = glow.addComponent<Light>();
    l.type = LightType::Point;
    l.color = light;
    l.range = range;
    l.intensity = intensity;
    return o;
}

GameObject& tree(World& w, Vec3 base, float height, Vec4 trunk, Vec4 crown, bool conifer) {
    GameObject& o = placed(w, "Tree", base + Vec3(0, height * 0.5f, 0), 0, "wood");
    CapsuleCollider& c = o.addComponent<CapsuleCollider>();
    c.radius = conifer ? 0.3f : 0.22f;
    c.height = height;
    // A cylinder takes half its height as the y size, unlike a box, because the primitive is two
    // units tall.
    addLook(w, o, PrimitiveMesh::Cylinder, Vec3(c.radius * 2, height * 0.5f, c.radius * 2), trunk);
    if (conifer) {
        for (int i = 0; i < 3; ++i) {
            // Crown layers shrink through radii 2.2, 1.6 and 1.0. On a tree 6 high they are
            // centred 1.8, 3.3 and 4.8 above the ground; the 1.5 spacing does not grow with the
            // height.
            const float r = 2.2f - 0.6f * i;
            addLook(w, o, PrimitiveMesh::Sphere, Vec3(r * 2, 1.8f, r * 2), shade(crown, 1.f + 0.08f * i),
                    Vec3(0, -height * 0.2f + 1.5f * i, 0));
        }
    } else {
        addLook(w, o, PrimitiveMesh::Sphere, Vec3(4.2f, 1.1f, 4.2f), crown, Vec3(0, height * 0.5f, 0));
    }
    return o;
}

GameObject& truck(World& w, Vec3 base, float yaw, Vec4 color) {
    const Vec3 size(2.5f, 2.8f, 7.5f);
    GameObject& o = placed(w, "Truck", base + Vec3(0, size.y * 0.5f, 0), yaw, "metal");
    o.addComponent<BoxCollider>().size = size;
    addLook(w, o, PrimitiveMesh::Box, Vec3(size.x, 1.6f, 2.2f), color, Vec3(0, -0.2f, size.z * 0.5f - 1.1f));  // cab
    addLook(w, o, PrimitiveMesh::Box, Vec3(size.x * 0.9f, 0.5f, 1.9f), Vec4(0.15f, 0.2f, 0.25f, 1.f),
            Vec3(0, 0.7f, size.z * 0.5f - 1.2f));  // windscreen band
    addLook(w, o, PrimitiveMesh::Box, Vec3(size.x, 2.2f, 5.0f), shade(color, 0.8f), Vec3(0, 0.2f, -1.2f));  // load
    // Wheels are cylinders rolled 90 degrees to lay their axis across the truck. Their centres are
    // 0.5 above the underside, equal to their radius, so they just touch the ground.
    for (float x : {-1.f, 1.f})
        for (float z : {-2.4f, 0.2f, 2.6f})
            addLook(w, o, PrimitiveMesh::Cylinder, Vec3(1.0f, 0.18f, 1.0f), Vec4(0.08f, 0.08f, 0.08f, 1.f),
                    Vec3(x * 1.15f, -size.y * 0.5f + 0.5f, z))
                .gameObject().transform().setLocalEulerAngles(Vec3(0, 0, 90));
    return o;
}

}  // namespace content::props
