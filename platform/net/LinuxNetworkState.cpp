/*
 * Judges whether traffic has a way out by joining two views of the system: the interfaces with
 * their flags, and the route tables as text. isInternetAvailable gathers both afresh on each call
 * and hands them to decide, which works on its arguments alone. Interface names link the two
 * views. A source that cannot be read comes out empty and adds nothing in favour of a yes.
 */
#include "platform/net/LinuxNetworkState.h"

#include <algorithm>
#include <fstream>
#include <ifaddrs.h>
#include <iterator>
#include <memory>
#include <net/if.h>
#include <netinet/in.h>
#include <set>
#include <sstream>

namespace net {

namespace {

constexpr unsigned long kRouteUp = 0x1;

// A file that cannot be opened gives an empty text, in which the parsers find no routes.
std::string readText(const std::string& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The digit check and the limit of 8 digits keep std::stoul from throwing; "0003" gives 3. On
// false, value is left as it was.
bool hexField(const std::string& text, unsigned long& value) {
    if (text.empty() || text.size() > 8 || !std::all_of(text.begin(), text.end(), ::isxdigit)) {
        return false;
    }
    value = std::stoul(text, nullptr, 16);
    return true;
}

/// Interfaces carrying an active IPv4 default route: destination and mask 0.
std::set<std::string> ipv4DefaultRouteInterfaces(const std::string& table) {
    std::set<std::string> names;
    std::istringstream lines(table);
    std::string line;
    std::getline(lines, line);  // column titles
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string iface, destination, gateway, flags, refCount, use, metric, mask;
        // A line with fewer than eight fields is skipped, and text after the mask is ignored.
        if (!(fields >> iface >> destination >> gateway >> flags >> refCount >> use >> metric >> mask)) {
            continue;
        }
        unsigned long flagBits = 0;
        // With destination and mask zero, flags of 0003 count, since 3 & 1 is 1, while 0002 would
        // not.
        if (destination == "00000000" && mask == "00000000" && hexField(flags, flagBits) &&
            (flagBits & kRouteUp) != 0) {
            names.insert(iface);
        }
    }
    return names;
}

/// Interfaces carrying an active IPv6 default route: "::/0".
std::set<std::string> ipv6DefaultRouteInterfaces(const std::string& table) {
    static const std::string anyAddress(32, '0');
    std::set<std::string> names;
    std::istringstream lines(table);
    std::string line;
    // This table has no title line, so the first line is already a route.
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string destination, prefix, source, sourcePrefix, nextHop, metric, refCount, use, flags, iface;
        if (!(fields >> destination >> prefix >> source >> sourcePrefix >> nextHop >> metric >> refCount >> use >>
              flags >> iface)) {
            continue;
        }
        unsigned long flagBits = 0;
        // The address stands as 32 hex digits without colons and the prefix length as two, so a
        // default route is all zeros in both.
        if (destination == anyAddress && prefix == "00" && hexField(flags, flagBits) && (flagBits & kRouteUp) != 0) {
            names.insert(iface);
        }
    }
    return names;
}

}  // namespace

LinuxNetworkState::LinuxNetworkState(std::string ipv4RouteFile, std::string ipv6RouteFile)
    : mIpv4RouteFile(std::move(ipv4RouteFile)), mIpv6RouteFile(std::move(ipv6RouteFile)) {}

bool LinuxNetworkState::isInternetAvailable() const {
    return decide(systemInterfaces(), readText(mIpv4RouteFile), readText(mIpv6RouteFile));
}

bool LinuxNetworkState::decide(const std::vector<NetworkInterfaceState>& interfaces, const std::string& ipv4Routes,
                               const std::string& ipv6Routes) {
    std::set<std::string> routed = ipv4DefaultRouteInterfaces(ipv4Routes);
    // A default route of either family is enough, and a name found in both stays in the set once.
    routed.merge(ipv6DefaultRouteInterfaces(ipv6Routes));
    return std::any_of(interfaces.begin(), interfaces.end(), [&routed](const NetworkInterfaceState& state) {
        // All conditions must hold for the same interface: an address on one and a route on
        // another do not add up.
        return state.up && state.running && !state.loopback && state.hasAddress && routed.contains(state.name);
    });
}

std::vector<NetworkInterfaceState> LinuxNetworkState::systemInterfaces() {
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) {
        return {};
    }
    // Frees the whole list on every way out; the states keep their own copies of the names.
    const std::unique_ptr<ifaddrs, decltype(&::freeifaddrs)> owner(list, &::freeifaddrs);
    std::vector<NetworkInterfaceState> states;
    for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
        // getifaddrs lists an interface once per address, so entries are merged by name: one with
        // an IPv4 and an IPv6 address becomes one state. The flags come from its first entry.
        auto found = std::find_if(states.begin(), states.end(),
                                  [entry](const NetworkInterfaceState& state) { return state.name == entry->ifa_name; });
        if (found == states.end()) {
            NetworkInterfaceState state;
            state.name = entry->ifa_name;
            state.up = (entry->ifa_flags & IFF_UP) != 0;
            state.running = (entry->ifa_flags & IFF_RUNNING) != 0;
            state.loopback = (entry->ifa_flags & IFF_LOOPBACK) != 0;
            states.push_back(state);
            found = std::prev(states.end());
        }
        // An entry may have no address, or one of another family; the interface is then kept
        // without setting hasAddress.
        const int family = entry->ifa_addr != nullptr ? entry->ifa_addr->sa_family : AF_UNSPEC;
        if (family == AF_INET || family == AF_INET6) {
            found->hasAddress = true;
        }
    }
    return states;
}

}  // namespace net
