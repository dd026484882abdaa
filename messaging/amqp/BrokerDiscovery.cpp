/*
 * Picks the next broker to connect to and writes it into the caller's host and port. nextServer
 * uses up a queue of SRV records, refilling it by a lookup when it is empty, and otherwise walks
 * round the address list that configure filled. The queue and the position in the list persist
 * between calls, so each call carries on where the last one stopped. There is no lock here, so
 * calls must not overlap.
 */
#include "messaging/amqp/BrokerDiscovery.h"

#include "framework/logger/LogModules.h"
#include "framework/logger/Logger.h"
#include "framework/time/CurrentTime.h"
#include "platform/dns/ResolvSrvLookup.h"

namespace zuz::com {

namespace {
using zuz::modules::AMQP;
}

BrokerDiscovery::BrokerDiscovery(std::string name, ISrvLookup* lookup) : mName(std::move(name)), mLookup(lookup) {}

void BrokerDiscovery::configure(const AmqpConnectionSettings& settings) {
    if (!mAddresses.empty()) return;
    mAddressIndex = -1;
    mAddresses = settings.mAlternateAddresses;
    if (!settings.mHostName.empty()) mAddresses.push_front(BrokerAddress{settings.mPort, settings.mHostName});
}

bool BrokerDiscovery::nextServer(const std::string& srvRecordsName, std::string& host, int& port) {
    if (!srvRecordsName.empty()) {
        if (mSrvRecords.empty()) {
            if (mLookup != nullptr) {
                mLookup->GetSrvRecords(srvRecordsName, mSrvRecords);
            } else {
                GetSrvRecords(srvRecordsName, mSrvRecords);
            }
        }
        if (mSrvRecords.empty()) {
            ZUZ_LOG(LOG_ERROR, AMQP, mName << ":failed to obtain SRV records (" << srvRecordsName << ")");
        } else {
            const std::int64_t now = currentTime();
            while (!mSrvRecords.empty()) {
                SrvRecord record = std::move(mSrvRecords.front());
                mSrvRecords.pop_front();
                // Records can expire while they wait in the queue between calls; one whose expiry
                // equals the current time is still used.
                if (record.expiry < now) continue;
                host = record.target;
                port = record.port;
                ZUZ_LOG(LOG_DEBG, AMQP, mName << ":Switched to next SRV record (" << host << ":" << port << ")");
                return true;
            }
        }
    }
    if (!mAddresses.empty()) {
        // With the index starting at -1, three addresses give 0, 1, 2 and then 0 again.
        mAddressIndex = (mAddressIndex + 1) % static_cast<int>(mAddresses.size());
        const BrokerAddress& address = mAddresses[static_cast<std::size_t>(mAddressIndex)];
        host = address.host;
        port = address.port;
        ZUZ_LOG(LOG_DEBG, AMQP, mName << ":Switched to next SRV address (" << host << ":" << port << ")");
        return true;
    }
    ZUZ_LOG(LOG_ERROR, AMQP,
            mName << ": No available server. Check configuration and an availability/reachability of configured "
                     "servers");
    return false;
}

}  // namespace zuz::com
