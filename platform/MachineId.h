#pragma once

#include <cstdint>
#include <string>
#include <vector>

/// The machine identifier: host name, "-" and three groups of four lower-case
/// hexadecimal digits (machine-id hash, then the smaller and the larger hash of
/// the first two network interfaces). Computed on the first call, kept for the run.
std::string getMachineId();
/// The identifier with its middle hidden: first five characters, "***", last
/// five; an identifier of fewer than ten characters is returned unchanged.
std::string getMaskedMachineId();

namespace machineid {

/// The bytes as little-endian 16-bit words summed modulo 65536; an odd last byte
/// is added unshifted.
std::uint16_t wordSum(const std::vector<std::uint8_t>& bytes);
/// The 128-bit value of a machine-id text (32 hexadecimal digits); empty when the
/// text is not one.
std::vector<std::uint8_t> machineIdBytes(const std::string& text);
/// Composes the identifier from its sources; an interface that is missing counts
/// as hash 0.
std::string compose(const std::string& hostName, std::uint16_t machineHash,
                    const std::vector<std::vector<std::uint8_t>>& interfaceAddresses);
std::string mask(const std::string& id);

}  // namespace machineid
