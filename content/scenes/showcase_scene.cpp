/*
 * Builds a small demo yard out of primitives and props, with a HUD, a flying camera and a
 * hand-held gun, and supplies the behaviours that keep it moving. buildShowcaseScene sets the fog
 * and sky, then builds the HUD, the level and the player's view in that order. The HUD has to come
 * first because the coloured lamps made for the level register their lights and bulbs with it,
 * which is how its button can switch them. After that the behaviours run on their own: tracer guns
 * fire on a timer or a held button, and the HUD refreshes its readout, bar and ring.
 */
#include "content/scenes/showcase_scene.h"

#include <cmath>

#include "content/models/props.h"
#include "content/scenes/fly_camera.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/render/render_components.h"
#include "engine/render/render_settings.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "game/core/Layers.h"

namespace content {
namespace {

using namespace fl;

// A layer index, not a mask: the cameras shift 1 by it. The main camera leaves this layer out and
// the weapon camera draws nothing else, so whatever belongs to the hand-held gun has to be put on
// it.
constexpr int kWeaponLayer = Layers::WeaponView;

// Turns slowly about its own up axis.
class ShowcaseSpinner : public Behaviour<ShowcaseSpinner> {
public:
    float degreesPerSecond = 30.f;
    // Scaling by the frame time keeps the speed the same at any frame rate: at 45 degrees per
    // second a full turn takes 8 seconds.
    void update() override { transform().rotate(Vec3(0, degreesPerSecond * time().deltaTime(), 0)); }
    static void reflect(Reflector<ShowcaseSpinner>& r) { r.field("degreesPerSecond", &ShowcaseSpinner::degreesPerSecond); }
};

// Floats up and down around where it started (a lamp that moves its light across the floor).
class Bobber : public Behaviour<Bobber> {
public:
    // Height is the reach to either side of the start, and speed is in radians per second. The
    // defaults swing 0.8 m up and 0.8 m down, one cycle in about 5.2 seconds (2 pi / 1.2).
    float height = 0.8f, speed = 1.2f;
    // The resting point is taken once, so the object must be in place before start runs; update
    // overwrites any later move.
    void start() override { base_ = transform().position(); }
    // The position is worked out afresh from the clock instead of being added to, so no error
    // builds up over time.
    void update() override { transform().setPosition(base_ + Vec3(0, std::sin(time().time() * speed) * height, 0)); }
    static void reflect(Reflector<Bobber>& r) { r.field("height", &Bobber::height).field("speed", &Bobber::speed); }

private:
    Vec3 base_{0.f};
};

// Fires tracers along its forward, on a timer or while an input button is held: a line to the
// point hit, a muzzle flash and an impact glow for a moment, and a shot sound.
class TracerGun : public Behaviour<TracerGun> {
public:
    // The least time between shots. A shot waits for the first frame after it has run out, so 0.12
    // s at 60 frames a second becomes 8 frames, about 0.133 s.
    float interval = 0.7f;     // seconds between shots
    float range = 40.f;
    std::string button;        // empty: fires on its own
    float flashSize = 0.45f;   // metres across
    int shots = 0;

