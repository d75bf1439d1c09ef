#pragma once
// Recorded input: one combined frame of the input layer as a line of text, and the source that
// gives recorded frames back. A recording holds what the sources gave together (see
// mergeSourceFrames); played back through ReplayInput as the only source, the input layer reads
// exactly what it read when it was recorded.
//
// A frame's text is a list of space-separated items, each a letter and its values; indices are the
// Input's virtual input indices and key numbers:
//   a<i>=<value>        a raw axis value that is not 0 (shortest text that reads back exactly)
//   b<i>                a held virtual button
//   k<i>                a held key
//   m<i>                a held mouse button
//   p<x>,<y>            the mouse position
//   t<id>,<x>,<y>,<0|1> a pointer
//   x<hex>              typed text as hexadecimal bytes
// An empty frame is an empty text.

#include <deque>
#include <string>
#include <string_view>

#include "engine/input/input_source.h"

namespace fl {

std::string encodeInputFrame(const SourceFrame& frame);
// Reads a frame for a table of `inputCount` virtual inputs. False with the reason in `why` for an
// item it cannot read or an index out of range (nothing is trusted: recordings come from files).
bool decodeInputFrame(std::string_view text, size_t inputCount, SourceFrame& out, std::string& why);

// Gives back one queued frame per sample, in order; an empty frame once the queue is empty.
class ReplayInput : public InputSource {
public:
    void push(SourceFrame frame) { frames_.push_back(std::move(frame)); }
    size_t pending() const { return frames_.size(); }
    void sample(const Input& input, SourceFrame& out) override;

private:
    std::deque<SourceFrame> frames_;
};

}  // namespace fl
