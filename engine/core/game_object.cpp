/*
 * Carries active state, named messages and paths through the object tree, and hands what needs
 * scheduling to the World. A change of the active flag runs down the subtree, each object reading
 * its parent's settled state before the World is told. Messages first gather their receivers as
 * handles and then deliver, so operations may change the tree or the component list as they run.
 * The Component methods mostly forward to the owning object or the World, and the Time setters
 * keep the old value when a new one is refused.
 */
#include "engine/core/game_object.h"

#include <cctype>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace fl {

GameObject::GameObject() : transform_(*this) {}
GameObject::~GameObject() = default;

void GameObject::setLayer(int layer) {
    if (layer < 0 || layer > 31) {
        logError("core", str("layer ", layer, " for '", name, "' is outside 0-31; kept ", layer_));
        return;
    }
    layer_ = layer;
}

void GameObject::setActive(bool active) {
    // An object already marked for destruction keeps its flag, so late calls cannot switch it back
    // on.
    if (activeSelf_ == active || destroyRequested_) return;
    activeSelf_ = active;
    parentChanged();
}

// Settles activeInHierarchy for this object and its subtree after a change above it, delivering
// enable and disable callbacks (deferred while a construction scope is open).
void GameObject::parentChanged() {
    Transform* p = transform_.parent();
    // Only the direct parent is consulted, since its own flag already sums up everything above it.
    // With a parent off, a child whose activeSelf_ is true still gets false here.
    bool now = activeSelf_ && (!p || p->gameObject().activeInHierarchy_);
    if (now != activeInHierarchy_) {
        // Stored before the World is told, so code that runs from the notification reads the new
        // state, and a nested change is compared with it.
        activeInHierarchy_ = now;
        if (creationDone_) {
            if (now) world().objectActivated(*this);
            else world().objectDeactivated(*this);
        }
    }
    // Copy: callbacks may reparent children.
    std::vector<Transform*> kids = transform_.children();
    // Each child reads this object's activeInHierarchy_, so the loop must follow the update above.
    // If a callback has already settled the subtree, the repeat finds no difference and notifies
    // nobody.
    for (Transform* c : kids) c->gameObject().parentChanged();
}

void GameObject::addComponentInternal(std::unique_ptr<Component> c) {
    Component& ref = *c;
    components_.push_back(std::move(c));
    ++componentsVersion_;
    // Told last, when the component is already in the list and the version has moved on.
    world().componentAdded(*this, ref);
}

Component* GameObject::getComponentByTypeName(std::string_view typeName) const {
    for (const auto& c : components_)
        if (!c->destroyRequested_ && c->typeInfo().name == typeName) return c.get();
    // Class names are matched exactly first, then without regard to case.
    for (const auto& c : components_) {
        if (c->destroyRequested_) continue;
        const std::string& n = c->typeInfo().name;
        // Equal lengths are what make indexing typeName by n's positions valid below.
        if (n.size() != typeName.size()) continue;
        bool same = true;
        for (size_t i = 0; i < n.size() && same; ++i) same = std::tolower(n[i]) == std::tolower(typeName[i]);
        if (same) return c.get();
    }
    return nullptr;
}

void GameObject::sendMessage(std::string_view op, const Value& arg) {
    if (!activeInHierarchy_ || destroyRequested_) return;
    // Receivers are fixed before the first operation runs: a component added by one of them does
    // not get this message, and growth of components_ cannot upset the loop.
    std::vector<Handle<Component>> targets;
    for (auto& c : components_)
        if (!c->destroyRequested_ && c->typeInfo().op(op)) targets.emplace_back(c.get());
    for (auto& h : targets) {
        Component* c = h.get();
        if (!c) continue;
        OpResult r = c->typeInfo().op(op)->invoke(*c, arg);
        if (r == OpResult::MissingArgument)
            logError("core", str("message '", op, "' to ", c->typeInfo().name, " on '", name, "' needs an argument"));
        else if (r == OpResult::BadArgument)
            logError("core", str("message '", op, "' to ", c->typeInfo().name, " on '", name,
                                 "': argument '", valueToText(arg), "' has the wrong type"));
    }
}

void GameObject::sendMessageUpwards(std::string_view op, const Value& arg) {
    std::vector<Handle<GameObject>> chain;
    // The chain is taken before delivery, so a receiver that reparents something does not change
    // who is reached. An inactive object is skipped by sendMessage while its active ancestors
    // still receive.
    for (Transform* t = &transform_; t; t = t->parent()) chain.emplace_back(&t->gameObject());
    for (auto& h : chain)
        if (GameObject* o = h.get()) o->sendMessage(op, arg);
}