    // Creates what a shot shows and leaves it disabled, so nothing is seen until Fire sets the
    // display time. The layer and flashSize are read here once; set both before start runs.
    void start() override {
        line_ = &gameObject().addComponent<LineRenderer>();
        line_->width = 0.04f;
        line_->color = Vec4(1.f, 0.85f, 0.4f, 0.9f);
        line_->endColor = Vec4(1.f, 0.6f, 0.2f, 0.0f);
        line_->setEnabled(false);
        GameObject& flash = world().createObject("MuzzleFlash", &transform());
        // The flash takes the gun's layer so that the camera drawing the gun draws the flash too.
        flash.setLayer(gameObject().layer());
        flash.transform().setLocalPosition(Vec3(0, 0, 0.1f));
        flash_ = &flash.addComponent<Billboard>();
        flash_->size = Vec2(flashSize);
        flash_->color = Vec4(1.f, 0.75f, 0.35f, 1.f);
        flash_->setEnabled(false);
        // The impact glow has no parent, unlike the flash: it must stay at the point hit while the
        // gun moves and turns.
        GameObject& impact = world().createObject("Impact");
        impact_ = &impact.addComponent<Billboard>();
        impact_->size = Vec2(0.6f);
        impact_->color = Vec4(1.f, 0.9f, 0.6f, 0.9f);
        impact_->setEnabled(false);
        audio_ = &gameObject().addComponent<AudioSource>();
        audio_->playOnAwake = false;
        audio_->spatialBlend = 0.7f;
        // Without an audio system shot_ stays empty, and Fire then skips the sound.
        if (AudioSystem* as = world().service<AudioSystem>()) shot_ = as->clips().get("rifle_shot");
    }

    // Runs the two timers down, fires if wanted, then sets what is visible. Because the visibility
    // comes after Fire, a shot appears in the same frame it is fired.
    void update() override {
        cooldown_ -= time().deltaTime();
        shown_ -= time().deltaTime();
        bool wants = button.empty();
        // A gun with a button named stays silent when there is no input service; it does not fall
        // back to firing on its own.
        if (!button.empty())
            if (Input* in = world().service<Input>()) wants = in->getButton(button);
        if (wants && cooldown_ <= 0) Fire();
        bool visible = shown_ > 0;
        if (line_) line_->setEnabled(visible);
        // The flash goes out while 0.03 s of the shot's 0.07 s are left, so it lasts about 0.04 s
        // and the line and impact glow outlive it.
        if (flash_) flash_->setEnabled(shown_ > 0.03f);
        if (impact_) impact_->setEnabled(visible);
    }

    // Fires at once without looking at the cooldown, which update tests beforehand. A direct call
    // through the reflected operation therefore also shoots, and restarts the interval.
    void Fire() {
        cooldown_ = interval;
        shown_ = 0.07f;
        ++shots;
        Vec3 from = transform().position() + transform().forward() * 0.3f;
        // A little spread, so the tracers fan out like real bursts.
        Vec3 dir = glm::normalize(transform().forward() + transform().right() * random().range(-0.03f, 0.03f) +
                                  transform().up() * random().range(-0.02f, 0.02f));
        float dist = range;
        // Solves from.y + dir.y * t = 0 for the ground plane at y 0. From 1.7 m up with dir.y at
        // -0.1 the line ends after 17 m instead of 40. The threshold keeps level and rising shots
        // away from a division by nearly zero, and they run the full range.
        if (dir.y < -1e-3f) dist = std::min(dist, -from.y / dir.y);  // stops at the floor
        Vec3 to = from + dir * dist;
        if (line_) line_->setPositions({from, to});
        if (impact_) impact_->transform().setPosition(to);
        if (flash_) flash_->rotation = random().range(0.f, 90.f);
        if (audio_ && shot_) audio_->playOneShot(shot_, 0.5f);
    }

    static void reflect(Reflector<TracerGun>& r) {
        r.field("interval", &TracerGun::interval)
            .field("range", &TracerGun::range)
            .field("button", &TracerGun::button)
            .field("flashSize", &TracerGun::flashSize)
            .field("shots", &TracerGun::shots)
            .op("Fire", &TracerGun::Fire);
    }

private:
    // These point at components the gun does not own. They are null until start fills them, which
    // is why update and Fire test them before use.
    LineRenderer* line_ = nullptr;
    Billboard* flash_ = nullptr;
    Billboard* impact_ = nullptr;
    AudioSource* audio_ = nullptr;
    AudioClipPtr shot_;
    // The initial cooldown holds back the first shot for 0.4 s.
    float cooldown_ = 0.4f, shown_ = 0;
};

// The HUD's behaviour: the lights button, the readout, the animated health bar and reload ring.
class ShowcaseHud : public Behaviour<ShowcaseHud> {
public:
    int clicks = 0;
    // Has to agree with how the scene is built: lamps enabled, bulbs glowing and the button's
    // label reading "Lamps: on".
    bool lightsOn = true;
    // Filled in while the scene is built, the text and images by buildHud, the lights and bulbs by
    // lamp(). A handle may give null, so each one is tested at the point of use.
    Handle<Text> lightsLabel, info;
    Handle<Image> ring, health;
    std::vector<Handle<Light>> lamps;
    std::vector<Handle<MeshRenderer>> bulbs;

