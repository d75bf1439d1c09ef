#pragma once
// Particle systems: emitters of short-lived camera-facing sprites (smoke, sparks, blood, dust,
// fire). The simulation is plain engine code and runs headless, so a scripted run sees the same
// particles as the window; the client draws them as camera-facing quads (engine/render/gl).
//
// Sections: settings types · ParticleSystem · ParticleSimulation (the service that steps them).
//
//   ParticleSystem& ps = o.addComponent<ParticleSystem>();
//   ps.looping = false;                  // one shot: emits for `duration`, then stops
//   ps.rateOverTime = 0;
//   ps.bursts = {{0.f, 30}};             // 30 particles at once
//   ps.startSpeed = {2.f, 6.f};          // ranges are "min max"
//   ps.gravityModifier = 1;
//   ps.colorOverLifetime = {{0, {1, 1, 1, 1}}, {1, {1, 1, 1, 0}}};   // fades out
//   ps.stopAction = ParticleStopAction::Destroy;                      // removes the object when done
//
// A system plays by itself each time it is enabled (playOnAwake). `Emit(n)` puts out n particles
// at once whether or not the system plays (a muzzle puff per shot).

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/random.h"
#include "engine/core/world.h"

namespace fl {

// ---- Settings types ----

// Where live particles are kept: Local moves them with the emitter (a flame on a torch), World
// leaves them where they were born (smoke behind a rocket).
enum class ParticleSpace { Local, World };

// Where particles are born and which way they fly, in the emitter's frame:
//   Point      at the origin, along +Z spread over the cone angle
//   Sphere     inside a sphere of shapeRadius, outward in every direction
//   Hemisphere the upper (+Y) half of Sphere
//   Cone       on a disc of shapeRadius facing +Z, along +Z spread over shapeAngle
//   Box        inside shapeBox (full sizes), along +Z
enum class ParticleShape { Point, Sphere, Hemisphere, Cone, Box };

enum class ParticleStopAction { None, Disable, Destroy };

// How a particle is drawn.
enum class ParticleTexture {
    Glow,    // a soft round spot, bright in the middle (sparks, flashes, fire)
    Smoke,   // a soft, cloudy puff (smoke, dust, steam)
    Streak,  // a thin spark stretched along its velocity
    Chip,    // a hard-edged flake (debris, blood droplets, snow)
};

struct ParticleBurst {
    float time = 0;     // seconds into each cycle of the system
    int count = 10;
    int cycles = 1;     // how many times it repeats (at least 1)
    float interval = 0.1f;
};

struct ColorKey {
    float time;  // 0 at birth, 1 at death
    Vec4 color;
};

struct FloatKey {
    float time;  // 0 at birth, 1 at death
    float value;
};

// Keys in time order; between keys the value is linear, outside them it holds the nearest key.
// An empty list gives white / 1.
Vec4 evaluate(const std::vector<ColorKey>& keys, float t);
float evaluate(const std::vector<FloatKey>& keys, float t);

struct Particle {
    Vec3 position{0.f};  // in the simulation space
    Vec3 velocity{0.f};  // metres a second, in the simulation space
    Vec4 startColor{1.f};
    float startSize = 1;
    float rotation = 0;       // degrees about the view axis
    float rotationSpeed = 0;  // degrees a second
    float age = 0, lifetime = 1;
    float seed = 0;           // in [0, 1): varies the look of each puff
};

// ---- ParticleSystem ----

class ParticleSystem : public Behaviour<ParticleSystem> {
public:
    static constexpr bool kWorldIndexed = true;  // every frame's drawing lists them
    // Main: how long one cycle lasts and what each particle starts with. Ranges are (min, max).
    float duration = 1;        // seconds of one cycle; at least 0.05
    bool looping = true;
    bool playOnAwake = true;   // plays from the start each time the system is enabled
    float startDelay = 0;
    Vec2 startLifetime{1.f, 1.f};
    Vec2 startSpeed{2.f, 2.f};
    Vec2 startSize{0.2f, 0.2f};
    Vec2 startRotation{0.f, 0.f};  // degrees
    Vec2 rotationSpeed{0.f, 0.f};  // degrees a second
    Vec4 startColor{1.f};
    Vec4 startColorAlt{1.f};   // each particle starts at a random blend of startColor and this
    float gravityModifier = 0; // × 9.81 m/s² downward (negative rises, as smoke does)
    float drag = 0;            // share of the speed lost per second (0 none, 3 stops fast)
    ParticleSpace simulationSpace = ParticleSpace::Local;
    int maxParticles = 1000;   // new particles past this are not born; used clamped to [0, 100000]
    bool useUnscaledTime = false;
    uint32_t randomSeed = 0;   // 0: a seed of the system's own, so every run repeats
    ParticleStopAction stopAction = ParticleStopAction::None;

