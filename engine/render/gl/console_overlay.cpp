/*
 * Draws the console panel and carries text through it in two stages. Drawing collects entered
 * lines into a queue and the history; running the queue later executes each line and feeds its
 * echo, answers and error back into the scrollback that the next draw shows. The scrollback is
 * capped at 400 lines, dropping the oldest, while the history has no cap here.
 */
#include "engine/render/gl/console_overlay.h"

#include <imgui.h>

#include <sstream>

#include "engine/core/console.h"

namespace fl {

namespace {
constexpr size_t kMaxLines = 400;
}

void ConsoleOverlay::setOpen(bool open) {
    // Focus is requested only on the change from closed to open, so opening an already open
    // console leaves it alone.
    if (open && !open_) focusInput_ = true;
    open_ = open;
}

void ConsoleOverlay::print(std::string line) {
    lines_.push_back(std::move(line));
    while (lines_.size() > kMaxLines) lines_.pop_front();
    scrollToEnd_ = true;
}

int ConsoleOverlay::historyCallback(ImGuiInputTextCallbackData* data) {
    auto* self = static_cast<ConsoleOverlay*>(data->UserData);
    if (data->EventFlag != ImGuiInputTextFlags_CallbackHistory || self->history_.empty()) return 0;
    const int n = static_cast<int>(self->history_.size());
    // Position -1 means no entry is recalled. With three entries, Up goes 2, 1, 0 and stays at 0;
    // Down from 2 returns to -1, which leaves the input line empty.
    if (data->EventKey == ImGuiKey_UpArrow) self->historyPos_ = self->historyPos_ < 0 ? n - 1 : std::max(0, self->historyPos_ - 1);
    else if (data->EventKey == ImGuiKey_DownArrow) self->historyPos_ = self->historyPos_ < 0 ? -1 : (self->historyPos_ + 1 < n ? self->historyPos_ + 1 : -1);
    data->DeleteChars(0, data->BufTextLen);
    if (self->historyPos_ >= 0) data->InsertChars(0, self->history_[size_t(self->historyPos_)].c_str());
    return 0;
}

void ConsoleOverlay::draw() {
    if (!open_) return;
    ImGuiIO& io = ImGui::GetIO();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(io.DisplaySize.x, io.DisplaySize.y * 0.45f));
    ImGui::SetNextWindowBgAlpha(0.82f);
    ImGui::Begin("Console", nullptr,
                 ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoCollapse |
                     ImGuiWindowFlags_NoSavedSettings);
    const float inputHeight = ImGui::GetFrameHeightWithSpacing();
    // The negative height reserves that much space at the bottom for the input line.
    ImGui::BeginChild("answers", ImVec2(0, -inputHeight), false, ImGuiWindowFlags_HorizontalScrollbar);
    for (const std::string& l : lines_) {
        // Colour depends only on the prefixes runPending adds, so an answer that itself starts
        // with one is coloured too.
        bool error = l.rfind("error: ", 0) == 0;
        bool echo = l.rfind("> ", 0) == 0;
        if (error) ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(1.f, 0.45f, 0.4f, 1.f));
        else if (echo) ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(0.6f, 0.8f, 1.f, 1.f));
        ImGui::TextUnformatted(l.c_str());
        if (error || echo) ImGui::PopStyleColor();
    }
    // Must come after the last line and before EndChild, since it scrolls the current child to the
    // cursor's position.
    if (scrollToEnd_) ImGui::SetScrollHereY(1.f);
    scrollToEnd_ = false;
    ImGui::EndChild();
    ImGui::PushItemWidth(-1);
    if (focusInput_) {
        ImGui::SetKeyboardFocusHere();
        focusInput_ = false;
    }
    if (ImGui::InputText("##line", input_, sizeof input_, ImGuiInputTextFlags_EnterReturnsTrue | ImGuiInputTextFlags_CallbackHistory,
                         &ConsoleOverlay::historyCallback, this)) {
        std::string line = input_;
        input_[0] = 0;
        if (!line.empty()) {
            pending_.push_back(line);
            history_.push_back(line);
        }
        historyPos_ = -1;
        ImGui::SetKeyboardFocusHere(-1);  // keep typing in the line after Enter
    }
    ImGui::PopItemWidth();
    ImGui::End();
}

void ConsoleOverlay::runPending(Console& console) {
    std::vector<std::string> lines;
    // Taking the queue first keeps this loop valid if a command draws frames in which more lines
    // are entered; those wait for the next call.
    lines.swap(pending_);
    for (const std::string& line : lines) {
        print("> " + line);
        std::ostringstream out;
        std::string error = console.execute(line, out);
        std::istringstream answers(out.str());
        for (std::string a; std::getline(answers, a);) print(a);
        if (!error.empty()) print("error: " + error);
    }
}

}  // namespace fl
