/*
 * Turns field and argument values into text and reads numbers and vectors back. Numbers are read
 * through parseAnyNumber, which accepts whole texts only, and the stricter readers built on it
 * refuse what is not finite or does not fit a float. Vectors use the same number reader and writer
 * for each of their parts.
 */
#include "engine/core/value.h"

#include <cstdio>
#include <cstdlib>
#include <limits>

namespace fl {

std::string floatToText(double v) {
    // Shortest text that reads back to the same float.
    char buf[64];
    // Narrowing first gives just the digits a float needs: 0.1f prints as "0.1", where its double
    // value would print as 0.10000000149011612.
    float f = static_cast<float>(v);
    auto [p, ec] = std::to_chars(buf, buf + sizeof buf, f);
    if (ec != std::errc()) return "nan";
    return std::string(buf, p);
}

namespace {
// Any number from_chars reads in full, finite or not; nullopt for what is no number at all.
std::optional<double> parseAnyNumber(std::string_view s) {
    if (s.empty()) return std::nullopt;
    double v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // On a range error from_chars leaves v alone, so an infinity with the text's sign stands in.
    // "-1e999" thus still counts as a number, which parseFloat refuses and notAFiniteFloat
    // reports.
    if (ec == std::errc::result_out_of_range && p == s.data() + s.size()) return s.front() == '-' ? -HUGE_VAL : HUGE_VAL;
    if (ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
    return v;
}
}  // namespace

std::optional<double> parseFloat(std::string_view s) {
    auto v = parseAnyNumber(s);
    if (!v || !std::isfinite(*v)) return std::nullopt;
    return v;
}

std::optional<float> parseFiniteFloat(std::string_view s) {
    auto v = parseFloat(s);
    // Compared as doubles before the cast, since converting a double beyond the float range is
    // undefined. 1e39 is refused here.
    if (!v || std::fabs(*v) > static_cast<double>(std::numeric_limits<float>::max())) return std::nullopt;
    return static_cast<float>(*v);
}

bool notAFiniteFloat(std::string_view s) {
    auto v = parseAnyNumber(s);
    return v && !(std::isfinite(*v) && std::fabs(*v) <= static_cast<double>(std::numeric_limits<float>::max()));
}

namespace {
// Splits on blanks (or commas) and parses exactly n numbers.
bool parseNumbers(std::string_view s, float* out, size_t n) {
    size_t count = 0, i = 0;
    while (i < s.size()) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == ',')) ++i;
        if (i >= s.size()) break;
        size_t j = i;
        while (j < s.size() && s[j] != ' ' && s[j] != '\t' && s[j] != ',') ++j;
        // A surplus number is refused before it could be written past the end of out.
        if (count == n) return false;
        auto v = parseFiniteFloat(s.substr(i, j - i));
        if (!v) return false;
        out[count++] = *v;
        i = j;
    }
    // Too few numbers fail as well. Runs of blanks and commas count as one separator, so "1,, 2"
    // gives two numbers.
    return count == n;
}

template <int N, class V>
std::string vectorText(const V& v) {
    std::string out;
    for (int i = 0; i < N; ++i) out += (i ? " " : "") + floatToText(v[i]);
    return out;
}

template <int N, class V>
std::optional<V> vectorFromText(std::string_view s) {
    float f[N];
    if (!parseNumbers(s, f, N)) return std::nullopt;
    V v;
    for (int i = 0; i < N; ++i) v[i] = f[i];
    return v;
}
}  // namespace

std::string TextCodec<Vec2>::toText(Vec2 v) { return vectorText<2>(v); }
std::optional<Vec2> TextCodec<Vec2>::fromText(std::string_view s) { return vectorFromText<2, Vec2>(s); }
std::string TextCodec<Vec3>::toText(Vec3 v) { return vectorText<3>(v); }
std::optional<Vec3> TextCodec<Vec3>::fromText(std::string_view s) { return vectorFromText<3, Vec3>(s); }
std::string TextCodec<Vec4>::toText(Vec4 v) { return vectorText<4>(v); }
std::optional<Vec4> TextCodec<Vec4>::fromText(std::string_view s) { return vectorFromText<4, Vec4>(s); }

std::string valueToText(const Value& v) {
    struct Visitor {
        // No argument gives empty text, the same as an empty string does.
        std::string operator()(std::monostate) const { return ""; }
        std::string operator()(bool b) const { return TextCodec<bool>::toText(b); }
        std::string operator()(int i) const { return std::to_string(i); }
        std::string operator()(float f) const { return floatToText(f); }
        std::string operator()(const std::string& s) const { return s; }
        std::string operator()(Vec3 p) const { return TextCodec<Vec3>::toText(p); }
    };
    return std::visit(Visitor{}, v);
}

}  // namespace fl
