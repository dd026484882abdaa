#pragma once

#include "messaging/amqp/AmqpConnectionSettings.h"
#include "platform/dns/SrvRecord.h"

#include <deque>
#include <string>

class ISrvLookup;

namespace zuz::com {

/// Chooses the broker to dial: the records of the SRV name first, each tried
/// once per lookup, then the configured addresses in turn.
class BrokerDiscovery {
public:
    /// name: the connector's name for log lines; lookup: null for the system resolver.
    explicit BrokerDiscovery(std::string name, ISrvLookup* lookup = nullptr);

    /// Takes the main address and the alternates, only when none are configured yet.
    void configure(const AmqpConnectionSettings& settings);
    /// The next broker into host and port; false when there is none.
    bool nextServer(const std::string& srvRecordsName, std::string& host, int& port);

    void setSrvLookup(ISrvLookup* lookup) { mLookup = lookup; }
    const std::deque<BrokerAddress>& addresses() const { return mAddresses; }

private:
    std::string mName;
    ISrvLookup* mLookup;
    SrvRecordList mSrvRecords;
    std::deque<BrokerAddress> mAddresses;
    int mAddressIndex = -1;
};

}  // namespace zuz::com
