#pragma once
// The humanoid clip library: procedural motions by name, baked once and shared by every animator
// controller that plays them (the zombie's, the soldier's, the static targets').
//
//   locomotion and idles  "Idle", "Walk", "Run", "Shamble" (a zombie's dragging walk),
//                         "TurnLeft", "TurnRight" (180° on the spot)
//   combat, bare-handed   "Attack1" (a right-handed swipe), "Attack2" (a two-handed lunge)
//   reactions             "HitFront", "HitBack", "HitLeft", "HitRight" (named by where the blow
//                         came from), "DieForward", "DieBackward"
//   other                 "Eat" (kneeling over food), "Vault" (over a low obstacle), "Jump"
//   the soldier's rifle   "Aim", "AimWalk", "RifleRun", "Fire", "Reload", "Crouch",
//                         "CrouchWalk", "CrouchFire", "CrouchReload"
//
// Root motion: walking and running clips move the figure forward at the speed their steps cover,
// turns turn it, vault and jump carry it forward, hit reactions push it a step away from the blow.

#include <string_view>

#include "engine/anim/animation_clip.h"

namespace content {

// The shared library (built on first use, immutable after).
const fl::AnimationLibrary& humanoidClips();
// One clip by name; null and one log line for a name the library does not have.
fl::AnimationClipPtr humanoidClip(std::string_view name);

// The forward speed (m/s) of a locomotion clip's root motion; 0 for clips that stand.
float clipSpeed(std::string_view name);

}  // namespace content
