/*
 * Checks the AP_ message functions by building messages, comparing the texts they produce byte for
 * byte, and reading such texts back into fresh messages. Several tests start from
 * exampleMessage(), whose fields fix the expected strings. text() and dumpOf() turn buffers and
 * printed output into strings that can be compared. Null handles, null arguments and sizes at the
 * limit are exercised too, as the interface answers them with a null, a 0 or an error code.
 */
#include "messaging/api/MessageApi.h"

#include "tests/support/CapturingLogWriter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Releases through the API's own destroy function, also when a failed ASSERT leaves the test
// early.
struct AcarsDeleter {
    void operator()(AP_ACARSMsg* msg) const { AP_DestroyACARSMsg(msg); }
};
struct AmqpDeleter {
    void operator()(AP_AMQPMsg* msg) const { AP_DestroyAMQPMsg(msg); }
};
using AcarsPtr = std::unique_ptr<AP_ACARSMsg, AcarsDeleter>;
using AmqpPtr = std::unique_ptr<AP_AMQPMsg, AmqpDeleter>;

// The order of the two meta calls matters: the expected texts list username before cid. The full
// body of this message is 4-140-{"username":"pilot","cid":"C1"}ABC.
AcarsPtr exampleMessage() {
    AcarsPtr msg(AP_CreateACARSMsg());
    AP_ACARSSetContentType(msg.get(), '4');
    AP_ACARSSetMessageType(msg.get(), "40");
    AP_ACARSSetMeta(msg.get(), "username", "pilot");
    AP_ACARSSetMeta(msg.get(), "cid", "C1");
    AP_ACARSSetPayload(msg.get(), "ABC", 3);
    return msg;
}

// Goes by the buffer's size, so 0 bytes inside the data survive the comparison. A missing buffer
// becomes a readable marker, which makes the test fail with a message where a dereference would
// crash it.
std::string text(const AP_ByteBuffer* buffer) {
    return buffer == nullptr || buffer->data == nullptr ? std::string("<null>")
                                                        : std::string(buffer->data, static_cast<std::size_t>(buffer->size));
}

// Google Test allows one stdout capture at a time, so this must not be called while another
// capture is open.
std::string dumpOf(const AP_ACARSMsg* msg) {
    testing::internal::CaptureStdout();
    AP_DumpACARSMsg(msg);
    return testing::internal::GetCapturedStdout();
}

}  // namespace

// The digit after the first hyphen is one less than the length of the message type in both
// examples: "40" gives 140 and "6" gives 06. The returned texts are not freed here; they are
// copied into strings or compared at once.
TEST(MessageApiTest, BuildsBodies) {
    const AcarsPtr msg = exampleMessage();
    const std::string meta = "{\"username\":\"pilot\",\"cid\":\"C1\"}";
    ASSERT_NE(AP_ACARSGetBody(msg.get()), nullptr);
    EXPECT_EQ(std::string(AP_ACARSGetBody(msg.get())), "4-140-" + meta + "ABC");
    EXPECT_EQ(text(AP_ACARSGetBodyBinary(msg.get())), "4-140-" + meta + "ABC");
    EXPECT_EQ(text(AP_ACARSGetBodyShorterBinary(msg.get())), meta + "ABC");
    EXPECT_EQ(std::string(AP_ACARSGetBodyShorter(msg.get())), meta + "ABC");
    // The shorter form was built last, so this returns the text without "4-140-", not the longer
    // body built before it.
    EXPECT_EQ(std::string(AP_ACARSGetBodyInner(msg.get())), meta + "ABC") << "the last result is kept";
    // The prefix comes first in both calls. With 0 as the last argument "4-140-" follows it, with
    // 1 the meta text follows directly.
    EXPECT_EQ(text(AP_ACARSGetBodyInternalBinary(msg.get(), "PRE", 0)), "PRE4-140-" + meta + "ABC");
    EXPECT_EQ(std::string(AP_ACARSGetBodyInternal(msg.get(), "PRE", 1)), "PRE" + meta + "ABC");

    // The message type is the one field the body cannot do without. Once it is set, a message
    // without meta entries writes nothing for them, not even empty braces, so the payload follows
    // the hyphen.
    const AcarsPtr plain(AP_CreateACARSMsg());
    AP_ACARSSetContentType(plain.get(), '1');
    EXPECT_EQ(AP_ACARSGetBody(plain.get()), nullptr) << "no message type";
    AP_ACARSSetMessageType(plain.get(), "6");
    AP_ACARSSetPayload(plain.get(), "x", 1);
    EXPECT_EQ(std::string(AP_ACARSGetBody(plain.get())), "1-06-x");

    const AcarsPtr fresh(AP_CreateACARSMsg());
    AP_ACARSSetMessageType(fresh.get(), "6");
    // The explicit length 5 is needed because the expected text begins with a 0 byte, at which a
    // plain C string would end. No payload was set either, so the text stops after the hyphen.
    EXPECT_EQ(text(AP_ACARSGetBodyBinary(fresh.get())), std::string("\0-06-", 5)) << "a code never set is a 0 byte";
}

