/*
 * Writes a run as text, reads such text back strictly, and plays it into a world while comparing
 * state hashes. The recorder puts out the header when built; after that the input tap drives
 * frameSampled, draw adds the periodic hashes, and finish closes the text. readReplay turns the
 * text into a ReplayFile, which ReplayPlayer takes over. During playback the caller asks nextFrame
 * for a frame time, with that frame's input queued as a side effect, and the later draw compares
 * the hash. Both sides count frames from one, so their hashes meet only if draw follows the same
 * number of delivered frames.
 */
#include "game/autopilot/Replay.h"

#include <charconv>
#include <cmath>
#include <istream>
#include <ostream>
#include <sstream>

#include "engine/core/log.h"
#include "engine/core/value.h"
#include "game/autopilot/StateHash.h"

namespace autopilot {
namespace {

// ---- Text helpers ----

std::string quote(std::string_view s) {
    static const char* kHex = "0123456789abcdef";
    std::string out = "\"";
    // Bytes are taken as unsigned: 0xe9 would be negative as a signed char, and the shift below
    // would index outside kHex. It comes out as \xe9, so the result stays ASCII and on one line.
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c >= 0x7f) {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

// Reads a quoted text from the front of s. False when it is not one.
bool unquote(std::string_view& s, std::string& out) {
    // On success s begins just past the closing quote, so the caller can check what follows. On
    // failure s is unchanged, but out may hold part of the text.
    out.clear();
    if (s.empty() || s.front() != '"') return false;
    size_t i = 1;
    auto hex = [](char c) { return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1; };
    for (; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '"') {
            s.remove_prefix(i + 1);
            return true;
        }
        if (c != '\\') {
            out += c;
            continue;
        }
        if (i + 1 >= s.size()) return false;
        const char e = s[++i];
        if (e == '"' || e == '\\') {
            out += e;
        } else if (e == 'x' && i + 2 < s.size() && hex(s[i + 1]) >= 0 && hex(s[i + 2]) >= 0) {
            out += static_cast<char>(hex(s[i + 1]) * 16 + hex(s[i + 2]));
            i += 2;
        } else {
            return false;
        }
    }
    return false;
}

// Gives the shortest text that reads back as the same double, so a frame time survives the file
// without rounding.
std::string doubleText(double v) {
    char buf[40];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, ec == std::errc() ? end : buf);
}

std::string floatText(float v) {
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, ec == std::errc() ? end : buf);
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// The whole text must be one number: "12x" is refused, though v may already hold 12 by then. For
// floating types from_chars also accepts "inf" and "nan", so callers check for finite values
// themselves.
template <class T>
bool readNumber(std::string_view s, T& v) {
    s = trimmed(s);
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return ec == std::errc() && end == s.data() + s.size();
}

// Demands all sixteen digits, the width hashText writes, so a hash that lost some digits is
// refused instead of being read as a smaller number.
bool readHash(std::string_view s, uint64_t& v) {
    s = trimmed(s);
    if (s.size() != 16) return false;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, 16);
    return ec == std::errc() && end == s.data() + s.size();
}

const char* typeName(fl::PrefType t) {
    switch (t) {
        case fl::PrefType::Int: return "int";
        case fl::PrefType::Float: return "float";
        case fl::PrefType::String: return "string";
    }
    return "int";
}

std::optional<fl::PrefType> typeFromName(std::string_view s) {
    if (s == "int") return fl::PrefType::Int;
    if (s == "float") return fl::PrefType::Float;
    if (s == "string") return fl::PrefType::String;
    return std::nullopt;
}

// Splits "word rest" at the first space.
std::pair<std::string_view, std::string_view> firstWord(std::string_view line) {
    const size_t sp = line.find(' ');
    if (sp == std::string_view::npos) return {line, {}};
    return {line.substr(0, sp), line.substr(sp + 1)};
}

