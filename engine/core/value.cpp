#include "engine/core/value.h"

#include <cstdio>
#include <cstdlib>

namespace fl {

std::string floatToText(double v) {
    // Shortest text that reads back to the same float.
    char buf[64];
    float f = static_cast<float>(v);
    auto [p, ec] = std::to_chars(buf, buf + sizeof buf, f);
    if (ec != std::errc()) return "nan";
    return std::string(buf, p);
}

std::optional<double> parseFloat(std::string_view s) {
    if (s.empty()) return std::nullopt;
    double v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
    return v;
}

std::string TextCodec<Vec3>::toText(Vec3 v) {
    return floatToText(v.x) + " " + floatToText(v.y) + " " + floatToText(v.z);
}

std::optional<Vec3> TextCodec<Vec3>::fromText(std::string_view s) {
    Vec3 out{};
    size_t pos = 0;
    for (int i = 0; i < 3; ++i) {
        while (pos < s.size() && (s[pos] == ' ' || s[pos] == ',' || s[pos] == '\t')) ++pos;
        size_t end = pos;
        while (end < s.size() && s[end] != ' ' && s[end] != ',' && s[end] != '\t') ++end;
        auto f = parseFloat(s.substr(pos, end - pos));
        if (!f) return std::nullopt;
        out[i] = static_cast<float>(*f);
        pos = end;
    }
    while (pos < s.size() && (s[pos] == ' ' || s[pos] == '\t')) ++pos;
    if (pos != s.size()) return std::nullopt;
    return out;
}

std::string valueToText(const Value& v) {
    struct Visitor {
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
