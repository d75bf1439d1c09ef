#pragma once
// Components: the behaviour attached to game objects. Derive from Behaviour<YourClass> and override
// the callbacks you need; the world calls them in this order:
//   awake        when the object is created, or on its first activation if it starts inactive
//   onEnable     after awake, and each time the component or its object becomes active again
//   start        once, before the component's first fixed step or update
//   fixedUpdate  each fixed step; physics and its trigger and contact callbacks follow it
//   update       once a frame
//   lateUpdate   once a frame, after update and the resumed sequences
//   onDisable    when the component or its object is switched off, and before onDestroy
//   onDestroy    at the end of the frame in which the object or component was destroyed
//   onApplicationPause(paused) when the application loses or regains focus
// An exception that escapes any of them takes the world's drop path (World::drop).

#include <coroutine>
#include <string>
#include <string_view>

#include "engine/core/coroutine.h"
#include "engine/core/handle.h"
#include "engine/core/reflection.h"

namespace fl {

class GameObject;
class Transform;
class Time;
class Random;
class Collider;
struct Collision;
struct ControllerColliderHit;

using SequenceId = uint64_t;

class Component : public Entity {
public:
    ~Component() override = default;

    GameObject& gameObject() const { return *object_; }
    Transform& transform() const;
    const std::string& name() const;
    const std::string& tag() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    // Destroy() was called on it (or its object); it goes at the end of the frame.
    bool destroyRequested() const { return destroyRequested_; }
    bool isActiveAndEnabled() const;

    virtual const TypeInfo& typeInfo() const = 0;

    // Lifecycle callbacks (see the order above).
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    virtual void fixedUpdate() {}
    virtual void update() {}
    virtual void lateUpdate() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}
    virtual void onApplicationPause(bool paused) {}

    // Physics callbacks, delivered to the components of both objects involved.
    virtual void onTriggerEnter(Collider& other) {}
    virtual void onTriggerStay(Collider& other) {}
    virtual void onTriggerExit(Collider& other) {}
    virtual void onCollisionEnter(const Collision& collision) {}
    virtual void onControllerColliderHit(const ControllerColliderHit& hit) {}

    // Timed sequences owned by this component; they run to their first wait at once.
    SequenceId startCoroutine(Task task);
    void stopCoroutine(SequenceId id);
    void stopAllCoroutines();

    // Delayed calls of this component's named operations, in game time.
    void invoke(std::string_view operation, float delay);
    void invokeRepeating(std::string_view operation, float delay, float repeatRate);
    void cancelInvoke(std::string_view operation);
    void cancelInvoke();
    bool isInvoking(std::string_view operation) const;

    // Engine services of the world this component lives in.
    Time& time() const;
    Random& random() const;

private:
    friend class World;
    friend class GameObject;
    friend void componentFault(Component& component, std::string_view callback) noexcept;
    GameObject* object_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool enableDelivered_ = false;  // onEnable ran without a matching onDisable yet
    bool started_ = false;
    bool destroyRequested_ = false;
    uint32_t phases_ = 0;
};

// Runs one callback of a component. An exception that escapes it is a fault the game cannot recover
// from: it takes the world's drop path instead of unwinding through the frame loop.
template <class F>
void guarded(Component& component, std::string_view callback, F&& run) noexcept {
    try {
        run();
    } catch (...) {
        componentFault(component, callback);
    }
}

// The base for every concrete component: fills in the type table of T.
template <class T>
class Behaviour : public Component {
public:
    const TypeInfo& typeInfo() const override { return TypeInfo::of<T>(); }
};

// A concrete component whose shared behaviour lives in an engine base class B (a UI graphic, a
// pointer handler): the same type table as Behaviour<T>.
template <class T, class B>
class BehaviourOf : public B {
public:
    const TypeInfo& typeInfo() const override { return TypeInfo::of<T>(); }
};

template <class T>
concept HasReflect = requires(Reflector<T>& r) { T::reflect(r); };

template <class T>
const TypeInfo& TypeInfo::of() {
    static const TypeInfo info = [] {
        TypeInfo t;
        t.name = std::string(typeNameOf<T>());
        // A class overrides a callback when its member pointer is no longer Component's.
        if (!std::is_same_v<decltype(&T::update), void (Component::*)()>) t.phases |= kPhaseUpdate;
        if (!std::is_same_v<decltype(&T::fixedUpdate), void (Component::*)()>) t.phases |= kPhaseFixedUpdate;
        if (!std::is_same_v<decltype(&T::lateUpdate), void (Component::*)()>) t.phases |= kPhaseLateUpdate;
        if (!std::is_same_v<decltype(&T::onTriggerEnter), void (Component::*)(Collider&)> ||
            !std::is_same_v<decltype(&T::onTriggerStay), void (Component::*)(Collider&)> ||
            !std::is_same_v<decltype(&T::onTriggerExit), void (Component::*)(Collider&)>)
            t.phases |= kPhaseTrigger;
        if constexpr (requires { T::kWorldIndexed; }) t.worldIndexed = T::kWorldIndexed;
        if constexpr (HasReflect<T>) {
            Reflector<T> r(t);
            T::reflect(r);
        }
        return t;
    }();
    return info;
}

}  // namespace fl
