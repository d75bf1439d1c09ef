// fireline: the game. With a display it opens the desktop client; with --headless (or without a
// display) it runs scenes, scripts and the console without a window.

#include <CLI/CLI.hpp>

#include <cstdlib>
#include <fstream>
#include <iostream>

#include "app/runtime/runtime.h"
#include "content/content.h"
#include "engine/core/log.h"

namespace {

struct Options {
    bool headless = false;
    std::string script;
    bool console = false;
    int frames = -1;
    uint64_t seed = 20261222;
    std::string prefs;
    std::string scene;
};

int runHeadless(const Options& o, bool demo) {
    fl::RuntimeOptions ro;
    ro.prefsPath = o.prefs;  // empty: the default store under the XDG data home
    ro.seed = o.seed;
    fl::Runtime rt(ro);
    std::string scene = o.scene.empty() ? (demo ? "Demo" : "") : o.scene;
    if (!scene.empty() && !rt.loadScene(scene)) {
        std::cerr << "error: no scene '" << scene << "'" << std::endl;
        return 2;
    }
    if (!o.script.empty()) {
        std::ifstream in(o.script);
        if (!in) {
            std::cerr << "error: cannot read script '" << o.script << "'" << std::endl;
            return 2;
        }
        int code = rt.console().runScript(in, std::cout, std::cerr, true);
        if (code != 0) return code;
    }
    if (o.console) rt.console().runScript(std::cin, std::cout, std::cerr, false);
    int frames = o.frames >= 0 ? o.frames : (demo && o.script.empty() && !o.console ? 300 : 0);
    rt.runFrames(frames);
    if (demo && o.script.empty() && !o.console) {
        std::cout << "Fireline headless demo: ran " << rt.world().time().frameCount() << " frames ("
                  << rt.world().time().time() << " s of game time) in scene '" << rt.world().activeScene().name
                  << "' with " << rt.world().objects().size() << " objects." << std::endl;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Fireline: a first-person shooter"};
    Options o;
    app.add_flag("--headless", o.headless, "Run without a window");
    app.add_option("--script", o.script, "Run console commands from a file, then exit")->check(CLI::ExistingFile);
    app.add_flag("--console", o.console, "Read console commands from standard input");
    app.add_option("--frames", o.frames, "Run this many frames (after any script)")->check(CLI::NonNegativeNumber);
    app.add_option("--seed", o.seed, "Random seed");
    app.add_option("--prefs", o.prefs, "Preference store path (:memory: for none on disk)");
    app.add_option("--scene", o.scene, "Scene to start in, by name or build index");
    CLI11_PARSE(app, argc, argv);

    bool scripted = !o.script.empty() || o.console || o.frames >= 0 || !o.scene.empty();
    if (o.headless) return runHeadless(o, !scripted);

    // The desktop client is not built yet: say so, and show the engine running headless instead.
    std::cout << "Fireline: the desktop client is not available yet; running the headless demo." << std::endl;
    return runHeadless(o, true);
}
