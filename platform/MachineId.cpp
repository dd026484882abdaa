/*
 * Builds an identifier for a Linux machine from its short host name, a hash of the machine-id and
 * hashes of up to two network hardware addresses. The functions in machineid only compute on their
 * arguments, while the unnamed namespace reads the system and supplies them. A source that cannot
 * be read gives an empty name or a zero group instead of an error. The result is made once per
 * process.
 */
#include "platform/MachineId.h"

#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <map>

namespace machineid {

// Adds the bytes as little-endian 16-bit words, an odd last byte by itself, and keeps the low 16
// bits: 01 02 03 gives 0x0201 + 0x03 = 0x0204.
std::uint16_t wordSum(const std::vector<std::uint8_t>& bytes) {
    std::uint32_t sum = 0;
    std::size_t i = 0;
    for (; i + 1 < bytes.size(); i += 2) {
        sum += static_cast<std::uint32_t>(bytes[i]) | (static_cast<std::uint32_t>(bytes[i + 1]) << 8);
    }
    if (i < bytes.size()) {
        sum += bytes[i];
    }
    return static_cast<std::uint16_t>(sum & 0xFFFF);
}

std::uint32_t volumeSerial(const std::string& machineIdText) {
    // Checking for eight hex digits first keeps std::stoul from throwing; 0 stands for an unusable
    // text.
    if (machineIdText.size() < 8 || !std::all_of(machineIdText.begin(), machineIdText.begin() + 8, [](char c) {
            return std::isxdigit(static_cast<unsigned char>(c)) != 0;
        })) {
        return 0;
    }
    return static_cast<std::uint32_t>(std::stoul(machineIdText.substr(0, 8), nullptr, 16));
}

std::uint16_t volumeHash(std::uint32_t serial) {
    // Folds the upper half onto the lower: 0x1234abcd gives 0x1234 + 0xabcd = 0xbe01.
    return static_cast<std::uint16_t>((serial + (serial >> 16)) & 0xFFFF);
}

std::string shortHostName(const std::string& hostName) {
    return hostName.substr(0, hostName.find('.'));
}

std::string compose(const std::string& hostName, std::uint16_t machineHash,
                    const std::vector<std::vector<std::uint8_t>>& interfaceAddresses) {
    std::uint16_t first = interfaceAddresses.size() > 0 ? wordSum(interfaceAddresses[0]) : 0;
    std::uint16_t second = interfaceAddresses.size() > 1 ? wordSum(interfaceAddresses[1]) : 0;
    // Sorting makes the id independent of which address came first. With a single interface the
    // missing one counts as 0 and takes the first place.
    if (first > second) {
        std::swap(first, second);
    }
    // Three groups of a dash and four digits plus the closing zero fill exactly 16 bytes; the
    // 16-bit values cannot print wider.
    char groups[16];
    std::snprintf(groups, sizeof groups, "-%04x-%04x-%04x", static_cast<unsigned>(machineHash),
                  static_cast<unsigned>(first), static_cast<unsigned>(second));
    return hostName + groups;
}

std::string mask(const std::string& id) {
    if (id.size() < 10) {
        return id;
    }
    // "myhost-1234-0000-abcd" becomes "myhos***-abcd".
    return id.substr(0, 5) + "***" + id.substr(id.size() - 5);
}

}  // namespace machineid

namespace {

std::string hostName() {
    char name[1024] = {};
    // The zeroed buffer and the length one short keep the name terminated even when it is cut off.
    if (gethostname(name, sizeof name - 1) != 0) {
        return {};
    }
    return machineid::shortHostName(name);
}

/// Linux has no volume serial number: the machine-id, made once at installation,
/// is as stable.
std::uint16_t machineHash() {
    for (const char* file : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
        std::ifstream in(file);
        std::string text;
        // A missing file, an empty one or an unusable first line moves on to the next path.
        if (std::getline(in, text) && machineid::volumeSerial(text) != 0) {
            return machineid::volumeHash(machineid::volumeSerial(text));
        }
    }
    return 0;
}

/// Hardware addresses of the non-loopback interfaces, ordered by interface index,
/// so that the choice does not depend on the order the system lists them in.
std::vector<std::vector<std::uint8_t>> interfaceAddresses() {
    std::map<int, std::vector<std::uint8_t>> byIndex;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) {
        return {};
    }
    for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
        // An entry may have no address at all, so null is tested before the family; AF_PACKET
        // entries are the ones carrying hardware addresses.
        if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_PACKET ||
            (entry->ifa_flags & IFF_LOOPBACK) != 0) {
            continue;
        }
        const auto* link = reinterpret_cast<const sockaddr_ll*>(entry->ifa_addr);
        const std::size_t length = std::min<std::size_t>(link->sll_halen, sizeof link->sll_addr);
        std::vector<std::uint8_t> address(link->sll_addr, link->sll_addr + length);
        // Tunnels and other virtual links report no hardware address.
        if (std::all_of(address.begin(), address.end(), [](std::uint8_t b) { return b == 0; })) {
            continue;
        }
        byIndex.emplace(link->sll_ifindex, std::move(address));
    }
    // The addresses were copied into the map, so the list can be released here.
    freeifaddrs(list);
    std::vector<std::vector<std::uint8_t>> addresses;
    for (auto& [index, address] : byIndex) {
        addresses.push_back(std::move(address));
        // compose uses no more than two addresses, so the two lowest interface indexes are enough.
        if (addresses.size() == 2) {
            break;
        }
    }
    return addresses;
}

}  // namespace

std::string getMachineId() {
    // Computed on the first call and then kept, so a changed host name or network card shows only
    // after a restart of the process.
    static const std::string id = machineid::compose(hostName(), machineHash(), interfaceAddresses());
    return id;
}

std::string getMaskedMachineId() {
    return machineid::mask(getMachineId());
}