// After the name comes a 1, then the id as two upper-case hex digits: 0x0A gives 10A. Fragment 2
// of 3 adds 002003, while a fragment count of 1 adds nothing, whether the fragment id is 1 or 0.
TEST(MessageApiTest, BuildsFullTexts) {
    const AcarsPtr msg = exampleMessage();
    const std::string body = "4-140-{\"username\":\"pilot\",\"cid\":\"C1\"}ABC";
    EXPECT_EQ(std::string(AP_ACARSGetBodyFull(msg.get(), "Kiv", 0x0A, 1, 1)), "-  Kiv10A" + body);
    EXPECT_EQ(std::string(AP_ACARSGetBodyFull(msg.get(), "Kiv", 0xFF, 2, 3)), "-  Kiv1FF002003" + body);
    EXPECT_EQ(std::string(AP_ACARSGetBodyFull(msg.get(), "Kiv", 0xFF, 0, 1)), "-  Kiv1FF" + body);
    EXPECT_EQ(text(AP_ACARSGetBodyFullBinary(msg.get(), "Kiv", 1, 1, 2)), "-  Kiv101001002" + body);

    kivtest::CapturingLogWriter log(zuz::LOG_ERROR);
    EXPECT_EQ(AP_ACARSGetBodyFull(msg.get(), "Kiv", 1, -1, 1), nullptr);
    EXPECT_EQ(AP_ACARSGetBodyFullBinary(msg.get(), "Kiv", 1, 1, -2), nullptr);
    EXPECT_TRUE(log.contains("AP_ACARSGetBodyFullBinary(...): fragmentId or fragmentCount is negative"));
    EXPECT_EQ(AP_ACARSGetBodyFull(msg.get(), nullptr, 1, 1, 1), nullptr);
    // The fragment numbers are written in hex: 4095 is FFF and still fits, 4096 would be 1000 and
    // needs a fourth digit.
    EXPECT_EQ(AP_ACARSGetBodyFull(msg.get(), "Kiv", 1, 1, 4096), nullptr) << "three digits at most";
    EXPECT_EQ(AP_ACARSGetBodyFull(nullptr, "Kiv", 1, 1, 1), nullptr);
}

// The reader has to recognise both header forms by itself. With id 0x33, fragment 1 of 1 puts the
// body right after "-  Kiv133", while 2 of 3 puts 002003 in between. The pair 4095/4095 covers the
// largest numbers the writer accepts.
TEST(MessageApiTest, EveryFullTextReadsBack) {
    const AcarsPtr source = exampleMessage();
    struct Case {
        int fragmentId;
        int fragmentCount;
    };
    for (const Case c : {Case{1, 1}, Case{1, 3}, Case{2, 3}, Case{0, 0}, Case{4095, 4095}}) {
        const AP_ByteBuffer* full = AP_ACARSGetBodyFullBinary(source.get(), "Kiv", 0x33, c.fragmentId, c.fragmentCount);
        ASSERT_NE(full, nullptr);
        // A fresh target in each turn, so that no field can be left over from the case before.
        const AcarsPtr target(AP_CreateACARSMsg());
        EXPECT_EQ(AP_ACARSSetBodyWithFullMsgBinary(target.get(), full->data, full->size, "Kiv"), 0)
            << c.fragmentId << "/" << c.fragmentCount;
        EXPECT_EQ(AP_ACARSGetContentType(target.get()), '4');
        EXPECT_STREQ(AP_ACARSGetMessageType(target.get()), "40");
        EXPECT_STREQ(AP_ACARSGetMeta(target.get(), "cid"), "C1");
        EXPECT_EQ(std::string(AP_ACARSGetPayload(target.get())), "ABC");
        EXPECT_EQ(AP_ACARSGetMsgId(target.get()), 0) << "reading does not set the message id";
    }
}

