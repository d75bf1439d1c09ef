#pragma once
// Values passed to named operations and messages, and the text form of fields for the console.

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

#include "engine/core/math.h"

namespace fl {

// One optional argument: nothing, a boolean, an integer, a float, a text or a vector. A text
// argument converts to the parameter's type when the operation runs (the console passes text).
using Value = std::variant<std::monostate, bool, int, float, std::string, Vec3>;

std::string valueToText(const Value& v);

// Text codecs for field and argument types. Each type the reflection accepts has one.
template <class T, class = void>
struct TextCodec;

template <>
struct TextCodec<bool> {
    static std::string toText(bool v) { return v ? "true" : "false"; }
    static std::optional<bool> fromText(std::string_view s) {
        if (s == "true" || s == "1" || s == "True") return true;
        if (s == "false" || s == "0" || s == "False") return false;
        return std::nullopt;
    }
};

template <class T>
struct TextCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static std::string toText(T v) { return std::to_string(v); }
    static std::optional<T> fromText(std::string_view s) {
        T v{};
        auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
        if (ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
        return v;
    }
};

std::string floatToText(double v);
// A number written out in full; nullopt for anything else, and for "nan", "inf" and numbers too
// large for a double: text comes from outside, and a number it gives is always finite.
std::optional<double> parseFloat(std::string_view s);
// The same, for a 32-bit float: numbers beyond its range are refused too.
std::optional<float> parseFiniteFloat(std::string_view s);
// True when the text reads as a number but not as a finite 32-bit float ("nan", "-inf", "1e39"), so
// that a refusal can say why.
bool notAFiniteFloat(std::string_view s);

template <class T>
struct TextCodec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static std::string toText(T v) { return floatToText(v); }
    static std::optional<T> fromText(std::string_view s) {
        if constexpr (std::is_same_v<T, float>) {
            return parseFiniteFloat(s);
        } else {
            auto v = parseFloat(s);
            if (!v) return std::nullopt;
            return static_cast<T>(*v);
        }
    }
};

template <class T>
struct TextCodec<T, std::enable_if_t<std::is_enum_v<T>>> {
    using U = std::underlying_type_t<T>;
    static std::string toText(T v) { return std::to_string(static_cast<U>(v)); }
    static std::optional<T> fromText(std::string_view s) {
        auto v = TextCodec<U>::fromText(s);
        if (!v) return std::nullopt;
        return static_cast<T>(*v);
    }
};

template <>
struct TextCodec<std::string> {
    static std::string toText(const std::string& v) { return v; }
    static std::optional<std::string> fromText(std::string_view s) { return std::string(s); }
};

// Vectors are written and read as their numbers separated by blanks: "x y", "x y z", and colours
// as "r g b a". Exactly that many numbers must be given.
template <>
struct TextCodec<Vec2> {
    static std::string toText(Vec2 v);
    static std::optional<Vec2> fromText(std::string_view s);
};
template <>
struct TextCodec<Vec3> {
    static std::string toText(Vec3 v);
    static std::optional<Vec3> fromText(std::string_view s);
};
template <>
struct TextCodec<Vec4> {
    static std::string toText(Vec4 v);
    static std::optional<Vec4> fromText(std::string_view s);
};

template <class T>
concept TextConvertible = requires(const T& v, std::string_view s) {
    { TextCodec<T>::toText(v) };
    { TextCodec<T>::fromText(s) };
};

// The argument converted to T: numbers convert between each other, text parses; nothing fails.
template <class T>
std::optional<T> valueAs(const Value& v) {
    using D = std::decay_t<T>;
    if (auto s = std::get_if<std::string>(&v)) {
        if constexpr (TextConvertible<D>) return TextCodec<D>::fromText(*s);
        return std::nullopt;
    }
    if constexpr (std::is_same_v<D, std::string>) {
        if (std::holds_alternative<std::monostate>(v)) return std::nullopt;
        return valueToText(v);
    } else if constexpr (std::is_arithmetic_v<D> || std::is_enum_v<D>) {
        if (auto b = std::get_if<bool>(&v)) return static_cast<D>(*b);
        if (auto i = std::get_if<int>(&v)) return static_cast<D>(*i);
        if (auto f = std::get_if<float>(&v)) {
            if constexpr (std::is_same_v<D, bool>) {
                return *f != 0.f;
            } else if constexpr (std::is_integral_v<D> || std::is_enum_v<D>) {
                // The nearest whole number, when the parameter's type holds it; NaN never converts.
                using I = typename std::conditional_t<std::is_enum_v<D>, std::underlying_type<D>, std::type_identity<D>>::type;
                double r = std::round(static_cast<double>(*f));
                if (!(r >= static_cast<double>(std::numeric_limits<I>::min()) &&
                      r <= static_cast<double>(std::numeric_limits<I>::max())))
                    return std::nullopt;
                return static_cast<D>(static_cast<I>(r));
            } else {
                return static_cast<D>(*f);
            }
        }
        return std::nullopt;
    } else if constexpr (std::is_same_v<D, Vec3>) {
        if (auto p = std::get_if<Vec3>(&v)) return *p;
        return std::nullopt;
    } else {
        return std::nullopt;
    }
}

}  // namespace fl
