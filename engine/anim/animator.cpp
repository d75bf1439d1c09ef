/*
 * Runs a state machine over a controller's states and turns it into events, bone poses and root
 * motion. Each step goes through advance: it moves the state times, picks at most one transition,
 * calls the behaviours, writes the pose, then hands root motion and the look-at to listeners or
 * the built-in code. current_ is the state playing and next_ the one fading in, valid only while
 * fading_ is set. Play, fade and controller changes asked for during a step wait until its end,
 * because the step holds references into the controller. initState must run before parameters or
 * states are touched, and rebind before bones can be posed.
 */
#include "engine/anim/animator.h"

#include <cmath>

#include "engine/anim/animation_system.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace fl {

namespace {

// Depth first: a child's whole subtree is searched before its next sibling, and the first match
// wins. The root's own name is not tested.
Transform* findDescendant(Transform& root, std::string_view name) {
    for (Transform* c : root.children()) {
        if (c->gameObject().name == name) return c;
        if (Transform* t = findDescendant(*c, name)) return t;
    }
    return nullptr;
}

}  // namespace

Animator::~Animator() = default;

void Animator::reflect(Reflector<Animator>& r) {
    r.field("speed", &Animator::speed)
        .field("applyRootMotion", &Animator::applyRootMotion)
        .field("useUnscaledTime", &Animator::useUnscaledTime)
        .field("coarseWhenFar", &Animator::coarseWhenFar)
        .op("Play", &Animator::playOp)
        .op("SetTrigger", &Animator::setTriggerOp);
}

// Only the state machine is set up here. Binding bones needs the object's transform tree, so that
// waits for awake.
Animator::Animator(AnimatorControllerPtr controller) : controller_(std::move(controller)) { initState(); }

void Animator::awake() { rebind(); }

void Animator::onEnable() { registerWithService(true); }
void Animator::onDisable() { registerWithService(false); }

void Animator::registerWithService(bool on) {
    if (auto* s = world().service<AnimationSystem>()) {
        if (on)
            s->add(*this);
        else
            s->remove(*this);
    }
}

// ---- Controller ----

void Animator::setController(AnimatorControllerPtr controller) {
    // A step in progress holds references to states and transitions of the present controller, so
    // the swap is parked and advance performs it last. A second call in the same step replaces the
    // first.
    if (inAdvance_) {
        pendingController_ = std::move(controller);
        controllerPending_ = true;
        return;
    }
    // States that had their enter callback get their exit before the behaviours are destroyed by
    // initState. During a fade both states have been entered, so both are left.
    if (controller_ && entered_) {
        if (fading_) callExit(next_);
        callExit(current_);
    }
    controller_ = std::move(controller);
    initState();
    rebind();
}

// Puts the machine back to its unstarted form and rebuilds everything that is indexed by the
// controller: params_ runs parallel to its parameters, behaviours_ to its states. Any queued
// request is dropped, since its state index belonged to the previous setup.
void Animator::initState() {
    params_.clear();
    behaviours_.clear();
    current_ = Playing{};
    next_ = Playing{};
    fading_ = false;
    entered_ = false;
    requests_.clear();
    if (!controller_) return;
    controller_->finalize();
    for (const auto& p : controller_->parameters()) {
        ParamValue v;
        v.f = p.defaultFloat;
        v.i = p.defaultInt;
        v.b = p.defaultBool;
        params_.push_back(v);
    }
    // Sized once, before any pointer into it is taken: Playing::behaviours points at elements of
    // this vector, so resizing it later would leave current_ and next_ dangling.
    behaviours_.resize(controller_->states().size());
    for (size_t i = 0; i < controller_->states().size(); ++i)
        for (const auto& make : controller_->states()[i].behaviours)
            if (auto b = make()) behaviours_[i].push_back(std::move(b));
    // The default state is only selected, with entered_ still false. Its onStateEnter comes with
    // the first advance, which leaves time for play to choose another first state.
    if (!controller_->states().empty()) {
        current_.state = controller_->defaultState();
        current_.behaviours = &behaviours_[current_.state];
    } else {
        logError("anim", str("controller '", controller_->name(), "' has no states; the animator stays still"));
    }
}

// ---- Parameters ----

