// fireline: the game. With a display it opens the desktop client; with --headless (or without a
// display) it runs scenes, scripts and the console without a window.

#include <CLI/CLI.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "app/runtime/playtest.h"
#include "app/runtime/runtime.h"
#include "content/content.h"
#include "engine/render/render_settings.h"
#include "engine/core/log.h"
#include "engine/prefs/prefs_service.h"
#include "engine/sdk/sdk_service.h"
#include "engine/sdk/sdk_store.h"
#include "game/core/PrefKeys.h"
#include "game/match/TeamDeathManager.h"
#if FIRELINE_HAVE_CLIENT
#include "engine/render/gl/client.h"
#endif

namespace {

struct Options {
    bool headless = false;
    std::string script;
    bool console = false;
    int frames = -1;
    bool untilEnd = false;
    uint64_t seed = 20261222;
    std::string prefs;
    std::string scene;
    std::string level;
    int width = 1280, height = 720;
    bool fullscreen = false;
    bool vsync = true;
    bool touch = false;
    std::string screenshot;
    int screenshotShrink = 1;
    int benchFrames = 0;
    bool glCheck = false;
    int quality = -1;
    fl::sdk::SdkConfig sdk;
    bool events = false;
    int last = 0;
    fl::PlaytestOptions playtest;
    bool playtestSet = false;
    std::string replay;
};

// The first scene: the level --level names (its keys written as the menu would), else --scene,
// else the fallback (none when empty). False after one error line.
bool startScene(fl::Runtime& rt, const Options& o, const std::string& fallback) {
    if (!o.level.empty()) {
        std::string why;
        if (rt.startLevel(o.level, why)) return true;
        std::cerr << "error: " << why << std::endl;
        return false;
    }
    const std::string scene = o.scene.empty() ? fallback : o.scene;
    if (scene.empty() || rt.loadScene(scene)) return true;
    std::cerr << "error: no scene '" << scene << "'" << std::endl;
    return false;
}

#if FIRELINE_HAVE_CLIENT
// The desktop client in the named scene or level (the boot scene, and so the menu, when none is named). Returns -1 when no
// window can be opened, with the reason in `why`, so the caller can fall back to the headless demo.
int runClient(const Options& o, std::string& why) {
    fl::RuntimeOptions ro;
    ro.prefsPath = o.prefs;
    ro.seed = o.seed;
    ro.sdk = o.sdk;
    fl::Runtime rt(ro);
    // With a window the consent form is a dialog the player answers.
    if (auto* sdk = fl::sdk::sdkOf(rt.world())) sdk->ads().setInteractive(true);
    if (o.quality >= 0) {
        if (auto* q = rt.world().service<fl::QualitySettings>()) q->setQualityLevel(o.quality);
        // Stored as the settings would store it, since every level's HUD applies the stored quality.
        if (fl::PrefsStore* prefs = fl::prefsOf(rt.world())) prefs->setInt(PrefKeys::Quality, o.quality);
    }
    fl::ClientOptions co;
    co.width = o.width;
    co.height = o.height;
    co.fullscreen = o.fullscreen;
    co.vsync = o.vsync && o.benchFrames == 0;
    co.touch = o.touch;
    co.frames = o.frames;
    co.screenshotPath = o.screenshot;
    co.screenshotShrink = o.screenshotShrink;
    co.benchFrames = o.benchFrames;
    co.glCheck = o.glCheck;
    fl::Client client(rt.world(), rt.console());
    if (!client.open(co, why)) return -1;
    if (!startScene(rt, o, "Boot")) return 2;
    std::ifstream script;
    if (!o.script.empty()) {
        script.open(o.script);
        if (!script) {
            std::cerr << "error: cannot read script '" << o.script << "'" << std::endl;
            return 2;
        }
    }
    return client.run(o.script.empty() ? nullptr : &script);
}
#endif

// `--until-end`: plays the team deathmatch of the scene to its result (at most --frames frames, by
// default three minutes of game) and prints one line on it. 0 for a finished match, 1 for one the
// frames ran out on, 2 when the scene holds no match.
int runToTheEnd(fl::Runtime& rt, const Options& o) {
    const fl::PrefsStore* prefs = fl::prefsOf(rt.world());
    TeamDeathManager* match = TeamDeathManager::Instance(rt.world());
    if (!match || !prefs || prefs->getString(PrefKeys::Mode) != "TeamDeath") {
        std::cerr << "error: --until-end plays a team deathmatch (--level TeamDeath/<map>); scene '"
                  << rt.world().activeScene().name << "' holds none" << std::endl;
        return 2;
    }
    const int cap = o.frames >= 0 ? o.frames : 180 * 60;
    for (int ran = 0; ran < cap && match && !match->resultShown(); ++ran) {
        rt.runFrames(1);
        match = TeamDeathManager::Instance(rt.world());  // a script may load another scene
    }
    if (!match) {
        std::cerr << "error: the match's scene was left before its end" << std::endl;
        return 2;
    }
    std::cout << match->resultLine() << std::endl;
    return match->matchOver() ? 0 : 1;
}

int runHeadless(const Options& o, bool demo) {
    fl::RuntimeOptions ro;
    ro.prefsPath = o.prefs;  // empty: the default store under the XDG data home
    ro.seed = o.seed;
    ro.sdk = o.sdk;
    fl::Runtime rt(ro);
    if (!startScene(rt, o, demo ? "Demo" : "")) return 2;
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
    if (o.untilEnd) return runToTheEnd(rt, o);
    int frames = o.frames >= 0 ? o.frames : (demo && o.script.empty() && !o.console ? 300 : 0);
    rt.runFrames(frames);
    if (demo && o.script.empty() && !o.console) {
        std::cout << "Fireline headless demo: ran " << rt.world().time().frameCount() << " frames ("
                  << rt.world().time().time() << " s of game time) in scene '" << rt.world().activeScene().name
                  << "' with " << rt.world().objects().size() << " objects." << std::endl;
    }
    return 0;
}

// `--events [--last N]`: the analytics events the game has sent, oldest first, from the SDK file
// beside the preferences.
int printEvents(const Options& o) {
    const std::string prefs = o.prefs.empty() ? fl::PrefsStore::defaultPath() : o.prefs;
    const std::string path = fl::sdk::SdkStore::pathBesidePrefs(prefs);
    if (path == ":memory:") {
        std::cerr << "error: a store in memory keeps no events" << std::endl;
        return 2;
    }
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        std::cerr << "no events have been sent yet (" << path << " does not exist)" << std::endl;
        return 0;
    }
    fl::sdk::SdkStore store(path);
    for (const auto& row : store.lastEvents(o.last)) std::cout << fl::sdk::formatEvent(row) << "\n";
    std::cout << std::flush;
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
    app.add_flag("--until-end", o.untilEnd,
                 "Headless: play the team deathmatch to its end (at most --frames frames) and print one result line");
    app.add_option("--seed", o.seed, "Random seed");
    app.add_option("--prefs", o.prefs, "Preference store path (:memory: for none on disk)");
    auto* scene = app.add_option("--scene", o.scene, "Scene to start in, by name or build index");
    app.add_option("--level", o.level,
                   "Level to start, as the menu would: Campaign/Shipment/7, Campaign/Desert/N, Campaign/Snow/N, "
                   "BombDiffuse/N, Zombie/N or TeamDeath/<map>")
        ->excludes(scene);
    app.add_option("--width", o.width, "Window width in pixels")->check(CLI::Range(160, 16384));
    app.add_option("--height", o.height, "Window height in pixels")->check(CLI::Range(120, 16384));
    app.add_flag("--fullscreen", o.fullscreen, "Start in fullscreen (F11 or Alt+Enter toggles)");
    app.add_option("--vsync", o.vsync, "Wait for the display's refresh (true or false)");
    app.add_flag("--touch", o.touch, "Show the on-screen touch controls from the start");
    app.add_option("--screenshot", o.screenshot, "After the script and --frames, write the frame to this PNG file");
    app.add_option("--screenshot-shrink", o.screenshotShrink, "Write the screenshot this many times smaller each way")->check(CLI::Range(1, 4));
    app.add_option("--bench-frames", o.benchFrames, "Time this many frames and print the split")->check(CLI::PositiveNumber);
    app.add_flag("--gl-check", o.glCheck, "Exit non-zero when any GL error was reported");
    app.add_option("--quality", o.quality, "Quality level: 0 low, 1 medium, 2 high")->check(CLI::Range(0, 2));
    std::string ads;
    app.add_option("--ads", ads, "Simulated ads network: fill=0.8,latency=0.5,openfail=0,consent=auto,form=accept,... (see engine/sdk/sdk_config.h)");
    app.add_flag("--events", o.events, "Print the analytics events sent so far, then exit");
    app.add_option("--last", o.last, "With --events: only the last N")->check(CLI::PositiveNumber);
    auto* playtest = app.add_option("--playtest", o.playtest.selector,
                                    "Play levels with the autopilot, headless: Campaign/Shipment/7, Zombie/*, all");
    app.add_option("--seeds", o.playtest.seeds, "With --playtest: runs per level, each with its own seed")
        ->check(CLI::Range(1, 1000))->needs(playtest);
    app.add_option("--skill", o.playtest.skill, "With --playtest: the autopilot's skill, 0 to 1")
        ->check(CLI::Range(0.0, 1.0))->needs(playtest);
    app.add_option("--report", o.playtest.report, "With --playtest: write the runs to this CSV file")->needs(playtest);
    app.add_flag("--trace", o.playtest.trace, "With --playtest: a line a second of what the autopilot does")->needs(playtest);
    app.add_option("--record", o.playtest.record, "With --playtest: record the first run to this replay file")->needs(playtest);
    app.add_option("--replay", o.replay, "Play a recorded replay back headless and check its state hashes")
        ->check(CLI::ExistingFile)->excludes(playtest)->excludes(scene);
    CLI11_PARSE(app, argc, argv);
    o.playtestSet = playtest->count() > 0;
    if (std::string why; !ads.empty() && !o.sdk.apply(ads, why)) {
        std::cerr << "error: --ads: " << why << std::endl;
        return 2;
    }
    if (o.events) return printEvents(o);
    if (o.playtestSet) {
        o.playtest.seed = o.seed;
        o.playtest.quiet = true;
        return fl::runPlaytest(o.playtest, std::cout, std::cerr);
    }
    if (!o.replay.empty()) return fl::runReplay(o.replay, std::cout, std::cerr);

    bool scripted = !o.script.empty() || o.console || o.frames >= 0 || !o.scene.empty() || !o.level.empty() || o.untilEnd;
    // Standard input is a console only without a window.
    if (o.headless || o.console || o.untilEnd) return runHeadless(o, !scripted);

#if FIRELINE_HAVE_CLIENT
    std::string why;
    int code = runClient(o, why);
    if (code >= 0) return code;
    std::cout << "Fireline: " << why << "; running the headless demo instead." << std::endl;
#else
    std::cout << "Fireline: this build has no desktop client; running the headless demo instead." << std::endl;
#endif
    return runHeadless(o, !scripted);
}
