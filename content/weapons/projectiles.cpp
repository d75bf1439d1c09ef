/*
 * Registers the "Grenade" and "Rocket" templates, each a function that fills in the root object it
 * is handed. The grenade is a rigid body with a collider, so physics moves and bounces it; the
 * rocket gets neither here and is given a ray mask instead. Both look up their clips when the
 * template runs, not when it is registered, so the weapon sounds must be in the clip library by
 * then.
 */
#include "content/weapons/projectiles.h"

#include "content/weapons/weapon_models.h"
#include "content/weapons/weapon_sounds.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_components.h"
#include "game/actors/Grenade.h"
#include "game/actors/Rocket.h"
#include "game/core/Layers.h"

namespace content {
namespace {

using namespace fl;


// Heard from where it is, and only while the sound effects are on.
AudioSource& spatialSource(World& w, GameObject& o) {
    // Volume is read once, as the source is built. Playing on awake is off because the grenade's
    // source must wait for a bounce; the rocket's motor turns it back on.
    AudioSource& s = o.addComponent<AudioSource>();
    s.volume = effectsVolume(w);
    s.playOnAwake = false;
    s.spatialBlend = 1.f;
    s.minDistance = 2.f;
    s.maxDistance = 80.f;
    return s;
}

// Grey smoke left in the air behind the rocket, thicker where it flew slowest.
void rocketSmoke(ParticleSystem& ps) {
    ps.looping = true;
    ps.simulationSpace = ParticleSpace::World;
    // Puffs come by distance flown, not by time, so a rocket at rest gives off none. At 14 per
    // unit, the cap of 400 live puffs covers about 28 units of path.
    ps.rateOverTime = 0;
    ps.rateOverDistance = 14;
    ps.shape = ParticleShape::Point;
    ps.shapeAngle = 8;
    ps.startSpeed = Vec2(0.2f, 0.6f);
    ps.startLifetime = Vec2(1.4f, 2.4f);
    ps.startSize = Vec2(0.25f, 0.45f);
    ps.startRotation = Vec2(0, 360);
    ps.rotationSpeed = Vec2(-40, 40);
    ps.startColor = Vec4(0.75f, 0.74f, 0.72f, 0.55f);
    ps.startColorAlt = Vec4(0.55f, 0.54f, 0.52f, 0.5f);
    ps.gravityModifier = -0.03f;
    ps.drag = 1.2f;
    ps.sizeOverLifetime = {{0, 0.6f}, {1, 2.6f}};
    ps.colorOverLifetime = {{0, Vec4(1.f)}, {0.7f, Vec4(1, 1, 1, 0.5f)}, {1, Vec4(1, 1, 1, 0)}};
    ps.texture = ParticleTexture::Smoke;
    ps.additive = false;
    ps.lit = true;
    ps.maxParticles = 400;
    // The system loops, so it runs until something stops it; the stop action then removes the
    // smoke object.
    ps.stopAction = ParticleStopAction::Destroy;
}

}  // namespace

void registerProjectileTemplates(World& world) {
    // The rule is set once for the layer pair, so a projectile only has to be on the Projectile
    // layer. A world without physics skips it and still gets its templates.
    if (auto* physics = world.service<PhysicsWorld>()) physics->setLayerCollision(Layers::Projectile, Layers::Player, false);

    world.registerTemplate("Grenade", [](World& w, GameObject& root) {
        root.setLayer(Layers::Projectile);
        root.addComponent<SphereCollider>().radius = 0.045f;
        Rigidbody& body = root.addComponent<Rigidbody>();
        body.mass = 0.4f;
        body.drag = 0.05f;
        body.angularDrag = 0.9f;
        body.bounciness = 0.35f;
        body.friction = 0.7f;
        // Not swept: a thrown grenade is slow enough for the level's walls, and sweeping would
        // take its bounce away.
        Grenade& g = root.addComponent<Grenade>();
        g.bounceSource = &spatialSource(w, root);
        g.bounceSound = weaponClip(w, "grenade_bounce");
        buildGrenadeLook(w, root);
    });

    world.registerTemplate("Rocket", [](World& w, GameObject& root) {
        root.setLayer(Layers::Projectile);
        Rocket& r = root.addComponent<Rocket>();
        // Starts from the default layers and clears two bits, so the rocket's rays pass by the
        // player who fires it and the model in the player's hands.
        r.mask = kDefaultRaycastLayers & ~Layers::bit(Layers::Player) & ~Layers::bit(Layers::WeaponView);
        buildRocketLook(w, root);
        // The motor's flame and its light at the tail.
        GameObject& flame = w.createObject("Flame", &root.transform());
        flame.transform().setLocalPosition(Vec3(0, 0, -0.26f));
        Billboard& fire = flame.addComponent<Billboard>();
        fire.size = Vec2(0.35f);
        fire.color = Vec4(1.f, 0.65f, 0.25f, 1.f);
        Light& glow = flame.addComponent<Light>();
        glow.type = LightType::Point;
        glow.color = Vec4(1.f, 0.6f, 0.3f, 1.f);
        glow.intensity = 2.f;
        glow.range = 7.f;
        GameObject& trail = w.createObject("Trail", &root.transform());
        LineRenderer& line = trail.addComponent<LineRenderer>();
        line.width = 0.09f;
        line.color = Vec4(1.f, 0.8f, 0.5f, 0.6f);
        line.endColor = Vec4(0.7f, 0.7f, 0.7f, 0.f);
        r.trail = &line;
        GameObject& smoke = w.createObject("Smoke", &root.transform());
        smoke.transform().setLocalPosition(Vec3(0, 0, -0.3f));
        // Half a turn about y points this object's forward axis out behind the rocket, whose nose
        // is towards +z.
        smoke.transform().setLocalEulerAngles(Vec3(0, 180, 0));
        rocketSmoke(smoke.addComponent<ParticleSystem>());
        r.smoke = &smoke;
        AudioSource& motor = spatialSource(w, root);
        motor.clip = weaponClip(w, "rocket_flight");
        motor.loop = true;
        // Overrides the value spatialSource set, so the motor sounds from the moment the rocket
        // appears.
        motor.playOnAwake = true;
    });
}

}  // namespace content
