#include "engine/render/render_settings.h"

#include <cmath>

#include "engine/core/log.h"

namespace fl {

void SkyMaterial::setFloat(std::string_view name, float value) {
    if (!std::isfinite(value)) {
        logError("render", str("sky float ", name, " = ", value, " is not a number; keeping ", getFloat(name)));
        return;
    }
    for (auto& [n, v] : floats)
        if (n == name) {
            v = value;
            return;
        }
    floats.emplace_back(std::string(name), value);
}

float SkyMaterial::getFloat(std::string_view name, float fallback) const {
    for (const auto& [n, v] : floats)
        if (n == name) return v;
    return fallback;
}

bool SkyMaterial::hasFloat(std::string_view name) const {
    for (const auto& [n, v] : floats)
        if (n == name) return true;
    return false;
}

// Low trades looks for speed (no shadows, a smaller scene image, two lights an object); High adds
// multisampling, a finer and softer shadow map and a longer view.
QualitySettings::QualitySettings()
    : levels_{QualityLevel{"Low", 0.6f, 0, 90.f, 0, 0, 0.f, 2},
              QualityLevel{"Medium", 1.f, 0, 180.f, 1024, 1, 50.f, 4},
              QualityLevel{"High", 1.f, 4, 400.f, 2048, 2, 70.f, 4}} {}

bool QualitySettings::setQualityLevel(int index) {
    if (index < 0 || index >= kLevelCount) {
        logError("render", str("quality level ", index, " is out of range 0-", kLevelCount - 1, "; keeping ", current().name));
        return false;
    }
    level_ = index;
    return true;
}

}  // namespace fl