    // Emission.
    float rateOverTime = 10;      // particles a second while playing
    float rateOverDistance = 0;   // particles a metre the emitter moves (trails)
    std::vector<ParticleBurst> bursts;

    // Shape.
    ParticleShape shape = ParticleShape::Cone;
    float shapeAngle = 25;        // degrees off +Z (Point, Cone)
    float shapeRadius = 0.1f;     // metres (Sphere, Hemisphere, Cone)
    Vec3 shapeBox{1.f};           // metres (Box)
    bool randomDirection = false; // every shape: fly in a random direction instead

    // Over the lifetime.
    std::vector<ColorKey> colorOverLifetime;  // multiplies the start colour
    std::vector<FloatKey> sizeOverLifetime;   // multiplies the start size

    // Drawing.
    ParticleTexture texture = ParticleTexture::Glow;
    bool additive = true;        // brightens what is behind (fire, sparks); off blends (smoke, blood)
    bool lit = false;            // tinted by the scene's ambient and sun light (smoke, dust, debris)
    float lengthScale = 0.05f;   // Streak: metres of length per metre a second of speed

    static void reflect(Reflector<ParticleSystem>& r);

    // Plays from the start (after startDelay); a system that plays already carries on.
    void Play();
    // Stops emitting; the particles alive live out their lives. withClear also removes them.
    void Stop(bool withClear = false);
    void Clear();
    // Puts out `count` particles now, playing or not (negative counts emit none).
    void Emit(int count);
    // Advances the system by `seconds` (the service calls this each frame; tests and warm-ups may too).
    void Simulate(float seconds);

    // True while it emits or still has particles alive (or waits out its start delay).
    bool isPlaying() const { return playing_ || !particles_.empty(); }
    bool isEmitting() const { return playing_; }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    float time() const { return time_; }
    const std::vector<Particle>& particles() const { return particles_; }
    // The emitter's local-to-world matrix when the simulation space is Local, identity for World:
    // what turns particle positions into world positions.
    Mat4 simulationToWorld() const;

    void onEnable() override;
    void onDisable() override;

private:
    void stopOp() { Stop(false); }
    void step(float dt);
    void emitBetween(int count, Vec3 fromWorld, Vec3 toWorld, float span);
    void finishIfDone();
    void refreshMirrors();
    int capacity() const;
    void registerWithService(bool on);

    std::vector<Particle> particles_;
    Random random_;
    bool seeded_ = false;
    bool playing_ = false;
    bool stopActionArmed_ = false;  // played since the last stop action ran
    float time_ = 0;                // seconds into the current cycle
    float delayLeft_ = 0;
    float rateCarry_ = 0;           // fractional particles owed by the rates
    std::vector<int> burstsDone_;   // per burst: how many of its cycles fired in this cycle
    Vec3 lastEmitterPosition_{0.f};
    // Read-only mirrors of particleCount() and isPlaying() for the console ("get
    // Smoke/ParticleSystem.particleCount"); writing them changes nothing.
    int countMirror_ = 0;
    bool playingMirror_ = false;
};

// ---- ParticleSimulation ----

// Steps every enabled particle system once a frame in the services' draw hook (after every
// update, so a system emits from where the game left its emitter this frame). Systems register
// themselves on enable and leave on disable; a world without this service never steps them.
class ParticleSimulation : public Service {
public:
    void draw(World& world) override;

    void add(ParticleSystem& p) { addUniqueHandle(systems_, p); }
    void remove(ParticleSystem& p) { removeHandle(systems_, p); }
    size_t systemCount() const { return systems_.size(); }

private:
    std::vector<Handle<ParticleSystem>> systems_;
};

}  // namespace fl
