#pragma once
// The humanoid rig both the figure builder and the clip library read: each bone's rig name, its
// parent and its offset from the parent at rest (metres, figure facing +Z, before the figure's
// scale). Parents come before their children.

#include <array>
#include <string_view>

#include "engine/anim/human_bone.h"
#include "engine/core/math.h"

namespace content::rig {

using fl::HumanBone;
using fl::Vec3;

// A bone without a role of its own (the toes) uses Count as its role.
struct Bone {
    HumanBone role;
    std::string_view name;
    HumanBone parent;  // Count: the figure's root
    Vec3 offset;
};

inline constexpr HumanBone kNoRole = HumanBone::Count;

inline constexpr std::array<Bone, 22> kBones = {{
    {HumanBone::Hips, "mixamorig:Hips", kNoRole, {0, 1.00f, 0}},
    {HumanBone::Spine, "mixamorig:Spine", HumanBone::Hips, {0, 0.10f, 0}},
    {HumanBone::Chest, "mixamorig:Spine1", HumanBone::Spine, {0, 0.13f, 0}},
    {HumanBone::UpperChest, "mixamorig:Spine2", HumanBone::Chest, {0, 0.13f, 0}},
    {HumanBone::Neck, "mixamorig:Neck", HumanBone::UpperChest, {0, 0.17f, 0}},
    {HumanBone::Head, "mixamorig:Head", HumanBone::Neck, {0, 0.11f, 0}},
    {HumanBone::LeftShoulder, "mixamorig:LeftShoulder", HumanBone::UpperChest, {-0.07f, 0.12f, 0}},
    {HumanBone::LeftUpperArm, "mixamorig:LeftArm", HumanBone::LeftShoulder, {-0.15f, 0, 0}},
    {HumanBone::LeftLowerArm, "mixamorig:LeftForeArm", HumanBone::LeftUpperArm, {0, -0.28f, 0}},
    {HumanBone::LeftHand, "mixamorig:LeftHand", HumanBone::LeftLowerArm, {0, -0.26f, 0}},
    {HumanBone::RightShoulder, "mixamorig:RightShoulder", HumanBone::UpperChest, {0.07f, 0.12f, 0}},
    {HumanBone::RightUpperArm, "mixamorig:RightArm", HumanBone::RightShoulder, {0.15f, 0, 0}},
    {HumanBone::RightLowerArm, "mixamorig:RightForeArm", HumanBone::RightUpperArm, {0, -0.28f, 0}},
    {HumanBone::RightHand, "mixamorig:RightHand", HumanBone::RightLowerArm, {0, -0.26f, 0}},
    {HumanBone::LeftUpperLeg, "mixamorig:LeftUpLeg", HumanBone::Hips, {-0.095f, -0.06f, 0}},
    {HumanBone::LeftLowerLeg, "mixamorig:LeftLeg", HumanBone::LeftUpperLeg, {0, -0.44f, 0}},
    {HumanBone::LeftFoot, "mixamorig:LeftFoot", HumanBone::LeftLowerLeg, {0, -0.42f, 0}},
    {kNoRole, "mixamorig:LeftToeBase", HumanBone::LeftFoot, {0, -0.05f, 0.13f}},
    {HumanBone::RightUpperLeg, "mixamorig:RightUpLeg", HumanBone::Hips, {0.095f, -0.06f, 0}},
    {HumanBone::RightLowerLeg, "mixamorig:RightLeg", HumanBone::RightUpperLeg, {0, -0.44f, 0}},
    {HumanBone::RightFoot, "mixamorig:RightFoot", HumanBone::RightLowerLeg, {0, -0.42f, 0}},
    {kNoRole, "mixamorig:RightToeBase", HumanBone::RightFoot, {0, -0.05f, 0.13f}},
}};

// The rest offset of a role from its parent (zero for roles the rig lacks).
constexpr Vec3 offsetOf(HumanBone role) {
    for (const Bone& b : kBones)
        if (b.role == role) return b.offset;
    return Vec3(0.f);
}

inline constexpr float kUpperArm = 0.28f;
inline constexpr float kForearm = 0.26f;
inline constexpr float kThigh = 0.44f;
inline constexpr float kShin = 0.42f;
// The shoulder joints (upper-arm bones) in the upper chest's frame.
inline constexpr Vec3 kLeftShoulderInChest{-0.22f, 0.12f, 0};
inline constexpr Vec3 kRightShoulderInChest{0.22f, 0.12f, 0};
// Where the rifle's grip sits in the upper chest's frame when aiming, and its length ahead of and
// behind the grip.
inline constexpr Vec3 kGripInChest{0.09f, 0.0f, 0.24f};

}  // namespace content::rig