const Animator::ParamValue* Animator::param(std::string_view name, AnimParamType wanted, const char* op) const {
    // Shared lookup of all the setters and getters. A missing controller, an unknown name or a
    // wrong type logs one line and gives null, on which setters do nothing and getters return zero
    // or false.
    if (!controller_) {
        logError("anim", str(op, "('", name, "') on an animator without a controller"));
        return nullptr;
    }
    int i = controller_->parameterIndex(name);
    if (i < 0) {
        logError("anim", str(op, ": animator on '", gameObject().name, "' has no parameter '", name, "'"));
        return nullptr;
    }
    if (controller_->parameters()[i].type != wanted) {
        logError("anim", str(op, ": parameter '", name, "' on '", gameObject().name, "' is of another type"));
        return nullptr;
    }
    return &params_[i];
}

Animator::ParamValue* Animator::param(std::string_view name, AnimParamType wanted, const char* op) {
    // The cast is sound because this overload is reached only through a non-const Animator, so the
    // value it points to is not const either.
    return const_cast<ParamValue*>(static_cast<const Animator*>(this)->param(name, wanted, op));
}

void Animator::setFloat(std::string_view name, float value) {
    if (auto* p = param(name, AnimParamType::Float, "setFloat")) {
        p->f = value;
        // An immediate set also forgets the damping velocity; otherwise a later damped call would
        // carry on with the momentum of an older movement.
        p->velocity = 0;
    }
}

void Animator::setFloat(std::string_view name, float value, float dampTime, float deltaTime) {
    // Moves part of the way on each call and keeps its velocity in the parameter between calls, so
    // the caller repeats it every frame until the value arrives.
    if (auto* p = param(name, AnimParamType::Float, "setFloat")) p->f = smoothDamp(p->f, value, p->velocity, dampTime, deltaTime);
}

float Animator::getFloat(std::string_view name) const {
    auto* p = param(name, AnimParamType::Float, "getFloat");
    return p ? p->f : 0.f;
}

void Animator::setInteger(std::string_view name, int value) {
    if (auto* p = param(name, AnimParamType::Int, "setInteger")) p->i = value;
}

int Animator::getInteger(std::string_view name) const {
    auto* p = param(name, AnimParamType::Int, "getInteger");
    return p ? p->i : 0;
}

void Animator::setBool(std::string_view name, bool value) {
    if (auto* p = param(name, AnimParamType::Bool, "setBool")) p->b = value;
}

bool Animator::getBool(std::string_view name) const {
    auto* p = param(name, AnimParamType::Bool, "getBool");
    return p ? p->b : false;
}

void Animator::setTrigger(std::string_view name) {
    // A trigger is a bool that stays set until a transition that tests it is taken, or until
    // resetTrigger. Set during a fade, it waits, as no transition is examined before the fade
    // ends.
    if (auto* p = param(name, AnimParamType::Trigger, "setTrigger")) p->b = true;
}

void Animator::resetTrigger(std::string_view name) {
    if (auto* p = param(name, AnimParamType::Trigger, "resetTrigger")) p->b = false;
}

bool Animator::hasParameter(std::string_view name) const {
    return controller_ && controller_->parameterIndex(name) >= 0;
}

// ---- State info ----

AnimatorStateInfo Animator::infoOf(const Playing& p) const {
    AnimatorStateInfo info;
    // Without a controller or a state the caller gets a default-constructed info instead of an
    // error.
    if (!controller_ || p.state < 0) return info;
    const AnimState& s = controller_->states()[p.state];
    info.name = s.name;
    info.tag = s.tag;
    info.stateIndex = p.state;
    // Counted in passes and not wrapped: 2.25 in a looping state means a quarter of the way
    // through the third pass.
    info.normalizedTime = p.time;
    info.length = lengthOf(s);
    info.speed = s.speed;
    info.loop = s.loop;
    return info;
}

AnimatorStateInfo Animator::getCurrentAnimatorStateInfo(int layer) const {
    // Another layer is only reported; the answer is still that of the single layer.
    if (layer != 0) logError("anim", str("animator on '", gameObject().name, "' has one layer; asked for layer ", layer));
    return infoOf(current_);
}

