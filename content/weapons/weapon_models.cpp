#include "content/weapons/weapon_models.h"

// Sections: the kit (solids, hands, colours) · one builder per weapon · the hand-off objects ·
// the grenade and the rocket in the world · the table of builders.
//
// Sizes are in the gun's frame as the weapon camera holds it: a rifle is about half a metre from
// stock to muzzle, the sights' top about 0.035 above the bore line, so the aiming pose of the
// roster puts them on the screen's centre.

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/anim/animation_player.h"
#include "content/models/model_builder.h"
#include "engine/anim/clip_poses.h"
#include "engine/core/world.h"
#include "engine/render/render_components.h"
#include "game/core/Layers.h"
#include "game/weapons/WeaponRoster.h"
#include "game/weapons/WeaponSway.h"

namespace content {
namespace {

using namespace fl;

// ---- The kit ----

// The finishes: colour, shine and the renderer's pattern for each material of a gun.
namespace colour {
using model::Paint;
const Paint steel{{0.36f, 0.37f, 0.39f, 1.f}, 0.35f, 0.85f, SurfacePattern::Metal};
const Paint blued{{0.2f, 0.21f, 0.24f, 1.f}, 0.4f, 0.7f, SurfacePattern::Metal};
const Paint polymer{{0.15f, 0.15f, 0.16f, 1.f}, 0.75f, 0.f, SurfacePattern::None};
const Paint wood{{0.40f, 0.24f, 0.12f, 1.f}, 0.55f, 0.f, SurfacePattern::Wood};
const Paint darkWood{{0.28f, 0.16f, 0.08f, 1.f}, 0.6f, 0.f, SurfacePattern::Wood};
const Paint olive{{0.27f, 0.31f, 0.19f, 1.f}, 0.7f, 0.1f, SurfacePattern::PaintedMetal};
const Paint tan{{0.55f, 0.47f, 0.32f, 1.f}, 0.7f, 0.1f, SurfacePattern::PaintedMetal};
const Paint brass{{0.80f, 0.62f, 0.26f, 1.f}, 0.3f, 0.9f, SurfacePattern::Metal};
const Paint copper{{0.72f, 0.42f, 0.22f, 1.f}, 0.35f, 0.9f, SurfacePattern::Metal};
const Paint shellRed{{0.62f, 0.10f, 0.08f, 1.f}, 0.5f, 0.f, SurfacePattern::None};
const Paint glove{{0.22f, 0.2f, 0.17f, 1.f}, 0.9f, 0.f, SurfacePattern::Fabric};
const Paint sleeve{{0.33f, 0.36f, 0.25f, 1.f}, 0.95f, 0.f, SurfacePattern::Fabric};
const Paint glass{{0.25f, 0.38f, 0.45f, 1.f}, 0.1f, 0.3f, SurfacePattern::None};
const Paint blade{{0.62f, 0.64f, 0.66f, 1.f}, 0.2f, 1.f, SurfacePattern::Metal};
const Paint warhead{{0.30f, 0.34f, 0.22f, 1.f}, 0.65f, 0.1f, SurfacePattern::PaintedMetal};
}  // namespace colour

// Builds the solids of a model part by part: every object that carries solids gets one mesh of
// them (the model builder's), so a gun is a handful of draws: its body, and each moving part.
// Everything made here sits on the weapon camera's layer unless the caller says otherwise.
struct Kit {
    explicit Kit(World& world, int onLayer = Layers::WeaponView) : w(world), layer(onLayer) {}

    World& w;
    int layer;
    ClipPoses* poses = nullptr;  // where the moving parts' tracks go; none for a model on display
    bool arms = true;            // the gloved hands and forearms; a model on display has none
    std::string cacheKey;        // the world's model library keeps one mesh per part under this name

    // The solids of one object, kept as steps: the mesh is only made when the library does not
    // have it yet (the same grenade for every throw, the same weapon in the next scene).
    using Step = std::function<void(model::ModelBuilder&)>;
    struct Solids {
        Handle<GameObject> object;
        std::string path;  // below the model's root, for the library's name
        std::vector<Step> steps;
    };
    std::vector<std::unique_ptr<Solids>> solids;

    void track(const char* clip, GameObject& part, std::vector<PoseKey> keys) {
        if (poses) poses->addTrack(clip, part, std::move(keys));
    }

    // A moving part or a pivot: an empty object the solids hang from.
    GameObject& part(GameObject& parent, const char* name, Vec3 at = Vec3(0.f), Vec3 euler = Vec3(0.f)) {
        GameObject& o = w.createObject(name, &parent.transform());
        o.setLayer(layer);
        o.transform().setLocalPosition(at);
        o.transform().setLocalEulerAngles(euler);
        return o;
    }
    void on(GameObject& o, Step step) {
        for (auto& s : solids)
            if (s->object.get() == &o) {
                s->steps.push_back(std::move(step));
                return;
            }
        std::string path = o.name;
        for (Transform* t = o.transform().parent(); t && t->gameObject().name != "Model"; t = t->parent())
            path = t->gameObject().name + "/" + path;
        solids.push_back(std::make_unique<Solids>(Solids{Handle<GameObject>(&o), path, {std::move(step)}}));
    }
    // A turn of `euler` after first laying a Y-axis part along +Z.
    static Vec3 alongZ(Vec3 euler) { return eulerFromQuat(quatFromEuler(euler) * quatFromEuler(Vec3(90, 0, 0))); }

    void box(GameObject& o, Vec3 size, const model::Paint& c, Vec3 at, Vec3 euler = Vec3(0.f)) {
        const float bevel = std::min(0.003f, 0.15f * std::min({size.x, size.y, size.z}));
        on(o, [=](model::ModelBuilder& b) { b.paint(c).box(size, bevel, model::Place(at, euler)); });
    }
    // A cylinder of a diameter and length lying along +Z (or turned by euler from there).
    void tube(GameObject& o, float diameter, float length, const model::Paint& c, Vec3 at, Vec3 euler = Vec3(0.f)) {
        const int sides = diameter > 0.03f ? 20 : 12;
        on(o, [=](model::ModelBuilder& b) {
            b.paint(c).cylinder(diameter * 0.5f, length, sides, std::min(0.0015f, diameter * 0.1f),
                                model::Place(at, alongZ(euler)));
        });
    }
    void ball(GameObject& o, Vec3 size, const model::Paint& c, Vec3 at, Vec3 euler = Vec3(0.f)) {
        on(o, [=](model::ModelBuilder& b) { b.paint(c).sphere(0.5f, 14, model::Place(at, euler, size)); });
    }
    // A rounded rod (a capsule) of a diameter and length along +Z.
    void rod(GameObject& o, float diameter, float length, const model::Paint& c, Vec3 at, Vec3 euler = Vec3(0.f)) {
        on(o, [=](model::ModelBuilder& b) {
            b.paint(c).capsule(diameter * 0.5f, std::max(length, diameter), 10, model::Place(at, alongZ(euler)));
        });
    }
    // A rounded rod between two points of `o`'s frame.
    void rodBetween(GameObject& o, Vec3 from, Vec3 to, float diameter, const model::Paint& c) {
        const Vec3 d = to - from;
        const float length = glm::length(d);
        rod(o, diameter, length, c, (from + to) * 0.5f, eulerFromQuat(lookRotation(d / std::max(length, 1e-5f))));
    }

