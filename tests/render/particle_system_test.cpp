/*
 * Runs particle systems inside a real World and checks what they emit, how particles move and die,
 * and what reaches the renderer. The fixture registers the simulation service before any system
 * exists, builds each system with its settings already in place, then steps the world in fixed
 * frames. Tests either let a system play by itself or turn off playOnAwake and call Emit for an
 * exact count. Results are read straight from the component, through the console, or from a built
 * RenderFrame.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "engine/core/console.h"
#include "engine/core/world.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_components.h"
#include "engine/render/render_frame.h"
#include "engine/render/render_settings.h"

namespace fl {
namespace {

constexpr float kFrame = 1.f / 60.f;

// Declaration order matters: sim is initialised from w, so the World must come first.
struct Particles : ::testing::Test {
    World w;
    ParticleSimulation& sim = w.addService<ParticleSimulation>();

    // A system set up as a scene builder would, before its creation callbacks run.
    template <class F>
    ParticleSystem& system(const char* name, F&& configure, Vec3 pos = Vec3(0.f)) {
        // The scope stays open until the function returns, so configure has set every field by the
        // time the creation callbacks see them.
        World::ConstructionScope scope(w);
        GameObject& o = w.createObject(name);
        o.transform().setPosition(pos);
        ParticleSystem& ps = o.addComponent<ParticleSystem>();
        // Ten seconds outlasts every run in the emission table, so there the particle count equals
        // the number emitted.
        ps.startLifetime = Vec2(10.f);
        ps.rateOverTime = 0;
        configure(ps);
        return ps;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) w.runFrame(kFrame);
    }
};

// How many particles come out: rates carry their fractions, bursts fire at their moments (repeated
// by their cycles), a one-shot stops after its duration, and a loop fires its bursts again.
TEST_F(Particles, EmitsByRateAndBurstsOverTheCycle) {
    struct Case {
        const char* name;
        float rate;
        std::vector<ParticleBurst> bursts;
        bool looping;
        float duration, seconds;
        int expect;
    };
    // Burst fields are time, count, cycles and interval: {0.1, 4, 3, 0.2} fires 4 at 0.1, 0.3 and
    // 0.5 s, giving 12. The looping burst starts a cycle at 0, 0.25, 0.5, 0.75 and 1 s, so 5 times
    // 3 is 15.
    const Case cases[] = {
        {"rate", 30, {}, true, 1, 1, 30},
        {"fractional rate", 2.5f, {}, true, 5, 2, 5},
        {"burst at start", 0, {{0, 25}}, false, 1, kFrame, 25},
        {"burst later", 0, {{0.5f, 7}}, false, 1, 0.4f, 0},
        {"burst cycles", 0, {{0.1f, 4, 3, 0.2f}}, false, 1, 1, 12},
        {"one shot stops", 10, {}, false, 0.5f, 2, 5},
        {"loop repeats bursts", 0, {{0, 3}}, true, 0.25f, 1.01f, 15},
    };
    for (const Case& c : cases) {
        ParticleSystem& ps = system(c.name, [&](ParticleSystem& p) {
            p.rateOverTime = c.rate;
            p.bursts = c.bursts;
            p.looping = c.looping;
            p.duration = c.duration;
        });
        ASSERT_TRUE(ps.isEmitting()) << c.name;
        // Whole frames only: 1.01 s is 60.6 frames and rounds to 61, which carries the loop just
        // past its fifth start at 1 s.
        const int steps = std::max(1, int(std::lround(c.seconds / kFrame)));
        frames(steps);
        // One particle of slack covers rate emission landing either side of the last frame; a
        // missed burst of 3 or more still fails.
        EXPECT_NEAR(ps.particleCount(), c.expect, 1) << c.name;
        if (!c.looping && c.seconds > c.duration) { EXPECT_FALSE(ps.isEmitting()) << c.name; }
        w.destroy(ps.gameObject());
        // A frame of zero length lets the requested destruction go through without advancing time
        // before the next case.
        w.runFrame(0);
    }
}

TEST_F(Particles, ParticlesAgeFallAndDieAndTheStopActionRuns) {
    // No start speed and a point shape leave gravity as the only thing moving these particles.
    ParticleSystem& ps = system("Spark", [](ParticleSystem& p) {
        p.looping = false;
        p.duration = 0.1f;
        p.startLifetime = Vec2(0.5f);
        p.startSpeed = Vec2(0.f);
        p.shape = ParticleShape::Point;
        p.gravityModifier = 1;
        p.bursts = {{0, 5}};
        p.stopAction = ParticleStopAction::Destroy;
    });
    frames(1);
    ASSERT_EQ(ps.particleCount(), 5);
    // Fifteen frames in all: past the 0.1 s duration, so emission is over, but short of the 0.5 s
    // lifetime.
    frames(14);  // a quarter of a second
    const Particle& p = ps.particles()[0];
    EXPECT_NEAR(p.velocity.y, -9.81f * p.age, 0.01f);
    // The wider tolerance allows for motion stepped by frame: at 0.25 s, simple stepping differs
    // from the exact fall by about 0.02.
    EXPECT_NEAR(p.position.y, -0.5f * 9.81f * p.age * p.age, 0.03f);
    EXPECT_TRUE(ps.isPlaying());  // still has particles alive
    // The handle can be tested after the object is gone; ps and p must not be touched once the
    // next frames have run.
    Handle<GameObject> object(&ps.gameObject());
    frames(20);
    EXPECT_FALSE(object);  // every particle died, the cycle ended: the object went with them

    // Disable switches the object off instead; a system that never played does nothing.
    ParticleSystem& once = system("Once", [](ParticleSystem& p) {
        p.looping = false;
        p.duration = 0.1f;
        p.startLifetime = Vec2(0.05f);
        p.bursts = {{0, 1}};
        p.stopAction = ParticleStopAction::Disable;
    });
    ParticleSystem& idle = system("Idle", [](ParticleSystem& p) {
        p.playOnAwake = false;
        p.stopAction = ParticleStopAction::Destroy;
    });
    frames(30);
    EXPECT_FALSE(once.gameObject().activeSelf());
    EXPECT_TRUE(idle.gameObject().activeSelf());
    EXPECT_FALSE(idle.gameObject().destroyRequested());
}

TEST_F(Particles, LocalParticlesFollowTheEmitterWorldOnesStayBehind) {
    auto still = [](ParticleSystem& p) {
        p.startSpeed = Vec2(0.f);
        p.shape = ParticleShape::Point;
        p.playOnAwake = false;
    };
    ParticleSystem& local = system("Local", still);
    ParticleSystem& placed = system("World", [&](ParticleSystem& p) {
        still(p);
        p.simulationSpace = ParticleSpace::World;
    });
    // Both particles are born while the emitters stand at the origin. No frame runs after the
    // move, so any change in world position comes from the transform alone.
    local.Emit(1);
    placed.Emit(1);
    for (ParticleSystem* ps : {&local, &placed}) ps->transform().setPosition(Vec3(5, 0, 0));
    auto worldPos = [](ParticleSystem& ps) { return Vec3(ps.simulationToWorld() * Vec4(ps.particles()[0].position, 1.f)); };
    EXPECT_NEAR(worldPos(local).x, 5.f, 1e-5f);
    EXPECT_NEAR(worldPos(placed).x, 0.f, 1e-5f);

    // A trail: a world-space emitter that puts out particles per metre lays them along its path.
    ParticleSystem& trail = system("Trail", [&](ParticleSystem& p) {
        still(p);
        // still() switched this off, so it has to be turned on again after that call.
        p.playOnAwake = true;
        p.simulationSpace = ParticleSpace::World;
        p.rateOverDistance = 4;
    });
    // Moving 2 m at 4 particles per metre gives 8. They lie about 0.25 m apart, hence the limits
    // of 0.3 and 1.7 for the two ends.
    trail.transform().setPosition(Vec3(0, 0, 2));
    frames(1);
    ASSERT_EQ(trail.particleCount(), 8);
    float lo = 1e9f, hi = -1e9f;
    for (const Particle& p : trail.particles()) lo = std::min(lo, p.position.z), hi = std::max(hi, p.position.z);
    EXPECT_LT(lo, 0.3f);
    EXPECT_GT(hi, 1.7f);
}

// The limits: the particle cap, Emit outside play and with nonsense counts, a paused game, and
// settings that are not numbers.
TEST_F(Particles, LimitsAndBadSettingsNeverMisbehave) {
    ParticleSystem& ps = system("Capped", [](ParticleSystem& p) {
        p.maxParticles = 50;
        p.playOnAwake = false;
    });
    ps.Emit(-4);
    EXPECT_EQ(ps.particleCount(), 0);
    ps.Emit(80);
    EXPECT_EQ(ps.particleCount(), 50);
    EXPECT_FALSE(ps.isEmitting());

    w.time().setTimeScale(0.f);
    const float age = ps.particles()[0].age;
    frames(10);
    EXPECT_FLOAT_EQ(ps.particles()[0].age, age);  // the pause holds them
    // Time must run again, or the frames given to the next system would not move its particles.
    w.time().setTimeScale(1.f);

    ParticleSystem& bad = system("Bad", [](ParticleSystem& p) {
        p.startSpeed = Vec2(NAN, INFINITY);
        p.startSize = Vec2(NAN);
        p.gravityModifier = NAN;
        p.drag = INFINITY;
        p.rateOverTime = NAN;
        p.bursts = {{0, 10}};
        p.maxParticles = -5;
    });
    frames(3);
    EXPECT_EQ(bad.particleCount(), 0);  // no room at all
    // Raising the cap on the live system lets the non-numeric speed, size, gravity and drag act on
    // real particles.
    bad.maxParticles = 100;
    bad.Emit(10);
    frames(3);
    // A NaN or infinity in any component makes the sum non-finite, so one check covers all three.
    for (const Particle& p : bad.particles()) EXPECT_TRUE(std::isfinite(p.position.x + p.position.y + p.position.z));
}

TEST_F(Particles, SameSeedRepeatsAndSystemsDiffer) {
    // Each run gets its own World, so nothing carries over between runs. Only A is given the seed,
    // set before the first frame; the velocities are returned as copies because the World dies
    // with the call.
    auto run = [](uint32_t seed) {
        World world;
        world.addService<ParticleSimulation>();
        ParticleSystem& a = world.createObject("A").addComponent<ParticleSystem>();
        ParticleSystem& b = world.createObject("B").addComponent<ParticleSystem>();
        a.randomSeed = seed;
        for (int i = 0; i < 30; ++i) world.runFrame(kFrame);
        return std::make_pair(a.particles()[0].velocity, b.particles()[0].velocity);
    };
    auto first = run(0), again = run(0);
    EXPECT_EQ(first.first, again.first);
    EXPECT_EQ(first.second, again.second);
    EXPECT_NE(first.first, first.second);
    EXPECT_NE(run(7).first, first.first);
}

// What the client draws: camera-facing quads in world space with colour and size over life,
// blended ones back to front, lit ones tinted by the scene's light, culled by the camera's layers.
TEST_F(Particles, TheFrameCarriesQuadsWithColourAndSizeOverLife) {
    RenderSettings& look = w.addService<RenderSettings>();
    // Sky and ground ambient are equal, so the light on a quad does not depend on which way it
    // faces.
    look.ambientLight = look.ambientGroundColor = Vec4(0.6f, 0.6f, 0.6f, 1.f);
    const float ambient = linearColor(look.ambientLight).r;
    GameObject& cam = w.createObject("Cam");
    cam.addComponent<Camera>().cullingMask = ~(1 << 5);
    ParticleSystem& ps = system("Smoke", [](ParticleSystem& p) {
        p.playOnAwake = false;
        p.startLifetime = Vec2(1.f);
        p.startSpeed = Vec2(0.f);
        p.startSize = Vec2(2.f);
        p.shape = ParticleShape::Box;
        p.shapeBox = Vec3(0, 0, 6);
        p.additive = false;
        p.lit = true;
        p.texture = ParticleTexture::Smoke;
        p.colorOverLifetime = {{0, Vec4(1, 1, 1, 1)}, {1, Vec4(1, 1, 1, 0)}};
        p.sizeOverLifetime = {{0, 1}, {1, 3}};
    }, Vec3(0, 0, 10));
    ps.Emit(20);
    // Half of the 1 s life: alpha goes from 1 to 0 and reads 0.5, while the size factor goes from
    // 1 to 3 and reads 2, making the start size of 2 into 4.
    ps.Simulate(0.5f);

    RenderFrame f = buildRenderFrame(w, Vec2(1280, 720));
    ASSERT_EQ(f.passes.size(), 1u);
    const CameraPass& pass = f.passes[0];
    ASSERT_EQ(pass.particles.size(), 1u);
    ASSERT_EQ(pass.transparent.size(), 1u);
    EXPECT_EQ(pass.transparent[0].kind, TransparentKind::Particles);
    const ParticleBatchDraw& b = pass.particles[0];
    ASSERT_EQ(b.quads.size(), 20u);
    EXPECT_EQ(b.texture, ParticleTexture::Smoke);
    for (size_t i = 0; i < b.quads.size(); ++i) {
        EXPECT_NEAR(b.quads[i].color.a, 0.5f, 1e-3f);
        EXPECT_NEAR(b.quads[i].color.r, ambient, 1e-3f);  // white smoke under the ambient light alone
        EXPECT_NEAR(b.quads[i].size.x, 4.f, 1e-3f);    // twice the start size at half its life
        if (i) { EXPECT_GE(b.quads[i - 1].position.z, b.quads[i].position.z); }  // far first
    }
    // Layer 5 is the one bit cleared in the camera's mask above.
    ps.gameObject().setLayer(5);
    EXPECT_TRUE(buildRenderFrame(w, Vec2(1280, 720)).passes[0].particles.empty());
}

TEST_F(Particles, TheConsoleEmitsAndReadsTheCount) {
    ParticleSystem& ps = system("Puff", [](ParticleSystem& p) { p.playOnAwake = false; });
    Console console(w);
    std::ostringstream out;
    // execute returns the error text, empty on success; what a command prints goes to out.
    EXPECT_EQ(console.execute("call Puff/ParticleSystem.Emit 6", out), "");
    w.runFrame(kFrame);
    EXPECT_EQ(console.execute("get Puff/ParticleSystem.particleCount", out), "");
    // With a rate of 0 and no frame before Stop, the count must still be 6 below: neither call may
    // drop living particles.
    EXPECT_EQ(console.execute("call Puff/ParticleSystem.Play", out), "");
    EXPECT_EQ(console.execute("call Puff/ParticleSystem.Stop", out), "");
    EXPECT_NE(console.execute("call Puff/ParticleSystem.Emit many", out), "");
    EXPECT_NE(out.str().find("6"), std::string::npos);
    EXPECT_EQ(ps.particleCount(), 6);
    EXPECT_EQ(sim.systemCount(), 1u);
    ps.gameObject().setActive(false);  // switching it off clears it and leaves the service
    EXPECT_EQ(ps.particleCount(), 0);
    EXPECT_EQ(sim.systemCount(), 0u);
}

}  // namespace
}  // namespace fl