AnimatorStateInfo Animator::getNextAnimatorStateInfo(int layer) const {
    if (layer != 0) logError("anim", str("animator on '", gameObject().name, "' has one layer; asked for layer ", layer));
    return fading_ ? infoOf(next_) : AnimatorStateInfo{};
}

// ---- Behaviour callbacks ----

void Animator::callEnter(const Playing& p) {
    if (!p.behaviours || p.behaviours->empty()) return;
    // Taken once before the loop, so all behaviours of the state see the same values even if one
    // of them changes a parameter that affects the length.
    AnimatorStateInfo info = infoOf(p);
    for (auto& b : *p.behaviours) guarded(*this, "onStateEnter", [&] { b->onStateEnter(*this, info, 0); });
}

void Animator::callUpdate(const Playing& p) {
    if (!p.behaviours || p.behaviours->empty()) return;
    AnimatorStateInfo info = infoOf(p);
    for (auto& b : *p.behaviours) guarded(*this, "onStateUpdate", [&] { b->onStateUpdate(*this, info, 0); });
}

void Animator::callExit(const Playing& p) {
    if (!p.behaviours || p.behaviours->empty()) return;
    AnimatorStateInfo info = infoOf(p);
    for (auto& b : *p.behaviours) guarded(*this, "onStateExit", [&] { b->onStateExit(*this, info, 0); });
}

// ---- Playback requests ----

void Animator::play(std::string_view stateName, float normalizedTime) {
    if (!controller_) {
        logError("anim", str("play('", stateName, "') on an animator without a controller"));
        return;
    }
    int s = controller_->stateIndex(stateName);
    if (s < 0) {
        logError("anim", str("play: animator on '", gameObject().name, "' has no state '", stateName, "'"));
        return;
    }
    // A plain play is a request with no fade, which applyRequest turns into a cut.
    Request r{s, normalizedTime, 0, false};
    // Behaviours and listeners may call this in the middle of a step. Changing current_ there
    // would pull the state from under advance, so the request is queued and applied after the
    // step.
    if (inAdvance_)
        requests_.push_back(r);
    else
        applyRequest(r);
}

void Animator::crossFade(std::string_view stateName, float durationSeconds, float normalizedOffset) {
    if (!controller_) {
        logError("anim", str("crossFade('", stateName, "') on an animator without a controller"));
        return;
    }
    int s = controller_->stateIndex(stateName);
    if (s < 0) {
        logError("anim", str("crossFade: animator on '", gameObject().name, "' has no state '", stateName, "'"));
        return;
    }
    Request r{s, normalizedOffset, durationSeconds, true};
    if (inAdvance_)
        requests_.push_back(r);
    else
        applyRequest(r);
}

// Carries out a play or crossFade outside a step. It first settles a running fade so that only one
// state is active, then either fades or cuts.
void Animator::applyRequest(const Request& r) {
    if (!entered_) {
        // Nothing has started yet: the requested state simply becomes the first one.
        current_ = Playing{r.state, r.offset, &behaviours_[r.state]};
        // No callbacks here: the first advance calls onStateEnter for whichever state is selected
        // by then.
        return;
    }
    if (fading_) {
        // A new request cuts the running fade short: the state fading in takes over at once.
        callExit(current_);
        // No enter call is needed, because startTransition already made it when this state began
        // to fade in.
        current_ = next_;
        next_ = Playing{};
        fading_ = false;
    }
    // Fading to the state already playing, or over no time, falls through to a cut, which restarts
    // the state at the given offset.
    if (r.fade && r.duration > 0 && r.state != current_.state) {
        startTransition(r.state, r.duration, r.offset);
    } else {
        callExit(current_);
        enterState(r.state, r.offset);
    }
}

// The caller must already have called the exit of the state being replaced. entered_ is set before
// the callback so that the machine counts as started while it runs.
void Animator::enterState(int state, float offset) {
    current_ = Playing{state, offset, &behaviours_[state]};
    entered_ = true;
    callEnter(current_);
}

void Animator::startTransition(int to, float durationSeconds, float offset) {
    if (durationSeconds <= 0 || to == current_.state) {
        // A cut, and the way a state restarts itself: one set of behaviours cannot fade into itself.
        callExit(current_);
        enterState(to, offset);
        return;
    }
    // In a fade the new state is entered now while the old one is left only when the fade
    // completes, so enter comes before exit. In a cut the order is reversed.
    next_ = Playing{to, offset, &behaviours_[to]};
    fading_ = true;
    fadeElapsed_ = 0;
    fadeDuration_ = durationSeconds;
    callEnter(next_);
}