    // A gloved hand closed round a grip that runs along the hand's local Y, and the forearm from
    // its wrist back to an elbow out of the picture (`elbow` is an offset in `on`'s frame, zero for
    // the usual place of that side). `side` is +1 for the right hand, -1 for the left.
    GameObject& hand(GameObject& o, const char* name, Vec3 at, Vec3 euler, float side, Vec3 elbow = Vec3(0.f),
                     bool always = false) {
        GameObject& h = part(o, name, at, euler);
        if (!arms && !always) return h;
        box(h, Vec3(0.034f, 0.05f, 0.034f), colour::glove, Vec3(0.f));                          // the fist
        box(h, Vec3(0.012f, 0.05f, 0.03f), colour::glove, Vec3(-side * 0.019f, 0.f, 0.004f));   // fingers
        rod(h, 0.014f, 0.03f, colour::glove, Vec3(side * 0.016f, 0.018f, 0.01f), Vec3(-20, side * 25, 0));  // thumb
        if (elbow == Vec3(0.f)) elbow = side > 0 ? Vec3(0.06f, -0.17f, -0.2f) : Vec3(-0.12f, -0.16f, -0.14f);
        // The forearm lives in the hand's frame, so it follows a hand that moves (a pump, a throw).
        const Quat inv = glm::inverse(quatFromEuler(euler));
        const Vec3 wrist = inv * Vec3(0, -0.03f, 0);
        box(h, Vec3(0.038f, 0.026f, 0.036f), colour::glove, wrist);                               // the cuff
        if (arms) rodBetween(h, wrist, inv * elbow, 0.046f, colour::sleeve);
        return h;
    }

    // Gives every object that gathered solids its one mesh, from the world's library when a model
    // of the same name was built before (the same weapon in the next scene).
    void finish() {
        for (auto& s : solids) {
            GameObject* o = s->object.get();
            if (!o) continue;
            MeshRenderer& r = o->addComponent<MeshRenderer>();
            r.color = Vec4(1.f);  // the paint is in the mesh
            auto build = [&s] {
                model::ModelBuilder b(s->path);
                for (const Step& step : s->steps) step(b);
                return b.build();
            };
            r.sharedMesh = cacheKey.empty() ? build() : model::cached(w, cacheKey + "/" + s->path, build);
        }
        solids.clear();
    }

