#pragma once
// The engine log: one line per entry, tagged with a level and the module that wrote it.
// Lines go to standard error by default, so a script's standard output holds only its answers.
// Colour mark-up such as "<color=green>text</color>" is kept as text. Entries often quote outside
// input, so control bytes are escaped on the way out ("\x1b"): one entry stays one line, and no
// terminal escape sequence reaches the terminal.

#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace fl {

enum class LogLevel { Debug, Info, Warning, Error };

std::string_view logLevelName(LogLevel level);

struct LogLine {
    LogLevel level;
    std::string module;
    std::string text;
};

using LogSink = std::function<void(const LogLine&)>;

class Log {
public:
    // Writes one entry. Entries below the minimum level are dropped before formatting reaches a sink.
    static void write(LogLevel level, std::string_view module, std::string_view text);
    static void setMinLevel(LogLevel level);
    static LogLevel minLevel();
    // Replaces the sink and returns the previous one (an empty sink restores standard error).
    static LogSink setSink(LogSink sink);
};

// The text with every control byte (below 0x20, and 0x7f) written as \xNN, tabs included.
std::string escapeControlBytes(std::string_view text);

// Joins any streamable values into one string: str("took ", 3, " ms").
template <class... Args>
std::string str(const Args&... args) {
    std::ostringstream out;
    (out << ... << args);
    return out.str();
}

inline void logDebug(std::string_view module, std::string_view text) { Log::write(LogLevel::Debug, module, text); }
inline void logInfo(std::string_view module, std::string_view text) { Log::write(LogLevel::Info, module, text); }
inline void logWarning(std::string_view module, std::string_view text) { Log::write(LogLevel::Warning, module, text); }
inline void logError(std::string_view module, std::string_view text) { Log::write(LogLevel::Error, module, text); }

// Captures every entry while alive and keeps them from reaching the previous sink; tests use it
// to check and to silence expected error lines.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& lines() const { return lines_; }
    bool contains(std::string_view text) const;
    int count(LogLevel level) const;
    void clear() { lines_.clear(); }

private:
    std::vector<LogLine> lines_;
    LogSink previous_;
    LogLevel previousLevel_;
};

}  // namespace fl