// ---- Transitions ----

bool Animator::conditionsHold(const AnimTransition& t) const {
    // All conditions must hold, so a transition without conditions passes and depends on its exit
    // time alone.
    const auto& defs = controller_->parameters();
    for (const auto& c : t.conditions) {
        const ParamValue& v = params_[c.paramIndex];
        bool ok = false;
        switch (defs[c.paramIndex].type) {
            case AnimParamType::Float:
            case AnimParamType::Int: {
                // Integers are compared as floats, which lets both number types share the
                // threshold tests below.
                float x = defs[c.paramIndex].type == AnimParamType::Float ? v.f : static_cast<float>(v.i);
                switch (c.mode) {
                    case AnimConditionMode::Greater: ok = x > c.threshold; break;
                    case AnimConditionMode::Less: ok = x < c.threshold; break;
                    case AnimConditionMode::Equals: ok = x == c.threshold; break;
                    case AnimConditionMode::NotEqual: ok = x != c.threshold; break;
                    // A mode meant for bools never holds on a number, and the bool branch below
                    // treats number modes the same way.
                    default: ok = false; break;
                }
                break;
            }
            case AnimParamType::Bool:
            case AnimParamType::Trigger:
                ok = c.mode == AnimConditionMode::If ? v.b : c.mode == AnimConditionMode::IfNot ? !v.b : false;
                break;
        }
        if (!ok) return false;
    }
    return true;
}

// Tells whether the step from prev to now satisfies the exit time. All three values count passes
// of the current state, not seconds.
bool Animator::exitTimeReached(const AnimTransition& t, float prev, float now) const {
    if (!t.hasExitTime) return true;
    float e = t.exitTime;
    if (now < e) return false;
    const AnimState& s = controller_->states()[current_.state];
    // Here the time is absolute: once passed, it stays passed. An exit time of 2.5 on a looping
    // state therefore means after two and a half passes.
    if (!s.loop || e >= 1) return true;
    // A looping state offers a fractional exit time once per loop: from that point to the loop's end,
    // or when this step jumped over it.
    float whole = std::floor(now);
    if (now - whole >= e) return true;
    // Catches a step that crossed the point and wrapped. With an exit time of 0.75, going from 1.7
    // to 2.1 gives 2 - 1 + 0.75 = 1.75, which is above 1.7, so it counts; going from 1.8 to 2.1
    // does not.
    return whole - 1 + e > prev;
}

// Called only for the transition actually taken, so triggers tested by rejected transitions stay
// set for later steps.
void Animator::consumeTriggers(const AnimTransition& t) {
    const auto& defs = controller_->parameters();
    for (const auto& c : t.conditions)
        if (defs[c.paramIndex].type == AnimParamType::Trigger) params_[c.paramIndex].b = false;
}

// ---- Advancing ----

void Animator::stepTime(Playing& p, float dt) {
    const AnimState& s = controller_->states()[p.state];
    float prev = p.time;
    // Turns seconds into passes: 0.5 s at speed 1 in a 2 s state adds 0.25. The length follows the
    // blend, so a changing parameter alters the rate but never makes the time jump.
    p.time += dt * s.speed / lengthOf(s);
    // Only the start is a limit. Forward time runs on past 1, which is what lets exit times above
    // 1 be reached and an event at exactly 1 fire.
    if (!s.loop && p.time < 0) p.time = 0;
    // Events fire only when time moves forward; a state played backward sends none.
    if (p.time > prev) fireEvents(s, prev, p.time);
}

void Animator::fireEvents(const AnimState& s, float prev, float now) {
    // Half-open spans [prev, now) tile the timeline, so each point of each pass fires exactly once.
    for (const auto& e : s.events) {
        if (!s.loop) {
            if (e.normalizedTime >= prev && e.normalizedTime < now) gameObject().sendMessage(e.operation, e.argument);
            continue;
        }
        float t = e.normalizedTime - std::floor(e.normalizedTime);
        // Tries the event in each pass the step touches. An event at 0.25 with a step from 0.9 to
        // 1.3 is tested at 0.25 and 1.25, and only the second lies in the span. A long step over
        // several loops fires it once per loop.
        for (float k = std::floor(prev); k <= std::floor(now); k += 1) {
            float at = k + t;
            if (at >= prev && at < now) gameObject().sendMessage(e.operation, e.argument);
        }
    }
}

