/*
 * Filters entries by level, then delivers each to the installed sink or, when there is none, to
 * standard error. The level is an atomic checked before any text is copied; the sink sits behind a
 * mutex. Only the standard error path escapes control bytes, so a sink receives the raw text.
 * LogCapture swaps both settings for its lifetime and puts them back, so nested captures must end
 * in reverse order.
 */
#include "engine/core/log.h"

#include <atomic>
#include <cstdio>
#include <mutex>

namespace fl {
namespace {

// The log is an engine service reachable from every thread (the simulated SDKs log off the frame
// loop), so the sink is guarded.
std::mutex& sinkMutex() {
    static std::mutex m;
    return m;
}
LogSink& currentSink() {
    static LogSink sink;
    return sink;
}
std::atomic<int>& minLevelStore() {
    static std::atomic<int> level{static_cast<int>(LogLevel::Info)};
    return level;
}

}  // namespace

std::string escapeControlBytes(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        // Where char is signed, bytes from 0x80 up would be negative and pass the < 0x20 test; as
        // unsigned they are copied through, which keeps UTF-8 text intact.
        auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7f) {
            static constexpr char hex[] = "0123456789abcdef";
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += ch;
        }
    }
    return out;
}

std::string_view logLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug: return "debug";
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "?";
}

void Log::write(LogLevel level, std::string_view module, std::string_view text) {
    if (static_cast<int>(level) < minLevelStore().load(std::memory_order_relaxed)) return;
    LogLine line{level, std::string(module), std::string(text)};
    // Held while the sink runs, so deliveries never overlap, but a sink must not log or call
    // setSink itself: the mutex is not recursive.
    std::lock_guard lock(sinkMutex());
    if (currentSink()) {
        currentSink()(line);
        return;
    }
    std::fprintf(stderr, "[%s] %s: %s\n", logLevelName(level).data(), escapeControlBytes(line.module).c_str(),
                 escapeControlBytes(line.text).c_str());
    std::fflush(stderr);
}

void Log::setMinLevel(LogLevel level) { minLevelStore().store(static_cast<int>(level)); }
LogLevel Log::minLevel() { return static_cast<LogLevel>(minLevelStore().load()); }

LogSink Log::setSink(LogSink sink) {
    std::lock_guard lock(sinkMutex());
    LogSink previous = std::move(currentSink());
    currentSink() = std::move(sink);
    return previous;
}

LogCapture::LogCapture() : previousLevel_(Log::minLevel()) {
    Log::setMinLevel(LogLevel::Debug);
    // The sink holds this object's address, which is why a capture can't be copied and must remove
    // its sink before it dies.
    previous_ = Log::setSink([this](const LogLine& line) { lines_.push_back(line); });
}

LogCapture::~LogCapture() {
    Log::setSink(std::move(previous_));
    Log::setMinLevel(previousLevel_);
}

bool LogCapture::contains(std::string_view text) const {
    for (const auto& line : lines_)
        if (line.text.find(text) != std::string::npos) return true;
    return false;
}

int LogCapture::count(LogLevel level) const {
    int n = 0;
    for (const auto& line : lines_) n += line.level == level;
    return n;
}

}  // namespace fl
