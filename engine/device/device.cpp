#include "engine/device/device.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>
#include <sys/sysinfo.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>

#include "engine/core/log.h"

namespace fl {

std::string_view reachabilityName(NetworkReachability r) {
    switch (r) {
        case NetworkReachability::NotReachable: return "NotReachable";
        case NetworkReachability::ViaCarrier: return "ViaCarrier";
        case NetworkReachability::ViaLocalArea: return "ViaLocalArea";
    }
    return "NotReachable";
}

namespace {

// Mobile-data links as Linux names them (modems, PPP, Android's radio interfaces).
bool isCarrierInterface(std::string_view name) {
    for (std::string_view prefix : {"wwan", "ppp", "rmnet", "ccmni"})
        if (name.substr(0, prefix.size()) == prefix) return true;
    return false;
}

}  // namespace

NetworkReachability detectReachability() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) {
        logError("device", str("cannot list network interfaces: ", std::strerror(errno)));
        return NetworkReachability::NotReachable;
    }
    NetworkReachability best = NetworkReachability::NotReachable;
    for (ifaddrs* a = list; a; a = a->ifa_next) {
        if (!a->ifa_addr || !a->ifa_name) continue;
        const int family = a->ifa_addr->sa_family;
        if (family != AF_INET && family != AF_INET6) continue;
        const unsigned flags = a->ifa_flags;
        if ((flags & IFF_LOOPBACK) || !(flags & IFF_UP) || !(flags & IFF_RUNNING)) continue;
        if (isCarrierInterface(a->ifa_name)) {
            if (best == NetworkReachability::NotReachable) best = NetworkReachability::ViaCarrier;
        } else {
            best = NetworkReachability::ViaLocalArea;
            break;
        }
    }
    freeifaddrs(list);
    return best;
}

int detectSystemMemoryMB() {
    struct sysinfo info {};
    if (sysinfo(&info) != 0) {
        logError("device", str("cannot read the system memory size: ", std::strerror(errno)));
        return 0;
    }
    const unsigned long long bytes = static_cast<unsigned long long>(info.totalram) * info.mem_unit;
    return static_cast<int>(std::min<unsigned long long>(bytes >> 20, INT32_MAX));
}

int Device::systemMemorySize() const { return memoryOverride_ ? *memoryOverride_ : detectSystemMemoryMB(); }

NetworkReachability Device::reachability() const { return override_ ? *override_ : detectReachability(); }

Device* deviceOf(World& world) { return world.service<Device>(); }

}  // namespace fl
