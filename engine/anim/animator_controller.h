#pragma once
// Animator controllers: a plain description of a state machine, built in code and shared (through a
// shared_ptr) by every animator that plays it. The controller holds no per-animator state: parameter
// values, the playing state and the state behaviour instances live in each Animator.
//
// Sections: parameters · conditions and transitions · states and events · state behaviours · bones
// · the controller.
//
//   auto c = std::make_shared<fl::AnimatorController>("Zombie");
//   c->addFloat("Vertical").addTrigger("Attack");
//   c->addState("Idle", 2.0f);
//   c->addState("Attack", 1.2f).setLoop(false).addBehaviour<ZombieAttack>();
//   c->anyState().push_back(fl::AnimTransition::toState("Attack").when("Attack").withDuration(0.1f));
//   c->state("Attack")->transitions.push_back(fl::AnimTransition::toState("Idle").atExitTime(0.9f));

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <deque>
#include <unordered_map>
#include <vector>

#include "engine/anim/animation_clip.h"
#include "engine/anim/human_bone.h"
#include "engine/core/math.h"
#include "engine/core/value.h"

namespace fl {

class Animator;

// ---- Parameters ----
enum class AnimParamType { Float, Int, Bool, Trigger };

struct AnimParam {
    std::string name;
    AnimParamType type = AnimParamType::Float;
    float defaultFloat = 0;
    int defaultInt = 0;
    bool defaultBool = false;  // also the trigger's initial state
};

// ---- Conditions and transitions ----
// Greater / Less / Equals / NotEqual compare a float or int parameter with the threshold (floats
// compare strictly for Greater and Less; Equals and NotEqual are meant for ints). If / IfNot test a
// bool or a trigger.
enum class AnimConditionMode { Greater, Less, Equals, NotEqual, If, IfNot };

struct AnimCondition {
    std::string parameter;
    AnimConditionMode mode = AnimConditionMode::If;
    float threshold = 0;
    int paramIndex = -1;  // resolved by AnimatorController::finalize
};

struct AnimTransition {
    std::string to;                       // destination state name
    std::vector<AnimCondition> conditions;  // all must hold
    bool hasExitTime = false;
    float exitTime = 1;       // normalized time of the source state at which the transition may leave
    float duration = 0.1f;    // cross-fade length; seconds when fixedDuration, else a fraction of the source length
    bool fixedDuration = true;
    float offset = 0;         // normalized start time of the destination
    bool canTransitionToSelf = false;  // any-state transitions only: may restart the state already playing
    int toIndex = -1;         // resolved by finalize

    static AnimTransition toState(std::string state) {
        AnimTransition t;
        t.to = std::move(state);
        return t;
    }
    // Builder helpers; each returns *this so a transition reads as one expression.
    AnimTransition& when(std::string param, AnimConditionMode mode = AnimConditionMode::If, float threshold = 0) {
        conditions.push_back(AnimCondition{std::move(param), mode, threshold});
        return *this;
    }
    AnimTransition& atExitTime(float normalized) {
        hasExitTime = true;
        exitTime = normalized;
        return *this;
    }
    AnimTransition& withDuration(float d, bool fixed = true) {
        duration = d;
        fixedDuration = fixed;
        return *this;
    }
};

// ---- States and events ----
// An event sends `operation` (with the optional argument) to the animator's object through
// sendMessage when the state's normalized time passes `normalizedTime`; once per pass of a loop.
struct AnimEvent {
    float normalizedTime = 0;
    std::string operation;
    Value argument;
};

struct AnimatorStateInfo;

// ---- State behaviours ----
// Scripts attached to a state. Each animator gets its own instances (made from the controller's
// factories when the controller is put on the animator), so a behaviour may keep per-animator state.
// Enter runs when the state starts (at the start of a transition into it), update on every later
// advance while the state plays or is fading in or out, exit when the state is left (at the end of
// the transition out of it). The layer index is 0: animators have one layer.
class StateBehaviour {
public:
    virtual ~StateBehaviour() = default;
    virtual void onStateEnter(Animator& animator, const AnimatorStateInfo& info, int layer) {}
    virtual void onStateUpdate(Animator& animator, const AnimatorStateInfo& info, int layer) {}
    virtual void onStateExit(Animator& animator, const AnimatorStateInfo& info, int layer) {}
};

using StateBehaviourFactory = std::function<std::unique_ptr<StateBehaviour>()>;

// One entry of a one-dimensional blend: the clip that plays fully when the blend parameter is at
// `threshold`; between two thresholds the two neighbours blend.
struct BlendMotion {
    float threshold = 0;
    AnimationClipPtr clip;
};

struct AnimState {
    std::string name;
    std::string tag;
    float length = 1;   // clip length in seconds at speed 1
    float speed = 1;    // playback speed multiplier
    bool loop = true;
    // Stand-in for a clip's root motion: a constant velocity in the object's local frame (m/s) and an
    // angular velocity (Euler degrees per second, local), both scaled by the playback speed.
    Vec3 rootVelocity{0.f};
    Vec3 rootAngularVelocity{0.f};
    std::vector<AnimTransition> transitions;  // tried in order; the first that holds wins
    std::vector<AnimEvent> events;
    std::vector<StateBehaviourFactory> behaviours;
    // The motion the state plays on the bones: one clip, or a blend of clips along a float parameter
    // (thresholds ascending). Without either the state leaves the bones alone.
    AnimationClipPtr clip;
    std::string blendParameter;
    std::vector<BlendMotion> blend;
    // Mirroring (left and right swapped): always, or while a bool parameter is true.
    bool mirror = false;
    std::string mirrorParameter;
    int blendParamIndex = -1;   // resolved by finalize
    int mirrorParamIndex = -1;  // resolved by finalize

