#pragma once
// Humanoid bone roles: the names animators, clips and figures agree on, whatever a rig calls its
// bones ("mixamorig:LeftForeArm" plays the LeftLowerArm role).

#include <string_view>

namespace fl {

enum class HumanBone {
    Hips, Spine, Chest, UpperChest, Neck, Head, Jaw,
    LeftShoulder, LeftUpperArm, LeftLowerArm, LeftHand,
    RightShoulder, RightUpperArm, RightLowerArm, RightHand,
    LeftUpperLeg, LeftLowerLeg, LeftFoot, RightUpperLeg, RightLowerLeg, RightFoot,
    Count
};
std::string_view humanBoneName(HumanBone b);

}  // namespace fl
