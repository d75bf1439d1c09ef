/*
 * Converts one combined input frame to a line of text and back, and replays queued frames as an
 * input source. The encoder writes just what differs from rest, and the decoder starts from a
 * frame at rest, so whatever is left out reads as zero or released. The read helpers each consume
 * the front of a string view, which lets the decoder chain them and then treat leftover characters
 * as an error. ReplayInput hands out one frame per sample.
 */
#include "engine/input/input_recording.h"

#include <charconv>
#include <cmath>

#include "engine/core/log.h"

namespace fl {
namespace {

// Without a format argument, to_chars writes the shortest text that reads back to the same float,
// which keeps replays exact. If the conversion failed, nothing would be appended.
void appendFloat(std::string& out, float v) {
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, ec == std::errc() ? end : buf);
}

// Takes a number off the front of s; on failure s stays as it was. from_chars also accepts "inf"
// and "nan", hence the finite check.
bool readFloat(std::string_view& s, float& v) {
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || !std::isfinite(v)) return false;
    s.remove_prefix(static_cast<size_t>(end - s.data()));
    return true;
}

// Stops at the first character that is not part of the number and leaves it in s for the caller.
// Negative numbers parse, so callers check the range.
bool readInt(std::string_view& s, long& v) {
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc()) return false;
    s.remove_prefix(static_cast<size_t>(end - s.data()));
    return true;
}

bool readComma(std::string_view& s) {
    if (s.empty() || s.front() != ',') return false;
    s.remove_prefix(1);
    return true;
}

// Accepts lower case only, matching the digits the encoder writes; -1 marks anything else.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

std::string encodeInputFrame(const SourceFrame& f) {
    std::string out;
    // Puts the space before every item but the first, so a frame at rest encodes to an empty
    // string.
    auto item = [&](char letter) {
        if (!out.empty()) out += ' ';
        out += letter;
    };
    for (size_t i = 0; i < f.axes.size(); ++i)
        if (f.axes[i] != 0.f) {
            item('a');
            out += std::to_string(i) + "=";
            appendFloat(out, f.axes[i]);
        }
    for (size_t i = 0; i < f.buttons.size(); ++i)
        if (f.buttons[i]) {
            item('b');
            out += std::to_string(i);
        }
    // Starts at 1 because 0 is Key::None, which the decoder refuses.
    for (int k = 1; k < kKeyCount; ++k)
        if (f.keys[k]) {
            item('k');
            out += std::to_string(k);
        }
    for (int b = 0; b < kMouseButtonCount; ++b)
        if (f.mouseButtons[b]) {
            item('m');
            out += std::to_string(b);
        }
    if (f.mousePosition) {
        item('p');
        appendFloat(out, f.mousePosition->x);
        out += ',';
        appendFloat(out, f.mousePosition->y);
    }
    for (const PointerState& p : f.pointers) {
        item('t');
        out += std::to_string(p.id) + ",";
        appendFloat(out, p.position.x);
        out += ',';
        appendFloat(out, p.position.y);
        out += p.down ? ",1" : ",0";
    }
    // Hex keeps spaces in the text from splitting the item: "a b" becomes x612062.
    if (!f.text.empty()) {
        item('x');
        static const char* kHex = "0123456789abcdef";
        // The bytes must be unsigned: a UTF-8 byte above 127 could otherwise be negative and index
        // outside kHex.
        for (unsigned char c : f.text) {
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

// On failure, out keeps the items read before the bad one, so callers should use it only when this
// returns true.
bool decodeInputFrame(std::string_view text, size_t inputCount, SourceFrame& out, std::string& why) {
    out = SourceFrame{};
    out.axes.assign(inputCount, 0.f);
    out.buttons.assign(inputCount, 0);
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find(' ', pos);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view whole = text.substr(pos, end - pos);
        // After the last item this lies past the end of the text, which ends the loop.
        pos = end + 1;
        // Repeated spaces give empty items, which are skipped; front() below needs at least one
        // character.
        if (whole.empty()) continue;
        std::string_view s = whole.substr(1);
        bool ok = true;
        long index = 0;
        auto inRange = [&](long limit) { return index >= 0 && index < limit; };
        switch (whole.front()) {
            case 'a': {
                float v = 0;
                ok = readInt(s, index) && inRange(static_cast<long>(inputCount)) && !s.empty() && s.front() == '=';
                if (ok) s.remove_prefix(1);
                ok = ok && readFloat(s, v);
                if (ok) out.axes[static_cast<size_t>(index)] = v;
                break;
            }
            case 'b':
                ok = readInt(s, index) && inRange(static_cast<long>(inputCount));
                if (ok) out.buttons[static_cast<size_t>(index)] = 1;
                break;
            case 'k':
                ok = readInt(s, index) && index > 0 && index < kKeyCount;
                if (ok) out.keys[static_cast<size_t>(index)] = true;
                break;
            case 'm':
                ok = readInt(s, index) && inRange(kMouseButtonCount);
                if (ok) out.mouseButtons[static_cast<size_t>(index)] = true;
                break;
            case 'p': {
                Vec2 p{0.f};
                ok = readFloat(s, p.x) && readComma(s) && readFloat(s, p.y);
                if (ok) out.mousePosition = p;
                break;
            }
            // For example "t2,10,20,1" is pointer 2 at (10, 20), pressed. Ids must lie in 0 to
            // 65535, so the cast to int cannot lose anything.
            case 't': {
                PointerState p;
                long down = 0;
                ok = readInt(s, index) && readComma(s) && readFloat(s, p.position.x) && readComma(s) &&
                     readFloat(s, p.position.y) && readComma(s) && readInt(s, down) && (down == 0 || down == 1) &&
                     index >= 0 && index < 1 << 16;
                p.id = static_cast<int>(index);
                p.down = down == 1;
                if (ok) out.pointers.push_back(p);
                break;
            }
            case 'x':
                // Two digits make one byte: "x4869" gives 4*16+8 = 72 and 6*16+9 = 105, the text
                // "Hi". An odd number of digits is refused before the loop reads s[i + 1].
                ok = s.size() % 2 == 0;
                for (size_t i = 0; ok && i < s.size(); i += 2) {
                    const int hi = hexDigit(s[i]), lo = hexDigit(s[i + 1]);
                    ok = hi >= 0 && lo >= 0;
                    if (ok) out.text += static_cast<char>(hi * 16 + lo);
                }
                // The loop indexes s without consuming it, so it is emptied here to pass the
                // leftover check below.
                s = {};
                break;
            default: ok = false;
        }
        // Leftover characters fail the item too: "b3z" reads index 3 but leaves "z".
        if (!ok || !s.empty()) {
            why = str("unreadable input item '", whole, "'");
            return false;
        }
    }
    return true;
}

// With the queue empty, out stays as the caller cleared it, so the replay goes to rest instead of
// repeating its last frame.
void ReplayInput::sample(const Input&, SourceFrame& out) {
    if (frames_.empty()) return;
    SourceFrame f = std::move(frames_.front());
    frames_.pop_front();
    // Copies only the indices both frames have, so out keeps its own size even if the recorded
    // frame was sized for another table.
    for (size_t i = 0; i < out.axes.size() && i < f.axes.size(); ++i) out.axes[i] = f.axes[i];
    for (size_t i = 0; i < out.buttons.size() && i < f.buttons.size(); ++i) out.buttons[i] = f.buttons[i];
    out.keys = f.keys;
    out.mouseButtons = f.mouseButtons;
    out.mousePosition = f.mousePosition;
    out.pointers = std::move(f.pointers);
    out.text = std::move(f.text);
}

}  // namespace fl
