/*
 * Keeps one bootstrap per world in the world's instance cache and runs the SDK check from a
 * coroutine. The SDK's answer reaches a callback that only posts to the dispatcher; the posted
 * closure does the checking and logging.
 */
#include "game/analytics/ServicesBootstrap.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/sdk/sdk_service.h"

using namespace fl;

ServicesBootstrap* ServicesBootstrap::Instance(World& world) { return world.cachedInstance<ServicesBootstrap>(); }

void ServicesBootstrap::awake() {
    ServicesBootstrap* registered = world().cachedInstance<ServicesBootstrap>();
    // A copy that finds another one cached returns before cacheInstance, so the cache keeps
    // pointing at the first.
    if (registered && registered != this) {
        world().destroy(gameObject());
        return;
    }
    world().cacheInstance(this);
    gameObject().setSurvivesSceneLoad(true);
}

void ServicesBootstrap::start() { startCoroutine(checkDependencies()); }

Task ServicesBootstrap::checkDependencies() {
    co_await waitSeconds(1.f);
    sdk::SdkService* s = sdk::sdkOf(world());
    if (!s) co_return;
    // The answer may come after this object is gone, so the closures carry a Handle and resolve it
    // when they run; a null result ends the work silently.
    Handle<ServicesBootstrap> self(this);
    sdk::Dispatcher& d = s->dispatcher();
    s->appServices().checkAndFixDependenciesAsync([self, &d](sdk::DependencyStatus status) {
        d.post([self, status] {
            ServicesBootstrap* b = self.get();
            sdk::SdkService* s = b ? sdk::sdkOf(b->world()) : nullptr;
            if (!s) return;
            if (status != sdk::DependencyStatus::Available) {
                logError("services", str("could not resolve all the app services' dependencies: ", sdk::dependencyStatusName(status)));
                return;
            }
            const sdk::App& app = s->appServices().defaultInstance();
            if (b->ShowDebugs) logInfo("services", str("<color=green>app services initialised (", app.name, ")</color>"));
        });
    });
}

void ServicesBootstrap::reflect(Reflector<ServicesBootstrap>& r) { r.field("ShowDebugs", &ServicesBootstrap::ShowDebugs); }
