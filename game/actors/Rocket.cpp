#include "game/actors/Rocket.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_components.h"
#include "game/actors/Explosion.h"

using namespace fl;

namespace {
constexpr size_t kTrailPoints = 24;
constexpr float kTrailSpacing = 0.6f;  // metres between the trail's points
}  // namespace

void Rocket::reflect(Reflector<Rocket>& r) {
    r.field("speed", &Rocket::speed)
        .field("maxRange", &Rocket::maxRange)
        .field("sweepRadius", &Rocket::sweepRadius)
        .field("radius", &Rocket::radius)
        .field("blastDamage", &Rocket::blastDamage)
        .field("pushForce", &Rocket::pushForce)
        .field("upwardsModifier", &Rocket::upwardsModifier)
        .field("explosionEffect", &Rocket::explosionEffect)
        .field("mask", &Rocket::mask)
        .field("launchedFrom", &Rocket::launchedFrom)
        .field("travelled", &Rocket::travelled)
        .field("exploded", &Rocket::exploded);
}

bool Rocket::sweep(Vec3 from, Vec3 dir, float length, Vec3& hitPoint) {
    PhysicsWorld* physics = world().service<PhysicsWorld>();
    if (!physics || !(length > 0)) return false;
    const Transform* shooter = owner ? &owner->transform().root() : nullptr;
    auto mine = [shooter](const RaycastHit& h) { return shooter && &h.collider->transform().root() == shooter; };
    // The centre line finds a surface the nose already touches; the sphere finds a graze.
    RaycastHit ray, ball;
    const bool byRay = physics->raycast(from, dir, ray, length, mask) && !mine(ray);
    const bool byBall = physics->sphereCast(from, sweepRadius, dir, ball, length, mask) && !mine(ball);
    if (!byRay && !byBall) return false;
    const RaycastHit& h = byRay && (!byBall || ray.distance <= ball.distance) ? ray : ball;
    // A little off the surface, so the blast sees the side it came from.
    hitPoint = h.point + h.normal * 0.1f;
    return true;
}

void Rocket::start() {
    if (!std::isfinite(speed) || !std::isfinite(maxRange) || !isFinite(transform().position())) {
        logError("actors", str("rocket '", gameObject().name, "' with speed ", speed, " and range ", maxRange,
                               " cannot fly; it is removed"));
        exploded = true;
        world().destroy(gameObject());
        return;
    }
    // Out of the tube: is the way from the eye to the launch point clear?
    if (isFinite(launchedFrom)) {
        Vec3 to = transform().position() - launchedFrom;
        float len = glm::length(to);
        Vec3 hit;
        if (len > 1e-4f && sweep(launchedFrom, to / len, len, hit)) {
            explodeAt(hit);
            return;
        }
    }
    if (LineRenderer* t = trail.get()) t->points.assign(2, transform().position());
}

void Rocket::update() {
    if (exploded) return;
    const float dt = time().deltaTime();
    Transform& t = transform();
    const Vec3 from = t.position();
    const Vec3 dir = t.forward();
    float step = speed * dt;
    bool last = false;
    if (travelled + step >= maxRange) {
        step = std::max(0.f, maxRange - travelled);
        last = true;
    }
    Vec3 hit;
    if (sweep(from, dir, step, hit)) {
        explodeAt(hit);
        return;
    }
    t.setPosition(from + dir * step);
    travelled += step;
    updateTrail();
    if (last) explodeAt(t.position());
}

void Rocket::updateTrail() {
    LineRenderer* line = trail.get();
    if (!line) return;
    std::vector<Vec3>& p = line->points;
    const Vec3 tail = transform().position();
    if (p.size() < 2) p.assign(2, tail);
    p[0] = tail;
    // A new point whenever the newest has fallen a spacing behind; the oldest drop off the end.
    if (distance(p[0], p[1]) >= kTrailSpacing) {
        p.insert(p.begin(), tail);
        if (p.size() > kTrailPoints) p.pop_back();
    }
}

void Rocket::explodeAt(Vec3 point) {
    if (exploded) return;
    exploded = true;
    transform().setPosition(point);
    // The smoke it left hangs in the air and thins out on its own.
    if (GameObject* s = smoke.get()) {
        s->transform().setParent(nullptr, true);
        if (auto* ps = s->getComponent<ParticleSystem>()) ps->Stop();
    }
    explode(world(), point, Blast{radius, blastDamage, pushForce, upwardsModifier, explosionEffect}, &gameObject());
    world().destroy(gameObject());
}
