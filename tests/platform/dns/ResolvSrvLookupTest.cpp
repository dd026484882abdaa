/*
 * Tests SRV lookups over real UDP against a small DNS server that runs on a thread in the same
 * process. Each test gives the server a list of answers or an error code, points the lookup at the
 * server's port on loopback, and then checks the returned records and in most cases the log. The
 * server copies the question from the query into its reply, so any name can be asked for. Its
 * answers are written byte by byte, which lets a test send a damaged record.
 */
#include "platform/dns/ResolvSrvLookup.h"

#include "tests/support/CapturingLogWriter.h"
#include "tests/support/FakeTime.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace {

// One record for the server to send. The tests fill it by position, so the order of the fields
// matters. Type 33 is SRV; for other types only the type and ttl are used.
struct Answer {
    std::uint16_t type = 33;
    std::uint32_t ttl = 60;
    std::uint16_t priority = 0;
    std::uint16_t weight = 0;
    std::uint16_t port = 0;
    std::string target;
    bool truncated = false;
};

// DNS numbers travel with the high byte first: port 5671, or 0x1627, is sent as 0x16, 0x27.
void put16(std::vector<unsigned char>& out, std::uint16_t v) {
    out.push_back(static_cast<unsigned char>(v >> 8));
    out.push_back(static_cast<unsigned char>(v & 0xff));
}

void put32(std::vector<unsigned char>& out, std::uint32_t v) {
    put16(out, static_cast<std::uint16_t>(v >> 16));
    put16(out, static_cast<std::uint16_t>(v & 0xffff));
}

// Writes each label behind its length and ends with a zero byte: "a.example.test" becomes 1 a, 7
// example, 4 test, 0. An empty name gives the zero byte alone.
std::vector<unsigned char> encodeName(const std::string& name) {
    std::vector<unsigned char> out;
    std::size_t start = 0;
    while (start < name.size()) {
        std::size_t dot = name.find('.', start);
        // The last label has no dot after it; taking the end of the string instead moves start
        // past the end and stops the loop.
        if (dot == std::string::npos) dot = name.size();
        out.push_back(static_cast<unsigned char>(dot - start));
        out.insert(out.end(), name.begin() + static_cast<long>(start), name.begin() + static_cast<long>(dot));
        start = dot + 1;
    }
    out.push_back(0);
    return out;
}

