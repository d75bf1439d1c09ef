#pragma once
// The Animator component: plays an AnimatorController on its object. It keeps the parameter
// values, the playing state of its one layer (with at most one cross-fade in progress), the state
// behaviour instances, the bone table, root motion and a look-at target.
//
// Sections: state info · the component (controller, parameters, playback, root motion and look-at,
// bones, advancing).
//
// The animation service advances every enabled animator once a frame after the per-frame updates
// (scaled time, or real time with useUnscaledTime). One advance, in order: the playing state (and
// the one fading in) move on and pass their events; a finished cross-fade ends (exit of the old
// state); when no cross-fade runs, transitions are tried (any-state ones first, then the state's
// own, in order) and the first whose conditions hold starts (enter of the new state; the triggers
// it tested are consumed); update runs for the states that were already playing; the bones take the
// pose of the playing clips (cross-fades and blends mixed, offsets on each bone's rest pose); then
// root motion (the move callback or the transform) and the look-at callback.
//
// Posing: when the controller has clips, every bound bone is written each advance (bones of roles
// no playing clip touches go back to rest). A bone's rest pose is its local pose when it was first
// bound. A disabled animator leaves the bones as they are (a ragdoll starts from there).

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animator_controller.h"
#include "engine/core/game_object.h"

namespace fl {

// What the animator reports about a playing state. Plain data: safe to keep after the state ends.
struct AnimatorStateInfo {
    std::string name;
    std::string tag;
    int stateIndex = -1;        // -1: nothing playing (no controller)
    float normalizedTime = 0;   // 0 at the start; the integer part counts the completed loops
    float length = 0;           // seconds at speed 1
    float speed = 1;            // the state's own speed
    bool loop = false;

    bool isName(std::string_view n) const { return stateIndex >= 0 && name == n; }
    bool isTag(std::string_view t) const { return stateIndex >= 0 && tag == t; }
};

// Components that want the animator's callbacks derive from this as well as from Behaviour<T>.
// A listener on the animator's object takes over root motion: the animator no longer moves the
// transform and the listener calls applyBuiltinRootMotion() when it wants the default.
class AnimatorListener {
public:
    virtual ~AnimatorListener() = default;
    virtual void onAnimatorMove(Animator& animator) {}
    virtual void onAnimatorIK(Animator& animator, int layer) {}
    // False when only the look-at callback is wanted, so root motion stays automatic.
    virtual bool handlesAnimatorMove() const { return true; }
};

class Animator : public Behaviour<Animator> {
public:
    Animator() = default;
    explicit Animator(AnimatorControllerPtr controller);
    ~Animator() override;

    // Reflected for the console and the scene builders.
    float speed = 1;              // multiplies every state's speed; 0 freezes the animator
    bool applyRootMotion = false; // move the transform by the states' root motion
    bool useUnscaledTime = false; // advance with real time instead of game time
    bool coarseWhenFar = false;   // one of a crowd of extras: posed less often far from the detail focus

    static void reflect(Reflector<Animator>& r);

    // ---- Controller ----
    // Puts a controller on the animator (at run time too): parameters return to their defaults,
    // the current state's behaviours get their exit, fresh behaviour instances are made, bones are
    // resolved again and the default state starts. Null clears the animator.
    void setController(AnimatorControllerPtr controller);
    const AnimatorControllerPtr& controller() const { return controller_; }

    // ---- Parameters by name ----
    // An unknown name or a parameter of another type logs one line and does nothing (getters
    // return 0 / false).
    void setFloat(std::string_view name, float value);
    // Moves the float toward value as smoothDamp does: dampTime is the smoothing time, deltaTime
    // the step of this call; the parameter's own velocity is kept between calls.
    void setFloat(std::string_view name, float value, float dampTime, float deltaTime);
    float getFloat(std::string_view name) const;
    void setInteger(std::string_view name, int value);
    int getInteger(std::string_view name) const;
    void setBool(std::string_view name, bool value);
    bool getBool(std::string_view name) const;
    // A trigger stays set until a transition that tests it fires (which clears it) or resetTrigger.
    void setTrigger(std::string_view name);
    void resetTrigger(std::string_view name);
    bool hasParameter(std::string_view name) const;

    // ---- Playback ----
    // State info on layer 0; the layer argument exists for callers written for layered animators
    // and must be 0 (others log one line and get layer 0).
    AnimatorStateInfo getCurrentAnimatorStateInfo(int layer = 0) const;
    AnimatorStateInfo getNextAnimatorStateInfo(int layer = 0) const;  // stateIndex -1 when no fade runs
    bool isInTransition(int layer = 0) const { return fading_; }
    // Jumps to a state at once (cancelling any fade), from normalizedTime. Called from inside a
    // state behaviour or an event, it takes effect at the end of the running advance. Unknown
    // names log one line and change nothing.
    void play(std::string_view stateName, float normalizedTime = 0);
    // Cross-fades to a state over durationSeconds, the destination starting at normalizedOffset.
    void crossFade(std::string_view stateName, float durationSeconds, float normalizedOffset = 0);

