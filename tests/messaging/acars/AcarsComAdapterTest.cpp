/*
 * Drives the ACARS adapter from publishing to delivery, mostly with two adapters joined by
 * loopback services. A published message gets a correlation id if it has none, then a meta block
 * is put before its payload and the body is cut into texts, with a wait for a status between them.
 * The receiving adapter joins the texts, checks the user and hands the message to its delegate.
 * This happens on other threads, so the tests wait for texts, messages or log lines before they
 * check results. The message id counter is static, so tests compare with its value instead of
 * assuming a start.
 */
#include "messaging/acars/AcarsComAdapter.h"
#include "messaging/acars/AcarsHelper.h"
#include "messaging/acars/STAPACARSService.h"
#include "messaging/coding/ContentCoding.h"
#include "tests/messaging/acars/LoopbackAcarsService.h"

#include "PeltoCore/PeltoSer/include/Any.h"
#include "framework/notifications/NotificationManager.h"
#include "tests/support/CapturingLogWriter.h"
#include "tests/support/Eventually.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

using zuz::com::AcarsComAdapter;
using zuz::com::Message;
using namespace std::chrono_literals;

namespace {

/// Two adapters joined by loopback ACARS services: what one sends, the other receives.
struct Link {
    zuz::NotificationManager sideA;
    zuz::NotificationManager sideB;
    // The managers are passed crosswise: what goes out through serviceA has to arrive on sideB,
    // where adapterB listens, and the other way round.
    kivtest::acars::LoopbackAcarsService serviceA{&sideA, &sideB};
    kivtest::acars::LoopbackAcarsService serviceB{&sideB, &sideA};
    kivtest::acars::RecordingDelegate delegateA;
    kivtest::acars::RecordingDelegate delegateB;
    // The adapters are declared last and so destroyed first, while the managers, services and
    // delegates they were given pointers to still exist.
    AcarsComAdapter adapterA;
    AcarsComAdapter adapterB;

    explicit Link(zuz::ServiceProperties properties = defaults()) {
        wire(adapterA, sideA, serviceA, delegateA);
        wire(adapterB, sideB, serviceB, delegateB);
        adapterA.reconnectWith("pilot", "ignored");
        adapterB.reconnectWith("pilot", "ignored");
        // Activation connects unless told otherwise, so the wiring and the user id are in place
        // before it. The pointer is to the constructor's own parameter, which is gone once the
        // constructor ends.
        adapterA.activate(&properties);
        adapterB.activate(&properties);
    }

    static zuz::ServiceProperties defaults() {
        // The interval is in milliseconds. Without it the adapter would wait up to 30 minutes for
        // a status that does not come.
        return {{"WaitResponseInterval", 2000}, {"fragmentSize", 50}};
    }

    static void wire(AcarsComAdapter& adapter, zuz::NotificationManager& side, kivtest::acars::LoopbackAcarsService& service,
                     kivtest::acars::RecordingDelegate& delegate) {
        adapter.setNotificationManager(&side);
        adapter.setAcarsService(&service);
        adapter.setComAdapterDelegate(&delegate);
    }
};

// Headers given here travel in the meta block, next to the "username" and "cid" entries that the
// adapter adds.
Message request(int type, const std::string& payload, std::map<std::string, std::string> headers = {}) {
    auto* meta = new Message::AbstractMetaData();
    meta->mHeaders = std::move(headers);
    return Message(type, payload, meta, false);
}

std::string messageIdOf(const std::string& text) {
    // The start mark "-  " takes three characters, the application type three and the version one,
    // so the id is at 7 and 8: "-  Kiv1E11-16-" gives "E1". A text shorter than seven characters
    // makes substr throw.
    return text.substr(7, 2);
}

std::string payloadOf(std::size_t length) {
    std::string text;
    for (std::size_t i = 0; i < length; ++i) {
        // The letters run from A to Z and start again, so index 25 is Z and 26 is A. A lost
        // fragment or two swapped neighbours show up in the joined text, and a long payload
        // compresses well.
        text += static_cast<char>('A' + i % 26);
    }
    return text;
}

}  // namespace

