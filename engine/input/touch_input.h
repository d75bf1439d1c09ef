#pragma once
// The touch source: on-screen controls (the joystick, look area and touch buttons of
// engine/ui/touch_controls.h) write into it while they are pressed or dragged. Pointer events are
// routed after the input layer has sampled, so what they write is seen from the next frame on.

#include <vector>

#include "engine/input/input_source.h"

namespace fl {

class TouchInput : public InputSource {
public:
    // Several controls may hold the same button: it stays held until every one lets go.
    void press(int index);
    void releasePress(int index);
    // A level that stays until changed (a joystick's deflection).
    void setAxis(int index, float value);
    // Movement that the next sample reports once (a look drag); adds up within a frame.
    void addDelta(int index, float amount);
    // Drops every press, level and pending movement.
    void clear();

    void sample(const Input& input, SourceFrame& out) override;

private:
    void grow(int index);
    std::vector<int> presses_;
    std::vector<float> levels_;
    std::vector<float> deltas_;
};

}  // namespace fl
