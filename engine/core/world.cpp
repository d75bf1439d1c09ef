/*
 * Owns the objects and components, the registered scenes and templates, the timed sequences and
 * the delayed calls, and moves them on frame by frame in runFrame. A component added to an active
 * object gets awake, onEnable and a queued start, at once or when the outermost ConstructionScope
 * ends. Destruction has two stages: destroy marks and queues, and flushDestroyed delivers the
 * callbacks, releases the ids and frees the memory, so a frame's walks can hold raw pointers.
 * Scene changes are likewise requested first and carried out in endOfFrame or finishPendingLoad. A
 * reported fault ends in drop, which requests the fallback scene.
 */
#include "engine/core/world.h"

#include <algorithm>
#include <cmath>
#include <ctime>

#include "engine/core/assert.h"
#include "engine/core/log.h"

namespace fl {

// ---------------------------------------------------------------------------------------------
// Entity table
// ---------------------------------------------------------------------------------------------

EntityId EntityTable::add(Entity* entity) {
    // Takes the slot freed last, or a new one at the end. A reused slot keeps the generation
    // release gave it, so ids of its former entity no longer match.
    uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<uint32_t>(slots_.size());
        slots_.push_back({});
    }
    slots_[index].entity = entity;
    return {index, slots_[index].generation};
}

void EntityTable::release(EntityId id) {
    // An outdated id is ignored. Releasing twice would put the slot on the free list twice and
    // give it to two entities.
    if (id.index >= slots_.size() || slots_[id.index].generation != id.generation) return;
    Slot& s = slots_[id.index];
    s.entity = nullptr;
    if (++s.generation == 0) s.generation = 1;
    free_.push_back(id.index);
}

EntityTable& entityTableOf(World& world) { return world.entities(); }

// ---------------------------------------------------------------------------------------------
// Sequences and delayed calls
// ---------------------------------------------------------------------------------------------

struct World::Sequence {
    SequenceId id;
    Handle<Component> owner;
    Component* ownerPtr;
    Task root;
    // The coroutine's promise points at this member, so a Sequence must stay at one address;
    // sequences_ therefore holds them by unique_ptr.
    SequenceState state;
};

// The operation is kept by name and looked up again when due. A repeatRate of 0 or less means a
// single call. Cancelling just sets the flag, and runInvocations removes the entry after its walk.
struct World::Invocation {
    Handle<Component> owner;
    std::string op;
    double due;
    float repeatRate;
    bool cancelled = false;
};

namespace {
// The message of the exception being handled.
std::string currentExceptionText() {
    try {
        // Rethrows the exception in flight to learn its type, so this may be called only while one
        // is being handled; elsewhere a bare throw ends the program.
        throw;
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "an exception that is not a std::exception";
    }
}
}  // namespace

void Task::promise_type::unhandled_exception() {
    if (state) {
        state->fault = std::current_exception();  // reported by the scheduler once the step returns
        return;
    }
    logError("core", str("a sequence nobody runs stopped on an exception: ", currentExceptionText()));
}

// Must be called while the exception is being handled, as the text is taken from it. The log line
// names the object's path, the type and the callback, and drop then requests the fallback scene,
// so one failing callback ends the current scene.
void componentFault(Component& c, std::string_view callback) noexcept {
    try {
        std::string who = c.object_ ? str("'", c.gameObject().path(), "' ") : std::string();
        c.world().drop(str(who, c.typeInfo().name, ".", callback, " failed: ", currentExceptionText()));
    } catch (...) {
        // Out of memory while reporting: nothing sensible is left to do but go on.
    }
}

// ---------------------------------------------------------------------------------------------
// Construction and lifecycle
// ---------------------------------------------------------------------------------------------

World::World() = default;

World::~World() {
    for (auto& s : services_) s->shutdown(*this);
    destroyAllObjects(false);
    sequences_.clear();
    // Services go last: components reach them from their destroy callbacks.
    for (auto it = services_.rbegin(); it != services_.rend(); ++it) it->reset();
}

// While the depth is above zero, new and activated objects are only queued, so awake runs once the
// whole tree is built and linked.
World::ConstructionScope::ConstructionScope(World& w) : world_(w) { ++world_.constructionDepth_; }

World::ConstructionScope::~ConstructionScope() {
    if (--world_.constructionDepth_ > 0) return;
    // Activation may build more objects; those append to the list and are handled in this loop.
    for (size_t i = 0; i < world_.pendingActivation_.size(); ++i) {
        // An object is listed again for each component it was given; the repeats change nothing,
        // as activateComponent delivers only what is still owed.
        GameObject* o = world_.pendingActivation_[i];
        if (!o->destroyRequested_ && o->activeInHierarchy_) world_.objectActivated(*o);
    }
    world_.pendingActivation_.clear();
}