// Only preference keys and string values are quoted. The other texts go out bare, so they must
// hold no line break, and an input name no '|', or the reader would split them differently.
void writeHeader(std::ostream& out, const ReplayHeader& h) {
    out << "fireline-replay " << kReplayVersion << "\n";
    out << "seed " << h.seed << "\n";
    out << "start " << h.startKind << " " << h.start << "\n";
    out << "scene " << h.scene << "\n";
    out << "inputs ";
    for (size_t i = 0; i < h.inputs.size(); ++i) out << (i ? "|" : "") << h.inputs[i];
    out << "\n";
    for (const ReplayPref& p : h.prefs) {
        out << "pref " << typeName(p.type) << " " << quote(p.key) << " ";
        if (p.type == fl::PrefType::String) out << quote(p.value);
        else out << p.value;
        out << "\n";
    }
    out << "frames\n";
}

}  // namespace

// ---- Preference snapshots ----

std::vector<ReplayPref> snapshotPrefs(const fl::PrefsStore& prefs) {
    std::vector<ReplayPref> out;
    for (const std::string& key : prefs.keys()) {
        const std::optional<fl::PrefType> type = prefs.typeOf(key);
        if (!type) continue;
        ReplayPref p{*type, key, {}};
        switch (*type) {
            case fl::PrefType::Int: p.value = std::to_string(prefs.getInt(key)); break;
            case fl::PrefType::Float: p.value = floatText(prefs.getFloat(key)); break;
            case fl::PrefType::String: p.value = prefs.getString(key); break;
        }
        out.push_back(std::move(p));
    }
    return out;
}

// Entries are stored as they are read, so after a failure those before the bad one are already in
// prefs.
bool restorePrefs(fl::PrefsStore& prefs, const std::vector<ReplayPref>& snapshot, std::string& why) {
    for (const ReplayPref& p : snapshot) {
        switch (p.type) {
            case fl::PrefType::Int: {
                int32_t v = 0;
                if (!readNumber(p.value, v)) {
                    why = fl::str("preference '", p.key, "': '", p.value, "' is not an integer");
                    return false;
                }
                prefs.setInt(p.key, v);
                break;
            }
            case fl::PrefType::Float: {
                float v = 0;
                if (!readNumber(p.value, v) || !std::isfinite(v)) {
                    why = fl::str("preference '", p.key, "': '", p.value, "' is not a number");
                    return false;
                }
                prefs.setFloat(p.key, v);
                break;
            }
            case fl::PrefType::String: prefs.setString(p.key, p.value); break;
        }
    }
    return true;
}

// ---- Reading ----

