/*
 * Runs the game in a desktop window: it turns SDL events into the engine's input state, steps the
 * world, and draws the scene, the game's UI and the console overlay. A frame pumps events,
 * simulates, draws the scene, draws the UI through ImGui and swaps the buffers, in that order. The
 * interactive loop, the benchmark and the console's frame runner share that one frame function.
 * Opening happens in stages that close() can undo from any point, and GL objects must be freed
 * before the context they belong to.
 */
#include "engine/render/gl/client.h"

// Sections: window and context · events · frame · drawing · screenshot and commands · run modes.

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <epoxy/gl.h>
#include <imgui.h>

#include <chrono>
#include <ctime>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <sstream>

#include "engine/audio/audio_system.h"
#include "engine/core/console.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/device/device.h"
#include "engine/input/device_input.h"
#include "engine/input/input.h"
#include "engine/render/gl/audio_output.h"
#include "engine/render/gl/console_overlay.h"
#include "engine/render/gl/gl_renderer.h"
#include "engine/render/gl/sdl_devices.h"
#include "engine/render/gl/touch_overlay.h"
#include "engine/render/gl/ui_cache.h"
#include "engine/render/gl/ui_draw.h"
#include "engine/render/render_frame.h"
#include "engine/render/render_settings.h"
#include "engine/ui/event_system.h"

namespace fl {

// The world and console are held by reference and must outlive the client, because closing still
// looks up the device in the world and restores the log sink.
struct Client::Impl {
    World& world;
    Console& console;
    ClientOptions options;
    SDL_Window* window = nullptr;
    SDL_GLContext gl = nullptr;
    bool sdlVideo = false, imguiReady = false;
    std::unique_ptr<GlRenderer> rendererPtr = std::make_unique<GlRenderer>();
    // Valid until close() resets rendererPtr, so nothing may draw after that.
    GlRenderer& renderer = *rendererPtr;
    StaticBatches staticBatches;  // kept from frame to frame: the merged meshes of what stands still
    std::function<void(double)> previousFrameRunner;
    AudioOutput audio;
    SdlDevices devices;
    ConsoleOverlay overlay;
    UiFonts fonts;
    UiLayerCache uiCache;  // the UI kept as a picture while it does not change
    // Looked up again and checked for null on each use, so the controls object may disappear from
    // the world without leaving a dangling pointer here.
    Handle<GameObject> touchRoot;
    LogSink previousSink;
    bool sinkInstalled = false;
    bool quit = false, inFrame = false, drawnOnce = false, focused = true, relativeMouse = false;
    bool touchSeen = false;  // --touch, or a finger touched the screen
    bool fullscreen = false;
    Uint64 lastCounter = 0;

    // Per-phase times of the last frame, milliseconds (measured precisely only while benchmarking).
    double simMs = 0, shadowMs = 0, sceneMs = 0, uiMs = 0, presentMs = 0;
    // Of those, the CPU's own part before the GL is waited for: flattening the world into a
    // render frame, issuing the scene's GL calls, laying out the UI, issuing its GL calls.
    double buildMs = 0, submitMs = 0, uiLayoutMs = 0, uiSubmitMs = 0;
    bool uiKept = false;  // the last frame's UI came from the kept picture
    bool timing = false;

    Impl(World& w, Console& c) : world(w), console(c) {}

    // ---- Window and context ----