    bool hasMotion() const { return clip != nullptr || !blend.empty(); }
    // Plays a clip: the state takes the clip's length, looping and root motion.
    AnimState& setClip(AnimationClipPtr c) {
        if (c) {
            length = c->length;
            loop = c->loop;
            rootVelocity = c->rootVelocity;
            rootAngularVelocity = c->rootAngularVelocity;
        }
        clip = std::move(c);
        return *this;
    }
    // Blends clips by a float parameter. The state's length and root motion follow the blend; its
    // looping is the first clip's.
    AnimState& setBlend(std::string parameter, std::vector<BlendMotion> motions) {
        blendParameter = std::move(parameter);
        blend = std::move(motions);
        if (!blend.empty() && blend.front().clip) {
            length = blend.front().clip->length;
            loop = blend.front().clip->loop;
        }
        return *this;
    }
    AnimState& setMirror(bool m) { mirror = m; return *this; }
    AnimState& setMirrorParameter(std::string boolParameter) { mirrorParameter = std::move(boolParameter); return *this; }

    AnimState& setLoop(bool l) { loop = l; return *this; }
    AnimState& setSpeed(float s) { speed = s; return *this; }
    AnimState& setTag(std::string t) { tag = std::move(t); return *this; }
    AnimState& setRootMotion(Vec3 velocity, Vec3 angularVelocity = Vec3(0.f)) {
        rootVelocity = velocity;
        rootAngularVelocity = angularVelocity;
        return *this;
    }
    AnimState& addTransition(AnimTransition t) { transitions.push_back(std::move(t)); return *this; }
    AnimState& addEvent(float normalizedTime, std::string operation, Value argument = {}) {
        events.push_back(AnimEvent{normalizedTime, std::move(operation), std::move(argument)});
        return *this;
    }
    template <class B, class... Args>
    AnimState& addBehaviour(Args... args) {
        behaviours.push_back([args...] { return std::make_unique<B>(args...); });
        return *this;
    }
};

// ---- The controller ----
class AnimatorController {
public:
    explicit AnimatorController(std::string name = "Controller") : name_(std::move(name)) {}

    const std::string& name() const { return name_; }

    // Parameters. A second parameter of the same name is refused with a log line.
    AnimatorController& addFloat(std::string name, float defaultValue = 0);
    AnimatorController& addInt(std::string name, int defaultValue = 0);
    AnimatorController& addBool(std::string name, bool defaultValue = false);
    AnimatorController& addTrigger(std::string name);

    // States. The first state added is the default one unless setDefaultState names another.
    // A length that is not positive logs one line and falls back to 1 s. A duplicate name logs one
    // line and returns the existing state.
    AnimState& addState(std::string name, float length = 1);
    // A state that plays a clip (its length, looping and root motion); a null clip logs one line
    // and leaves a still state of 1 s.
    AnimState& addState(std::string name, AnimationClipPtr clip);
    AnimState* state(std::string_view name);
    const AnimState* state(std::string_view name) const;
    void setDefaultState(std::string_view name);
    // Transitions tried from every state before the state's own ones.
    std::vector<AnimTransition>& anyState() { return anyState_; }
    AnimatorController& addAnyStateTransition(AnimTransition t) {
        anyState_.push_back(std::move(t));
        return *this;
    }

    // Bones: a child path below the animator's object ("Hips/Spine/Chest/Neck/Head") for a humanoid
    // role, or for a plain name. Animators resolve them when the controller is put on them.
    AnimatorController& setBonePath(HumanBone role, std::string path);
    AnimatorController& setBonePath(std::string name, std::string path);

    // Resolves names to indices (destination states, condition parameters). Runs by itself when an
    // animator first takes the controller; bad names log one line each and the transition or
    // condition is dropped. Editing the controller after that is a programmer error.
    void finalize();
    bool finalized() const { return finalized_; }

    // Lookup after finalize.
    int parameterIndex(std::string_view name) const;
    int stateIndex(std::string_view name) const;
    const std::vector<AnimParam>& parameters() const { return params_; }
    const std::deque<AnimState>& states() const { return states_; }
    const std::vector<AnimTransition>& anyStateTransitions() const { return anyState_; }
    int defaultState() const { return defaultState_; }
    // Whether any state plays clips on the bones (animators then pose every bound bone each step).
    bool posesBones() const { return posesBones_; }
    const std::vector<std::pair<HumanBone, std::string>>& humanBonePaths() const { return humanBones_; }
    const std::vector<std::pair<std::string, std::string>>& namedBonePaths() const { return namedBones_; }

private:
    AnimatorController& addParam(AnimParam p);
    void resolve(AnimTransition& t, std::string_view from);
    void resolveMotion(AnimState& s);

    std::string name_;
    std::vector<AnimParam> params_;
    std::deque<AnimState> states_;  // a deque keeps references from addState valid
    std::vector<AnimTransition> anyState_;
    std::vector<std::pair<HumanBone, std::string>> humanBones_;
    std::vector<std::pair<std::string, std::string>> namedBones_;
    std::unordered_map<std::string, int> paramIndex_;
    std::unordered_map<std::string, int> stateIndex_;
    std::string defaultStateName_;
    int defaultState_ = 0;
    bool finalized_ = false;
    bool posesBones_ = false;
};

using AnimatorControllerPtr = std::shared_ptr<AnimatorController>;

}  // namespace fl