void World::registerEntity(Entity& e) {
    e.world_ = this;
    e.id_ = entities_.add(&e);
}

GameObject& World::createObject(std::string name, Transform* parent) {
    auto owned = std::unique_ptr<GameObject>(new GameObject());
    GameObject& o = *owned;
    o.name = std::move(name);
    o.creationOrder_ = ++objectsCreated_;
    registerEntity(o);
    objects_.push_back(std::move(owned));
    if (parent) {
        o.transform_.setParent(parent, false);  // also settles activeInHierarchy
    }
    o.creationDone_ = true;
    if (constructionDepth_ > 0) pendingActivation_.push_back(&o);
    return o;
}

const std::vector<Component*>& World::componentsOf(const TypeInfo& type) const {
    static const std::vector<Component*> none;
    for (const auto& [t, list] : indexed_)
        if (t == &type) return list;
    return none;
}

void World::componentAdded(GameObject& o, Component& c) {
    registerEntity(c);
    c.object_ = &o;
    c.phases_ = c.typeInfo().phases;
    if (const TypeInfo& type = c.typeInfo(); type.worldIndexed) {
        auto it = std::find_if(indexed_.begin(), indexed_.end(), [&](const auto& e) { return e.first == &type; });
        if (it == indexed_.end()) it = indexed_.insert(indexed_.end(), {&type, {}});
        it->second.push_back(&c);
    }
    if (constructionDepth_ > 0) {
        pendingActivation_.push_back(&o);
        return;
    }
    if (o.activeInHierarchy_) activateComponent(c);
}

// Delivers whatever is still owed: awake once in a component's life, onEnable once for each time
// it is switched on. Each flag is set before its callback, so a callback that leads back here does
// not repeat it. A disabled component still gets awake, but no onEnable and no start.
void World::activateComponent(Component& c) {
    if (c.destroyRequested_) return;
    if (!c.awoken_) {
        c.awoken_ = true;
        live_.push_back(&c);
        guarded(c, "awake", [&] { c.awake(); });
    }
    // Awake may have switched the object or the component off.
    if (c.enabled_ && !c.enableDelivered_ && c.object_->activeInHierarchy_ && !c.destroyRequested_) {
        c.enableDelivered_ = true;
        guarded(c, "onEnable", [&] { c.onEnable(); });
        queueStart(c);
    }
}

void World::objectActivated(GameObject& o) {
    if (constructionDepth_ > 0) {
        pendingActivation_.push_back(&o);
        return;
    }
    // Counted by index against the current size, since awake may add components; stops as soon as
    // a callback switches the object off.
    for (size_t i = 0; i < o.components_.size() && o.activeInHierarchy_; ++i) activateComponent(*o.components_[i]);
}

void World::objectDeactivated(GameObject& o) {
    for (size_t i = 0; i < o.components_.size(); ++i) {
        Component& c = *o.components_[i];
        // onDisable answers an onEnable that was delivered, so a component that was disabled or
        // has not woken gets none.
        if (c.enableDelivered_) {
            c.enableDelivered_ = false;
            guarded(c, "onDisable", [&] { c.onDisable(); });
        }
        // Sequences end with the object's activity, whereas disabling just the component, in
        // componentEnabledChanged, lets them run on.
        stopSequencesOf(c);
    }
}

void World::componentEnabledChanged(Component& c) {
    // On an inactive object, or while building, the activation that follows delivers the callbacks.
    if (!c.object_->activeInHierarchy_ || constructionDepth_ > 0) return;
    if (c.enabled_) {
        activateComponent(c);
    } else if (c.enableDelivered_) {
        c.enableDelivered_ = false;
        guarded(c, "onDisable", [&] { c.onDisable(); });
    }
}

void World::queueStart(Component& c) {
    if (c.started_) return;
    pendingStart_.push_back(&c);
}

void World::runPendingStarts(bool held) {
    std::vector<Component*> later;  // held: the suspended game's components start once it wakes
    // Runs until no starts are left, because a start may create components that need theirs.
    // Swapping the batch out leaves the queue free to grow meanwhile.
    while (!pendingStart_.empty()) {
        std::vector<Component*> batch;
        batch.swap(pendingStart_);
        for (Component* c : batch) {
            // A component disabled since is dropped here; enabling it again goes through
            // activateComponent, which queues it anew.
            if (c->started_ || c->destroyRequested_ || !c->enableDelivered_) continue;
            if (held && !c->gameObject().runsWhileSuspended()) {
                later.push_back(c);
                continue;
            }
            c->started_ = true;
            guarded(*c, "start", [c] { c->start(); });
        }
    }
    pendingStart_ = std::move(later);
}

