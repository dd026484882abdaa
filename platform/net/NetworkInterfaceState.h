#pragma once

#include <string>

namespace net {

/// What the system says of one network interface, as far as reachability needs it.
struct NetworkInterfaceState {
    std::string name;
    bool up = false;
    bool running = false;
    bool loopback = false;
    /// An IPv4 or IPv6 address is assigned.
    bool hasAddress = false;
};

}  // namespace net
