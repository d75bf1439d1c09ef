#pragma once
// The console: one command a line, from a script file, standard input or the in-game overlay.
// `#` starts a comment. Each module adds its own commands to the table; a command answers on `out`
// and reports a bad line through its error text, which the caller prints as one line.

#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace fl {

class World;
class GameObject;
class Component;

// A parsed line: words split on blanks, "double quotes" keep blanks inside one word.
struct CommandLine {
    std::vector<std::string> words;
    std::string raw;
    std::vector<size_t> wordEnds;  // where each word ends in raw
    // The raw text after word i (trimmed, outer quotes removed): values that hold blanks.
    std::string restAfter(size_t i) const;
};

class Console {
public:
    // Returns an empty string on success, else the error text (one line).
    using Handler = std::function<std::string(Console&, const CommandLine&, std::ostream& out)>;

    explicit Console(World& world);

    void addCommand(std::string name, std::string usage, Handler handler);
    bool hasCommand(std::string_view name) const;

    // Runs one line. Blank lines and comments succeed and print nothing.
    std::string execute(std::string_view line, std::ostream& out);
    // Runs every line; with stopOnError the first bad line ends the run. Returns the exit code.
    int runScript(std::istream& in, std::ostream& out, std::ostream& err, bool stopOnError);

    World& world() { return world_; }
    bool quitRequested() const { return quit_; }
    void requestQuit() { quit_ = true; }

    // How the console advances time: one frame of the given real seconds. The desktop client
    // replaces it so that stepped frames are also drawn.
    std::function<void(double)> frameRunner;
    double frameTime = 1.0 / 60.0;
    void runFrames(int count);

    // Path addressing shared by get, set, call and the UI's click: "Root/Child".
    GameObject* resolveObject(std::string_view path, std::string& error) const;
    // "Root/Child/component" with a class name at the end.
    Component* resolveComponent(std::string_view objectPath, std::string_view typeName, std::string& error) const;

private:
    struct Command {
        std::string name, usage;
        Handler handler;
    };
    void addCoreCommands();

    World& world_;
    std::vector<Command> commands_;
    bool quit_ = false;
};

// Splits "Root/Child/component.field" into the object path and the member after the last '/'.
struct MemberPath {
    std::string object;  // "Root/Child"
    std::string component;  // "playercontroller", "transform", or empty for `.active`
    std::string member;  // "hitpoints", "position", "active"
};
bool parseMemberPath(std::string_view path, MemberPath& out, std::string& error);

}  // namespace fl
