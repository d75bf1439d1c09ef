/*
 * Defines the particle looks of shots, hits and blasts and assembles them into the Fx templates. A
 * look function fills in the fields of a system it is given, and callers then overwrite some of
 * them, so the look has to be applied first and the changes after it. Impacts and explosions hang
 * such systems on child objects, while a system on the root, marked by finishWithRoot, decides
 * when the whole object ends. That root system must therefore outlast the children.
 */
#include "content/effects/effects.h"

#include "content/effects/effect_parts.h"

// Sections: looks · templates.

#include <string>

#include "engine/core/world.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_components.h"

namespace content::effects {

using namespace fl;

namespace {

// A one-shot system: everything it puts out comes in its bursts.
void oneShot(ParticleSystem& ps, float duration) {
    // With no steady rate, the system puts out nothing until the caller sets bursts. Callers keep
    // their burst times below duration: the explosion's smoke has bursts at 0, 0.2 and 0.45 in 0.6
    // seconds. World space leaves particles where they were thrown if the object moves.
    ps.looping = false;
    ps.duration = duration;
    ps.rateOverTime = 0;
    ps.simulationSpace = ParticleSpace::World;
}

// Holds full colour until 0.6 of a particle's life and then fades its alpha to zero, which suits
// solid bits such as chips and drops.
const std::vector<ColorKey> kFadeOut = {{0.f, Vec4(1.f)}, {0.6f, Vec4(1.f)}, {1.f, Vec4(1.f, 1.f, 1.f, 0.f)}};
// Starts transparent and is full at 0.12 of the life, so smoke and dust swell into view instead of
// popping in.
const std::vector<ColorKey> kFadeInOut = {{0.f, Vec4(1.f, 1.f, 1.f, 0.f)}, {0.12f, Vec4(1.f)}, {0.5f, Vec4(1.f, 1.f, 1.f, 0.7f)}, {1.f, Vec4(1.f, 1.f, 1.f, 0.f)}};
// Fire cools from white-hot through orange to dark red as it fades.
const std::vector<ColorKey> kCooling = {{0.f, Vec4(1.1f, 0.85f, 0.55f, 0.9f)},
                                        {0.2f, Vec4(1.f, 0.55f, 0.22f, 0.75f)},
                                        {0.6f, Vec4(0.7f, 0.25f, 0.08f, 0.4f)},
                                        {1.f, Vec4(0.35f, 0.12f, 0.05f, 0.f)}};

// The layer is copied from the parent at this moment, so the parent's layer must be set
// beforehand. The system comes back without a look; the caller has to apply one.
ParticleSystem& childSystem(World& w, GameObject& parent, const char* name, Vec3 eulerDegrees = Vec3(0.f)) {
    GameObject& o = w.createObject(name, &parent.transform());
    o.setLayer(parent.layer());
    o.transform().setLocalEulerAngles(eulerDegrees);
    return o.addComponent<ParticleSystem>();
}

// The root of a template: its own system lives longest and takes the object with it when done.
void finishWithRoot(ParticleSystem& ps) { ps.stopAction = ParticleStopAction::Destroy; }

}  // namespace

// ---- Looks ----

void muzzleSmoke(ParticleSystem& ps) {
    ps.playOnAwake = false;  // one puff per shot, through Emit(1)
    ps.rateOverTime = 0;
    ps.simulationSpace = ParticleSpace::World;
    ps.shape = ParticleShape::Point;
    ps.shapeAngle = 12;
    ps.startLifetime = Vec2(0.5f, 0.8f);
    ps.startSpeed = Vec2(0.3f, 0.7f);
    ps.startSize = Vec2(0.04f, 0.07f);
    ps.startRotation = Vec2(0.f, 360.f);
    ps.rotationSpeed = Vec2(-40.f, 40.f);
    ps.startColor = Vec4(0.877f, 0.877f, 0.877f, 0.35f);
    ps.startColorAlt = Vec4(0.793f, 0.793f, 0.805f, 0.25f);
    // Negative gravity makes the puff drift upwards, and the drag soon takes away its starting
    // speed.
    ps.gravityModifier = -0.04f;
    ps.drag = 2.5f;
    ps.colorOverLifetime = kFadeInOut;
    // A puff that starts 0.04 to 0.07 wide ends 0.14 to 0.245 wide.
    ps.sizeOverLifetime = {{0.f, 1.f}, {1.f, 3.5f}};
    ps.texture = ParticleTexture::Smoke;
    ps.additive = false;
    ps.lit = true;
    ps.maxParticles = 64;
}

void tracerGlow(LineRenderer& line) {
    line.width = 0.045f;
    line.additive = true;
    line.color = Vec4(0.9f, 0.7f, 0.4f, 0.25f);
    // Brighter and more opaque than color, so the streak is strongest at its end and faint at its
    // start.
    line.endColor = Vec4(1.3f, 1.1f, 0.75f, 0.9f);
}

void sparks(ParticleSystem& ps) {
    oneShot(ps, 0.1f);
    ps.bursts = {{0.f, 14}};
    ps.shape = ParticleShape::Point;
    ps.shapeAngle = 55;
    ps.startLifetime = Vec2(0.15f, 0.45f);
    ps.startSpeed = Vec2(3.f, 9.f);
    ps.startSize = Vec2(0.012f, 0.022f);
    ps.startColor = Vec4(1.37f, 1.165f, 0.793f, 1.f);
    ps.startColorAlt = Vec4(1.238f, 0.904f, 0.579f, 1.f);
    ps.gravityModifier = 1.2f;
    ps.drag = 1.f;
    ps.colorOverLifetime = kCooling;
    ps.texture = ParticleTexture::Streak;
    ps.lengthScale = 0.025f;
    ps.additive = true;
    // Leaves room above the burst of 14. A caller that raises the burst must raise this too, as
    // the explosion's embers do with 30 and 40.
    ps.maxParticles = 32;
}

void dust(ParticleSystem& ps, Vec4 colour) {
    oneShot(ps, 0.1f);
    ps.bursts = {{0.f, 6}};
    ps.shape = ParticleShape::Point;
    ps.shapeAngle = 30;
    ps.startLifetime = Vec2(0.6f, 1.2f);
    ps.startSpeed = Vec2(0.4f, 1.6f);
    ps.startSize = Vec2(0.08f, 0.16f);
    ps.startRotation = Vec2(0.f, 360.f);
    ps.rotationSpeed = Vec2(-60.f, 60.f);
    // Only the red, green and blue of colour count; the alphas are fixed here. A grey of 0.73
    // gives a range from 0.584 to 0.803, so puffs from one burst differ in shade.
    ps.startColor = Vec4(Vec3(colour) * 1.1f, 0.6f);
    ps.startColorAlt = Vec4(Vec3(colour) * 0.8f, 0.45f);
    ps.gravityModifier = 0.05f;
    ps.drag = 3.f;
    ps.colorOverLifetime = kFadeInOut;
    // Grows a puff from 0.6 to 2.5 times its start size, so one of 0.16 ends at 0.4.
    ps.sizeOverLifetime = {{0.f, 0.6f}, {1.f, 2.5f}};
    ps.texture = ParticleTexture::Smoke;
    ps.additive = false;
    ps.lit = true;
    ps.maxParticles = 24;
}

// Also the base for splashes, glass shards, splinters and grit, which keep its falling chips and
// change colour, size or count. A change here shows in all of those.
void blood(ParticleSystem& ps) {
    oneShot(ps, 0.1f);
    ps.bursts = {{0.f, 16}};
    ps.shape = ParticleShape::Point;
    ps.shapeAngle = 35;
    ps.startLifetime = Vec2(0.3f, 0.7f);
    ps.startSpeed = Vec2(1.f, 4.f);
    ps.startSize = Vec2(0.02f, 0.05f);
    ps.startColor = Vec4(0.696f, 0.169f, 0.169f, 1.f);
    ps.startColorAlt = Vec4(0.533f, 0.123f, 0.123f, 1.f);
    ps.gravityModifier = 1.f;
    ps.drag = 0.5f;
    ps.colorOverLifetime = kFadeOut;
    ps.texture = ParticleTexture::Chip;
    ps.additive = false;
    ps.lit = true;
    // The largest burst put on this look is the 40 of FxBloodBurst.
    ps.maxParticles = 48;
}

void gore(ParticleSystem& ps) {
    // Unlike the one-shot looks, this one loops and has no bursts, so it goes on until something
    // stops it or removes its object. At 9 a second and at most 0.8 seconds of life, about 7
    // particles are alive at once, well under the cap.
    ps.looping = true;
    ps.duration = 1.f;
    ps.rateOverTime = 9;
    ps.simulationSpace = ParticleSpace::World;
    ps.shape = ParticleShape::Point;
    ps.shapeAngle = 40;
    ps.startLifetime = Vec2(0.4f, 0.8f);
    ps.startSpeed = Vec2(0.3f, 1.2f);
    ps.startSize = Vec2(0.02f, 0.045f);
    ps.startColor = Vec4(0.659f, 0.203f, 0.169f, 1.f);
    ps.startColorAlt = Vec4(0.502f, 0.169f, 0.123f, 1.f);
    ps.gravityModifier = 1.f;
    ps.colorOverLifetime = kFadeOut;
    ps.texture = ParticleTexture::Chip;
    ps.additive = false;
    ps.lit = true;
    ps.maxParticles = 40;
}

// The parent's +Y is taken as the surface normal, so whoever places an impact must line that axis
// up with the surface.
ParticleSystem& alongNormal(World& w, GameObject& parent, const char* name) {
    // Pitching up a quarter turn carries +Z onto +Y.
    return childSystem(w, parent, name, Vec3(-90.f, 0.f, 0.f));
}

// ---- Templates ----

void addImpactBurst(World& w, GameObject& impact, std::string_view surface) {
    // Surfaces are compared by exact name, and one without a case here, such as "concrete", falls
    // through to the last branch.
    if (surface == "metal") {
        sparks(alongNormal(w, impact, "Sparks"));
        ParticleSystem& d = alongNormal(w, impact, "Dust");
        dust(d, Vec4(0.659f, 0.659f, 0.674f, 1.f));
        // Replaces the six puffs that dust has just set, so it must come after that call.
        d.bursts = {{0.f, 2}};
    } else if (surface == "flesh" || surface == "blood") {
        blood(alongNormal(w, impact, "Blood"));
        ParticleSystem& mist = alongNormal(w, impact, "Mist");
        dust(mist, Vec4(0.621f, 0.169f, 0.169f, 1.f));
        mist.bursts = {{0.f, 3}};
        // Shorter than dust's 0.6 to 1.2 seconds, so the red mist is gone soon after the hit.
        mist.startLifetime = Vec2(0.3f, 0.5f);
    } else if (surface == "water") {
        ParticleSystem& s = alongNormal(w, impact, "Splash");
        // Water borrows the blood look for its falling drops; the lines below recolour them,
        // narrow the cone from 35 to 20 and raise the burst from 16 to 20.
        blood(s);
        s.startColor = Vec4(0.85f, 0.904f, 0.953f, 0.7f);
        s.startColorAlt = Vec4(0.73f, 0.822f, 0.904f, 0.5f);
        s.startSpeed = Vec2(1.5f, 4.5f);
        s.shapeAngle = 20;
        s.bursts = {{0.f, 20}};
    } else if (surface == "glass") {
        ParticleSystem& s = alongNormal(w, impact, "Shards");
        blood(s);
        s.startColor = Vec4(0.904f, 0.953f, 0.977f, 0.8f);
        s.startColorAlt = Vec4(0.793f, 0.877f, 0.904f, 0.6f);
        s.startSize = Vec2(0.01f, 0.03f);
    } else if (surface == "wood") {
        ParticleSystem& chips = alongNormal(w, impact, "Splinters");
        blood(chips);
        chips.startColor = Vec4(0.73f, 0.612f, 0.459f, 1.f);
        chips.startColorAlt = Vec4(0.621f, 0.502f, 0.351f, 1.f);
        chips.bursts = {{0.f, 8}};
        dust(alongNormal(w, impact, "Dust"), Vec4(0.762f, 0.674f, 0.561f, 1.f));
    } else if (surface == "sand" || surface == "snow") {
        ParticleSystem& d = alongNormal(w, impact, "Dust");
        dust(d, surface == "snow" ? Vec4(0.953f, 0.963f, 0.977f, 1.f) : Vec4(0.883f, 0.816f, 0.696f, 1.f));
        d.bursts = {{0.f, 10}};
        d.startSpeed = Vec2(0.8f, 2.5f);
    } else {
        // The fallback for plain hard ground and for names not listed above: grey dust with a few
        // small chips that reuse the blood look.
        dust(alongNormal(w, impact, "Dust"), Vec4(0.762f, 0.749f, 0.73f, 1.f));
        ParticleSystem& grit = alongNormal(w, impact, "Grit");
        blood(grit);
        grit.startColor = Vec4(0.696f, 0.689f, 0.674f, 1.f);
        grit.startColorAlt = Vec4(0.579f, 0.579f, 0.57f, 1.f);
        grit.startSize = Vec2(0.01f, 0.025f);
        grit.bursts = {{0.f, 6}};
    }
}

void addImpactMark(World& w, GameObject& impact, std::string_view surface) {
    // Water keeps no mark, nor do surfaces that take none, nor blows of fists and blades.
    if (surface == "water" || surface == "nodecal" || surface == "melee") return;
    // No offset or turn is given, so the mark takes its place and facing from the impact.
    GameObject& o = w.createObject("Mark", &impact.transform());
    o.setLayer(impact.layer());
    Decal& d = o.addComponent<Decal>();
    d.lifetime = 8.f;
    d.fadeTime = 3.f;
    if (surface == "flesh" || surface == "blood") {
        d.shape = DecalShape::Splat;
        d.size = 0.22f;
        d.color = Vec4(0.45f, 0.06f, 0.05f, 0.9f);
    } else if (surface == "glass") {
        d.shape = DecalShape::Crack;
        d.size = 0.3f;
        d.color = Vec4(0.55f, 0.6f, 0.62f, 0.85f);
    } else if (surface == "metal") {
        // The shape stays at the Decal default here and in the branches below; only size and
        // colour tell these marks apart.
        d.size = 0.08f;
        d.color = Vec4(0.22f, 0.2f, 0.2f, 1.f);
    } else if (surface == "wood") {
        d.size = 0.11f;
        d.color = Vec4(0.3f, 0.2f, 0.12f, 1.f);
    } else if (surface == "sand" || surface == "snow") {
        d.size = 0.16f;
        d.color = Vec4(0.55f, 0.5f, 0.45f, 0.7f);
    } else {
        d.size = 0.13f;
        d.color = Vec4(0.25f, 0.24f, 0.23f, 1.f);
    }
}

void buildExplosion(World& w, GameObject& root) {
    // The flash lights everything around for a moment.
    GameObject& glow = w.createObject("FlashLight", &root.transform());
    glow.setLayer(root.layer());
    glow.transform().setLocalPosition(Vec3(0, 1.f, 0));
    Light& light = glow.addComponent<Light>();
    light.type = LightType::Point;
    light.color = Vec4(1.f, 0.75f, 0.45f, 1.f);
    light.range = 14.f;
    // Sets the light's intensity from its first frame, which is why none is given above. With
    // these numbers it starts at 6, is 1.5 after 0.3 seconds and goes off at 0.6.
    LightFlash& fade = glow.addComponent<LightFlash>();
    fade.peak = 6.f;
    fade.duration = 0.6f;
    // A scorch on the ground beneath.
    GameObject& scorch = w.createObject("Scorch", &root.transform());
    scorch.setLayer(root.layer());
    scorch.transform().setLocalPosition(Vec3(0, 0.02f, 0));
    Decal& mark = scorch.addComponent<Decal>();
    mark.shape = DecalShape::Scorch;
    mark.size = 3.2f;
    mark.color = Vec4(0.16f, 0.14f, 0.13f, 0.85f);
    mark.lifetime = 4.5f;
    mark.fadeTime = 2.f;
    // At its start this moves the scorch from the offset above onto the ground, or switches it off
    // when there is none within the default reach of 3 metres. A blast high in the air so leaves
    // no scorch.
    scorch.addComponent<GroundMark>();

    // A white flash, a fireball that cools as it swells, embers flung out, and a column of dark
    // smoke that rises and spreads. The smoke lives longest and takes the rest along.
    ParticleSystem& flash = childSystem(w, root, "Flash");
    oneShot(flash, 0.1f);
    // One large glow that does not move: a single particle with zero speed.
    flash.bursts = {{0.f, 1}};
    flash.shape = ParticleShape::Point;
    flash.startLifetime = Vec2(0.18f);
    flash.startSpeed = Vec2(0.f);
    flash.startSize = Vec2(7.f);
    flash.startColor = Vec4(1.2f, 1.05f, 0.8f, 0.8f);
    // Made equal to startColor so that no other second colour is mixed into the flash.
    flash.startColorAlt = flash.startColor;
    flash.colorOverLifetime = {{0.f, Vec4(1.f)}, {1.f, Vec4(1.f, 1.f, 1.f, 0.f)}};
    flash.texture = ParticleTexture::Glow;

    ParticleSystem& fire = childSystem(w, root, "Fireball");
    oneShot(fire, 0.15f);
    // The second burst comes while the first is still swelling, and must stay inside the 0.15
    // seconds of duration.
    fire.bursts = {{0.f, 24}, {0.05f, 12}};
    fire.shape = ParticleShape::Sphere;
    fire.shapeRadius = 0.6f;
    fire.startLifetime = Vec2(0.5f, 0.9f);
    fire.startSpeed = Vec2(1.f, 4.f);
    fire.startSize = Vec2(1.f, 1.8f);
    fire.startRotation = Vec2(0.f, 360.f);
    fire.rotationSpeed = Vec2(-90.f, 90.f);
    fire.gravityModifier = -0.15f;
    fire.drag = 2.5f;
    fire.colorOverLifetime = kCooling;
    // A piece that starts 1.8 wide is 2.16 wide at 0.3 of its life and 2.88 at the end.
    fire.sizeOverLifetime = {{0.f, 0.5f}, {0.3f, 1.2f}, {1.f, 1.6f}};
    fire.texture = ParticleTexture::Smoke;
    fire.additive = true;

    ParticleSystem& embers = childSystem(w, root, "Embers");
    // Starts from the spark look; the lines below throw more of them, faster and over a wider
    // spread, and let them live longer.
    sparks(embers);
    embers.shape = ParticleShape::Hemisphere;
    embers.shapeRadius = 0.4f;
    embers.bursts = {{0.f, 30}};
    embers.startSpeed = Vec2(6.f, 16.f);
    embers.startLifetime = Vec2(0.6f, 1.4f);
    embers.startSize = Vec2(0.03f, 0.06f);
    embers.maxParticles = 40;

    // Sits on the root and not on a child, because the Destroy set by finishWithRoot has to remove
    // the whole explosion.
    ParticleSystem& smoke = root.addComponent<ParticleSystem>();
    oneShot(smoke, 0.6f);
    smoke.startDelay = 0.05f;
    smoke.bursts = {{0.f, 14}, {0.2f, 8}, {0.45f, 6}};
    smoke.shape = ParticleShape::Hemisphere;
    smoke.shapeRadius = 1.f;
    // The last burst comes at 0.05 + 0.45 = 0.5 seconds, so smoke can last until about 4.1. Embers
    // end by 1.4 and the fireball by 0.95. If these lives are cut, keep the smoke the longest, or
    // the root takes the other systems away early.
    smoke.startLifetime = Vec2(2.2f, 3.6f);
    smoke.startSpeed = Vec2(0.6f, 2.2f);
    smoke.startSize = Vec2(1.2f, 2.2f);
    smoke.startRotation = Vec2(0.f, 360.f);
    smoke.rotationSpeed = Vec2(-25.f, 25.f);
    smoke.startColor = Vec4(0.435f, 0.422f, 0.409f, 0.85f);
    smoke.startColorAlt = Vec4(0.579f, 0.561f, 0.542f, 0.7f);
    smoke.gravityModifier = -0.12f;
    smoke.drag = 1.2f;
    smoke.colorOverLifetime = kFadeInOut;
    smoke.sizeOverLifetime = {{0.f, 0.6f}, {1.f, 2.6f}};
    smoke.texture = ParticleTexture::Smoke;
    smoke.additive = false;
    smoke.lit = true;
    finishWithRoot(smoke);
}

void registerEffectTemplates(World& world) {
    for (const char* surface : {"metal", "flesh", "water", "glass", "wood", "sand", "snow", "concrete"}) {
        std::string name = std::string("FxImpact_") + surface;
        // The builder runs later than this loop, so it captures the pointer by value; it points to
        // a literal, which lasts for the whole program.
        world.registerTemplate(name, [surface](World& w, GameObject& root) {
            addImpactBurst(w, root, surface);
            // The object waits for its bursts: a root system with nothing to emit outlives them.
            ParticleSystem& keeper = root.addComponent<ParticleSystem>();
            // Just longer than the 1.2 seconds a dust puff can live, the longest of the impact
            // looks. If a look is made to live longer, raise this as well, or its last particles
            // are cut off.
            oneShot(keeper, 1.3f);
            finishWithRoot(keeper);
        });
    }
    world.registerTemplate("FxExplosion", buildExplosion);
    world.registerTemplate("FxBloodBurst", [](World& w, GameObject& root) {
        ParticleSystem& b = alongNormal(w, root, "Blood");
        blood(b);
        // Raised from 16, and still within the blood look's cap of 48.
        b.bursts = {{0.f, 40}};
        b.shape = ParticleShape::Sphere;
        b.shapeRadius = 0.3f;
        b.startSize = Vec2(0.03f, 0.09f);
        // The mist goes on the root because its puffs live up to 1.2 seconds against 0.7 for the
        // drops, so the object stays until both are done.
        ParticleSystem& mist = root.addComponent<ParticleSystem>();
        dust(mist, Vec4(0.579f, 0.169f, 0.169f, 1.f));
        mist.shape = ParticleShape::Sphere;
        mist.shapeRadius = 0.3f;
        mist.bursts = {{0.f, 8}};
        mist.startSize = Vec2(0.3f, 0.5f);
        finishWithRoot(mist);
    });
    world.registerTemplate("FxSmokePuff", [](World&, GameObject& root) {
        ParticleSystem& s = root.addComponent<ParticleSystem>();
        dust(s, Vec4(0.73f, 0.73f, 0.73f, 1.f));
        s.bursts = {{0.f, 10}};
        s.startSize = Vec2(0.3f, 0.6f);
        s.startLifetime = Vec2(1.5f, 2.5f);
        // Turns dust's slight fall into a slow rise. The sphere shape spreads the puff all round,
        // so it needs no child turned along a normal.
        s.gravityModifier = -0.03f;
        s.shape = ParticleShape::Sphere;
        s.shapeRadius = 0.3f;
        finishWithRoot(s);
    });
}

}  // namespace content::effects