// ---------------------------------------------------------------------------------------------
// Lookup
// ---------------------------------------------------------------------------------------------

namespace {
// Takes the part before the first slash as a root's name and leaves the rest to Transform::find.
// Of several roots with that name, each is tried until one has the path below it. Objects marked
// for destruction are not returned.
GameObject* walkPath(const std::vector<GameObject*>& roots, std::string_view path, bool activeOnly) {
    auto slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    auto below = [&](GameObject* r) -> GameObject* {
        if (slash == std::string_view::npos) return r;
        Transform* t = r->transform().find(path.substr(slash + 1));
        if (t && (!activeOnly || t->gameObject().activeInHierarchy()) && !t->gameObject().destroyRequested())
            return &t->gameObject();
        return nullptr;
    };
    for (GameObject* r : roots) {
        if (r->name != first || r->destroyRequested() || (activeOnly && !r->activeInHierarchy())) continue;
        if (GameObject* o = below(r)) return o;
    }
    // "Name#k": the k-th root of that name (the numbering uniquePath uses).
    auto [name, k] = splitNameIndex(first);
    if (k < 2) return nullptr;
    for (GameObject* r : roots) {
        // Counts down over living roots, inactive ones included: "Box#2" takes k to 1 at the first
        // Box and to 0 at the second. If that one is inactive and activeOnly is set, the answer is
        // null, not the next Box.
        if (r->destroyRequested() || r->name != name || --k > 0) continue;
        if (activeOnly && !r->activeInHierarchy()) return nullptr;
        return below(r);
    }
    return nullptr;
}
}  // namespace

GameObject* World::find(std::string_view name) const {
    // A slash makes it a path from a root; a bare name matches at any depth, the oldest object
    // first, as objects_ keeps creation order.
    if (name.find('/') != std::string_view::npos) return walkPath(roots(), name, true);
    for (const auto& o : objects_)
        if (!o->destroyRequested_ && o->activeInHierarchy_ && o->name == name) return o.get();
    return nullptr;
}

GameObject* World::findByPath(std::string_view path) const { return walkPath(roots(), path, false); }

GameObject* World::findWithTag(std::string_view tag) const {
    for (const auto& o : objects_)
        if (!o->destroyRequested_ && o->activeInHierarchy_ && o->tag == tag) return o.get();
    return nullptr;
}

std::vector<GameObject*> World::findAllWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (const auto& o : objects_)
        if (!o->destroyRequested_ && o->activeInHierarchy_ && o->tag == tag) out.push_back(o.get());
    return out;
}

// Builds a fresh list in creation order, which callers may walk while objects are created or
// queued for destruction. It still contains roots already marked, so callers check for that.
std::vector<GameObject*> World::roots() const {
    std::vector<GameObject*> out;
    for (const auto& o : objects_)
        if (!o->transform_.parent()) out.push_back(o.get());
    return out;
}

// ---------------------------------------------------------------------------------------------
// Destruction
// ---------------------------------------------------------------------------------------------

void World::destroy(GameObject& object, float delay) {
    if (object.destroyRequested_) return;
    if (delay > 0) {
        // A timed destroy marks nothing yet, so the object goes on as usual and can still be
        // destroyed sooner; the handle then no longer resolves.
        timedDestroys_.push_back({Handle<Entity>(&object), time_.timePrecise() + delay});
        return;
    }
    // Marks the whole subtree at once, components included, so the update walks of the current
    // frame skip it. Only the top is queued, since destroyNow goes down the tree itself.
    std::function<void(GameObject&)> mark = [&](GameObject& o) {
        o.destroyRequested_ = true;
        for (auto& c : o.components_) c->destroyRequested_ = true;
        for (Transform* child : o.transform_.children()) mark(child->gameObject());
    };
    mark(object);
    destroyQueue_.push_back(&object);
}

void World::destroy(Component& component, float delay) {
    if (component.destroyRequested_) return;
    if (delay > 0) {
        timedDestroys_.push_back({Handle<Entity>(&component), time_.timePrecise() + delay});
        return;
    }
    component.destroyRequested_ = true;
    componentDestroyQueue_.push_back(&component);
}

// Callbacks come first, while the object and the id still work; after that the sequences, delayed
// calls and index entry go. The memory stays until compactObjects, so raw pointers held by a
// running walk can still be read.
void World::destroyComponentNow(Component& c) {
    if (c.enableDelivered_) {
        c.enableDelivered_ = false;
        guarded(c, "onDisable", [&] { c.onDisable(); });
    }
    if (c.awoken_) guarded(c, "onDestroy", [&] { c.onDestroy(); });
    stopSequencesOf(c);
    cancelInvokes(c, "");
    if (const TypeInfo& type = c.typeInfo(); type.worldIndexed)
        for (auto& [t, list] : indexed_)
            if (t == &type) std::erase(list, &c);
    entities_.release(c.id_);
    componentsDied_ = true;
    // An object going away takes its whole list with it; any other keeps a hole to close.
    if (!c.object_->destroyRequested_) holesIn_.push_back(c.object_);
    c.object_ = nullptr;  // marks the entry for removal from the live list
}

