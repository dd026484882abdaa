#pragma once

#include <cstdint>
#include <string>
#include <vector>

/// The machine identifier: host name (up to its first "."), "-" and three groups
/// of four lower-case hexadecimal digits: the volume hash of the serial number the
/// system's machine-id stands in for, then the smaller and the larger hash of the
/// first two network interfaces by index. Computed on the first call, kept for the run.
std::string getMachineId();
/// The identifier with its middle hidden: first five characters, "***", last
/// five; an identifier of fewer than ten characters is returned unchanged.
std::string getMaskedMachineId();

namespace machineid {

/// The bytes as little-endian 16-bit words summed modulo 65536; an odd last byte
/// is added unshifted.
std::uint16_t wordSum(const std::vector<std::uint8_t>& bytes);
/// The volume serial number a machine-id text stands for: its first eight
/// hexadecimal digits; 0 when the text does not start with them.
std::uint32_t volumeSerial(const std::string& machineIdText);
/// (serial + serial >> 16) modulo 65536.
std::uint16_t volumeHash(std::uint32_t serial);
/// The host name up to its first ".".
std::string shortHostName(const std::string& hostName);
/// Composes the identifier from its sources; an interface that is missing counts
/// as hash 0.
std::string compose(const std::string& hostName, std::uint16_t machineHash,
                    const std::vector<std::vector<std::uint8_t>>& interfaceAddresses);
std::string mask(const std::string& id);

}  // namespace machineid
