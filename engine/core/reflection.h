#pragma once
// Reflection: each component class lists its public fields and operations by name, once, in a
// static `reflect(Reflector<T>&)` function. The console, tests, scene builders, messages, delayed
// calls, UI buttons and animation events all reach components through this one table.
//
//   static void reflect(fl::Reflector<playercontroller>& r) {
//       r.field("hitpoints", &playercontroller::hitpoints).op("Damage", &playercontroller::Damage);
//   }
//
// An operation that returns fl::Task is a timed sequence: calling it by name starts the sequence on
// the component, as startCoroutine would. An exception that escapes an operation takes the world's
// drop path (componentFault) and the call answers OpResult::Faulted.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/coroutine.h"
#include "engine/core/value.h"

namespace fl {

class Component;

struct FieldInfo {
    std::string name;
    std::function<std::string(const Component&)> get;
    std::function<bool(Component&, std::string_view)> set;  // false when the text does not parse
};

enum class OpResult { Ok, MissingArgument, BadArgument, Faulted };

// Called from a catch block when an exception escapes one of a component's callbacks or
// operations: one error line naming the component and the callback, then the world's drop path.
void componentFault(Component& component, std::string_view callback) noexcept;

struct OpInfo {
    std::string name;
    bool takesArgument = false;
    std::function<OpResult(Component&, const Value&)> invoke;
};

// Which per-frame callbacks a class overrides, so the frame loop skips the rest, and whether it
// hears trigger overlaps (so physics skips overlaps nobody hears).
enum PhaseBits : uint32_t { kPhaseUpdate = 1, kPhaseFixedUpdate = 2, kPhaseLateUpdate = 4, kPhaseTrigger = 8 };

struct TypeInfo {
    std::string name;
    std::vector<FieldInfo> fields;
    std::vector<OpInfo> ops;
    uint32_t phases = 0;
    // The world keeps a list of every component of this type (World::componentsOf), for lookups
    // asked every frame; a class asks for it with `static constexpr bool kWorldIndexed = true`.
    bool worldIndexed = false;

    const FieldInfo* field(std::string_view n) const {
        for (const auto& f : fields)
            if (f.name == n) return &f;
        return nullptr;
    }
    const OpInfo* op(std::string_view n) const {
        for (const auto& o : ops)
            if (o.name == n) return &o;
        return nullptr;
    }
    template <class T>
    static const TypeInfo& of();
};

// The bare class name of T ("fl::Rigidbody" reads "Rigidbody").
template <class T>
constexpr std::string_view typeNameOf() {
    std::string_view p = __PRETTY_FUNCTION__;
    auto start = p.find("T = ") + 4;
    auto end = p.find_first_of(";]", start);
    std::string_view full = p.substr(start, end - start);
    auto colon = full.rfind("::");
    return colon == std::string_view::npos ? full : full.substr(colon + 2);
}

template <class T>
class Reflector {
public:
    explicit Reflector(TypeInfo& info) : info_(info) {}

    template <class F>
    Reflector& field(std::string_view name, F T::*member) {
        static_assert(TextConvertible<F>, "a reflected field needs a text form");
        info_.fields.push_back(FieldInfo{
            std::string(name),
            [member](const Component& c) { return TextCodec<F>::toText(static_cast<const T&>(c).*member); },
            [member](Component& c, std::string_view text) {
                auto v = TextCodec<F>::fromText(text);
                if (!v) return false;
                static_cast<T&>(c).*member = *v;
                return true;
            }});
        return *this;
    }

    // A field of a record the component holds, named with a dot:
    // r.field("ZombieHealthStats.CurrentHealth", &T::ZombieHealthStats, &RotwalkZombieHealth::CurrentHealth).
    template <class Rec, class F>
    Reflector& field(std::string_view name, Rec T::*record, F Rec::*member) {
        static_assert(TextConvertible<F>, "a reflected field needs a text form");
        info_.fields.push_back(FieldInfo{
            std::string(name),
            [record, member](const Component& c) { return TextCodec<F>::toText(static_cast<const T&>(c).*record.*member); },
            [record, member](Component& c, std::string_view text) {
                auto v = TextCodec<F>::fromText(text);
                if (!v) return false;
                static_cast<T&>(c).*record.*member = *v;
                return true;
            }});
        return *this;
    }

    // A value the component reaches through code rather than a member of its own (one kept per
    // world, say): `get(const T&) -> F` reads it, `set(T&, F)` writes it.
    template <class F, class Get, class Set>
    Reflector& property(std::string_view name, Get get, Set set) {
        static_assert(TextConvertible<F>, "a reflected property needs a text form");
        info_.fields.push_back(FieldInfo{
            std::string(name), [get](const Component& c) { return TextCodec<F>::toText(get(static_cast<const T&>(c))); },
            [set](Component& c, std::string_view text) {
                auto v = TextCodec<F>::fromText(text);
                if (!v) return false;
                set(static_cast<T&>(c), *v);
                return true;
            }});
        return *this;
    }

    // A value the console and the tests may read but not write: a write fails as text that does not parse.
    template <class F, class Get>
    Reflector& readOnly(std::string_view name, Get get) {
        static_assert(TextConvertible<F>, "a reflected value needs a text form");
        info_.fields.push_back(FieldInfo{
            std::string(name), [get](const Component& c) { return TextCodec<F>::toText(get(static_cast<const T&>(c))); },
            [](Component&, std::string_view) { return false; }});
        return *this;
    }

    template <class R>
    Reflector& op(std::string_view name, R (T::*method)()) {
        info_.ops.push_back(OpInfo{std::string(name), false, [method, name = std::string(name)](Component& c, const Value&) {
                                       return call<R>(c, name, [&](T& self) { return (self.*method)(); });
                                   }});
        return *this;
    }

    template <class R, class A>
    Reflector& op(std::string_view name, R (T::*method)(A)) {
        using D = std::decay_t<A>;
        info_.ops.push_back(OpInfo{std::string(name), true, [method, name = std::string(name)](Component& c, const Value& v) {
                                       if (std::holds_alternative<std::monostate>(v)) return OpResult::MissingArgument;
                                       auto arg = valueAs<D>(v);
                                       if (!arg) return OpResult::BadArgument;
                                       return call<R>(c, name, [&](T& self) { return (self.*method)(*arg); });
                                   }});
        return *this;
    }

    // Lists a base class's fields and operations in this class's table: `B::reflect(r.base<B>())`.
    template <class B>
    Reflector<B> base() {
        static_assert(std::is_base_of_v<B, T>);
        return Reflector<B>(info_);
    }

private:
    // Runs one operation; a returned Task starts on the component.
    template <class R, class F>
    static OpResult call(Component& c, const std::string& name, F&& run) {
        T& self = static_cast<T&>(c);
        try {
            if constexpr (std::is_same_v<R, Task>) self.startCoroutine(run(self));
            else run(self);
        } catch (...) {
            componentFault(c, name);
            return OpResult::Faulted;
        }
        return OpResult::Ok;
    }

    TypeInfo& info_;
};

}  // namespace fl