void World::destroyNow(GameObject& o) {
    // Children first, so a parent's destroy callback still finds a consistent tree above it.
    while (!o.transform_.children().empty()) destroyNow(o.transform_.children().back()->gameObject());
    // Delivers the onDisable calls of this object's components before any of the onDestroy calls
    // below, with the object already showing as inactive.
    if (o.activeInHierarchy_) {
        o.activeInHierarchy_ = false;
        objectDeactivated(o);
    }
    for (auto& c : o.components_) {
        c->destroyRequested_ = true;
        // A null object_ means the component was destroyed earlier and just waits for
        // compactObjects.
        if (c->object_) destroyComponentNow(*c);
    }
    // Leaving the parent's list is what brings the parent's loop over its children to an end.
    if (o.transform_.parent()) {
        auto& sib = o.transform_.parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), &o.transform_), sib.end());
        o.transform_.parent_ = nullptr;
    }
    o.destroyRequested_ = true;
    entities_.release(o.id_);
    objectsDied_ = true;
}

void World::compactObjects() {
    if (componentsDied_) {
        // The raw pointers go first, before the erase calls below free the components they point
        // to.
        std::erase_if(live_, [](Component* c) { return c->object_ == nullptr; });
        std::erase_if(pendingStart_, [](Component* c) { return c->object_ == nullptr; });
        // Objects destroyed since are still allocated here (they leave objects_ below).
        for (GameObject* o : holesIn_) {
            if (entities_.resolve(o->id_) != o) continue;
            std::erase_if(o->components_, [](const std::unique_ptr<Component>& c) { return c->object_ == nullptr; });
        }
        holesIn_.clear();
        componentsDied_ = false;
    }
    if (objectsDied_) {
        std::erase_if(objects_, [this](const std::unique_ptr<GameObject>& o) {
            return entities_.resolve(o->id_) != o.get();
        });
        objectsDied_ = false;
    }
}

void World::flushDestroyed() {
    // Destroy callbacks may queue more, which the next round takes. The limit of 64 ends a chain
    // that keeps feeding itself; what remains waits in the queues for the next flush.
    for (int round = 0; round < 64 && (!destroyQueue_.empty() || !componentDestroyQueue_.empty()); ++round) {
        std::vector<Component*> comps;
        comps.swap(componentDestroyQueue_);
        for (Component* c : comps)
            if (c->object_ && entities_.resolve(c->id_) == c) destroyComponentNow(*c);
        std::vector<GameObject*> objs;
        objs.swap(destroyQueue_);
        for (GameObject* o : objs)
            if (entities_.resolve(o->id_) == o) destroyNow(*o);
    }
    compactObjects();
}

void World::destroyAllObjects(bool keepSurvivors) {
    // Only a root's own survivesLoad_ counts; a flagged child goes with its root.
    for (GameObject* r : roots())
        if (!(keepSurvivors && r->survivesLoad_) && entities_.resolve(r->id_) == r) destroy(*r);
    flushDestroyed();
}

// ---------------------------------------------------------------------------------------------
// Sequences
// ---------------------------------------------------------------------------------------------

SequenceId World::startSequence(Component& owner, Task task) {
    if (!task.valid()) return 0;
    if (!owner.object_ || !owner.object_->activeInHierarchy_ || owner.destroyRequested_) {
        logWarning("core", str("a timed sequence was not started: '", owner.object_ ? owner.object_->name : "?",
                               "' is inactive"));
        return 0;
    }
    auto s = std::make_unique<Sequence>();
    s->id = nextSequenceId_++;
    s->owner = Handle<Component>(&owner);
    s->ownerPtr = &owner;
    s->root = std::move(task);
    // Linked before the first resume, because a fault in the very first step is already reported
    // through this state.
    s->root.handle().promise().state = &s->state;
    s->state.leaf = s->root.handle();
    // The reference stays good: the Sequence lives on the heap, while the vector may grow when the
    // first step starts more sequences.
    Sequence& ref = *s;
    sequences_.push_back(std::move(s));
    // Runs up to the first wait within this call, so the returned id may belong to a sequence that
    // is already finished.
    resumeOne(ref);
    return ref.id;
}