    // Reached by name from the button's onClick, so a rename must also be made in reflect and in
    // buildHud. Lights and bulbs are set from lightsOn rather than flipped one by one, so they
    // cannot drift out of step with each other.
    void ToggleLights() {
        ++clicks;
        lightsOn = !lightsOn;
        for (auto& l : lamps)
            if (Light* light = l.get()) light->setEnabled(lightsOn);
        // The factor 2 is the one lamp() uses, so switching back on restores the bulb's first
        // glow.
        for (auto& b : bulbs)
            if (MeshRenderer* m = b.get()) m->emission = lightsOn ? Vec3(m->color) * 2.f : Vec3(0.f);
        if (Text* t = lightsLabel.get()) t->text = lightsOn ? "Lamps: on" : "Lamps: off";
    }

    void update() override {
        // Unscaled time keeps the frame rate honest when game time is slowed or stopped.
        const float dt = time().unscaledDeltaTime();
        // The first sample is taken whole, later ones count for 5%: a single frame at 30 fps moves
        // a reading of 60 to 58.5. A frame time of zero is skipped, as it would divide by zero.
        if (dt > 0) fps_ = fps_ <= 0 ? 1.f / dt : glm::mix(fps_, 1.f / dt, 0.05f);
        // The ring fills from empty to full in 2.5 seconds, then starts again.
        if (Image* r = ring.get()) r->setFillAmount(std::fmod(time().time() * 0.4f, 1.f));
        // Swings between 0.10 and 1.0, a cycle of about 9 seconds; it is a display animation tied
        // to no real health.
        if (Image* h = health.get()) h->setFillAmount(0.55f + 0.45f * std::sin(time().time() * 0.7f));
        refresh_ -= dt;
        // The text is rebuilt twice a second, not every frame. refresh_ starts at 0, so the first
        // update already fills the empty label.
        if (refresh_ <= 0) {
            refresh_ = 0.5f;
            if (Text* t = info.get()) {
                const QualitySettings* q = world().service<QualitySettings>();
                t->text = str(saturatingInt(std::round(fps_)), " fps   ", world().objects().size(), " objects   quality ",
                              q ? q->current().name : "-");
            }
        }
    }

