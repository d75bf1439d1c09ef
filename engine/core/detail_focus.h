#pragma once
// Where the player sees the world from, for systems that spend less on what is far from it (the
// crowd steers far agents less often, far figures are posed at a lower rate). The game sets the
// point each frame (the player's eye); with no point set, everything gets full detail.

#include <cstdint>
#include <optional>

#include "engine/core/math.h"
#include "engine/core/world.h"

namespace fl {

class DetailFocus : public Service {
public:
    void set(Vec3 point) {
        if (isFinite(point)) point_ = point;
    }
    void clear() { point_.reset(); }
    const std::optional<Vec3>& point() const { return point_; }

    // How many frames apart something at `at` is refreshed: 1 near the focus (or without one),
    // 2 beyond `near`, 4 beyond twice that.
    int interval(Vec3 at, float near) const {
        if (!point_) return 1;
        const Vec3 d = at - *point_;
        const float d2 = glm::dot(d, d);
        if (d2 > 4 * near * near) return 4;
        return d2 > near * near ? 2 : 1;
    }
    // Whether a thing refreshed every `interval` frames, staggered by `key`, is due this frame.
    static bool due(uint64_t frame, uint32_t key, int interval) {
        return interval <= 1 || (frame + key) % static_cast<uint64_t>(interval) == 0;
    }

    void beforeSceneLoad(World&) override { clear(); }

private:
    std::optional<Vec3> point_;
};

}  // namespace fl