TEST(MessageApiTest, ReadsBodies) {
    const AcarsPtr source = exampleMessage();
    const std::string body = AP_ACARSGetBody(source.get());

    const AcarsPtr target(AP_CreateACARSMsg());
    ASSERT_EQ(AP_ACARSSetBody(target.get(), body.c_str(), "Kiv"), 0);
    EXPECT_EQ(AP_ACARSGetContentType(target.get()), '4');
    EXPECT_STREQ(AP_ACARSGetMessageType(target.get()), "40");
    EXPECT_STREQ(AP_ACARSGetMeta(target.get(), "username"), "pilot");
    EXPECT_STREQ(AP_ACARSGetMeta(target.get(), "cid"), "C1");
    EXPECT_EQ(AP_ACARSGetPayloadSize(target.get()), 3);
    EXPECT_STREQ(AP_ACARSGetPayload(target.get()), "ABC");

    // Five header bytes, then a payload of five that starts with a 0 and ends with 0xFF, 10 in
    // all. Only the binary reader can take this, since a C string would end at the 0 and lose the
    // payload.
    const std::string binary("1-06-\0bin\xff", 10);
    const AcarsPtr bytes(AP_CreateACARSMsg());
    ASSERT_EQ(AP_ACARSSetBodyBinary(bytes.get(), binary.data(), static_cast<int64_t>(binary.size()), "Kiv"), 0);
    EXPECT_EQ(std::string(AP_ACARSGetPayload(bytes.get()), static_cast<std::size_t>(AP_ACARSGetPayloadSize(bytes.get()))),
              std::string("\0bin\xff", 5));
    EXPECT_EQ(AP_ACARSGetMeta(bytes.get(), "cid"), nullptr);

    // The results tell the cases apart: -1 for a null message, -2 for a null text, 1 for a text
    // that cannot be read or a null name. Here the type "40" is complete and only the hyphen that
    // closes it is missing.
    EXPECT_EQ(AP_ACARSSetBody(target.get(), "4-140", "Kiv"), 1) << "no second hyphen";
    EXPECT_EQ(AP_ACARSSetBody(target.get(), body.c_str(), nullptr), 1);
    EXPECT_EQ(AP_ACARSSetBody(nullptr, body.c_str(), "Kiv"), -1);
    EXPECT_EQ(AP_ACARSSetBody(target.get(), nullptr, "Kiv"), -2);
    // Message and text are both null, and the message is reported first.
    EXPECT_EQ(AP_ACARSSetBodyBinary(nullptr, nullptr, 0, "Kiv"), -1);
    EXPECT_EQ(AP_ACARSSetBodyWithFullMsg(target.get(), nullptr, "Kiv"), -2);
    // A 2 stands where the writer puts a 1 after the name; the rest has the usual form.
    EXPECT_EQ(AP_ACARSSetBodyWithFullMsg(target.get(), "-  Kiv2014-140-x", "Kiv"), 1);
    // A negative size counts as unreadable text, not as a missing one.
    EXPECT_EQ(AP_ACARSSetBodyWithFullMsgBinary(target.get(), "x", -5, "Kiv"), 1);
}

TEST(MessageApiTest, MetaEntries) {
    const AcarsPtr msg(AP_CreateACARSMsg());
    EXPECT_EQ(AP_ACARSGetMeta(msg.get(), "k"), nullptr);
    AP_ACARSSetMeta(msg.get(), nullptr, "v");
    const StringHashMap* noMeta = msg->meta;  // the record is packed: read the field, do not bind to it
    EXPECT_EQ(noMeta, nullptr) << "a NULL key does nothing";
    AP_ACARSSetMeta(msg.get(), "k", "one");
    AP_ACARSSetMeta(msg.get(), "K", "upper");
    AP_ACARSSetMeta(msg.get(), "k", "two");
    EXPECT_STREQ(AP_ACARSGetMeta(msg.get(), "k"), "two");
    EXPECT_STREQ(AP_ACARSGetMeta(msg.get(), "K"), "upper");
    EXPECT_EQ(AP_ACARSGetMeta(msg.get(), nullptr), nullptr);
    // The getter would not reveal a stale duplicate, so the list itself is counted. Three calls
    // leave two entries: the second value for "k" replaced the first, and "K" is a key of its own.
    int entries = 0;
    for (const StringHashMapEntry* e = msg->meta->first; e != nullptr; e = e->next) {
        ++entries;
    }
    EXPECT_EQ(entries, 2);

    // A null value does not take the entry out of the map. The getter then answers null just as
    // for an unknown key, and the dump skips the entry, but building a body still runs into it.
    AP_ACARSSetMeta(msg.get(), "k", nullptr);
    EXPECT_EQ(AP_ACARSGetMeta(msg.get(), "k"), nullptr);
    EXPECT_EQ(dumpOf(msg.get()), "contentType=0; messageId=0; Headers:K=upper; payload: <NULL>\n");
    // Set first, so that a missing message type cannot be the reason for the null body.
    AP_ACARSSetMessageType(msg.get(), "6");
    EXPECT_EQ(AP_ACARSGetBody(msg.get()), nullptr) << "an entry without value cannot be written";
}

