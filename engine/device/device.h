#pragma once
// Device services the game asks the platform about: network reachability, the system memory
// size, the target frame rate and the request to quit.
//
// Reachability is read from the machine's network interfaces each time it is asked (cheap, and a
// cable pulled mid-run is noticed). Tests and the console pin it with setReachabilityOverride, and
// the memory size with setSystemMemoryOverride.

#include <optional>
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
};

// The device service of a world; null when the world has none (bare tests).
Device* deviceOf(World& world);

}  // namespace fl
