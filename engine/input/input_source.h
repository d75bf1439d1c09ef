#pragma once
// Input sources: each one reports, once a frame, what it holds. The Input service asks every source
// in its frame start and combines the answers: a button is held if any source holds it, an axis
// takes the value of largest magnitude, a key is down if any source has it down.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/input/keys.h"

namespace fl {

class Input;

// One pointer: the mouse (id 0) or a finger (ids from 1). Screen pixels, origin at the top left,
// +y down (the window's own convention, so the client needs no flip).
struct PointerState {
    int id = 0;
    Vec2 position{0.f};
    bool down = false;  // the mouse's left button, or the finger touching
};

// What one source reports for one frame. Indices are the Input service's virtual input indices.
struct SourceFrame {
    std::vector<float> axes;        // raw value per virtual input (0 = untouched)
    std::vector<uint8_t> buttons;   // 1 = held, per virtual input
    std::array<bool, kKeyCount> keys{};
    std::array<bool, kMouseButtonCount> mouseButtons{};
    std::optional<Vec2> mousePosition;
    std::vector<PointerState> pointers;
    std::string text;  // characters typed since the last frame (UTF-8)

    // Keeps the value of larger magnitude when a source writes one input twice. Out-of-range
    // indices are ignored (a source that resolved a name against another table).
    void setAxis(int index, float value);
    void hold(int index);
};

// What several sources hold together: a button held by any, the axis value of largest magnitude,
// keys and mouse buttons held by any, the first mouse position, the text of all, one pointer per
// id (the pressing one leads). A single source giving this frame back reads the same.
SourceFrame mergeSourceFrames(const std::vector<SourceFrame>& frames, size_t inputCount);

class InputSource {
public:
    virtual ~InputSource() = default;
    // Fills `out` (already cleared and sized to the input's table) with this frame's state.
    // Called once a frame from the Input service's frame start, sources in the order added.
    virtual void sample(const Input& input, SourceFrame& out) = 0;
};

}  // namespace fl