void Animator::advance(float deltaTime, bool pose) {
    if (!controller_ || controller_->states().empty() || current_.state < 0) return;
    // From here until it is cleared, play, crossFade and setController only queue their work, so
    // the references into the controller taken below stay valid through every callback.
    inAdvance_ = true;
    // Mark states whose enter callback ran in this step, so that they do not get an update in the
    // same step.
    bool curFresh = false, nextFresh = false;
    if (!entered_) {
        entered_ = true;
        callEnter(current_);
        curFresh = true;
    }
    const auto& states = controller_->states();
    float step = deltaTime * speed;
    lastDt_ = deltaTime;

    // Root motion of this step, blended across a fade.
    float w = fading_ && fadeDuration_ > 0 ? clamp01(fadeElapsed_ / fadeDuration_) : 0.f;
    // These stay as velocities until step is known to be applied below. The weight comes from the
    // fade time before this step: 0.1 s into a 0.4 s fade takes three quarters of the old state
    // and one quarter of the new.
    Vec3 vel, ang;
    rootMotionOf(states[current_.state], vel, ang);
    vel *= states[current_.state].speed * (1 - w);
    ang *= states[current_.state].speed * (1 - w);
    if (fading_) {
        Vec3 v2, a2;
        rootMotionOf(states[next_.state], v2, a2);
        vel += v2 * states[next_.state].speed * w;
        ang += a2 * states[next_.state].speed * w;
    }

    // Kept from before the step because the exit time tests need the whole span covered, not just
    // where it ended.
    float prevCur = current_.time, prevNext = next_.time;
    stepTime(current_, step);
    if (fading_) {
        stepTime(next_, step);
        // The absolute value lets a fade finish even when the animator runs backward.
        fadeElapsed_ += std::fabs(step);
        if (fadeElapsed_ >= fadeDuration_) {
            callExit(current_);
            current_ = next_;
            next_ = Playing{};
            fading_ = false;
            // The state that faded in is now the current one, so the transition tests must use its
            // own earlier time.
            prevCur = prevNext;
        }
    }

    // A fade cannot be interrupted by a transition, only by a request. A step in which a fade has
    // just finished may start the next one at once.
    if (!fading_) {
        const AnimTransition* chosen = nullptr;
        // Any-state transitions are tried before the state's own, and within each list the first
        // that holds wins, so list order is priority.
        for (const auto& t : controller_->anyStateTransitions()) {
            if (t.toIndex < 0 || (t.toIndex == current_.state && !t.canTransitionToSelf)) continue;
            if (exitTimeReached(t, prevCur, current_.time) && conditionsHold(t)) {
                chosen = &t;
                break;
            }
        }
        if (!chosen)
            for (const auto& t : states[current_.state].transitions) {
                if (t.toIndex < 0) continue;
                if (exitTimeReached(t, prevCur, current_.time) && conditionsHold(t)) {
                    chosen = &t;
                    break;
                }
            }
        if (chosen) {
            consumeTriggers(*chosen);
            // A relative duration is a fraction of the state's length: 0.25 of a 2 s state fades
            // over 0.5 s.
            float d = chosen->fixedDuration ? chosen->duration : chosen->duration * states[current_.state].length;
            startTransition(chosen->toIndex, d, chosen->offset);
            if (fading_)
                nextFresh = true;
            else
                curFresh = true;  // a cut: the new state had its enter this step
        }
    }

    if (!curFresh) callUpdate(current_);
    if (fading_ && !nextFresh) callUpdate(next_);

    const bool posed = pose && controller_->posesBones();
    // The weight is computed anew, after the fade time moved on. A fade that began in this step
    // gives 0, so its first pose is still entirely the old state.
    if (posed) writePose(fading_ && fadeDuration_ > 0 ? clamp01(fadeElapsed_ / fadeDuration_) : 0.f);

    // Root motion: the transform's own frame, so a turning object walks along its new heading.
    Transform& tr = transform();
    // The move is turned into the space of the transform's parent position, while the rotation
    // below stays in the object's own frame and is multiplied on the right when applied.
    deltaPosition_ = tr.rotation() * (vel * step);
    deltaRotation_ = quatFromEuler(ang * step);

    // The active listeners are copied out before any callback runs, so enabling or disabling a
    // component in a callback does not change who is called in this step.
    refreshListeners();
    activeListeners_.clear();
    for (const Listener& l : listeners_)
        if (l.handle && l.component->isActiveAndEnabled()) activeListeners_.push_back(l);
    const std::vector<Listener>* active = &activeListeners_;  // only the next advance changes it
    bool moveHandled = false;
    if (onAnimatorMove) {
        guarded(*this, "onAnimatorMove", [&] { onAnimatorMove(*this); });
        moveHandled = true;
    } else {
        for (const Listener& l : *active) {
            if (l.listener->handlesAnimatorMove()) {
                guarded(*l.component, "onAnimatorMove", [&] { l.listener->onAnimatorMove(*this); });
                moveHandled = true;
            }
        }
    }
    // Root motion moves the object by itself only if nobody took charge of the move. A handler
    // reads the deltas and decides what to do with them.
    if (!moveHandled && applyRootMotion) applyBuiltinRootMotion();

    if (onAnimatorIK) guarded(*this, "onAnimatorIK", [&] { onAnimatorIK(*this, 0); });
    for (const Listener& l : *active) guarded(*l.component, "onAnimatorIK", [&] { l.listener->onAnimatorIK(*this, 0); });
    // Comes after the IK callbacks, so it uses the look-at target and weight as they leave them.
    // On a step without a pose the head is left as it was.
    if (pose) applyLookAt(posed);

    inAdvance_ = false;
    if (controllerPending_) {
        controllerPending_ = false;
        // Must follow the clearing of inAdvance_, or the call would only park itself again.
        // Requests from this step are not applied, as their indices refer to the old controller's
        // states.
        setController(std::move(pendingController_));
        return;
    }
    if (!requests_.empty()) {
        // Moved to a local first, since applying a request runs behaviour callbacks that can
        // change requests_ while the loop walks.
        auto reqs = std::move(requests_);
        requests_.clear();
        for (const auto& r : reqs) applyRequest(r);
    }
}

