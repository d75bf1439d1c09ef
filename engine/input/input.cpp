/*
 * Gathers the frames of all active input sources, merges them into one and derives from it the
 * state that the getters answer from until the next frame. frameStart leads to sampleFrame, which
 * has each source fill a cleared frame, then calls mergeSourceFrames and combine, and last informs
 * the tap. table_ and state_ run in parallel, so an input's index is valid in both and in the axes
 * and buttons of a frame. Edges such as "down" and "up" come from comparing with the previous
 * frame, so a second sample within one frame would make them vanish early.
 */
#include "engine/input/input.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/input/device_input.h"
#include "engine/input/scripted_input.h"
#include "engine/input/touch_input.h"

namespace fl {

// ---- Source frames ----

void SourceFrame::setAxis(int index, float value) {
    // Infinite and NaN values are dropped here: a NaN would make later magnitude comparisons
    // false, and an infinity would win them all.
    if (index < 0 || index >= static_cast<int>(axes.size()) || !std::isfinite(value)) return;
    // The larger magnitude wins with its sign: -0.8 replaces 0.5. On a tie the earlier value
    // stays.
    if (std::fabs(value) > std::fabs(axes[index])) axes[index] = value;
}

void SourceFrame::hold(int index) {
    if (index < 0 || index >= static_cast<int>(buttons.size())) return;
    buttons[index] = 1;
}

// ---- The game's table ----

std::vector<VirtualInputDef> defaultVirtualInputs() {
    // The order of entries fixes their indices. -1 for a mouse button and None for a key or pad
    // control mean unbound, which DeviceInput::sample tests before indexing.
    std::vector<VirtualInputDef> t;
    auto axis = [&](std::string name, Key pos, Key neg, Key altPos, Key altNeg, GamepadAxis pad, float padScale) {
        VirtualInputDef d;
        d.name = std::move(name);
        d.kind = VirtualInputKind::Axis;
        d.sensitivity = 3.f;
        d.gravity = 3.f;
        d.snap = true;
        d.positiveKey = pos;
        d.negativeKey = neg;
        d.altPositiveKey = altPos;
        d.altNegativeKey = altNeg;
        d.padAxis = pad;
        d.padScale = padScale;
        t.push_back(d);
    };
    // Sticks report +y down; "Vertical" is forward-positive, so the stick's y is flipped.
    axis("Horizontal", Key::D, Key::A, Key::Right, Key::Left, GamepadAxis::LeftX, 1.f);
    axis("Vertical", Key::W, Key::S, Key::Up, Key::Down, GamepadAxis::LeftY, -1.f);
    auto delta = [&](std::string name, int mouseAxis, GamepadAxis pad, float padScale) {
        VirtualInputDef d;
        d.name = std::move(name);
        d.kind = VirtualInputKind::Delta;
        d.mouseAxis = mouseAxis;
        d.padAxis = pad;
        d.padScale = padScale;
        t.push_back(d);
    };
    delta("Mouse X", 0, GamepadAxis::RightX, 1.5f);
    // The stick reports +y down, so the negative scale makes it up-positive, matching the mouse y
    // that DeviceInput::sample negates.
    delta("Mouse Y", 1, GamepadAxis::RightY, -1.5f);
    auto button = [&](std::string name, Key key, int mouse, GamepadAxis padAxis, GamepadButton pad) {
        VirtualInputDef d;
        d.name = std::move(name);
        d.positiveKey = key;
        d.mouseButton = mouse;
        d.padAxis = padAxis;
        d.padButton = pad;
        t.push_back(d);
    };
    // Triggers are bound as axes, so DeviceInput::sample reports their travel as well as a press
    // from 0.5 on.
    button("Fire1", Key::None, 0, GamepadAxis::RightTrigger, GamepadButton::None);
    button("Aim", Key::None, 1, GamepadAxis::LeftTrigger, GamepadButton::None);
    button("Jump", Key::Space, -1, GamepadAxis::None, GamepadButton::South);
    button("Sprint", Key::LeftShift, -1, GamepadAxis::None, GamepadButton::LeftStick);
    button("Crouch", Key::C, -1, GamepadAxis::None, GamepadButton::East);
    button("Reload", Key::R, -1, GamepadAxis::None, GamepadButton::West);
    button("ThrowGrenade", Key::G, -1, GamepadAxis::None, GamepadButton::RightShoulder);
    button("Knife", Key::V, -1, GamepadAxis::None, GamepadButton::North);
    button("Melee", Key::F, -1, GamepadAxis::None, GamepadButton::LeftShoulder);
    button("Fire2", Key::None, 2, GamepadAxis::None, GamepadButton::None);
    // Menu navigation (the event system moves the selection while the cursor is free): arrow
    // keys and the d-pad step, the left stick steers, Return or the pad's A presses.
    button("UiUp", Key::Up, -1, GamepadAxis::None, GamepadButton::DpadUp);
    button("UiDown", Key::Down, -1, GamepadAxis::None, GamepadButton::DpadDown);
    button("UiLeft", Key::Left, -1, GamepadAxis::None, GamepadButton::DpadLeft);
    button("UiRight", Key::Right, -1, GamepadAxis::None, GamepadButton::DpadRight);
    button("Submit", Key::Return, -1, GamepadAxis::None, GamepadButton::South);
    // With no keys bound, these axes take nothing from the keyboard; the arrow keys act through
    // the four Ui buttons above.
    axis("UiHorizontal", Key::None, Key::None, Key::None, Key::None, GamepadAxis::LeftX, 1.f);
    axis("UiVertical", Key::None, Key::None, Key::None, Key::None, GamepadAxis::LeftY, -1.f);
    return t;
}

// ---- Input ----

Input::Input(std::vector<VirtualInputDef> table)
    : table_(std::move(table)),
      state_(table_.size()),
      scripted_(std::make_unique<ScriptedInput>(*this)),
      device_(std::make_unique<DeviceInput>()),
      touch_(std::make_unique<TouchInput>()) {}

// Defined here because destroying the unique_ptr members needs the complete source types, which
// the includes above provide.
Input::~Input() = default;

// A linear, case-sensitive search that returns the first match, or -1.
int Input::indexOf(std::string_view name) const {
    for (size_t i = 0; i < table_.size(); ++i)
        if (table_[i].name == name) return static_cast<int>(i);
    return -1;
}

// Redefining a name keeps its index and replaces the whole definition, while a new name goes to
// the end, so existing indices stay valid.
int Input::define(VirtualInputDef def) {
    int i = indexOf(def.name);
    if (i < 0) {
        table_.push_back(std::move(def));
        // state_ has to grow together with table_, since combine and the getters use one index for
        // both.
        state_.emplace_back();
        return static_cast<int>(table_.size()) - 1;
    }
    table_[i] = std::move(def);
    // A fresh state forgets the held flag and smoothed value. If the input is still pressed at the
    // next sample, it therefore reads as newly down.
    state_[i] = State{};
    return i;
}

// insert reports true only the first time a name is added, so a getter polled each frame with a
// misspelt name logs one line instead of flooding the log.
int Input::resolve(std::string_view name) const {
    int i = indexOf(name);
    if (i < 0 && reported_.insert(std::string(name)).second)
        logError("input", str("unknown virtual input \"", name, "\""));
    return i;
}

void Input::addSource(InputSource& source) {
    // Only the address is kept and a repeated add is ignored. The caller owns the source and must
    // remove it before destroying it.
    if (std::find(extra_.begin(), extra_.end(), &source) == extra_.end()) extra_.push_back(&source);
}

void Input::removeSource(InputSource& source) { std::erase(extra_, &source); }

void Input::setCursorImage(std::string texture, Vec2 hotspot) {
    cursorImage_ = std::move(texture);
    cursorHotspot_ = hotspot;
}

// Unscaled time keeps axis smoothing at its normal pace when game time is slowed or stopped.
void Input::frameStart(World& world) { sampleFrame(world.time().unscaledDeltaTime()); }

void Input::sampleFrame(float dt) {
    // The order counts in the merge: the first source to report a mouse position wins, and typed
    // text is joined in this order, scripted input first.
    std::vector<InputSource*> sources{scripted_.get(), device_.get(), touch_.get()};
    sources.insert(sources.end(), extra_.begin(), extra_.end());
    // An exclusive source replaces the whole list, so the other sources are not even sampled.
    if (exclusive_) sources.assign(1, exclusive_);
    // The frames are kept between calls so their buffers can be reused, which is why each field
    // must be reset before a source writes to it.
    frames_.resize(sources.size());
    for (size_t s = 0; s < sources.size(); ++s) {
        SourceFrame& f = frames_[s];
        // Sizing to the table at each sample picks up inputs added by define; setAxis and hold
        // ignore indices beyond these sizes.
        f.axes.assign(table_.size(), 0.f);
        f.buttons.assign(table_.size(), 0);
        f.keys.fill(false);
        f.mouseButtons.fill(false);
        f.mousePosition.reset();
        f.pointers.clear();
        f.text.clear();
        sources[s]->sample(*this, f);
    }
    const SourceFrame merged = mergeSourceFrames(frames_, table_.size());
    combine(merged, dt);
    // The tap runs after combine, so the getters already show the new frame when it is called.
    if (tap_) tap_->frameSampled(*this, merged, dt);
}

SourceFrame mergeSourceFrames(const std::vector<SourceFrame>& frames, size_t inputCount) {
    SourceFrame m;
    m.axes.assign(inputCount, 0.f);
    m.buttons.assign(inputCount, 0);
    for (const SourceFrame& f : frames) {
        // The second bound lets a frame have fewer entries than inputCount; the inputs it lacks
        // count as zero.
        for (size_t i = 0; i < inputCount && i < f.axes.size(); ++i)
            if (std::fabs(f.axes[i]) > std::fabs(m.axes[i])) m.axes[i] = f.axes[i];
        for (size_t i = 0; i < inputCount && i < f.buttons.size(); ++i)
            if (f.buttons[i]) m.buttons[i] = 1;
        for (int k = 0; k < kKeyCount; ++k) m.keys[k] = m.keys[k] || f.keys[k];
        for (int b = 0; b < kMouseButtonCount; ++b) m.mouseButtons[b] = m.mouseButtons[b] || f.mouseButtons[b];
        if (f.mousePosition && !m.mousePosition) m.mousePosition = f.mousePosition;
        m.text += f.text;
        for (const PointerState& p : f.pointers) {
            auto it = std::find_if(m.pointers.begin(), m.pointers.end(), [&](const PointerState& q) { return q.id == p.id; });
            if (it == m.pointers.end()) m.pointers.push_back(p);
            else if (p.down && !it->down) *it = p;  // one pointer id from two sources: the pressing one leads
        }
    }
    // Sorting by id makes the front pointer the one with the lowest id, which combine relies on
    // for its fallback mouse position.
    std::sort(m.pointers.begin(), m.pointers.end(), [](const PointerState& a, const PointerState& b) { return a.id < b.id; });
    return m;
}

void Input::combine(const SourceFrame& f, float dt) {
    // A bad or negative step becomes 0: smoothed axes then hold still, while buttons and raw
    // values are still updated.
    if (!std::isfinite(dt) || dt < 0) dt = 0;
    for (size_t i = 0; i < table_.size(); ++i) {
        const VirtualInputDef& d = table_[i];
        State& st = state_[i];
        const bool held = f.buttons[i] != 0;
        float raw = f.axes[i];
        // A held button reads as a full positive axis, unless a source pushes harder.
        if (held && std::fabs(raw) < 1.f) raw = 1.f;
        // Delta inputs are left unclamped because they carry movement, such as mouse pixels, which
        // can well exceed 1 in a frame.
        if (d.kind != VirtualInputKind::Delta) raw = std::clamp(raw, -1.f, 1.f);
        if (std::fabs(raw) < d.dead) raw = 0;
        // Both edges compare against the held flag of the previous frame, so st.held may be
        // overwritten only after them.
        st.down = held && !st.held;
        st.up = !held && st.held;
        st.held = held;
        st.raw = raw;
        if (d.kind == VirtualInputKind::Delta) {
            st.smooth = raw;
        } else if (raw != 0) {
            // With snap, a reversal starts from zero instead of first unwinding the old direction.
            // At smooth 0.8 and raw -1, a sensitivity of 3 and a step of 1/60 s, the value goes to
            // 0 and then to -0.05 in the same frame.
            if (d.snap && raw * st.smooth < 0) st.smooth = 0;
            st.smooth = moveTowards(st.smooth, raw, d.sensitivity * dt);
        } else {
            // Without input the value returns to rest at the gravity rate: 3 per second takes it
            // from 1 to 0 in a third of a second.
            st.smooth = moveTowards(st.smooth, 0.f, d.gravity * dt);
        }
    }

    // The old keys must be saved before the new ones arrive, or the key edges would compare a
    // frame with itself.
    keysPrev_ = keys_;
    keys_ = f.keys;
    // mouse_ still includes any pointer press folded in last frame, so a held pointer 0 gives one
    // mouse down edge, and its release one up edge.
    mousePrev_ = mouse_;
    mouse_ = f.mouseButtons;
    text_ = f.text;
    pointers_ = f.pointers;
    // A scripted pointer press also reads as the left mouse button.
    for (const PointerState& p : pointers_)
        if (p.id == 0 && p.down) mouse_[0] = true;
    // A reported mouse position comes first, then the pointer with the lowest id. With neither,
    // the last known position stays, for example after a finger lifts.
    std::optional<Vec2> mouse = f.mousePosition;
    if (!mouse && !pointers_.empty()) mouse = pointers_.front().position;
    if (mouse) mousePosition_ = *mouse;
}

// Only the smoothed values are cleared. Raw values and held flags remain, so an axis still being
// pushed climbs from 0 again at the next sample.
void Input::resetInputAxes() {
    for (State& s : state_) s.smooth = 0;
}

// An unknown name reads as 0 here and as false in the button getters, so callers need no check of
// their own.
float Input::getAxis(std::string_view name) const {
    int i = resolve(name);
    return i < 0 ? 0.f : state_[i].smooth;
}

float Input::getAxisRaw(std::string_view name) const {
    int i = resolve(name);
    return i < 0 ? 0.f : state_[i].raw;
}

bool Input::getButton(std::string_view name) const {
    int i = resolve(name);
    return i >= 0 && state_[i].held;
}

bool Input::getButtonDown(std::string_view name) const {
    int i = resolve(name);
    return i >= 0 && state_[i].down;
}

bool Input::getButtonUp(std::string_view name) const {
    int i = resolve(name);
    return i >= 0 && state_[i].up;
}

namespace {
// Maps index 0 and values outside the key range to -1, which the callers test before they touch
// the key arrays.
int keyIndex(Key k) {
    int i = static_cast<int>(k);
    return i > 0 && i < kKeyCount ? i : -1;
}
}  // namespace

bool Input::getKey(Key key) const {
    int i = keyIndex(key);
    return i >= 0 && keys_[i];
}
bool Input::getKeyDown(Key key) const {
    int i = keyIndex(key);
    return i >= 0 && keys_[i] && !keysPrev_[i];
}
bool Input::getKeyUp(Key key) const {
    int i = keyIndex(key);
    return i >= 0 && !keys_[i] && keysPrev_[i];
}

static std::optional<Key> namedKey(std::string_view name, std::unordered_set<std::string>& reported) {
    auto k = keyFromName(name);
    // The "key:" prefix keeps key names apart from virtual input names in the shared set, so the
    // same misspelling used for both is logged once for each.
    if (!k && reported.insert("key:" + std::string(name)).second) logError("input", str("unknown key \"", name, "\""));
    return k;
}

bool Input::getKey(std::string_view name) const {
    auto k = namedKey(name, reported_);
    return k && getKey(*k);
}
bool Input::getKeyDown(std::string_view name) const {
    auto k = namedKey(name, reported_);
    return k && getKeyDown(*k);
}
bool Input::getKeyUp(std::string_view name) const {
    auto k = namedKey(name, reported_);
    return k && getKeyUp(*k);
}

bool Input::anyKey() const {
    for (int i = 1; i < kKeyCount; ++i)
        if (keys_[i]) return true;
    for (bool b : mouse_)
        if (b) return true;
    // Virtual inputs are checked too, since a gamepad button or a source that only calls hold
    // leaves no trace in the key and mouse arrays.
    for (const State& s : state_)
        if (s.held) return true;
    return false;
}

bool Input::anyKeyDown() const {
    for (int i = 1; i < kKeyCount; ++i)
        if (keys_[i] && !keysPrev_[i]) return true;
    for (int b = 0; b < kMouseButtonCount; ++b)
        if (mouse_[b] && !mousePrev_[b]) return true;
    // A virtual input can go down while its key was already pressed, for instance just after
    // define reset its state, and that also counts here.
    for (const State& s : state_)
        if (s.down) return true;
    return false;
}

// The range test comes first in these three getters, so an invalid button number reads as false
// and never indexes the arrays.
bool Input::getMouseButton(int b) const { return b >= 0 && b < kMouseButtonCount && mouse_[b]; }
bool Input::getMouseButtonDown(int b) const { return b >= 0 && b < kMouseButtonCount && mouse_[b] && !mousePrev_[b]; }
bool Input::getMouseButtonUp(int b) const { return b >= 0 && b < kMouseButtonCount && !mouse_[b] && mousePrev_[b]; }

}  // namespace fl