std::optional<ReplayFile> readReplay(std::istream& in, std::string& why) {
    ReplayFile r;
    std::string raw;
    int lineNo = 0;
    auto fail = [&](std::string reason) {
        // Line numbers start at 1; with lineNo at 0 the reason stands without a line.
        why = lineNo > 0 ? fl::str("line ", lineNo, ": ", reason) : reason;
        return std::nullopt;
    };
    auto nextLine = [&]() -> bool {
        if (!std::getline(in, raw)) return false;
        ++lineNo;
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        return true;
    };
    if (!nextLine()) return fail("empty file: not a replay");
    {
        auto [magic, version] = firstWord(raw);
        if (magic != "fireline-replay") return fail("not a replay file (it should start with 'fireline-replay')");
        int v = 0;
        if (!readNumber(version, v)) return fail(fl::str("unreadable version '", version, "'"));
        if (v != kReplayVersion)
            return fail(fl::str("replay version ", v, "; this game reads version ", kReplayVersion));
    }
    // The header, up to "frames".
    bool seed = false, start = false, scene = false, inputs = false, framesSeen = false;
    while (nextLine()) {
        // word and rest point into raw, which the next nextLine overwrites, so anything kept
        // beyond this pass must be copied into a string.
        auto [word, rest] = firstWord(raw);
        if (word == "frames") {
            framesSeen = true;
            break;
        }
        if (word == "seed") {
            if (!readNumber(rest, r.header.seed)) return fail(fl::str("unreadable seed '", rest, "'"));
            seed = true;
        } else if (word == "start") {
            auto [kind, what] = firstWord(rest);
            if ((kind != "level" && kind != "scene") || what.empty())
                return fail("the start should read 'start level <Mode/...>' or 'start scene <name>'");
            r.header.startKind = kind;
            r.header.start = what;
            start = true;
        } else if (word == "scene") {
            if (rest.empty()) return fail("no scene name");
            r.header.scene = rest;
            scene = true;
        } else if (word == "inputs") {
            std::string_view names = rest;
            // For "Horizontal|Vertical" the bar is at 10: the first ten characters become a name
            // and the search goes on from 11. With no bar left, substr takes the remainder and the
            // loop ends. The order matters, since frames are decoded against this table's size.
            while (!names.empty()) {
                const size_t bar = names.find('|');
                r.header.inputs.emplace_back(names.substr(0, bar));
                names = bar == std::string_view::npos ? std::string_view{} : names.substr(bar + 1);
            }
            inputs = true;
        } else if (word == "pref") {
            auto [type, tail] = firstWord(rest);
            ReplayPref p;
            const auto t = typeFromName(type);
            if (!t) return fail(fl::str("unknown preference type '", type, "'"));
            p.type = *t;
            std::string_view s = tail;
            // unquote has moved s past the key, so a space has to come next; a key that ends the
            // line has no value.
            if (!unquote(s, p.key) || s.empty() || s.front() != ' ') return fail("unreadable preference key");
            s.remove_prefix(1);
            if (p.type == fl::PrefType::String) {
                if (!unquote(s, p.value) || !s.empty()) return fail(fl::str("preference '", p.key, "': unreadable text"));
            } else {
                // Numbers stay as text here and are parsed by restorePrefs, so a malformed one is
                // reported there, without a line number.
                p.value = s;
            }
            r.header.prefs.push_back(std::move(p));
        } else {
            return fail(fl::str("unknown header item '", word, "'"));
        }
    }
    if (!framesSeen) return fail("the file was cut short in its header");
    // Preferences may be missing altogether, but these four items may not.
    if (!seed || !start || !scene || !inputs) return fail("the header lacks its seed, start, scene or inputs");

    // Negative means that no "d" line has been read yet. Accepted times are never below 0, so the
    // value cannot be confused with a real one, and a time of exactly 0 is allowed.
    double dt = -1;
    bool ended = false;
    while (nextLine()) {
        auto [word, rest] = firstWord(raw);
        if (word == "d") {
            if (!readNumber(rest, dt) || !std::isfinite(dt) || dt < 0 || dt > 3600)
                return fail(fl::str("unreadable frame time '", rest, "'"));
        } else if (word == "f") {
            if (dt < 0) return fail("a frame before any frame time");
            RecordedFrame f;
            f.dt = dt;
            std::string reason;
            if (!fl::decodeInputFrame(rest, r.header.inputs.size(), f.input, reason)) return fail(reason);
            r.frames.push_back(std::move(f));
        } else if (word == "h" || word == "end") {
            auto [count, hash] = firstWord(rest);
            ReplayHash h;
            if (!readNumber(count, h.frame) || !readHash(hash, h.hash))
                return fail(fl::str("unreadable hash line '", raw, "'"));
            // A hash belongs to the frames read so far: "h 60" after 59 frame lines means one was
            // lost. This also keeps the hashes in ascending order, which ReplayPlayer::check
            // relies on.
            if (h.frame != r.frames.size())
                return fail(fl::str("a hash for frame ", h.frame, " after ", r.frames.size(), " frames"));
            // A run of 120 frames has both "h 120" and "end 120"; the first is kept, so each frame
            // has at most one hash.
            if (r.hashes.empty() || r.hashes.back().frame != h.frame) r.hashes.push_back(h);
            if (word == "end") {
                ended = true;
                break;
            }
        } else {
            return fail(fl::str("unknown item '", word, "'"));
        }
    }
    if (!ended) {
        // The last line read is not at fault, so its number is dropped from the message.
        lineNo = 0;
        return fail(fl::str("the file was cut short after ", r.frames.size(), " frames (it has no end line)"));
    }
    return r;
}

// ---- Recording ----

ReplayRecorder::ReplayRecorder(fl::World& world, std::ostream& file, const ReplayHeader& header, std::ostream* hashes)
    : world_(world), file_(file), hashes_(hashes) {
    // The header goes out before the tap is set, so no frame line can come ahead of it.
    writeHeader(file_, header);
    if (fl::Input* input = world.service<fl::Input>()) input->setTap(this);
}

