/*
 * Asks DNS for the SRV records of a name and turns the answer into a sorted list. GetSrvRecords
 * opens a resolver state, points it at one server if an address was given, sends the query and
 * hands the raw answer to readAnswers. Decoding errors travel as exceptions from there and are
 * caught in GetSrvRecords, which then empties the list, so a caller never gets part of a malformed
 * answer.
 */
#include "platform/dns/ResolvSrvLookup.h"

#include "framework/logger/LogModules.h"
#include "framework/logger/Logger.h"
#include "framework/time/CurrentTime.h"

#include <arpa/inet.h>
#include <arpa/nameser.h>
#include <netinet/in.h>
#include <resolv.h>

#include <array>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace {

using zuz::modules::UTIL;
// DNS messages carry a 16-bit length over TCP, so an answer of up to 65535 bytes fits.
constexpr int MAX_ANSWER = 65536;

/// A resolver state that is always closed again.
class ResolverState {
public:
    ResolverState() {
        // res_ninit requires the state to be zeroed before its first use.
        std::memset(&mState, 0, sizeof(mState));
        mOk = res_ninit(&mState) == 0;
    }
    ~ResolverState() { res_nclose(&mState); }
    // A copy would close the same resolver state twice.
    ResolverState(const ResolverState&) = delete;
    ResolverState& operator=(const ResolverState&) = delete;

    bool ok() const { return mOk; }
    res_state get() { return &mState; }

private:
    struct __res_state mState;
    bool mOk = false;
};

/// Walks the answer section; the records of other types are skipped with a line.
void readAnswers(const unsigned char* answer, int length, const std::string& name, std::int64_t now,
                 SrvRecordList& records) {
    ns_msg message;
    // The parsed message points into the answer buffer, which must therefore outlive it.
    if (ns_initparse(answer, length, &message) != 0) throw std::runtime_error("malformed answer");
    const int count = ns_msg_count(message, ns_s_an);
    for (int i = 0; i < count; ++i) {
        ns_rr rr;
        if (ns_parserr(&message, ns_s_an, i, &rr) != 0) throw std::runtime_error("malformed record");
        if (ns_rr_type(rr) != ns_t_srv) {
            ZUZ_LOG(zuz::LOG_WARN, UTIL,
                    "GetSrvRecords - record:'" << name << "' - wType is not DNS_TYPE_SRV, wType: " << ns_rr_type(rr));
            // An alias (CNAME) can stand in the answer section beside the SRV records, so another
            // type is no error.
            continue;
        }
        const unsigned char* data = ns_rr_rdata(rr);
        // Three 16-bit fields take 6 bytes and the target name at least one more.
        if (ns_rr_rdlen(rr) < 7) throw std::runtime_error("short SRV record");
        SrvRecord record;
        record.ttl = ns_rr_ttl(rr);
        // ns_get16 reads network byte order: the bytes 0x01 0xBB give 443.
        record.priority = ns_get16(data);
        record.weight = ns_get16(data + 2);
        record.port = ns_get16(data + 4);
        std::array<char, NS_MAXDNAME> target{};
        // The name may be compressed, with pointers to earlier parts of the message, so the bounds
        // of the whole message are passed and not just this record's data.
        if (ns_name_uncompress(ns_msg_base(message), ns_msg_end(message), data + 6, target.data(), target.size()) <
            0) {
            throw std::runtime_error("bad SRV target");
        }
        record.target = target.data();
        // A target of "." means by the SRV standard that the service is not offered at this name.
        if (record.target.empty() || record.target == ".") {
            ZUZ_LOG(zuz::LOG_WARN, UTIL, "GetSrvRecords - record:'" << name << "' - pNameTarget is null");
            continue;
        }
        // A lookup at second 1000 with a ttl of 60 expires at 1061.
        record.expiry = now + static_cast<std::int64_t>(record.ttl) + 1;
        records.push_back(std::move(record));
    }
}

}  // namespace

ResolvSrvLookup::ResolvSrvLookup(std::string serverAddress, std::uint16_t serverPort)
    : mServerAddress(std::move(serverAddress)), mServerPort(serverPort) {}

bool ResolvSrvLookup::GetSrvRecords(const std::string& name, SrvRecordList& records) {
    records.clear();
    bool result = false;
    ResolverState state;
    if (!state.ok()) {
        ZUZ_LOG(zuz::LOG_ERROR, UTIL, "GetSrvRecords - Error querying: '" << name << "', DNS_STATUS: " << -1);
    } else {
        // This has to follow res_ninit, which fills the server list from the system's
        // configuration. A count of 1 hides the other servers, and a single try with a one-second
        // timeout keeps a silent server from holding the caller for long.
        if (mServerAddress) {
            sockaddr_in server{};
            server.sin_family = AF_INET;
            server.sin_port = htons(mServerPort);
            inet_pton(AF_INET, mServerAddress->c_str(), &server.sin_addr);
            state.get()->nsaddr_list[0] = server;
            state.get()->nscount = 1;
            state.get()->retry = 1;
            state.get()->retrans = 1;
        }
        auto answer = std::make_unique<unsigned char[]>(MAX_ANSWER);
        const int length = res_nquery(state.get(), name.c_str(), ns_c_in, ns_t_srv, answer.get(), MAX_ANSWER);
        if (length < 0) {
            ZUZ_LOG(zuz::LOG_ERROR, UTIL,
                    "GetSrvRecords - Error querying: '" << name << "', DNS_STATUS: " << state.get()->res_h_errno);
        } else {
            try {
                readAnswers(answer.get(), length, name, currentTime(), records);
                // Set only after the whole answer was decoded; the list can still be empty if each
                // record was skipped.
                result = true;
            } catch (const std::exception&) {
                ZUZ_LOG(zuz::LOG_ERROR, UTIL, "GetSrvRecords - record: '" << name << "' - exception");
                // Drops the records that were added before the malformed one.
                records.clear();
            }
        }
    }
    if (result) {
        sortSrvRecords(records);
        ZUZ_LOG(zuz::LOG_INFO, UTIL, "GetSrvRecords (" << name << ")");
        for (const SrvRecord& r : records) {
            ZUZ_LOG(zuz::LOG_VER1, UTIL,
                    " ttl:" << r.ttl << " prority:" << r.priority << " weight:" << r.weight << " port:" << r.port
                            << " target:" << r.target);
        }
    } else {
        ZUZ_LOG(zuz::LOG_ERROR, UTIL, "GetSrvRecords (" << name << ") failed");
    }
    return result;
}

bool GetSrvRecords(const std::string& name, SrvRecordList& records) {
    // Without a server address the lookup keeps the servers that res_ninit found.
    ResolvSrvLookup lookup;
    return lookup.GetSrvRecords(name, records);
}