void World::resumeOne(Sequence& s) {
    // While this is set, stop() only leaves a request, which is honoured below after the step
    // returns.
    s.state.running = true;
    s.state.wait = WaitKind::None;
    s.state.leaf.resume();
    s.state.running = false;
    if (s.state.fault) {
        std::exception_ptr fault = std::exchange(s.state.fault, nullptr);
        s.state.finished = true;
        if (Component* owner = s.owner.get()) {
            try {
                std::rethrow_exception(fault);
            } catch (...) {
                componentFault(*owner, "(timed sequence)");
            }
        }
    }
    if (s.state.timeNeedsStamp) {
        s.state.timeNeedsStamp = false;
        // The step gives a duration and the deadline is set here: 2 seconds asked for at 10.0 give
        // 12.0.
        if (s.state.wait == WaitKind::ScaledSeconds) s.state.until = time_.timePrecise() + s.state.duration;
        // Suspended time is taken out here and in resumeSequences, so 60 seconds of suspension in
        // the middle of a 5 second wait do not shorten it.
        if (s.state.wait == WaitKind::RealSeconds) s.state.until = time_.realtime_ - suspendedSeconds_ + s.state.duration;
        // Remembers the step or frame of the wait, so that even a wait of 0 seconds lasts until
        // the next frame.
        s.state.suspendedFrame = s.state.wait == WaitKind::FixedStep ? time_.fixedStepCount_ : time_.frameCount_;
    }
    if (s.state.stopRequested || s.state.wait == WaitKind::None) s.state.finished = true;
    if (s.state.finished) {
        s.root = Task();  // frees the coroutine frames now
        s.ownerPtr = nullptr;
    }
}

namespace {
// A running sequence cannot free its own frames: it is stopped when it next suspends.
template <class Seq>
void stop(Seq& s) {
    if (s.state.running) {
        s.state.stopRequested = true;
        return;
    }
    s.state.finished = true;
    s.root = Task();
    s.ownerPtr = nullptr;
}
}  // namespace

void World::stopSequence(SequenceId id) {
    for (auto& s : sequences_)
        if (s->id == id && !s->state.finished) stop(*s);
}

void World::stopSequencesOf(Component& owner) {
    for (auto& s : sequences_)
        if (s->ownerPtr == &owner && !s->state.finished) stop(*s);
}

size_t World::runningSequenceCount() const {
    size_t n = 0;
    for (const auto& s : sequences_) n += !s->state.finished;
    return n;
}

void World::resumeSequences(bool fixedPhase) {
    size_t count = sequences_.size();  // sequences started during this walk wait for the next one
    for (size_t i = 0; i < count; ++i) {
        Sequence& s = *sequences_[i];
        if (s.state.finished) continue;
        if (!s.owner) {
            s.state.finished = true;
            s.root = Task();
            continue;
        }
        bool ready = false;
        switch (s.state.wait) {
            case WaitKind::FixedStep:
                // Suspended during or after step 7, it resumes in step 8.
                ready = fixedPhase && s.state.suspendedFrame < time_.fixedStepCount_;
                break;
            case WaitKind::Frame:
                ready = !fixedPhase && s.state.suspendedFrame < time_.frameCount_;
                break;
            case WaitKind::ScaledSeconds:
                ready = !fixedPhase && s.state.suspendedFrame < time_.frameCount_ && time_.time_ >= s.state.until;
                break;
            case WaitKind::RealSeconds:
                ready = !fixedPhase && s.state.suspendedFrame < time_.frameCount_ && time_.realtime_ - suspendedSeconds_ >= s.state.until;
                break;
            case WaitKind::Condition:
                // There is no frame check, so a condition may be tested in the same frame the wait
                // began.
                ready = !fixedPhase && s.state.condition && s.state.condition();
                break;
            case WaitKind::None:
                break;
        }
        // The condition's own code may have stopped this very sequence, hence the second look at
        // finished.
        if (ready && !s.state.finished) resumeOne(s);
    }
    compactSequences();
}

void World::compactSequences() {
    std::erase_if(sequences_, [](const std::unique_ptr<Sequence>& s) { return s->state.finished && !s->state.running; });
}

// ---------------------------------------------------------------------------------------------
// Delayed calls
// ---------------------------------------------------------------------------------------------

void World::scheduleInvoke(Component& owner, std::string_view op, float delay, float repeatRate) {
    // Checked now, so that a wrong name is logged where the call is scheduled and not when it
    // falls due.
    if (!owner.typeInfo().op(op)) {
        logError("core", str("delayed call of '", op, "' on ", owner.typeInfo().name, " ('", owner.name(),
                             "'): no such operation"));
        return;
    }
    invocations_.push_back({Handle<Component>(&owner), std::string(op), time_.timePrecise() + std::max(0.f, delay),
                            repeatRate});
}

