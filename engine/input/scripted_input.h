#pragma once
// The scripted source: tests, the console and bots drive the input layer through it.
//   hold / release   a virtual button stays held until released
//   tap              held for exactly the next sampled frame, released on the one after
//   setAxis          a raw axis value that stays until changed (0 clears it)
// Keys and the pointer work the same way. Names are checked against the Input's table.

#include <string>
#include <string_view>
#include <vector>

#include "engine/input/input_source.h"

namespace fl {

class ScriptedInput : public InputSource {
public:
    explicit ScriptedInput(const Input& input) : input_(input) {}

    // False (and nothing changes) for an unknown virtual input name.
    bool hold(std::string_view button);
    bool release(std::string_view button);
    bool tap(std::string_view button);
    // Non-finite values are refused (false).
    bool setAxis(std::string_view axis, float value);

    void holdKey(Key key);
    void releaseKey(Key key);
    void tapKey(Key key);

    // The scripted pointer (id 0, like the mouse): moves it and presses or lifts it.
    void setPointer(Vec2 position, bool down);
    bool hasPointer() const { return hasPointer_; }
    // Text typed before the next frame.
    void type(std::string_view text) { text_ += text; }

    // Everything back to rest: no holds, taps, axes, keys or pointer.
    void releaseAll();

    void sample(const Input& input, SourceFrame& out) override;

private:
    struct Entry {
        int index = -1;
        bool held = false;
        int tapFrames = 0;  // 1: press on the next sample
        float axis = 0;
    };
    Entry* entry(std::string_view name);

    const Input& input_;
    std::vector<Entry> entries_;
    std::array<bool, kKeyCount> keysHeld_{};
    std::array<int, kKeyCount> keyTaps_{};
    bool hasPointer_ = false;
    PointerState pointer_{};
    std::string text_;
};

}  // namespace fl
