/*
 * Adds two console commands that act on one event system. Both lambdas hold it by reference, so it
 * must outlive their registration. "click" returns its error text, while "selected" writes its
 * result to the stream and returns an empty string.
 */
#include "engine/ui/ui_commands.h"

#include <ostream>

#include "engine/core/console.h"
#include "engine/core/log.h"
#include "engine/ui/event_system.h"

namespace fl {

void registerUiCommands(Console& console, EventSystem& events) {
    console.addCommand("click", "click <path>", [&events](Console& c, const CommandLine& cl, std::ostream&) -> std::string {
        // The command's own name is the first word, so one argument makes two.
        if (cl.words.size() != 2) return "usage: click <path>";
        std::string err;
        GameObject* o = c.resolveObject(cl.words[1], err);
        if (!o) return err;
        return events.click(*o);
    });
    console.addCommand("selected", "selected", [&events](Console&, const CommandLine& cl, std::ostream& out) -> std::string {
        if (cl.words.size() != 1) return "usage: selected";
        GameObject* s = events.currentSelectedGameObject();
        out << (s ? s->path() : std::string("none")) << "\n";
        return "";
    });
}

}  // namespace fl