// Only the way there and back is fixed here, not the escaped form in between. The payload check
// shows that the reader found the true end of the meta text in spite of the quotes inside it.
TEST(MessageApiTest, MetaWithQuotesSurvivesTheRoundTrip) {
    const AcarsPtr msg(AP_CreateACARSMsg());
    AP_ACARSSetContentType(msg.get(), '1');
    AP_ACARSSetMessageType(msg.get(), "6");
    AP_ACARSSetMeta(msg.get(), "na\"me", "back\\slash \"quoted\"\n");
    AP_ACARSSetPayload(msg.get(), "P", 1);
    const std::string body = AP_ACARSGetBody(msg.get());
    const AcarsPtr back(AP_CreateACARSMsg());
    ASSERT_EQ(AP_ACARSSetBody(back.get(), body.c_str(), "Kiv"), 0);
    EXPECT_STREQ(AP_ACARSGetMeta(back.get(), "na\"me"), "back\\slash \"quoted\"\n");
    EXPECT_STREQ(AP_ACARSGetPayload(back.get()), "P");
}

TEST(MessageApiTest, PayloadLimit) {
    const AcarsPtr msg(AP_CreateACARSMsg());
    // One byte over the limit, to be refused whole and not cut down to fit.
    std::vector<char> big(static_cast<std::size_t>(AP_MAX_BUFFER_SIZE) + 1, 'x');
    AP_ACARSSetPayload(msg.get(), big.data(), static_cast<int64_t>(big.size()));
    EXPECT_EQ(AP_ACARSGetPayloadSize(msg.get()), 0);
    EXPECT_EQ(AP_ACARSGetPayload(msg.get()), nullptr);
    AP_ACARSSetPayload(msg.get(), big.data(), AP_MAX_BUFFER_SIZE);
    EXPECT_EQ(AP_ACARSGetPayloadSize(msg.get()), AP_MAX_BUFFER_SIZE);
    // The payload is followed by a terminator that the size does not count, even at the limit. The
    // source holds an x at this index, so the 0 must come from the setter.
    EXPECT_EQ(AP_ACARSGetPayload(msg.get())[AP_MAX_BUFFER_SIZE], '\0');
    // Null data clears the payload stored before, whatever size is given with it.
    AP_ACARSSetPayload(msg.get(), nullptr, 5);
    EXPECT_EQ(AP_ACARSGetPayloadSize(msg.get()), 0);
    AP_ACARSSetPayload(msg.get(), "abc", -1);
    EXPECT_EQ(AP_ACARSGetPayloadSize(msg.get()), 0);

    AP_ACARSSetBodyInner(msg.get(), "inner", 5);
    EXPECT_STREQ(AP_ACARSGetBodyInner(msg.get()), "inner");
    // EXPECT_EQ takes its arguments by reference, so the field is copied to a local first, as in
    // MetaEntries.
    const int32_t innerSize = AP_ACARSGetBodyInnerBinary(msg.get())->size;
    EXPECT_EQ(innerSize, 5);
}