    static void reflect(Reflector<ShowcaseHud>& r) {
        r.field("clicks", &ShowcaseHud::clicks).field("lightsOn", &ShowcaseHud::lightsOn).op("ToggleLights", &ShowcaseHud::ToggleLights);
    }

private:
    float fps_ = 0, refresh_ = 0;
};

// ---- Builders ----

MeshRenderer& solid(World& w, const char* name, PrimitiveMesh mesh, Vec3 pos, Vec3 scale, Vec4 color, Transform* parent = nullptr) {
    // Position and scale are local: world values for a root object, relative to the parent
    // otherwise. The object gets a renderer and no collider, and its layer is left as created.
    GameObject& o = w.createObject(name, parent);
    o.transform().setLocalPosition(pos);
    o.transform().setLocalScale(scale);
    MeshRenderer& m = o.addComponent<MeshRenderer>();
    m.mesh = mesh;
    m.color = color;
    return m;
}

// Makes a glowing bulb that carries its own point light, so a Bobber on it moves both together.
// Registering the two with the HUD is what puts them under the lamps button; lights made any other
// way are not affected by it.
Light& lamp(World& w, ShowcaseHud& hud, const char* name, Vec3 pos, Vec4 color, float range, bool bob) {
    MeshRenderer& bulb = solid(w, name, PrimitiveMesh::Sphere, pos, Vec3(0.35f), color);
    bulb.emission = Vec3(color) * 2.f;
    Light& l = bulb.gameObject().addComponent<Light>();
    l.type = LightType::Point;
    l.color = color;
    l.intensity = 2.2f;
    l.range = range;
    if (bob) bulb.gameObject().addComponent<Bobber>();
    hud.lamps.emplace_back(&l);
    hud.bulbs.emplace_back(&bulb);
    return l;
}

Text& label(World& w, GameObject& parent, const char* name, const std::string& text, int size, TextAnchor align) {
    GameObject& o = w.createObject(name, &parent.transform());
    o.addComponent<RectTransform>().stretchToParent();
    Text& t = o.addComponent<Text>();
    t.text = text;
    t.fontSize = size;
    t.alignment = align;
    // Text must not catch the pointer, or it would take the clicks meant for the button under it.
    t.raycastTarget = false;
    return t;
}

// Offsets point inward from the anchor, so they are positive where the anchor is 0 and negative
// where it is 1. The image keeps its default pointer handling; callers turn it off for panels that
// should let clicks through.
GameObject& panel(World& w, GameObject& parent, const char* name, Vec2 anchor, Vec2 size, Vec2 offset, Vec4 color) {
    GameObject& o = w.createObject(name, &parent.transform());
    o.addComponent<RectTransform>().place(anchor, size, offset);
    Image& img = o.addComponent<Image>();
    img.color = color;
    return o;
}

void buildLevel(World& w, ShowcaseHud& hud) {
    const Vec4 concrete(0.40f, 0.41f, 0.43f, 1.f), wall(0.62f, 0.56f, 0.48f, 1.f), crate(0.62f, 0.44f, 0.25f, 1.f);
    solid(w, "Floor", PrimitiveMesh::Plane, Vec3(0.f), Vec3(6.f, 1.f, 6.f), concrete);
    // A walled yard 40 m across, open to the sky, with a gap to look out over the fog.
    solid(w, "WallNorth", PrimitiveMesh::Box, Vec3(0, 2, 20), Vec3(40, 4, 0.5f), wall);
    solid(w, "WallWest", PrimitiveMesh::Box, Vec3(-20, 2, 0), Vec3(0.5f, 4, 40), wall);
    // The east side is left open between z 0 and 12: this piece covers -20 to 0 and the next one
    // 12 to 20.
    solid(w, "WallEastNear", PrimitiveMesh::Box, Vec3(20, 2, -10), Vec3(0.5f, 4, 20), wall);
    solid(w, "WallEastFar", PrimitiveMesh::Box, Vec3(20, 2, 16), Vec3(0.5f, 4, 8), wall);

    const Vec3 crates[] = {{-6, 0.5f, 4}, {-5, 0.5f, 5.2f}, {-5.6f, 1.5f, 4.5f}, {5, 0.75f, 8}, {7, 0.5f, 2}, {-10, 1, 12}};
    int i = 0;
    for (Vec3 p : crates) {
        float s = p.y * 2.f;
        MeshRenderer& m = solid(w, "Crate", PrimitiveMesh::Box, p, Vec3(s), crate);
        m.transform().setEulerAngles(Vec3(0, 17.f * float(i++), 0));
    }
    for (int k = 0; k < 4; ++k)
        solid(w, "Pillar", PrimitiveMesh::Cylinder, Vec3(-9.f + 6.f * k, 2, 14), Vec3(0.9f, 2, 0.9f), Vec4(0.78f, 0.78f, 0.8f, 1.f));
    const Vec4 dummyColors[] = {{0.75f, 0.2f, 0.18f, 1}, {0.2f, 0.45f, 0.75f, 1}, {0.3f, 0.6f, 0.3f, 1}};
    // The count must match dummyColors, which is indexed by k.
    for (int k = 0; k < 3; ++k)
        solid(w, "Dummy", PrimitiveMesh::Capsule, Vec3(-2.f + 2.5f * k, 1, 9), Vec3(0.9f, 1, 0.9f), dummyColors[k]);
    solid(w, "BallRed", PrimitiveMesh::Sphere, Vec3(2.5f, 0.6f, 3), Vec3(1.2f), Vec4(0.85f, 0.25f, 0.2f, 1.f));
    solid(w, "BallChrome", PrimitiveMesh::Sphere, Vec3(-2.5f, 1.0f, 5), Vec3(2.f), Vec4(0.9f, 0.9f, 0.92f, 1.f));
    MeshRenderer& plinth = solid(w, "Plinth", PrimitiveMesh::Box, Vec3(0, 0.25f, 5), Vec3(1.4f, 0.5f, 1.4f), Vec4(0.3f, 0.3f, 0.34f, 1.f));
    MeshRenderer& spin = solid(w, "Spinner", PrimitiveMesh::Box, Vec3(0, 1.3f, 5), Vec3(0.9f), Vec4(0.95f, 0.75f, 0.2f, 1.f));
    spin.transform().setEulerAngles(Vec3(35, 0, 35));
    spin.gameObject().addComponent<ShowcaseSpinner>().degreesPerSecond = 45.f;
    (void)plinth;
    // Glass: transparent surfaces blend over what lies behind them.
    solid(w, "GlassPane", PrimitiveMesh::Box, Vec3(3.5f, 1.5f, 6), Vec3(2.5f, 3, 0.1f), Vec4(0.5f, 0.8f, 1.f, 0.3f));
    solid(w, "GlassBall", PrimitiveMesh::Sphere, Vec3(6, 1.2f, 5), Vec3(1.6f), Vec4(0.4f, 1.f, 0.6f, 0.45f));

    lamp(w, hud, "LampRed", Vec3(-6, 2.8f, 6), Vec4(1.f, 0.35f, 0.25f, 1.f), 9.f, false);
    lamp(w, hud, "LampBlue", Vec3(4, 2.2f, 9), Vec4(0.3f, 0.55f, 1.f, 1.f), 9.f, true);
    lamp(w, hud, "LampGreen", Vec3(0, 2.5f, 12), Vec4(0.4f, 1.f, 0.45f, 1.f), 8.f, false);

    // The sun is not handed to the HUD, so the yard stays lit when the lamps are switched off.
    GameObject& sun = w.createObject("Sun");
    sun.transform().setEulerAngles(Vec3(48, -35, 0));
    Light& sunLight = sun.addComponent<Light>();
    sunLight.color = Vec4(1.f, 0.94f, 0.82f, 1.f);
    sunLight.intensity = 1.1f;

    // The props, on show along the near half of the yard.
    props::container(w, Vec3(-15, 0, -8), 90, props::kContainerRed);
    props::container(w, Vec3(-15, 0, -14.5f), 92, props::kContainerBlue);
    props::container(w, Vec3(-15, 2.6f, -11), 88, props::kContainerGreen);
    props::vehicle(w, Vec3(11, 0, -7), -30, props::Vehicle::Sedan, props::kVehicleRed);
    props::vehicle(w, Vec3(15, 0, -13), 10, props::Vehicle::Pickup, props::kVehicleSand);
    props::vehicle(w, Vec3(6, 0, -16), 95, props::Vehicle::Truck, props::kVehicleOlive);
    props::sandbags(w, Vec3(-4, 0, -4), 0, 3.f, 3);
    props::sandbags(w, Vec3(-6.2f, 0, -5.5f), 70, 2.2f, 3);
    props::barrier(w, Vec3(3, 0, -4), 0);
    props::barrier(w, Vec3(5.1f, 0, -4.2f), -8);
    const props::Barrel barrels[] = {props::Barrel::Red, props::Barrel::Blue, props::Barrel::Rusty, props::Barrel::Explosive};
    for (int k = 0; k < 4; ++k)
        props::barrel(w, Vec3(-9.f + 0.7f * float(k), 0, -3.5f + 0.2f * float(k % 2)), 30.f * float(k), barrels[k]);
    props::crate(w, Vec3(-10, 0, -6), 10);
    props::crate(w, Vec3(-10.2f, 1, -6.1f), 35);
    props::crate(w, Vec3(-8.6f, 0, -6.5f), 0, props::Crate::Military);
    props::crate(w, Vec3(-8.6f, 0.6f, -6.5f), 5, props::Crate::Ammo);
    props::fence(w, Vec3(0, 0, -19.5f), 0, 18.f, props::Fence::Wooden);
    props::fence(w, Vec3(-10, 0, -19.5f), 0, 2.f, props::Fence::Chainlink, 2.2f);
    props::wall(w, Vec3(8, 0, -19.7f), 0, Vec3(7.f, 3.2f, 0.3f),
                {{props::Opening::Door, -1.8f, 1.1f, 2.2f}, {props::Opening::Window, 1.4f, 1.6f, 1.2f, 0.9f}}, "Untagged");
    props::lamp(w, Vec3(-2, 0, -14), 180, props::Lamp::Street);
    // The position set afterwards replaces the one passed in, lifting the lamp to 2.6 m.
    props::lamp(w, Vec3(4, 0, -19.4f), 0, props::Lamp::Wall).transform().setPosition(Vec3(6.2f, 2.6f, -19.5f));
    props::lamp(w, Vec3(18, 0, -18), -135, props::Lamp::Flood);

    GameObject& turret = w.createObject("Turret");
    turret.transform().setPosition(Vec3(-12, 1.2f, 2));
    turret.transform().setEulerAngles(Vec3(0, 70, 0));
    // The body reaches from 0.75 m behind the turret's origin to 0.15 m ahead of it, so tracers,
    // which start 0.3 m ahead, begin outside it.
    solid(w, "Body", PrimitiveMesh::Box, Vec3(0, 0, -0.3f), Vec3(0.5f, 0.5f, 0.9f), Vec4(0.25f, 0.27f, 0.3f, 1.f), &turret.transform());
    // With no button set, this gun fires on its own at the default interval.
    turret.addComponent<TracerGun>();
}

void buildPlayerView(World& w) {
    GameObject& cam = w.createObject("MainCamera");
    cam.tag = "MainCamera";
    cam.transform().setPosition(Vec3(0, 1.7f, -10));
    cam.transform().setEulerAngles(Vec3(6, 0, 0));
    Camera& main = cam.addComponent<Camera>();
    main.fieldOfView = 65.f;
    main.cullingMask = ~(1 << kWeaponLayer);
    cam.addComponent<FlyCamera>();
    cam.addComponent<AudioListener>();

    // The weapon draws over the world with its own narrower view, so it never clips into walls.
    GameObject& weaponCam = w.createObject("WeaponCamera", &cam.transform());
    Camera& wc = weaponCam.addComponent<Camera>();
    wc.depth = 1.f;
    // Keeps the picture the main camera has drawn and clears its depth, so the gun is drawn over
    // walls that stand nearer than it. This needs the weapon camera to draw second, which is what
    // its depth of 1 is for.
    wc.clearFlags = CameraClear::DepthOnly;
    wc.fieldOfView = 50.f;
    wc.nearClipPlane = 0.02f;
    wc.cullingMask = 1 << kWeaponLayer;
    GameObject& gun = w.createObject("Weapon", &weaponCam.transform());
    gun.setLayer(kWeaponLayer);
    gun.transform().setLocalPosition(Vec3(0.24f, -0.22f, 0.62f));
    // solid() does not set a layer, so each part is moved to the weapon layer here; a part left
    // out would be missed by the weapon camera and drawn by the main one.
    for (auto* part : {&solid(w, "Receiver", PrimitiveMesh::Box, Vec3(0, 0, 0), Vec3(0.07f, 0.09f, 0.3f), Vec4(0.42f, 0.45f, 0.5f, 1.f), &gun.transform()),
                       &solid(w, "Barrel", PrimitiveMesh::Cylinder, Vec3(0, 0.02f, 0.25f), Vec3(0.03f, 0.12f, 0.03f), Vec4(0.25f, 0.26f, 0.28f, 1.f), &gun.transform()),
                       &solid(w, "Grip", PrimitiveMesh::Box, Vec3(0, -0.09f, -0.06f), Vec3(0.06f, 0.14f, 0.07f), Vec4(0.35f, 0.25f, 0.15f, 1.f), &gun.transform())})
        part->gameObject().setLayer(kWeaponLayer);
    // The cylinder's length runs along its y axis, and the quarter turn lays it along the gun's
    // forward. The lookup goes by object names, so renaming any object on this path means changing
    // the string too.
    w.find("MainCamera/WeaponCamera/Weapon/Barrel")->transform().setLocalEulerAngles(Vec3(90, 0, 0));
    GameObject& muzzle = w.createObject("Muzzle", &gun.transform());
    muzzle.setLayer(kWeaponLayer);
    muzzle.transform().setLocalPosition(Vec3(0, 0.02f, 0.4f));
    // The settings are made right after the component is added because TracerGun reads flashSize
    // in its start.
    muzzle.addComponent<TracerGun>().button = "Fire1";
    muzzle.getComponent<TracerGun>()->interval = 0.12f;
    muzzle.getComponent<TracerGun>()->flashSize = 0.16f;
}

// Hands the HUD behaviour back through hudOut, since buildLevel needs it to register the lamps.
// The component belongs to the canvas object, not to the caller.
void buildHud(World& w, ShowcaseHud*& hudOut) {
    GameObject& canvas = w.createObject("Hud");
    canvas.addComponent<Canvas>();
    ShowcaseHud& hud = canvas.addComponent<ShowcaseHud>();
    hudOut = &hud;

    GameObject& title = panel(w, canvas, "TitleBar", Vec2(0, 0), Vec2(420, 64), Vec2(226, 48), Vec4(0.05f, 0.07f, 0.1f, 0.55f));
    label(w, title, "Title", "FIRELINE  showcase", 28, TextAnchor::MiddleCenter);
    GameObject& infoBox = panel(w, canvas, "InfoBar", Vec2(0, 0), Vec2(420, 30), Vec2(226, 98), Vec4(0.05f, 0.07f, 0.1f, 0.4f));
    hud.info = &label(w, infoBox, "Info", "", 16, TextAnchor::MiddleCenter);

    GameObject& button = panel(w, canvas, "LightsButton", Vec2(1, 0), Vec2(200, 56), Vec2(-130, 50), Vec4(0.16f, 0.42f, 0.75f, 0.9f));
    button.addComponent<Button>().onClick.addOperation(canvas, "ShowcaseHud", "ToggleLights");
    hud.lightsLabel = &label(w, button, "Label", "Lamps: on", 22, TextAnchor::MiddleCenter);

    GameObject& fogBox = panel(w, canvas, "FogSlider", Vec2(1, 0), Vec2(200, 24), Vec2(-130, 104), Vec4(0.1f, 0.12f, 0.16f, 0.8f));
    Slider& fog = fogBox.addComponent<Slider>();
    fog.setRange(0.f, 0.08f);
    // Must equal the fog density buildShowcaseScene sets, or the slider's knob would not show the
    // real value. Setting it without notifying leaves the render settings untouched.
    fog.setValueWithoutNotify(0.025f);
    // The world is captured by reference and must outlive the slider. The settings are looked up
    // at each change, so a missing service just makes the slider do nothing.
    fog.onValueChanged.addListener([&w](float v) {
        if (RenderSettings* rs = w.service<RenderSettings>()) rs->fogDensity = v;
    });
    GameObject& fogLabel = panel(w, canvas, "FogLabel", Vec2(1, 0), Vec2(200, 20), Vec2(-130, 130), Vec4(0, 0, 0, 0));
    fogLabel.getComponent<Image>()->raycastTarget = false;
    label(w, fogLabel, "Text", "fog density", 15, TextAnchor::MiddleCenter);

    // Crosshair.
    for (Vec2 size : {Vec2(18, 2), Vec2(2, 18)}) {
        GameObject& c = panel(w, canvas, "Crosshair", Vec2(0.5f), size, Vec2(0.f), Vec4(1.f, 1.f, 1.f, 0.85f));
        // The crosshair must not catch the pointer in the middle of the screen.
        c.getComponent<Image>()->raycastTarget = false;
    }

    GameObject& healthBack = panel(w, canvas, "HealthBack", Vec2(0, 1), Vec2(300, 22), Vec2(176, -40), Vec4(0.f, 0.f, 0.f, 0.5f));
    GameObject& healthBar = panel(w, healthBack, "HealthFill", Vec2(0.5f), Vec2(296, 18), Vec2(0.f), Vec4(0.35f, 0.85f, 0.35f, 0.95f));
    Image& hb = *healthBar.getComponent<Image>();
    // The fill amount the HUD sets each frame shows only on an image of the filled type.
    hb.type = ImageType::Filled;
    hb.fillMethod = FillMethod::Horizontal;
    hud.health = &hb;
    GameObject& healthText = panel(w, canvas, "HealthLabel", Vec2(0, 1), Vec2(300, 22), Vec2(176, -66), Vec4(0, 0, 0, 0));
    label(w, healthText, "Text", "HEALTH", 15, TextAnchor::MiddleLeft);

    GameObject& ringBack = panel(w, canvas, "ReloadRing", Vec2(1, 1), Vec2(84, 84), Vec2(-70, -70), Vec4(0.f, 0.f, 0.f, 0.35f));
    GameObject& ringFill = panel(w, ringBack, "Fill", Vec2(0.5f), Vec2(76, 76), Vec2(0.f), Vec4(1.f, 0.8f, 0.25f, 0.9f));
    Image& rf = *ringFill.getComponent<Image>();
    rf.type = ImageType::Filled;
    rf.fillMethod = FillMethod::Radial360;
    rf.fillOrigin = 2;
    hud.ring = &rf;

    GameObject& help = panel(w, canvas, "Help", Vec2(0, 1), Vec2(640, 24), Vec2(676, -28), Vec4(0, 0, 0, 0));
    help.getComponent<Image>()->raycastTarget = false;
    label(w, help, "Text", "WASD move · mouse look · Space/C up/down · Shift fast · LMB fire · Esc cursor · ` console", 15,
          TextAnchor::MiddleLeft);
}

}  // namespace

void buildShowcaseScene(World& w) {
    if (RenderSettings* rs = w.service<RenderSettings>()) {
        rs->fog = true;
        rs->fogDensity = 0.025f;
        rs->fogColor = Vec4(0.66f, 0.73f, 0.80f, 1.f);
        // The horizon shares the fog's colour, so distant things fade into the sky without a
        // visible edge.
        rs->skyHorizonColor = rs->fogColor;
        rs->ambientLight = Vec4(0.5f, 0.55f, 0.63f, 1.f);
    }
    ShowcaseHud* hud = nullptr;
    // Sets hud, which the next line dereferences, so this call has to stay ahead of buildLevel.
    buildHud(w, hud);
    buildLevel(w, *hud);
    buildPlayerView(w);
}

}  // namespace content