TEST(AcarsComAdapterTest, ConnectedNeedsServiceUserAndThreads) {
    zuz::STAPACARSService standAlone;
    kivtest::acars::LoopbackAcarsService service(nullptr);
    AcarsComAdapter adapter;
    EXPECT_FALSE(adapter.isConnected());

    adapter.setAcarsService(&standAlone);
    adapter.reconnectWith("pilot", "");
    adapter.Connect();
    EXPECT_FALSE(adapter.isConnected()) << "the stand-alone service is never connected";

    adapter.setAcarsService(&service);
    // Connect ran while the stand-alone service was set. No second call is needed, because
    // isConnected asks the service that is set now.
    EXPECT_TRUE(adapter.isConnected());
    adapter.reconnectWith("", "");
    EXPECT_FALSE(adapter.isConnected()) << "a user id is required by default";
    adapter.reconnectWith("pilot", "");
    adapter.Disconnect();
    EXPECT_FALSE(adapter.isConnected());
    // A second Disconnect in a row does no harm, and Connect still works after it.
    adapter.Disconnect();
    adapter.Connect();
    EXPECT_TRUE(adapter.isConnected());

    const zuz::ServiceProperties optional{{"mandatoryUserId", false}, {"connectOnActivate", false}};
    AcarsComAdapter relaxed;
    relaxed.setAcarsService(&service);
    relaxed.activate(&optional);
    EXPECT_FALSE(relaxed.isConnected()) << "threads not started";
    relaxed.Connect();
    EXPECT_TRUE(relaxed.isConnected()) << "no user id needed";
}

TEST(AcarsComAdapterTest, FixedAnswers) {
    AcarsComAdapter adapter;
    EXPECT_EQ(adapter.defaultUserId(), "ACARS");
    // No user has been given through reconnectWith, so the default name is answered.
    EXPECT_EQ(adapter.userId(), "ACARS");
    EXPECT_DOUBLE_EQ(adapter.responseTimeoutSeconds(), 600.0);
    const Message message(6, std::string("abc"), nullptr, false);
    EXPECT_EQ(adapter.describeMessage(message), message.toString(true));
}

TEST(AcarsComAdapterTest, OneFragmentMessageEndToEnd) {
    // A fragment size of 0 turns splitting off, so the whole message has to go out as one text.
    Link link({{"WaitResponseInterval", 2000}, {"fragmentSize", 0}});
    Message sent = request(6, "{\"x\":1}", {{"h", "v"}});
    link.adapterA.PublishMessage(sent);
    EXPECT_FALSE(sent.mCorrelationId.empty());

    ASSERT_TRUE(link.delegateB.waitForMessages(1));
    const auto texts = link.serviceA.texts();
    ASSERT_EQ(texts.size(), 1u);
    // After the id come content code 1, a hyphen, meta flag 1, type 6 and a hyphen, and then the
    // meta block opens. The text has no fragment number or count, as it is the only one.
    EXPECT_EQ(texts[0].substr(0, 15), "-  Kiv1" + messageIdOf(texts[0]) + "1-16-{");
    const Message received = link.delegateB.messages()[0];
    EXPECT_EQ(received.mMessageType, 6);
    // This payload starts with a brace as well and follows the meta block directly, so the
    // receiver has to stop at the end of the first object.
    EXPECT_EQ(received.getPayloadText(), "{\"x\":1}");
    EXPECT_EQ(received.mCorrelationId, sent.mCorrelationId);
    EXPECT_FALSE(received.mIsResponse);
    ASSERT_TRUE(received.mMetaData);
    EXPECT_EQ(received.mMetaData->mUserId, "pilot");
    EXPECT_EQ(received.mMetaData->mContentType, 10001);
    EXPECT_EQ(received.mMetaData->mHeaders.at("h"), "v");
    EXPECT_EQ(received.mMetaData->mHeaders.at("username"), "pilot");
}