void World::cancelInvokes(Component& owner, std::string_view op) {
    // Entries are flagged, not erased, since the request may come from an operation that
    // runInvocations is running.
    for (auto& inv : invocations_)
        if (inv.owner.get() == &owner && (op.empty() || inv.op == op)) inv.cancelled = true;
}

bool World::isInvoking(const Component& owner, std::string_view op) const {
    for (const auto& inv : invocations_)
        if (!inv.cancelled && inv.owner.get() == &owner && (op.empty() || inv.op == op)) return true;
    return false;
}

void World::runInvocations() {
    // Calls scheduled by the operations below wait for the next frame.
    size_t count = invocations_.size();
    for (size_t i = 0; i < count; ++i) {
        if (invocations_[i].cancelled || invocations_[i].due > time_.time_) continue;
        Component* c = invocations_[i].owner.get();
        if (!c || c->destroyRequested_) {
            invocations_[i].cancelled = true;
            continue;
        }
        // Settled before the call, so the operation can cancel its own repeat. The next time
        // counts from the due time, not from now: due 1.0 with rate 0.25, run at 1.1, gives 1.25.
        // An entry is called at most once per frame, so a late repeat catches up over several.
        if (invocations_[i].repeatRate > 0) invocations_[i].due += invocations_[i].repeatRate;
        else invocations_[i].cancelled = true;
        std::string op = invocations_[i].op;  // the call may schedule more and move the vector
        if (const OpInfo* info = c->typeInfo().op(op)) info->invoke(*c, Value{});
    }
    std::erase_if(invocations_, [](const Invocation& inv) { return inv.cancelled; });
}

// ---------------------------------------------------------------------------------------------
// Frame loop
// ---------------------------------------------------------------------------------------------

namespace {
double threadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}
}  // namespace

void World::setTiming(bool on) {
    timing_ = on;
    frameTiming_ = FrameTiming{};
}

