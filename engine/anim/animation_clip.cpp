/*
 * Motion is kept as per-bone offsets from rest, baked at evenly spaced times and read back by
 * blending two neighbouring frames. bake() runs a pose function once per frame and keeps tracks
 * for the roles that leave rest; sample() turns a normalised time into two frame indices and a
 * weight. Both read the loop flag, so it must keep the value it was baked with. Blending and
 * mirroring work on whole poses, apart from any clip, and the library shares clips by name.
 */
#include "engine/anim/animation_clip.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"

namespace fl {

namespace {

constexpr size_t kRoles = static_cast<size_t>(HumanBone::Count);

// The reflection across the x = 0 plane of a rotation: (w, x, y, z) → (w, x, −y, −z).
Quat mirrorRotation(Quat q) { return Quat(q.w, q.x, -q.y, -q.z); }

// Normalised linear blend along the shorter arc: cheap and smooth between close frames.
Quat nlerp(Quat a, Quat b, float t) {
    // q and -q are the same rotation, but blending across a negative dot product would take the
    // long way round.
    if (glm::dot(a, b) < 0) b = -b;
    Quat q(a.w + (b.w - a.w) * t, a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t);
    // A straight blend of unit quaternions falls short of unit length: halfway between rotations
    // 90 degrees apart it is about 0.92. After the flip above it stays at 0.7 or more for t in 0
    // to 1, so this never divides by zero.
    return glm::normalize(q);
}

// The w test treats turns below roughly 0.16 degrees as rest, and the position test offsets
// shorter than 1e-6.
bool isRest(const BonePose& p) {
    return std::fabs(p.rotation.w - 1.f) < 1e-6f && glm::dot(p.position, p.position) < 1e-12f;
}

}  // namespace

// ---- Poses ----

void Pose::rotate(HumanBone b, Vec3 eulerDegrees) {
    BonePose& p = (*this)[b];
    // Multiplying on the right turns the bone about its own, already turned axes, so the order of
    // several calls matters.
    p.rotation = p.rotation * quatFromEuler(eulerDegrees);
}

void Pose::blend(const Pose& a, const Pose& b, float w, Pose& out) {
    w = clamp01(w);
    for (size_t i = 0; i < kRoles; ++i) {
        out.bones[i].rotation = nlerp(a.bones[i].rotation, b.bones[i].rotation, w);
        out.bones[i].position = a.bones[i].position + (b.bones[i].position - a.bones[i].position) * w;
    }
}

HumanBone mirroredBone(HumanBone b) {
    using H = HumanBone;
    // Each pair is listed in both directions, so mirroring twice gives the role back. A sided role
    // without a case would fall to the default and stay on its own side.
    switch (b) {
        case H::LeftShoulder: return H::RightShoulder;
        case H::LeftUpperArm: return H::RightUpperArm;
        case H::LeftLowerArm: return H::RightLowerArm;
        case H::LeftHand: return H::RightHand;
        case H::RightShoulder: return H::LeftShoulder;
        case H::RightUpperArm: return H::LeftUpperArm;
        case H::RightLowerArm: return H::LeftLowerArm;
        case H::RightHand: return H::LeftHand;
        case H::LeftUpperLeg: return H::RightUpperLeg;
        case H::LeftLowerLeg: return H::RightLowerLeg;
        case H::LeftFoot: return H::RightFoot;
        case H::RightUpperLeg: return H::LeftUpperLeg;
        case H::RightLowerLeg: return H::LeftLowerLeg;
        case H::RightFoot: return H::LeftFoot;
        default: return b;
    }
}

void Pose::mirror() {
    // Built in a second pose, since writing in place would overwrite the right side before it had
    // been read.
    Pose m;
    for (size_t i = 0; i < kRoles; ++i) {
        const BonePose& p = bones[i];
        BonePose& q = m.bones[static_cast<size_t>(mirroredBone(static_cast<HumanBone>(i)))];
        q.rotation = mirrorRotation(p.rotation);
        q.position = Vec3(-p.position.x, p.position.y, p.position.z);
    }
    *this = m;
}

// ---- Clips ----

std::shared_ptr<AnimationClip> AnimationClip::bake(std::string name, float length, bool loop, int frames,
                                                   const std::function<void(float, Pose&)>& poseAt) {
    auto clip = std::make_shared<AnimationClip>();
    if (!(length > 0) || !std::isfinite(length)) {
        logError("anim", str("clip '", name, "' has length ", length, "; using 1 s"));
        length = 1;
    }
    // One frame would make the play-once spacing below divide by zero and leave sample() without a
    // second frame to blend to.
    if (frames < 2) frames = 2;
    clip->name = std::move(name);
    clip->length = length;
    clip->loop = loop;
    clip->frames_ = frames;

    std::vector<Pose> poses(static_cast<size_t>(frames));
    // rotates marks every role that leaves rest in some frame, even by translation alone, and so
    // decides who gets a track; moves decides whether that track also stores positions.
    std::array<bool, kRoles> rotates{}, moves{};
    for (int f = 0; f < frames; ++f) {
        // With 4 frames a loop is baked at 0, 0.25, 0.5 and 0.75, as time 1 is frame 0 again; a
        // clip that plays once is baked at 0, 1/3, 2/3 and 1.
        float t = loop ? static_cast<float>(f) / static_cast<float>(frames)
                       : static_cast<float>(f) / static_cast<float>(frames - 1);
        poseAt(t, poses[static_cast<size_t>(f)]);
        for (size_t i = 0; i < kRoles; ++i) {
            const BonePose& p = poses[static_cast<size_t>(f)].bones[i];
            if (isRest(p)) continue;
            rotates[i] = true;
            if (glm::dot(p.position, p.position) > 1e-12f) moves[i] = true;
        }
    }
    for (size_t i = 0; i < kRoles; ++i) {
        if (!rotates[i]) continue;
        Track tr{static_cast<HumanBone>(i), {}, {}};
        tr.rotations.reserve(static_cast<size_t>(frames));
        for (const Pose& p : poses) tr.rotations.push_back(glm::normalize(p.bones[i].rotation));
        if (moves[i])
            for (const Pose& p : poses) tr.positions.push_back(p.bones[i].position);
        clip->tracks_.push_back(std::move(tr));
    }
    return clip;
}

void AnimationClip::sample(float t, Pose& out) const {
    if (!std::isfinite(t)) t = 0;
    float f;
    int i0, i1;
    if (loop) {
        t -= std::floor(t);
        f = t * static_cast<float>(frames_);
        // Subtracting the floor from a tiny negative t can round to exactly 1, which would index
        // past the end; the clamp then gives the last frame with weight 1 toward frame 0.
        // Ordinarily, 4 frames at t = 0.9 give f = 3.6, so frame 3 blends 0.6 toward frame 0.
        i0 = std::min(static_cast<int>(f), frames_ - 1);
        i1 = (i0 + 1) % frames_;
    } else {
        t = clamp01(t);
        f = t * static_cast<float>(frames_ - 1);
        // Stopping at the last but one frame keeps i1 in range: at t = 1 with 4 frames, i0 is 2
        // and w is 1, which lands exactly on frame 3.
        i0 = std::min(static_cast<int>(f), frames_ - 2);
        i1 = i0 + 1;
    }
    float w = f - static_cast<float>(i0);
    for (const Track& tr : tracks_) {
        BonePose& p = out[tr.bone];
        p.rotation = nlerp(tr.rotations[static_cast<size_t>(i0)], tr.rotations[static_cast<size_t>(i1)], w);
        // A track without positions writes zero, so a pose reused from another clip doesn't keep
        // that clip's translation on this bone.
        p.position = tr.positions.empty() ? Vec3(0.f)
                                          : tr.positions[static_cast<size_t>(i0)] +
                                                (tr.positions[static_cast<size_t>(i1)] - tr.positions[static_cast<size_t>(i0)]) * w;
    }
}

bool AnimationClip::hasTrack(HumanBone b) const {
    return std::any_of(tracks_.begin(), tracks_.end(), [b](const Track& t) { return t.bone == b; });
}

// ---- The named library ----

void AnimationLibrary::add(AnimationClipPtr clip) {
    if (!clip) return;
    std::string key = clip->name;
    // Replacing a clip drops only the library's share of the old one; whoever still holds it keeps
    // it alive.
    clips_[std::move(key)] = std::move(clip);
}

AnimationClipPtr AnimationLibrary::get(std::string_view name) const {
    auto it = clips_.find(std::string(name));
    if (it == clips_.end()) {
        logError("anim", str("library '", name_, "' has no clip '", name, "'"));
        return nullptr;
    }
    return it->second;
}

bool AnimationLibrary::has(std::string_view name) const { return clips_.count(std::string(name)) > 0; }

std::vector<std::string> AnimationLibrary::names() const {
    std::vector<std::string> out;
    for (const auto& [n, c] : clips_) out.push_back(n);
    // The map's order is unspecified, so sorting makes the list repeatable.
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace fl
