/*
 * Runs text commands against a world, one line at a time, for scripts and interactive use. The
 * execute method strips the comment, splits the line into words and calls the handler registered
 * under the first one; an empty result means success, other text is the error, and answers go to
 * the output stream. Handlers for get, set and call split a path with parseMemberPath, find the
 * object and component, and then work through the type table or, for transforms, through two
 * helpers here. Commands that pass time go through frameRunner, and a quit request ends the frame
 * loops and the script.
 */
#include "engine/core/console.h"

#include <cmath>
#include <istream>
#include <ostream>

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace fl {

namespace {
std::string trim(std::string_view s) {
    size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string_view::npos) return "";
    size_t e = s.find_last_not_of(" \t\r\n");
    return std::string(s.substr(b, e - b + 1));
}

// Splits at blanks and tabs, with double quotes holding a word together, and records in wordEnds
// the offset just past each word, closing quote included. For call A/b.c "x y" the words are call,
// A/b.c and x y, and the ends are 4, 10 and 16. The offsets index raw, so the two must come from
// the same text.
CommandLine tokenize(std::string_view line) {
    CommandLine cl;
    cl.raw = std::string(line);
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        if (i >= line.size()) break;
        std::string word;
        if (line[i] == '"') {
            ++i;
            while (i < line.size() && line[i] != '"') word += line[i++];
            // Steps over the closing quote; without one, the word has taken the rest of the line.
            if (i < line.size()) ++i;
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t') word += line[i++];
        }
        cl.words.push_back(std::move(word));
        cl.wordEnds.push_back(i);
    }
    return cl;
}

// Strips a comment: '#' at the start or after a blank, outside quotes.
std::string_view stripComment(std::string_view line) {
    // The blank required before the sign keeps a#b whole, and the quote flag keeps a sign inside
    // quoted text.
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"') quoted = !quoted;
        if (line[i] == '#' && !quoted && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t')) return line.substr(0, i);
    }
    return line;
}

std::optional<std::string> transformGet(Transform& t, std::string_view member) {
    if (member == "position") return TextCodec<Vec3>::toText(t.position());
    if (member == "localPosition") return TextCodec<Vec3>::toText(t.localPosition());
    if (member == "eulerAngles") return TextCodec<Vec3>::toText(t.eulerAngles());
    if (member == "localEulerAngles") return TextCodec<Vec3>::toText(t.localEulerAngles());
    if (member == "localScale") return TextCodec<Vec3>::toText(t.localScale());
    if (member == "forward") return TextCodec<Vec3>::toText(t.forward());
    return std::nullopt;
}

// Returns false and changes nothing for an unknown name, and also for forward, which transformGet
// can read but which cannot be written.
bool transformSet(Transform& t, std::string_view member, Vec3 v) {
    if (member == "position") t.setPosition(v);
    else if (member == "localPosition") t.setLocalPosition(v);
    else if (member == "eulerAngles") t.setEulerAngles(v);
    else if (member == "localEulerAngles") t.setLocalEulerAngles(v);
    else if (member == "localScale") t.setLocalScale(v);
    else return false;
    return true;
}
}  // namespace

// Cuts the original text instead of joining words, so inner spacing survives and a vector such as
// 1 2 3 needs no quotes. One outer pair of quotes is removed. An index past the last word gives an
// empty string.
std::string CommandLine::restAfter(size_t i) const {
    if (i >= wordEnds.size()) return "";
    std::string r = trim(std::string_view(raw).substr(wordEnds[i]));
    if (r.size() >= 2 && r.front() == '"' && r.back() == '"') r = r.substr(1, r.size() - 2);
    return r;
}

