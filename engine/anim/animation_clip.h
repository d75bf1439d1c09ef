#pragma once
// Animation clips: the poses a humanoid takes over time, as baked tracks of bone rotations (and
// translations) relative to each bone's rest pose, plus the clip's root motion. A clip addresses
// bones by humanoid role, so one clip plays on every figure whose animator knows those roles.
//
// Sections: poses · clips · the named library.
//
//   auto walk = fl::AnimationClip::bake("Walk", 1.1f, true, 24, [](float t, fl::Pose& p) {
//       float s = std::sin(t * 2 * fl::kPi);
//       p.rotate(fl::HumanBone::LeftUpperLeg, fl::Vec3(30 * s, 0, 0));
//   });
//   walk->rootVelocity = fl::Vec3(0, 0, 1.3f);
//
// Sampling is cheap and allocation-free: the frames are evenly spaced, so a sample finds its two
// frames by index and blends them (normalised linear interpolation of the rotations). Clips are
// immutable once baked and shared between every state and animator that plays them.

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/anim/human_bone.h"
#include "engine/core/math.h"

namespace fl {

inline constexpr float kPi = 3.14159265358979f;

// ---- Poses ----

// One bone's offset from its rest pose: rest rotation × rotation, rest position + position (in
// the parent's frame).
struct BonePose {
    Quat rotation{1, 0, 0, 0};
    Vec3 position{0.f};
};

// A whole humanoid's offsets, one entry per role. Roles a clip does not touch stay at rest.
struct Pose {
    std::array<BonePose, static_cast<size_t>(HumanBone::Count)> bones{};

    BonePose& operator[](HumanBone b) { return bones[static_cast<size_t>(b)]; }
    const BonePose& operator[](HumanBone b) const { return bones[static_cast<size_t>(b)]; }
    // Adds a rotation in Euler degrees (applied after what the bone already has) / a translation.
    void rotate(HumanBone b, Vec3 eulerDegrees);
    void translate(HumanBone b, Vec3 offset) { (*this)[b].position += offset; }
    void reset() { bones.fill(BonePose{}); }

    // out = a blended toward b by w (0 all a, 1 all b). out may alias a or b.
    static void blend(const Pose& a, const Pose& b, float w, Pose& out);
    // The pose seen in a mirror across the figure's middle plane (x = 0): left and right roles swap
    // and each offset is reflected. Rest poses are expected to be mirror images of each other.
    void mirror();
};

// The role seen in the mirror (LeftHand ↔ RightHand); middle roles map to themselves.
HumanBone mirroredBone(HumanBone b);

// ---- Clips ----

class AnimationClip;
using AnimationClipPtr = std::shared_ptr<const AnimationClip>;

class AnimationClip {
public:
    // Builds a clip by sampling `poseAt` at `frames` evenly spaced normalised times (frames ≥ 2:
    // 0 .. 1 inclusive for a clip that plays once; 0 .. 1 exclusive for a loop, which wraps from the
    // last frame back to the first). Only roles the function touches in some frame get a track.
    // A length that is not positive logs one line and becomes 1 s; fewer than 2 frames become 2.
    static std::shared_ptr<AnimationClip> bake(std::string name, float length, bool loop, int frames,
                                               const std::function<void(float t, Pose& pose)>& poseAt);

    std::string name;
    float length = 1;   // seconds at speed 1
    bool loop = true;
    // Root motion: a velocity in the figure's own frame (m/s) and a turn (Euler degrees per second).
    Vec3 rootVelocity{0.f};
    Vec3 rootAngularVelocity{0.f};

    // Writes the clip's offsets at normalised time t into the roles it has tracks for (others are
    // left as they are). Loops wrap t; clips that play once clamp it to [0, 1].
    void sample(float t, Pose& out) const;
    bool hasTrack(HumanBone b) const;
    int frameCount() const { return frames_; }

private:
    struct Track {
        HumanBone bone;
        std::vector<Quat> rotations;  // one per frame
        std::vector<Vec3> positions;  // one per frame, or empty when the bone never moves
    };
    int frames_ = 2;
    std::vector<Track> tracks_;
};

// ---- The named library ----

// Clips by name, for content that builds many controllers from one set of motions.
class AnimationLibrary {
public:
    // Adds or replaces a clip under its own name.
    void add(AnimationClipPtr clip);
    // Null (and one log line naming the library) for an unknown name.
    AnimationClipPtr get(std::string_view name) const;
    bool has(std::string_view name) const;
    std::vector<std::string> names() const;  // sorted
    size_t size() const { return clips_.size(); }

    explicit AnimationLibrary(std::string name = "clips") : name_(std::move(name)) {}

private:
    std::string name_;
    std::unordered_map<std::string, AnimationClipPtr> clips_;
};

}  // namespace fl
