/*
 * Creates ready-made props in a world: a root object, a child that draws the model, and colliders.
 * A public function such as crate calls makeRoot, then addModel with a mesh from one of the model
 * functions, then adds collision to the root and returns it. The model functions take a Detail and
 * run through cachedWithLighter under a key, which has to tell apart the parameters that change
 * the mesh; walls bypass the cache. Model and collider sizes are often written separately, so a
 * change to one means checking the other. Fence wire, window panes and lamp lights are extra
 * children made per prop.
 */
#include "content/models/props.h"

// Sections: shared helpers · crates · barrels · containers · sandbags · fences · walls ·
// barriers · lamps · vehicles.

#include <algorithm>
#include <cmath>
#include <string>

#include "content/models/model_builder.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/render/render_components.h"
#include "game/core/Surfaces.h"

namespace content::props {

using namespace fl;
using model::ModelBuilder;
using model::Paint;
using model::Detail;
using model::Place;

namespace {

// ---- Shared helpers ----

GameObject& makeRoot(World& w, const char* name, Vec3 position, float yaw, Transform* parent, const char* tag) {
    GameObject& o = w.createObject(name, parent);
    o.tag = tag;
    o.transform().setPosition(position);
    o.transform().setEulerAngles(Vec3(0, yaw, 0));
    // A prop takes over its parent's layer, and addModel hands it on to the look. Without a parent
    // it keeps the layer it was created with.
    if (parent) o.setLayer(parent->gameObject().layer());
    return o;
}

// The mesh sits on a child, while the root carries the tag and the collider. The renderer is
// returned for callers that set more on it, as container does with `occluder`.
MeshRenderer& addModel(World& w, GameObject& owner, std::shared_ptr<const Mesh> mesh, const char* name = "Look") {
    GameObject& o = w.createObject(name, &owner.transform());
    o.setLayer(owner.layer());
    MeshRenderer& m = o.addComponent<MeshRenderer>();
    m.sharedMesh = std::move(mesh);
    m.color = Vec4(1.f);  // the model carries its own paint
    return m;
}

void solid(GameObject& o, Vec3 size, Vec3 centre) {
    BoxCollider& c = o.addComponent<BoxCollider>();
    // Sides are raised to at least 1 cm, so a zero or negative size still makes a box. Repeated
    // calls put several boxes on one object, which wall makes use of.
    c.size = glm::max(size, Vec3(0.01f));
    c.center = centre;
}

Paint surfacePaint(std::string_view tag) { return Paint::of(surfaceOrDefault(tag).look); }

// Metalness is left at Paint's default of 0; bareMetal is the helper that sets it to 1.
Paint painted(Vec4 c, float roughness = 0.55f) {
    Paint p;
    p.color = c;
    p.roughness = roughness;
    p.pattern = SurfacePattern::PaintedMetal;
    return p;
}

Paint bareMetal(Vec4 c = Vec4(0.762f, 0.768f, 0.781f, 1.f), float roughness = 0.35f) {
    Paint p;
    p.color = c;
    p.roughness = roughness;
    p.metalness = 1.f;
    p.pattern = SurfacePattern::Metal;
    return p;
}

Paint rubber() { return Paint{Vec4(0.218f, 0.218f, 0.232f, 1.f), 0.9f, 0.f, SurfacePattern::None, 0.f}; }
Paint glassPaint() { return Paint{Vec4(0.232f, 0.278f, 0.299f, 1.f), 0.08f, 0.6f, SurfacePattern::None, 0.f}; }
// The last value is the emission, 3.5 times the colour. Calling glowing() afterwards replaces it,
// as the vehicle lights do.
Paint lampGlow(Vec4 c) { return Paint{c, 0.3f, 0.f, SurfacePattern::None, 3.5f}; }

// Alpha is left alone. A factor above 1 brightens, and nothing here clamps the result.
Vec4 scaled(Vec4 c, float k) { return Vec4(Vec3(c) * k, c.a); }

// Cuts red, green and blue to thousandths: (0.5, 0.25, 1) gives "500_250_1000". The underscores
// keep neighbouring numbers from running together.
std::string colourKey(Vec4 c) {
    return std::to_string(int(c.r * 1000)) + "_" + std::to_string(int(c.g * 1000)) + "_" + std::to_string(int(c.b * 1000));
}

// A cheap, repeatable wobble for hand-placed looking rows (bags, planks).
float wobble(int i, int salt) {
    // Unsigned arithmetic wraps, so large indices do no harm. The result depends on i and salt
    // alone, so the full and the light build of a model wobble alike.
    uint32_t x = uint32_t(i) * 2654435761u ^ uint32_t(salt) * 40503u;
    x ^= x >> 13;
    x *= 0x5bd1e995u;
    x ^= x >> 15;
    // The low 16 bits give 0 to 1, stretched to -1 to 1 with both ends possible.
    return float(x & 0xffff) / 65535.f * 2.f - 1.f;
}

// ---- Crates ----

ModelBuilder woodenCrateModel(Detail detail) {
    ModelBuilder b("CrateWooden", detail);
    const Paint wood = surfacePaint("wood");
    const Paint dark = wood.tint(scaled(wood.color, 0.7f));
    // The body's faces lie 0.47 m from its centre, so the battens, which reach 0.5, stand 3 cm
    // proud of them.
    b.paint(wood).box(Vec3(0.94f), 0.005f, Place({0, 0.5f, 0}));
    // Battens along the twelve edges.
    b.paint(dark);
    // Centres at 0.46 plus half of the 0.08 thickness reach 0.5, so the battens fill out the 1 m
    // cube of the collider. The roles of u and v change from line to line: y and z, then x and z,
    // then x and y.
    for (float u : {-0.46f, 0.46f})
        for (float v : {-0.46f, 0.46f}) {
            b.box(Vec3(1.f, 0.08f, 0.08f), 0.f, Place({0, 0.5f + u, v}));
            b.box(Vec3(0.08f, 1.f, 0.08f), 0.f, Place({u, 0.5f, v}));
            b.box(Vec3(0.08f, 0.08f, 1.f), 0.f, Place({u, 0.5f + v, 0}));
        }
    // A diagonal brace across each side.
    for (int side = 0; side < 4; ++side) {
        float yaw = 90.f * float(side);
        Quat q = quatFromEuler(Vec3(0, yaw, 0));
        Vec3 at = q * Vec3(0, 0, 0.475f) + Vec3(0, 0.5f, 0);
        // The 45° roll comes before the yaw, so the brace tilts in its own plane and is then
        // turned to its side. It reaches (0.59 + 0.04) * 0.707 = 0.445 from the middle, past the
        // battens' inner edges at 0.42, so its ends are tucked in.
        b.box(Vec3(1.18f, 0.08f, 0.04f), 0.f, Place(at, Vec3(0, yaw, 45)));
    }
    return b;
}

ModelBuilder militaryCrateModel(Detail detail) {
    ModelBuilder b("CrateMilitary", detail);
    const Paint olive = painted(Vec4(0.381f, 0.409f, 0.299f, 1.f), 0.7f);
    const Vec3 size(1.2f, 0.6f, 0.6f);
    // The body is 2 cm smaller than the crate's outline, so the seam, at the full 1.2 by 0.6,
    // stands out 1 cm all round.
    b.paint(olive).box(size - Vec3(0.02f), 0.02f, Place({0, 0.3f, 0}));
    // Lid seam and the stencil band.
    b.paint(olive.tint(Vec4(0.317f, 0.335f, 0.256f, 1.f))).box(Vec3(1.2f, 0.03f, 0.6f), 0.005f, Place({0, 0.5f, 0}));
    // At 0.605 against the body's 0.58, the band runs right through the crate and shows 1.25 cm
    // proud on both long sides.
    b.paint(olive.tint(Vec4(0.621f, 0.604f, 0.481f, 1.f))).box(Vec3(0.5f, 0.1f, 0.605f), 0.f, Place({0.15f, 0.3f, 0}));
    // Metal corner caps and rope handles on the ends.
    b.paint(bareMetal(Vec4(0.579f, 0.579f, 0.579f, 1.f), 0.5f));
    // The caps reach 0.58 + 0.035 = 0.615 m along x, 1.5 cm past the collider's 0.6.
    for (float x : {-0.58f, 0.58f})
        for (float y : {0.03f, 0.57f})
            for (float z : {-0.28f, 0.28f}) b.box(Vec3(0.07f), 0.01f, Place({x, y, z}));
    b.paint(Paint{Vec4(0.621f, 0.579f, 0.481f, 1.f), 0.9f, 0.f, SurfacePattern::Fabric, 0.f});
    // A capsule is built along Y; 90° about X lays it along Z, across the crate's end.
    for (float x : {-0.615f, 0.615f}) b.capsule(0.018f, 0.3f, 6, Place({x, 0.38f, 0}, Vec3(90, 0, 0)));
    return b;
}

ModelBuilder ammoBoxModel(Detail detail) {
    ModelBuilder b("CrateAmmo", detail);
    const Paint olive = painted(Vec4(0.409f, 0.435f, 0.317f, 1.f), 0.5f);
    b.paint(olive).box(Vec3(0.5f, 0.26f, 0.25f), 0.01f, Place({0, 0.13f, 0}));
    b.box(Vec3(0.52f, 0.04f, 0.27f), 0.01f, Place({0, 0.25f, 0}));  // the lid's lip
    b.paint(bareMetal(Vec4(0.533f, 0.533f, 0.533f, 1.f), 0.5f)).box(Vec3(0.16f, 0.02f, 0.03f), 0.005f, Place({0, 0.285f, 0}));
    // The depth of 0.252 against the body's 0.25 puts the marking 1 mm in front of both faces; at
    // equal depth the surfaces would coincide and flicker.
    b.paint(olive.tint(Vec4(0.73f, 0.696f, 0.481f, 1.f))).box(Vec3(0.2f, 0.06f, 0.252f), 0.f, Place({-0.1f, 0.13f, 0}));
    return b;
}

}  // namespace

GameObject& crate(World& w, Vec3 position, float yaw, Crate kind, Transform* parent) {
    GameObject& o = makeRoot(w, "Crate", position, yaw, parent, "wood");
    switch (kind) {
        case Crate::Wooden:
            // A fixed key is enough because the model takes nothing but the detail.
            addModel(w, o, model::cachedWithLighter(w, "CrateWooden", woodenCrateModel));
            solid(o, Vec3(1.f), Vec3(0, 0.5f, 0));
            break;
        case Crate::Military:
            addModel(w, o, model::cachedWithLighter(w, "CrateMilitary", militaryCrateModel));
            solid(o, Vec3(1.2f, 0.6f, 0.6f), Vec3(0, 0.3f, 0));
            break;
        case Crate::Ammo:
            // Replaces the "wood" that makeRoot was given. The collider is 0.3 m high to take in
            // the metal bar on the lid, whose top is at 0.285 + 0.01 = 0.295.
            o.tag = "metal";
            addModel(w, o, model::cachedWithLighter(w, "CrateAmmo", ammoBoxModel));
            solid(o, Vec3(0.52f, 0.3f, 0.27f), Vec3(0, 0.15f, 0));
            break;
    }
    return o;
}

// ---- Barrels ----

namespace {

ModelBuilder barrelModel(Barrel kind, Detail detail) {
    ModelBuilder b("Barrel", detail);
    // Kinds other than Blue and Rusty, Explosive among them, fall through to the last, red paint.
    Paint body = kind == Barrel::Blue   ? painted(Vec4(0.232f, 0.381f, 0.621f, 1.f))
                 : kind == Barrel::Rusty ? Paint{Vec4(0.579f, 0.409f, 0.278f, 1.f), 0.85f, 0.3f, SurfacePattern::Rust, 0.f}
                                         : painted(Vec4(0.674f, 0.256f, 0.203f, 1.f));
    // A steel drum: rolled rims at both ends and two rolling hoops.
    const std::vector<Vec2> profile = {{0, 0.005f},     {0.28f, 0.005f},  {0.29f, 0.02f},  {0.29f, 0.29f}, {0.302f, 0.3f},
                                       {0.29f, 0.31f},   {0.29f, 0.59f},   {0.302f, 0.6f},  {0.29f, 0.61f}, {0.29f, 0.88f},
                                       {0.3f, 0.9f},     {0.27f, 0.9f},    {0, 0.885f}};
    b.paint(body).lathe(profile, 16);
    // The band lies 3 mm outside the wall, between the hoops, from 0.39 to 0.51 m. It needs the
    // body's 16 sides: with 12, its flats would sink to 0.293 * cos 15° = 0.283 and the wall's
    // corners would poke through.
    if (kind == Barrel::Explosive)
        b.paint(painted(Vec4(0.85f, 0.73f, 0.169f, 1.f))).cylinder(0.293f, 0.12f, 16, 0, Place({0, 0.45f, 0}));
    // The bungs on the lid.
    b.paint(bareMetal(Vec4(0.621f, 0.621f, 0.629f, 1.f), 0.5f))
        .cylinder(0.035f, 0.025f, 10, 0.004f, Place({0.15f, 0.895f, 0.05f}))
        .cylinder(0.02f, 0.02f, 8, 0.003f, Place({-0.16f, 0.893f, -0.04f}));
    return b;
}

}  // namespace

GameObject& barrel(World& w, Vec3 position, float yaw, Barrel kind, Transform* parent) {
    GameObject& o = makeRoot(w, "Barrel", position, yaw, parent, kind == Barrel::Explosive ? "Explosive" : "metal");
    // The kind decides the paint and the band, so it has to be in the key; the capture by value
    // gives the model function the same kind.
    const std::string key = "Barrel" + std::to_string(int(kind));
    addModel(w, o, model::cachedWithLighter(w, key, [kind](Detail d) { return barrelModel(kind, d); }));
    CapsuleCollider& c = o.addComponent<CapsuleCollider>();
    c.radius = 0.3f;
    c.height = 0.9f;
    c.center = Vec3(0, 0.45f, 0);
    return o;
}

// ---- Containers ----

namespace {

// Shared by the model and the collider, so the two change together.
constexpr Vec3 kContainerSize{2.44f, 2.59f, 6.06f};

ModelBuilder containerModel(Vec4 colour, Detail detail) {
    ModelBuilder b("Container", detail);
    const Vec3 s = kContainerSize;
    const Paint paint = painted(colour, 0.6f);
    const Paint frame = painted(scaled(colour, 0.6f), 0.6f);
    b.paint(paint).box(s - Vec3(0.1f, 0.06f, 0.1f), 0.f, Place({0, s.y * 0.5f, 0}));
    // Corrugated long sides: vertical ribs standing out of the skin (sharp-edged: a container
    // yard holds dozens of these, and every triangle is drawn for each). From afar half the ribs
    // keep the stripes, and the roof panels, door bars and end ribs are left out: none stands out
    // more than 4 cm.
    const bool ribbed = b.full();
    // Noted by hand because the builder cannot know about boxes that are skipped here; it records
    // dropped bevels and sides by itself.
    if (!ribbed) b.leaveOut(0.04f);
    const int ribs = ribbed ? 12 : 7;
    for (int i = 0; i < ribs; ++i) {
        // Spreads the ribs evenly from -2.73 to 2.73 m. Dividing by ribs - 1 puts one at each end,
        // so the count must stay at 2 or more: 12 ribs are 0.50 m apart, 7 are 0.91.
        float z = -s.z * 0.5f + 0.3f + (s.z - 0.6f) * float(i) / float(ribs - 1);
        // The ribs reach 1.22 - 0.04 + 0.02 = 1.20 m, 3 cm beyond the skin at 1.17 and 2 cm short
        // of the frame's outer faces.
        for (float x : {-1.f, 1.f}) b.box(Vec3(0.04f, s.y - 0.3f, 0.2f), 0.f, Place({x * (s.x * 0.5f - 0.04f), s.y * 0.5f, z}));
    }
    // Roof panels.
    for (int i = 0; i < (ribbed ? 6 : 0); ++i) {
        // The divisor is the panel count less one, so changing the 6 means changing the 5 too. The
        // end ribs below follow the same rule.
        float z = -s.z * 0.5f + 0.4f + (s.z - 0.8f) * float(i) / 5.f;
        b.box(Vec3(s.x - 0.3f, 0.03f, 0.25f), 0.f, Place({0, s.y - 0.02f, z}));
    }
    // The frame: corner posts, top and bottom rails.
    b.paint(frame);
    // Posts and rails are moved inwards by half their thickness, so their outer faces lie on
    // kContainerSize.
    for (float x : {-1.f, 1.f})
        for (float z : {-1.f, 1.f}) b.box(Vec3(0.16f, s.y, 0.16f), 0.f, Place({x * (s.x * 0.5f - 0.08f), s.y * 0.5f, z * (s.z * 0.5f - 0.08f)}));
    for (float y : {0.08f, s.y - 0.08f}) {
        for (float x : {-1.f, 1.f}) b.box(Vec3(0.14f, 0.16f, s.z), 0.f, Place({x * (s.x * 0.5f - 0.07f), y, 0}));
        for (float z : {-1.f, 1.f}) b.box(Vec3(s.x, 0.16f, 0.14f), 0.f, Place({0, y, z * (s.z * 0.5f - 0.07f)}));
    }
    // Doors at +Z: two leaves with four locking bars and their handles; corrugation on the far end.
    const float door = s.z * 0.5f - 0.02f;
    b.paint(paint);
    for (float x : {-0.6f, 0.6f}) b.box(Vec3(1.1f, s.y - 0.34f, 0.04f), 0.f, Place({x, s.y * 0.5f, door}));
    b.paint(bareMetal(Vec4(0.621f, 0.621f, 0.621f, 1.f), 0.6f));
    for (float x : {-0.95f, -0.3f, 0.3f, 0.95f}) {
        if (!ribbed) break;
        b.cylinder(0.022f, s.y - 0.3f, 6, 0, Place({x, s.y * 0.5f, door + 0.05f}));
        b.box(Vec3(0.05f, 0.3f, 0.03f), 0.f, Place({x + 0.07f, 1.1f, door + 0.07f}));
    }
    // The paint set last applies to whatever follows, so the body colour has to be set again after
    // the bars.
    b.paint(paint);
    for (int i = 0; i < (ribbed ? 6 : 0); ++i) {
        float x = -s.x * 0.5f + 0.3f + (s.x - 0.6f) * float(i) / 5.f;
        b.box(Vec3(0.16f, s.y - 0.3f, 0.04f), 0.f, Place({x, s.y * 0.5f, -s.z * 0.5f + 0.04f}));
    }
    return b;
}

}  // namespace

GameObject& container(World& w, Vec3 position, float yaw, Vec4 paint, Transform* parent) {
    GameObject& o = makeRoot(w, "Container", position, yaw, parent, "metal");
    addModel(w, o, model::cachedWithLighter(w, "Container" + colourKey(paint), [paint](Detail d) { return containerModel(paint, d); }))
        .occluder = true;  // closed: its skin fills its bounds
    solid(o, kContainerSize, Vec3(0, kContainerSize.y * 0.5f, 0));
    return o;
}

// ---- Sandbags ----

namespace {

// kBagHeight is the step between rows, not the height of a bag: bags are modelled 1.1 times as
// high, so rows sink 1.7 cm into each other.
constexpr float kBagLength = 0.56f, kBagHeight = 0.17f, kBagDepth = 0.34f;

ModelBuilder sandbagModel(float length, int rows, Detail detail) {
    ModelBuilder b("Sandbags", detail);
    const Paint sack{Vec4(0.674f, 0.629f, 0.523f, 1.f), 0.95f, 0.f, SurfacePattern::Fabric, 0.f};
    int bag = 0;
    for (int r = 0; r < rows; ++r) {
        // Each row sits half a bag along from the one below, like bricks.
        const float shift = (r % 2) ? kBagLength * 0.5f : 0.f;
        // Whole bags are laid and the rest is split between the two ends. At 2 m an unshifted row
        // holds 3 bags, 1.68 m, and starts at -1 + 0.16 = -0.84. max() keeps one bag in a shifted
        // row of the shortest stack, where less than a bag's length is left.
        const int count = std::max(1, int(std::floor((length - shift) / kBagLength)));
        const float start = -length * 0.5f + shift + (length - shift - float(count) * kBagLength) * 0.5f;
        // `bag` runs on across the rows, so bags above one another do not repeat the same wobble.
        for (int i = 0; i < count; ++i, ++bag) {
            float x = start + kBagLength * (float(i) + 0.5f);
            // A different salt per use gives one bag unrelated values: up to 12% of brightness, 2
            // cm of shift, 4° of yaw and 2° of roll.
            float tone = 1.f + 0.12f * wobble(bag, 1);
            b.paint(sack.tint(scaled(sack.color, tone)));
            Vec3 at(x, kBagHeight * (float(r) + 0.5f), 0.02f * wobble(bag, 2));
            b.box(Vec3(kBagLength * 0.98f, kBagHeight * 1.1f, kBagDepth), 0.06f, Place(at, Vec3(0, 4.f * wobble(bag, 3), 2.f * wobble(bag, 4))));
        }
    }
    return b;
}

}  // namespace

GameObject& sandbags(World& w, Vec3 position, float yaw, float length, int rows, Transform* parent) {
    // Finiteness is tested first because clamp would let a NaN through.
    length = std::clamp(std::isfinite(length) ? length : 2.f, kBagLength, 100.f);
    rows = std::clamp(rows, 1, 12);
    GameObject& o = makeRoot(w, "Sandbags", position, yaw, parent, "sand");
    // The length is keyed in whole centimetres, so lengths that agree to the centimetre share the
    // mesh built first.
    const std::string key = "Sandbags" + std::to_string(int(length * 100)) + "_" + std::to_string(rows);
    addModel(w, o, model::cachedWithLighter(w, key, [length, rows](Detail d) { return sandbagModel(length, rows, d); }));
    // One plain box, 0.51 m high for 3 rows; it does not follow the wobble of single bags.
    solid(o, Vec3(length, kBagHeight * float(rows), kBagDepth), Vec3(0, kBagHeight * float(rows) * 0.5f, 0));
    return o;
}

// ---- Fences ----

namespace {

ModelBuilder fenceModel(float length, Fence kind, float height, Detail detail) {
    ModelBuilder b("Fence", detail);
    // Spans are at most 2.5 m long: a 6 m fence gets 3 of 2 m and so 4 posts, since the post loops
    // run to i <= spans.
    const int spans = std::max(1, int(std::ceil(length / 2.5f)));
    const float step = length / float(spans);
    if (kind == Fence::Wooden) {
        const Paint wood = surfacePaint("wood");
        const Paint weathered = wood.tint(Vec4(0.604f, 0.542f, 0.459f, 1.f));
        b.paint(weathered);
        for (int i = 0; i <= spans; ++i)
            b.box(Vec3(0.1f, height + 0.1f, 0.1f), 0.01f, Place({-length * 0.5f + step * float(i), (height + 0.1f) * 0.5f, 0}));
        // Horizontal boards with gaps, each a little different.
        const int boards = std::max(2, int(height / 0.2f));
        for (int k = 0; k < boards; ++k) {
            b.paint(weathered.tint(scaled(weathered.color, 1.f + 0.15f * wobble(k, 7))));
            float y = 0.15f + (height - 0.2f) * (float(k) + 0.5f) / float(boards);
            // At z 0.065 the boards lie in front of the posts, whose faces are at 0.05. The tilt
            // stays within 0.6° either way.
            b.box(Vec3(length, 0.14f, 0.025f), 0.004f, Place({0, y, 0.065f}, Vec3(0, 0, 0.6f * wobble(k, 8))));
        }
    } else {
        const Paint steel = bareMetal(Vec4(0.696f, 0.703f, 0.71f, 1.f), 0.45f);
        b.paint(steel);
        for (int i = 0; i <= spans; ++i)
            b.cylinder(0.03f, height, 8, 0.003f, Place({-length * 0.5f + step * float(i), height * 0.5f, 0}));
        // A cylinder is built along Y; 90° about Z lays it along the fence.
        for (float y : {height - 0.03f, 0.08f}) b.cylinder(0.02f, length, 8, 0, Place({0, y, 0}, Vec3(0, 0, 90)));
    }
    return b;
}

}  // namespace

GameObject& fence(World& w, Vec3 position, float yaw, float length, Fence kind, float height, Transform* parent) {
    // Length and height are settled before anything is made, because the model, the key, the wire
    // and the collider all have to agree on them.
    length = std::clamp(std::isfinite(length) ? length : 2.5f, 0.5f, 200.f);
    height = std::clamp(std::isfinite(height) ? height : 1.6f, 0.4f, 5.f);
    GameObject& o = makeRoot(w, "Fence", position, yaw, parent, kind == Fence::Wooden ? "wood" : "metal");
    const std::string key = "Fence" + std::to_string(int(kind)) + "_" + std::to_string(int(length * 100)) + "_" +
                            std::to_string(int(height * 100));
    addModel(w, o, model::cachedWithLighter(w, key, [length, kind, height](Detail d) { return fenceModel(length, kind, height, d); }));
    if (kind == Fence::Chainlink) {
        // The wire mesh: see-through, drawn on its own so it can blend.
        GameObject& wire = w.createObject("Wire", &o.transform());
        wire.setLayer(o.layer());
        wire.transform().setLocalPosition(Vec3(0, height * 0.5f, 0));
        // The wire is sized by its scale, so no mesh is built or cached for it. It is 0.1 m lower
        // than the fence, which leaves 5 cm free above and below.
        wire.transform().setLocalScale(Vec3(length, height - 0.1f, 0.01f));
        MeshRenderer& m = wire.addComponent<MeshRenderer>();
        m.color = Vec4(0.579f, 0.587f, 0.596f, 0.45f);
        m.metalness = 1.f;
        m.roughness = 0.5f;
        m.pattern = SurfacePattern::Fabric;
        m.patternScale = 6.f;
        m.castShadows = false;
    }
    // A wooden fence shifts its collider 3 cm towards the boards: it then spans z from -0.03 to
    // 0.09 and covers their front at 0.0775.
    solid(o, Vec3(length, height, 0.12f), Vec3(0, height * 0.5f, kind == Fence::Wooden ? 0.03f : 0.f));
    return o;
}

// ---- Walls ----

namespace {

// A box of wall in the root's space: x counts from the wall's middle, y from its foot.
struct Panel {
    Vec3 centre, size;
};

// The solid parts of a wall with its openings cut out, and the clipped openings.
std::vector<Panel> wallPanels(Vec3 size, std::vector<Opening>& openings) {
    // `openings` is rewritten in place: clipped, sorted and thinned. Trim and panes have to be
    // made from that result to fit the holes between the panels.
    const float halfL = size.x * 0.5f;
    std::vector<Opening> kept;
    for (Opening o : openings) {
        // One sum tests four values, since a NaN or an infinity in any of them makes it
        // non-finite.
        if (!std::isfinite(o.offset + o.width + o.height + o.sill)) continue;
        if (o.kind == Opening::Door) o.sill = 0;
        // Keeping the sill 0.2 m below the top leaves an upper limit of at least 0.15 m for the
        // height, so the bounds of the next clamp cannot cross. In a 3 m wall, sill 1 and height 5
        // become 1 and 1.95.
        o.sill = std::clamp(o.sill, 0.f, size.y - 0.2f);
        o.height = std::clamp(o.height, 0.1f, size.y - o.sill - 0.05f);
        // At least 10 cm of wall stays at both ends, and an opening left narrower than 10 cm is
        // dropped.
        float lo = std::max(o.offset - o.width * 0.5f, -halfL + 0.1f), hi = std::min(o.offset + o.width * 0.5f, halfL - 0.1f);
        if (hi - lo < 0.1f || o.height < 0.1f) continue;
        o.offset = (lo + hi) * 0.5f, o.width = hi - lo;
        kept.push_back(o);
    }
    std::sort(kept.begin(), kept.end(), [](const Opening& a, const Opening& b) { return a.offset < b.offset; });
    // Overlapping openings: the later one starts where the earlier one ends.
    std::vector<Opening> clean;
    float end = -halfL;
    for (Opening o : kept) {
        // The later opening starts 10 cm further on, which leaves a pier between them: spans of 0
        // to 1 and 0.8 to 2 become 0 to 1 and 1.1 to 2. One with less than 10 cm left is dropped.
        float lo = std::max(o.offset - o.width * 0.5f, end + 0.1f), hi = o.offset + o.width * 0.5f;
        if (hi - lo < 0.1f) continue;
        o.offset = (lo + hi) * 0.5f, o.width = hi - lo;
        clean.push_back(o);
        end = hi;
    }
    openings = clean;
    std::vector<Panel> panels;
    auto add = [&](float x0, float x1, float y0, float y1) {
        // Strips thinner than 1 mm are skipped, which is how a door, with its sill at 0, gets
        // nothing beneath it.
        if (x1 - x0 > 1e-3f && y1 - y0 > 1e-3f) panels.push_back({Vec3((x0 + x1) * 0.5f, (y0 + y1) * 0.5f, 0), Vec3(x1 - x0, y1 - y0, size.z)});
    };
    // The sweep goes from left to right and needs the openings sorted and apart. A 4 by 3 m wall
    // with a 1 by 2 m door in the middle gives two panels 1.5 m wide at x -1.25 and 1.25, and one
    // of 1 by 1 m over the door at y 2.5.
    float x = -halfL;
    for (const Opening& o : openings) {
        const float lo = o.offset - o.width * 0.5f, hi = o.offset + o.width * 0.5f;
        add(x, lo, 0, size.y);                  // full height up to the opening
        add(lo, hi, 0, o.sill);                 // under a window
        add(lo, hi, o.sill + o.height, size.y); // over the opening
        x = hi;
    }
    add(x, halfL, 0, size.y);
    return panels;
}

ModelBuilder wallModel(Vec3 size, const std::vector<Panel>& panels, const std::vector<Opening>& openings, std::string_view surface,
                       Detail detail) {
    ModelBuilder b("Wall", detail);
    const Paint face = surfacePaint(surface);
    b.paint(face);
    // The panels have no bevel, because chamfers would show as grooves where two of them meet.
    for (const Panel& p : panels) b.box(p.size, 0.f, Place(p.centre));
    // A coping along the top.
    b.paint(face.tint(scaled(face.color, 0.85f))).box(Vec3(size.x + 0.04f, 0.06f, size.z + 0.06f), 0.01f, Place({0, size.y + 0.03f, 0}));
    const Paint trim = surfacePaint("wood").tint(Vec4(0.502f, 0.435f, 0.351f, 1.f));
    // The trim stands 2 cm out of both wall faces.
    const float t = size.z + 0.04f;
    for (const Opening& o : openings) {
        const float lo = o.offset - o.width * 0.5f, hi = o.offset + o.width * 0.5f, top = o.sill + o.height;
        b.paint(trim);
        // The jambs reach from 5 mm inside the wall to 6.5 cm into the opening, which covers the
        // edges of the pane that wall() sets 5 cm in.
        for (float x : {lo + 0.03f, hi - 0.03f}) b.box(Vec3(0.07f, o.height, t), 0.008f, Place({x, o.sill + o.height * 0.5f, 0}));
        b.box(Vec3(o.width + 0.06f, 0.08f, t), 0.008f, Place({o.offset, top - 0.02f, 0}));
        if (o.kind == Opening::Window) {
            b.box(Vec3(o.width, 0.05f, t), 0.008f, Place({o.offset, o.sill + 0.025f, 0}));
            // The sill stands out of the wall on both sides; a cross bar divides the panes.
            b.paint(face.tint(scaled(face.color, 0.8f))).box(Vec3(o.width + 0.16f, 0.05f, size.z + 0.12f), 0.01f, Place({o.offset, o.sill - 0.02f, 0}));
            b.paint(trim).box(Vec3(o.width, 0.04f, 0.05f), 0.005f, Place({o.offset, o.sill + o.height * 0.55f, 0}));
            b.box(Vec3(0.04f, o.height, 0.05f), 0.005f, Place({o.offset, o.sill + o.height * 0.5f, 0}));
        }
    }
    return b;
}

}  // namespace

GameObject& wall(World& w, Vec3 position, float yaw, Vec3 size, const std::vector<Opening>& openingsIn, const char* surface,
                 Transform* parent) {
    // One NaN or infinite side replaces the whole size, not just that side.
    if (!std::isfinite(size.x + size.y + size.z)) size = Vec3(4.f, 3.f, 0.25f);
    size = glm::clamp(size, Vec3(0.3f, 0.3f, 0.05f), Vec3(200.f, 30.f, 5.f));
    // Copied because wallPanels rewrites its list and the caller's is const.
    std::vector<Opening> openings = openingsIn;
    const std::vector<Panel> panels = wallPanels(size, openings);
    GameObject& o = makeRoot(w, "Wall", position, yaw, parent, surface);
    // Walls differ by their openings, so each gets its own mesh.
    addModel(w, o, model::buildWithLighter([&](Detail d) { return wallModel(size, panels, openings, surface, d); }));
    // One collider per panel leaves the openings free to pass through; the coping and trim get
    // none.
    for (const Panel& p : panels) solid(o, p.size, p.centre);
    for (const Opening& op : openings) {
        if (op.kind != Opening::Window) continue;
        // A pane is an object of its own, so that it can carry the tag "glass" and a separate
        // collider.
        GameObject& glass = w.createObject("Glass", &o.transform());
        glass.tag = "glass";
        glass.setLayer(o.layer());
        glass.transform().setLocalPosition(Vec3(op.offset, op.sill + op.height * 0.5f, 0));
        const Vec3 pane(op.width - 0.1f, op.height - 0.1f, 0.012f);
        solid(glass, pane, Vec3(0.f));
        GameObject& look = w.createObject("Look", &glass.transform());
        look.setLayer(o.layer());
        // The scale goes on a child and not on the glass object, whose collider is already sized
        // in metres.
        look.transform().setLocalScale(pane);
        MeshRenderer& m = look.addComponent<MeshRenderer>();
        m.setLook(surfaceOrDefault("glass").look);
        m.castShadows = false;
    }
    return o;
}

// ---- Barriers ----

namespace {

ModelBuilder barrierModel(Detail detail) {
    ModelBuilder b("Barrier", detail);
    // The classic safety-shape profile across the barrier, pushed 2 m along its length.
    const std::vector<Vec2> profile = {{-0.3f, 0}, {0.3f, 0}, {0.3f, 0.08f}, {0.19f, 0.26f}, {0.075f, 0.81f}, {-0.075f, 0.81f}, {-0.19f, 0.26f}, {-0.3f, 0.08f}};
    // An extrusion is pushed along Z, and 90° about Y turns that onto the barrier's X. At 1.98 m
    // in a 2 m collider it leaves 1 cm at each end, so barriers set 2 m apart show a joint.
    b.paint(surfacePaint("concrete")).extrusion(profile, 1.98f, 0.015f, Place({0, 0, 0}, Vec3(0, 90, 0)));
    // A reflective stripe.
    b.paint(Paint{Vec4(0.904f, 0.762f, 0.256f, 1.f), 0.4f, 0.f, SurfacePattern::None, 0.f})
        .box(Vec3(1.2f, 0.06f, 0.005f), 0.f, Place({0, 0.6f, 0.1f}, Vec3(-12, 0, 0)));
    return b;
}

}  // namespace

GameObject& barrier(World& w, Vec3 position, float yaw, Transform* parent) {
    GameObject& o = makeRoot(w, "Barrier", position, yaw, parent, "concrete");
    addModel(w, o, model::cachedWithLighter(w, "Barrier", barrierModel));
    // The box is as wide as the foot all the way up, so it stands clear of the concrete near the
    // top, where that narrows to 0.15 m.
    solid(o, Vec3(2.f, 0.81f, 0.6f), Vec3(0, 0.405f, 0));
    return o;
}

// ---- Lamps ----

namespace {

// What a lamp needs besides its mesh, in the root's space. The values follow lampModel by hand:
// moving a bulb there means moving lightAt here.
struct LampShape {
    Vec3 lightAt;
    float range, intensity;
    Vec3 collider, colliderCentre;
};

LampShape lampShape(Lamp kind) {
    switch (kind) {
        // The light sits at y 5.55, just below the glowing panel at 5.65. The collider surrounds
        // the pole and leaves out the arm and the head.
        case Lamp::Street: return {{0, 5.55f, 1.25f}, 16.f, 1.6f, {0.24f, 6.f, 0.24f}, {0, 3.f, 0}};
        case Lamp::Wall: return {{0, -0.12f, 0.3f}, 9.f, 1.2f, {0.2f, 0.2f, 0.35f}, {0, 0, 0.15f}};
        case Lamp::Flood: return {{0, 7.6f, 0.4f}, 20.f, 2.6f, {0.3f, 8.f, 0.3f}, {0, 4.f, 0}};
    }
    // Reached by a value outside the listed kinds; the light then has neither range nor intensity.
    return {};
}

// Street and flood lamps stand on their origin. The wall lamp has its origin at the mounting
// point: its plate starts at z = 0 and the rest reaches out along +Z.
ModelBuilder lampModel(Lamp kind, Detail detail) {
    ModelBuilder b("Lamp", detail);
    const Paint pole = painted(Vec4(0.381f, 0.396f, 0.396f, 1.f), 0.5f);
    const Paint bulb = lampGlow(Vec4(1.f, 0.929f, 0.793f, 1.f));
    switch (kind) {
        case Lamp::Street:
            b.paint(surfacePaint("concrete")).box(Vec3(0.4f, 0.3f, 0.4f), 0.03f, Place({0, 0.15f, 0}));
            // The pole starts at radius 0.1 on top of the 0.3 m base, which hides its open lower
            // end.
            b.paint(pole).lathe({{0.1f, 0.3f}, {0.085f, 0.5f}, {0.06f, 5.8f}, {0.05f, 5.9f}, {0, 5.92f}}, 10);
            b.box(Vec3(0.07f, 0.07f, 1.3f), 0.01f, Place({0, 5.82f, 0.62f}, Vec3(-5, 0, 0)));
            b.box(Vec3(0.3f, 0.12f, 0.55f), 0.04f, Place({0, 5.72f, 1.25f}));
            b.paint(bulb).box(Vec3(0.22f, 0.03f, 0.42f), 0.01f, Place({0, 5.65f, 1.25f}));
            break;
        case Lamp::Wall:
            b.paint(pole).box(Vec3(0.14f, 0.2f, 0.04f), 0.01f, Place({0, 0, 0.02f}));
            b.box(Vec3(0.04f, 0.04f, 0.3f), 0.005f, Place({0, 0.06f, 0.17f}));
            b.lathe({{0.02f, 0.02f}, {0.05f, 0.0f}, {0.16f, -0.1f}, {0.15f, -0.11f}, {0.0f, -0.05f}}, 14, Place({0, 0.02f, 0.3f}));
            b.paint(bulb).sphere(0.045f, 8, Place({0, -0.1f, 0.3f}));
            break;
        case Lamp::Flood:
            b.paint(surfacePaint("concrete")).box(Vec3(0.5f, 0.3f, 0.5f), 0.03f, Place({0, 0.15f, 0}));
            // Centred at 4 m and 7.7 m long, the pole runs from 0.15, inside the base, to 7.85.
            b.paint(pole).cylinder(0.09f, 7.7f, 10, 0.01f, Place({0, 4.f, 0}));
            b.box(Vec3(1.2f, 0.08f, 0.08f), 0.01f, Place({0, 7.8f, 0.1f}));
            // The housing and its panel share the 30° tilt to stay parallel. The pole paint is set
            // again on each pass because the panel leaves the bulb paint behind.
            for (float x : {-0.4f, 0.4f}) {
                b.paint(pole).box(Vec3(0.45f, 0.35f, 0.15f), 0.03f, Place({x, 7.7f, 0.3f}, Vec3(30, 0, 0)));
                b.paint(bulb).box(Vec3(0.38f, 0.28f, 0.02f), 0.01f, Place({x, 7.63f, 0.37f}, Vec3(30, 0, 0)));
            }
            break;
    }
    return b;
}

}  // namespace

GameObject& lamp(World& w, Vec3 position, float yaw, Lamp kind, Transform* parent) {
    GameObject& o = makeRoot(w, "Lamp", position, yaw, parent, "metal");
    addModel(w, o, model::cachedWithLighter(w, "Lamp" + std::to_string(int(kind)), [kind](Detail d) { return lampModel(kind, d); }));
    const LampShape shape = lampShape(kind);
    solid(o, shape.collider, shape.colliderCentre);
    // The light is a child made for each lamp, since the mesh is shared between lamps of a kind.
    GameObject& bulb = w.createObject("Light", &o.transform());
    bulb.setLayer(o.layer());
    bulb.transform().setLocalPosition(shape.lightAt);
    Light& l = bulb.addComponent<Light>();
    l.type = LightType::Point;
    l.color = Vec4(1.f, 0.914f, 0.781f, 1.f);
    l.range = shape.range;
    l.intensity = shape.intensity;
    return o;
}

// ---- Vehicles ----

namespace {

// A wheel with its axle along X: a tyre turned about its axis and a metal rim inside it.
ModelBuilder wheel(float radius, float width, Detail detail) {
    ModelBuilder b("Wheel", detail);
    // `hub` is the radius of the hole in the tyre and also of the rim that fills it. The tyre's
    // flanks need radius * 0.42 to exceed 0.05, so the radius has to be above about 0.12 m.
    const float r = radius, h = width * 0.5f, hub = radius * 0.58f;
    b.paint(rubber()).lathe({{hub, -h}, {r - 0.05f, -h}, {r, -h + 0.04f}, {r, h - 0.04f}, {r - 0.05f, h}, {hub, h}}, 18,
                            Place({0, 0, 0}, Vec3(0, 0, 90)));
    // The widths are stepped: at 0.22 the tyre ends 0.11 from the middle, the rim at 0.099 and the
    // smaller disc below at 0.1056, so the disc stands out of the rim but stays within the tyre.
    b.paint(bareMetal(Vec4(0.659f, 0.659f, 0.674f, 1.f), 0.4f)).cylinder(hub, width * 0.9f, 14, 0.015f, Place({0, 0, 0}, Vec3(0, 0, 90)));
    b.paint(bareMetal(Vec4(0.481f, 0.481f, 0.492f, 1.f), 0.5f)).cylinder(hub * 0.35f, width * 0.96f, 8, 0.01f, Place({0, 0, 0}, Vec3(0, 0, 90)));
    return b;
}

// A side profile given as (forward, up) points, pushed across the vehicle to `width`.
void body(ModelBuilder& b, const std::vector<Vec2>& profile, float width, float bevel, float x = 0) {
    // A point 2.2 m forward becomes x = -2.2, and the 90° yaw carries it to z = +2.2, while the
    // depth ends up across the vehicle. The negation reverses the winding, which extrusion
    // accepts.
    std::vector<Vec2> outline;
    // Turned a quarter about +Y, the outline's x runs backwards along the vehicle.
    for (Vec2 p : profile) outline.emplace_back(-p.x, p.y);
    b.extrusion(outline, width, bevel, Place({x, 0, 0}, Vec3(0, 90, 0)));
}

void lights(ModelBuilder& b, float front, float rear, float y, float x) {
    // glowing() replaces lampGlow's 3.5. The red paint of the rear lights is still set on return,
    // so paint again before adding another shape to `b`.
    b.paint(lampGlow(Vec4(1.f, 0.977f, 0.904f, 1.f)).glowing(1.5f));
    for (float s : {-1.f, 1.f}) b.box(Vec3(0.22f, 0.1f, 0.03f), 0.01f, Place({s * x, y, front}));
    b.paint(lampGlow(Vec4(0.793f, 0.203f, 0.169f, 1.f)).glowing(1.f));
    for (float s : {-1.f, 1.f}) b.box(Vec3(0.2f, 0.1f, 0.03f), 0.01f, Place({s * x, y, rear}));
}

struct VehicleShape {
    Vec3 size;  // width, height, length
};

// Collider sizes, kept in step by hand with the outlines in vehicleModel: the sedan's roof ends at
// 1.45, which is its height here.
VehicleShape vehicleShape(Vehicle kind) {
    switch (kind) {
        case Vehicle::Sedan: return {{1.8f, 1.45f, 4.5f}};
        case Vehicle::Pickup: return {{1.95f, 1.8f, 5.3f}};
        case Vehicle::Truck: return {{2.45f, 3.2f, 7.6f}};
    }
    // An unlisted kind gives zeros, which solid raises to 1 cm.
    return {};
}

ModelBuilder vehicleModel(Vehicle kind, Vec4 colour, Detail detail) {
    ModelBuilder b("Vehicle", detail);
    const Paint paint = painted(colour, 0.35f);
    const Paint trim = Paint{Vec4(0.256f, 0.256f, 0.256f, 1.f), 0.6f, 0.f, SurfacePattern::None, 0.f};
    switch (kind) {
        case Vehicle::Sedan: {
            b.paint(paint);
            // The underside at 0.32 m leaves the lower part of the wheels in view.
            body(b, {{-2.25f, 0.32f}, {2.2f, 0.32f}, {2.27f, 0.45f}, {2.24f, 0.72f}, {1.15f, 0.86f}, {-1.7f, 0.9f}, {-2.26f, 0.84f}}, 1.8f, 0.06f);
            b.paint(glassPaint());
            // The glass starts at 0.86, just under the body's top line, and the roof starts 1 cm
            // below the top of the glass, so the parts overlap without gaps.
            body(b, {{-1.6f, 0.86f}, {1.05f, 0.86f}, {0.3f, 1.4f}, {-1.05f, 1.4f}}, 1.56f, 0.03f);
            b.paint(paint);
            body(b, {{-1.1f, 1.39f}, {0.35f, 1.39f}, {0.3f, 1.45f}, {-1.05f, 1.45f}}, 1.5f, 0.02f);
            b.paint(trim).box(Vec3(1.82f, 0.16f, 0.14f), 0.03f, Place({0, 0.38f, 2.24f}));
            b.box(Vec3(1.82f, 0.16f, 0.14f), 0.03f, Place({0, 0.4f, -2.25f}));
            b.box(Vec3(1.83f, 0.05f, 2.6f), 0.01f, Place({0, 0.55f, 0}));  // the rubbing strip along the doors
            for (float s : {-1.f, 1.f}) b.box(Vec3(0.14f, 0.08f, 0.1f), 0.02f, Place({s * 0.93f, 0.95f, 0.85f}));
            lights(b, 2.255f, -2.26f, 0.64f, 0.62f);
            // Built once and added four times. It takes the same detail as the vehicle, and add
            // carries its left-out size over.
            const ModelBuilder wl = wheel(0.33f, 0.22f, detail);
            // The wheel's centre is as high as its radius, 0.33, so the tyre touches the ground at
            // y = 0.
            for (float x : {-0.78f, 0.78f})
                for (float z : {-1.38f, 1.38f}) b.add(wl, Place({x, 0.33f, z}));
            break;
        }
        case Vehicle::Pickup: {
            b.paint(paint);
            body(b, {{-2.65f, 0.5f}, {2.55f, 0.5f}, {2.65f, 0.62f}, {2.6f, 1.0f}, {1.3f, 1.1f}, {-2.65f, 1.1f}}, 1.95f, 0.05f);
            b.paint(glassPaint());
            body(b, {{-0.55f, 1.08f}, {1.3f, 1.08f}, {0.75f, 1.72f}, {-0.5f, 1.72f}}, 1.75f, 0.03f);
            b.paint(paint);
            body(b, {{-0.56f, 1.7f}, {0.8f, 1.7f}, {0.75f, 1.78f}, {-0.54f, 1.78f}}, 1.72f, 0.02f);
            // The bed: its sides and tailgate, and a dark floor.
            for (float x : {-0.93f, 0.93f}) b.box(Vec3(0.08f, 0.4f, 2.05f), 0.015f, Place({x, 1.3f, -1.62f}));
            // The bed's walls stand on the body's top at 1.1 and rise to 1.5.
            b.box(Vec3(1.94f, 0.4f, 0.08f), 0.015f, Place({0, 1.3f, -2.62f}));
            b.box(Vec3(1.94f, 0.42f, 0.08f), 0.015f, Place({0, 1.3f, -0.6f}));
            // The floor is a 2 cm slab from 1.10 to 1.12, lying on the body's top to cover its
            // paint.
            b.paint(trim).box(Vec3(1.78f, 0.02f, 1.95f), 0.f, Place({0, 1.11f, -1.62f}));
            b.box(Vec3(1.98f, 0.2f, 0.16f), 0.03f, Place({0, 0.6f, 2.62f}));
            b.box(Vec3(1.98f, 0.18f, 0.14f), 0.03f, Place({0, 0.6f, -2.66f}));
            b.box(Vec3(1.4f, 0.08f, 0.06f), 0.01f, Place({0, 0.85f, 2.63f}));  // the grille
            lights(b, 2.62f, -2.67f, 0.85f, 0.7f);
            const ModelBuilder wl = wheel(0.4f, 0.27f, detail);
            // The tyres reach 0.85 + 0.135 = 0.985 m, 1 cm outside the body's 0.975.
            for (float x : {-0.85f, 0.85f})
                for (float z : {-1.65f, 1.6f}) b.add(wl, Place({x, 0.4f, z}));
            break;
        }
        case Vehicle::Truck: {
            // A cab-over lorry with a canvas-covered load bed.
            b.paint(paint).box(Vec3(2.4f, 2.1f, 1.9f), 0.08f, Place({0, 1.95f, 2.75f}));
            // The pane is centred on the cab's front face at 2.75 + 0.95 = 3.7, so half of its 5
            // cm stands out.
            b.paint(glassPaint()).box(Vec3(2.2f, 0.8f, 0.05f), 0.02f, Place({0, 2.35f, 3.7f}));
            for (float x : {-1.21f, 1.21f}) b.box(Vec3(0.05f, 0.6f, 0.9f), 0.01f, Place({x, 2.4f, 3.0f}));
            b.paint(trim).box(Vec3(2.0f, 0.5f, 0.06f), 0.01f, Place({0, 1.4f, 3.71f}));  // the grille
            b.box(Vec3(2.44f, 0.25f, 0.2f), 0.03f, Place({0, 0.8f, 3.66f}));
            b.box(Vec3(1.2f, 0.2f, 7.0f), 0.02f, Place({0, 0.85f, 0.1f}));   // the chassis
            b.paint(paint).box(Vec3(2.4f, 0.15f, 5.2f), 0.02f, Place({0, 1.1f, -1.0f}));  // the load bed floor
            for (float x : {-1.15f, 1.15f}) b.box(Vec3(0.1f, 0.5f, 5.2f), 0.02f, Place({x, 1.4f, -1.0f}));
            b.box(Vec3(2.4f, 0.5f, 0.1f), 0.02f, Place({0, 1.4f, -3.55f}));
            Paint canvas{Vec4(0.481f, 0.492f, 0.381f, 1.f), 0.95f, 0.f, SurfacePattern::Fabric, 0.f};
            b.paint(canvas);
            // The canvas starts at 1.6 m, 5 cm below the top of the bed's sides at 1.65, and has
            // the bed's length, from -3.6 to 1.6.
            body(b, {{-3.6f, 1.6f}, {1.6f, 1.6f}, {1.6f, 2.9f}, {1.45f, 3.15f}, {-3.45f, 3.15f}, {-3.6f, 2.9f}}, 2.42f, 0.06f);
            b.paint(bareMetal(Vec4(0.579f, 0.579f, 0.579f, 1.f), 0.5f));
            // Five bars 1.2 m apart, from z 1.3 to -3.5, which keeps them within the canvas.
            for (int i = 0; i < 5; ++i) b.box(Vec3(2.46f, 0.05f, 0.05f), 0.005f, Place({0, 3.12f, 1.3f - 1.2f * float(i)}));
            // Turned by 90° about X, the tank lies lengthwise. It reaches 1.0 + 0.22 = 1.22 m to
            // the side, inside the collider's 1.225.
            b.cylinder(0.22f, 1.0f, 12, 0.02f, Place({-1.0f, 1.0f, 1.0f}, Vec3(90, 0, 0)));  // the fuel tank
            lights(b, 3.72f, -3.62f, 1.0f, 0.95f);
            const ModelBuilder wl = wheel(0.5f, 0.32f, detail);
            // Three axles: one under the middle of the cab at 2.75, two under the load bed.
            for (float x : {-1.0f, 1.0f})
                for (float z : {2.75f, -1.5f, -2.6f}) b.add(wl, Place({x, 0.5f, z}));
            break;
        }
    }
    return b;
}

}  // namespace

GameObject& vehicle(World& w, Vec3 position, float yaw, Vehicle kind, Vec4 paint, Transform* parent) {
    GameObject& o = makeRoot(w, "Vehicle", position, yaw, parent, "metal");
    // Kind and colour both shape the mesh, so both are in the key, and vehicles alike in the two
    // share one mesh.
    const std::string key = "Vehicle" + std::to_string(int(kind)) + colourKey(paint);
    addModel(w, o, model::cachedWithLighter(w, key, [kind, paint](Detail d) { return vehicleModel(kind, paint, d); }));
    const Vec3 s = vehicleShape(kind).size;
    // A single box from the ground to the roof, so the space under the vehicle is blocked too.
    solid(o, s, Vec3(0, s.y * 0.5f, 0));
    return o;
}

}  // namespace content::props