void Animator::refreshListeners() {
    const GameObject& o = gameObject();
    // The casts over all components are repeated only when the object's component version has
    // changed, not at every step.
    if (listenersVersion_ == o.componentsVersion()) return;
    listenersVersion_ = o.componentsVersion();
    listeners_.clear();
    for (const auto& c : o.components())
        if (c.get() != this)
            if (auto* l = dynamic_cast<AnimatorListener*>(c.get()))
                listeners_.push_back({Handle<Component>(c.get()), c.get(), l});
}

void Animator::applyBuiltinRootMotion() {
    Transform& tr = transform();
    tr.setPositionAndRotation(tr.position() + deltaPosition_, tr.rotation() * deltaRotation_);
}

// Turns the head toward the target on top of its present pose. headRest_ holds the unturned
// rotation while headTurned_ is set, which is how the turn can be undone or redone.
void Animator::applyLookAt(bool posed) {
    Transform* head = getBoneTransform(HumanBone::Head);
    if (!head) return;
    // A clip has just posed the head: that pose is this step's starting point.
    if (posed) headTurned_ = false;
    if (lookAtWeight_ <= 0) {
        // With no pose written to replace it, the last turn would stay on the head, so it is taken
        // back once.
        if (headTurned_) {
            head->setLocalRotation(headRest_);
            headTurned_ = false;
        }
        return;
    }
    // Start each step from the head's own pose so the turn never accumulates.
    if (!headTurned_) {
        headRest_ = head->localRotation();
        headTurned_ = true;
    } else {
        head->setLocalRotation(headRest_);
    }
    Vec3 to = lookAtPosition_ - head->position();
    // A target within about 0.0001 units of the head gives no usable direction; the head then
    // keeps its unturned pose.
    if (glm::dot(to, to) < 1e-8f) return;
    head->setRotation(slerp(head->rotation(), lookRotation(to), lookAtWeight_));
}

