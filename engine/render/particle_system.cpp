#include "engine/render/particle_system.h"

// Sections: curves · play and stop · emission · simulation · the service.

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/time.h"

namespace fl {

namespace {

constexpr float kGravity = 9.81f;
constexpr int kParticleCap = 100000;
constexpr float kMaxStep = 1.f / 30.f;  // longer steps are split so drag and gravity stay smooth
constexpr float kMaxSimulate = 600.f;   // one Simulate call covers at most ten minutes

float finiteOr(float v, float fallback) { return std::isfinite(v) ? v : fallback; }
Vec2 finiteOr(Vec2 v, Vec2 fallback) { return Vec2(finiteOr(v.x, fallback.x), finiteOr(v.y, fallback.y)); }

// Spreads an id over 32 bits so neighbouring objects get unrelated sequences.
uint32_t mixBits(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x ? x : 0x9e3779b9U;
}

// A unit direction within `degrees` of +Z, spread evenly over the solid angle.
Vec3 inCone(Random& r, float degrees) {
    float cosMax = std::cos(glm::radians(std::clamp(degrees, 0.f, 180.f)));
    float c = r.range(cosMax, 1.f);
    float s = std::sqrt(std::max(0.f, 1.f - c * c));
    float phi = r.range(0.f, 6.2831853f);
    return Vec3(s * std::cos(phi), s * std::sin(phi), c);
}

}  // namespace

// ---- Curves ----

Vec4 evaluate(const std::vector<ColorKey>& keys, float t) {
    if (keys.empty()) return Vec4(1.f);
    if (t <= keys.front().time) return keys.front().color;
    for (size_t i = 1; i < keys.size(); ++i) {
        if (t <= keys[i].time) {
            float span = keys[i].time - keys[i - 1].time;
            float f = span > 1e-6f ? (t - keys[i - 1].time) / span : 1.f;
            return glm::mix(keys[i - 1].color, keys[i].color, f);
        }
    }
    return keys.back().color;
}

float evaluate(const std::vector<FloatKey>& keys, float t) {
    if (keys.empty()) return 1.f;
    if (t <= keys.front().time) return keys.front().value;
    for (size_t i = 1; i < keys.size(); ++i) {
        if (t <= keys[i].time) {
            float span = keys[i].time - keys[i - 1].time;
            float f = span > 1e-6f ? (t - keys[i - 1].time) / span : 1.f;
            return keys[i - 1].value + (keys[i].value - keys[i - 1].value) * f;
        }
    }
    return keys.back().value;
}

// ---- Play and stop ----

void ParticleSystem::reflect(Reflector<ParticleSystem>& r) {
    r.field("duration", &ParticleSystem::duration)
        .field("looping", &ParticleSystem::looping)
        .field("playOnAwake", &ParticleSystem::playOnAwake)
        .field("startDelay", &ParticleSystem::startDelay)
        .field("startLifetime", &ParticleSystem::startLifetime)
        .field("startSpeed", &ParticleSystem::startSpeed)
        .field("startSize", &ParticleSystem::startSize)
        .field("startRotation", &ParticleSystem::startRotation)
        .field("rotationSpeed", &ParticleSystem::rotationSpeed)
        .field("startColor", &ParticleSystem::startColor)
        .field("startColorAlt", &ParticleSystem::startColorAlt)
        .field("gravityModifier", &ParticleSystem::gravityModifier)
        .field("drag", &ParticleSystem::drag)
        .field("simulationSpace", &ParticleSystem::simulationSpace)
        .field("maxParticles", &ParticleSystem::maxParticles)
        .field("useUnscaledTime", &ParticleSystem::useUnscaledTime)
        .field("randomSeed", &ParticleSystem::randomSeed)
        .field("stopAction", &ParticleSystem::stopAction)
        .field("rateOverTime", &ParticleSystem::rateOverTime)
        .field("rateOverDistance", &ParticleSystem::rateOverDistance)
        .field("shape", &ParticleSystem::shape)
        .field("shapeAngle", &ParticleSystem::shapeAngle)
        .field("shapeRadius", &ParticleSystem::shapeRadius)
        .field("shapeBox", &ParticleSystem::shapeBox)
        .field("randomDirection", &ParticleSystem::randomDirection)
        .field("texture", &ParticleSystem::texture)
        .field("additive", &ParticleSystem::additive)
        .field("lit", &ParticleSystem::lit)
        .field("lengthScale", &ParticleSystem::lengthScale)
        .field("particleCount", &ParticleSystem::countMirror_)
        .field("isPlaying", &ParticleSystem::playingMirror_)
        .op("Play", &ParticleSystem::Play)
        .op("Stop", &ParticleSystem::stopOp)
        .op("Clear", &ParticleSystem::Clear)
        .op("Emit", &ParticleSystem::Emit);
}

void ParticleSystem::onEnable() {
    registerWithService(true);
    if (playOnAwake) {
        Clear();
        Play();
    }
}

void ParticleSystem::onDisable() {
    registerWithService(false);
    playing_ = false;
    stopActionArmed_ = false;
    Clear();
}

void ParticleSystem::registerWithService(bool on) {
    if (auto* s = world().service<ParticleSimulation>()) {
        if (on) s->add(*this);
        else s->remove(*this);
    }
}

void ParticleSystem::Play() {
    if (playing_) return;
    playing_ = true;
    stopActionArmed_ = true;
    time_ = 0;
    rateCarry_ = 0;
    delayLeft_ = std::max(0.f, finiteOr(startDelay, 0.f));
    burstsDone_.assign(bursts.size(), 0);
    lastEmitterPosition_ = transform().position();
    refreshMirrors();
}

void ParticleSystem::Stop(bool withClear) {
    playing_ = false;
    if (withClear) Clear();
    finishIfDone();
    refreshMirrors();
}

void ParticleSystem::refreshMirrors() {
    countMirror_ = particleCount();
    playingMirror_ = isPlaying();
}

void ParticleSystem::Clear() {
    particles_.clear();
    refreshMirrors();
}

int ParticleSystem::capacity() const { return std::clamp(maxParticles, 0, kParticleCap); }

Mat4 ParticleSystem::simulationToWorld() const {
    return simulationSpace == ParticleSpace::Local ? transform().localToWorldMatrix() : Mat4(1.f);
}

// ---- Emission ----

void ParticleSystem::Emit(int count) {
    if (count <= 0) return;
    const Vec3 here = transform().position();
    emitBetween(count, here, here, 0.f);
    refreshMirrors();
}

// Births `count` particles spread over the last `span` seconds, along the emitter's path from
// `from` to `to` (world space), each aged by the share of the span it has already lived, so a
// stream from a moving emitter stays even instead of coming in clumps.
void ParticleSystem::emitBetween(int count, Vec3 from, Vec3 to, float span) {
    const int room = capacity() - particleCount();
    count = std::min(count, room);
    if (count <= 0) return;
    if (!seeded_) {
        // Seeded at the first birth, so a seed set after creation still counts.
        random_.setSeed(randomSeed != 0 ? randomSeed : mixBits(id().index * 2654435761u + 17u));
        seeded_ = true;
    }
    const Transform& t = transform();
    const Quat rotation = t.rotation();
    const Vec3 scale = t.lossyScale();
    const bool world = simulationSpace == ParticleSpace::World;
    const Vec2 life = finiteOr(startLifetime, Vec2(1.f));
    const Vec2 speed = finiteOr(startSpeed, Vec2(0.f));
    const Vec2 size = finiteOr(startSize, Vec2(0.f));
    const Vec2 rot = finiteOr(startRotation, Vec2(0.f));
    const Vec2 spin = finiteOr(rotationSpeed, Vec2(0.f));
    const float radius = std::max(0.f, finiteOr(shapeRadius, 0.f));
    const float angle = finiteOr(shapeAngle, 0.f);
    for (int i = 0; i < count; ++i) {
        Particle p;
        p.lifetime = random_.range(life.x, life.y);
        if (!(p.lifetime > 0)) continue;
        // Where it is born and which way it flies, in the emitter's own frame.
        Vec3 pos(0.f), dir(0.f, 0.f, 1.f);
        switch (shape) {
            case ParticleShape::Point: dir = inCone(random_, angle); break;
            case ParticleShape::Sphere:
            case ParticleShape::Hemisphere: {
                Vec3 n = random_.onUnitSphere();
                if (shape == ParticleShape::Hemisphere) n.y = std::fabs(n.y);
                pos = n * radius * std::cbrt(random_.value());
                dir = n;
                break;
            }
            case ParticleShape::Cone: {
                // A point on the base disc flies out at an angle that grows toward the rim.
                Vec2 d = random_.insideUnitCircle();
                float f = glm::length(d);
                pos = Vec3(d * radius, 0.f);
                Vec3 spread = inCone(random_, angle * 0.35f);
                if (f > 1e-4f) {
                    float a = glm::radians(std::clamp(angle, 0.f, 90.f)) * f;
                    Vec2 out = d / f;
                    dir = glm::normalize(Vec3(out * std::sin(a), std::cos(a)) + (spread - Vec3(0, 0, 1)));
                } else {
                    dir = spread;
                }
                break;
            }
            case ParticleShape::Box: {
                Vec3 b = glm::max(Vec3(0.f), shapeBox);
                pos = Vec3(random_.range(-0.5f, 0.5f) * b.x, random_.range(-0.5f, 0.5f) * b.y, random_.range(-0.5f, 0.5f) * b.z);
                break;
            }
        }
        if (randomDirection) dir = random_.onUnitSphere();
        const float v = random_.range(speed.x, speed.y);
        const float share = count > 1 ? (float(i) + 0.5f) / float(count) : 1.f;  // 1: born now
        if (world) {
            // The emitter's pose at the moment of birth: along its path over the span.
            Vec3 origin = glm::mix(from, to, share);
            p.position = origin + rotation * (pos * scale);
            p.velocity = rotation * dir * v;
        } else {
            p.position = pos;
            p.velocity = dir * v;
        }
        p.startSize = std::max(0.f, random_.range(size.x, size.y));
        p.rotation = random_.range(rot.x, rot.y);
        p.rotationSpeed = random_.range(spin.x, spin.y);
        p.startColor = glm::mix(startColor, startColorAlt, random_.value());
        p.seed = random_.value() * 0.999f;
        const float aged = span * (1.f - share);
        if (aged > 0) {
            p.age = aged;
            p.position += p.velocity * aged;
        }
        if (p.age < p.lifetime) particles_.push_back(p);
    }
}

// ---- Simulation ----

void ParticleSystem::Simulate(float seconds) {
    if (!(seconds > 0)) return;  // paused (0), or nonsense
    // Stopped with nothing left in the air and no stop action due: a step would change nothing.
    if (!playing_ && particles_.empty() && !stopActionArmed_) {
        refreshMirrors();
        return;
    }
    seconds = std::min(seconds, kMaxSimulate);
    while (seconds > 1e-7f) {
        float dt = std::min(seconds, kMaxStep);
        step(dt);
        seconds -= dt;
    }
    finishIfDone();
    refreshMirrors();
}

void ParticleSystem::step(float dt) {
    // The particles alive: age, fall, slow down, move.
    Vec3 gravity = Vec3(0.f, -kGravity * finiteOr(gravityModifier, 0.f), 0.f);
    if (simulationSpace == ParticleSpace::Local) gravity = transform().inverseTransformDirection(gravity);
    const float keep = std::max(0.f, 1.f - std::max(0.f, finiteOr(drag, 0.f)) * dt);
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity = (p.velocity + gravity * dt) * keep;
        p.position += p.velocity * dt;
        p.rotation += p.rotationSpeed * dt;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

    if (!playing_) return;
    if (delayLeft_ > 0) {
        delayLeft_ -= dt;
        if (delayLeft_ > 0) return;
        dt = -delayLeft_;  // the part of the step after the delay ran out
        delayLeft_ = 0;
        lastEmitterPosition_ = transform().position();
    }
    const Vec3 here = transform().position();
    const Vec3 from = lastEmitterPosition_;
    lastEmitterPosition_ = here;

    // Rates: whole particles now, the fraction carried to the next step.
    float owed = rateCarry_ + std::max(0.f, finiteOr(rateOverTime, 0.f)) * dt +
                 std::max(0.f, finiteOr(rateOverDistance, 0.f)) * glm::distance(from, here);
    int due = static_cast<int>(std::min(owed, float(kParticleCap)));
    rateCarry_ = owed - float(due);
    if (rateCarry_ > 1.f) rateCarry_ = 0;  // capped: forget the rest
    emitBetween(due, from, here, dt);

    // Bursts whose moments fall inside this step, across the end of a cycle when it loops.
    const float cycleLength = std::max(0.05f, finiteOr(duration, 1.f));
    if (burstsDone_.size() != bursts.size()) burstsDone_.resize(bursts.size(), 0);  // bursts changed while playing
    float end = time_ + dt;
    for (int guard = 0; guard < 10000; ++guard) {
        const float limit = std::min(end, cycleLength);
        for (size_t b = 0; b < bursts.size(); ++b) {
            const ParticleBurst& burst = bursts[b];
            const int cycles = std::max(1, burst.cycles);
            while (burstsDone_[b] < cycles) {
                float at = burst.time + float(burstsDone_[b]) * std::max(0.f, burst.interval);
                if (!(at < limit)) break;
                ++burstsDone_[b];
                emitBetween(burst.count, here, here, 0.f);
            }
        }
        if (end < cycleLength) break;
        if (!looping) {
            playing_ = false;
            end = cycleLength;
            break;
        }
        end -= cycleLength;
        std::fill(burstsDone_.begin(), burstsDone_.end(), 0);
    }
    time_ = end;
}

void ParticleSystem::finishIfDone() {
    if (playing_ || !particles_.empty() || !stopActionArmed_) return;
    stopActionArmed_ = false;
    switch (stopAction) {
        case ParticleStopAction::None: break;
        case ParticleStopAction::Disable: gameObject().setActive(false); break;
        case ParticleStopAction::Destroy: world().destroy(gameObject()); break;
    }
}

// ---- The service ----

void ParticleSimulation::draw(World& world) {
    const Time& t = world.time();
    // A stop action may disable a system (changing the list): walk by index over the length at the
    // start and check each handle.
    const size_t n = systems_.size();
    for (size_t i = 0; i < n && i < systems_.size(); ++i) {
        ParticleSystem* p = systems_[i].get();
        if (!p || !p->isActiveAndEnabled() || p->gameObject().destroyRequested()) continue;
        p->Simulate(p->useUnscaledTime ? t.unscaledDeltaTime() : t.deltaTime());
    }
    std::erase_if(systems_, [](const Handle<ParticleSystem>& h) { return !h; });
}

}  // namespace fl
