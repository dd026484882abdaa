#pragma once

#include "platform/dns/ISrvLookup.h"

#include <cstdint>
#include <optional>
#include <string>

/// SRV lookup through the system resolver (libresolv). Every call makes a fresh
/// resolver state, so nothing is cached between lookups.
class ResolvSrvLookup final : public ISrvLookup {
public:
    ResolvSrvLookup() = default;
    /// Asks only the given IPv4 name server (tests run their own on loopback).
    ResolvSrvLookup(std::string serverAddress, std::uint16_t serverPort);

    bool GetSrvRecords(const std::string& name, SrvRecordList& records) override;

private:
    std::optional<std::string> mServerAddress;
    std::uint16_t mServerPort = 53;
};

/// The lookup of the process: ResolvSrvLookup with the system's name servers.
bool GetSrvRecords(const std::string& name, SrvRecordList& records);