// Splits at the last slash and then at the first dot after it: Root/Door/light.range becomes
// object Root/Door, component light, member range. Dots in earlier segments stay part of the
// object path. On failure it returns false, with the reason in error and out left blank.
bool parseMemberPath(std::string_view path, MemberPath& out, std::string& error) {
    out = {};
    auto slash = path.rfind('/');
    std::string_view last = slash == std::string_view::npos ? path : path.substr(slash + 1);
    // The object form comes first and leaves component empty, which is how handlers recognise it:
    // Root/Door.active gives object Root/Door. The suffix is 7 characters, and a longer segment is
    // required so that the object has a name. A component's own member called active is therefore
    // not reachable by path.
    if (last.size() > 7 && last.substr(last.size() - 7) == ".active") {
        out.object = std::string(path.substr(0, path.size() - 7));
        out.member = "active";
        return true;
    }
    auto dot = last.find('.');
    if (slash == std::string_view::npos || dot == std::string_view::npos || dot == 0 || dot + 1 == last.size()) {
        error = str("'", path, "' is not a path of the form Object/component.member or Object.active");
        return false;
    }
    out.object = std::string(path.substr(0, slash));
    out.component = std::string(last.substr(0, dot));
    out.member = std::string(last.substr(dot + 1));
    return true;
}

Console::Console(World& world) : world_(world) {
    // The default way to run a frame. Both runFrames and the wait command call this member, so
    // replacing it changes how they advance the world.
    frameRunner = [this](double dt) { world_.runFrame(dt); };
    addCoreCommands();
}

void Console::addCommand(std::string name, std::string usage, Handler handler) {
    // A name already registered keeps its place in the list and gets the new usage and handler, so
    // names stay unique and execute can stop at the first match.
    for (auto& c : commands_)
        if (c.name == name) {
            c.usage = std::move(usage);
            c.handler = std::move(handler);
            return;
        }
    commands_.push_back({std::move(name), std::move(usage), std::move(handler)});
}

bool Console::hasCommand(std::string_view name) const {
    for (auto& c : commands_)
        if (c.name == name) return true;
    return false;
}

// Checks a value word by word, splitting at blanks, tabs and commas, so 1,2 3 is tested as three
// words. Returns an error naming the first word refused, or an empty string when there is none.
std::string refuseNonFinite(std::string_view text) {
    std::string_view rest = text;
    while (!rest.empty()) {
        size_t b = rest.find_first_not_of(" \t,");
        if (b == std::string_view::npos) break;
        size_t e = rest.find_first_of(" \t,", b);
        std::string_view word = rest.substr(b, e == std::string_view::npos ? std::string_view::npos : e - b);
        if (notAFiniteFloat(word)) return str("'", word, "' is not a finite number");
        if (e == std::string_view::npos) break;
        // The remainder begins with the separator, which the next search skips.
        rest = rest.substr(e);
    }
    return "";
}

std::string Console::execute(std::string_view line, std::ostream& out) {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);  // CRLF scripts
    // The comment goes before the split, so raw holds no comment and restAfter cannot return one
    // as part of a value.
    CommandLine cl = tokenize(stripComment(line));
    // Blank and comment-only lines count as success.
    if (cl.words.empty()) return "";
    for (auto& c : commands_)
        if (c.name == cl.words[0]) {
            std::string err = c.handler(*this, cl, out);
            out.flush();  // answers go out line by line: the console is also driven through pipes
            return err;
        }
    return str("unknown command '", cl.words[0], "'");
}

// With stopOnError the first failing line ends the run with 1. Without it, each failure is
// reported, the script goes on and the result is 0. Quit is tested before reading, so lines after
// a quit command stay unread in the stream.
int Console::runScript(std::istream& in, std::ostream& out, std::ostream& err, bool stopOnError) {
    std::string line;
    int lineNo = 0;
    int failures = 0;
    while (!quit_ && std::getline(in, line)) {
        // Counts blank and comment lines too, so the number reported matches the script's text.
        ++lineNo;
        std::string e = execute(line, out);
        if (!e.empty()) {
            ++failures;
            err << "error: line " << lineNo << ": " << escapeControlBytes(e) << std::endl;
            if (stopOnError) return 1;
        }
    }
    return failures == 0 || !stopOnError ? 0 : 1;
}