TEST(MessageApiTest, TextFieldsAndNullHandles) {
    const AcarsPtr msg(AP_CreateACARSMsg());
    struct Field {
        const char* (*get)(const AP_ACARSMsg*);
        void (*set)(AP_ACARSMsg*, const char*);
    };
    // The table runs the same steps over getter and setter pairs, so a new text field needs only
    // one more entry.
    for (const Field f : {Field{AP_ACARSGetSMI, AP_ACARSSetSMI}, Field{AP_ACARSGetTailNumber, AP_ACARSSetTailNumber},
                          Field{AP_ACARSGetMessageType, AP_ACARSSetMessageType},
                          Field{AP_ACARSGetAcarsAddress, AP_ACARSSetAcarsAddress}}) {
        EXPECT_EQ(f.get(msg.get()), nullptr);
        f.set(msg.get(), "value");
        EXPECT_STREQ(f.get(msg.get()), "value");
        // The argument points to the text the field holds now. A setter that released the old text
        // before copying the new one would read freed memory here.
        f.set(msg.get(), f.get(msg.get()));
        EXPECT_STREQ(f.get(msg.get()), "value") << "setting a field from itself";
        f.set(msg.get(), nullptr);
        EXPECT_EQ(f.get(msg.get()), nullptr);
        f.set(nullptr, "ignored");
        EXPECT_EQ(f.get(nullptr), nullptr);
    }
    AP_ACARSSetMsgId(msg.get(), 200);
    EXPECT_EQ(AP_ACARSGetMsgId(msg.get()), 200);
    EXPECT_EQ(AP_ACARSGetMsgId(nullptr), 0);
    EXPECT_EQ(AP_ACARSGetContentType(nullptr), 0);
    EXPECT_EQ(AP_ACARSGetPayload(nullptr), nullptr);
    EXPECT_EQ(AP_ACARSGetPayloadSize(nullptr), 0);
    EXPECT_EQ(AP_ACARSGetBodyInner(nullptr), nullptr);
    EXPECT_EQ(AP_ACARSGetBodyInnerBinary(nullptr), nullptr);
    EXPECT_EQ(AP_ACARSGetMeta(nullptr, "k"), nullptr);
    EXPECT_EQ(AP_ACARSGetBody(nullptr), nullptr);
    EXPECT_EQ(AP_ACARSGetBodyShorterBinary(nullptr), nullptr);
    EXPECT_EQ(AP_ACARSGetBodyInternal(nullptr, "p", 0), nullptr);
    // These calls return nothing to compare; the test passes if they leave a null message alone
    // without crashing.
    AP_ACARSSetMeta(nullptr, "k", "v");
    AP_ACARSSetPayload(nullptr, "x", 1);
    AP_ACARSSetMsgId(nullptr, 1);
    AP_ACARSSetContentType(nullptr, '1');
    AP_ACARSSetBodyInner(nullptr, "x", 1);
    AP_DestroyACARSMsg(nullptr);
    EXPECT_EQ(dumpOf(nullptr), "");

    const AmqpPtr amqp(AP_CreateAMQPMsg());
    struct AmqpField {
        const char* (*get)(const AP_AMQPMsg*);
        void (*set)(AP_AMQPMsg*, const char*);
    };
    for (const AmqpField f :
         {AmqpField{AP_AMQPGetExchange, AP_AMQPSetExchange}, AmqpField{AP_AMQPGetRK, AP_AMQPSetRK},
          AmqpField{AP_AMQPGetUserId, AP_AMQPSetUserId}, AmqpField{AP_AMQPGetType, AP_AMQPSetType},
          AmqpField{AP_AMQPGetReplyTo, AP_AMQPSetReplyTo}, AmqpField{AP_AMQPGetCorrelationId, AP_AMQPSetCorrelationId},
          AmqpField{AP_AMQPGetContentType, AP_AMQPSetContentType},
          AmqpField{AP_AMQPGetExpiration, AP_AMQPSetExpiration}}) {
        EXPECT_EQ(f.get(amqp.get()), nullptr);
        f.set(amqp.get(), "v");
        EXPECT_STREQ(f.get(amqp.get()), "v");
        f.set(amqp.get(), nullptr);
        EXPECT_EQ(f.get(amqp.get()), nullptr);
        f.set(nullptr, "v");
        EXPECT_EQ(f.get(nullptr), nullptr);
    }
    // Headers follow the same rule as meta entries: a second call with the same key replaces the
    // value.
    AP_AMQPSetHeader(amqp.get(), "h", "1");
    AP_AMQPSetHeader(amqp.get(), "h", "2");
    EXPECT_STREQ(AP_AMQPGetHeader(amqp.get(), "h"), "2");
    EXPECT_EQ(AP_AMQPGetHeader(nullptr, "h"), nullptr);
    AP_AMQPSetPayload(amqp.get(), "data", 4);
    EXPECT_STREQ(AP_AMQPGetPayload(amqp.get()), "data");
    EXPECT_EQ(AP_AMQPGetPayloadSize(amqp.get()), 4);
    EXPECT_EQ(AP_AMQPGetPayload(nullptr), nullptr);
    EXPECT_EQ(AP_AMQPGetPayloadSize(nullptr), 0);
    AP_DestroyAMQPMsg(nullptr);
}