    bool open(const ClientOptions& o, std::string& error) {
        options = o;
        const char* display = std::getenv("DISPLAY");
        const char* wayland = std::getenv("WAYLAND_DISPLAY");
        // An empty variable counts as unset. This returns before SDL is started, so sdlVideo stays
        // false and close() finds nothing to shut down.
        if ((!display || !*display) && (!wayland || !*wayland)) {
            error = "no display (DISPLAY and WAYLAND_DISPLAY are unset)";
            return false;
        }
        // SDL then leaves SIGINT and SIGTERM alone instead of turning them into SDL_QUIT events.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        // The click that brings the window to the front also arrives as a mouse button event
        // instead of being swallowed.
        SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0) {
            error = str("cannot start SDL video (", SDL_GetError(), ")");
            // sdlVideo is still false here, so close() would skip this call; parts of SDL that did
            // start are shut down directly.
            SDL_Quit();
            return false;
        }
        sdlVideo = true;
        // The attributes have to be set before the window is created, since SDL chooses the
        // window's pixel format from them and then the context.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);  // the scene draws straight into the window when it can
        Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
        if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        fullscreen = o.fullscreen;
        int w = o.width > 0 ? o.width : 1280, h = o.height > 0 ? o.height : 720;
        window = SDL_CreateWindow("Fireline", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
        if (!window) {
            error = str("cannot open a window (", SDL_GetError(), ")");
            close();
            return false;
        }
        gl = SDL_GL_CreateContext(window);
        if (!gl) {
            error = str("cannot create an OpenGL 3.3 core context (", SDL_GetError(), ")");
            close();
            return false;
        }
        SDL_GL_MakeCurrent(window, gl);
        // epoxy packs the version as major * 10 + minor, so 3.3 is 33, and a driver that returns
        // 31 is reported as 3.1.
        if (epoxy_gl_version() < 33) {
            error = str("OpenGL 3.3 is needed, the driver offers ", epoxy_gl_version() / 10, ".", epoxy_gl_version() % 10);
            close();
            return false;
        }
        // A refusal matters only when vsync was asked for, and even then the game goes on without
        // it.
        if (SDL_GL_SetSwapInterval(o.vsync ? 1 : 0) != 0 && o.vsync)
            logInfo("render", str("vsync is not available here (", SDL_GetError(), ")"));
        // Needs the context made current above, as it creates GL objects.
        if (!renderer.init()) {
            error = "the scene renderer could not start (see the log line above)";
            close();
            return false;
        }
        logInfo("render", str("OpenGL ", reinterpret_cast<const char*>(glGetString(GL_VERSION)), " on ",
                              reinterpret_cast<const char*>(glGetString(GL_RENDERER))));

        IMGUI_CHECKVERSION();
        ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;  // no imgui.ini beside the game
        io.LogFilename = nullptr;
        ImGui::StyleColorsDark();
        ImFontConfig cfg;
        cfg.OversampleH = 2;
        fonts.small = io.Fonts->AddFontFromFileTTF(FIRELINE_FONT_PATH, UiFonts::kSmallPixels, &cfg);
        fonts.medium = io.Fonts->AddFontFromFileTTF(FIRELINE_FONT_PATH, UiFonts::kMediumPixels, &cfg);
        fonts.large = io.Fonts->AddFontFromFileTTF(FIRELINE_FONT_PATH, UiFonts::kLargePixels, &cfg);
        // One missing size replaces all three. Clear() also drops the sizes that did load, so each
        // pointer has to be set again; all three then share the built-in font and its single size.
        if (!fonts.small || !fonts.medium || !fonts.large) {
            logError("ui", str("font ", FIRELINE_FONT_PATH, " is missing; using the built-in font"));
            io.Fonts->Clear();
            fonts.small = fonts.medium = fonts.large = io.Fonts->AddFontDefault();
        }
        ImGui_ImplSDL2_InitForOpenGL(window, gl);
        ImGui_ImplOpenGL3_Init("#version 330 core");
        // Set only after the context and both backends exist, because close() shuts all three down
        // on this one flag.
        imguiReady = true;

        // Log lines show in the console overlay as well as on standard error.
        previousSink = Log::setSink([this](const LogLine& l) {
            overlay.print(str("[", logLevelName(l.level), "] ", l.module, ": ", l.text));
            // previousSink is read when a line arrives, by which time the assignment from setSink
            // has finished. The earlier sink keeps receiving lines; if there was none, the line
            // goes to standard error from here.
            if (previousSink) previousSink(l);
            else std::cerr << "[" << logLevelName(l.level) << "] " << l.module << ": " << l.text << std::endl;
        });
        sinkInstalled = true;

        // The result is not checked, because a game without a sound device simply runs silent.
        if (AudioSystem* as = world.service<AudioSystem>()) audio.open(as->mixer(), 48000);
        // Sharing puts the message on the desktop's clipboard.
        if (Device* d = deviceOf(world)) d->setClipboardWriter([](const std::string& text) { return SDL_SetClipboardText(text.c_str()) == 0; });
        touchRoot = &buildTouchControls(world, o.touch);
        touchSeen = o.touch;
        SDL_StartTextInput();
        // Starts the clock for the interactive loop at the end of the setup, so the first time
        // step does not include the time spent loading fonts and starting the renderer.
        lastCounter = SDL_GetPerformanceCounter();
        renderer.checkErrors("start-up");
        return true;
    }