// ---- Bones ----

Transform* Animator::getBoneTransform(HumanBone role) const {
    auto i = static_cast<size_t>(role);
    if (i >= humanBones_.size()) return nullptr;
    GameObject* o = humanBones_[i].get();
    return o ? &o->transform() : nullptr;
}

Transform* Animator::getBoneTransform(std::string_view name) const {
    for (const auto& [n, h] : namedBones_)
        if (n == name) {
            GameObject* o = h.get();
            // A bound name whose object is gone gives null; the search below is only for names
            // that were never bound.
            return o ? &o->transform() : nullptr;
        }
    return findDescendant(transform(), name);
}

void Animator::setBone(HumanBone role, Transform& bone) {
    auto i = static_cast<size_t>(role);
    if (i >= humanBones_.size()) return;
    humanBones_[i] = Handle<GameObject>(&bone.gameObject());
    captureRest(i);
}

// Remembers the bone's local pose as the base that clip poses are added to. Nothing happens if
// this same bone is already recorded: by then it may carry an animated pose, and capturing that
// would add the animation twice.
void Animator::captureRest(size_t role) {
    Rest& r = rest_[role];
    GameObject* o = humanBones_[role].get();
    if (!o || r.bone == humanBones_[role]) return;
    r.bone = humanBones_[role];
    r.rotation = o->transform().localRotation();
    r.position = o->transform().localPosition();
    topBonesStale_ = true;
}

void Animator::setBone(std::string name, Transform& bone) {
    for (auto& [n, h] : namedBones_)
        if (n == name) {
            h = Handle<GameObject>(&bone.gameObject());
            return;
        }
    namedBones_.emplace_back(std::move(name), Handle<GameObject>(&bone.gameObject()));
}

// Explicit paths come first and may replace a binding; the search by standard bone name then fills
// only the roles still empty. The last loop records the rest pose of the bones found that way.
void Animator::rebind() {
    if (controller_) {
        for (const auto& [role, path] : controller_->humanBonePaths()) {
            Transform* t = transform().find(path);
            if (!t)
                logError("anim", str("animator on '", gameObject().name, "': bone ", humanBoneName(role), " path '",
                                     path, "' not found"));
            else
                setBone(role, *t);
        }
        for (const auto& [name, path] : controller_->namedBonePaths()) {
            Transform* t = transform().find(path);
            if (!t)
                logError("anim", str("animator on '", gameObject().name, "': bone '", name, "' path '", path,
                                     "' not found"));
            else
                setBone(name, *t);
        }
    }
    for (size_t i = 0; i < humanBones_.size(); ++i)
        if (!humanBones_[i])
            if (Transform* t = findDescendant(transform(), humanBoneName(static_cast<HumanBone>(i))))
                humanBones_[i] = Handle<GameObject>(&t->gameObject());
    for (size_t i = 0; i < humanBones_.size(); ++i) captureRest(i);
}

// ---- Motion: clip lengths, blends, mirroring and the pose ----

float Animator::blendWeight(const AnimState& s, size_t& lower) const {
    // Picks the pair of clips around the parameter and returns the share of the upper one. With
    // thresholds 0, 2 and 6 and a value of 3, lower becomes 1 and the result is (3 - 2) / (6 - 2)
    // = 0.25. Thresholds must ascend. A result above 0 guarantees that lower + 1 exists, and
    // callers rely on that.
    lower = 0;
    if (s.blend.size() < 2 || s.blendParamIndex < 0) return 0;
    float v = params_[static_cast<size_t>(s.blendParamIndex)].f;
    // A value that is not finite falls back to the first clip rather than spreading into times and
    // poses.
    if (!std::isfinite(v) || v <= s.blend.front().threshold) return 0;
    if (v >= s.blend.back().threshold) {
        lower = s.blend.size() - 1;
        return 0;
    }
    while (lower + 2 < s.blend.size() && v >= s.blend[lower + 1].threshold) ++lower;
    float a = s.blend[lower].threshold, b = s.blend[lower + 1].threshold;
    return b > a ? (v - a) / (b - a) : 0.f;
}

