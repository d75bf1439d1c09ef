/*
 * Answers questions about the machine, such as its network links and memory size, and carries out
 * requests to open a web address or share a message. The detect functions ask the system afresh on
 * each call, and the Device getters consult them only when no override is set. An address is
 * checked first, then goes to the installed opener or, without one, to xdg-open in a separate
 * process. Sharing works only through an installed clipboard writer. The console command reads and
 * pins reachability on the same Device the game asks.
 */
#include "engine/device/device.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/sysinfo.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>

#include "engine/core/console.h"
#include "engine/core/log.h"

namespace fl {

std::string_view reachabilityName(NetworkReachability r) {
    switch (r) {
        case NetworkReachability::NotReachable: return "NotReachable";
        case NetworkReachability::ViaCarrier: return "ViaCarrier";
        case NetworkReachability::ViaLocalArea: return "ViaLocalArea";
    }
    // Reached only when r holds a value outside the enumerators, for instance after a cast from an
    // integer.
    return "NotReachable";
}

namespace {

// Mobile-data links as Linux names them (modems, PPP, Android's radio interfaces).
bool isCarrierInterface(std::string_view name) {
    // substr clamps to the name's length, so a name shorter than the prefix compares unequal.
    // "rmnet_data0" matches "rmnet"; "wlan0" matches nothing here.
    for (std::string_view prefix : {"wwan", "ppp", "rmnet", "ccmni"})
        if (name.substr(0, prefix.size()) == prefix) return true;
    return false;
}

}  // namespace

NetworkReachability detectReachability() {
    // getifaddrs allocates the list on success and the caller must free it, so the loop leaves
    // with break rather than return.
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) {
        logError("device", str("cannot list network interfaces: ", std::strerror(errno)));
        return NetworkReachability::NotReachable;
    }
    NetworkReachability best = NetworkReachability::NotReachable;
    for (ifaddrs* a = list; a; a = a->ifa_next) {
        // An interface without an address can be listed with a null ifa_addr, so this test must
        // precede the read of sa_family.
        if (!a->ifa_addr || !a->ifa_name) continue;
        const int family = a->ifa_addr->sa_family;
        if (family != AF_INET && family != AF_INET6) continue;
        const unsigned flags = a->ifa_flags;
        // IFF_UP says the interface is enabled, IFF_RUNNING that it is operational. An unplugged
        // cable can leave the first set and clear the second, hence both are required.
        if ((flags & IFF_LOOPBACK) || !(flags & IFF_UP) || !(flags & IFF_RUNNING)) continue;
        // A carrier link is only a provisional answer and the search goes on, while a local link
        // settles it. With rmnet0 listed before wlan0, best goes from ViaCarrier to ViaLocalArea.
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

bool isOpenableAddress(std::string_view address) {
    if (address.size() > 2048) return false;
    // Reading bytes as unsigned keeps those from 0x80 up, as in UTF-8 text, from turning negative
    // and being refused as control characters.
    for (unsigned char c : address)
        if (c <= ' ' || c == 0x7f) return false;
    auto startsWithNoCase = [&](std::string_view prefix) {
        if (address.size() <= prefix.size()) return false;
        for (size_t i = 0; i < prefix.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(address[i])) != prefix[i]) return false;
        return true;
    };
    return startsWithNoCase("http://") || startsWithNoCase("https://");
}

namespace {

// xdg-open on its own; a waiting thread reaps it so no zombie process is left behind.
bool spawnXdgOpen(const std::string& address) {
    // argv wants mutable char pointers, so the program name lives in a local string that outlasts
    // the spawn call.
    std::string program = "xdg-open";
    char* argv[] = {program.data(), const_cast<char*>(address.c_str()), nullptr};
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ);
    // posix_spawnp returns the error number itself, so the message is built from rc and not from
    // errno.
    if (rc != 0) {
        logError("device", str("cannot start xdg-open: ", std::strerror(rc)));
        return false;
    }
    // pid is captured by value because the detached thread outlives this call. The exit status is
    // dropped, so true means only that xdg-open was started.
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    return true;
}

}  // namespace

namespace {
// An address as one printable line: control characters as \xNN, cut at 200 characters.
std::string printable(std::string_view address) {
    std::string out;
    // The cut counts input bytes. Since an escaped byte takes four characters, the result can
    // reach 800.
    for (unsigned char c : address.substr(0, 200)) {
        if (c < ' ' || c == 0x7f) {
            // The high and low halves of the byte each pick one digit: a newline, 0x0a, gives 0
            // and 10, written as \x0a.
            const char* hex = "0123456789abcdef";
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}
}  // namespace

bool Device::openAddress(std::string_view address) {
    // The check comes before the choice of opener, so an installed opener is also handed only
    // addresses that passed.
    if (!isOpenableAddress(address)) {
        logError("device", str("not opening '", printable(address), "': only http and https addresses open"));
        return false;
    }
    // A string_view need not end in a null character, and xdg-open's argument must, so the address
    // is copied into a string.
    const std::string a(address);
    return opener_ ? opener_(a) : spawnXdgOpen(a);
}

bool Device::share(std::string_view subject, std::string_view title, std::string_view text) {
    // The desktop's share path is the clipboard: the message is put there for the player to paste.
    const std::string message(text);
    // A missing writer and a writer that returns false end the same way. Only text goes to the
    // clipboard; subject and title appear just in the log lines.
    if (!clipboard_ || !clipboard_(message)) {
        logInfo("device", str("share \"", printable(subject), "\": no clipboard in this run; nothing shared"));
        return false;
    }
    logInfo("device", str("shared \"", printable(title), "\": the message is on the clipboard"));
    return true;
}
int detectSystemMemoryMB() {
    struct sysinfo info {};
    if (sysinfo(&info) != 0) {
        logError("device", str("cannot read the system memory size: ", std::strerror(errno)));
        return 0;
    }
    // totalram counts units of mem_unit bytes, and widening it first keeps the product from
    // overflowing where long has 32 bits. For 8 GiB, 8589934592 >> 20 gives 8192.
    const unsigned long long bytes = static_cast<unsigned long long>(info.totalram) * info.mem_unit;
    return static_cast<int>(std::min<unsigned long long>(bytes >> 20, INT32_MAX));
}

// The test is whether an override is present, not its value, so a pinned 0 is returned as 0.
int Device::systemMemorySize() const { return memoryOverride_ ? *memoryOverride_ : detectSystemMemoryMB(); }

NetworkReachability Device::reachability() const { return override_ ? *override_ : detectReachability(); }

Device* deviceOf(World& world) { return world.service<Device>(); }

void registerDeviceCommands(Console& console) {
    console.addCommand("network", "network [on|carrier|off|auto]", [](Console& c, const CommandLine& line, std::ostream& out) {
        Device* d = deviceOf(c.world());
        if (!d) return std::string("network: this world has no device");
        // The first word is the command itself, so a single word means no argument was given and
        // the current state is printed.
        if (line.words.size() == 1) {
            out << reachabilityName(d->reachability()) << (d->reachabilityOverride() ? " (pinned)" : "") << "\n" << std::flush;
            return std::string();
        }
        const std::string& v = line.words[1];
        if (v == "on") d->setReachabilityOverride(NetworkReachability::ViaLocalArea);
        else if (v == "carrier") d->setReachabilityOverride(NetworkReachability::ViaCarrier);
        else if (v == "off") d->setReachabilityOverride(NetworkReachability::NotReachable);
        else if (v == "auto") d->setReachabilityOverride(std::nullopt);
        else return std::string("network: on, carrier, off or auto");
        return std::string();
    });
}

}  // namespace fl
