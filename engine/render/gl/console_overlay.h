#pragma once
// The in-game console: a Dear ImGui panel over the top of the screen, opened and closed with the
// backquote key, with the scrolled answers and an input line (Up and Down walk the history).
// Lines are run by the caller between frames (runPending), never inside the UI frame, because a
// command such as `step` advances and draws frames of its own.

#include <deque>
#include <string>
#include <vector>

struct ImGuiInputTextCallbackData;

namespace fl {

class Console;

class ConsoleOverlay {
public:
    bool isOpen() const { return open_; }
    void setOpen(bool open);
    void toggle() { setOpen(!open_); }

    // Builds the panel inside the current ImGui frame (nothing while closed).
    void draw();
    // Runs the lines entered since the last call, appending their answers and error lines.
    void runPending(Console& console);
    // Adds a line of output (log lines, the client's own notes).
    void print(std::string line);
    const std::deque<std::string>& lines() const { return lines_; }

private:
    static int historyCallback(ImGuiInputTextCallbackData* data);
    bool open_ = false, focusInput_ = false, scrollToEnd_ = false;
    char input_[512] = {};
    std::vector<std::string> pending_;
    std::deque<std::string> lines_;
    std::vector<std::string> history_;
    int historyPos_ = -1;
};

}  // namespace fl