    // Undoes open() stage by stage. Each stage has its own flag or pointer that is cleared
    // afterwards, so this works after a partly finished open and on repeated calls: a failed open
    // may run it in Impl::open, again in Client::open and once more in the destructor.
    void close() {
        audio.close();
        if (Device* d = deviceOf(world)) d->setClipboardWriter({});
        // The flag matters after an early failure: without it, a previousSink that was never
        // filled in would replace the sink in use.
        if (sinkInstalled) Log::setSink(previousSink);
        sinkInstalled = false;
        // The kept UI picture and the OpenGL backend own GL objects, so they go while the context
        // still exists, and the backends go before the ImGui context they are attached to.
        if (imguiReady) {
            uiCache.release();
            ImGui_ImplOpenGL3_Shutdown();
            ImGui_ImplSDL2_Shutdown();
            ImGui::DestroyContext();
            imguiReady = false;
        }
        if (gl) {
            rendererPtr.reset();  // frees GL objects while the context is still current
            SDL_GL_DeleteContext(gl);
            gl = nullptr;
        }
        if (window) SDL_DestroyWindow(window);
        window = nullptr;
        if (sdlVideo) SDL_Quit();
        sdlVideo = false;
    }

    Input* input() const { return world.service<Input>(); }
    Vec2 windowSize() const {
        int w = 0, h = 0;
        if (window) SDL_GetWindowSize(window, &w, &h);
        return Vec2(float(w), float(h));
    }
    Vec2 drawableSize() const {
        int w = 0, h = 0;
        if (window) SDL_GL_GetDrawableSize(window, &w, &h);
        return Vec2(float(w), float(h));
    }

    // ---- Events ----

    void setFocus(bool on) {
        // One switch to another program can be reported both as a window event and as an
        // application event. Dropping repeats means the world is told of each change once.
        if (on == focused) return;
        focused = on;
        // Comes before the pause, so code that runs because of the pause already finds the device
        // state released.
        if (!on) devices.releaseAll(input()->device().state());
        world.setApplicationPaused(!on);
    }