TEST(AcarsComAdapterTest, AnIdGivenByTheSenderStaysAndItsReplyCarriesItBack) {
    Link link({{"WaitResponseInterval", 2000}, {"fragmentSize", 0}});
    Message sent = request(11, "{\"AiracDescriptor\":{}}");
    sent.mCorrelationId = "20261217T120000_0042";
    link.adapterA.PublishMessage(sent);
    EXPECT_EQ(sent.mCorrelationId, "20261217T120000_0042") << "the sender tells its reply by it";
    ASSERT_TRUE(link.delegateB.waitForMessages(1));
    EXPECT_EQ(link.delegateB.messages()[0].mCorrelationId, sent.mCorrelationId);

    // The ground answers with the request's id, as its "cid".
    Message reply(12, std::string("\x01"), nullptr, true);
    reply.mCorrelationId = link.delegateB.messages()[0].mCorrelationId;
    // The reply has no metadata of its own. It still passes adapterA's user check, so the username
    // must have been added on sending.
    link.adapterB.PublishMessage(reply);
    ASSERT_TRUE(link.delegateA.waitForMessages(1));
    EXPECT_EQ(link.delegateA.messages()[0].mCorrelationId, sent.mCorrelationId);
}

TEST(AcarsComAdapterTest, ManyFragmentMessageEndToEnd) {
    Link link({{"WaitResponseInterval", 2000}, {"fragmentSize", 50}, {"defaultContentType", "application/x-zlib-base85"}});
    const std::string payload = payloadOf(3000);
    Message sent = request(40, payload);
    // Read before publishing, since this is the id the next message will take. Any test that ran
    // earlier in the process has moved the counter on.
    const auto firstId = AcarsComAdapter::currentMessageId();
    link.adapterA.PublishMessage(sent);
    Message second = request(41, "short");
    link.adapterA.PublishMessage(second);

    ASSERT_TRUE(link.delegateB.waitForMessages(2));
    const auto texts = link.serviceA.texts();
    ASSERT_GT(texts.size(), 3u);
    for (const std::string& text : texts) {
        EXPECT_LE(text.size(), 50u);
    }
    // A first fragment has its number and the fragment count, three digits each, after the id.
    // They fill positions 9 to 14, so the content code is at 15.
    EXPECT_EQ(texts[0].substr(15, 6), "4-140-") << "zlib-base85 travels with code 4";
    EXPECT_EQ(messageIdOf(texts[0]), zuz::com::AcarsHelper::convertToHexString(firstId, 2));
    EXPECT_EQ(messageIdOf(texts.back()),
              zuz::com::AcarsHelper::convertToHexString(static_cast<std::uint8_t>(firstId + 1), 2));

    const auto messages = link.delegateB.messages();
    EXPECT_EQ(messages[0].getPayloadText(), payload);
    EXPECT_EQ(messages[0].mMessageType, 40);
    EXPECT_EQ(messages[0].mCorrelationId, sent.mCorrelationId);
    EXPECT_EQ(messages[0].mMetaData->mContentType, 10006);
    EXPECT_EQ(messages[1].getPayloadText(), "short");
}

TEST(AcarsComAdapterTest, EmptyUserIdDropsMessagesUntilOneIsGiven) {
    kivtest::CapturingLogWriter log(zuz::LOG_WARN);
    Link link({{"WaitResponseInterval", 2000}, {"fragmentSize", 0}});
    link.adapterA.reconnectWith("", "");
    const auto idBefore = AcarsComAdapter::currentMessageId();
    Message dropped = request(6, "dropped");
    link.adapterA.PublishMessage(dropped);
    // The message is handled on another thread. Giving a user id before the skip is logged could
    // let this message go out under the new name.
    ASSERT_TRUE(kivtest::eventually([&] { return log.contains("publishing skipped"); }));
    link.adapterA.reconnectWith("crew1", "");
    // The receiver needs the same user, or its own check would drop the message.
    link.adapterB.reconnectWith("crew1", "");
    Message sent = request(6, "sent");
    link.adapterA.PublishMessage(sent);
    ASSERT_TRUE(link.delegateB.waitForMessages(1));
    const auto texts = link.serviceA.texts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NE(texts[0].find("\"username\":\"crew1\""), std::string::npos);
    EXPECT_NE(texts[0].find("\"cid\":\"" + sent.mCorrelationId + "\""), std::string::npos);
    EXPECT_EQ(messageIdOf(texts[0]), zuz::com::AcarsHelper::convertToHexString(idBefore, 2))
        << "a dropped message takes no id";
    EXPECT_EQ(link.delegateB.messages().size(), 1u);
}

