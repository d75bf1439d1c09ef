#pragma once
// Text forms of the UI's value types, so the console and scene tables can read and write them:
// a Vec2 is "x y", a colour (Vec4) is "r g b a".

#include <optional>
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/value.h"

namespace fl {

template <>
struct TextCodec<Vec2> {
    static std::string toText(Vec2 v);
    static std::optional<Vec2> fromText(std::string_view s);
};

template <>
struct TextCodec<Vec4> {
    static std::string toText(Vec4 v);
    static std::optional<Vec4> fromText(std::string_view s);
};

// A component class T whose behaviour lives in an engine base class B (Graphic, Selectable,
// PointerHandler): the same type table as Behaviour<T>.
template <class T, class B>
class BehaviourOf : public B {
public:
    const TypeInfo& typeInfo() const override { return TypeInfo::of<T>(); }
};

}  // namespace fl