TEST(MessageApiTest, Dumps) {
    const AcarsPtr msg = exampleMessage();
    AP_ACARSSetMsgId(msg.get(), 7);
    AP_ACARSSetSMI(msg.get(), "FML");
    AP_ACARSSetTailNumber(msg.get(), "N1");
    // Seven bytes: 2, space, a, CR, LF, 3 and 0xC3. The dump names the control characters and the
    // space, and shows 0xC3 as two hex digits. The content type is printed as a number, so '4'
    // appears as 52.
    AP_ACARSSetPayload(msg.get(), "\x02 a\r\n\x03\xc3", 7);
    EXPECT_EQ(dumpOf(msg.get()),
              "messageType=40; contentType=52; messageId=7; smi=FML; tailNumber=N1; "
              "Headers:username=pilot; cid=C1; payload: size=7; data=\"<STX><space>a<CR><LF><ETX><C3>\"\n");

    std::string large(150, 'z');
    AP_ACARSSetPayload(msg.get(), large.data(), 150);
    const std::string dump = dumpOf(msg.get());
    // The quote and line end right after the hundredth z show that nothing beyond it is listed,
    // while size still gives the full 150.
    EXPECT_NE(dump.find("payload: large data (size=150, first 100 bytes listed) data=\"" + std::string(100, 'z') + "\"\n"),
              std::string::npos)
        << dump;

    const AmqpPtr amqp(AP_CreateAMQPMsg());
    AP_AMQPSetType(amqp.get(), "6");
    AP_AMQPSetRK(amqp.get(), "rk");
    AP_AMQPSetUserId(amqp.get(), "u");
    testing::internal::CaptureStdout();
    AP_DumpAMQPMsg(amqp.get());
    // Inside the same capture, so any output for a null message would spoil the comparison below.
    AP_DumpAMQPMsg(nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "type=6; routingKey=rk; userId=u; payload: <NULL>\n");
}

TEST(MessageApiTest, StringMaps) {
    StringHashMap* map = AP_HashMapCreate();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->first, nullptr);
    std::string text = "x";
    // An empty map is answered like a null one: false, with the text untouched.
    EXPECT_FALSE(AP_FillHashMapStr(map, text));
    EXPECT_FALSE(AP_FillHashMapStr(nullptr, text));
    EXPECT_EQ(text, "x");

    // Linked by hand, because this test needs an entry without a value in second place.
    map->first = AP_HashMapCreateEntry("a", "1");
    map->first->next = AP_HashMapCreateEntry("b", nullptr);
    // The map is appended to what the text already holds, and a failure does not undo it. A caller
    // that gets false must discard the text, as the clear() below does.
    EXPECT_FALSE(AP_FillHashMapStr(map, text));
    EXPECT_EQ(text, "x{\"a\":\"1\"") << "what was written before the bad entry stays";
    text.clear();
    std::free(map->first->next->value);
    // Two bytes for "2" and its terminator. malloc matches the std::free this test uses on such
    // memory.
    map->first->next->value = static_cast<char*>(std::malloc(2));
    std::strcpy(map->first->next->value, "2");
    EXPECT_TRUE(AP_FillHashMapStr(map, text));
    EXPECT_EQ(text, "{\"a\":\"1\",\"b\":\"2\"}");

    // Never linked into the map, so destroying the map would not release it. Key and value are
    // null, which leaves only the entry itself to free.
    StringHashMapEntry* unlinked = AP_HashMapCreateEntry(nullptr, nullptr);
    ASSERT_NE(unlinked, nullptr);
    EXPECT_EQ(unlinked->key, nullptr);
    std::free(unlinked);

    // Takes the address of the pointer so that it can be set to null, which makes the second call
    // harmless.
    AP_HashMapDestroy(&map);
    EXPECT_EQ(map, nullptr);
    AP_HashMapDestroy(&map);
    AP_HashMapDestroy(nullptr);
}
