#pragma once
// Device services the game asks the platform about. For now: network reachability.
//
// Reachability is read from the machine's network interfaces each time it is asked (cheap, and a
// cable pulled mid-run is noticed). Tests and the console pin it with setReachabilityOverride.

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

class Device : public Service {
public:
    // The override when one is set, else detectReachability().
    NetworkReachability reachability() const;
    // Pins the answer (tests, the console); nullopt returns to detection.
    void setReachabilityOverride(std::optional<NetworkReachability> r) { override_ = r; }
    std::optional<NetworkReachability> reachabilityOverride() const { return override_; }

private:
    std::optional<NetworkReachability> override_;
};

// The device service of a world; null when the world has none (bare tests).
Device* deviceOf(World& world);

}  // namespace fl