void Console::runFrames(int count) {
    for (int i = 0; i < count && !quit_; ++i) frameRunner(frameTime);
}

GameObject* Console::resolveObject(std::string_view path, std::string& error) const {
    GameObject* o = world_.findByPath(path);
    if (!o) error = str("no object at '", path, "'");
    return o;
}

// Returns null with error set if either step fails; a missing object keeps the message from
// resolveObject. On success error is left as it was.
Component* Console::resolveComponent(std::string_view objectPath, std::string_view typeName, std::string& error) const {
    GameObject* o = resolveObject(objectPath, error);
    if (!o) return nullptr;
    Component* c = o->getComponentByTypeName(typeName);
    if (!c) error = str("'", objectPath, "' has no component ", typeName);
    return c;
}

void Console::addCoreCommands() {
    // Here min and max count arguments without the command word, hence the + 1: limits 0 and 1
    // accept one or two words. Handlers capture this helper by value because they outlive this
    // function.
    auto need = [](const CommandLine& cl, size_t min, size_t max, std::string_view usage) -> std::string {
        if (cl.words.size() < min + 1 || cl.words.size() > max + 1) return str("usage: ", usage);
        return "";
    };

    addCommand("load", "load <index or name>", [need](Console& c, const CommandLine& cl, std::ostream&) {
        if (auto e = need(cl, 1, 1, "load <index or name>"); !e.empty()) return e;
        const std::string& target = cl.words[1];
        bool ok;
        // A target that reads as a whole number is taken as a build index and is not tried as a
        // name afterwards.
        if (auto idx = TextCodec<int>::fromText(target)) {
            ok = c.world().loadScene(*idx);
            if (!ok) return str("no scene with build index ", *idx);
        } else {
            ok = c.world().loadScene(target);
            if (!ok) return str("no scene named '", target, "'");
        }
        return std::string();
    });

    const std::string stepUsage = str("step [n]  (n frames, 0 to ", kMaxFrames, ", default 1)");
    addCommand("step", stepUsage, [need, stepUsage](Console& c, const CommandLine& cl, std::ostream&) {
        if (auto e = need(cl, 0, 1, stepUsage); !e.empty()) return e;
        int n = 1;
        if (cl.words.size() == 2) {
            auto v = TextCodec<int>::fromText(cl.words[1]);
            // The whole range is checked before the first frame runs, so a refused step leaves the
            // world untouched.
            if (!v || *v < 0 || *v > kMaxFrames)
                return str("step takes a whole number of frames from 0 to ", kMaxFrames, ", not '", cl.words[1], "'");
            n = *v;
        }
        c.runFrames(n);
        return std::string();
    });

    const std::string waitUsage =
        str("wait <seconds>  (game time, 0 to ", kMaxWaitSeconds, "; gives up after ", kMaxFrames, " frames)");
    addCommand("wait", waitUsage, [need, waitUsage](Console& c, const CommandLine& cl, std::ostream&) {
        if (auto e = need(cl, 1, 1, waitUsage); !e.empty()) return e;
        if (auto e = refuseNonFinite(cl.words[1]); !e.empty()) return e;
        auto s = TextCodec<float>::fromText(cl.words[1]);
        if (!s || *s < 0 || *s > kMaxWaitSeconds)
            return str("wait takes game seconds from 0 to ", kMaxWaitSeconds, ", not '", cl.words[1], "'");
        Time& t = c.world().time();
        // A wait of 0 is allowed even at time scale 0, since the loop below then has nothing to
        // pass.
        if (*s > 0 && t.timeScale() <= 0) return std::string("wait cannot pass game time while the time scale is 0");
        const double end = t.timePrecise() + *s;
        int frames = 0;
        // The small slack keeps rounding from costing an extra frame: ten steps of 0.1 add up to
        // 0.9999999999999999, which already counts as 1. A quit request ends the wait without an
        // error.
        while (t.timePrecise() + 1e-9 < end && !c.quitRequested()) {
            // Tested again on each pass because a frame can change the time scale, and at 0 the
            // end would not come nearer.
            if (t.timeScale() <= 0)
                return str("wait stopped after ", frames, " frames: the time scale went to 0 with ",
                           floatToText(end - t.timePrecise()), " s of game time still to pass");
            // The cap bounds a wait at a very small time scale. It is tested before the frame
            // runs, so exactly maxFrames frames pass before giving up.
            if (frames == c.maxFrames)
                return str("wait gave up at its cap of ", c.maxFrames, " frames with ", floatToText(end - t.timePrecise()),
                           " s of game time still to pass (the time scale is ", floatToText(t.timeScale()), ")");
            c.frameRunner(c.frameTime);
            ++frames;
        }
        return std::string();
    });

    addCommand("get", "get <path>", [need](Console& c, const CommandLine& cl, std::ostream& out) {
        if (auto e = need(cl, 1, 1, "get <path>"); !e.empty()) return e;
        MemberPath mp;
        std::string err;
        if (!parseMemberPath(cl.words[1], mp, err)) return err;
        GameObject* o = c.resolveObject(mp.object, err);
        if (!o) return err;
        if (mp.member == "active" && mp.component.empty()) {
            out << (o->activeSelf() ? "true" : "false") << "\n";
            return std::string();
        }
        // Transforms are answered here by transformGet, ahead of the component lookup and the type
        // table.
        if (mp.component == "transform") {
            auto v = transformGet(o->transform(), mp.member);
            if (!v) return str("transform has no field ", mp.member);
            out << *v << "\n";
            return std::string();
        }
        Component* comp = c.resolveComponent(mp.object, mp.component, err);
        if (!comp) return err;
        const FieldInfo* f = comp->typeInfo().field(mp.member);
        if (!f) return str(comp->typeInfo().name, " has no field ", mp.member);
        out << f->get(*comp) << "\n";
        return std::string();
    });

    addCommand("set", "set <path> <value>", [](Console& c, const CommandLine& cl, std::ostream&) {
        // Only a minimum is checked, because the value may span several words: set
        // A/transform.position 1 2 3 has five.
        if (cl.words.size() < 3) return std::string("usage: set <path> <value>");
        std::string value = cl.restAfter(1);
        MemberPath mp;
        std::string err;
        if (!parseMemberPath(cl.words[1], mp, err)) return err;
        GameObject* o = c.resolveObject(mp.object, err);
        if (!o) return err;
        if (mp.member == "active" && mp.component.empty()) {
            auto b = TextCodec<bool>::fromText(value);
            if (!b) return str("active takes true or false, not '", value, "'");
            o->setActive(*b);
            return std::string();
        }
        if (mp.component == "transform") {
            // Screened before parsing, so a non-finite coordinate gets its own message and does
            // not reach the transform.
            if (auto e = refuseNonFinite(value); !e.empty()) return e;
            auto v = TextCodec<Vec3>::fromText(value);
            if (!v) return str("'", value, "' is not a vector \"x y z\"");
            if (!transformSet(o->transform(), mp.member, *v)) return str("transform has no writable field ", mp.member);
            return std::string();
        }
        Component* comp = c.resolveComponent(mp.object, mp.component, err);
        if (!comp) return err;
        const FieldInfo* f = comp->typeInfo().field(mp.member);
        if (!f) return str(comp->typeInfo().name, " has no field ", mp.member);
        if (!f->set(*comp, value)) {
            // Looked at only after the field has refused the text, to give a more exact reason. A
            // value the field accepts is not screened here.
            if (auto e = refuseNonFinite(value); !e.empty()) return e;
            return str("cannot read '", value, "' as ", comp->typeInfo().name, ".", mp.member);
        }
        return std::string();
    });

    addCommand("call", "call <path> [argument]", [](Console& c, const CommandLine& cl, std::ostream&) {
        if (cl.words.size() < 2) return std::string("usage: call <path> [argument]");
        MemberPath mp;
        std::string err;
        if (!parseMemberPath(cl.words[1], mp, err)) return err;
        // The object form, such as Door.active, parses without a component and so has nothing to
        // call.
        if (mp.component.empty()) return str("'", cl.words[1], "' names no operation");
        Component* comp = c.resolveComponent(mp.object, mp.component, err);
        if (!comp) return err;
        const OpInfo* op = comp->typeInfo().op(mp.member);
        if (!op) return str(comp->typeInfo().name, " has no operation ", mp.member);
        Value arg;
        // Without a third word the argument stays default-constructed, and the operation itself
        // reports whether it needed one.
        if (cl.words.size() > 2) arg = cl.restAfter(1);
        OpResult r = op->invoke(*comp, arg);
        if (r == OpResult::MissingArgument) return str(mp.member, " needs an argument");
        if (r == OpResult::BadArgument) {
            if (auto e = refuseNonFinite(cl.restAfter(1)); !e.empty()) return e;
            return str("cannot read '", cl.restAfter(1), "' as the argument of ", mp.member);
        }
        if (r == OpResult::Faulted) return str(mp.member, " failed; the game is going back to its drop scene");
        return std::string();
    });

    addCommand("objects", "objects [text]", [](Console& c, const CommandLine& cl, std::ostream& out) {
        std::string filter = cl.words.size() > 1 ? cl.restAfter(0) : "";
        for (const auto& o : c.world().objects()) {
            // Destroyed objects stay listed until the end of the frame, so they are skipped by
            // their flag.
            if (o->destroyRequested()) continue;
            std::string p = o->uniquePath();
            if (filter.empty() || p.find(filter) != std::string::npos)
                out << p << " " << (o->activeInHierarchy() ? "active" : "inactive") << "\n";
        }
        return std::string();
    });

    addCommand("find", "find <component class>", [need](Console& c, const CommandLine& cl, std::ostream& out) {
        if (auto e = need(cl, 1, 1, "find <component class>"); !e.empty()) return e;
        // The test is per object, so one carrying several components of the class is printed once.
        for (const auto& o : c.world().objects())
            if (!o->destroyRequested() && o->getComponentByTypeName(cl.words[1])) out << o->uniquePath() << "\n";
        return std::string();
    });

    addCommand("seed", "seed <n>", [need](Console& c, const CommandLine& cl, std::ostream&) {
        if (auto e = need(cl, 1, 1, "seed <n>"); !e.empty()) return e;
        auto v = TextCodec<uint64_t>::fromText(cl.words[1]);
        if (!v) return str("seed needs a whole number, not '", cl.words[1], "'");
        c.world().random().setSeed(*v);
        return std::string();
    });

    addCommand("timescale", "timescale <x>  (0 to 100)", [need](Console& c, const CommandLine& cl, std::ostream&) {
        if (auto e = need(cl, 1, 1, "timescale <x>"); !e.empty()) return e;
        if (auto e = refuseNonFinite(cl.words[1]); !e.empty()) return e;
        auto v = TextCodec<float>::fromText(cl.words[1]);
        // Written as a negated range so that a NaN, for which both comparisons are false, would be
        // refused too.
        if (!v || !(*v >= 0 && *v <= Time::kMaxTimeScale))
            return str("time scale takes a number from 0 to ", Time::kMaxTimeScale, ", not '", cl.words[1], "'");
        c.world().time().setTimeScale(*v);
        return std::string();
    });

    addCommand("quit", "quit", [](Console& c, const CommandLine&, std::ostream&) {
        // Leaves the stopping to the loops in runScript, runFrames and wait, which test for the
        // request between lines or frames.
        c.requestQuit();
        return std::string();
    });

    addCommand("help", "help", [](Console& c, const CommandLine&, std::ostream& out) {
        // Reads the list when called, so commands added after construction appear too, in order of
        // first registration.
        for (auto& cmd : c.commands_) out << cmd.usage << "\n";
        return std::string();
    });
}

}  // namespace fl
