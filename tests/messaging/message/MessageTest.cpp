/*
 * Fixes what a Message holds after construction, what its payload accessor gives back and how its
 * text dump reads. A copy shares its metadata with its source, so a header written through one
 * shows in the other. The dumps are compared as text, including the addresses of the metadata,
 * which a helper prints by stream; the payload is shown only on request and below a length limit.
 */
#include "messaging/message/Message.h"

#include <gtest/gtest.h>

#include <sstream>

namespace zuz::com {
namespace messagetest {
namespace {

// How a pointer is printed is up to the standard library, null included, so the expected text is
// made here and not written out.
std::string address(const void* p) {
    std::ostringstream out;
    out << p;
    return out.str();
}

TEST(MessageTest, ConstructionAndCopiesShareMetaData) {
    const Message empty;
    EXPECT_EQ(empty.mMessageType, 0);
    EXPECT_TRUE(empty.mPayload.empty());
    EXPECT_FALSE(empty.mIsResponse);
    EXPECT_EQ(empty.mMetaData, nullptr);

    // Held by the message's smart pointer from the constructor on; the raw pointer is kept for the
    // comparisons and must not be deleted here.
    auto* meta = new Message::AbstractMetaData;
    EXPECT_EQ(meta->mContentType, 10000);
    EXPECT_FALSE(meta->mTrySendOnly);
    Message source(6, "payload", meta, true);
    EXPECT_EQ(source.getPayloadText(), "payload");
    EXPECT_TRUE(source.mCorrelationId.empty());
    EXPECT_EQ(source.mRequestMetaData, nullptr);

    const Message copy = source;
    copy.mMetaData->mHeaders["k"] = "v";
    EXPECT_EQ(source.mMetaData->mHeaders.at("k"), "v");
    EXPECT_EQ(copy.mMetaData.get(), meta);
}

TEST(MessageTest, PayloadString) {
    // Filled beforehand to show that a failing call empties it.
    std::string out = "old";
    EXPECT_FALSE(Message().getPayloadString(out));
    EXPECT_TRUE(out.empty());
    // The length is passed on its own, as a zero byte would end a C string after the a.
    const char raw[] = {'a', '\0', 'b'};
    const Message zeros(1, raw, sizeof raw, nullptr, false);
    EXPECT_TRUE(zeros.getPayloadString(out));
    EXPECT_EQ(out, std::string(raw, 3));
}

TEST(MessageTest, DumpWithoutMetaData) {
    Message m(6, "a\nb", nullptr, false);
    m.mCorrelationId = "20261210T210904_0001";
    const std::string null = address(nullptr);
    EXPECT_EQ(m.toString(true), "Message[request]:  \"a\nb\"\n"
                                "  Data length:   \"3\"\n"
                                "  CorrelationId: \"20261210T210904_0001\"\n"
                                "  MessageType:   \"6\"\n"
                                "  Meta Data:     \"" + null + "\"\n"
                                "  Req Meta Data: \"" + null + "\"\n");
    // Without the payload its line break is missing too, so the first field follows on the
    // header's line.
    EXPECT_EQ(m.toString(false).substr(0, 40), "Message[request]:    Data length:   \"3\"\n");
}

TEST(MessageTest, DumpWithMetaData) {
    auto* meta = new Message::AbstractMetaData;
    meta->mUserId = "user";
    // Given as b, a and dumped as a, b: the headers are sorted by key.
    meta->mHeaders = {{"b", "2"}, {"a", "1"}};
    Message m(-3, "", meta, true);
    m.mRequestMetaData = std::make_shared<Message::AbstractMetaData>();
    EXPECT_EQ(m.toString(false), "Message[response]:   Data length:   \"0\"\n"
                                 "  CorrelationId: \"\"\n"
                                 "  MessageType:   \"-3\"\n"
                                 "  Meta Data:     \"" + address(meta) + "\"\n"
                                 "    User Id:     \"user\"\n"
                                 "    headers:\n"
                                 "      a = 1\n"
                                 "      b = 2\n"
                                 "  Req Meta Data: \"" + address(m.mRequestMetaData.get()) + "\"\n"
                                 "    User Id:     \"\"\n"
                                 "    headers:\n"
                                 "       EMPTY \n");
}

TEST(MessageTest, LongPayloadsAreNotDumped) {
    EXPECT_NE(Message(1, std::string(999, 'x'), nullptr, false).toString(true).find(std::string(999, 'x')),
              std::string::npos);
    // 999 characters are shown, 1000 are replaced by their count.
    const std::string dump = Message(1, std::string(1000, 'x'), nullptr, false).toString(true);
    EXPECT_EQ(dump.find("xxx"), std::string::npos);
    EXPECT_NE(dump.find("Message[request]:  very long message (1000) bytes\n  Data length:   \"1000\""),
              std::string::npos);
}

}  // namespace
}  // namespace messagetest
}  // namespace zuz::com
