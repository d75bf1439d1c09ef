/*
 * Keeps the state set by script calls and reports it at each sample. Holds, axis values and the
 * pointer persist between samples, while taps and typed text are used up by one. Virtual inputs
 * are stored by table index in entries created on first use.
 */
#include "engine/input/scripted_input.h"

#include <cmath>

#include "engine/input/input.h"

namespace fl {

// Finds the entry for a name or adds one at rest; an unknown name adds nothing. The pointer is
// good only until the next call, because push_back may move the entries.
ScriptedInput::Entry* ScriptedInput::entry(std::string_view name) {
    int index = input_.indexOf(name);
    if (index < 0) return nullptr;
    for (Entry& e : entries_)
        if (e.index == index) return &e;
    entries_.push_back(Entry{index});
    return &entries_.back();
}

bool ScriptedInput::hold(std::string_view button) {
    Entry* e = entry(button);
    if (e) e->held = true;
    return e != nullptr;
}

bool ScriptedInput::release(std::string_view button) {
    Entry* e = entry(button);
    if (e) {
        e->held = false;
        // Also cancels a tap that has not been sampled yet.
        e->tapFrames = 0;
    }
    return e != nullptr;
}

bool ScriptedInput::tap(std::string_view button) {
    Entry* e = entry(button);
    // Sets rather than counts, so two taps before one sample give a single press.
    if (e) e->tapFrames = 1;
    return e != nullptr;
}

bool ScriptedInput::setAxis(std::string_view axis, float value) {
    // Checked before the lookup, so a refused value creates no entry.
    if (!std::isfinite(value)) return false;
    Entry* e = entry(axis);
    if (e) e->axis = value;
    return e != nullptr;
}

void ScriptedInput::holdKey(Key key) {
    int i = static_cast<int>(key);
    if (i > 0 && i < kKeyCount) keysHeld_[i] = true;
}

void ScriptedInput::releaseKey(Key key) {
    int i = static_cast<int>(key);
    if (i > 0 && i < kKeyCount) keysHeld_[i] = false, keyTaps_[i] = 0;
}

void ScriptedInput::tapKey(Key key) {
    int i = static_cast<int>(key);
    if (i > 0 && i < kKeyCount) keyTaps_[i] = 1;
}

void ScriptedInput::setPointer(Vec2 position, bool down) {
    // Stays set until releaseAll, so a lifted pointer still reports its position.
    hasPointer_ = true;
    pointer_.id = 0;
    pointer_.position = position;
    pointer_.down = down;
}

void ScriptedInput::releaseAll() {
    entries_.clear();
    keysHeld_.fill(false);
    keyTaps_.fill(0);
    hasPointer_ = false;
    pointer_ = {};
    text_.clear();
}

void ScriptedInput::sample(const Input&, SourceFrame& out) {
    // A tap is held for the one sample that follows it; the next sample finds it released.
    for (Entry& e : entries_) {
        if (e.held || e.tapFrames == 1) out.hold(e.index);
        e.tapFrames = 0;
        out.setAxis(e.index, e.axis);
    }
    for (int k = 1; k < kKeyCount; ++k) {
        if (keysHeld_[k] || keyTaps_[k] == 1) out.keys[k] = true;
        if (keyTaps_[k] == 1) keyTaps_[k] = 0;
    }
    if (hasPointer_) {
        out.pointers.push_back(pointer_);
        out.mousePosition = pointer_.position;
    }
    out.text += text_;
    // Cleared so that each character is delivered once.
    text_.clear();
}

}  // namespace fl
