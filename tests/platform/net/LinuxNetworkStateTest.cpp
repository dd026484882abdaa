/*
 * Checks the decision whether the machine has internet access, which needs a default route that is
 * up on an interface that can carry it. Most of the checking feeds hand-made interface lists and
 * route table texts straight to the static decide(), so the result does not depend on the test
 * machine. The remaining tests cover the reading of the two table files and the listing of the
 * system's real interfaces.
 */
#include "platform/net/LinuxNetworkState.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace net {
namespace {

const std::string kRouteTitles =
    "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";
// Addresses are hex with the lowest byte first: 0102A8C0 reads as C0 A8 02 01, so 192.168.2.1. The
// default route is the line whose destination and mask are both zero.
const std::string kIpv4Default = kRouteTitles +
                                 "eth0\t00000000\t0102A8C0\t0003\t0\t0\t100\t00000000\t0\t0\t0\n"
                                 "eth0\t0002A8C0\t00000000\t0001\t0\t0\t100\t00FFFFFF\t0\t0\t0\n";
const std::string kIpv4LocalOnly = kRouteTitles + "eth0\t0002A8C0\t00000000\t0001\t0\t0\t100\t00FFFFFF\t0\t0\t0\n";
// Differs from the default line above in its flags alone: 0003 has the lowest bit, route up, and
// 0002 lacks it.
const std::string kIpv4DefaultDown = kRouteTitles + "eth0\t00000000\t0102A8C0\t0002\t0\t0\t100\t00000000\t0\t0\t0\n";
const std::string kIpv6Default =
    "00000000000000000000000000000000 00 00000000000000000000000000000000 00 fe800000000000000000000000000001 "
    "00000400 00000001 00000000 00000003     eth0\n";
// The kernel's own unreachable default sits on the loopback interface.
const std::string kIpv6LoopbackOnly =
    "00000000000000000000000000000000 00 00000000000000000000000000000000 00 00000000000000000000000000000000 "
    "ffffffff 00000001 00000000 00200200       lo\n";

// The flags after the name stand for up, running, loopback and has an address, in that order; the
// cases below each turn one against the interface.
NetworkInterfaceState usable(const std::string& name) {
    return {name, true, true, false, true};
}

struct Case {
    const char* what;
    std::vector<NetworkInterfaceState> interfaces;
    std::string ipv4;
    std::string ipv6;
    bool expected;
};

TEST(LinuxNetworkStateTest, DecidesFromInterfacesAndDefaultRoutes) {
    const NetworkInterfaceState loopback{"lo", true, true, true, true};
    const NetworkInterfaceState down{"eth0", false, false, false, true};
    const NetworkInterfaceState noCarrier{"eth0", true, false, false, true};
    const NetworkInterfaceState noAddress{"eth0", true, true, false, false};
    const std::vector<Case> cases = {
        {"ipv4 default on a usable interface", {loopback, usable("eth0")}, kIpv4Default, "", true},
        {"ipv6 default on a usable interface", {loopback, usable("eth0")}, kRouteTitles, kIpv6Default, true},
        {"no default route", {loopback, usable("eth0")}, kIpv4LocalOnly, kIpv6LoopbackOnly, false},
        {"default route not up", {usable("eth0")}, kIpv4DefaultDown, "", false},
        {"interface down", {loopback, down}, kIpv4Default, kIpv6Default, false},
        {"interface not running", {noCarrier}, kIpv4Default, "", false},
        {"interface without address", {noAddress}, kIpv4Default, "", false},
        {"default route on another interface", {usable("wlan0")}, kIpv4Default, kIpv6Default, false},
        {"only loopback", {loopback}, kIpv4Default, kIpv6LoopbackOnly, false},
        {"no interfaces", {}, kIpv4Default, kIpv6Default, false},
        {"unreadable tables", {usable("eth0")}, "", "", false},
        {"garbled tables", {usable("eth0")}, "eth0\n\n00000000 zz\n", "garbage eth0\n", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.expected, LinuxNetworkState::decide(c.interfaces, c.ipv4, c.ipv6)) << c.what;
    }
}

// Both tables lack a usable default route, so the answer is false whatever interfaces the test
// machine has. An expectation of true would depend on the machine.
TEST(LinuxNetworkStateTest, ReadsTheRouteTablesFromTheGivenFiles) {
    kivtest::TempDir dir;
    // The unnamed stream is destroyed at the end of the statement, which flushes the file before
    // the state reads it.
    std::ofstream(dir / "route") << kIpv4LocalOnly;
    std::ofstream(dir / "ipv6_route") << kIpv6LoopbackOnly;
    const LinuxNetworkState state((dir / "route").string(), (dir / "ipv6_route").string());
    EXPECT_FALSE(state.isInternetAvailable());
    const LinuxNetworkState missing((dir / "none").string(), (dir / "none6").string());
    EXPECT_FALSE(missing.isInternetAvailable());
}

TEST(LinuxNetworkStateTest, TheSystemsInterfacesIncludeTheLoopback) {
    bool loopbackSeen = false;
    for (const NetworkInterfaceState& state : LinuxNetworkState::systemInterfaces()) {
        loopbackSeen = loopbackSeen || state.loopback;
    }
    EXPECT_TRUE(loopbackSeen);
}

}  // namespace
}  // namespace net
