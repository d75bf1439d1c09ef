#pragma once
// Handles: references between objects and components that read as empty once their target is
// destroyed. Each refers to a slot of the world's entity table and carries the slot's generation,
// so a stale handle fails the generation check instead of reaching freed memory.

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace fl {

class World;
class Entity;

struct EntityId {
    uint32_t index = 0;
    uint32_t generation = 0;  // 0 never names a live entity
    bool operator==(const EntityId&) const = default;
};

// The table behind every handle of one world. Generations start at 1 and rise on each release.
class EntityTable {
public:
    EntityId add(Entity* entity);
    void release(EntityId id);
    Entity* resolve(EntityId id) const {
        if (id.index >= slots_.size()) return nullptr;
        const Slot& s = slots_[id.index];
        return s.generation == id.generation ? s.entity : nullptr;
    }
    size_t liveCount() const { return slots_.size() - free_.size(); }

private:
    struct Slot {
        Entity* entity = nullptr;
        uint32_t generation = 1;
    };
    std::vector<Slot> slots_;
    std::vector<uint32_t> free_;
};

// Base of everything a handle can name: game objects and components.
class Entity {
public:
    virtual ~Entity() = default;
    World& world() const { return *world_; }
    EntityId id() const { return id_; }

protected:
    Entity() = default;
    Entity(const Entity&) = delete;
    Entity& operator=(const Entity&) = delete;

private:
    friend class World;
    World* world_ = nullptr;
    EntityId id_{};
};

EntityTable& entityTableOf(World& world);

template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    // Handles are made from live entities of a world.
    Handle(T* target) {
        if (target) {
            world_ = &static_cast<const Entity*>(target)->world();
            id_ = static_cast<const Entity*>(target)->id();
        }
    }
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
    Handle(const Handle<U>& other) : Handle(static_cast<T*>(other.get())) {
        if (!other) {
            world_ = other.world_;
            id_ = other.id_;
        }
    }

    // The target, or null once it has been destroyed (or for an empty handle).
    T* get() const {
        if (!world_) return nullptr;
        Entity* e = entityTableOf(*world_).resolve(id_);
        return static_cast<T*>(e);
    }
    explicit operator bool() const { return get() != nullptr; }
    // Programmer error to dereference an empty handle.
    T* operator->() const {
        T* p = get();
        assert(p && "dereferenced an empty handle");
        return p;
    }
    T& operator*() const { return *operator->(); }
    bool operator==(const Handle& other) const { return world_ == other.world_ && id_ == other.id_; }
    EntityId id() const { return id_; }
    void reset() { *this = Handle(); }

private:
    template <class U>
    friend class Handle;
    World* world_ = nullptr;
    EntityId id_{};
};

// A handle to a derived type when the target is one, else empty.
template <class T, class U>
Handle<T> handleCast(const Handle<U>& h) {
    return Handle<T>(dynamic_cast<T*>(h.get()));
}

}  // namespace fl
