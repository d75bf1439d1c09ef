/*
 * Builds an animator's state machine description and turns its names into indices once. While
 * building, parameters and states are appended to ordered containers, with name-to-index maps
 * beside them that refuse duplicates; transitions, blend parameters and the default state stay as
 * plain names, so they may refer to things added later. finalize then resolves all of them against
 * those maps, logs the names it can't find and leaves -1 where a link is unusable. Adding
 * parameters or states is asserted to happen before that point, because indices are positions in
 * the containers.
 */
#include "engine/anim/animator_controller.h"

#include <algorithm>
#include <cassert>

#include "engine/core/log.h"

namespace fl {

// ---- Bones ----

std::string_view humanBoneName(HumanBone b) {
    // Indexed by the enum's numeric value, so the order here must follow HumanBone; inserting a
    // role in one place only would shift the later names.
    static constexpr std::string_view names[] = {
        "Hips", "Spine", "Chest", "UpperChest", "Neck", "Head", "Jaw",
        "LeftShoulder", "LeftUpperArm", "LeftLowerArm", "LeftHand",
        "RightShoulder", "RightUpperArm", "RightLowerArm", "RightHand",
        "LeftUpperLeg", "LeftLowerLeg", "LeftFoot", "RightUpperLeg", "RightLowerLeg", "RightFoot"};
    auto i = static_cast<size_t>(b);
    return i < std::size(names) ? names[i] : std::string_view("?");
}

AnimatorController& AnimatorController::addParam(AnimParam p) {
    assert(!finalized_ && "a controller is not edited once animators use it");
    if (paramIndex_.count(p.name)) {
        logError("anim", str("controller '", name_, "': parameter '", p.name, "' declared twice; keeping the first"));
        return *this;
    }
    // The size before the push is the index the new parameter will get. The map copies the name
    // here, before the next line moves the parameter away.
    paramIndex_.emplace(p.name, static_cast<int>(params_.size()));
    params_.push_back(std::move(p));
    return *this;
}

AnimatorController& AnimatorController::addFloat(std::string name, float v) {
    AnimParam p{std::move(name), AnimParamType::Float};
    p.defaultFloat = v;
    return addParam(std::move(p));
}
AnimatorController& AnimatorController::addInt(std::string name, int v) {
    AnimParam p{std::move(name), AnimParamType::Int};
    p.defaultInt = v;
    return addParam(std::move(p));
}
AnimatorController& AnimatorController::addBool(std::string name, bool v) {
    AnimParam p{std::move(name), AnimParamType::Bool};
    p.defaultBool = v;
    return addParam(std::move(p));
}
AnimatorController& AnimatorController::addTrigger(std::string name) {
    return addParam(AnimParam{std::move(name), AnimParamType::Trigger});
}

AnimState& AnimatorController::addState(std::string name, float length) {
    assert(!finalized_ && "a controller is not edited once animators use it");
    if (auto it = stateIndex_.find(name); it != stateIndex_.end()) {
        logError("anim", str("controller '", name_, "': state '", name, "' declared twice; keeping the first"));
        return states_[it->second];
    }
    // Written as a negation so that NaN is caught too: NaN > 0 is false, while a test for length
    // <= 0 would let it through.
    if (!(length > 0)) {
        logError("anim", str("controller '", name_, "': state '", name, "' has length ", length, "; using 1 s"));
        length = 1;
    }
    stateIndex_.emplace(name, static_cast<int>(states_.size()));
    AnimState& s = states_.emplace_back();
    s.name = std::move(name);
    s.length = length;
    return s;
}

AnimState& AnimatorController::addState(std::string name, AnimationClipPtr clip) {
    if (!clip) logError("anim", str("controller '", name_, "': state '", name, "' has no clip; it stands still"));
    // With a null clip the state gets 1 s here, and setClip then leaves length, looping and root
    // motion untouched.
    AnimState& s = addState(std::move(name), clip ? clip->length : 1.f);
    return s.setClip(std::move(clip));
}

AnimState* AnimatorController::state(std::string_view name) {
    int i = stateIndex(name);
    return i < 0 ? nullptr : &states_[i];
}
const AnimState* AnimatorController::state(std::string_view name) const {
    int i = stateIndex(name);
    return i < 0 ? nullptr : &states_[i];
}

// Only the name is kept, so the state may be added afterwards; finalize looks it up.
void AnimatorController::setDefaultState(std::string_view name) { defaultStateName_ = std::string(name); }

AnimatorController& AnimatorController::setBonePath(HumanBone role, std::string path) {
    // A role set twice keeps its place in the list and takes the newer path, so each role has at
    // most one entry.
    for (auto& [r, p] : humanBones_)
        if (r == role) {
            p = std::move(path);
            return *this;
        }
    humanBones_.emplace_back(role, std::move(path));
    return *this;
}

AnimatorController& AnimatorController::setBonePath(std::string name, std::string path) {
    for (auto& [n, p] : namedBones_)
        if (n == name) {
            p = std::move(path);
            return *this;
        }
    namedBones_.emplace_back(std::move(name), std::move(path));
    return *this;
}

int AnimatorController::parameterIndex(std::string_view name) const {
    // Heterogeneous lookup would avoid the copy; names are short, so it stays within SSO.
    auto it = paramIndex_.find(std::string(name));
    return it == paramIndex_.end() ? -1 : it->second;
}

int AnimatorController::stateIndex(std::string_view name) const {
    auto it = stateIndex_.find(std::string(name));
    return it == stateIndex_.end() ? -1 : it->second;
}

// Links one transition to its destination and parameters. A dropped transition stays in its list
// with toIndex -1, so code that walks the list has to skip negative indices.
void AnimatorController::resolve(AnimTransition& t, std::string_view from) {
    t.toIndex = stateIndex(t.to);
    if (t.toIndex < 0)
        logError("anim", str("controller '", name_, "': transition from '", from, "' to unknown state '", t.to,
                             "' dropped"));
    std::vector<AnimCondition> kept;
    for (auto& c : t.conditions) {
        c.paramIndex = parameterIndex(c.parameter);
        if (c.paramIndex < 0) {
            logError("anim", str("controller '", name_, "': transition from '", from, "' tests unknown parameter '",
                                 c.parameter, "'; transition dropped"));
            // The loop goes on after a bad parameter, so each unknown name gets its own log line.
            // The whole transition is dropped because without this condition it would fire more
            // easily than declared.
            t.toIndex = -1;
            continue;
        }
        kept.push_back(c);
    }
    t.conditions = std::move(kept);
    // A transition that lost a condition above already has toIndex -1, so this catches only those
    // declared with no condition at all.
    if (t.toIndex >= 0 && !t.hasExitTime && t.conditions.empty()) {
        // It would fire on every advance and the state machine would never settle.
        logError("anim", str("controller '", name_, "': transition from '", from, "' to '", t.to,
                             "' has neither conditions nor an exit time; dropped"));
        t.toIndex = -1;
    }
}

void AnimatorController::resolveMotion(AnimState& s) {
    auto paramOf = [&](const std::string& name, AnimParamType type, const char* what) {
        // An empty name means the feature isn't used, so it gives -1 without a log line.
        if (name.empty()) return -1;
        int i = parameterIndex(name);
        if (i < 0 || params_[i].type != type) {
            logError("anim", str("controller '", name_, "': state '", s.name, "' ", what, " '", name,
                                 "' is not a parameter of that type; ignored"));
            return -1;
        }
        return i;
    };
    s.blendParamIndex = paramOf(s.blendParameter, AnimParamType::Float, "blends by");
    s.mirrorParamIndex = paramOf(s.mirrorParameter, AnimParamType::Bool, "mirrors by");
    // Entries without a clip go first, so that a blend made up only of them counts as no motion in
    // hasMotion below.
    std::erase_if(s.blend, [](const BlendMotion& m) { return !m.clip; });
    if (!std::is_sorted(s.blend.begin(), s.blend.end(),
                        [](const BlendMotion& a, const BlendMotion& b) { return a.threshold < b.threshold; })) {
        logError("anim", str("controller '", name_, "': state '", s.name, "' has blend thresholds out of order; sorted"));
        // Thresholds 0, 2, 1 become 0, 1, 2. The sort is stable, so clips with equal thresholds
        // keep their declared order.
        std::stable_sort(s.blend.begin(), s.blend.end(),
                         [](const BlendMotion& a, const BlendMotion& b) { return a.threshold < b.threshold; });
    }
    if (s.hasMotion()) posesBones_ = true;
}

void AnimatorController::finalize() {
    if (finalized_) return;
    // Set before the work starts; later calls return at once, so an animator sharing the
    // controller doesn't resolve it again.
    finalized_ = true;
    for (auto& s : states_)
        for (auto& t : s.transitions) resolve(t, s.name);
    for (auto& t : anyState_) resolve(t, "any state");
    for (auto& s : states_) resolveMotion(s);
    // Index 0 is the first state added. It is also the value for a controller with no states, so
    // it doesn't prove that a state exists.
    defaultState_ = 0;
    if (!defaultStateName_.empty()) {
        int i = stateIndex(defaultStateName_);
        if (i < 0)
            logError("anim", str("controller '", name_, "': default state '", defaultStateName_,
                                 "' does not exist; using the first state"));
        else
            defaultState_ = i;
    }
}

}  // namespace fl
