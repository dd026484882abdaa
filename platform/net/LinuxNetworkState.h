#pragma once

#include "platform/net/INetworkState.h"
#include "platform/net/NetworkInterfaceState.h"

#include <string>
#include <vector>

namespace net {

/// Connected means: an interface that is up, running, not loopback and has an
/// address carries a default route (IPv4 or IPv6). It says nothing of whether a
/// server answers, only that traffic has a way out.
class LinuxNetworkState final : public INetworkState {
public:
    /// The route tables are read from these files (the kernel's by default).
    explicit LinuxNetworkState(std::string ipv4RouteFile = "/proc/net/route",
                               std::string ipv6RouteFile = "/proc/net/ipv6_route");

    bool isInternetAvailable() const override;

    /// The decision on given interfaces and route table texts (the formats of
    /// "/proc/net/route" and "/proc/net/ipv6_route").
    static bool decide(const std::vector<NetworkInterfaceState>& interfaces, const std::string& ipv4Routes,
                       const std::string& ipv6Routes);
    /// The interfaces with their flags and whether any address is assigned.
    static std::vector<NetworkInterfaceState> systemInterfaces();

private:
    std::string mIpv4RouteFile;
    std::string mIpv6RouteFile;
};

}  // namespace net