// Only releases the tap. Without an earlier finish or shutdown there is no end line, and
// readReplay refuses the text.
ReplayRecorder::~ReplayRecorder() {
    if (fl::Input* input = world_.service<fl::Input>()) input->setTap(nullptr);
}

void ReplayRecorder::frameSampled(const fl::Input&, const fl::SourceFrame& combined, float) {
    if (finished_) return;
    // The frame time the world was given, in full: the input layer's copy is only a float.
    const double dt = world_.time().realDeltaPrecise();
    // A time is written only when it changes: 0.02, 0.02, 0.03 gives "d 0.02", two frames, "d
    // 0.03", one frame. The comparison is exact because playback must repeat even tiny
    // differences.
    if (dt != lastDt_) {
        file_ << "d " << doubleText(dt) << "\n";
        lastDt_ = dt;
    }
    const std::string text = fl::encodeInputFrame(combined);
    // A frame without input still needs its line, a bare "f", because the reader counts frames by
    // these lines.
    file_ << (text.empty() ? "f" : "f " + text) << "\n";
    ++frames_;
}

void ReplayRecorder::draw(fl::World& world) {
    // Zero is also a multiple of the interval, so a draw before the first frame has to be ruled
    // out separately.
    if (finished_ || frames_ == 0 || frames_ % kHashInterval != 0) return;
    const std::string h = hashText(stateHash(world));
    file_ << "h " << frames_ << " " << h << "\n";
    if (hashes_) *hashes_ << "hash " << frames_ << " " << h << "\n" << std::flush;
}

void ReplayRecorder::shutdown(fl::World&) { finish(); }

uint64_t ReplayRecorder::finish() {
    // A second call, such as shutdown after an explicit finish, must not add another end line.
    if (finished_) return frames_;
    finished_ = true;
    file_ << "end " << frames_ << " " << hashText(stateHash(world_)) << "\n" << std::flush;
    if (fl::Input* input = world_.service<fl::Input>()) input->setTap(nullptr);
    return frames_;
}

// ---- Playing back ----

ReplayPlayer::ReplayPlayer(fl::World& world, ReplayFile replay, std::ostream& out)
    : world_(world), replay_(std::move(replay)), out_(out) {
    if (fl::Input* input = world.service<fl::Input>()) input->setExclusiveSource(&source_);
}

ReplayPlayer::~ReplayPlayer() {
    if (fl::Input* input = world_.service<fl::Input>()) input->setExclusiveSource(nullptr);
}

bool ReplayPlayer::nextFrame(double& dt) {
    if (next_ >= replay_.frames.size()) return false;
    // The input is moved out, so a replay plays only once. next_ now equals the number of frames
    // delivered, the count draw compares with.
    RecordedFrame& f = replay_.frames[next_++];
    dt = f.dt;
    source_.push(std::move(f.input));
    return true;
}

void ReplayPlayer::draw(fl::World& world) {
    if (next_ == 0) return;
    // With 130 frames the checks fall after 60, 120 and 130. Another draw at the same count finds
    // its hash already used and does nothing.
    if (next_ % kHashInterval == 0 || next_ == replay_.frames.size()) check(next_);
}

// nextHash_ only moves forward, past hashes for earlier frames. A frame with no recorded hash is
// passed over and does not count as checked.
void ReplayPlayer::check(uint64_t frame) {
    while (nextHash_ < replay_.hashes.size() && replay_.hashes[nextHash_].frame < frame) ++nextHash_;
    if (nextHash_ >= replay_.hashes.size() || replay_.hashes[nextHash_].frame != frame) return;
    const uint64_t recorded = replay_.hashes[nextHash_++].hash;
    const uint64_t now = stateHash(world_);
    ++checked_;
    out_ << "hash " << frame << " " << hashText(now) << "\n";
    if (now != recorded) {
        ++mismatches_;
        // Zero can stand for "none" because draw never checks frame 0.
        if (!firstMismatch_) firstMismatch_ = frame;
        out_ << "error: replay: the state after frame " << frame << " hashes " << hashText(now) << ", the recording "
             << hashText(recorded) << "\n";
    }
    out_ << std::flush;
}

}  // namespace autopilot