void GameObject::broadcastMessage(std::string_view op, const Value& arg) {
    std::vector<Handle<GameObject>> all;
    std::vector<GameObject*> stack{this};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        all.emplace_back(o);
        const auto& kids = o->transform_.children();
        // Pushed in reverse so that the first child is popped first. With children A (holding A1)
        // and B, the order is this object, A, A1, B.
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(&(*it)->gameObject());
    }
    for (auto& h : all)
        if (GameObject* o = h.get()) o->sendMessage(op, arg);
}

bool GameObject::runsWhileSuspended() const {
    if (runsWhileSuspended_) return true;
    for (Transform* t = transform_.parent(); t; t = t->parent())
        if (t->gameObject().runsWhileSuspended_) return true;
    return false;
}

std::string GameObject::path() const {
    std::string p = name;
    for (Transform* t = transform_.parent(); t; t = t->parent()) p = t->gameObject().name + "/" + p;
    return p;
}

namespace {
// 1 for the first object of its name among its siblings (or among the roots), 2 for the next, ...
int sameNameIndex(const GameObject& o) {
    int k = 0;
    // True only on reaching `o` itself, with k already counting it. For siblings Enemy, Door,
    // Enemy the last one gives 2. Objects awaiting destruction are not counted, so later ones move
    // down.
    auto count = [&](const GameObject& other) {
        if (other.destroyRequested() || other.name != o.name) return false;
        ++k;
        return &other == &o;
    };
    if (Transform* p = o.transform().parent()) {
        for (Transform* c : p->children())
            if (count(c->gameObject())) return k;
        // Reached when `o` itself awaits destruction, as count never matches it; it then gets the
        // plain name.
        return 1;
    }
    for (const auto& other : o.world().objects())
        if (!other->transform().parent() && count(*other)) return k;
    return 1;
}
}  // namespace

std::string GameObject::uniquePath() const {
    std::string p;
    // Climbs from this object to its root, putting each segment in front; the suffix is worked out
    // separately at each level.
    for (const GameObject* o = this; o; o = o->transform_.parent() ? &o->transform_.parent()->gameObject() : nullptr) {
        int k = sameNameIndex(*o);
        std::string seg = k > 1 ? o->name + "#" + std::to_string(k) : o->name;
        p = p.empty() ? seg : seg + "/" + p;
    }
    return p;
}

// ---- Component ----

Transform& Component::transform() const { return object_->transform(); }
const std::string& Component::name() const { return object_->name; }
const std::string& Component::tag() const { return object_->tag; }

void Component::setEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    // Without an owner, or once destruction is requested, only the flag changes and the World
    // hears nothing.
    if (object_ && !destroyRequested_) world().componentEnabledChanged(*this);
}

// Answers from what has been delivered, not from enabled_, so the two can differ while an enable
// is still pending.
bool Component::isActiveAndEnabled() const { return enableDelivered_; }

SequenceId Component::startCoroutine(Task task) { return world().startSequence(*this, std::move(task)); }
void Component::stopCoroutine(SequenceId id) { world().stopSequence(id); }
void Component::stopAllCoroutines() { world().stopSequencesOf(*this); }

void Component::invoke(std::string_view operation, float delay) { world().scheduleInvoke(*this, operation, delay, 0); }
void Component::invokeRepeating(std::string_view operation, float delay, float repeatRate) {
    world().scheduleInvoke(*this, operation, delay, repeatRate);
}
void Component::cancelInvoke(std::string_view operation) {
    // An empty name is ignored here; cancelling everything takes the overload without arguments.
    if (!operation.empty()) world().cancelInvokes(*this, operation);
}
void Component::cancelInvoke() { world().cancelInvokes(*this, ""); }
bool Component::isInvoking(std::string_view operation) const { return world().isInvoking(*this, operation); }

Time& Component::time() const { return world().time(); }
Random& Component::random() const { return world().random(); }

// ---- Time ----

void Time::setTimeScale(float scale) {
    // Written as a negated range test so that NaN, which fails both comparisons, is refused too.
    // Zero is accepted.
    if (!(scale >= 0 && scale <= kMaxTimeScale)) {
        logError("core", str("time scale ", scale, " refused (0 to ", kMaxTimeScale, "); it stays ", timeScale_));
        return;
    }
    timeScale_ = scale;
}

void Time::setFixedDeltaTime(float seconds) {
    // NaN would slip past the `<=` test alone, hence the isfinite check. The limit itself, 0.0001,
    // is refused as well.
    if (!std::isfinite(seconds) || seconds <= 0.0001f) {
        logError("core", str("fixed step ", seconds, " refused; it stays ", fixedDeltaTime_));
        return;
    }
    fixedDeltaTime_ = seconds;
}

void Time::setMaximumDeltaTime(float seconds) {
    if (!std::isfinite(seconds) || seconds <= 0) {
        logError("core", str("maximum delta time ", seconds, " refused"));
        return;
    }
    maximumDeltaTime_ = seconds;
}

}  // namespace fl
