/*
 * Turns console lines into state on the input's scripted source. Each handler checks its word
 * count first, then parses, and reaches the source only when every argument has been read. The
 * text it returns is the answer: empty on success, otherwise a usage or error line. The handlers
 * hold the Input by reference, so it must outlive their use by the console.
 */
#include "engine/input/input_commands.h"

#include <cmath>
#include <ostream>

#include "engine/core/console.h"
#include "engine/core/log.h"
#include "engine/core/value.h"
#include "engine/input/input.h"
#include "engine/input/scripted_input.h"

namespace fl {

void registerInputCommands(Console& console, Input& input) {
    // Builds one handler for three commands that differ only in the ScriptedInput method they
    // call, passed as a member pointer. The command word itself counts in words, so "hold Fire1"
    // has size 2 and the button is words[1].
    auto buttonCommand = [&input](const char* name, bool (ScriptedInput::*act)(std::string_view)) {
        return [&input, name, act](Console&, const CommandLine& cl, std::ostream&) -> std::string {
            if (cl.words.size() != 2) return str("usage: ", name, " <button>");
            if (!(input.scripted().*act)(cl.words[1])) return str("unknown button \"", cl.words[1], "\"");
            return "";
        };
    };
    console.addCommand("hold", "hold <button>", buttonCommand("hold", &ScriptedInput::hold));
    console.addCommand("release", "release <button>", buttonCommand("release", &ScriptedInput::release));
    console.addCommand("tap", "tap <button>", buttonCommand("tap", &ScriptedInput::tap));

    console.addCommand("axis", "axis <name> <value>", [&input](Console&, const CommandLine& cl, std::ostream&) -> std::string {
        if (cl.words.size() != 3) return "usage: axis <name> <value>";
        if (auto e = refuseNonFinite(cl.words[2]); !e.empty()) return e;
        auto v = parseFiniteFloat(cl.words[2]);
        if (!v) return str("bad axis value \"", cl.words[2], "\"");
        // A false here means the name is unknown, since the value has already been parsed as
        // finite.
        if (!input.scripted().setAxis(cl.words[1], *v)) return str("unknown axis \"", cl.words[1], "\"");
        return "";
    });

    console.addCommand("key", "key <name> [down|up|tap]", [&input](Console&, const CommandLine& cl, std::ostream&) -> std::string {
        if (cl.words.size() < 2 || cl.words.size() > 3) return "usage: key <name> [down|up|tap]";
        auto k = keyFromName(cl.words[1]);
        if (!k) return str("unknown key \"", cl.words[1], "\"");
        // With no third word the key is tapped, so "key a" equals "key a tap".
        std::string mode = cl.words.size() == 3 ? cl.words[2] : "tap";
        if (mode == "down") input.scripted().holdKey(*k);
        else if (mode == "up") input.scripted().releaseKey(*k);
        else if (mode == "tap") input.scripted().tapKey(*k);
        else return str("bad key action \"", mode, "\" (down, up or tap)");
        return "";
    });

    console.addCommand("pointer", "pointer <x> <y> [down|up]", [&input](Console&, const CommandLine& cl, std::ostream&) -> std::string {
        if (cl.words.size() < 3 || cl.words.size() > 4) return "usage: pointer <x> <y> [down|up]";
        if (auto e = refuseNonFinite(cl.restAfter(0)); !e.empty()) return e;
        auto x = parseFiniteFloat(cl.words[1]), y = parseFiniteFloat(cl.words[2]);
        if (!x || !y) return "bad pointer position";
        // Leaving out the action means up: "pointer 10 20" moves the pointer and also lifts it, so
        // a drag has to repeat "down" with each move.
        bool down = false;
        if (cl.words.size() == 4) {
            if (cl.words[3] == "down") down = true;
            else if (cl.words[3] != "up") return str("bad pointer action \"", cl.words[3], "\" (down or up)");
        }
        input.scripted().setPointer(Vec2(*x, *y), down);
        return "";
    });

    console.addCommand("type", "type <text>", [&input](Console&, const CommandLine& cl, std::ostream&) -> std::string {
        // There is no upper limit on words, because typed text may contain spaces.
        if (cl.words.size() < 2) return "usage: type <text>";
        input.scripted().type(cl.restAfter(0));
        return "";
    });
}

}  // namespace fl