TEST(AcarsComAdapterTest, UnknownContentTypeSendsNothing) {
    Link link({{"WaitResponseInterval", 2000}, {"defaultContentType", "text/unknown"}});
    // A name that is not known reads as 10000, for which no text goes out.
    EXPECT_EQ(link.adapterA.defaultContentType(), 10000);
    Message message = request(6, "payload");
    link.adapterA.PublishMessage(message);
    // Disconnecting before the check makes the empty list final; without it the list might only be
    // empty because sending had not begun.
    link.adapterA.Disconnect();
    EXPECT_TRUE(link.serviceA.texts().empty());
}

TEST(AcarsComAdapterTest, RefusedStatusStopsTheRestOfTheMessage) {
    // The comparison is exact, so "ack" in lower case counts as a refusal just like "NACK".
    for (const char* status : {"NACK", "BUSY", "ack"}) {
        Link link;
        link.serviceA.setStatuses({status});
        Message message = request(40, payloadOf(200));
        link.adapterA.PublishMessage(message);
        Message next = request(41, "next");
        link.adapterA.PublishMessage(next);
        ASSERT_TRUE(link.delegateB.waitForMessages(1));
        const auto texts = link.serviceA.texts();
        ASSERT_GE(texts.size(), 2u) << status;
        // Only the first text may carry the first message's id. Later texts belong to the next
        // message, which shows that a refusal ends one message and not the sending.
        for (std::size_t i = 1; i < texts.size(); ++i) {
            EXPECT_NE(messageIdOf(texts[i]), messageIdOf(texts[0])) << status;
        }
        EXPECT_EQ(link.delegateB.messages()[0].getPayloadText(), "next");
    }
}

TEST(AcarsComAdapterTest, RefusedTextStopsTheRestOfTheMessage) {
    Link link;
    link.serviceA.setAcceptLimit(1);
    Message message = request(40, payloadOf(200));
    link.adapterA.PublishMessage(message);
    // The second text is refused but still recorded. The payload would need at least six texts, so
    // a final count of two shows that nothing followed the refusal.
    ASSERT_TRUE(link.serviceA.waitForTexts(2));
    link.adapterA.Disconnect();
    EXPECT_EQ(link.serviceA.texts().size(), 2u);
}

TEST(AcarsComAdapterTest, MissingStatusLetsTheNextFragmentGoAfterTheWait) {
    Link link({{"WaitResponseInterval", 30}, {"fragmentSize", 50}});
    link.serviceA.setStatuses({}, "");
    Message message = request(40, payloadOf(200));
    const auto start = std::chrono::steady_clock::now();
    link.adapterA.PublishMessage(message);
    ASSERT_TRUE(link.delegateB.waitForMessages(1));
    const auto elapsed = std::chrono::steady_clock::now() - start;
    const auto count = link.serviceA.texts().size();
    // A first fragment has 21 characters of header and so 29 for the body, later ones 13 and 37.
    // Five texts hold 29 + 4 * 37 = 177 characters, too few for the 200 of the payload even
    // without meta.
    EXPECT_GE(count, 6u);
    // There is one wait between two texts, so six texts take at least 150 ms. A wait after the
    // last one would not delay delivery.
    EXPECT_GE(elapsed, 30ms * (count - 1));
    EXPECT_EQ(link.delegateB.messages()[0].getPayloadText(), payloadOf(200));
}

