#include "engine/render/occlusion.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/render/render_frame.h"

namespace fl {

namespace {
constexpr float kNothing = std::numeric_limits<float>::infinity();
}

OcclusionBuffer::OcclusionBuffer(const Mat4& viewProj, float nearPlane, Vec3 eye)
    : viewProj_(viewProj), near_(std::max(nearPlane, 1e-3f)), eye_(eye), depth_(size_t(kWidth * kHeight), kNothing) {}

void OcclusionBuffer::addBox(const Mat4& model, Vec3 lo, Vec3 hi) {
    const Mat4 m = viewProj_ * model;
    Vec4 c[8];
    for (int i = 0; i < 8; ++i) c[i] = m * Vec4(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z, 1.f);
    // Two triangles on each face, on the faces the eye is outside of (all of them when the box is
    // flattened and its inverse is no use). Each face: its axis, its side, its corners.
    const Mat4 inverse = glm::inverse(model);
    const Vec3 eye = Vec3(inverse * Vec4(eye_, 1.f));
    const bool everyFace = !std::isfinite(eye.x + eye.y + eye.z);
    static constexpr int kFaces[6][6] = {{0, 0, 0, 2, 6, 4}, {0, 1, 1, 3, 7, 5}, {1, 0, 0, 1, 5, 4},
                                         {1, 1, 2, 3, 7, 6}, {2, 0, 0, 1, 3, 2}, {2, 1, 4, 5, 7, 6}};
    for (const auto& f : kFaces) {
        const int axis = f[0];
        if (!everyFace && (f[1] ? !(eye[axis] > hi[axis]) : !(eye[axis] < lo[axis]))) continue;
        triangle(c[f[2]], c[f[3]], c[f[4]]);
        triangle(c[f[2]], c[f[4]], c[f[5]]);
    }
    ++boxes_;
}

void OcclusionBuffer::triangle(Vec4 a, Vec4 b, Vec4 c) {
    // A triangle reaching the near plane is left out: leaving out an occluder only draws more.
    if (a.w <= near_ || b.w <= near_ || c.w <= near_) return;
    auto screen = [](Vec4 p) {
        return Vec3((p.x / p.w * 0.5f + 0.5f) * float(kWidth), (p.y / p.w * 0.5f + 0.5f) * float(kHeight), 1.f / p.w);
    };
    const Vec3 p0 = screen(a), p1 = screen(b), p2 = screen(c);
    const float area = (p1.x - p0.x) * (p2.y - p0.y) - (p1.y - p0.y) * (p2.x - p0.x);
    if (std::fabs(area) < 1e-8f || !std::isfinite(area)) return;
    const int x0 = std::max(0, int(std::floor(std::min({p0.x, p1.x, p2.x}))));
    const int x1 = std::min(kWidth - 1, int(std::ceil(std::max({p0.x, p1.x, p2.x}))));
    const int y0 = std::max(0, int(std::floor(std::min({p0.y, p1.y, p2.y}))));
    const int y1 = std::min(kHeight - 1, int(std::ceil(std::max({p0.y, p1.y, p2.y}))));
    if (x0 > x1 || y0 > y1) return;
    // Barycentric weights at pixel centres, each a plane across the screen: worked out at the
    // first pixel of a row and stepped along it. Inside where all three agree in sign.
    const float inv = 1.f / area;
    const float w0dx = -(p2.y - p1.y) * inv, w1dx = -(p0.y - p2.y) * inv;
    auto w0At = [&](float px, float py) { return ((p1.x - px) * (p2.y - py) - (p1.y - py) * (p2.x - px)) * inv; };
    auto w1At = [&](float px, float py) { return ((p2.x - px) * (p0.y - py) - (p2.y - py) * (p0.x - px)) * inv; };
    for (int y = y0; y <= y1; ++y) {
        const float py = float(y) + 0.5f, px = float(x0) + 0.5f;
        float w0 = w0At(px, py), w1 = w1At(px, py);
        float* row = &depth_[size_t(y * kWidth)];
        for (int x = x0; x <= x1; ++x, w0 += w0dx, w1 += w1dx) {
            const float w2 = 1.f - w0 - w1;
            if (w0 < 0 || w1 < 0 || w2 < 0) continue;
            // 1/w runs straight across the screen; its inverse is the depth in metres.
            const float depth = 1.f / (w0 * p0.z + w1 * p1.z + w2 * p2.z);
            row[x] = std::min(row[x], depth);
        }
    }
}

void OcclusionBuffer::finish() {
    if (boxes_ == 0) return;  // nothing drawn: nothing to shrink
    // The largest depth over each pixel's 3x3 neighbourhood (clamped at the edges), as a pass
    // along the rows and then one down the columns: the same as taking all nine at once.
    std::vector<float> rows(depth_.size());
    for (int y = 0; y < kHeight; ++y) {
        const float* in = &depth_[size_t(y * kWidth)];
        float* out = &rows[size_t(y * kWidth)];
        for (int x = 0; x < kWidth; ++x)
            out[x] = std::max({in[std::max(x - 1, 0)], in[x], in[std::min(x + 1, kWidth - 1)]});
    }
    for (int y = 0; y < kHeight; ++y) {
        const float* up = &rows[size_t(std::max(y - 1, 0) * kWidth)];
        const float* mid = &rows[size_t(y * kWidth)];
        const float* down = &rows[size_t(std::min(y + 1, kHeight - 1) * kWidth)];
        float* out = &depth_[size_t(y * kWidth)];
        for (int x = 0; x < kWidth; ++x) out[x] = std::max({up[x], mid[x], down[x]});
    }
}

bool OcclusionBuffer::hidden(Vec3 centre, float radius) const {
    if (boxes_ == 0) return false;
    const Vec4 c = viewProj_ * Vec4(centre, 1.f);
    const float nearest = c.w - radius;
    if (!(nearest > near_)) return false;
    Vec4 rect;
    if (!sphereScreenRect(viewProj_, centre, radius, Vec2(float(kWidth), float(kHeight)), rect)) return false;
    const int x0 = std::max(0, int(std::floor(rect.x))), x1 = std::min(kWidth - 1, int(std::ceil(rect.z)));
    const int y0 = std::max(0, int(std::floor(rect.y))), y1 = std::min(kHeight - 1, int(std::ceil(rect.w)));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            if (depth_[size_t(y * kWidth + x)] >= nearest) return false;
    return true;
}

}  // namespace fl
