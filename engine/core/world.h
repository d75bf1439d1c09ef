#pragma once
// The world: every live object and component, the frame loop, time, random numbers, timed
// sequences, delayed calls, templates, scenes and the engine's services.
//
// Sections: objects and lookup · destruction · frame loop · scenes · faults · templates · frame timing · services.
//
// Frame order: input (services' frameStart), fixed steps (as many as the accumulated scaled time
// asks: fixedUpdate, then the services' fixedStep where physics and its callbacks run, then the
// sequences waiting for a fixed step), update, resumed sequences and delayed calls, the services'
// afterUpdate (animation, audio), lateUpdate, drawing, then pending destruction and scene loads.
// The object tree is never restructured under a walk: destruction and loads wait for the frame's end.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/time.h"

namespace fl {

class World;

// An engine service (physics, input, audio, ...) with hooks at fixed points of the frame.
class Service {
public:
    virtual ~Service() = default;
    virtual void frameStart(World&) {}
    virtual void beforeFixedStep(World&) {}
    virtual void fixedStep(World&) {}
    virtual void afterUpdate(World&) {}
    virtual void draw(World&) {}
    virtual void beforeSceneLoad(World&) {}
    virtual void afterSceneLoad(World&) {}
    virtual void applicationPaused(World&, bool paused) {}
    // The world was suspended or woke up again (World::setSuspended).
    virtual void suspended(World&, bool on) {}
    virtual void shutdown(World&) {}
};

using SceneBuilder = std::function<void(World&)>;
using TemplateBuilder = std::function<void(World&, GameObject& root)>;

struct SceneInfo {
    int buildIndex = -1;
    std::string name;
};

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // ---- Objects and lookup ----
    // A new active object at the origin, as a root or under a parent.
    GameObject& createObject(std::string name, Transform* parent = nullptr);
    // First active object by name; "Parent/Child" paths walk from an active root.
    GameObject* find(std::string_view name) const;
    GameObject* findWithTag(std::string_view tag) const;
    std::vector<GameObject*> findAllWithTag(std::string_view tag) const;
    template <class T>
    T* findObjectOfType(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> findObjectsOfType(bool includeInactive = false) const;
    // Path lookup that also reaches inactive objects (the console's addressing).
    GameObject* findByPath(std::string_view path) const;
    std::vector<GameObject*> roots() const;
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
    // Every component not yet destroyed of a type whose table asks to be indexed, in the order
    // they were added, whatever their object's state; empty for any other type. Objects() lists
    // objects in GameObject::creationOrder().
    const std::vector<Component*>& componentsOf(const TypeInfo& type) const;
    EntityTable& entities() { return entities_; }

    // ---- Destruction (takes effect at the end of the frame, or after a delay in game time) ----
    void destroy(GameObject& object, float delay = 0);
    void destroy(Component& component, float delay = 0);
    // Runs pending destruction now; for tests and tear-down, never inside a frame walk.
    void flushDestroyed();

    // ---- Frame loop ----
    // One frame of realDeltaSeconds (clamped to the maximum delta time).
    void runFrame(double realDeltaSeconds);
    void setApplicationPaused(bool paused);
    bool applicationPaused() const { return paused_; }
    // Suspended, the game is covered (a full-screen ad is up, as a phone suspends the app under
    // one) and holds still: from the next frame on, frames pass real time only. Game time, unscaled
    // time and fixed steps stand; no component callback (but those of objects that run while
    // suspended, GameObject::runsWhileSuspended), timed sequence, delayed call or timed destruction
    // runs, and the services' physics, navigation, animation and audio hooks wait. The services'
    // frameStart (input, the pointer, the SDKs' events) and draw hooks still run. Woken, the world
    // goes on exactly where it stood: waits on real seconds do not count the time spent suspended.
    // The time scale is not touched, so a pause the player chose outlasts the suspension.
    void setSuspended(bool on);
    bool suspended() const { return suspended_; }
    // Real seconds spent in suspended frames so far.
    double suspendedSeconds() const { return suspendedSeconds_; }
    Time& time() { return time_; }
    const Time& time() const { return time_; }
    Random& random() { return random_; }
    const Random& random() const { return random_; }

    // While a construction scope is open, creation callbacks wait; when the outermost one closes,
    // awake and onEnable run for everything built, in creation order. Scene builders and templates
    // run inside one, so every object of a scene exists before the first awake.
    class ConstructionScope {
    public:
        explicit ConstructionScope(World& w);
        ~ConstructionScope();
        ConstructionScope(const ConstructionScope&) = delete;
        ConstructionScope& operator=(const ConstructionScope&) = delete;

    private:
        World& world_;
    };

    // Sequences and delayed calls (components call these through their own methods).
    SequenceId startSequence(Component& owner, Task task);
    void stopSequence(SequenceId id);
    void stopSequencesOf(Component& owner);
    size_t runningSequenceCount() const;
    void scheduleInvoke(Component& owner, std::string_view op, float delay, float repeatRate);
    void cancelInvokes(Component& owner, std::string_view op);  // empty op: all of them
    bool isInvoking(const Component& owner, std::string_view op) const;

    // ---- Scenes ----
    // A build index or name registered twice is a programmer error (an assertion).
    void registerScene(int buildIndex, std::string name, SceneBuilder builder);
    // Asks for a load at the end of the frame. An unknown scene logs one line and returns false.
    bool loadScene(int buildIndex);
    bool loadScene(std::string_view name);
    const SceneInfo& activeScene() const { return activeScene_; }
    bool hasScene(std::string_view name) const;
    bool hasSceneIndex(int buildIndex) const;
    int sceneCount() const { return static_cast<int>(scenes_.size()); }
    bool loadPending() const { return pendingScene_ >= 0; }
    // Performs a requested load now instead of at the frame's end (start-up and tests). Calling it
    // inside a frame walk is a programmer error (an assertion).
    void finishPendingLoad();

    // ---- Faults ----
    // The one way out of a fault the game cannot recover from, such as an exception escaping a
    // component's callback, operation or timed sequence: one error line naming the fault, and the
    // drop scene loads at the end of the frame (the game keeps running; nothing crashes). The drop
    // scene is the one setDropScene names (the game's menu); while no scene has that index, the
    // first registered scene stands in and the line says so. With no scene at all only the line remains.
    void drop(std::string_view reason);
    void setDropScene(int buildIndex) { dropScene_ = buildIndex; }
    int dropCount() const { return dropCount_; }

    // ---- Templates ----
    void registerTemplate(std::string name, TemplateBuilder builder);
    bool hasTemplate(std::string_view name) const;
    // A fresh copy named after the template with "(Clone)" appended. Unknown: one log line, null.
    GameObject* instantiate(std::string_view name, Vec3 position = Vec3(0.f), Quat rotation = identityQuat(),
                            Transform* parent = nullptr);

    // ---- Singleton caches ----
    // Where the game's static instance accessors keep the instance they found: one slot per class,
    // per world, so a cache never outlives its world or answers for another. The cached instance
    // reads null once it is destroyed.
    template <class T>
    T* cachedInstance() const;
    template <class T>
    void cacheInstance(T* instance);

    // ---- Frame timing ----
    // With timing on, the world adds up the thread CPU time of the frame's two halves: the
    // components' callbacks, sequences and delayed calls, and the services' hooks (physics with
    // its contact and trigger callbacks, navigation, animation, audio, drawing). Off by default:
    // it reads a clock several times a frame. Switching it on starts the sums from zero.
    struct FrameTiming {
        double componentSeconds = 0;
        double serviceSeconds = 0;
    };
    void setTiming(bool on);
    const FrameTiming& frameTiming() const { return frameTiming_; }

    // ---- Services ----
    template <class S, class... Args>
    S& addService(Args&&... args);
    template <class S>
    S* service() const;
    // Every service, in the order it was added.
    const std::vector<std::unique_ptr<Service>>& services() const { return services_; }

private:
    friend class GameObject;
    friend class Component;
    struct Sequence;
    struct Invocation;
    struct SceneDef {
        int buildIndex;
        std::string name;
        SceneBuilder build;
    };
    struct TimedDestroy {
        Handle<Entity> target;
        double due;
    };

    void registerEntity(Entity& e);
    void componentAdded(GameObject& o, Component& c);
    void objectActivated(GameObject& o);
    void objectDeactivated(GameObject& o);
    void activateComponent(Component& c);
    void componentEnabledChanged(Component& c);
    void queueStart(Component& c);
    void runPendingStarts(bool held = false);
    void resumeSequences(bool fixedPhase);
    void resumeOne(Sequence& s);
    void compactSequences();
    void runInvocations();
    void endOfFrame();
    void destroyNow(GameObject& o);
    void destroyComponentNow(Component& c);
    void destroyAllObjects(bool keepSurvivors);
    void performSceneLoad();
    void compactObjects();

    EntityTable entities_;
    std::vector<std::unique_ptr<Service>> services_;
    std::vector<std::type_index> serviceTypes_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Component*> live_;  // awoken components in awake order, walked each frame
    std::vector<std::pair<const TypeInfo*, std::vector<Component*>>> indexed_;  // see componentsOf
    uint64_t objectsCreated_ = 0;
    std::vector<Component*> pendingStart_;
    std::vector<GameObject*> pendingActivation_;
    std::vector<GameObject*> destroyQueue_;
    std::vector<Component*> componentDestroyQueue_;
    std::vector<GameObject*> holesIn_;  // live objects that lost a component since the last compaction
    std::vector<TimedDestroy> timedDestroys_;
    std::vector<std::unique_ptr<Sequence>> sequences_;
    std::vector<Invocation> invocations_;
    std::vector<SceneDef> scenes_;
    std::vector<std::pair<std::string, TemplateBuilder>> templates_;
    std::vector<std::pair<std::type_index, Handle<Entity>>> instanceCache_;
    SceneInfo activeScene_;
    Time time_;
    Random random_;
    SequenceId nextSequenceId_ = 1;
    int constructionDepth_ = 0;
    int pendingScene_ = -1;
    int dropScene_ = -1;
    int dropCount_ = 0;
    bool paused_ = false;
    bool suspended_ = false;
    double suspendedSeconds_ = 0;  // real time of suspended frames: waits on real seconds leave it out
    bool objectsDied_ = false;
    bool componentsDied_ = false;
    bool inFrameWalk_ = false;
    bool timing_ = false;
    FrameTiming frameTiming_;
};

template <class T>
T* World::findObjectOfType(bool includeInactive) const {
    for (const auto& o : objects_)
        if (!o->destroyRequested_ && (includeInactive || o->activeInHierarchy_))
            if (T* c = o->getComponent<T>()) return c;
    return nullptr;
}

template <class T>
std::vector<T*> World::findObjectsOfType(bool includeInactive) const {
    std::vector<T*> out;
    for (const auto& o : objects_)
        if (!o->destroyRequested_ && (includeInactive || o->activeInHierarchy_))
            for (T* c : o->getComponents<T>()) out.push_back(c);
    return out;
}

template <class T>
T* World::cachedInstance() const {
    for (const auto& [type, handle] : instanceCache_)
        if (type == typeid(T)) return static_cast<T*>(handle.get());  // stored from a T
    return nullptr;
}

template <class T>
void World::cacheInstance(T* instance) {
    Handle<Entity> h(static_cast<Entity*>(instance));
    for (auto& [type, handle] : instanceCache_)
        if (type == typeid(T)) {
            handle = h;
            return;
        }
    instanceCache_.emplace_back(typeid(T), h);
}

template <class S, class... Args>
S& World::addService(Args&&... args) {
    auto s = std::make_unique<S>(std::forward<Args>(args)...);
    S& ref = *s;
    services_.push_back(std::move(s));
    serviceTypes_.emplace_back(typeid(S));
    return ref;
}

template <class S>
S* World::service() const {
    for (size_t i = 0; i < serviceTypes_.size(); ++i)
        if (serviceTypes_[i] == typeid(S)) return static_cast<S*>(services_[i].get());
    return nullptr;
}

}  // namespace fl
