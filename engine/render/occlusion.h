#pragma once
// Occlusion culling on the CPU: the big solid boxes in view (containers, the level's box
// primitives) drawn as depth into a small buffer, so that what stands wholly behind them is not
// sent to the renderer at all. Conservative: a pixel counts as covered only when its neighbours
// are covered too, anything reaching the near plane counts as seen, and an occluder's box is taken
// a little inside its mesh.

#include <vector>

#include "engine/core/math.h"

namespace fl {

class OcclusionBuffer {
public:
    static constexpr int kWidth = 128, kHeight = 72;

    // For a view of that projection × view matrix from `eye` (world space); `nearPlane` in metres.
    OcclusionBuffer(const Mat4& viewProj, float nearPlane, Vec3 eye);

    // A solid box: the model's corners lo and hi (model space) under `model`. Only the faces
    // turned to the eye are drawn: on a box they hide all that the far ones would.
    void addBox(const Mat4& model, Vec3 lo, Vec3 hi);
    // Done adding: shrinks the covered area by a pixel all round, so that only pixels wholly
    // covered hide anything.
    void finish();
    bool empty() const { return boxes_ == 0; }
    // Whether a sphere lies wholly behind what was drawn.
    bool hidden(Vec3 centre, float radius) const;

private:
    void triangle(Vec4 a, Vec4 b, Vec4 c);

    Mat4 viewProj_;
    float near_;
    Vec3 eye_;
    int boxes_ = 0;
    std::vector<float> depth_;  // view depth in metres, +inf where nothing was drawn
};

}  // namespace fl