    void toggleFullscreen() {
        fullscreen = !fullscreen;
        SDL_SetWindowFullscreen(window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    }

    // ImGui sees each event first. After that, continue keeps an event from the game and break
    // lets it through to devices.handle(). While the overlay is open, key presses, text and the
    // mouse presses ImGui wants are held back, but releases still pass, so a key that was down
    // when the overlay opened does not stay down in the game.
    void pumpEvents() {
        Input* in = input();
        DeviceState& state = in->device().state();
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            ImGui_ImplSDL2_ProcessEvent(&e);
            switch (e.type) {
                case SDL_QUIT: quit = true; continue;
                case SDL_WINDOWEVENT:
                    if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) setFocus(false);
                    if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) setFocus(true);
                    continue;
                case SDL_APP_WILLENTERBACKGROUND: setFocus(false); continue;
                case SDL_APP_DIDENTERFOREGROUND: setFocus(true); continue;
                case SDL_KEYDOWN: {
                    const SDL_Scancode sc = e.key.keysym.scancode;
                    const bool alt = (e.key.keysym.mod & KMOD_ALT) != 0;
                    if (sc == SDL_SCANCODE_F11 || (alt && sc == SDL_SCANCODE_RETURN)) {
                        // Holding the key sends repeated presses, which would flip the mode back
                        // and forth; they are ignored but still kept from the game.
                        if (!e.key.repeat) toggleFullscreen();
                        continue;
                    }
                    if (sc == SDL_SCANCODE_GRAVE) {
                        if (!e.key.repeat) overlay.toggle();
                        continue;
                    }
                    if (sc == SDL_SCANCODE_ESCAPE && !e.key.repeat) {
                        // An open overlay takes Escape for itself, so closing the console does not
                        // also change the cursor lock.
                        if (overlay.isOpen()) {
                            overlay.setOpen(false);
                            continue;
                        }
                        // locked is the state before the change, so it is also the new visibility:
                        // a locked cursor becomes free and visible, any other becomes locked and
                        // hidden. There is no continue here, so the game receives the Escape press
                        // as well.
                        if (in->cursorLockKeyEnabled()) {
                            bool locked = in->cursorLockState() == CursorLockMode::Locked;
                            in->setCursorLockState(locked ? CursorLockMode::None : CursorLockMode::Locked);
                            in->setCursorVisible(locked);
                        }
                    }
                    if (overlay.isOpen()) continue;  // typing goes to the console
                    break;
                }
                case SDL_TEXTINPUT:
                    // The grave key already toggled the overlay through its key press. SDL sends
                    // its character separately as text, which would otherwise end up in the game's
                    // input.
                    if (overlay.isOpen() || std::string_view(e.text.text) == "`") continue;
                    break;
                case SDL_MOUSEBUTTONDOWN:
                    // With the overlay open, a click that ImGui does not want still reaches the
                    // game.
                    if (overlay.isOpen() && ImGui::GetIO().WantCaptureMouse) continue;
                    break;
                default: break;
            }
            if (devices.handle(e, state, windowSize())) touchSeen = true;
        }
        // The on-screen controls show once a finger has touched, in scenes that allow them.
        if (GameObject* t = touchRoot.get()) {
            // touchSeen is not cleared again, so after the first touch only the scene's permission
            // decides whether the controls show.
            const bool show = touchSeen && in->touchControlsAllowed();
            if (t->activeSelf() != show) t->setActive(show);
        }
        // Runs after the queue is empty, because focus, the overlay and the lock state can each
        // change several times while events are handled.
        applyCursor(*in);
    }

    void applyCursor(Input& in) {
        // While a full-screen ad covers the suspended game the pointer is free for its buttons;
        // the game locks it again once it runs.
        const bool covered = world.suspended();
        // The game's requested lock state is left alone and merely not applied while one of the
        // other conditions fails, so the lock returns by itself when the window regains focus or
        // the overlay closes.
        bool lock = in.cursorLockState() == CursorLockMode::Locked && focused && !overlay.isOpen() && !covered;
        // relativeMouse mirrors the mode last given to SDL, so the switch is made only on a
        // change. draw() reads it too, to decide whether the UI has a pointer.
        if (lock != relativeMouse) {
            SDL_SetRelativeMouseMode(lock ? SDL_TRUE : SDL_FALSE);
            relativeMouse = lock;
        }
        // Skipped while locked, since SDL hides the cursor itself in relative mode. The conditions
        // joined by || are evaluated together before the choice between enable and disable.
        if (!lock) SDL_ShowCursor(in.cursorVisible() || overlay.isOpen() || covered ? SDL_ENABLE : SDL_DISABLE);
        SDL_SetWindowGrab(window, in.cursorLockState() == CursorLockMode::Confined && focused && !covered ? SDL_TRUE : SDL_FALSE);
    }

    // ---- Frame ----

    static double cpuMs(clockid_t clock) {
        // The value is useful only as a difference between two readings of the same clock. As an
        // example, 2 s and 500000 ns give 2000.5 ms.
        timespec ts{};
        clock_gettime(clock, &ts);
        return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) * 1e-6;
    }
    static double msSince(std::chrono::steady_clock::time_point t) {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
    }

    // Events come first so the simulation works with this frame's input, and the screen size is
    // passed on after them because a resize may just have arrived. inFrame covers the simulation
    // and the drawing, so a nested call cannot begin a second ImGui frame inside the current one.
    void frame(double dt) {
        if (inFrame) {
            // A command run from inside a frame (a UI button calling the console) only simulates.
            world.runFrame(dt);
            return;
        }
        inFrame = true;
        pumpEvents();
        if (EventSystem* es = world.service<EventSystem>()) es->setScreenSize(windowSize());
        // Started after the events, so simMs leaves out the time spent handling them.
        auto t0 = std::chrono::steady_clock::now();
        world.runFrame(dt);
        devices.afterSample(input()->device().state());
        simMs = msSince(t0);
        draw();
        inFrame = false;
    }

    // ---- Drawing ----

    // Draws the frame; `swap` shows it (a screenshot reads it back first and lets the next frame show).
    void draw(bool swap = true) {
        // Rendering uses pixels, while the pointer and the event system use window units. On a
        // display scaled by 2, a 1280x720 window may have a 2560x1440 drawable.
        const Vec2 size = drawableSize();
        auto t0 = std::chrono::steady_clock::now();
        const QualitySettings* q = world.service<QualitySettings>();
        // Without a quality service, the defaults of QualityLevel apply.
        QualityLevel level = q ? q->current() : QualityLevel{};
        renderer.setTiming(timing);
        const RenderFrame renderFrame = buildRenderFrame(world, size, &staticBatches);
        buildMs = msSince(t0);
        const auto tSubmit = std::chrono::steady_clock::now();
        renderer.drawScene(renderFrame, size, level.renderScale, level.antiAliasing);
        // The shadow pass runs inside drawScene, so its time is taken out: a call of 5 ms with 2
        // ms of shadows gives 3 ms.
        submitMs = msSince(tSubmit) - renderer.stats().shadowMs;
        // GL calls return before the work is done. Waiting here charges the work to the phase that
        // issued it, but it stalls the pipeline, so it happens only while timing.
        if (timing) glFinish();
        shadowMs = renderer.stats().shadowMs;
        // Measured from t0, so building the render frame is included: 9 ms since t0 with 2 ms of
        // shadows gives 7 ms.
        sceneMs = msSince(t0) - shadowMs;

        auto t1 = std::chrono::steady_clock::now();
        // Both backends must run before ImGui::NewFrame, which relies on the display size and
        // input they provide.
        ImGui_ImplOpenGL3_NewFrame();
        ImGui_ImplSDL2_NewFrame();
        ImGui::NewFrame();
        if (EventSystem* es = world.service<EventSystem>()) {
            UiPointer pointer;
            // With the mouse locked or the window in the background, drawUi gets a default
            // UiPointer in place of a real position.
            if (!relativeMouse && focused) {
                int x = 0, y = 0;
                const Uint32 buttons = SDL_GetMouseState(&x, &y);
                pointer = UiPointer{true, (buttons & SDL_BUTTON_LMASK) != 0, Vec2(float(x), float(y))};
            }
            // The background list lies beneath all ImGui windows, so the console overlay covers
            // the game's UI.
            drawUi(world, *es, *ImGui::GetBackgroundDrawList(), fonts, world.time().realtimePrecise(), pointer);
        }
        overlay.draw();
        ImGui::Render();
        uiLayoutMs = msSince(t1);
        const auto tUiSubmit = std::chrono::steady_clock::now();
        // Must follow ImGui::Render, which is what makes the draw data valid.
        uiKept = uiCache.draw(ImGui::GetDrawData());
        uiSubmitMs = msSince(tUiSubmit);
        if (timing) glFinish();
        uiMs = msSince(t1);

        auto t2 = std::chrono::steady_clock::now();
        if (swap) SDL_GL_SwapWindow(window);
        if (timing) glFinish();
        presentMs = msSince(t2);
        renderer.checkErrors("the frame");
        drawnOnce = true;
    }

    // Holds the loop to the application's target frame rate, when one is set: sleeps most of the
    // remaining time of the frame that began at `start`.
    void waitForTargetFrameRate(Uint64 start) {
        const Device* d = deviceOf(world);
        if (!d || d->targetFrameRate() <= 0) return;
        const double budget = 1.0 / d->targetFrameRate();
        const double spent = double(SDL_GetPerformanceCounter() - start) / double(SDL_GetPerformanceFrequency());
        // Sleeps only when more than a millisecond is left, and the cast rounds down so the sleep
        // does not ask for more than the budget. At 60 fps the budget is 16.67 ms: after 10 ms of
        // work it sleeps 6 ms, after 16 ms not at all.
        if (spent + 0.001 < budget) SDL_Delay(static_cast<Uint32>((budget - spent) * 1000.0));
    }

    // ---- Screenshot and commands ----

    bool screenshot(const std::string& path, int shrink = 1) {
        // The shown frame is gone once the buffers swapped: draw it again, unchanged, and read that.
        draw(false);
        // A factor below 1 counts as 1 and one above 4 counts as 4.
        return writePng(path, shrunk(renderer.readOutput(), std::clamp(shrink, 1, 4)));
    }

    void registerCommands() {
        // The commands here return an empty string on success and the error text otherwise.
        console.addCommand("screenshot", "screenshot <file>", [this](Console&, const CommandLine& line, std::ostream& out) {
            if (line.words.size() < 2) return std::string("screenshot: give a file name");
            const std::string path = line.restAfter(0);
            if (!screenshot(path)) return "screenshot: could not write " + path;
            Vec2 s = renderer.outputSize();
            out << "screenshot " << path << " (" << int(s.x) << "x" << int(s.y) << ")\n" << std::flush;
            return std::string();
        });
        console.addCommand("overlay", "overlay [open|close]", [this](Console&, const CommandLine& line, std::ostream&) {
            if (line.words.size() > 1 && line.words[1] != "open" && line.words[1] != "close")
                return std::string("overlay: open or close");
            if (line.words.size() > 1) overlay.setOpen(line.words[1] == "open");
            else overlay.toggle();
            return std::string();
        });
        console.addCommand("uicache", "uicache on|off", [this](Console&, const CommandLine& line, std::ostream&) {
            if (line.words.size() != 2 || (line.words[1] != "on" && line.words[1] != "off")) return std::string("uicache: on or off");
            uiCache.setEnabled(line.words[1] == "on");
            return std::string();
        });
        console.addCommand("fullscreen", "fullscreen", [this](Console&, const CommandLine&, std::ostream&) {
            toggleFullscreen();
            return std::string();
        });
        previousFrameRunner = console.frameRunner;
        // Anything that steps frames through the console now also pumps events and draws, instead
        // of only simulating.
        console.frameRunner = [this](double dt) { frame(dt); };
    }

    // ---- Run modes ----

    int finish(int code) {
        // GL errors change the exit code only of a run that otherwise succeeded: 0 becomes 3,
        // while the 2 of a failed screenshot stays 2.
        if (options.glCheck && renderer.totalErrors() > 0) {
            std::cerr << "error: " << renderer.totalErrors() << " GL errors were reported" << std::endl;
            return code == 0 ? 3 : code;
        }
        return code;
    }

    // Measures in two passes. The first turns timing on, so draw() waits for the GL after each
    // phase and the cost can be split between them; the second runs without those waits and gives
    // the speed a player would see.
    int bench(int frames) {
        for (int i = 0; i < 10; ++i) frame(console.frameTime);  // warm up caches and shaders
        // Read after the warm-up, so the time reported as held by an ad belongs to the measured
        // frames alone.
        const double heldBefore = world.suspendedSeconds();
        timing = true;
        double sim = 0, shadows = 0, scene = 0, ui = 0, present = 0, build = 0, submit = 0, uiLayout = 0, uiSubmit = 0;
        auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < frames && !quit; ++i) {
            frame(console.frameTime);
            sim += simMs, shadows += shadowMs, scene += sceneMs, ui += uiMs, present += presentMs;
            build += buildMs, submit += submitMs, uiLayout += uiLayoutMs, uiSubmit += uiSubmitMs;
        }
        double total = msSince(t0);
        timing = false;
        // The same again as a player gets them: without waiting for the GL after each phase, the
        // software renderer finishes the scene and the UI in one go.
        auto t1 = std::chrono::steady_clock::now();
        const double cpu0 = cpuMs(CLOCK_PROCESS_CPUTIME_ID), main0 = cpuMs(CLOCK_THREAD_CPUTIME_ID);
        // played counts the frames that really ran, since a quit ends the loop early. The figures
        // of this pass divide by it, with a lower limit of 1 in case none ran.
        int played = 0, kept = 0;
        for (; played < frames && !quit; ++played) {
            frame(console.frameTime);
            kept += uiKept ? 1 : 0;
        }
        const double playedTotal = msSince(t1);
        // The processor time those took, of every thread (the software renderer's too) and of this
        // one: on a busy machine these move less than the clock does.
        const double cpuAll = cpuMs(CLOCK_PROCESS_CPUTIME_ID) - cpu0, cpuMain = cpuMs(CLOCK_THREAD_CPUTIME_ID) - main0;
        const QualitySettings* q = world.service<QualitySettings>();
        Vec2 s = drawableSize();
        std::cout.setf(std::ios::fixed);
        std::cout.precision(2);
        std::cout << "bench: " << frames << " frames at " << int(s.x) << "x" << int(s.y) << ", quality "
                  << (q ? q->current().name : "default") << ", " << reinterpret_cast<const char*>(glGetString(GL_RENDERER)) << "\n"
                  << "bench: " << frames * 1000.0 / total << " fps (" << total / frames << " ms a frame)\n"
                  << "bench: simulation " << sim / frames << " ms, shadows " << shadows / frames << " ms, scene " << scene / frames
                  << " ms, UI " << ui / frames
                  << " ms, present " << present / frames << " ms\n"
                  << "bench: of which on the CPU: frame build " << build / frames << " ms, scene calls " << submit / frames
                  << " ms, UI layout " << uiLayout / frames << " ms, UI calls " << uiSubmit / frames << " ms\n"
                  << "bench: " << renderer.stats().drawCalls << " draw calls, " << renderer.stats().triangles << " triangles, "
                  << renderer.stats().bakedDraws << " meshes with lamp light at their vertices\n"
                  << "bench: as played (no waits between the phases) " << played * 1000.0 / std::max(playedTotal, 1e-3) << " fps\n"
                  << "bench: as played, processor time a frame: " << cpuAll / std::max(played, 1) << " ms in all threads, "
                  << cpuMain / std::max(played, 1) << " ms in the main thread; the UI came from its kept picture in " << kept
                  << " of " << played << " frames\n"
                  << std::flush;
        // Under a full-screen ad the game holds still and its frames cost next to nothing.
        if (const double held = world.suspendedSeconds() - heldBefore; held > 0)
            std::cout << "bench: a full-screen ad held the game still for " << held << " s of these frames: measure with --ads fill=0\n"
                      << std::flush;
        return 0;
    }

    // Chooses one mode. A script runs first and a failing one ends the run with its code; then a
    // benchmark takes precedence over a fixed number of frames or a screenshot. The interactive
    // loop is reached only when none of these was asked for, so a script that succeeds still ends
    // the program.
    int run(std::istream* script) {
        if (script) {
            int code = console.runScript(*script, std::cout, std::cerr, true);
            if (code != 0) return finish(code);
        }
        if (options.benchFrames > 0) return finish(bench(options.benchFrames));
        if (options.frames >= 0 || !options.screenshotPath.empty() || script) {
            // A negative count means none was given and runs no frames here: with only a
            // screenshot path set, the single picture drawn is the screenshot's own.
            for (int i = 0; i < std::max(options.frames, 0) && !quit && !console.quitRequested(); ++i) frame(console.frameTime);
            if (!options.screenshotPath.empty() && !screenshot(options.screenshotPath, options.screenshotShrink)) return finish(2);
            return finish(0);
        }
        while (!quit && !console.quitRequested() && !(deviceOf(world) && deviceOf(world)->quitRequested())) {
            // Runs between frames, while inFrame is false, so a command typed in the overlay that
            // steps frames gets complete, drawn ones.
            overlay.runPending(console);
            Uint64 now = SDL_GetPerformanceCounter();
            // Measured from one loop start to the next, so the step includes the previous frame's
            // swap and any sleep.
            double dt = double(now - lastCounter) / double(SDL_GetPerformanceFrequency());
            lastCounter = now;
            frame(dt);
            if (!focused && !options.vsync) SDL_Delay(30);  // no need to spin while in the background
            waitForTargetFrameRate(now);
        }
        return finish(0);
    }
};

Client::Client(World& world, Console& console) : impl_(std::make_unique<Impl>(world, console)) {}

Client::~Client() {
    if (impl_->previousFrameRunner) impl_->console.frameRunner = impl_->previousFrameRunner;
    impl_->close();
}

bool Client::open(const ClientOptions& options, std::string& error) {
    // Some failures inside have already closed everything and others have not; closing again
    // covers both.
    if (!impl_->open(options, error)) {
        impl_->close();
        return false;
    }
    // Registered only after a successful open, because the commands use the renderer, window and
    // overlay directly.
    impl_->registerCommands();
    return true;
}

int Client::run(std::istream* script) { return impl_->run(script); }
void Client::frame(double dt) { impl_->frame(dt); }
bool Client::screenshot(const std::string& path) { return impl_->screenshot(path); }

}  // namespace fl
