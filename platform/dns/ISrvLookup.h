#pragma once

#include "platform/dns/SrvRecord.h"

#include <string>

/// Looks up the SRV records of a DNS name.
class ISrvLookup {
public:
    virtual ~ISrvLookup() = default;
    /// Clears records; true when the query succeeded (also with no record found),
    /// the records then sorted by priority and weight.
    virtual bool GetSrvRecords(const std::string& name, SrvRecordList& records) = 0;
};