TEST(AcarsComAdapterTest, DisconnectSendsTheRestWithoutWaiting) {
    Link link({{"WaitResponseInterval", 60000}, {"fragmentSize", 50}});
    link.serviceA.setStatuses({}, "");
    Message message = request(40, payloadOf(200));
    link.adapterA.PublishMessage(message);
    // Once the first text is out, the sender faces a wait of up to 60 seconds for its status.
    // Disconnect has to end that wait and skip the later ones, yet still send the remaining
    // fragments.
    ASSERT_TRUE(link.serviceA.waitForTexts(1));
    const auto start = std::chrono::steady_clock::now();
    link.adapterA.Disconnect();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
    EXPECT_GE(link.serviceA.texts().size(), 6u);

    // After reconnecting, the adapter waits for statuses again.
    link.serviceA.setStatuses({}, "ACK");
    link.adapterA.Connect();
    Message next = request(41, payloadOf(200));
    link.adapterA.PublishMessage(next);
    ASSERT_TRUE(link.delegateB.waitForMessages(2));
    EXPECT_EQ(link.delegateB.messages()[1].getPayloadText(), payloadOf(200));
}

TEST(AcarsComAdapterTest, ReceivedMessagesAreFilteredByUser) {
    Link link;
    link.adapterB.reconnectWith("pilot", "");
    // The id is E1, the content code 1, the meta flag 1 and the type 6. The user "other" is not
    // "pilot", so the message is dropped; the next one is dropped for naming no user. The message
    // to keep comes last, so its arrival shows the others were passed over.
    link.sideB.notify("RCVD_ACARS_MSG", "-  Kiv1E11-16-{\"username\":\"other\"}dropped");
    link.sideB.notify("RCVD_ACARS_MSG", "-  Kiv1E21-06-no meta, no user");
    link.sideB.notify("RCVD_ACARS_MSG", "-  Kiv1E31-16-{\"username\":\"pilot\",\"cid\":\"C-9\"}kept");
    ASSERT_TRUE(link.delegateB.waitForMessages(1));
    link.adapterB.Disconnect();
    const auto messages = link.delegateB.messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].getPayloadText(), "kept");
    EXPECT_EQ(messages[0].mCorrelationId, "C-9");

    // With an empty user id on the receiving side there is nothing to compare with, and a message
    // without meta gets through.
    link.adapterB.reconnectWith("", "");
    link.adapterB.Connect();
    link.sideB.notify("RCVD_ACARS_MSG", "-  Kiv1E41-0abc-no meta");
    ASSERT_TRUE(link.delegateB.waitForMessages(2));
    const Message untyped = link.delegateB.messages()[1];
    EXPECT_EQ(untyped.mMessageType, 0) << "a type that is no number reads as 0";
    EXPECT_EQ(untyped.getPayloadText(), "no meta");
    EXPECT_TRUE(untyped.mCorrelationId.empty());
}

TEST(AcarsComAdapterTest, UndecodablePayloadIsDropped) {
    Link link;
    // The user check is switched off by the empty id. Otherwise both messages would be dropped for
    // having no user, and the test would say nothing about decoding.
    link.adapterB.reconnectWith("", "");
    // Content code 4 announces compressed base85 text, which this payload is not. The next message
    // has code 1 and shows that the receiving thread goes on.
    link.sideB.notify("RCVD_ACARS_MSG", "-  Kiv1F14-06-\x01\x02not base85 at all~~~");
    link.sideB.notify("RCVD_ACARS_MSG", "-  Kiv1F21-06-fine");
    ASSERT_TRUE(link.delegateB.waitForMessages(1));
    link.adapterB.Disconnect();
    const auto messages = link.delegateB.messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].getPayloadText(), "fine");
}

