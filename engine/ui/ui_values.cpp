/*
 * Converts Vec2 and Vec4 to and from text through one shared number parser. Writing separates with
 * single spaces, while reading also accepts tabs and commas.
 */
#include "engine/ui/ui_values.h"

#include <vector>

namespace fl {
namespace {

// Splits on blanks and parses exactly n numbers.
bool parseNumbers(std::string_view s, float* out, size_t n) {
    size_t count = 0, i = 0;
    while (i < s.size()) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == ',')) ++i;
        if (i >= s.size()) break;
        size_t j = i;
        while (j < s.size() && s[j] != ' ' && s[j] != '\t' && s[j] != ',') ++j;
        // Stops before out is overrun: with n = 2, "1, 2" fills both slots and "1 2 3" fails at
        // the third number.
        if (count == n) return false;
        auto v = parseFloat(s.substr(i, j - i));
        if (!v) return false;
        out[count++] = static_cast<float>(*v);
        i = j;
    }
    // Too few numbers fail as well, with part of out already written, so callers read it only
    // after true.
    return count == n;
}

}  // namespace

std::string TextCodec<Vec2>::toText(Vec2 v) { return floatToText(v.x) + " " + floatToText(v.y); }

std::optional<Vec2> TextCodec<Vec2>::fromText(std::string_view s) {
    float f[2];
    if (!parseNumbers(s, f, 2)) return std::nullopt;
    return Vec2(f[0], f[1]);
}

std::string TextCodec<Vec4>::toText(Vec4 v) {
    return floatToText(v.x) + " " + floatToText(v.y) + " " + floatToText(v.z) + " " + floatToText(v.w);
}

std::optional<Vec4> TextCodec<Vec4>::fromText(std::string_view s) {
    float f[4];
    if (!parseNumbers(s, f, 4)) return std::nullopt;
    return Vec4(f[0], f[1], f[2], f[3]);
}

}  // namespace fl