    void muzzle(WeaponParts& p, GameObject& on, Vec3 at, bool second = false) {
        GameObject& m = part(on, second ? "Muzzle2" : "Muzzle", at);
        (second ? p.muzzle2 : p.muzzle) = &m;
    }
};

// Pose shorthand: a key at a time with an offset and a turn.
PoseKey key(float t, Vec3 position = Vec3(0.f), Vec3 euler = Vec3(0.f)) { return PoseKey{t, position, euler}; }


// The model comes up from below on the ready clip and drops away on the hide clip.
void readyAndHide(Kit& k, GameObject& model) {
    k.track("Ready", model, {key(0, {0, -0.12f, -0.05f}, {30, 0, 0}), key(0.7f, {0, 0.004f, 0}, {-3, 0, 0}), key(1)});
    k.track("Hide", model, {key(0), key(1, {0, -0.14f, -0.04f}, {35, 0, 0})});
}

// A magazine change: the gun tilts, the magazine drops out, a new one goes in.
void magazineReload(Kit& k, GameObject& model, GameObject* magazine, Vec3 drop = {0, -0.12f, 0.02f}) {
    k.track("Reload", model,
                   {key(0), key(0.15f, {0.01f, -0.02f, 0}, {8, 0, -25}), key(0.8f, {0.01f, -0.02f, 0}, {8, 0, -25}),
                    key(0.9f, {0, 0.01f, 0}, {-4, 0, 0}), key(1)});
    if (magazine)
        k.track("Reload", *magazine,
                       {key(0), key(0.2f), key(0.35f, drop, {-15, 0, 0}), key(0.55f, drop, {-15, 0, 0}), key(0.72f), key(1)});
}

// ---- One builder per weapon ----

// The slide of a pistol, its frame, grip and sights; returns the gun's own root.
GameObject& pistol(Kit& k, GameObject& on, const char* name, Vec3 at, float side, WeaponParts& p, bool second) {
    GameObject& gun = k.part(on, name, at);
    GameObject& slide = k.part(gun, "Slide", Vec3(0, 0.012f, 0.06f));
    k.box(slide, Vec3(0.027f, 0.03f, 0.19f), colour::blued, Vec3(0.f));
    for (int i = 0; i < 5; ++i)  // serrations at the back of the slide
        k.box(slide, Vec3(0.0275f, 0.024f, 0.003f), colour::polymer, Vec3(0, 0, -0.085f + 0.006f * static_cast<float>(i)));
    k.box(slide, Vec3(0.004f, 0.008f, 0.006f), colour::polymer, Vec3(0, 0.019f, 0.085f));    // front sight
    k.box(slide, Vec3(0.02f, 0.008f, 0.007f), colour::polymer, Vec3(0, 0.019f, -0.085f));    // rear sight
    k.box(slide, Vec3(0.002f, 0.002f, 0.001f), model::Paint{{0.6f, 0.9f, 0.3f, 1.f}}.glowing(1.f),
          Vec3(0, 0.021f, 0.0885f));  // the tritium dot
    k.box(slide, Vec3(0.002f, 0.012f, 0.03f), colour::polymer, Vec3(0.0137f, 0.003f, 0.01f));  // ejection port
    k.box(gun, Vec3(0.025f, 0.02f, 0.16f), colour::polymer, Vec3(0, -0.01f, 0.05f));          // frame
    k.tube(gun, 0.012f, 0.02f, colour::steel, Vec3(0, 0.012f, 0.158f));                       // barrel tip
    k.box(gun, Vec3(0.026f, 0.1f, 0.036f), colour::polymer, Vec3(0, -0.058f, -0.012f), Vec3(-14, 0, 0));  // grip
    k.box(gun, Vec3(0.024f, 0.012f, 0.04f), colour::steel, Vec3(0, -0.108f, -0.026f), Vec3(-14, 0, 0));   // magazine base
    k.box(gun, Vec3(0.006f, 0.004f, 0.05f), colour::polymer, Vec3(0, -0.04f, 0.035f));         // trigger guard
    k.box(gun, Vec3(0.006f, 0.022f, 0.004f), colour::polymer, Vec3(0, -0.03f, 0.058f));
    k.box(gun, Vec3(0.004f, 0.014f, 0.004f), colour::steel, Vec3(0, -0.028f, 0.03f), Vec3(15, 0, 0));  // trigger
    k.hand(gun, "Hand", Vec3(0, -0.06f, -0.02f), Vec3(-14, 0, 0), side);
    GameObject& mag = k.part(gun, "Magazine", Vec3(0, -0.06f, -0.012f), Vec3(-14, 0, 0));
    k.box(mag, Vec3(0.02f, 0.09f, 0.03f), colour::steel, Vec3(0, 0, 0));
    k.muzzle(p, gun, Vec3(0, 0.012f, 0.17f), second);
    GameObject& port = k.part(gun, second ? "ShellPos2" : "ShellPos", Vec3(side * 0.016f, 0.02f, 0.07f));
    (second ? p.shellPort2 : p.shellPort) = &port;
    if (!second) p.magazine = &mag;
    return gun;
}

void servicePistol(Kit& k, WeaponParts& p) {
    GameObject& model = *p.model;
    GameObject& gun = pistol(k, model, "Pistol", Vec3(0.f), 1, p, false);
    k.hand(model, "SupportHand", Vec3(-0.02f, -0.068f, -0.005f), Vec3(-14, 0, -25), -1);
    readyAndHide(k, model);
    k.track("Fire", gun.transform().find("Slide")->gameObject(), {key(0), key(0.2f, {0, 0, -0.03f}), key(1)});
    k.track("Fire", gun, {key(0), key(0.15f, {0, 0.004f, -0.01f}, {-6, 0, 0}), key(1)});
    magazineReload(k, model, p.magazine, {0, -0.14f, 0.03f});
}

// A rifle's shared lower half: pistol grip, trigger, the right hand on the grip.
void rifleGrip(Kit& k, GameObject& model, const model::Paint& c, float z) {
    k.box(model, Vec3(0.026f, 0.08f, 0.034f), c, Vec3(0, -0.05f, z), Vec3(-18, 0, 0));
    k.box(model, Vec3(0.006f, 0.004f, 0.05f), colour::polymer, Vec3(0, -0.036f, z + 0.04f));
    k.box(model, Vec3(0.004f, 0.014f, 0.004f), colour::steel, Vec3(0, -0.027f, z + 0.03f), Vec3(15, 0, 0));
    k.hand(model, "Hand", Vec3(0, -0.05f, z - 0.005f), Vec3(-18, 0, 0), 1);
}

void compactSmg(Kit& k, WeaponParts& p) {
    GameObject& model = *p.model;
    k.box(model, Vec3(0.032f, 0.048f, 0.2f), colour::polymer, Vec3(0, 0, 0.04f));      // receiver
    k.box(model, Vec3(0.034f, 0.012f, 0.19f), colour::steel, Vec3(0, 0.028f, 0.04f));   // top rail
    for (int i = 0; i < 8; ++i)
        k.box(model, Vec3(0.035f, 0.004f, 0.006f), colour::blued, Vec3(0, 0.036f, -0.04f + 0.022f * static_cast<float>(i)));
    k.tube(model, 0.024f, 0.08f, colour::blued, Vec3(0, 0.004f, 0.18f));               // shroud
    k.tube(model, 0.012f, 0.06f, colour::steel, Vec3(0, 0.004f, 0.24f));               // barrel
    k.box(model, Vec3(0.004f, 0.014f, 0.004f), colour::polymer, Vec3(0, 0.045f, 0.125f));  // front post
    k.tube(model, 0.016f, 0.006f, colour::polymer, Vec3(0, 0.045f, -0.045f));          // rear aperture
    rifleGrip(k, model, colour::polymer, -0.03f);
    GameObject& mag = k.part(model, "Magazine", Vec3(0, -0.06f, 0.08f), Vec3(6, 0, 0));
    k.box(mag, Vec3(0.022f, 0.11f, 0.032f), colour::steel, Vec3(0, -0.02f, 0));
    p.magazine = &mag;
    // The folding stock's wire frame.
    k.box(model, Vec3(0.006f, 0.006f, 0.2f), colour::steel, Vec3(0.012f, 0.005f, -0.16f));
    k.box(model, Vec3(0.006f, 0.006f, 0.2f), colour::steel, Vec3(-0.012f, 0.005f, -0.16f));
    k.box(model, Vec3(0.03f, 0.05f, 0.01f), colour::polymer, Vec3(0, -0.01f, -0.26f));
    GameObject& handle = k.part(model, "ChargingHandle", Vec3(-0.02f, 0.012f, 0.1f));
    k.box(handle, Vec3(0.012f, 0.008f, 0.01f), colour::steel, Vec3(0.f));
    k.hand(model, "SupportHand", Vec3(-0.004f, -0.03f, 0.16f), Vec3(10, 0, -70), -1);
    k.muzzle(p, model, Vec3(0, 0.004f, 0.275f));
    p.shellPort = &k.part(model, "ShellPos", Vec3(0.018f, 0.012f, 0.07f));
    readyAndHide(k, model);
    k.track("Fire", handle, {key(0), key(0.3f, {0, 0, -0.025f}), key(1)});
    k.track("Fire", model, {key(0), key(0.2f, {0, 0.002f, -0.006f}, {-2, 0, 0}), key(1)});
    magazineReload(k, model, &mag);
    k.track("Reload", handle, {key(0), key(0.82f), key(0.88f, {0, 0, -0.04f}), key(0.95f), key(1)});
}

// An assault rifle (synthetic furniture) or a battle rifle (wood), built on one plan.
void rifle(Kit& k, WeaponParts& p, bool battle) {
    GameObject& model = *p.model;
    const model::Paint& furniture = battle ? colour::wood : colour::polymer;
    const float muzzleZ = battle ? 0.43f : 0.38f;
    k.box(model, Vec3(0.034f, 0.052f, 0.24f), battle ? colour::blued : colour::tan, Vec3(0, 0, 0.02f));  // receiver
    k.box(model, Vec3(0.036f, 0.008f, 0.22f), colour::steel, Vec3(0, 0.03f, 0.03f));   // top rail
    k.box(model, Vec3(0.042f, 0.046f, 0.17f), furniture, Vec3(0, -0.004f, 0.22f));     // handguard
    for (int i = 0; i < 5; ++i)
        k.box(model, Vec3(0.043f, 0.03f, 0.006f), battle ? colour::darkWood : colour::blued,
              Vec3(0, -0.004f, 0.16f + 0.03f * static_cast<float>(i)));
    k.tube(model, 0.013f, muzzleZ - 0.3f, colour::steel, Vec3(0, 0.006f, (muzzleZ + 0.3f) * 0.5f));  // barrel
    k.tube(model, 0.02f, 0.035f, colour::blued, Vec3(0, 0.006f, muzzleZ - 0.018f));   // flash hider
    // Sights: a triangle-guarded front post and a rear aperture on the rail.
    k.box(model, Vec3(0.008f, 0.03f, 0.012f), colour::blued, Vec3(0, 0.024f, 0.3f));
    k.box(model, Vec3(0.003f, 0.014f, 0.003f), colour::polymer, Vec3(0, 0.044f, 0.3f));
    k.box(model, Vec3(0.022f, 0.012f, 0.016f), colour::blued, Vec3(0, 0.04f, -0.07f));
    k.box(model, Vec3(0.006f, 0.006f, 0.004f), colour::polymer, Vec3(0, 0.049f, -0.07f));
    rifleGrip(k, model, furniture, -0.05f);
    GameObject& mag = k.part(model, "Magazine", Vec3(0, -0.04f, 0.07f));
    if (battle) {
        k.box(mag, Vec3(0.024f, 0.07f, 0.05f), colour::steel, Vec3(0, -0.03f, 0), Vec3(4, 0, 0));
    } else {
        // A curved magazine in two pieces.
        k.box(mag, Vec3(0.022f, 0.06f, 0.036f), colour::tan, Vec3(0, -0.025f, 0), Vec3(8, 0, 0));
        k.box(mag, Vec3(0.022f, 0.05f, 0.036f), colour::tan, Vec3(0, -0.075f, 0.012f), Vec3(22, 0, 0));
    }
    p.magazine = &mag;
    // The stock.
    k.box(model, Vec3(0.03f, 0.05f, 0.17f), furniture, Vec3(0, -0.008f, -0.18f), Vec3(-4, 0, 0));
    k.box(model, Vec3(0.032f, 0.07f, 0.02f), colour::polymer, Vec3(0, -0.02f, -0.27f));  // butt pad
    GameObject& handle = k.part(model, "ChargingHandle", Vec3(0.02f, 0.016f, 0.04f));
    k.box(handle, Vec3(0.012f, 0.008f, 0.014f), colour::steel, Vec3(0.f));
    k.hand(model, "SupportHand", Vec3(-0.006f, -0.032f, 0.22f), Vec3(10, 0, -70), -1);
    k.muzzle(p, model, Vec3(0, 0.006f, muzzleZ + 0.01f));
    p.shellPort = &k.part(model, "ShellPos", Vec3(0.02f, 0.01f, 0.06f));
    readyAndHide(k, model);
    k.track("Fire", handle, {key(0), key(0.3f, {0, 0, -0.03f}), key(1)});
    k.track("Fire", model, {key(0), key(0.2f, {0, 0.003f, -0.008f}, {-2.5f, 0, 0}), key(1)});
    magazineReload(k, model, &mag);
    k.track("Reload", handle, {key(0), key(0.82f), key(0.88f, {0, 0, -0.045f}), key(0.95f), key(1)});
}

void pumpShotgun(Kit& k, WeaponParts& p) {
    GameObject& model = *p.model;
    k.box(model, Vec3(0.034f, 0.05f, 0.16f), colour::blued, Vec3(0, 0, 0.0f));           // receiver
    k.box(model, Vec3(0.002f, 0.016f, 0.05f), colour::polymer, Vec3(0.0175f, 0.006f, 0.01f));  // ejection port
    k.tube(model, 0.021f, 0.36f, colour::blued, Vec3(0, 0.012f, 0.25f));                 // barrel
    k.tube(model, 0.019f, 0.28f, colour::steel, Vec3(0, -0.012f, 0.2f));                 // magazine tube
    k.ball(model, Vec3(0.006f), colour::brass, Vec3(0, 0.026f, 0.425f));                 // bead sight
    k.box(model, Vec3(0.006f, 0.004f, 0.28f), colour::blued, Vec3(0, 0.024f, 0.24f));    // vent rib
    // Side saddle of spare shells.
    for (int i = 0; i < 4; ++i)
        k.tube(model, 0.014f, 0.045f, colour::shellRed, Vec3(-0.022f, 0.004f - 0.0005f * static_cast<float>(i), -0.03f + 0.018f * static_cast<float>(i)),
               Vec3(90, 0, 0));
    // The wooden stock with its drop, and the grip.
    k.box(model, Vec3(0.03f, 0.06f, 0.2f), colour::wood, Vec3(0, -0.03f, -0.16f), Vec3(-10, 0, 0));
    k.box(model, Vec3(0.032f, 0.08f, 0.02f), colour::polymer, Vec3(0, -0.05f, -0.265f), Vec3(-10, 0, 0));
    rifleGrip(k, model, colour::wood, -0.05f);
    // The pump with the support hand on it.
    GameObject& pump = k.part(model, "Pump", Vec3(0, -0.012f, 0.2f));
    k.tube(pump, 0.034f, 0.13f, colour::wood, Vec3(0.f));
    for (int i = 0; i < 6; ++i) k.tube(pump, 0.036f, 0.006f, colour::darkWood, Vec3(0, 0, -0.05f + 0.02f * static_cast<float>(i)));
    k.hand(pump, "SupportHand", Vec3(-0.005f, -0.02f, 0.0f), Vec3(10, 0, -70), -1);
    // The shell being loaded, under the loading port.
    GameObject& loading = k.part(model, "HandShell", Vec3(0, -0.034f, 0.02f));
    k.tube(loading, 0.018f, 0.05f, colour::shellRed, Vec3(0.f));
    k.tube(loading, 0.0185f, 0.01f, colour::brass, Vec3(0, 0, -0.022f));
    k.hand(loading, "LoadingHand", Vec3(0, -0.03f, -0.01f), Vec3(70, 0, 0), -1);
    loading.setActive(false);
    p.handShell = &loading;
    k.muzzle(p, model, Vec3(0, 0.012f, 0.435f));
    p.shellPort = &k.part(model, "ShellPos", Vec3(0.02f, 0.01f, 0.02f));

    readyAndHide(k, model);
    k.track("Fire", model, {key(0), key(0.12f, {0, 0.01f, -0.03f}, {-9, 0, 0}), key(1)});
    k.track("Pump", pump, {key(0), key(0.4f, {0, 0, -0.07f}), key(0.8f), key(1)});
    k.track("Pump", model, {key(0), key(0.4f, {0, -0.004f, 0.004f}, {2, 0, 4}), key(1)});
    // Loading: the gun rolls to show its port, one shell at a time goes in, it rolls back and pumps.
    const Vec3 roll{-6, 0, 28};
    k.track("ToReload", model, {key(0), key(1, {0, 0.01f, 0}, roll)});
    k.track("ReloadOnce", model, {key(0, {0, 0.01f, 0}, roll), key(0.4f, {0, 0.014f, 0.004f}, roll + Vec3(-2, 0, 0)),
                                         key(1, {0, 0.01f, 0}, roll)});
    k.track("ReloadOnce", loading, {key(0, {0, -0.06f, -0.02f}), key(0.4f, {0, 0.0f, 0.03f}), key(1)});
    k.track("ReloadLast", model, {key(0, {0, 0.01f, 0}, roll), key(0.4f), key(1)});
    k.track("ReloadLast", pump, {key(0), key(0.5f), key(0.7f, {0, 0, -0.07f}), key(0.9f), key(1)});
}

void boltSniper(Kit& k, WeaponParts& p) {
    GameObject& model = *p.model;
    k.box(model, Vec3(0.032f, 0.044f, 0.2f), colour::blued, Vec3(0, 0, 0.0f));          // receiver
    k.tube(model, 0.02f, 0.44f, colour::blued, Vec3(0, 0.006f, 0.32f));                  // heavy barrel
    k.tube(model, 0.03f, 0.05f, colour::steel, Vec3(0, 0.006f, 0.55f));                  // muzzle brake
    k.box(model, Vec3(0.032f, 0.006f, 0.03f), colour::polymer, Vec3(0, 0.006f, 0.55f));
    // The stock: olive, with a cheek rest and a thumbhole grip.
    k.box(model, Vec3(0.036f, 0.04f, 0.3f), colour::olive, Vec3(0, -0.03f, 0.12f));       // fore-end
    k.box(model, Vec3(0.032f, 0.07f, 0.22f), colour::olive, Vec3(0, -0.03f, -0.2f), Vec3(-6, 0, 0));
    k.box(model, Vec3(0.028f, 0.025f, 0.12f), colour::olive, Vec3(0, 0.02f, -0.19f));    // cheek rest
    k.box(model, Vec3(0.034f, 0.09f, 0.02f), colour::polymer, Vec3(0, -0.04f, -0.315f), Vec3(-6, 0, 0));
    rifleGrip(k, model, colour::olive, -0.06f);
    GameObject& mag = k.part(model, "Magazine", Vec3(0, -0.05f, 0.03f));
    k.box(mag, Vec3(0.024f, 0.035f, 0.06f), colour::steel, Vec3(0.f));
    p.magazine = &mag;
    // The scope: tube, objective bell, eyepiece, turrets and rings.
    k.tube(model, 0.026f, 0.22f, colour::polymer, Vec3(0, 0.05f, 0.02f));
    k.tube(model, 0.042f, 0.05f, colour::polymer, Vec3(0, 0.05f, 0.15f));
    k.tube(model, 0.036f, 0.04f, colour::glass.glowing(0.2f), Vec3(0, 0.05f, 0.176f));
    k.tube(model, 0.034f, 0.05f, colour::polymer, Vec3(0, 0.05f, -0.11f));
    k.tube(model, 0.018f, 0.02f, colour::steel, Vec3(0, 0.072f, 0.02f), Vec3(-90, 0, 0));   // elevation turret
    k.tube(model, 0.018f, 0.02f, colour::steel, Vec3(0.022f, 0.05f, 0.02f), Vec3(0, 90, 0));  // windage turret
    for (float z : {-0.05f, 0.08f}) k.box(model, Vec3(0.03f, 0.03f, 0.012f), colour::steel, Vec3(0, 0.034f, z));
    // Folded bipod.
    k.box(model, Vec3(0.005f, 0.005f, 0.16f), colour::steel, Vec3(0.01f, -0.056f, 0.3f));
    k.box(model, Vec3(0.005f, 0.005f, 0.16f), colour::steel, Vec3(-0.01f, -0.056f, 0.3f));
    // The bolt handle, turned up and drawn back on the bolt clip.
    GameObject& bolt = k.part(model, "Bolt", Vec3(0.016f, 0.008f, -0.06f));
    k.box(bolt, Vec3(0.03f, 0.006f, 0.006f), colour::steel, Vec3(0.014f, 0, 0), Vec3(0, 0, -30));
    k.ball(bolt, Vec3(0.014f), colour::polymer, Vec3(0.028f, -0.008f, 0));
    k.muzzle(p, model, Vec3(0, 0.006f, 0.58f));
    p.shellPort = &k.part(model, "ShellPos", Vec3(0.02f, 0.012f, -0.02f));
    k.hand(model, "SupportHand", Vec3(-0.004f, -0.05f, 0.2f), Vec3(10, 0, -70), -1);

    readyAndHide(k, model);
    k.track("Fire", model, {key(0), key(0.1f, {0, 0.01f, -0.04f}, {-10, 0, 0}), key(1)});
    const std::vector<PoseKey> boltWork{key(0), key(0.2f, {0, 0, 0}, {0, 0, 70}), key(0.45f, {0, 0, -0.07f}, {0, 0, 70}),
                                        key(0.7f, {0, 0, 0}, {0, 0, 70}), key(0.9f), key(1)};
    k.track("Bolt", bolt, boltWork);
    k.track("Bolt", model, {key(0), key(0.3f, {0.004f, 0, 0}, {0, 0, -6}), key(0.9f), key(1)});
    magazineReload(k, model, &mag, {0, -0.1f, 0});
}

void twinPistols(Kit& k, WeaponParts& p) {
    GameObject& model = *p.model;
    GameObject& right = pistol(k, model, "RightPistol", Vec3(0.1f, 0, 0), 1, p, false);
    GameObject& left = pistol(k, model, "LeftPistol", Vec3(-0.1f, 0, 0), -1, p, true);
    readyAndHide(k, model);
    for (auto [clip, gun] : {std::pair{"Fire1", &right}, std::pair{"Fire2", &left}}) {
        k.track(clip, gun->transform().find("Slide")->gameObject(), {key(0), key(0.2f, {0, 0, -0.03f}), key(1)});
        k.track(clip, *gun, {key(0), key(0.15f, {0, 0.006f, -0.012f}, {-10, 0, 0}), key(1)});
    }
    // Both guns turn in and down; the left one's magazine drops too.
    k.track("Reload", right, {key(0), key(0.2f, {-0.02f, -0.03f, 0}, {15, -20, -40}), key(0.8f, {-0.02f, -0.03f, 0}, {15, -20, -40}), key(1)});
    k.track("Reload", left, {key(0), key(0.2f, {0.02f, -0.03f, 0}, {15, 20, 40}), key(0.8f, {0.02f, -0.03f, 0}, {15, 20, 40}), key(1)});
    k.track("Reload", left.transform().find("Magazine")->gameObject(),
                   {key(0), key(0.25f), key(0.4f, {0, -0.14f, 0.03f}), key(0.55f, {0, -0.14f, 0.03f}), key(0.72f), key(1)});
    k.track("Reload", *p.magazine,
                   {key(0), key(0.25f), key(0.4f, {0, -0.14f, 0.03f}), key(0.55f, {0, -0.14f, 0.03f}), key(0.72f), key(1)});
}

void rotaryMinigun(Kit& k, WeaponParts& p) {
    GameObject& model = *p.model;
    k.box(model, Vec3(0.09f, 0.085f, 0.15f), colour::blued, Vec3(0, 0, 0));                  // housing
    k.tube(model, 0.05f, 0.12f, colour::steel, Vec3(0.05f, -0.01f, -0.02f));                 // motor
    k.box(model, Vec3(0.06f, 0.012f, 0.1f), colour::polymer, Vec3(0, 0.07f, 0.02f));         // carry handle
    k.box(model, Vec3(0.01f, 0.03f, 0.01f), colour::polymer, Vec3(0.025f, 0.055f, 0.06f));
    k.box(model, Vec3(0.01f, 0.03f, 0.01f), colour::polymer, Vec3(0.025f, 0.055f, -0.02f));
    // Spade grips and the trigger bar at the back.
    for (float x : {-0.045f, 0.045f}) k.tube(model, 0.022f, 0.08f, colour::polymer, Vec3(x, -0.01f, -0.12f), Vec3(90, 0, 0));
    k.box(model, Vec3(0.11f, 0.012f, 0.012f), colour::steel, Vec3(0, 0.02f, -0.1f));
    // The feed chute from the pack on the left.
    k.box(model, Vec3(0.03f, 0.03f, 0.18f), colour::olive, Vec3(-0.07f, -0.05f, -0.02f), Vec3(20, 30, 0));
    // The turning cluster: six barrels between two clamps.
    GameObject& cluster = k.part(model, "Barrels", Vec3(0, 0, 0.075f));
    for (int i = 0; i < 6; ++i) {
        const float a = 6.2831853f * static_cast<float>(i) / 6.f;
        k.tube(cluster, 0.014f, 0.42f, colour::steel, Vec3(0.028f * std::cos(a), 0.028f * std::sin(a), 0.21f));
    }
    k.tube(cluster, 0.024f, 0.42f, colour::blued, Vec3(0, 0, 0.21f));
    for (float z : {0.12f, 0.38f}) k.tube(cluster, 0.08f, 0.016f, colour::blued, Vec3(0, 0, z));
    p.barrels = &cluster;
    k.hand(model, "Hand", Vec3(0.045f, -0.01f, -0.13f), Vec3(0, 0, 0), 1);
    k.hand(model, "SupportHand", Vec3(-0.045f, -0.01f, -0.13f), Vec3(0, 0, 0), -1);
    k.muzzle(p, model, Vec3(0, 0, 0.5f));
    p.shellPort = &k.part(model, "ShellPos", Vec3(0.03f, -0.045f, 0.03f), Vec3(90, 0, 0));
    readyAndHide(k, model);
    k.track("Fire", model, {key(0), key(0.3f, {0.001f, 0.002f, -0.006f}), key(1)});
    // A new box: the gun dips left toward the pack and comes back.
    k.track("Reload", model, {key(0), key(0.2f, {-0.04f, -0.05f, 0}, {15, 25, -20}), key(0.75f, {-0.04f, -0.05f, 0}, {15, 25, -20}), key(1)});
}

void fists(Kit& k, WeaponParts& p) {
    GameObject& model = *p.model;
    GameObject& right = k.hand(model, "RightFist", Vec3(0.05f, -0.01f, 0.03f), Vec3(-70, 0, 10), 1, Vec3(0.f), true);
    GameObject& left = k.hand(model, "LeftFist", Vec3(-0.13f, 0.01f, 0.02f), Vec3(-70, 0, -10), -1, Vec3(0.f), true);
    readyAndHide(k, model);
    k.track("Attack", right, {key(0), key(0.15f, {-0.01f, 0.01f, -0.03f}, {0, 0, 0}), key(0.35f, {-0.06f, 0.03f, 0.16f}, {20, -10, 0}),
                                     key(0.55f, {-0.05f, 0.02f, 0.12f}, {15, -8, 0}), key(1)});
    k.track("Attack", left, {key(0), key(0.35f, {0, 0, -0.03f}), key(1)});
}

void beltMachineGun(Kit& k, WeaponParts& p) {
    GameObject& model = *p.model;
    k.box(model, Vec3(0.05f, 0.07f, 0.26f), colour::blued, Vec3(0, 0, 0.0f));               // receiver
    GameObject& cover = k.part(model, "FeedCover", Vec3(0, 0.035f, -0.06f));               // hinged at its back
    k.box(cover, Vec3(0.052f, 0.012f, 0.16f), colour::steel, Vec3(0, 0.006f, 0.08f));
    k.box(cover, Vec3(0.016f, 0.012f, 0.014f), colour::polymer, Vec3(0, 0.016f, 0.0f));   // rear sight
    k.tube(model, 0.034f, 0.22f, colour::polymer, Vec3(0, 0.006f, 0.25f));                   // heat shield
    for (int i = 0; i < 6; ++i)
        k.tube(model, 0.035f, 0.008f, colour::steel, Vec3(0, 0.006f, 0.16f + 0.036f * static_cast<float>(i)));
    k.tube(model, 0.016f, 0.1f, colour::steel, Vec3(0, 0.006f, 0.41f));                     // barrel
    k.tube(model, 0.024f, 0.04f, colour::blued, Vec3(0, 0.006f, 0.47f));                     // flash hider
    k.box(model, Vec3(0.006f, 0.04f, 0.008f), colour::blued, Vec3(0, 0.035f, 0.36f));         // front sight
    k.box(model, Vec3(0.012f, 0.04f, 0.1f), colour::polymer, Vec3(0, 0.06f, 0.1f));          // carry handle
    // Folded bipod legs under the barrel.
    k.box(model, Vec3(0.006f, 0.006f, 0.18f), colour::steel, Vec3(0.012f, -0.016f, 0.3f));
    k.box(model, Vec3(0.006f, 0.006f, 0.18f), colour::steel, Vec3(-0.012f, -0.016f, 0.3f));
    k.box(model, Vec3(0.034f, 0.06f, 0.2f), colour::polymer, Vec3(0, -0.01f, -0.22f), Vec3(-4, 0, 0));  // stock
    rifleGrip(k, model, colour::polymer, -0.08f);
    // The ammunition box on the left and the belt rising out of it into the feed tray.
    GameObject& ammoBox = k.part(model, "AmmoBox", Vec3(-0.06f, -0.07f, 0.04f));
    k.box(ammoBox, Vec3(0.06f, 0.08f, 0.11f), colour::olive, Vec3(0.f));
    k.box(ammoBox, Vec3(0.062f, 0.008f, 0.112f), colour::steel, Vec3(0, 0.042f, 0));
    p.magazine = &ammoBox;
    GameObject& belt = k.part(model, "Belt", Vec3(-0.026f, 0.02f, 0.03f));
    for (int i = 0; i < 8; ++i) {
        // Round 8 sits at the feed tray, the tail drops back toward the box.
        const float s = static_cast<float>(7 - i);
        GameObject& round = k.part(belt, ("Round" + std::to_string(i + 1)).c_str(),
                                   Vec3(-0.008f * s, -0.011f * s - 0.0008f * s * s, 0), Vec3(0, 0, -6.f * s));
        k.tube(round, 0.009f, 0.03f, colour::brass, Vec3(0, 0, 0.004f));
        k.ball(round, Vec3(0.009f, 0.009f, 0.014f), colour::copper, Vec3(0, 0, 0.022f));
        k.box(round, Vec3(0.011f, 0.004f, 0.012f), colour::blued, Vec3(0, 0.004f, 0.0f));  // the link
        p.belt[static_cast<size_t>(i)] = &round;
    }
    k.hand(model, "SupportHand", Vec3(-0.004f, -0.04f, 0.2f), Vec3(10, 0, -70), -1);
    k.muzzle(p, model, Vec3(0, 0.006f, 0.5f));
    p.shellPort = &k.part(model, "ShellPos", Vec3(0.03f, -0.03f, 0.02f), Vec3(90, 0, 0));
    readyAndHide(k, model);
    // Each shot pulls the belt one link toward the gun.
    k.track("Fire", belt, {key(0), key(0.5f, {0.006f, 0.007f, 0}), key(1)});
    k.track("Fire", model, {key(0), key(0.2f, {0.001f, 0.003f, -0.008f}, {-2, 0, 0}), key(1)});
    // The full reload: cover up, box and belt out and in, cover down, a rack of the handle.
    auto coverWork = [&](const char* clip, float open, float close) {
        k.track(clip, cover, {key(0), key(open, {0, 0, 0}, {-75, 0, 0}), key(close, {0, 0, 0}, {-75, 0, 0}),
                                     key(close + 0.08f), key(1)});
        k.track(clip, model, {key(0), key(0.12f, {0.01f, -0.02f, 0}, {10, 10, -18}), key(0.88f, {0.01f, -0.02f, 0}, {10, 10, -18}),
                                     key(1)});
    };
    coverWork("Reload", 0.12f, 0.7f);
    k.track("Reload", ammoBox, {key(0), key(0.25f), key(0.4f, {-0.02f, -0.15f, 0}), key(0.55f, {-0.02f, -0.15f, 0}), key(0.65f), key(1)});
    k.track("Reload", belt, {key(0), key(0.25f), key(0.4f, {-0.03f, -0.12f, 0}), key(0.55f, {-0.03f, -0.12f, 0}), key(0.68f), key(1)});
    coverWork("Reload2", 0.15f, 0.65f);
    k.track("Reload2", belt, {key(0), key(0.3f), key(0.45f, {-0.01f, -0.02f, 0}), key(0.6f), key(1)});
}

void twinLauncher(Kit& k, WeaponParts& p) {
    GameObject& model = *p.model;
    k.box(model, Vec3(0.06f, 0.07f, 0.09f), colour::steel, Vec3(0, -0.004f, -0.01f));      // action
    k.box(model, Vec3(0.044f, 0.07f, 0.22f), colour::wood, Vec3(0, -0.04f, -0.17f), Vec3(-12, 0, 0));  // stock
    k.box(model, Vec3(0.046f, 0.09f, 0.02f), colour::polymer, Vec3(0, -0.064f, -0.28f), Vec3(-12, 0, 0));
    rifleGrip(k, model, colour::wood, -0.07f);
    // The barrels on their hinge: they tip down to open the breech.
    GameObject& barrels = k.part(model, "Barrels", Vec3(0, -0.02f, 0.035f));
    for (float x : {-0.017f, 0.017f}) {
        k.tube(barrels, 0.032f, 0.32f, colour::blued, Vec3(x, 0.03f, 0.16f));
        k.tube(barrels, 0.026f, 0.004f, colour::polymer, Vec3(x, 0.03f, 0.321f));  // the bore's dark mouth
    }
    k.box(barrels, Vec3(0.012f, 0.008f, 0.3f), colour::steel, Vec3(0, 0.05f, 0.16f));         // top rib
    k.box(barrels, Vec3(0.05f, 0.03f, 0.14f), colour::wood, Vec3(0, 0.002f, 0.09f));           // fore-end
    k.box(barrels, Vec3(0.008f, 0.012f, 0.008f), colour::brass, Vec3(0, 0.058f, 0.3f));        // front bead
    GameObject& shellL = k.part(barrels, "ShellLeft", Vec3(-0.017f, 0.03f, 0.002f));
    k.tube(shellL, 0.029f, 0.006f, colour::brass, Vec3(0.f));
    GameObject& shellR = k.part(barrels, "ShellRight", Vec3(0.017f, 0.03f, 0.002f));
    k.tube(shellR, 0.029f, 0.006f, colour::brass, Vec3(0.f));
    p.shellLeft = &shellL;
    p.shellRight = &shellR;
    k.hand(barrels, "SupportHand", Vec3(-0.004f, -0.02f, 0.1f), Vec3(10, 0, -70), -1);
    GameObject& left = k.part(barrels, "MuzzleLeft", Vec3(-0.017f, 0.03f, 0.33f));
    GameObject& right = k.part(barrels, "MuzzleRight", Vec3(0.017f, 0.03f, 0.33f));
    p.muzzle = &left;
    p.muzzle2 = &right;
    readyAndHide(k, model);
    k.track("Fire", model, {key(0), key(0.12f, {0, 0.014f, -0.04f}, {-12, 0, 0}), key(1)});
    // Break open, tip the gun up so the casings fall, load, snap shut.
    auto breakOpen = [&](const char* clip) {
        k.track(clip, barrels, {key(0), key(0.15f, {0, 0, 0}, {38, 0, 0}), key(0.82f, {0, 0, 0}, {38, 0, 0}), key(0.9f), key(1)});
        k.track(clip, model, {key(0), key(0.15f, {0, 0.01f, 0}, {-10, 0, -15}), key(0.3f, {0, 0.01f, 0}, {-18, 0, -15}),
                                     key(0.82f, {0, 0.01f, 0}, {-6, 0, -15}), key(1)});
    };
    breakOpen("Reload");
    breakOpen("Reload2");
}

void rocketLauncher(Kit& k, WeaponParts& p) {
    GameObject& model = *p.model;
    k.tube(model, 0.056f, 0.7f, colour::olive, Vec3(0, 0.02f, 0.05f));                      // the tube
    k.tube(model, 0.07f, 0.1f, colour::polymer, Vec3(0, 0.02f, -0.32f));                    // rear blast cone
    k.tube(model, 0.06f, 0.02f, colour::polymer, Vec3(0, 0.02f, 0.39f));                    // front ring
    k.tube(model, 0.062f, 0.12f, colour::wood, Vec3(0, 0.02f, 0.0f));                       // heat guard
    k.box(model, Vec3(0.03f, 0.045f, 0.08f), colour::polymer, Vec3(-0.05f, 0.04f, 0.02f));  // optical sight
    k.tube(model, 0.024f, 0.01f, colour::glass.glowing(0.2f), Vec3(-0.05f, 0.045f, 0.064f));
    rifleGrip(k, model, colour::polymer, 0.04f);
    k.box(model, Vec3(0.024f, 0.07f, 0.03f), colour::polymer, Vec3(0, -0.04f, 0.2f));        // front grip
    k.hand(model, "SupportHand", Vec3(0, -0.05f, 0.2f), Vec3(0, 0, 0), -1);
    GameObject& rocket = k.part(model, "Rocket", Vec3(0, 0.02f, 0.4f));
    k.tube(rocket, 0.04f, 0.08f, colour::olive, Vec3(0, 0, 0.02f));
    k.ball(rocket, Vec3(0.085f, 0.085f, 0.13f), colour::warhead, Vec3(0, 0, 0.1f));
    k.ball(rocket, Vec3(0.03f, 0.03f, 0.06f), colour::warhead, Vec3(0, 0, 0.17f));
    k.tube(rocket, 0.01f, 0.02f, colour::shellRed, Vec3(0, 0, 0.2f));
    p.rocket = &rocket;
    p.launchPoint = &k.part(model, "LaunchPoint", Vec3(0, 0.02f, 0.46f));
    p.muzzle = &k.part(model, "Muzzle", Vec3(0, 0.02f, 0.42f));
    readyAndHide(k, model);
    k.track("Fire", model, {key(0), key(0.1f, {0, 0.02f, -0.06f}, {-8, 0, 0}), key(1)});
    // The tube comes down off the shoulder, a rocket is pushed in from the front, up again.
    k.track("Reload", model, {key(0), key(0.2f, {-0.03f, -0.06f, 0}, {18, 15, -10}), key(0.8f, {-0.03f, -0.06f, 0}, {18, 15, -10}), key(1)});
    k.track("Reload", rocket, {key(0, {0, -0.1f, 0.3f}), key(0.5f, {0, -0.05f, 0.16f}), key(0.65f), key(1)});
}

void torch(Kit& k, WeaponParts& p) {
    GameObject& model = *p.model;
    k.tube(model, 0.036f, 0.22f, colour::polymer, Vec3(0, 0, 0.02f));                      // body
    for (int i = 0; i < 6; ++i) k.tube(model, 0.038f, 0.006f, colour::steel, Vec3(0, 0, -0.06f + 0.02f * static_cast<float>(i)));
    k.tube(model, 0.052f, 0.05f, colour::polymer, Vec3(0, 0, 0.15f));                       // head
    k.tube(model, 0.054f, 0.008f, colour::steel, Vec3(0, 0, 0.176f));                       // bezel
    k.tube(model, 0.046f, 0.004f, model::Paint{{1.f, 0.97f, 0.85f, 1.f}, 0.2f}.glowing(1.6f), Vec3(0, 0, 0.18f));
    k.box(model, Vec3(0.01f, 0.006f, 0.016f), colour::steel, Vec3(0, 0.02f, 0.09f));         // switch
    k.hand(model, "Hand", Vec3(0, -0.005f, 0.0f), Vec3(-90, 0, 0), 1);
    p.lamp = &k.part(model, "Lamp", Vec3(0, 0, 0.19f));
    readyAndHide(k, model);
    k.track("Idle", model, {key(0), key(0.5f, {0, 0.004f, 0}, {-1.5f, 0, 0}), key(1)});
    k.track("Swing1", model, {key(0), key(0.25f, {0.02f, 0.06f, -0.04f}, {-40, 0, -20}), key(0.45f, {-0.03f, -0.03f, 0.1f}, {45, 0, 15}),
                                     key(0.7f, {-0.02f, -0.02f, 0.04f}, {20, 0, 5}), key(1)});
    k.track("Swing2", model, {key(0), key(0.25f, {0.06f, 0.02f, -0.02f}, {0, 50, -10}), key(0.45f, {-0.08f, 0.0f, 0.08f}, {0, -55, 10}),
                                     key(0.7f, {-0.04f, 0, 0.03f}, {0, -20, 0}), key(1)});
}

}  // namespace

// ---- The table of builders ----

namespace {

void buildFor(Kit& k, WeaponParts& p, const roster::WeaponRecord& rec) {
    switch (rec.index) {
        case 0: servicePistol(k, p); break;
        case 1: compactSmg(k, p); break;
        case 2: rifle(k, p, false); break;
        case 3: pumpShotgun(k, p); break;
        case 4: boltSniper(k, p); break;
        case 5: twinPistols(k, p); break;
        case 6: rifle(k, p, true); break;
        case 7: rotaryMinigun(k, p); break;
        case 8: fists(k, p); break;
        case 9: beltMachineGun(k, p); break;
        case 10: twinLauncher(k, p); break;
        case 11: rocketLauncher(k, p); break;
        case 12: torch(k, p); break;
        default: rifle(k, p, false); break;
    }
}

}  // namespace

WeaponParts buildHeldWeapon(World& w, GameObject& weapon, const roster::WeaponRecord& rec) {
    Kit k{w};
    k.poses = &weapon.addComponent<ClipPoses>();
    WeaponParts p;
    // Between the weapon and its model, the hands' cant and lag.
    GameObject& hands = k.part(weapon, "Hands");
    WeaponSway& sway = hands.addComponent<WeaponSway>();
    sway.hipCant = rec.kind == roster::Kind::FistWeapon || rec.kind == roster::Kind::Akimbo ? Vec3(0.f) : Vec3(-2, -9, -4);
    sway.hipPosition = rec.normalposition;
    sway.aimPosition = rec.aimposition;
    p.model = &k.part(hands, "Model");
    k.cacheKey = "Held/" + std::string(rec.objectName);
    buildFor(k, p, rec);
    k.finish();
    return p;
}

GameObject& buildWeaponModel(World& w, GameObject& parent, const roster::WeaponRecord& rec, int layer) {
    Kit k{w, layer};
    k.arms = false;
    WeaponParts p;
    p.model = &k.part(parent, "Model");
    k.cacheKey = "Shown/" + std::string(rec.objectName);
    buildFor(k, p, rec);
    k.finish();
    // On display the loading shell has nothing to show.
    if (p.handShell) p.handShell->setActive(false);
    return *p.model;
}

std::pair<float, float> modelExtentAlongZ(GameObject& model) {
    float lo = 1e9f, hi = -1e9f;
    const Mat4 toModel = model.transform().worldToLocalMatrix();
    for (MeshRenderer* m : model.getComponentsInChildren<MeshRenderer>(true)) {
        // The corners of the drawn mesh's bounds, carried into the model's frame.
        const Mat4 toHere = toModel * m->transform().localToWorldMatrix();
        const std::shared_ptr<const Mesh>& mesh = m->drawnMesh();
        const Vec3 lo3 = mesh->boundsMin(), hi3 = mesh->boundsMax();
        for (int c = 0; c < 8; ++c) {
            const Vec3 corner((c & 1) ? hi3.x : lo3.x, (c & 2) ? hi3.y : lo3.y, (c & 4) ? hi3.z : lo3.z);
            const float z = (toHere * Vec4(corner, 1.f)).z;
            lo = std::min(lo, z);
            hi = std::max(hi, z);
        }
    }
    return lo < hi ? std::pair{hi - lo, (hi + lo) * 0.5f} : std::pair{1.f, 0.f};
}

// ---- The hand-off objects ----

void buildThrowerModel(World& w, GameObject& thrower, float release) {
    Kit k{w};
    k.cacheKey = "HandOff/Thrower";
    k.poses = &thrower.addComponent<ClipPoses>();
    GameObject& arm = k.hand(thrower, "ThrowingHand", Vec3(0.02f, -0.02f, 0.02f), Vec3(-60, 0, 0), 1);
    GameObject& grenade = k.part(arm, "Grenade", Vec3(0, 0.03f, 0.015f));
    k.ball(grenade, Vec3(0.05f, 0.06f, 0.05f), colour::olive, Vec3(0.f));
    k.tube(grenade, 0.02f, 0.02f, colour::steel, Vec3(0, 0.035f, 0), Vec3(-90, 0, 0));
    k.box(grenade, Vec3(0.008f, 0.05f, 0.006f), colour::steel, Vec3(0.014f, 0.012f, 0), Vec3(0, 0, -10));  // the lever
    // Wind up behind the head, swing over and let go, follow through.
    k.track("throwAnim", arm,
                   {key(0, {0, -0.08f, -0.04f}, {20, 0, 0}), key(0.25f), key(0.55f, {0.02f, 0.1f, -0.12f}, {-70, 0, 10}),
                    key(release, {-0.02f, 0.06f, 0.12f}, {50, 0, -5}), key(1, {-0.04f, -0.1f, 0.06f}, {70, 0, -10})});
    k.track("throwAnim", grenade, {key(0), key(release - 0.02f), key(std::min(1.f, release + 0.08f), {0, 0.2f, 0.6f})});
    k.finish();
}

void buildKnifeModel(World& w, GameObject& knife) {
    Kit k{w};
    k.cacheKey = "HandOff/Knife";
    k.poses = &knife.addComponent<ClipPoses>();
    GameObject& hand = k.hand(knife, "KnifeHand", Vec3(0.03f, -0.02f, 0.0f), Vec3(-80, 0, 0), 1);
    GameObject& blade = k.part(hand, "Blade", Vec3(0, 0.03f, 0.0f));
    k.box(blade, Vec3(0.014f, 0.02f, 0.016f), colour::polymer, Vec3(0, 0, 0));             // guard
    k.box(blade, Vec3(0.004f, 0.11f, 0.022f), colour::blade, Vec3(0, 0.065f, 0.002f));     // the blade
    k.box(blade, Vec3(0.0045f, 0.03f, 0.012f), colour::blade, Vec3(0, 0.12f, -0.002f), Vec3(25, 0, 0));  // its point
    k.track("KnifeAttack", hand, {key(0, {0.02f, -0.05f, -0.05f}, {-10, 0, 0}), key(0.3f, {0.01f, 0, -0.04f}, {-20, 0, 0}),
                                         key(0.5f, {-0.04f, 0.02f, 0.14f}, {10, 0, -10}), key(0.75f, {-0.02f, 0.01f, 0.06f}),
                                         key(1, {0.02f, -0.06f, -0.04f})});
    k.finish();
}

void buildHatchetModel(World& w, GameObject& melee) {
    Kit k{w};
    k.cacheKey = "HandOff/Hatchet";
    k.poses = &melee.addComponent<ClipPoses>();
    GameObject& hand = k.hand(melee, "HatchetHand", Vec3(0.04f, -0.03f, 0.0f), Vec3(-60, 0, 0), 1);
    GameObject& hatchet = k.part(hand, "Hatchet", Vec3(0, 0.0f, 0.0f));
    k.box(hatchet, Vec3(0.018f, 0.26f, 0.022f), colour::wood, Vec3(0, 0.08f, 0));
    k.box(hatchet, Vec3(0.012f, 0.05f, 0.08f), colour::steel, Vec3(0, 0.19f, 0.03f));
    k.box(hatchet, Vec3(0.006f, 0.055f, 0.012f), colour::blade, Vec3(0, 0.19f, 0.072f));   // the edge
    k.track("MeleeAttack", hand, {key(0, {0.04f, 0.06f, -0.06f}, {-50, 0, 30}), key(0.3f, {0.05f, 0.08f, -0.06f}, {-70, 0, 35}),
                                         key(0.5f, {-0.08f, -0.06f, 0.1f}, {40, 0, -20}), key(0.75f, {-0.1f, -0.1f, 0.06f}, {60, 0, -25}),
                                         key(1, {0, -0.12f, 0})});
    k.track("MeleeAttack2", hand, {key(0, {0.1f, 0, -0.04f}, {-20, 70, 0}), key(0.3f, {0.12f, 0, -0.05f}, {-20, 80, 0}),
                                          key(0.5f, {-0.1f, 0, 0.1f}, {-20, -60, 0}), key(0.75f, {-0.14f, -0.02f, 0.05f}, {-20, -80, 0}),
                                          key(1, {0, -0.12f, 0})});
    k.finish();
}

// ---- The grenade and the rocket in the world ----

void buildGrenadeLook(World& w, GameObject& grenade) {
    Kit k{w, grenade.layer()};
    k.cacheKey = "World/Grenade";
    k.ball(grenade, Vec3(0.07f, 0.085f, 0.07f), colour::olive, Vec3(0.f));
    for (int i = 0; i < 3; ++i) k.tube(grenade, 0.072f, 0.004f, colour::olive.tint(Vec4(0.2f, 0.23f, 0.14f, 1.f)), Vec3(0, -0.02f + 0.02f * static_cast<float>(i), 0), Vec3(-90, 0, 0));
    k.tube(grenade, 0.024f, 0.022f, colour::steel, Vec3(0, 0.05f, 0), Vec3(-90, 0, 0));
    k.box(grenade, Vec3(0.01f, 0.06f, 0.008f), colour::steel, Vec3(0.02f, 0.02f, 0), Vec3(0, 0, -12));
    k.finish();
}

void buildRocketLook(World& w, GameObject& rocket) {
    Kit k{w, rocket.layer()};
    k.cacheKey = "World/Rocket";
    k.tube(rocket, 0.045f, 0.32f, colour::olive, Vec3(0, 0, -0.06f));
    k.ball(rocket, Vec3(0.085f, 0.085f, 0.14f), colour::warhead, Vec3(0, 0, 0.14f));
    k.ball(rocket, Vec3(0.03f, 0.03f, 0.07f), colour::warhead, Vec3(0, 0, 0.22f));
    for (int i = 0; i < 4; ++i)
        k.box(rocket, Vec3(0.004f, 0.07f, 0.06f), colour::steel, Vec3(0, 0, -0.2f), Vec3(0, 0, 45.f + 90.f * static_cast<float>(i)));
    k.finish();
}

}  // namespace content
