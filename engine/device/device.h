#pragma once
// Device services the game asks the platform about: network reachability, the system memory
// size, the target frame rate, the request to quit, opening web addresses, the application's
// identifier and sharing a message.
//
// Reachability is read from the machine's network interfaces each time it is asked (cheap, and a
// cable pulled mid-run is noticed). Tests and the console pin it with setReachabilityOverride, and
// the memory size with setSystemMemoryOverride.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/world.h"

namespace fl {

enum class NetworkReachability {
    NotReachable,  // no interface that could reach the internet
    ViaCarrier,    // only a mobile-data link (wwan, ppp, rmnet, ...)
    ViaLocalArea,  // a wired or wireless local network
};

std::string_view reachabilityName(NetworkReachability r);

// What the interfaces say right now: any non-loopback interface that is up and running with an
// IPv4 or IPv6 address counts; a local-area link wins over a carrier one. A failing getifaddrs
// logs one line and answers NotReachable.
NetworkReachability detectReachability();

// Whether an address may be opened: http or https, at most 2048 characters, no blanks or control
// characters (an address is never a command, a file or an option of the opener).
bool isOpenableAddress(std::string_view address);

// The machine's physical memory in megabytes (MiB), from sysinfo; 0 when it cannot be read (one
// log line).
int detectSystemMemoryMB();

class Device : public Service {
public:
    // The override when one is set, else detectReachability().
    NetworkReachability reachability() const;
    // Pins the answer (tests, the console); nullopt returns to detection.
    void setReachabilityOverride(std::optional<NetworkReachability> r) { override_ = r; }
    std::optional<NetworkReachability> reachabilityOverride() const { return override_; }

    // Opens a web address in the desktop's browser: xdg-open gets the address as its one argument
    // (no shell) and runs on its own. Any address isOpenableAddress refuses, or an opener that
    // cannot start, logs one line and returns false.
    bool openAddress(std::string_view address);
    // Replaces what opening does once the address is checked (tests, headless tools); an empty
    // function restores xdg-open.
    using AddressOpener = std::function<bool(const std::string&)>;
    void setAddressOpener(AddressOpener opener) { opener_ = std::move(opener); }

    // The application's identifier, as a store lists it.
    const std::string& applicationIdentifier() const { return appId_; }
    void setApplicationIdentifier(std::string id) { appId_ = std::move(id); }

    // Shares a plain-text message through the desktop's share path, the clipboard, with one log
    // line saying so. False (and a line) when the run has no clipboard (headless).
    bool share(std::string_view subject, std::string_view title, std::string_view text);
    // What puts text on the clipboard (the desktop client installs it); empty: none.
    using ClipboardWriter = std::function<bool(const std::string&)>;
    void setClipboardWriter(ClipboardWriter writer) { clipboard_ = std::move(writer); }

    // The override when one is set, else detectSystemMemoryMB().
    int systemMemorySize() const;
    void setSystemMemoryOverride(std::optional<int> megabytes) { memoryOverride_ = megabytes; }

    // Frames a second the application asks for: the desktop client waits between frames so as
    // not to run faster (vsync may hold it lower). 0 or less: as fast as the display allows.
    int targetFrameRate() const { return targetFrameRate_; }
    void setTargetFrameRate(int fps) { targetFrameRate_ = fps; }

    // Asks the application to close at the end of the frame (the client's loop and the console
    // runner stop when they see it).
    void quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

private:
    std::optional<NetworkReachability> override_;
    std::optional<int> memoryOverride_;
    int targetFrameRate_ = -1;
    bool quitRequested_ = false;
    AddressOpener opener_;
    ClipboardWriter clipboard_;
    std::string appId_ = "io.fireline.game";
};

// The device service of a world; null when the world has none (bare tests).
Device* deviceOf(World& world);

class Console;
// `network [on|carrier|off|auto]`: prints or pins the reachability the game sees (auto: detect).
void registerDeviceCommands(Console& console);

}  // namespace fl