TEST(AcarsComAdapterTest, ThreadsSurviveMissingDelegateAndService) {
    kivtest::CapturingLogWriter log(zuz::LOG_ERROR);
    zuz::NotificationManager side;
    kivtest::acars::RecordingDelegate delegate;
    kivtest::acars::LoopbackAcarsService service(&side);
    AcarsComAdapter adapter;
    adapter.setNotificationManager(&side);
    adapter.reconnectWith("pilot", "");
    adapter.Connect();

    Message first = request(6, "a");
    adapter.PublishMessage(first);
    side.notify("RCVD_ACARS_MSG", "-  Kiv1A11-16-{\"username\":\"pilot\"}lost");
    // The result is not used here; the two checks that follow tell which of the log lines is
    // absent.
    kivtest::eventually([&] {
        return log.contains("acarsService is not set (NULL)") && log.contains("mComAdapterDelegate is not set (NULL)");
    });
    EXPECT_TRUE(log.contains("acarsService is not set (NULL)"));
    EXPECT_TRUE(log.contains("mComAdapterDelegate is not set (NULL)"));
    adapter.Disconnect();

    // The pointers are set between Disconnect and Connect, while the adapter is stopped.
    adapter.setAcarsService(&service);
    adapter.setComAdapterDelegate(&delegate);
    adapter.Connect();
    Message second = request(6, "b");
    adapter.PublishMessage(second);
    side.notify("RCVD_ACARS_MSG", "-  Kiv1A21-16-{\"username\":\"pilot\"}delivered");
    EXPECT_TRUE(service.waitForTexts(1));
    ASSERT_TRUE(delegate.waitForMessages(1));
    EXPECT_EQ(delegate.messages()[0].getPayloadText(), "delivered");
}

TEST(AcarsComAdapterTest, DiscardMessageGoesWithoutMeta) {
    Link link;
    // A discard message names no user, so adapterB would drop it if it had a user id to compare
    // with.
    link.adapterB.reconnectWith("", "");
    link.adapterA.DiscardMessages();
    ASSERT_TRUE(link.delegateB.waitForMessages(1));
    const auto texts = link.serviceA.texts();
    ASSERT_EQ(texts.size(), 1u);
    // Content code 1, meta flag 0 and type 99, with nothing after the last hyphen. At 15
    // characters it fits into one text even with the fragment size of 50.
    EXPECT_EQ(texts[0].substr(9), "1-099-");
    EXPECT_EQ(link.delegateB.messages()[0].mMessageType, 99);

    link.adapterA.setSendDiscardMessage(false);
    link.adapterA.DiscardMessages();
    Message next = request(6, "x");
    link.adapterA.PublishMessage(next);
    ASSERT_TRUE(link.serviceA.waitForTexts(2));
    // The second text belongs to the ordinary message. Had the discard message still been sent, it
    // would have been here, ahead of it.
    EXPECT_EQ(link.serviceA.texts()[1].find("-099-"), std::string::npos);
}

