/*
 * Checks how PublicationLedger matches acknowledgements, returns, replies and timeouts to the
 * publications they concern. Tags count from one in the order of add and skip calls, like the
 * broker's delivery tags on a channel. Settling, expiring, answering and taking all remove the
 * entries they give back, so no publication is reported twice; a return only marks its entry.
 */
#include "messaging/amqp/PublicationLedger.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zuz::com {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A fixed start keeps the tests independent of real time, and the hour keeps it clear of the
// clock's zero point.
const Clock::time_point T0 = Clock::time_point() + 1h;

// The first flag says that the publication is a request awaiting a reply; the reply test passes
// false there for a response.
UnconfirmedPublication publication(const std::string& id, Clock::time_point sentAt = T0) {
    return UnconfirmedPublication{id, "Type", true, false, sentAt};
}

// A returned publication gets a "!" after its id, so one comparison checks ids, order and marks.
std::vector<std::string> ids(const PublicationLedger::Entries& entries) {
    std::vector<std::string> out;
    for (const auto& entry : entries) out.push_back(entry.correlationId + (entry.returned ? "!" : ""));
    return out;
}

/// Fills an empty ledger with tags 1 a, 2 skipped, 3 c, 4 d, 5 e.
void addFiveTags(PublicationLedger& ledger) {
    ledger.add(publication("a"));
    ledger.skip();
    ledger.add(publication("c"));
    ledger.add(publication("d"));
    ledger.add(publication("e"));
}

// The count left is out of the four entries of addFiveTags, as the skipped tag holds none.
struct SettleCase {
    const char* name;
    std::uint64_t tag;
    bool multiple;
    std::vector<std::string> settled;
    std::size_t left;
};

// Tag 4 with multiple covers tags 1 to 4 and so settles a, c and d, leaving e. Tag 2 with multiple
// settles only a, because tag 2 itself was skipped.
TEST(PublicationLedgerTest, AcknowledgementsSettleByTheBrokersNumbering) {
    const std::vector<SettleCase> cases = {
        {"one", 3, false, {"c"}, 3},
        {"up to a tag", 4, true, {"a", "c", "d"}, 1},
        {"the skipped tag settles nothing", 2, false, {}, 4},
        {"up to the skipped tag", 2, true, {"a"}, 3},
        {"a tag never used", 9, false, {}, 4},
        {"all", 5, true, {"a", "c", "d", "e"}, 0},
    };
    for (const SettleCase& c : cases) {
        PublicationLedger ledger;
        addFiveTags(ledger);
        EXPECT_EQ(ids(ledger.settle(c.tag, c.multiple)), c.settled) << c.name;
        EXPECT_EQ(ledger.size(), c.left) << c.name;
    }
}

TEST(PublicationLedgerTest, ASettledTagIsNotSettledAgain) {
    PublicationLedger ledger;
    addFiveTags(ledger);
    EXPECT_EQ(ids(ledger.settle(3, false)), (std::vector<std::string>{"c"}));
    EXPECT_TRUE(ledger.settle(3, false).empty());
    // Tag 3 was settled before, so the range up to 4 yields only tags 1 and 4.
    EXPECT_EQ(ids(ledger.settle(4, true)), (std::vector<std::string>{"a", "d"}));
}

TEST(PublicationLedgerTest, AReturnMarksTheOldestUnmarkedPublicationOfItsId) {
    PublicationLedger ledger;
    ledger.add(publication("x"));
    ledger.add(publication("y"));
    ledger.add(publication("x"));
    // The id x has tags 1 and 3. The first return marks tag 1, the second tag 3, and a third finds
    // nothing left to mark.
    EXPECT_TRUE(ledger.markReturned("x"));
    EXPECT_TRUE(ledger.markReturned("x"));
    EXPECT_FALSE(ledger.markReturned("x"));
    EXPECT_FALSE(ledger.markReturned("unknown"));
    // Marked entries stay in the ledger until an acknowledgement settles them.
    EXPECT_EQ(ids(ledger.settle(3, true)), (std::vector<std::string>{"x!", "y", "x!"}));
}

TEST(PublicationLedgerTest, OverduePublicationsAreTakenOldestFirst) {
    PublicationLedger ledger;
    ledger.add(publication("old", T0));
    ledger.add(publication("older tag, same time", T0));
    ledger.add(publication("new", T0 + 10s));
    EXPECT_TRUE(ledger.takeSentBefore(T0).empty());
    // The limit is exclusive: entries sent at T0 are not before T0, but they are before T0 + 1s.
    EXPECT_EQ(ids(ledger.takeSentBefore(T0 + 1s)), (std::vector<std::string>{"old", "older tag, same time"}));
    EXPECT_EQ(ledger.size(), 1u);
    // The overdue are gone: a late acknowledgement of them settles nothing.
    EXPECT_TRUE(ledger.settle(2, true).empty());
    // Removing tags 1 and 2 does not renumber the rest; this entry keeps tag 3.
    EXPECT_EQ(ids(ledger.settle(3, false)), (std::vector<std::string>{"new"}));
}

TEST(PublicationLedgerTest, AReplySettlesItsRequestOnceAndNothingElse) {
    PublicationLedger ledger;
    ledger.add(publication("asked"));
    ledger.add(UnconfirmedPublication{"answered", "Reply", false, false, T0});
    ledger.add(publication("other"));
    EXPECT_EQ(ids(ledger.takeRequest("asked")), (std::vector<std::string>{"asked"}));
    EXPECT_TRUE(ledger.takeRequest("asked").empty());
    EXPECT_TRUE(ledger.takeRequest("answered").empty()) << "a response of ours awaits no reply";
    EXPECT_TRUE(ledger.takeRequest("unknown").empty());
    // Its acknowledgement, when it comes after the reply, settles nothing more.
    EXPECT_EQ(ids(ledger.settle(3, true)), (std::vector<std::string>{"answered", "other"}));
}

TEST(PublicationLedgerTest, ANewChannelNumbersFromOneAgain) {
    PublicationLedger ledger;
    addFiveTags(ledger);
    // Taking everything also restarts the numbering. Without that the next publication would get
    // tag 6, and the new channel's acknowledgement of tag 1 would find nothing.
    EXPECT_EQ(ids(ledger.takeAll()), (std::vector<std::string>{"a", "c", "d", "e"}));
    EXPECT_EQ(ledger.size(), 0u);
    ledger.add(publication("first on the new channel"));
    EXPECT_EQ(ids(ledger.settle(1, false)), (std::vector<std::string>{"first on the new channel"}));
}

}  // namespace
}  // namespace zuz::com
