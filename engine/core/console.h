#pragma once
// The console: one command a line, from a script file, standard input or the in-game overlay.
// `#` starts a comment; lines may end in CRLF. Each module adds its own commands to the table; a
// command answers on `out` and reports a bad line through its error text, which the caller prints
// as one line with control bytes escaped. Numbers typed for fields, operations and commands must be
// finite: "nan" and "inf" are refused with one error line (code can still set such values).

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

    // The most frames one `step` runs, and the most one `wait` runs before it gives up (an hour
    // of frames at the default frame time); the most game seconds one `wait` asks for.
    static constexpr int kMaxFrames = 216000;
    static constexpr float kMaxWaitSeconds = 3600.f;
    int maxFrames = kMaxFrames;  // lowered by tests that drive hostile waits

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

// The error text for a typed number that is not finite ("'inf' is not a finite number"), or ""
// when no blank-separated word of the text is one (words that are no number at all pass).
std::string refuseNonFinite(std::string_view text);

}  // namespace fl