    // ---- Root motion and look-at ----
    // The motion of the last advance, in world space: position change and rotation change.
    Vec3 deltaPosition() const { return deltaPosition_; }
    Quat deltaRotation() const { return deltaRotation_; }
    Vec3 velocity() const { return lastDt_ > 0 ? deltaPosition_ / lastDt_ : Vec3(0.f); }
    // Moves the transform by the last advance's root motion (for move callbacks).
    void applyBuiltinRootMotion();
    // Called each advance instead of moving the transform (takes precedence over listeners).
    std::function<void(Animator&)> onAnimatorMove;
    // Called each advance after root motion; set the look-at target there.
    std::function<void(Animator&, int layer)> onAnimatorIK;
    // The head bone turns toward the target by weight (0 none, 1 full) after the look-at callback.
    // The target and weight hold until changed; setLookAtWeight(0) releases the head.
    void setLookAtPosition(Vec3 worldPosition) { lookAtPosition_ = worldPosition; }
    void setLookAtWeight(float weight) { lookAtWeight_ = clamp01(weight); }
    Vec3 lookAtPosition() const { return lookAtPosition_; }
    float lookAtWeight() const { return lookAtWeight_; }

    // ---- Bones ----
    // Bones are child transforms of the object, found from the controller's bone paths or set here.
    // Null when the role has no bone or the bone's object is gone.
    Transform* getBoneTransform(HumanBone role) const;
    Transform* getBoneTransform(std::string_view name) const;
    void setBone(HumanBone role, Transform& bone);
    void setBone(std::string name, Transform& bone);
    // The local pose a bone had when it was bound (what clip offsets apply to).
    Quat restRotation(HumanBone role) const { return rest_[static_cast<size_t>(role)].rotation; }
    Vec3 restPosition(HumanBone role) const { return rest_[static_cast<size_t>(role)].position; }
    // Finds the bones again from the controller's paths, then for roles without a path, a
    // descendant named after the role ("Head", "LeftHand"). Runs at awake and with each controller;
    // call it after building the skeleton later than that.
    void rebind();

    // ---- Advancing ----
    // One step of deltaTime seconds (before speed). The service calls it; tests and tools may too.
    // Without `pose` the bones keep the pose they have (a far figure between its posing frames):
    // states, events and root motion still move on.
    void advance(float deltaTime, bool pose = true);

    // Named operations for the console and animation-event wiring.
    void playOp(std::string state) { play(state); }
    void setTriggerOp(std::string name) { setTrigger(name); }

    // Lifecycle: registration with the animation service; a disabled animator does not advance.
    void awake() override;
    void onEnable() override;
    void onDisable() override;

private:
    struct ParamValue {
        float f = 0;
        int i = 0;
        bool b = false;
        float velocity = 0;  // damping velocity of a float
    };
    struct Playing {
        int state = -1;
        float time = 0;  // normalized
        std::vector<std::unique_ptr<StateBehaviour>>* behaviours = nullptr;
    };
    struct Request {
        int state;
        float offset;
        float duration;
        bool fade;
    };

    struct Rest {
        Handle<GameObject> bone;
        Quat rotation{1, 0, 0, 0};
        Vec3 position{0.f};
    };

    float lengthOf(const AnimState& s) const;
    float blendWeight(const AnimState& s, size_t& lower) const;
    bool mirrored(const AnimState& s) const;
    void rootMotionOf(const AnimState& s, Vec3& velocity, Vec3& angular) const;
    void samplePose(const Playing& p, Pose& out) const;
    void writePose(float fadeWeight);
    void captureRest(size_t role);
    const ParamValue* param(std::string_view name, AnimParamType wanted, const char* op) const;
    ParamValue* param(std::string_view name, AnimParamType wanted, const char* op);
    bool conditionsHold(const AnimTransition& t) const;
    bool exitTimeReached(const AnimTransition& t, float prev, float now) const;
    void consumeTriggers(const AnimTransition& t);
    void startTransition(int to, float durationSeconds, float offset);
    void enterState(int state, float offset);
    void callEnter(const Playing& p);
    void callUpdate(const Playing& p);
    void callExit(const Playing& p);
    AnimatorStateInfo infoOf(const Playing& p) const;
    void stepTime(Playing& p, float dt);
    void fireEvents(const AnimState& s, float prev, float now);
    void applyRequest(const Request& r);
    void initState();
    void applyLookAt(bool posed);
    void registerWithService(bool on);
    void refreshListeners();

    AnimatorControllerPtr controller_;
    std::vector<ParamValue> params_;
    std::vector<std::vector<std::unique_ptr<StateBehaviour>>> behaviours_;  // per state
    Playing current_, next_;
    bool fading_ = false;
    float fadeElapsed_ = 0, fadeDuration_ = 0;
    bool entered_ = false;       // the current state's enter has run
    bool inAdvance_ = false;
    std::vector<Request> requests_;
    AnimatorControllerPtr pendingController_;
    bool controllerPending_ = false;

    Vec3 deltaPosition_{0.f};
    Quat deltaRotation_{1, 0, 0, 0};
    float lastDt_ = 0;
    Vec3 lookAtPosition_{0.f};
    float lookAtWeight_ = 0;
    bool headTurned_ = false;
    Quat headRest_{1, 0, 0, 0};

    std::vector<Handle<GameObject>> humanBones_ = std::vector<Handle<GameObject>>(static_cast<size_t>(HumanBone::Count));
    std::vector<std::pair<std::string, Handle<GameObject>>> namedBones_;
    std::array<Rest, static_cast<size_t>(HumanBone::Count)> rest_{};
    // The object's other components that are AnimatorListeners, found again when a component joins
    // the object (one destroyed since no longer resolves); and those enabled for the running advance.
    struct Listener {
        Handle<Component> handle;
        Component* component;
        AnimatorListener* listener;
    };
    std::vector<Listener> listeners_;
    uint64_t listenersVersion_ = ~0ull;
    std::vector<Listener> activeListeners_;
    // The bound bones no other bound bone is above: marked once after a pose is written.
    std::vector<Handle<GameObject>> topBones_;
    bool topBonesStale_ = true;
};

}  // namespace fl
