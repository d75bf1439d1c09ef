/*
 * Three behaviours run independently here: one turns per frame, one moves along Z in a coroutine,
 * and one spawns crates on a repeating call. The dropper asks for "DemoCrate" by name, so
 * registerDemoTemplates has to run on the same world before the first drop.
 */
#include "content/scenes/demo_scene.h"

#include "content/sound_setup.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace content {
namespace {

using namespace fl;

class Spinner : public Behaviour<Spinner> {
public:
    float degreesPerSecond = 90.f;
    // Scaling by deltaTime keeps the rate independent of frame rate: at 90, a 0.02 s frame turns
    // 1.8 degrees.
    void update() override { transform().rotate(Vec3(0, degreesPerSecond * time().deltaTime(), 0)); }
    static void reflect(Reflector<Spinner>& r) { r.field("degreesPerSecond", &Spinner::degreesPerSecond); }
};

class Shuttle : public Behaviour<Shuttle> {
public:
    float distance = 4.f;
    int legs = 0;
    void start() override { startCoroutine(run()); }
    Task run() {
        for (;;) {
            Vec3 from = transform().position();
            // Even legs add distance and odd legs subtract it, so from z 0 the stops are 4, 0, 4.
            Vec3 to = from + Vec3(0, 0, legs % 2 == 0 ? distance : -distance);
            for (float t = 0; t < 1.f; t += time().deltaTime()) {
                transform().setPosition(glm::mix(from, to, t));
                co_await nextFrame();
            }
            // The loop exits once t reaches 1, usually without drawing the end point, so this
            // lands exactly and keeps errors from building up over legs.
            transform().setPosition(to);
            ++legs;
            co_await waitSeconds(0.25f);
        }
    }
    static void reflect(Reflector<Shuttle>& r) { r.field("distance", &Shuttle::distance).field("legs", &Shuttle::legs); }
};

class CrateDropper : public Behaviour<CrateDropper> {
public:
    int dropped = 0;
    void start() override { invokeRepeating("Drop", 0.5f, 1.f); }
    void Drop() {
        // The count before the increment sets x, so crates land at 0, 1, 2.
        world().instantiate("DemoCrate", Vec3(static_cast<float>(dropped), 2, 0));
        ++dropped;
        logInfo("demo", str("crate ", dropped, " dropped"));
    }
    static void reflect(Reflector<CrateDropper>& r) { r.field("dropped", &CrateDropper::dropped).op("Drop", &CrateDropper::Drop); }
};

}  // namespace

void buildDemoScene(World& world) {
    world.createObject("Spinner").addComponent<Spinner>();
    world.createObject("Shuttle").addComponent<Shuttle>();
    world.createObject("Dropper").addComponent<CrateDropper>();
    addSoundController(world);
}

void registerDemoTemplates(World& world) {
    world.registerTemplate("DemoCrate", [](World& w, GameObject& root) { root.tag = "Crate"; });
}

}  // namespace content