TEST(AcarsComAdapterTest, ActivationReadsTheSettings) {
    kivtest::CapturingLogWriter log(zuz::LOG_WARN);
    {
        AcarsComAdapter adapter;
        const zuz::ServiceProperties properties{{"connectOnActivate", false}};
        adapter.activate(&properties);
        EXPECT_EQ(adapter.appType(), "Kiv");
        EXPECT_EQ(adapter.waitResponseInterval(), std::chrono::minutes(30));
        EXPECT_EQ(adapter.fragmentSize(), 50);
        EXPECT_EQ(adapter.defaultContentType(), 10001);
        EXPECT_TRUE(adapter.sendsDiscardMessages());
        EXPECT_TRUE(adapter.checksReceivedUserId());
        EXPECT_TRUE(log.contains("Key 'AppType' doesn't exist in ServiceProperties. Setting default 'Kiv' value"));
        EXPECT_TRUE(log.contains("Key 'WaitResponseInterval' doesn't exist in ServiceProperties. Setting default 30 minutes."));
    }
    {
        AcarsComAdapter adapter;
        // The interval does not fit into 32 bits and must come through unchanged. A negative
        // fragment size becomes 0, which means no splitting.
        const zuz::ServiceProperties properties{{"connectOnActivate", false},
                                                {"AppType", "Abc"},
                                                {"WaitResponseInterval", 5000000000LL},
                                                {"fragmentSize", -3},
                                                {"defaultContentType", "application/x-base85"},
                                                {"sendDiscardMessage", false},
                                                {"mandatoryUserId", false}};
        adapter.activate(&properties);
        EXPECT_EQ(adapter.appType(), "Abc");
        EXPECT_EQ(adapter.waitResponseInterval(), std::chrono::milliseconds(5000000000LL)) << "no overflow";
        EXPECT_EQ(adapter.fragmentSize(), 0);
        EXPECT_EQ(adapter.defaultContentType(), 10004);
        EXPECT_FALSE(adapter.sendsDiscardMessages());
        EXPECT_FALSE(adapter.checksReceivedUserId());
    }
    {
        // A property file gives numbers beyond the int range as unsigned or 64-bit values.
        AcarsComAdapter adapter;
        zuz::ServiceProperties properties{{"connectOnActivate", false}, {"WaitResponseInterval", 3000000000u}};
        adapter.activate(&properties);
        EXPECT_EQ(adapter.waitResponseInterval(), std::chrono::milliseconds(3000000000LL));
        // This is the largest unsigned 64-bit number. Read as a signed one it would be -1 and the
        // wait would end at once, so it has to become a very long interval instead. The second
        // activation also shows that settings are read anew.
        properties["WaitResponseInterval"] = 18446744073709551615ull;
        adapter.activate(&properties);
        EXPECT_GT(adapter.waitResponseInterval(), std::chrono::hours(24 * 365 * 1000));
    }
    {
        log.clear();
        AcarsComAdapter adapter;
        // Settings are read in a fixed order and reading ends at the first faulty one. The
        // interval comes before the fragment size and is taken, while the user setting comes after
        // it and stays at true.
        const zuz::ServiceProperties properties{
            {"connectOnActivate", false}, {"WaitResponseInterval", 10}, {"fragmentSize", "big"}, {"mandatoryUserId", false}};
        adapter.activate(&properties);
        EXPECT_TRUE(log.contains("Exception while parsing activate props: "));
        EXPECT_EQ(adapter.waitResponseInterval(), 10ms);
        EXPECT_EQ(adapter.fragmentSize(), 50);
        EXPECT_TRUE(adapter.checksReceivedUserId()) << "settings after the faulty one keep their values";
    }
    {
        log.clear();
        kivtest::acars::LoopbackAcarsService service(nullptr);
        AcarsComAdapter adapter;
        adapter.setAcarsService(&service);
        adapter.reconnectWith("u", "");
        adapter.activate(nullptr);
        EXPECT_TRUE(log.contains("zuz::ServiceProperties pointer is NULL"));
        EXPECT_TRUE(adapter.isConnected()) << "connects with the defaults";
    }
    {
        AcarsComAdapter adapter;
        const zuz::ServiceProperties properties{{"connectOnActivate", false}, {"AppType", "Kivi"}};
        adapter.activate(&properties);
        EXPECT_EQ(adapter.appType(), "Kiv") << "the headers need three characters";
    }
}

TEST(AcarsComAdapterTest, ConvertsMessageTypes) {
    EXPECT_EQ(AcarsComAdapter::convertMsgTypeToInt("40"), 40);
    // Leading blanks are skipped and reading ends at the first character that is no digit. A
    // number beyond the int range gives 0 and is not cut to the largest int, while a negative one
    // is kept.
    EXPECT_EQ(AcarsComAdapter::convertMsgTypeToInt("  7x"), 7);
    EXPECT_EQ(AcarsComAdapter::convertMsgTypeToInt("abc"), 0);
    EXPECT_EQ(AcarsComAdapter::convertMsgTypeToInt(""), 0);
    EXPECT_EQ(AcarsComAdapter::convertMsgTypeToInt("99999999999"), 0);
    EXPECT_EQ(AcarsComAdapter::convertMsgTypeToInt("-5"), -5);
}

TEST(STAPACARSServiceTest, RefusesEverything) {
    zuz::STAPACARSService service;
    service.activate({{"anything", 1}});
    EXPECT_FALSE(service.isConnected());
    // The empty text and the well-formed one are refused alike, so the answer does not depend on
    // the content.
    EXPECT_FALSE(service.sendText(""));
    EXPECT_FALSE(service.sendText("-  Kiv1001-16-x"));
    service.deactivate();
}
