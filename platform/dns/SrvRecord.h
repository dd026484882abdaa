#pragma once

#include <cstdint>
#include <deque>
#include <string>

/// One DNS SRV answer.
struct SrvRecord {
    std::uint32_t ttl = 0;
    std::uint16_t priority = 0;
    std::uint16_t weight = 0;
    std::uint16_t port = 0;
    std::string target;
    /// Seconds since 1970 UTC: time of the lookup plus ttl plus 1.
    std::int64_t expiry = 0;
};

using SrvRecordList = std::deque<SrvRecord>;

/// Priority ascending; for equal priority the heavier weight first.
void sortSrvRecords(SrvRecordList& records);