float Animator::lengthOf(const AnimState& s) const {
    if (s.blend.empty()) return s.length;
    size_t i;
    float w = blendWeight(s, i);
    float len = s.blend[i].clip->length;
    // Clips of 1 s and 0.6 s at weight 0.25 give a length of 0.9 s.
    if (w > 0) len += (s.blend[i + 1].clip->length - len) * w;
    return len > 0 ? len : s.length;
}

bool Animator::mirrored(const AnimState& s) const {
    bool m = s.mirror;
    // The parameter flips the state's own setting, so a state that is mirrored by default plays
    // unmirrored while it is true.
    if (s.mirrorParamIndex >= 0 && params_[static_cast<size_t>(s.mirrorParamIndex)].b) m = !m;
    return m;
}

void Animator::rootMotionOf(const AnimState& s, Vec3& velocity, Vec3& angular) const {
    velocity = s.rootVelocity;
    angular = s.rootAngularVelocity;
    if (!s.blend.empty()) {
        size_t i;
        float w = blendWeight(s, i);
        const AnimationClip& a = *s.blend[i].clip;
        // With a blend, the clips' root motion replaces the state's own values. It uses the same
        // weight as the pose, so the speed over the ground matches the steps shown.
        velocity = a.rootVelocity;
        angular = a.rootAngularVelocity;
        if (w > 0) {
            const AnimationClip& b = *s.blend[i + 1].clip;
            velocity += (b.rootVelocity - velocity) * w;
            angular += (b.rootAngularVelocity - angular) * w;
        }
    }
    if (mirrored(s)) {
        // In the mirror a turn to the right is a turn to the left, and a sidestep changes side.
        velocity.x = -velocity.x;
        angular.y = -angular.y;
        angular.z = -angular.z;
    }
}

void Animator::samplePose(const Playing& p, Pose& out) const {
    out.reset();
    if (p.state < 0) return;
    const AnimState& s = controller_->states()[static_cast<size_t>(p.state)];
    if (s.clip) {
        s.clip->sample(p.time, out);
    } else if (!s.blend.empty()) {
        size_t i;
        float w = blendWeight(s, i);
        // Both clips are sampled at the same normalized time, so cycles of different lengths stay
        // in phase while they blend.
        s.blend[i].clip->sample(p.time, out);
        if (w > 0) {
            Pose other;
            s.blend[i + 1].clip->sample(p.time, other);
            Pose::blend(out, other, w, out);
        }
    }
    if (mirrored(s)) out.mirror();
}

// Samples the current state, mixes in the one fading in, and writes the result to the bound bones
// as offsets from their rest poses.
void Animator::writePose(float fadeWeight) {
    Pose pose;
    samplePose(current_, pose);
    if (fading_) {
        Pose next;
        samplePose(next_, next);
        Pose::blend(pose, next, fadeWeight, pose);
    }
    if (topBonesStale_) {
        // A bone is on top when no other bound bone is above it.
        topBones_.clear();
        for (size_t i = 0; i < rest_.size(); ++i) {
            GameObject* o = rest_[i].bone.get();
            if (!o) continue;
            bool below = false;
            for (Transform* t = o->transform().parent(); t && !below; t = t->parent())
                for (size_t k = 0; k < rest_.size() && !below; ++k) below = k != i && rest_[k].bone.get() == &t->gameObject();
            if (!below) topBones_.push_back(rest_[i].bone);
        }
        topBonesStale_ = false;
    }
    bool changed = false;
    for (size_t i = 0; i < rest_.size(); ++i) {
        GameObject* o = humanBones_[i].get();
        // A bone without a rest pose of its own is skipped, since there is nothing to add the
        // offset to.
        if (!o || rest_[i].bone != humanBones_[i]) continue;
        const BonePose& b = pose.bones[i];
        Transform& t = o->transform();
        Vec3 p = rest_[i].position + b.position;
        Quat q = rest_[i].rotation * b.rotation;
        // Bones already in place are not written, so a still figure causes no transform changes at
        // all.
        if (p == t.localPosition() && q == t.localRotation()) continue;
        t.setLocalPoseDeferred(p, q);
        changed = true;
    }
    if (!changed) return;
    // The writes above are deferred, so the change is announced here once per top bone instead of
    // once for each bone in the chain.
    for (const auto& h : topBones_)
        if (GameObject* o = h.get()) o->transform().markChanged();
}

}  // namespace fl