/// A DNS server on a loopback UDP port that answers every query with fixed records.
class TinyDnsServer {
public:
    TinyDnsServer(std::vector<Answer> answers, int rcode = 0) : mAnswers(std::move(answers)), mRcode(rcode) {
        mFd = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(mFd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        // The address was bound with port 0, so the kernel chose a free port, and it has to be
        // read back here.
        socklen_t length = sizeof(address);
        ::getsockname(mFd, reinterpret_cast<sockaddr*>(&address), &length);
        mPort = ntohs(address.sin_port);
        mThread = std::thread([this] { serve(); });
    }
    ~TinyDnsServer() {
        // The thread uses the socket until it returns, so the order is flag, join, close. It
        // notices the flag within about 20 ms when no query is pending.
        mStop = true;
        mThread.join();
        ::close(mFd);
    }
    std::uint16_t port() const { return mPort; }

private:
    void serve() {
        while (!mStop) {
            pollfd fd{mFd, POLLIN, 0};
            if (::poll(&fd, 1, 20) <= 0) continue;
            unsigned char query[512];
            sockaddr_in peer{};
            socklen_t peerLength = sizeof(peer);
            const ssize_t n = ::recvfrom(mFd, query, sizeof(query), 0, reinterpret_cast<sockaddr*>(&peer), &peerLength);
            // A DNS header is 12 bytes, and answer copies from offset 12 onwards, so anything
            // shorter must not reach it.
            if (n < 12) continue;
            const auto reply = answer(query, static_cast<std::size_t>(n));
            ::sendto(mFd, reply.data(), reply.size(), 0, reinterpret_cast<sockaddr*>(&peer), peerLength);
        }
    }

    std::vector<unsigned char> answer(const unsigned char* query, std::size_t length) const {
        std::vector<unsigned char> out(query, query + 2);  // id
        // The low four bits carry the result code: 3, an unknown name, gives 0x8183.
        put16(out, static_cast<std::uint16_t>(0x8180 | mRcode));
        put16(out, 1);
        put16(out, mRcode == 0 ? static_cast<std::uint16_t>(mAnswers.size()) : 0);
        put16(out, 0);
        put16(out, 0);
        out.insert(out.end(), query + 12, query + length);  // the question as asked
        if (mRcode != 0) return out;
        for (const Answer& a : mAnswers) {
            // A compression pointer, 0xC000 plus offset 12. It works because the question, which
            // starts with the name, directly follows the 12-byte header.
            put16(out, 0xC00C);  // the queried name
            put16(out, a.type);
            put16(out, 1);
            put32(out, a.ttl);
            std::vector<unsigned char> data;
            if (a.type == 33) {
                put16(data, a.priority);
                put16(data, a.weight);
                put16(data, a.port);
                const auto name = encodeName(a.target);
                data.insert(data.end(), name.begin(), name.end());
                // Five bytes end in the middle of the port. The length written below is also 5, so
                // the message stays readable and only this record is broken.
                if (a.truncated) data.resize(5);
            } else {
                data = {127, 0, 0, 1};
            }
            put16(out, static_cast<std::uint16_t>(data.size()));
            out.insert(out.end(), data.begin(), data.end());
        }
        return out;
    }

    std::vector<Answer> mAnswers;
    int mRcode;
    int mFd = -1;
    std::uint16_t mPort = 0;
    std::atomic<bool> mStop{false};
    std::thread mThread;
};

TEST(ResolvSrvLookupTest, RecordsComeSortedWithExpiryAndOtherTypesSkipped) {
    kivtest::FakeTime clock(1'800'000'000);
    kivtest::CapturingLogWriter log;
    TinyDnsServer server({{33, 300, 20, 100, 5673, "c.example.test", false},
                          {33, 0, 10, 5, 5671, "a.example.test", false},
                          {1, 60, 0, 0, 0, "", false},
                          {33, 60, 10, 60, 5672, "b.example.test", false}});
    ResolvSrvLookup lookup("127.0.0.1", server.port());
    SrvRecordList records;
    ASSERT_TRUE(lookup.GetSrvRecords("_amqps._tcp.example.test", records));
    ASSERT_EQ(records.size(), 3u);
    // The lower priority value comes first, then the heavier weight: b (10, 60), a (10, 5), c (20,
    // 100).
    EXPECT_EQ(records[0].target, "b.example.test");
    EXPECT_EQ(records[0].port, 5672);
    EXPECT_EQ(records[1].target, "a.example.test");
    EXPECT_EQ(records[1].weight, 5);
    EXPECT_EQ(records[1].ttl, 0u);
    // Expiry is the fake clock plus the ttl plus one second, so a ttl of 0 gives ...001 and 300
    // gives ...301.
    EXPECT_EQ(records[1].expiry, 1'800'000'001);
    EXPECT_EQ(records[2].target, "c.example.test");
    EXPECT_EQ(records[2].expiry, 1'800'000'301);
    EXPECT_TRUE(log.contains("GetSrvRecords - record:'_amqps._tcp.example.test' - wType is not DNS_TYPE_SRV, wType: 1"));
    EXPECT_TRUE(log.contains(" ttl:60 prority:10 weight:60 port:5672 target:b.example.test"));
}

TEST(ResolvSrvLookupTest, ANameWithoutRecordsGivesNone) {
    TinyDnsServer server({});
    ResolvSrvLookup lookup("127.0.0.1", server.port());
    // Starts with one record so that the empty list below proves the lookup cleared it.
    SrvRecordList records{SrvRecord{}};
    EXPECT_FALSE(lookup.GetSrvRecords("_amqps._tcp.example.test", records));
    EXPECT_TRUE(records.empty());
}

TEST(ResolvSrvLookupTest, AnUnknownNameFails) {
    kivtest::CapturingLogWriter log;
    TinyDnsServer server({}, 3);
    ResolvSrvLookup lookup("127.0.0.1", server.port());
    SrvRecordList records;
    EXPECT_FALSE(lookup.GetSrvRecords("_amqps._tcp.missing.test", records));
    EXPECT_TRUE(log.contains("GetSrvRecords - Error querying: '_amqps._tcp.missing.test', DNS_STATUS: "));
    EXPECT_TRUE(log.contains("GetSrvRecords (_amqps._tcp.missing.test) failed"));
}

TEST(ResolvSrvLookupTest, AMalformedRecordFailsTheLookup) {
    kivtest::CapturingLogWriter log;
    Answer broken{33, 60, 10, 5, 5671, "a.example.test", true};
    broken.truncated = true;
    // The good record comes first, so the empty result shows that one bad record also discards
    // those before it.
    TinyDnsServer server({{33, 60, 10, 5, 5671, "ok.example.test", false}, broken});
    ResolvSrvLookup lookup("127.0.0.1", server.port());
    SrvRecordList records;
    EXPECT_FALSE(lookup.GetSrvRecords("_amqps._tcp.example.test", records));
    EXPECT_TRUE(records.empty());
    EXPECT_TRUE(log.contains("GetSrvRecords - record: '_amqps._tcp.example.test' - exception"));
}

}  // namespace