void World::runFrame(double realDeltaSeconds) {
    // A negative, infinite or NaN length becomes 0; the frame is still counted and run.
    if (!std::isfinite(realDeltaSeconds) || realDeltaSeconds < 0) realDeltaSeconds = 0;
    Time& t = time_;
    ++t.frameCount_;
    t.realDelta_ = realDeltaSeconds;
    t.realtime_ += realDeltaSeconds;
    // A hitch of 2 seconds adds 2 to realtime_, but with the default maximum of 1/3 just 0.333 to
    // the unscaled clock.
    double dt = std::min<double>(realDeltaSeconds, t.maximumDeltaTime_);
    // A suspended frame passes real time only (see setSuspended); the state is read once, so a
    // frame that wakes the world (an ad closed during it) still holds to its end.
    const bool held = suspended_;
    if (held) {
        suspendedSeconds_ += realDeltaSeconds;
        dt = 0;
    }
    t.unscaledDeltaTime_ = static_cast<float>(dt);
    t.unscaledTime_ += dt;
    t.deltaTime_ = static_cast<float>(dt * t.timeScale_);
    t.time_ += dt * t.timeScale_;

    // Until this is cleared finishPendingLoad refuses to run, as a load would free objects the
    // walks below still point to.
    inFrameWalk_ = true;
    // With timing on, each stretch below adds its thread CPU time to the components' or the
    // services' share. The clock (a system call) is read only where the share changes hands, so
    // back-to-back stretches of one share cost no extra reads.
    double* const components = timing_ ? &frameTiming_.componentSeconds : nullptr;
    double* const services = timing_ ? &frameTiming_.serviceSeconds : nullptr;
    double* share = nullptr;
    double shareFrom = 0;
    const auto switchTo = [&](double* into) {
        // With timing off every share is null, so this returns before the clock is read.
        if (into == share) return;
        const double now = threadCpuSeconds();
        if (share) *share += now - shareFrom;
        share = into;
        shareFrom = now;
    };
    const auto timed = [&](double* into, auto&& run) {
        switchTo(into);
        run();
    };
    timed(services, [&] {
        for (auto& s : services_) s->frameStart(*this);
    });
    timed(components, [&] { runPendingStarts(held); });

    // Fixed steps: a small margin keeps float drift from dropping a step that is due.
    t.fixedAccumulator_ += dt * t.timeScale_;
    int steps = 0;
    // Enough steps for a frame of maximum length at time scale 1: with the defaults 0.333 / 0.02
    // rounds up to 17, and one more gives 18. While held, none run.
    const int maxSteps = held ? 0 : std::max(1, saturatingInt(std::ceil(t.maximumDeltaTime_ / t.fixedDeltaTime_)) + 1);
    while (t.fixedAccumulator_ + 1e-9 >= t.fixedDeltaTime_ && steps < maxSteps) {
        // The remainder carries over: 0.05 at a step of 0.02 gives two steps and leaves 0.01.
        t.fixedAccumulator_ -= t.fixedDeltaTime_;
        t.fixedTime_ += t.fixedDeltaTime_;
        ++t.fixedStepCount_;
        ++steps;
        t.inFixedStep_ = true;
        timed(services, [&] {
            for (auto& s : services_) s->beforeFixedStep(*this);
        });
        timed(components, [&] {
            // The size is taken once, so components woken in this walk wait for the next one.
            // Destroyed ones stay in the list until the end of the frame, which keeps the indexes
            // in place.
            size_t n = live_.size();
            for (size_t i = 0; i < n; ++i) {
                Component* c = live_[i];
                if ((c->phases_ & kPhaseFixedUpdate) && c->started_ && c->enableDelivered_ && !c->destroyRequested_)
                    guarded(*c, "fixedUpdate", [c] { c->fixedUpdate(); });
            }
        });
        timed(services, [&] {
            for (auto& s : services_) s->fixedStep(*this);
        });
        timed(components, [&] { resumeSequences(true); });
        // Cleared first, so the start callbacks see frame time. Components made in this step start
        // before the next one.
        t.inFixedStep_ = false;
        timed(components, [&] { runPendingStarts(); });
    }
    // A higher time scale can owe more than the limit: 1.6 seconds owe 80 steps of 0.02, 18 run,
    // and the other 62 are dropped so the debt cannot grow from frame to frame.
    if (!held && steps == maxSteps && t.fixedAccumulator_ >= t.fixedDeltaTime_) t.fixedAccumulator_ = 0;
    t.inFixedStep_ = false;

    // Held, only the components of objects that run while suspended get their updates.
    const auto runs = [held](Component* c) { return !held || c->gameObject().runsWhileSuspended(); };
    timed(components, [&] {
        size_t n = live_.size();
        for (size_t i = 0; i < n; ++i) {
            Component* c = live_[i];
            if ((c->phases_ & kPhaseUpdate) && c->started_ && c->enableDelivered_ && !c->destroyRequested_ && runs(c))
                guarded(*c, "update", [c] { c->update(); });
        }
        // Held, sequences and delayed calls stand still, even those of objects that run while
        // suspended.
        if (!held) {
            resumeSequences(false);
            runInvocations();
        }
    });
    if (!held)
        timed(services, [&] {
            for (auto& s : services_) s->afterUpdate(*this);
        });
    timed(components, [&] {
        size_t n = live_.size();
        for (size_t i = 0; i < n; ++i) {
            Component* c = live_[i];
            if ((c->phases_ & kPhaseLateUpdate) && c->started_ && c->enableDelivered_ && !c->destroyRequested_ && runs(c))
                guarded(*c, "lateUpdate", [c] { c->lateUpdate(); });
        }
    });
    timed(services, [&] {
        for (auto& s : services_) s->draw(*this);
    });
    switchTo(nullptr);
    inFrameWalk_ = false;
    endOfFrame();
}

void World::endOfFrame() {
    if (!timedDestroys_.empty()) {
        std::vector<TimedDestroy> due;
        // Drops entries whose target is already gone and moves the due ones out; their destroys
        // then join the flush below, in the same frame.
        std::erase_if(timedDestroys_, [&](const TimedDestroy& d) {
            if (!d.target) return true;
            if (d.due <= time_.time_) {
                due.push_back(d);
                return true;
            }
            return false;
        });
        for (auto& d : due) {
            Entity* e = d.target.get();
            if (!e) continue;
            if (auto* o = dynamic_cast<GameObject*>(e)) destroy(*o);
            else if (auto* c = dynamic_cast<Component*>(e)) destroy(*c);
        }
    }
    flushDestroyed();
    if (pendingScene_ >= 0) performSceneLoad();
}

void World::setSuspended(bool on) {
    if (on == suspended_) return;
    suspended_ = on;
    for (auto& s : services_) s->suspended(*this, on);
}

// Every call is passed on, even with the same value, to the enabled components first and then to
// the services.
void World::setApplicationPaused(bool paused) {
    paused_ = paused;
    size_t n = live_.size();
    for (size_t i = 0; i < n; ++i)
        if (Component* c = live_[i]; c->enableDelivered_ && !c->destroyRequested_)
            guarded(*c, "onApplicationPause", [c, paused] { c->onApplicationPause(paused); });
    for (auto& s : services_) s->applicationPaused(*this, paused);
}

// ---------------------------------------------------------------------------------------------
// Scenes
// ---------------------------------------------------------------------------------------------

