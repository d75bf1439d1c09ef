#pragma once
// The desktop client: an SDL2 window with an OpenGL 3.3 core context, the scene renderer, the UI
// and console overlay through Dear ImGui, keyboard, mouse, game controller and touch mapped to the
// input layer, the sound card fed by the mixer, and focus changes delivered as application pauses.
//
//   fl::Client client(world, console);
//   std::string why;
//   if (!client.open(options, why)) { /* no display: run headless */ }
//   return client.run(scriptStream);
//
// Keys the client keeps for itself: backquote opens the console, F11 or Alt+Enter toggles
// fullscreen, Escape toggles the cursor lock (and closes the console when it is open).

#include <iosfwd>
#include <memory>
#include <string>

namespace fl {

class World;
class Console;

struct ClientOptions {
    int width = 1280, height = 720;
    bool fullscreen = false;
    bool vsync = true;
    bool touch = false;          // show the on-screen touch controls from the start
    int frames = -1;             // run this many frames (after any script), then exit
    std::string screenshotPath;  // after those frames, write the frame here
    int screenshotShrink = 1;    // written this many times smaller each way (1-4)
    int benchFrames = 0;         // time this many frames and print the split, then exit
    bool glCheck = false;        // exit non-zero when any GL error was reported
};

class Client {
public:
    Client(World& world, Console& console);
    ~Client();
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    // Opens the window, GL context, UI and sound. False with the reason in `error` (no display,
    // no GL 3.3) and nothing left open; sound failing is not an error (the game runs silent).
    bool open(const ClientOptions& options, std::string& error);

    // Runs the script (if any; the first bad line ends the run with exit code 1), then the
    // options' frames, screenshot or benchmark, else the interactive loop until the window closes
    // or `quit`. Returns the process exit code.
    int run(std::istream* script);

    // One frame of `dt` seconds: devices, simulation, drawing. The console's frameRunner.
    void frame(double dt);
    // Writes the last drawn frame (drawing one first if there is none) as PNG. False with one
    // log line when it cannot be written.
    bool screenshot(const std::string& path);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace fl