void World::registerScene(int buildIndex, std::string name, SceneBuilder builder) {
    for (auto& s : scenes_)
        FL_ASSERT(s.buildIndex != buildIndex && s.name != name, str("scene ", buildIndex, " '", name, "' is registered twice"));
    scenes_.push_back({buildIndex, std::move(name), std::move(builder)});
}

bool World::loadScene(int buildIndex) {
    for (size_t i = 0; i < scenes_.size(); ++i)
        if (scenes_[i].buildIndex == buildIndex) {
            // Holds the position in scenes_, not the build index. The load itself waits for
            // endOfFrame or finishPendingLoad, and a later request replaces this one.
            pendingScene_ = static_cast<int>(i);
            return true;
        }
    logError("core", str("no scene with build index ", buildIndex));
    return false;
}

bool World::loadScene(std::string_view name) {
    for (size_t i = 0; i < scenes_.size(); ++i)
        if (scenes_[i].name == name) {
            pendingScene_ = static_cast<int>(i);
            return true;
        }
    logError("core", str("no scene named '", name, "'"));
    return false;
}

void World::finishPendingLoad() {
    FL_ASSERT(!inFrameWalk_, "a scene load cannot be finished in the middle of a frame");
    flushDestroyed();
    if (pendingScene_ >= 0) performSceneLoad();
}

// Requests a return to the scene whose build index is dropScene_, or else to the first one
// registered, replacing a load already pending. With no scenes registered it logs the reason and
// changes no scene.
void World::drop(std::string_view reason) {
    ++dropCount_;
    const SceneDef* target = nullptr;
    for (const SceneDef& s : scenes_)
        if (s.buildIndex == dropScene_) target = &s;
    if (!target && !scenes_.empty()) {
        target = &scenes_.front();
        pendingScene_ = 0;
        logError("core", str(reason, "; back to scene ", target->buildIndex, " '", target->name, "' (scene ", dropScene_,
                             " to go back to is not there: the first registered stands in)"));
        return;
    }
    if (!target) {
        logError("core", str(reason, "; there is no scene to go back to"));
        return;
    }
    pendingScene_ = static_cast<int>(target - scenes_.data());
    logError("core", str(reason, "; back to scene ", target->buildIndex, " '", target->name, "'"));
}

bool World::hasScene(std::string_view name) const {
    for (auto& s : scenes_)
        if (s.name == name) return true;
    return false;
}

bool World::hasSceneIndex(int buildIndex) const {
    for (auto& s : scenes_)
        if (s.buildIndex == buildIndex) return true;
    return false;
}

void World::performSceneLoad() {
    const SceneDef& def = scenes_[pendingScene_];
    // Cleared before anything runs, so a load requested by a callback or the builder is kept for
    // the next time.
    pendingScene_ = -1;
    for (auto& s : services_) s->beforeSceneLoad(*this);
    destroyAllObjects(true);
    // Delayed calls and timed destroys of the old scene went with their owners; keep survivors'.
    activeScene_ = {def.buildIndex, def.name};
    time_.levelLoadTime_ = time_.time_;
    {
        // The inner block ends the scope, and with it delivers awake and onEnable, before the
        // services hear that the scene is loaded.
        ConstructionScope scope(*this);
        def.build(*this);
    }
    for (auto& s : services_) s->afterSceneLoad(*this);
}

// ---------------------------------------------------------------------------------------------
// Templates
// ---------------------------------------------------------------------------------------------

void World::registerTemplate(std::string name, TemplateBuilder builder) {
    for (auto& t : templates_)
        if (t.first == name) {
            // Registering a name again replaces its builder, where registerScene asserts.
            t.second = std::move(builder);
            return;
        }
    templates_.emplace_back(std::move(name), std::move(builder));
}

bool World::hasTemplate(std::string_view name) const {
    for (auto& t : templates_)
        if (t.first == name) return true;
    return false;
}

GameObject* World::instantiate(std::string_view name, Vec3 position, Quat rotation, Transform* parent) {
    const TemplateBuilder* builder = nullptr;
    for (auto& t : templates_)
        if (t.first == name) builder = &t.second;
    if (!builder) {
        logError("core", str("no template named '", name, "'"));
        return nullptr;
    }
    TemplateBuilder build = *builder;  // the builder may register templates itself
    // Holds awake back until parent and pose are set below; within an outer scope it waits for
    // that one's end.
    ConstructionScope scope(*this);
    GameObject& root = createObject(std::string(name) + "(Clone)");
    build(*this, root);
    if (parent) root.transform().setParent(parent, false);
    // The pose given is in world space, so it is set after the parent, which would otherwise shift
    // it.
    root.transform().setPosition(position);
    root.transform().setRotation(rotation);
    return &root;
}

}  // namespace fl
