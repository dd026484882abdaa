/*
 * Drives an EfbClient through fakes and checks what comes out of it. Requests go in through its
 * public methods, a fake adapter records what is published, and the tests feed back replies,
 * delivery outcomes and connection changes. What they then look at is recorded notifications,
 * delegate calls, log lines and the client's counters. Time is a fake clock, so expirations, retry
 * pauses and give-up bounds pass as a test moves it, while the client's own threads run in real
 * time. That is why a test waits for a visible effect before its next step, and stops the client
 * before it claims that nothing more will come. Derived fixtures add the steps for a request that
 * the broker does not take, for weather and for the other kinds.
 */
#include "messaging/efb/EfbClient.h"

#include "messaging/com/IComDelegate.h"
#include "messaging/com/RequestFailure.h"
#include "messaging/efb/AskAgainWindow.h"
#include "messaging/efb/RequestRefusal.h"
#include "messaging/efb/WeatherRequestLedger.h"
#include "messaging/efb/WeatherWaitTexts.h"
#include "messaging/payloads/AiracDescriptorCodec.h"
#include "messaging/payloads/DispatcherPayloads.h"
#include "messaging/payloads/DispatcherRecords.h"
#include "messaging/payloads/WxDescriptorCodec.h"
#include "tests/support/CapturingLogWriter.h"
#include "tests/support/Eventually.h"
#include "tests/support/FakeComAdapter.h"
#include "tests/support/FakeTime.h"
#include "tests/support/RecordingEfbDelegates.h"
#include "tests/support/RecordingNotifications.h"
#include "tests/support/WxPackageBuilder.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <ostream>
#include <set>
#include <string>
#include <tuple>
#include <thread>
#include <vector>

namespace {

using zuz::com::EfbClient;
using zuz::com::Message;
using zuz::com::WeatherRequestLedger;
using Entry = kivtest::RecordingNotifications::Entry;

/// A request of `frames` frames of one product, one tile each.
WxDescriptor weatherRequest(int frames, const std::string& product = "MetRadar", std::int64_t issue = 1700000000) {
    WxDescriptor request;
    // The issue key is made from one moment, the frames from ranges of five minutes. With the
    // default issue and two frames the ranges are 1700000000 to 1700000300 and 1700000300 to
    // 1700000600. With no frames the product and its issue are still there, so the descriptor is
    // not empty although it counts no frame.
    WxIssue& frameMap = request[product][WxTimeRange(issue)];
    for (int i = 0; i < frames; ++i) {
        frameMap[WxTimeRange(issue + i * 300, issue + i * 300 + 300)].tiles["21-3"] = WxTileEntry();
    }
    return request;
}

// Makes a message marked as a response. The correlation id is what ties a weather reply to the
// request it answers; for the other reply types the tests pass a filler such as "c", since those
// are handed to their delegate without a request having been made.
Message reply(int type, const std::string& correlationId, const std::string& payload = "{}") {
    Message message(type, payload, nullptr, true);
    message.mCorrelationId = correlationId;
    return message;
}

// Wires a client to the fakes but does not activate it, so a test can still change periods,
// install hooks and set handlers before the client's threads start. A handler that decides what is
// missing has to be in place before the class thread's first check when that check is allowed to
// run.
class EfbClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        // This sleep is real time between two looks of the class thread. Whether something is due
        // at a look is decided by the fake clock, so a short sleep makes the thread react soon
        // after a test moves the clock without making anything due earlier.
        client.mClassThreadSleep = std::chrono::milliseconds(5);
        // The checks run by hand unless a test wants the class thread to run them.
        client.mCheckPeriodSeconds = 1e12;
        client.setComAdapter(&adapter);
        client.setNotificationManager(&notifications);
        bindAllDelegates();
    }

    // One recorder stands in for all the delegates, so calls of different kinds land in one list
    // and their order can be compared. Tests that need a delegate to be absent take it away again
    // with a null pointer or use a client that was never bound.
    void bindAllDelegates() {
        client.setWxDelegate(&delegates);
        client.setFplDelegate(&delegates);
        client.setPreflightBriefingDelegate(&delegates);
        client.setAiracDelegate(&delegates);
        client.setCustomizationDelegate(&delegates);
        client.setFlightsDelegate(&delegates);
        client.setFlightPlansDelegate(&delegates);
        client.setAocSettingsDelegate(&delegates);
    }

    void activate() {
        zuz::ServiceProperties properties;
        // The version is passed as text because the client takes no other type for it. It comes
        // back in the "UniqueDevice" member of the requests, where the message-building test looks
        // for this very string.
        properties["client_version"] = zuz::Any(std::string("Kiv_V2.0.0.3"));
        client.activate(properties);
    }

    /// Activates the client with its class thread asleep after its first look, which is waited for: the test runs
    /// each later look itself. A first look that a busy machine delays would otherwise come in the middle of the
    /// case, take what the case asks again and tell its outcome before the case looks for it.
    void activateWithTheClassThreadAsleep() {
        // The sleep has to be set before activation, as the class thread starts using it then. An
        // hour of real time is far longer than a test runs, so after the first look the thread
        // stays out of the way.
        client.mClassThreadSleep = std::chrono::hours(1);
        activate();
        // A fatal assertion in a helper ends the helper, not the test that called it. If the first
        // look does not come, the failure is recorded and the test goes on from here.
        ASSERT_TRUE(kivtest::eventually([&] { return client.classThreadLooks() >= 1; }));
    }

    /// Publishes a weather request, built as at the clock's time as the downloader builds it, and waits until
    /// the client tracks it.
    std::string publishWeather(int frames, const std::string& policy = "frame") {
        // Both counts are read before the request is made, so the waits below look for this
        // request's own publication and progress notice and are not satisfied by those of an
        // earlier request.
        const std::size_t before = adapter.published().size();
        const std::size_t progressBefore = notifications.count("WxDownload progress");
        client.RequestWeatherData(weatherRequest(frames, "MetRadar", clock.now()), policy);
        EXPECT_TRUE(adapter.waitForPublished(before + 1));
        // Registration always ends with a progress notification.
        EXPECT_TRUE(notifications.waitFor("WxDownload progress", progressBefore + 1));
        // The id is read from the last publication, because the fake adapter stamps its own over
        // the one the client gave. This holds as long as nothing else is published in between: a
        // test with a refused request waiting lets that one's try go out before it calls this.
        return adapter.published().back().mCorrelationId;
    }

    /// Moves the clock on, a second at a time, until the adapter has published `count` messages: once the
    /// connection is back, a cut request is asked again when its late replies have paused.
    bool publishedAsTimePasses(std::size_t count) {
        // The clock moves by one second at each poll that finds too few messages, and the client's
        // thread publishes in parallel, so how far the clock ends up varies from run to run. Tests
        // that use this must not count on an exact time afterwards.
        return kivtest::eventually([&] {
            if (adapter.published().size() >= count) {
                return true;
            }
            clock.advance(1);
            return false;
        });
    }

    /// Hands the reply to the processing path directly, on the test thread.
    void deliver(const Message& message) { client.ProcessReceivedMessage(message); }

    // Members are destroyed in reverse order, so the client, declared last, goes first. Its
    // destructor joins its threads while the clock, the log, the adapter and the recorders they
    // use still exist. Moving the client up in this list would let a thread touch a destroyed
    // fake.
    kivtest::FakeTime clock;
    kivtest::CapturingLogWriter log;
    kivtest::FakeComAdapter adapter;
    kivtest::RecordingNotifications notifications;
    kivtest::RecordingEfbDelegates delegates;
    EfbClient client;
};

// RapidJSON does not throw on malformed text but leaves the document null. Callers therefore test
// IsObject() before they read a member.
rapidjson::Document parse(const Message& message) {
    rapidjson::Document document;
    document.Parse(message.getPayloadText().c_str());
    return document;
}

// ------------------------------------------------------------ requests

struct RequestCase {
    const char* name;
    std::function<void(EfbClient&)> call;
    int type;
    std::map<std::string, std::string> headers;  // empty: no meta data
    // An empty list leaves the names before "UniqueDevice" unchecked; the body must still have at
    // least one member and end with that one.
    std::vector<std::string> members;            // before "UniqueDevice"
};

// The adapter keeps the ids it was given apart from those it stamps. Comparing the given ones with
// the returned ones, in order, shows that the caller gets the very id the request was sent with,
// and that asking the same twice yields two different ids.
TEST_F(EfbClientTest, ANavigationDataRequestGoesOutWithTheIdItReturns) {
    activate();
    const std::string first = client.RequestAiracData(zuz::com::AiracDescriptor{2, 0});
    const std::string second = client.RequestAiracData(zuz::com::AiracDescriptor{2, 0});
    ASSERT_FALSE(first.empty());
    EXPECT_NE(first, second);
    ASSERT_TRUE(adapter.waitForPublished(2));
    // The real adapters send it as given (their own tests); this one stamps its own over it.
    EXPECT_EQ(adapter.givenIds(), (std::vector<std::string>{first, second}));

    // No one to take the reply: nothing goes out, and there is no id to wait for.
    client.setAiracDelegate(nullptr);
    EXPECT_EQ(client.RequestAiracData(zuz::com::AiracDescriptor{2, 0}), "");
}

TEST_F(EfbClientTest, EveryRequestKindBuildsItsMessage) {
    using namespace zuz::com;
    // Each row names one request method and what its message must look like: type, headers and the
    // order of its members. The loop sends one request at a time and waits for it, so the last
    // publication belongs to the row being checked.
    const std::vector<RequestCase> cases = {
        {"weather", [](EfbClient& c) { c.RequestWeatherData(weatherRequest(2), "single"); }, 6,
         {{"responsePolicy", "single"}}, {"Weather"}},
        {"flight plan", [](EfbClient& c) { c.RequestFlightPlan(UniqueFlight("AB123", "20261210", "1200", "EFHK")); }, 3,
         {{"issueTime", ""}, {"PreferFullICAO", "yes"}}, {"UniqueFlight"}},
        {"flight-plan list", [](EfbClient& c) { c.RequestFlightPlanList(FlightPlanListReq()); }, 3,
         {{"PreferFullICAO", "yes"}, {"FlightPlanType", "list"}}, {"FlightListInfo", "RangeUpdateInfo"}},
        {"preflight", [](EfbClient& c) { c.RequestPreflightBriefing(UniqueFlight("AB1", "", "", "")); }, 19,
         {{"issueTime", ""}, {"preflightTime", ""}}, {"UniqueFlight"}},
        {"airac", [](EfbClient& c) { c.RequestAiracData(AiracDescriptor{2, 1}); }, 11, {}, {"AiracDescriptor"}},
        {"features", [](EfbClient& c) { c.RequestFeatures("h1"); }, 15, {}, {"FeaturesRequest"}},
        {"aoc profile request", [](EfbClient& c) { c.SendAocProfileRequest(AocProfileRequest("x")); }, 23, {}, {}},
        {"aoc profiles", [](EfbClient& c) { c.SendAocProfiles(AocFlightProfiles()); }, 25, {}, {"AocProfiles"}},
        {"assign profile", [](EfbClient& c) { c.AocAssignProfile(AocProfileAssignment()); }, 28, {}, {}},
        {"efb state", [](EfbClient& c) { c.SendAocEfbStateNotification(AocEfbStateNotificationList()); }, 36, {}, {}},
        {"flights", [](EfbClient& c) { c.RequestFlights(RangeUpdateInfo()); }, 30, {}, {"RangeUpdateInfo"}},
        {"flight plans", [](EfbClient& c) { c.RequestFlightPlans(RangeUpdateInfo()); }, 32, {}, {"RangeUpdateInfo"}},
    };
    activate();
    for (const RequestCase& item : cases) {
        SCOPED_TRACE(item.name);
        const std::size_t before = adapter.published().size();
        item.call(client);
        ASSERT_TRUE(adapter.waitForPublished(before + 1));
        const Message message = adapter.published().back();
        EXPECT_EQ(message.mMessageType, item.type);
        EXPECT_FALSE(message.mIsResponse);
        // No headers in the row means a null meta data pointer, not meta data with an empty header
        // map. The assertion in the other branch guards the two reads after it.
        if (item.headers.empty()) {
            EXPECT_EQ(message.mMetaData, nullptr);
        } else {
            ASSERT_NE(message.mMetaData, nullptr);
            EXPECT_EQ(message.mMetaData->mHeaders, item.headers);
            EXPECT_EQ(message.mMetaData->mContentType, 10000);
        }
        const rapidjson::Document body = parse(message);
        ASSERT_TRUE(body.IsObject());
        // The names are collected in the order they stand in the body, and compared as a list. A
        // member that moves, not just one that is gone, fails the row.
        std::vector<std::string> names;
        for (const auto& member : body.GetObject()) {
            names.emplace_back(member.name.GetString());
        }
        // back() and pop_back() on an empty vector are undefined, so an empty body has to end the
        // test here.
        ASSERT_FALSE(names.empty());
        EXPECT_EQ(names.back(), "UniqueDevice");
        names.pop_back();
        if (!item.members.empty()) {
            EXPECT_EQ(names, item.members);
        }
        const auto& device = body["UniqueDevice"];
        EXPECT_STREQ(device["Version"].GetString(), "Kiv_V2.0.0.3");
        EXPECT_STREQ(device["Platform"].GetString(), "WIN32");
        EXPECT_EQ(std::string(device["DeviceId"].GetString()), client.device().DeviceId);
    }
}

TEST_F(EfbClientTest, MissingDelegateSendsNothing) {
    EfbClient bare;
    bare.setComAdapter(&adapter);
    bare.setNotificationManager(&notifications);
    bare.mClassThreadSleep = std::chrono::milliseconds(5);
    bare.activate(zuz::ServiceProperties());
    // The two calls that return a value say false when there is no delegate to take the reply. The
    // calls after them return nothing, so their refusal can be seen only in the log lines checked
    // below.
    EXPECT_FALSE(bare.RequestFlightPlan(zuz::com::UniqueFlight()));
    EXPECT_FALSE(bare.RequestPreflightBriefing(zuz::com::UniqueFlight()));
    bare.RequestFlights(zuz::com::RangeUpdateInfo());
    bare.SendFlightTrackData(zuz::com::FlightTrackData());
    bare.SendAocStatusMsg(zuz::com::AocStatusMsg());
    bare.SendAocProfileRequest(zuz::com::AocProfileRequest());  // needs no delegate
    ASSERT_TRUE(adapter.waitForPublished(1));
    // Stopping the client joins its threads, which makes the count that follows final. Without it,
    // a message wrongly sent by one of the calls above could still be on its way when the single
    // publication is counted.
    bare.DestroyThread();
    ASSERT_EQ(adapter.published().size(), 1u);
    EXPECT_EQ(adapter.published()[0].mMessageType, 23);
    EXPECT_TRUE(log.contains("EfbClient - EfbDelegate(delegate for RequestFlightPlan) is not set!\n"));
    EXPECT_TRUE(log.contains("EfbClient:RequestFlightPlan - EfbDelegate is NULL\n"));
    EXPECT_TRUE(log.contains("EfbClient - EfbDelegate(delegate for notification FlightsReq) is not set!\n"));
    EXPECT_TRUE(log.contains("EfbClient - EfbDelegate(delegate for notification FlightTrackData) is not set!\n"));
    EXPECT_TRUE(log.contains("EfbClient:AocStatusMsg - EfbDelegate is NULL\n"));
}

// Requests made before activation are kept in a queue, not dropped. Nothing may be tracked yet
// either: a weather request counted as pending from the time it was asked would start to expire
// before it was sent.
TEST_F(EfbClientTest, RequestsQueuedBeforeActivationGoOutInOrderAfterIt) {
    client.RequestFeatures("a");
    client.RequestFeatures("b");
    client.RequestWeatherData(weatherRequest(1), "frame");
    EXPECT_TRUE(adapter.published().empty());
    EXPECT_EQ(client.pendingCount(), 0u);  // tracking starts when published
    activate();
    ASSERT_TRUE(adapter.waitForPublished(3));
    const auto published = adapter.published();
    EXPECT_NE(published[0].getPayloadText().find("\"a\""), std::string::npos);
    EXPECT_NE(published[1].getPayloadText().find("\"b\""), std::string::npos);
    EXPECT_EQ(published[2].mMessageType, 6);
    // The adapter has the message before the client tracks the request. The start notice comes
    // once it is tracked, so it is waited for before the pending count is read.
    ASSERT_TRUE(notifications.waitFor("WxDownload start", 1));
    EXPECT_EQ(client.pendingCount(), 1u);
}

TEST_F(EfbClientTest, APublicationFailedWithTheConnectionPostsRequestFailedWithTheRequestName) {
    adapter.setFail(true);
    // The connection goes with the publication that failed, as a real adapter's does.
    adapter.setOnPublish([this](const Message&) { adapter.mConnected = false; });
    activate();
    client.RequestWeatherData(weatherRequest(2), "frame");
    client.RequestFeatures("h");
    // True says that the request was accepted for sending. The publication fails later, on the
    // publish thread, and is told by a notification.
    EXPECT_TRUE(client.RequestFlightPlan(zuz::com::UniqueFlight()));
    EXPECT_TRUE(client.RequestFlightPlanList(zuz::com::FlightPlanListReq()));
    EXPECT_TRUE(client.RequestPreflightBriefing(zuz::com::UniqueFlight()));
    ASSERT_TRUE(notifications.waitFor("RequestFailed", 5));
    // The flight-plan alert waits for "FlightPlan": every request says which one it was.
    EXPECT_EQ(notifications.contents("RequestFailed"),
              (std::vector<std::string>{"WeatherData", "Features", "FlightPlan", "FlightPlanList", "PreflightBriefing"}));
    // A publication that failed was never registered: no start is told, and there is nothing
    // pending that could time out later.
    EXPECT_EQ(notifications.count("WxDownload start"), 0u);
    EXPECT_EQ(client.pendingCount(), 0u);
}

TEST_F(EfbClientTest, ARequestItsAdapterLaterReportsNotDeliveredPostsRequestFailedOnce) {
    activate();
    client.RequestFeatures("h");
    EXPECT_TRUE(client.RequestFlightPlan(zuz::com::UniqueFlight()));
    // A response goes out through the same path as a request, but the client does not await an
    // outcome for it. It is published here so that an outcome reported for it can be shown to have
    // no effect.
    Message response(4, "{}", nullptr, true);
    client.PublishMessage(response);
    ASSERT_TRUE(adapter.waitForPublished(3));
    const auto published = adapter.published();
    client.onComEvent(zuz::com::COM_EVENT_NOT_DELIVERED, published[0].mCorrelationId);
    client.onComEvent(zuz::com::COM_EVENT_DELIVERED, published[1].mCorrelationId);
    client.onComEvent(zuz::com::COM_EVENT_NOT_DELIVERED, published[0].mCorrelationId);  // said twice
    client.onComEvent(zuz::com::COM_EVENT_NOT_DELIVERED, published[1].mCorrelationId);  // after delivered
    client.onComEvent(zuz::com::COM_EVENT_NOT_DELIVERED, published[2].mCorrelationId);  // a response
    client.onComEvent(zuz::com::COM_EVENT_NOT_DELIVERED, "never published");
    client.onComEvent(99, published[0].mCorrelationId);
    // Outcomes are taken on the publish thread in turn: once this one is out, they all were.
    client.RequestFeatures("last");
    ASSERT_TRUE(adapter.waitForPublished(4));
    // The stop comes after the last request was published, and joins the publish thread. Its
    // registration among the awaited publications is then done, so the count of one below is
    // stable.
    client.DestroyThread();
    // Of the seven outcomes reported, one may lead to a notice. An outcome settles its
    // publication, so a repeated one, or one that contradicts an earlier "delivered", finds
    // nothing awaited. The same goes for the response and the unknown id, and the code 99 is no
    // outcome the client acts on.
    EXPECT_EQ(notifications.contents("RequestFailed"), (std::vector<std::string>{"Features"}));
    EXPECT_TRUE(log.contains("EfbClient: request " + published[0].mCorrelationId + " (Features) was not delivered"));
    EXPECT_EQ(client.awaitedPublicationCount(), 1u);  // the last one
}

TEST_F(EfbClientTest, AnOutcomeReportedBeforePublishingReturnsIsTaken) {
    // The hook runs inside the adapter's publish call, before the client has registered the
    // publication as awaited. An outcome looked up at that moment would find nothing and be lost,
    // so it has to be kept until the registration is done.
    adapter.setOnPublish([this](const Message& published) {
        client.onComEvent(zuz::com::COM_EVENT_NOT_DELIVERED, published.mCorrelationId);
    });
    activate();
    client.RequestFeatures("h");
    ASSERT_TRUE(notifications.waitFor("RequestFailed", 1));
    EXPECT_EQ(notifications.contents("RequestFailed"), (std::vector<std::string>{"Features"}));
}

TEST_F(EfbClientTest, AWeatherRequestNotDeliveredIsNoLongerAwaitedNorExpiredLater) {
    activate();
    const std::string id = publishWeather(2);
    EXPECT_EQ(client.pendingCount(), 1u);
    // The adapter is still connected, and that decides the treatment. The request is failed and
    // forgotten, where the same outcome on a lost connection would keep it to be asked again.
    client.onComEvent(zuz::com::COM_EVENT_NOT_DELIVERED, id);
    ASSERT_TRUE(notifications.waitFor("RequestFailed", 1));
    EXPECT_EQ(notifications.contents("RequestFailed"), (std::vector<std::string>{"WeatherData"}));
    EXPECT_EQ(client.interruptedCount(), 0u);  // refused on a working connection: not asked again
    EXPECT_EQ(client.pendingCount(), 0u);
    EXPECT_EQ(notifications.contents("WxDownload progress").back(), "");
    // One second past the default expiration of 120. Had the request stayed tracked, this check
    // would report a timeout on top of the failure already told.
    clock.advance(121);
    client.checkExpiredRequests();
    EXPECT_EQ(notifications.count("WxDownload error"), 0u);
}

TEST_F(EfbClientTest, RequestsOfAnAdapterThatNeverReportsAreForgottenAfterTheExpiration) {
    // Here the class thread has to run its periodic work itself, so the period set in SetUp, which
    // in effect turns it off, is replaced.
    client.mCheckPeriodSeconds = 5;
    activate();
    client.RequestFeatures("old");
    // It is awaited from just after its publication, at the time then.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    // This waits in real time, for two seconds at most. If the clock moved before "old" was
    // registered, it would be stamped with the later time, would not be old, and would still be
    // awaited at the end.
    while (client.awaitedPublicationCount() == 0 && std::chrono::steady_clock::now() < end) {
        std::this_thread::yield();
    }
    ASSERT_EQ(client.awaitedPublicationCount(), 1u);
    clock.advance(121);
    client.RequestFeatures("new");
    ASSERT_TRUE(adapter.waitForPublished(2));
    // The outcome for "old" comes 121 seconds after it went out, past the expiration of 120. It is
    // no longer awaited by then, so no failure is told. The two publications left at the end are
    // "new" and "last".
    client.onComEvent(zuz::com::COM_EVENT_NOT_DELIVERED, adapter.published()[0].mCorrelationId);
    client.RequestFeatures("last");
    ASSERT_TRUE(adapter.waitForPublished(3));
    client.DestroyThread();
    EXPECT_EQ(notifications.count("RequestFailed"), 0u);
    EXPECT_EQ(client.awaitedPublicationCount(), 2u);
}

TEST_F(EfbClientTest, WeatherRequestIsSuppressedOrRefusedWithoutSending) {
    activate();
    // Two different ends without a publication. An empty descriptor asks for nothing and is
    // suppressed; a request with frames is refused with an error when the adapter is neither
    // connected nor connecting. Both notices are posted in the calling thread, so they can be
    // compared without waiting.
    client.RequestWeatherData(WxDescriptor(), "frame");
    adapter.mConnected = false;
    client.RequestWeatherData(weatherRequest(2), "frame");
    EXPECT_EQ(notifications.entries(),
              (std::vector<Entry>{{"WxDownload suppress", ""}, {"WxDownload error", "No connection"}}));
    client.DestroyThread();
    EXPECT_TRUE(adapter.published().empty());
}

TEST_F(EfbClientTest, PublishMessageWithoutAdapterIsDropped) {
    EfbClient bare;
    bare.PublishMessage(Message(3, "{}", nullptr, false));
    EXPECT_FALSE(bare.isReady());
    EXPECT_TRUE(log.contains("EfbClient:PublishMessage - mAbstractComAdapter is NULL\n"));
}

TEST_F(EfbClientTest, AdapterSetsTheRequestExpiration) {
    EXPECT_DOUBLE_EQ(client.requestExpiration(), 120.0);
    kivtest::FakeComAdapter acars;
    // The client takes its expiration from the adapter's response timeout at the time the adapter
    // is set. A slow link with 600 seconds thus keeps its requests five times as long as the 120
    // seconds in force before.
    acars.mResponseTimeout = 600.0;
    client.setComAdapter(&acars);
    EXPECT_DOUBLE_EQ(client.requestExpiration(), 600.0);
    EXPECT_TRUE(log.contains("SetRequestExpiration(...): Setting timeout expiration to 600 seconds\n"));
}

TEST_F(EfbClientTest, ActivationPropertiesSetOnlyATextVersion) {
    EXPECT_EQ(client.device().Version, "1.0");
    client.modified(nullptr);
    EXPECT_TRUE(log.contains(
        "Exception while parsing activation props: EfbClient::modified - us::ServiceProperties pointer is NULL\n"));
    zuz::ServiceProperties wrong;
    // The property is there but holds a number. It is skipped like an absent one, and the version
    // stays at its default, also when the same properties come a second time. The null pointer
    // above is logged and changes nothing either.
    wrong["client_version"] = zuz::Any(7);
    client.modified(&wrong);
    EXPECT_EQ(client.device().Version, "1.0");
    client.modified(&wrong);
    zuz::ServiceProperties none;
    client.modified(&none);
    EXPECT_EQ(client.device().Version, "1.0");
}

// ------------------------------------------------------------ replies

TEST_F(EfbClientTest, EveryReplyTypeReachesItsDelegate) {
    // The rows pair a message type with the delegate operation it must reach. The messages go in
    // through onMessage, so they pass through the queue and the processing thread, and the calls
    // must come out in the order the messages went in. The weather reply is passed on although no
    // request has the id "c".
    const std::vector<std::pair<int, std::string>> cases = {
        {4, "ProcessFlightPlan"},         {7, "weatherDataReceived"},    {12, "ProcessAiracData"},
        {16, "ProcessFeaturesData"},      {20, "ProcessPreflightBriefing"}, {24, "ProcessAocSettingsData"},
        {26, "ProcessAocSettingsPushAck"}, {31, "ProcessFlightsData"},     {33, "ProcessFlightPlansData"},
    };
    activate();
    for (const auto& [type, operation] : cases) {
        client.onMessage(&adapter, reply(type, "c", "{\"x\":1}"));
    }
    ASSERT_TRUE(delegates.waitForCalls(cases.size()));
    const auto calls = delegates.calls();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(calls[i].operation, cases[i].second);
        EXPECT_EQ(calls[i].type, cases[i].first);
        EXPECT_EQ(calls[i].payload, "{\"x\":1}");
    }
}

TEST_F(EfbClientTest, UnknownTypesAreDroppedAndProcessingGoesOn) {
    activate();
    for (int type : {27, 28, 36, 18, 99}) {
        client.onMessage(&adapter, reply(type, "c"));
    }
    // Messages are processed in turn, so once the flight plan has reached its delegate the five
    // before it have been dealt with. The log can then be read without a further wait.
    client.onMessage(&adapter, reply(4, "c"));
    ASSERT_TRUE(delegates.waitForCalls(1));
    EXPECT_EQ(delegates.calls().size(), 1u);
    EXPECT_TRUE(log.contains(
        "EfbClient:ProcessReceivedMessage - Received unknown/unsupported message type:27 - message dropped\n"));
    EXPECT_TRUE(log.contains("type:99 - message dropped\n"));
    EXPECT_FALSE(log.contains("type:18 -"));  // the flight-track ack has a handler, but no delegate
}

TEST_F(EfbClientTest, DelegateExceptionIsLoggedAndTheNextMessageIsProcessed) {
    // The hook throws before the recorder stores the call, so the plan does not show up among the
    // calls. That is why the wait is for one call, and why the first one recorded is the one for
    // the second message.
    delegates.onCall = [](const std::string& operation) {
        if (operation == "ProcessFlightPlan") {
            throw std::runtime_error("broken plan");
        }
    };
    activate();
    client.onMessage(&adapter, reply(4, "c"));
    client.onMessage(&adapter, reply(12, "c"));
    ASSERT_TRUE(delegates.waitForCalls(1));
    EXPECT_EQ(delegates.calls()[0].operation, "ProcessAiracData");
    EXPECT_TRUE(log.contains("EfbClient:ProcessReceivedMessage - broken plan\n"));
}

TEST_F(EfbClientTest, PushedNotificationIsPostedUnderItsType) {
    // Handed over on the test thread, so everything has happened when the call returns, and the
    // client needs no activation. The type in the payload becomes the name of the notification and
    // the text its content.
    deliver(reply(14, "", R"({"NotificationMessage":{"Type":"Maintenance","Text":"down at 2"}})"));
    deliver(reply(14, "", R"({"Other":{}})"));
    EXPECT_EQ(notifications.entries(), (std::vector<Entry>{{"Maintenance", "down at 2"}}));
    EXPECT_TRUE(log.contains("EfbClient:ProcessNotificationMessage (Maintenance, down at 2)\n"));
    EXPECT_TRUE(log.contains("EfbClient:ProcessNotificationMessage - No message data.\n"));
}

// ------------------------------------------------------------ weather tracking

TEST_F(EfbClientTest, FrameRepliesReportProgressThenDone) {
    activate();
    const std::string id = publishWeather(4);
    EXPECT_EQ(client.expectedTotal(), 4);
    // Each of the four replies adds a quarter: 1 of 4 is 25, 2 of 4 is 50, up to 100. The last
    // reply also closes the download with an empty progress and the done notice, in that order,
    // and brings the progress back to its "none" value.
    for (int i = 0; i < 4; ++i) {
        deliver(reply(7, id));
    }
    EXPECT_EQ(notifications.entries(), (std::vector<Entry>{{"WxDownload start", ""},
                                                           {"WxDownload progress", "0"},
                                                           {"WxDownload progress", "25"},
                                                           {"WxDownload progress", "50"},
                                                           {"WxDownload progress", "75"},
                                                           {"WxDownload progress", "100"},
                                                           {"WxDownload progress", ""},
                                                           {"WxDownload done", ""}}));
    EXPECT_EQ(delegates.count("weatherDataReceived"), 4u);
    EXPECT_EQ(client.pendingCount(), 0u);
    EXPECT_EQ(client.lastProgress(), EfbClient::kNoProgress);
}

TEST_F(EfbClientTest, ReplyArrivingBeforePublishingReturnsIsCounted) {
    adapter.setOnPublish([this](const Message& published) {
        // The reply is taken by the processing thread while the request is not tracked yet, and
        // the wait holds the publish call until that has happened. If the reply were counted at
        // that moment it would belong to an unknown request, and the single-frame download would
        // never reach done.
        client.onMessage(&adapter, reply(7, published.mCorrelationId));
        // The processing thread has the reply in hand before publishing returns.
        EXPECT_TRUE(kivtest::eventually([this] { return client.messagesTaken() == 1; }));
    });
    activate();
    client.RequestWeatherData(weatherRequest(1), "frame");
    ASSERT_TRUE(notifications.waitFor("WxDownload done", 1));
    EXPECT_EQ(notifications.contents("WxDownload progress"), (std::vector<std::string>{"0", "100", ""}));
}

TEST_F(EfbClientTest, SinglePolicyExpectsOneReply) {
    activate();
    const std::string id = publishWeather(5, "single");
    // The policy decides how many replies are expected, not the number of frames: five frames with
    // "single" count as one reply, so the first reply takes the progress from 0 to 100.
    EXPECT_EQ(client.expectedTotal(), 1);
    deliver(reply(7, id));
    EXPECT_EQ(notifications.contents("WxDownload progress"), (std::vector<std::string>{"0", "100", ""}));
    EXPECT_EQ(notifications.count("WxDownload done"), 1u);
}

TEST_F(EfbClientTest, ProgressSpansAllPendingRequests) {
    activate();
    const std::string first = publishWeather(2);
    const std::string second = publishWeather(4);
    EXPECT_EQ(client.expectedTotal(), 6);
    // Progress is one figure for all pending requests together. Two frames and four make six
    // expected replies; after one reply to each, 2 of 6 is told as 33. The download is not done
    // while either request still waits for frames.
    deliver(reply(7, first));
    deliver(reply(7, second));
    EXPECT_EQ(notifications.contents("WxDownload progress").back(), "33");
    EXPECT_EQ(notifications.count("WxDownload done"), 0u);
}

TEST_F(EfbClientTest, ReplyForUnknownRequestCountsNothing) {
    activate();
    const std::string id = publishWeather(2);
    // The package is still handed to the weather delegate, since its content may be of use, but it
    // moves no counter. Counting it would show progress for a request that got nothing and could
    // end the download early.
    deliver(reply(7, "someone-else"));
    EXPECT_EQ(client.receivedTotal(), 0);
    EXPECT_EQ(notifications.contents("WxDownload progress"), (std::vector<std::string>{"0"}));
    EXPECT_EQ(notifications.count("WxDownload done"), 0u);
    EXPECT_EQ(delegates.count("weatherDataReceived"), 1u);
    (void)id;
}

TEST_F(EfbClientTest, RequestWithoutFramesIsClosedByTheCompletenessCheck) {
    activate();
    WxDescriptor request;
    // Naming the product creates an entry without issues. The descriptor is then not empty, so the
    // request is sent, yet it expects no reply: 0 frames. No reply could ever complete it, which
    // is why the completeness check has to close it.
    request["MetRadar"];
    client.RequestWeatherData(request, "frame");
    ASSERT_TRUE(notifications.waitFor("WxDownload start", 1));
    EXPECT_EQ(client.expectedTotal(), 0);
    client.CheckMultiRequestDownload();
    EXPECT_EQ(client.pendingCount(), 0u);
}

TEST_F(EfbClientTest, CompletenessCheckKeepsRequestsWithMissingFrames) {
    activate();
    publishWeather(2);
    publishWeather(3);
    // The handler plays the store's part: it puts into the second descriptor what has not come.
    // The request of three frames is reported as wholly missing and is kept; for the one of two
    // frames nothing is reported missing, so it is closed although no reply was counted.
    delegates.setFinishedHandler([](const WxDescriptor& request, WxDescriptor& missing, bool) {
        if (request.countFrames() == 3) {
            missing = request;
        }
    });
    notifications.clear();
    client.CheckMultiRequestDownload();
    EXPECT_EQ(client.pendingCount(), 1u);
    EXPECT_EQ(client.expectedTotal(), 3);
    EXPECT_TRUE(notifications.entries().empty());  // 0 of 5 and 0 of 3 are the same progress
}

TEST_F(EfbClientTest, ExpiryDropsOneIdleRequestPerPassAndReportsMissingFrames) {
    activate();
    publishWeather(2);
    publishWeather(2);
    // The last argument is set when the client asks because of a timeout. Reporting frames as
    // missing just then keeps the requests out of reach of a plain completeness check, and makes
    // each expiry one that has something to report.
    delegates.setFinishedHandler([](const WxDescriptor& request, WxDescriptor& missing, bool timedOut) {
        if (timedOut) {
            missing = request;
        }
    });
    notifications.clear();
    // A request expires when its idle time is greater than the expiration, not when it is equal.
    // At 120 seconds both requests stay; at 121 one goes at each pass. The first drop leaves the
    // progress at 0, so no progress is posted until the second drop empties the list.
    clock.advance(120);
    client.checkExpiredRequests();
    EXPECT_EQ(client.pendingCount(), 2u);  // exactly as old as the expiration
    clock.advance(1);
    client.checkExpiredRequests();
    EXPECT_EQ(client.pendingCount(), 1u);
    EXPECT_EQ(notifications.entries(), (std::vector<Entry>{{"WxDownload error", "Uplink timeout"}}));
    client.checkExpiredRequests();
    EXPECT_EQ(client.pendingCount(), 0u);
    EXPECT_EQ(notifications.contents("WxDownload progress"), (std::vector<std::string>{""}));
    EXPECT_EQ(delegates.timedOutChecks(), 2);
}

TEST_F(EfbClientTest, ExpiryWithNothingMissingPostsNoError) {
    activate();
    publishWeather(2);
    // Overrides what the adapter set. With no handler installed nothing is reported missing, so
    // the request that is 11 seconds old is dropped in silence: an expiry is an error only when
    // frames did not come.
    client.SetRequestExpiration(10);
    clock.advance(11);
    client.checkExpiredRequests();
    EXPECT_EQ(client.pendingCount(), 0u);
    EXPECT_EQ(notifications.count("WxDownload error"), 0u);
}

TEST_F(EfbClientTest, ReplyRestartsTheIdleTime) {
    activate();
    const std::string id = publishWeather(3);
    // The request is 200 seconds old at the check, beyond the expiration of 120, but its last
    // reply came 100 seconds ago. The time counts from the last sign of life, so a slow download
    // that still moves is kept.
    clock.advance(100);
    deliver(reply(7, id));
    clock.advance(100);
    client.checkExpiredRequests();
    EXPECT_EQ(client.pendingCount(), 1u);
}

TEST_F(EfbClientTest, ReplyStoredWhileItsRequestTimesOutDoesNotReportTheDownloadDone) {
    activate();
    const std::string id = publishWeather(3);
    delegates.setFinishedHandler([](const WxDescriptor& request, WxDescriptor& missing, bool timedOut) {
        if (timedOut) {
            missing = request;
        }
    });
    // The class thread's expiry pass lands while the receiving thread stores the reply.
    delegates.onCall = [&](const std::string& operation) {
        if (operation == "weatherDataReceived") {
            clock.advance(121);
            client.checkExpiredRequests();
        }
    };
    // The reply reaches the delegate, whose hook expires the request, and then control returns to
    // the client, which goes on to count the reply. Its request is gone and nothing is pending,
    // but that must not be taken for a finished download, as the timeout has just been told.
    deliver(reply(7, id));
    EXPECT_EQ(notifications.contents("WxDownload error"), (std::vector<std::string>{"Uplink timeout"}));
    EXPECT_EQ(notifications.count("WxDownload done"), 0u);
    EXPECT_EQ(client.pendingCount(), 0u);
}

TEST_F(EfbClientTest, ClassThreadExpiresWithoutRealWaiting) {
    client.mCheckPeriodSeconds = 5.0;
    // Nothing ever arrives, so the completeness check keeps the request.
    delegates.setFinishedHandler([](const WxDescriptor& request, WxDescriptor& missing, bool) { missing = request; });
    activate();
    publishWeather(2);
    // One step of 200 seconds passes the check period of 5 and the expiration of 120 together, so
    // the class thread's next look finds the request expired.
    clock.advance(200);
    EXPECT_TRUE(notifications.waitFor("WxDownload error", 1));
    EXPECT_EQ(notifications.contents("WxDownload error"), (std::vector<std::string>{"Uplink timeout"}));
}

TEST_F(EfbClientTest, ClassThreadGoesOnAfterAPassThatThrew) {
    client.mCheckPeriodSeconds = 5.0;
    std::atomic<int> calls{0};
    // Not a standard exception, so it escapes the checks' own handlers.
    delegates.setFinishedHandler([&](const WxDescriptor& request, WxDescriptor& missing, bool) {
        if (calls++ == 0) {
            throw 42;
        }
        missing = request;
    });
    activate();
    publishWeather(1);
    // One check period at a time, each waited for: a clock moved on at every look ran past the request's
    // expiration while a busy machine held the class thread back, and the expired request was never
    // checked again.
    for (int pass = 1; pass <= 3; ++pass) {
        // Six seconds are more than the check period of 5, so each step makes one check due. Three
        // steps add up to 18 seconds, well below the expiration, so the request is still there to
        // be checked. The second and third calls prove that the thread outlived the exception
        // thrown in the first.
        clock.advance(6);
        EXPECT_TRUE(kivtest::eventually([&] { return calls.load() >= pass; })) << "pass " << pass;
    }
    EXPECT_TRUE(log.contains("EfbClient::EfbClientClassThreadProc - unknown exception\n"));
}

TEST_F(EfbClientTest, PublishThreadGoesOnAfterTheAdapterThrew) {
    // Owned with the hook: the publishing thread may still be in it when the test body ends.
    auto published = std::make_shared<std::atomic<int>>(0);
    adapter.setOnPublish([published](const Message&) {
        if ((*published)++ == 0) {
            throw std::runtime_error("socket gone");
        }
    });
    activate();
    client.RequestFeatures("a");
    client.RequestFeatures("b");
    // The message on which the hook threw is counted as published too, so two requests make two
    // publications. The second one shows that the publish thread caught the exception and took the
    // next message from its queue.
    ASSERT_TRUE(adapter.waitForPublished(2));
    EXPECT_TRUE(log.contains("EfbClient: PublishProcessingThread - Publish error - socket gone\n"));
}

TEST_F(EfbClientTest, MissingWeatherDelegateSkipsTheChecks) {
    activate();
    publishWeather(1);
    // Without a delegate nobody can say what is missing. The request is kept, even 500 seconds
    // old, rather than dropped on a guess, and the completeness check logs why it did nothing.
    client.setWxDelegate(nullptr);
    clock.advance(500);
    client.checkExpiredRequests();
    client.CheckMultiRequestDownload();
    EXPECT_EQ(client.pendingCount(), 1u);
    EXPECT_TRUE(log.contains("EfbClient:CheckMultiRequestDownload - EfbDelegate is NULL\n"));
}

TEST_F(EfbClientTest, ACancelReportsThePendingRequestsOnceAndAsksAgainForWhatIsMissingOnceReady) {
    activate();
    const std::string noReply = publishWeather(2, "single");
    const std::string someReplies = publishWeather(3);
    publishWeather(4);
    deliver(reply(7, someReplies));
    // The store holds one frame of the second request and the whole third one (its replies were still on
    // their way when the connection went).
    delegates.setFinishedHandler([](const WxDescriptor& request, WxDescriptor& missing, bool) {
        // The answer depends on the size of the request, which is how the three are told apart:
        // three frames have two missing, those after the first five minutes; two frames are wholly
        // missing; for four frames nothing is put in, so that request counts as complete.
        if (request.countFrames() == 3) {
            missing = weatherRequest(2, "MetRadar", 1700000000 + 300);
        } else if (request.countFrames() == 2) {
            missing = request;
        }
    });
    adapter.mConnected = false;
    notifications.clear();
    // Three requests are cut, but the crew gets one notice. They leave the pending ones, so
    // neither the progress nor the expiry counts them any more, and wait as interrupted requests.
    client.CancelWxDownload();
    EXPECT_EQ(notifications.entries(), (std::vector<Entry>{{"WxDownload error", EfbClient::kInterruptedText}}));
    EXPECT_EQ(client.pendingCount(), 0u);
    EXPECT_EQ(client.expectedTotal(), 0);
    EXPECT_EQ(client.interruptedCount(), 3u);

    notifications.clear();
    // Repeating the cancel finds nothing pending and must tell nothing. Asking again while the
    // adapter is down must leave the waiting requests where they are.
    client.CancelWxDownload();
    client.askAgainInterruptedRequests();
    EXPECT_TRUE(notifications.entries().empty());
    EXPECT_EQ(adapter.published().size(), 3u);  // nothing goes out while the connection is down
    deliver(reply(7, noReply));                 // a late reply is still stored, and answers its request
    EXPECT_EQ(notifications.entries(), (std::vector<Entry>{{"WxDownload done", ""}}));
    EXPECT_EQ(delegates.count("weatherDataReceived"), 2u);

    adapter.mConnected = true;  // the class thread sees the connection back
    ASSERT_TRUE(publishedAsTimePasses(4));
    ASSERT_TRUE(notifications.waitFor("WxDownload start", 1));
    EXPECT_EQ(client.interruptedCount(), 0u);
    const auto published = adapter.published();
    // Collects the size and the policy of what went out after the three first publications. A
    // multiset makes the comparison independent of the order, and would show a request that was
    // asked twice.
    std::multiset<std::pair<std::size_t, std::string>> askedAgain;
    for (std::size_t i = 3; i < published.size(); ++i) {
        WxDescriptor request;
        zuz::com::DecodeWxDescriptor(published[i].getPayloadText(), request);
        askedAgain.emplace(request.countFrames(), published[i].mMetaData->mHeaders.at("responsePolicy"));
    }
    // One request is left of the three. The "single" one was answered by its one late reply, the
    // one of four frames is complete in the store, and of the one of three frames the two that did
    // not come are asked, with the policy it had.
    EXPECT_EQ(askedAgain, (std::multiset<std::pair<std::size_t, std::string>>{{2, "frame"}}));
    client.DestroyThread();
    EXPECT_EQ(adapter.published().size(), 4u);  // asked again once, for what had not come
    EXPECT_EQ(client.pendingCount(), 1u);
}

TEST_F(EfbClientTest, AWeatherRequestLostWithItsConnectionIsReportedAndAskedAgainNotFailed) {
    activate();
    const std::string id = publishWeather(2);
    delegates.setFinishedHandler([](const WxDescriptor& request, WxDescriptor& missing, bool) { missing = request; });
    adapter.mConnected = false;
    // The same outcome as on a working connection, but the adapter is down. The request is then
    // treated as cut: the crew reads of the interruption, and no "RequestFailed" is posted,
    // because the request will be asked again.
    client.onComEvent(zuz::com::COM_EVENT_NOT_DELIVERED, id);
    ASSERT_TRUE(notifications.waitFor("WxDownload error", 1));
    EXPECT_EQ(notifications.contents("WxDownload error"), (std::vector<std::string>{EfbClient::kInterruptedText}));
    EXPECT_EQ(client.pendingCount(), 0u);
    client.CancelWxDownload();  // the lost connection's own report finds nothing more to tell
    EXPECT_EQ(notifications.count("WxDownload error"), 1u);
    adapter.mConnected = true;
    ASSERT_TRUE(publishedAsTimePasses(2));
    EXPECT_EQ(notifications.count("RequestFailed"), 0u);
}

TEST_F(EfbClientTest, AWeatherRequestMadeBeforeTheConnectionCameWaitsForItAndGoesOutAsItComes) {
    // The crew confirms the settings seconds before a slow network's connection is up.
    activate();
    delegates.setFinishedHandler([](const WxDescriptor& request, WxDescriptor& missing, bool) { missing = request; });
    adapter.mConnected = false;
    // With the adapter connecting, the request is kept until the connection is up. If it were
    // neither connected nor connecting, the request would be refused at once with "No connection".
    adapter.mConnecting = true;
    // An airport's weather, asked from the METAR window.
    client.RequestWeatherData(weatherRequest(2, "Metar"), "frame");
    EXPECT_EQ(notifications.contents("WxDownload error"), (std::vector<std::string>{EfbClient::kInterruptedText}));
    client.askAgainInterruptedRequests();
    EXPECT_TRUE(adapter.published().empty());  // nothing goes out before the connection
    // Asked again meanwhile (the periodic download, or other settings): one request waits, the newest, with
    // what the earlier one asked merged in.
    client.RequestWeatherData(weatherRequest(3), "frame");
    EXPECT_EQ(client.interruptedCount(), 1u);

    adapter.mConnected = true;
    // A cut request waits for its late replies to pause before it is asked again; this one was
    // never sent, so there is nothing to wait for and one call is enough, with the clock not
    // moved.
    client.askAgainInterruptedRequests();  // at once: no reply of it can still be on its way
    ASSERT_TRUE(adapter.waitForPublished(1));
    WxDescriptor asked;
    zuz::com::DecodeWxDescriptor(adapter.published().front().getPayloadText(), asked);
    // The airport's frames too: the newer request no longer takes the earlier one's place.
    EXPECT_EQ(asked.countFrames(), 5u);
    EXPECT_EQ(asked.count("Metar"), 1u);
    EXPECT_EQ(asked.count("MetRadar"), 1u);
    EXPECT_EQ(adapter.published().front().mMetaData->mHeaders.at("responsePolicy"), "frame");
    ASSERT_TRUE(notifications.waitFor("WxDownload start", 1));
    ASSERT_TRUE(kivtest::eventually([&] { return client.expectedTotal() == 5; }));
    client.DestroyThread();
    EXPECT_EQ(adapter.published().size(), 1u);
    EXPECT_EQ(notifications.count("RequestFailed"), 0u);
}

/// The automatic updates that fall in a broker outage: one at 10:29:20, or one at 10:19:20 as well.
class EfbClientWindowChangeTest : public EfbClientTest, public ::testing::WithParamInterface<int> {};

INSTANTIATE_TEST_SUITE_P(UpdatesInTheOutage, EfbClientWindowChangeTest, ::testing::Values(1, 2));

TEST_P(EfbClientWindowChangeTest, RequestsThatWaitedThroughAForecastWindowChangeAskForTheWindowInForceWhenTheyGoOut) {
    // Forecast windows of three hours turn at 10:30 UTC; the connection is back at 10:30:06.
    constexpr std::int64_t kTurn = 1797589800;
    constexpr std::int64_t kBack = kTurn + 6;
    constexpr std::int64_t kUpdatePeriod = 600;
    WxDescriptor store;  // nothing of them came
    // The store holds nothing, so computing what is missing against it gives back everything that
    // was asked.
    delegates.setFinishedHandler(
        [&store](const WxDescriptor& asked, WxDescriptor& missing, bool) { store.computeMissing(asked, missing, 0); });
    adapter.mConnected = false;
    adapter.mConnecting = true;
    activateWithTheClassThreadAsleep();
    // Counts down so that the older update is asked first, each with the clock at the time it was
    // built. With the parameter 2 the builds are 640 and 40 seconds before the turn; with 1 there
    // is the one at 40 seconds.
    for (int update = GetParam(); update >= 1; --update) {
        // As the downloader builds it: the winds' current frame, the METARs of the last two hours and the SIGMETs
        // from 1970 on.
        const std::int64_t built = kTurn - 40 - (update - 1) * kUpdatePeriod;
        clock.set(built);
        WxDescriptor request;
        WxIssue winds;
        // The winds frame is built from a single moment, so its start and end are the same. This
        // is why the winds are expected below as a window from kBack to kBack, while the text
        // products have a beginning that stays and an end that moves.
        winds[WxTimeRange(built)].tiles["23-5"];
        request["Winds"].mergeIssue(WxTimeRange(built), winds, std::string());
        for (const auto& [product, from] :
             {std::pair<std::string, std::int64_t>{"Metarsi", built - 7200}, {"Sigmetsi", 0}}) {
            WxIssue text;
            text[WxTimeRange(from, built)].tiles["23-5"];
            request[product].mergeIssue(WxTimeRange(from, built), text, std::string());
        }
        client.RequestWeatherData(request, "frame");
    }
    // Two updates or one, a single request waits: a later one is merged into the one already
    // there.
    ASSERT_EQ(client.interruptedCount(), 1u);

    clock.set(kBack);
    adapter.mConnected = true;
    client.askAgainInterruptedRequests();
    ASSERT_TRUE(adapter.waitForPublished(1));
    WxDescriptor asked;
    ASSERT_TRUE(zuz::com::DecodeWxDescriptor(adapter.published().front().getPayloadText(), asked));
    using Window = std::pair<std::int64_t, std::int64_t>;
    std::map<std::string, std::vector<Window>> windows;
    for (const auto& [product, issues] : asked) {
        for (const auto& [key, issue] : issues) {
            for (const auto& [validity, frame] : issue) {
                windows[product].emplace_back(validity.start, validity.end);
            }
        }
    }
    // The winds of the window 10:30-13:30, in force as they are asked, not of the one that ended at 10:30; the
    // reports from where the first update's windows began up to now.
    const std::int64_t firstBuilt = kTurn - 40 - (GetParam() - 1) * kUpdatePeriod;
    EXPECT_EQ(windows["Winds"], std::vector<Window>{Window(kBack, kBack)});
    EXPECT_EQ(windows["Metarsi"], std::vector<Window>{Window(firstBuilt - 7200, kBack)});
    EXPECT_EQ(windows["Sigmetsi"], std::vector<Window>{Window(0, kBack)});
    EXPECT_TRUE(log.contains("asking again for 3 of 3 frames that waited for the connection"));
    // The handler refers to the store, a local of this test, while the client belongs to the
    // fixture and lives longer. With the threads joined here, no check can reach the store after
    // it is gone.
    client.DestroyThread();
}

/// The client with every request missing in the store, so that what is refused is asked again whole.
class EfbClientRefusalTest : public EfbClientTest {
protected:
    void SetUp() override {
        // Here the class thread keeps looking every few milliseconds. A waiting request is
        // therefore tried again by itself as soon as the clock makes it due, and a test that moves
        // the clock has to expect that publication.
        EfbClientTest::SetUp();
        delegates.setFinishedHandler([](const WxDescriptor& request, WxDescriptor& missing, bool) { missing = request; });
        activate();
    }

    /// Waits for the publication of that number, tracked, and has the broker return it unrouted (no queue took it).
    void refuse(std::size_t publication) {
        ASSERT_TRUE(adapter.waitForPublished(publication));
        // The outcome is reported for the last publication, once the client tracks exactly one
        // request. Afterwards the request has moved from the pending ones to the interrupted ones,
        // which is the state a waiting refused request is in.
        ASSERT_TRUE(kivtest::eventually([&] { return client.pendingCount() == 1; }));
        client.onComEvent(zuz::com::COM_EVENT_NOT_ROUTED, adapter.published().back().mCorrelationId);
        ASSERT_TRUE(kivtest::eventually([&] { return client.interruptedCount() == 1; }));
        EXPECT_EQ(client.pendingCount(), 0u);
    }

    /// Has the broker return every try now tracked, `count` of them: no ground service takes any.
    void refuseAllTracked(std::size_t count) {
        ASSERT_TRUE(kivtest::eventually([&] { return client.pendingCount() == count; }));
        // Works on a copy of the publications taken before the first outcome is given. The tracked
        // tries must be the last ones published: with five publications and a count of two, the
        // fourth and the fifth are returned.
        const std::vector<Message> published = adapter.published();
        ASSERT_GE(published.size(), count);
        for (auto tried = published.end() - static_cast<std::ptrdiff_t>(count); tried != published.end(); ++tried) {
            client.onComEvent(zuz::com::COM_EVENT_NOT_ROUTED, tried->mCorrelationId);
        }
        ASSERT_TRUE(kivtest::eventually([&] { return client.pendingCount() == 0; }));
    }

    /// Lets the next try go out, and answers it with its frames.
    void answerNextTry(std::size_t publication, int frames) {
        // Moves the clock by one full pause, which makes the waiting request due. The test must
        // not have another request pending, since one tracked request is waited for below and the
        // last publication is taken to be the try.
        clock.advance(EfbClient::kRefusedRetrySeconds);
        ASSERT_TRUE(adapter.waitForPublished(publication));
        ASSERT_TRUE(kivtest::eventually([&] { return client.pendingCount() == 1; }));
        WxDescriptor asked;
        zuz::com::DecodeWxDescriptor(adapter.published().back().getPayloadText(), asked);
        EXPECT_EQ(asked.countFrames(), static_cast<std::size_t>(frames)) << "asked again whole";
        // One reply for each frame completes the try, because the request was made with the
        // "frame" policy. With fewer the final empty progress would not come and the wait below
        // would fail.
        for (int frame = 0; frame < frames; ++frame) {
            deliver(reply(7, adapter.published().back().mCorrelationId));
        }
        // Told on the publish thread once it is done with the request, which may be after the replies.
        EXPECT_TRUE(kivtest::eventually([&] {
            const std::vector<std::string> progress = notifications.contents("WxDownload progress");
            return !progress.empty() && progress.back().empty();
        }));
        EXPECT_EQ(client.pendingCount(), 0u);
        EXPECT_EQ(client.interruptedCount(), 0u);
    }
};

TEST_F(EfbClientRefusalTest, ARequestNoGroundServiceTookIsToldOnceAndAskedAgainUntilItIsAnswered) {
    publishWeather(2);
    notifications.clear();
    refuse(1);
    ASSERT_TRUE(notifications.waitFor("WxDownload error", 1));
    EXPECT_EQ(notifications.entries(), (std::vector<Entry>{{"WxDownload error", EfbClient::kNotAnsweringText}}))
        << "told at once, and no empty progress: the download is not over";
    // The pause is split to check its edge: one second short of it an explicit look must publish
    // nothing, and with the last second the try goes out and is refused as the second publication.
    clock.advance(EfbClient::kRefusedRetrySeconds - 1);
    client.askAgainInterruptedRequests();
    EXPECT_EQ(adapter.published().size(), 1u) << "not before its time";
    clock.advance(1);
    refuse(2);

    answerNextTry(3, 2);
    EXPECT_EQ(notifications.count("WxDownload error"), 1u) << "told once";
    EXPECT_EQ(notifications.count("WxDownload start"), 1u) << "started again once, when the ground service answers";
    EXPECT_EQ(notifications.count("RequestFailed"), 0u);
    const std::vector<std::string> progress = notifications.contents("WxDownload progress");
    // The last two progress entries are read by their index from the end, so there must be two of
    // them: first 100, then the empty one that closes the download.
    ASSERT_GE(progress.size(), 2u);
    EXPECT_EQ(progress[progress.size() - 2], "100");
    EXPECT_EQ(std::count(progress.begin(), progress.end(), ""), 1) << "empty only once the weather is in";
}

TEST_F(EfbClientRefusalTest, TheProgressDoesNotEmptyWhileARefusedRequestIsOnItsWayToBeAskedAgain) {
    publishWeather(2);
    refuse(1);
    // The class thread's checks come between the request leaving the waiting ones and its tracking again.
    adapter.setOnPublish([this](const Message&) {
        client.CheckMultiRequestDownload();
        client.checkExpiredRequests();
    });
    notifications.clear();
    answerNextTry(2, 2);
    EXPECT_EQ(notifications.contents("WxDownload progress"), (std::vector<std::string>{"50", "100", ""}));
}

/// The download notifications in order, without "WxDownload done": the last reply and the publish thread's
/// end of the request's try race to tell the empty progress, and only that teller adds it.
std::vector<Entry> downloadNotices(const kivtest::RecordingNotifications& notifications) {
    std::vector<Entry> told;
    for (const Entry& entry : notifications.entries()) {
        if (entry.first == "WxDownload start" || entry.first == "WxDownload progress" ||
            entry.first == "WxDownload error" || entry.first == "RequestFailed") {
            told.push_back(entry);
        }
    }
    return told;
}

TEST_F(EfbClientRefusalTest, ATryOfARefusedRequestShowsAsADownloadOnlyOnceTheGroundServiceAnswersIt) {
    publishWeather(2);
    notifications.clear();
    refuse(1);
    // Refused again at the next try: the crew is still told that the ground service is not answering.
    clock.advance(EfbClient::kRefusedRetrySeconds);
    refuse(2);
    answerNextTry(3, 2);
    // The second refusal adds no notice. The start is told with the first reply to the third
    // publication, not when a try goes out, and there is no progress of 0: from a try the crew
    // learns something only when it is answered.
    EXPECT_EQ(downloadNotices(notifications), (std::vector<Entry>{{"WxDownload error", EfbClient::kNotAnsweringText},
                                                                  {"WxDownload start", ""},
                                                                  {"WxDownload progress", "50"},
                                                                  {"WxDownload progress", "100"},
                                                                  {"WxDownload progress", ""}}));
}

TEST_F(EfbClientRefusalTest, ARefusedRequestIsGivenUpWithItsCauseOnceTheBoundSinceItsFirstRefusalHasPassed) {
    publishWeather(2);
    refuse(1);
    // Brings the second refusal to one pause short of the limit, counted from the first refusal,
    // so the request is kept. The next step adds the pause and one second, which puts the third
    // refusal one second past the limit and ends the request.
    clock.advance(EfbClient::kRefusedRetryLimitSeconds - EfbClient::kRefusedRetrySeconds);
    refuse(2);  // the bound has not passed yet
    clock.advance(EfbClient::kRefusedRetrySeconds + 1);
    ASSERT_TRUE(adapter.waitForPublished(3));
    ASSERT_TRUE(kivtest::eventually([&] { return client.pendingCount() == 1; }));
    client.onComEvent(zuz::com::COM_EVENT_NOT_ROUTED, adapter.published().back().mCorrelationId);
    ASSERT_TRUE(notifications.waitFor("RequestFailed", 1));
    // The content is built from the request name and the cause. It differs from the bare name
    // posted for a request that could not be delivered, so whoever reads it can tell the two
    // apart.
    EXPECT_EQ(notifications.contents("RequestFailed"),
              (std::vector<std::string>{zuz::com::RequestFailure{"WeatherData", zuz::com::kNoQueueTookIt}.content()}));
    EXPECT_EQ(client.interruptedCount(), 0u);
    EXPECT_EQ(client.pendingCount(), 0u);
    EXPECT_EQ(notifications.contents("WxDownload progress").back(), "") << "nothing waits any more";
    clock.advance(EfbClient::kRefusedRetrySeconds);
    // Both a pause on the clock and an explicit look must leave the count at three: a request that
    // was given up leaves nothing behind that could be tried.
    client.askAgainInterruptedRequests();
    EXPECT_EQ(adapter.published().size(), 3u);
}

TEST_F(EfbClientRefusalTest, TheTriesOfARefusedRequestCountFromEachReconnectNotFromTheCutNorItsFirstRefusal) {
    publishWeather(2);
    adapter.mConnected = false;
    client.CancelWxDownload();
    // Down for longer than the request expiration; the ground service is not back yet.
    constexpr std::int64_t kOutage = 200;
    clock.advance(kOutage);
    adapter.mConnected = true;
    // The request was cut first, so after the reconnect it waits until late replies have paused,
    // and the clock has to move for its publication. The refusal that follows is the first one of
    // this request.
    ASSERT_TRUE(publishedAsTimePasses(2));
    refuse(2);
    // Refused a while, then the connection goes again.
    clock.advance(EfbClient::kRefusedRetrySeconds);
    refuse(3);
    adapter.mConnected = false;
    client.CancelWxDownload();
    clock.advance(kOutage);
    adapter.mConnected = true;
    // The fourth publication comes without the clock being moved after the reconnect: the pause
    // between two tries had run out during the outage.
    refuse(4);
    // Past the bound since the first refusal, and past the age of a cut request: still tried, from the reconnect.
    clock.advance(EfbClient::kRefusedRetryLimitSeconds - kOutage / 2);
    refuse(5);

    answerNextTry(6, 2);
    EXPECT_EQ(notifications.count("RequestFailed"), 0u);
    EXPECT_EQ(notifications.contents("WxDownload error"),
              (std::vector<std::string>{EfbClient::kInterruptedText, EfbClient::kNotAnsweringText,
                                        EfbClient::kNotAnsweringText}))
        << "the cut, then the missing ground service after each reconnect";
}

TEST_F(EfbClientRefusalTest, RequestsRefusedThroughOneOutageWaitAsTheNewestThatAsksWhatEachAskedOnce) {
    // The crew's request, then two automatic updates, while no ground service takes any.
    constexpr std::int64_t kUpdatePeriod = 200;
    publishWeather(2);
    refuseAllTracked(1);
    for (int update = 1; update <= 2; ++update) {
        clock.advance(kUpdatePeriod);
        // The waiting one's try goes out first, so that the update is the last publication.
        ASSERT_TRUE(kivtest::eventually([&] { return client.pendingCount() == 1; }));
        // The update goes out beside the try of the waiting request, so two requests are tracked
        // and both are returned. Their refusals end in one waiting request again, not in two.
        publishWeather(2 + update);
        refuseAllTracked(2);
        EXPECT_EQ(client.interruptedCount(), 1u) << "update " << update << " takes the place of the one waiting";
    }
    clock.advance(EfbClient::kRefusedRetrySeconds);
    refuseAllTracked(1);
    EXPECT_EQ(client.interruptedCount(), 1u);
    EXPECT_EQ(notifications.count("RequestFailed"), 0u);
    ASSERT_TRUE(notifications.waitFor("WxDownload error", 1));
    EXPECT_EQ(notifications.contents("WxDownload error"), std::vector<std::string>{EfbClient::kNotAnsweringText})
        << "the updates join the refusal the crew was told of";
    const std::vector<std::string> waiting = notifications.contents("WxDownload progress");
    EXPECT_EQ(std::count(waiting.begin(), waiting.end(), ""), 0) << "the download is not over";

    // The ground service is back: one try asks what the three asked, and brings it all.
    answerNextTry(adapter.published().size() + 1, 4);
    EXPECT_EQ(notifications.count("RequestFailed"), 0u);
    EXPECT_EQ(client.interruptedCount(), 0u);
    clock.advance(EfbClient::kRefusedRetrySeconds);
    client.askAgainInterruptedRequests();
    EXPECT_EQ(client.pendingCount(), 0u) << "nothing else goes out";
}

TEST_F(EfbClientRefusalTest, AutomaticUpdatesJoinARefusalWithoutStartingItsBoundAgainSoItIsGivenUpAndToldOnce) {
    // The crew's request, then an automatic update every five minutes, while no ground service takes any.
    constexpr std::int64_t kUpdatePeriod = 300;
    publishWeather(2);
    refuseAllTracked(1);
    for (int update = 1; update <= 2; ++update) {
        clock.advance(kUpdatePeriod);
        ASSERT_TRUE(kivtest::eventually([&] { return client.pendingCount() == 1; }));
        // The refusals of the updates come 300 and 600 seconds after the first one, and neither
        // may end the wait. One pause later the limit, counted from the crew's request, is passed.
        // If an update restarted the count, the failure expected below would not come.
        publishWeather(2 + update);
        refuseAllTracked(2);
        EXPECT_EQ(notifications.count("RequestFailed"), 0u) << "update " << update;
    }
    // Past the bound since the crew's request was first refused: the one asked for all three is given up.
    clock.advance(EfbClient::kRefusedRetrySeconds);
    refuseAllTracked(1);
    ASSERT_TRUE(notifications.waitFor("RequestFailed", 1));
    EXPECT_EQ(notifications.contents("RequestFailed"),
              (std::vector<std::string>{zuz::com::RequestFailure{"WeatherData", zuz::com::kNoQueueTookIt}.content()}));
    EXPECT_EQ(client.interruptedCount(), 0u);
    EXPECT_EQ(notifications.contents("WxDownload progress").back(), "") << "nothing waits any more";
}

/// Refusals one after another, each tried to its bound: with Auto Update on, updates join the one that lasts; with
/// it off, the crew asks again after each give-up.
struct GiveUpCyclesCase {
    const char* name;
    int updatesJoining;
};

// GoogleTest finds this function by its name and uses it to print the parameter. Without it a
// failing case would be shown as the raw bytes of the struct.
void PrintTo(const GiveUpCyclesCase& c, std::ostream* os) { *os << c.name; }

class EfbClientGiveUpCyclesTest : public EfbClientRefusalTest,
                                  public ::testing::WithParamInterface<GiveUpCyclesCase> {};

TEST_P(EfbClientGiveUpCyclesTest, EachRefusalIsToldWhileTriedAndItsGiveUpOnceWithTheWaitClosedJustBefore) {
    constexpr std::int64_t kUpdatePeriod = 300;
    const std::int64_t updatesTime = kUpdatePeriod * GetParam().updatesJoining;
    // Keeps the case meaningful: if the updates alone took longer than the limit, the request
    // would be given up in the loop and the remaining time computed below would be too short.
    ASSERT_LE(updatesTime, EfbClient::kRefusedRetryLimitSeconds);
    const std::string failure = zuz::com::RequestFailure{"WeatherData", zuz::com::kNoQueueTookIt}.content();
    for (std::size_t cycle = 1; cycle <= 3; ++cycle) {
        SCOPED_TRACE("refusal " + std::to_string(cycle));
        // The recorder is not cleared between the cycles, so each cycle remembers where its own
        // notices begin and looks at those from there on.
        const std::size_t toldBefore = downloadNotices(notifications).size();
        publishWeather(2);
        refuseAllTracked(1);
        for (int update = 1; update <= GetParam().updatesJoining; ++update) {
            clock.advance(kUpdatePeriod);
            ASSERT_TRUE(kivtest::eventually([&] { return client.pendingCount() == 1; }));
            publishWeather(2);
            refuseAllTracked(2);
        }
        // The try past the bound since the refusal's start.
        clock.advance(EfbClient::kRefusedRetryLimitSeconds + EfbClient::kRefusedRetrySeconds - updatesTime);
        refuseAllTracked(1);
        ASSERT_TRUE(notifications.waitFor("RequestFailed", cycle));
        ASSERT_TRUE(kivtest::eventually([&] { return client.interruptedCount() == 0; }));

        const std::vector<Entry> all = downloadNotices(notifications);
        const std::vector<Entry> told(all.begin() + static_cast<std::ptrdiff_t>(toldBefore), all.end());
        EXPECT_EQ(std::count(told.begin(), told.end(), Entry{"WxDownload error", EfbClient::kNotAnsweringText}), 1)
            << "the wait told once";
        EXPECT_EQ(std::count(told.begin(), told.end(), Entry{"RequestFailed", failure}), 1) << "the give-up told once";
        ASSERT_GE(told.size(), 2u);
        // The failure must be the last notice, with the empty progress just before it. In the
        // other order the empty progress would come after the failure that ended the wait.
        EXPECT_EQ(told.back(), (Entry{"RequestFailed", failure}));
        EXPECT_EQ(std::count(told.begin(), told.end(), Entry{"WxDownload progress", ""}), 1)
            << "the wait is closed only by its give-up";
        EXPECT_EQ(told[told.size() - 2], (Entry{"WxDownload progress", ""}));
        // Time passes with nothing waiting. The next cycle must start a refusal with a limit of
        // its own and tell the crew afresh, which shows that no state of the old refusal is left.
        clock.advance(kUpdatePeriod);
    }
    EXPECT_EQ(notifications.count("RequestFailed"), 3u);
}

INSTANTIATE_TEST_SUITE_P(AutoUpdate, EfbClientGiveUpCyclesTest,
                         ::testing::Values(GiveUpCyclesCase{"off, the crew asks again", 0},
                                           GiveUpCyclesCase{"on, two updates join each refusal", 2}),
                         [](const ::testing::TestParamInfo<GiveUpCyclesCase>& info) {
                             // Names of test instances may hold letters, digits and underscores.
                             // The texts of the cases have spaces and commas, so they serve for
                             // printing and a short name is made from the number of updates.
                             return std::string(info.param.updatesJoining == 0 ? "Off" : "On");
                         });

TEST_F(EfbClientRefusalTest, ARequestRefusedWhileAnotherWaitsJoinsItsRefusalAndTheTwoAreGivenUpOnceAtItsBound) {
    constexpr std::int64_t kHalf = EfbClient::kRefusedRetryLimitSeconds / 2;
    publishWeather(2);
    refuseAllTracked(1);
    clock.advance(kHalf);
    ASSERT_TRUE(kivtest::eventually([&] { return client.pendingCount() == 1; }));
    publishWeather(3);
    refuseAllTracked(2);
    EXPECT_EQ(client.interruptedCount(), 1u);
    // The two halves together are no more than the limit counted from the first refusal, so the
    // refusal at this point keeps the request. The second request, refused half-way, does not get
    // a full limit: one further pause ends both.
    clock.advance(kHalf);
    refuseAllTracked(1);
    EXPECT_EQ(notifications.count("RequestFailed"), 0u) << "the bound has not passed yet";
    clock.advance(EfbClient::kRefusedRetrySeconds);
    refuseAllTracked(1);
    ASSERT_TRUE(notifications.waitFor("RequestFailed", 1));
    EXPECT_EQ(notifications.contents("RequestFailed"),
              (std::vector<std::string>{zuz::com::RequestFailure{"WeatherData", zuz::com::kNoQueueTookIt}.content()}))
        << "once, for the two";
    EXPECT_EQ(client.interruptedCount(), 0u);
    EXPECT_EQ(notifications.contents("WxDownload progress").back(), "");
}

TEST_F(EfbClientRefusalTest, ARefusalEndsWhenTheBrokerTakesAWeatherRequest) {
    publishWeather(2);
    refuseAllTracked(1);
    clock.advance(EfbClient::kRefusedRetryLimitSeconds - 10);
    ASSERT_TRUE(kivtest::eventually([&] { return client.pendingCount() == 1; }));
    // The try reaches the ground service, which has not answered it yet; a later request is refused afresh.
    const std::size_t taken = client.outcomesTaken();
    client.onComEvent(zuz::com::COM_EVENT_DELIVERED, adapter.published().back().mCorrelationId);
    ASSERT_TRUE(kivtest::eventually([&] { return client.outcomesTaken() == taken + 1; }));
    // This is ten seconds past the limit counted from the first refusal. If the delivery had not
    // ended that refusal, the new request would join it and be given up at once; instead it waits
    // and is told as a second error.
    clock.advance(20);
    const std::string fresh = publishWeather(2);
    client.onComEvent(zuz::com::COM_EVENT_NOT_ROUTED, fresh);
    ASSERT_TRUE(kivtest::eventually([&] { return client.interruptedCount() == 1; }));
    ASSERT_TRUE(notifications.waitFor("WxDownload error", 2)) << "told as a refusal of its own";
    EXPECT_EQ(notifications.count("RequestFailed"), 0u) << "its bound counts from its own refusal";
}

/// A weather request the broker did not take, by the adapter's word, and what the crew reads while it is asked again.
struct WeatherRefusalCase {
    const char* name;
    int outcome;
    const char* told;
    /// How the log names the frames asked again.
    const char* askedAgain;
};

void PrintTo(const WeatherRefusalCase& c, std::ostream* os) { *os << c.name; }

class EfbClientWeatherRefusalCauseTest : public EfbClientRefusalTest,
                                         public ::testing::WithParamInterface<WeatherRefusalCase> {};

TEST_P(EfbClientWeatherRefusalCauseTest, TheCrewReadsWhatTheBrokerDidAndTheRequestIsAskedAgain) {
    publishWeather(2);
    notifications.clear();
    ASSERT_TRUE(kivtest::eventually([&] { return client.pendingCount() == 1; }));
    client.onComEvent(GetParam().outcome, adapter.published().back().mCorrelationId);
    ASSERT_TRUE(kivtest::eventually([&] { return client.interruptedCount() == 1; }));
    ASSERT_TRUE(notifications.waitFor("WxDownload error", 1));
    EXPECT_EQ(notifications.contents("WxDownload error"), std::vector<std::string>{GetParam().told});
    EXPECT_TRUE(zuz::com::isRefusedWeatherText(GetParam().told)) << "a wait, not a failure";
    EXPECT_EQ(notifications.count("RequestFailed"), 0u);
    answerNextTry(2, 2);
    // The log must have one such line, with both frames and the wording of its cause. More than
    // one would mean that the same try was announced twice.
    const std::string asked = std::string("asking again for 2 of 2 frames ") + GetParam().askedAgain;
    const auto lines = log.lines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [&asked](const auto& line) { return line.text.find(asked) != std::string::npos; }),
              1)
        << asked;
}

INSTANTIATE_TEST_SUITE_P(
    Causes, EfbClientWeatherRefusalCauseTest,
    ::testing::Values(WeatherRefusalCase{"NoQueueTookIt", zuz::com::COM_EVENT_NOT_ROUTED, "Ground service not answering",
                                         "that no ground service took"},
                      WeatherRefusalCase{"Refused", zuz::com::COM_EVENT_REFUSED, "Data center refusing requests",
                                         "that were not taken (the broker refused it)"},
                      WeatherRefusalCase{"NotConfirmedInTime", zuz::com::COM_EVENT_NOT_CONFIRMED,
                                         "Data center not confirming requests",
                                         "that were not taken (the broker did not confirm it in time)"}),
    [](const ::testing::TestParamInfo<WeatherRefusalCase>& info) { return std::string(info.param.name); });

TEST_F(EfbClientRefusalTest, ARefusedRequestThatWaitedThroughAnOutageEndsItsDownloadOnceItIsIn) {
    publishWeather(2);
    refuse(1);
    // The outage gives the ground service its time again: the waiting request keeps no refusal time, nor was it cut.
    adapter.mConnected = false;
    // The refused request is waiting, not pending, when the cancel comes, so it is not reported as
    // cut. The next try then has to end like an ordinary one: answerNextTry checks that the empty
    // progress comes and that nothing is left waiting.
    client.CancelWxDownload();
    adapter.mConnected = true;
    answerNextTry(2, 2);
    EXPECT_EQ(notifications.count("RequestFailed"), 0u);
}

/// What became of the try of a cut request asked again once the connection was back, and what the crew is told
/// from the cut on.
struct CutTryCase {
    const char* name;
    enum class Outcome { Unrouted, NotDelivered, Answered } outcome;
    std::vector<Entry> told;
};

void PrintTo(const CutTryCase& item, std::ostream* out) { *out << item.name; }

class EfbClientCutTryTest : public EfbClientRefusalTest, public ::testing::WithParamInterface<CutTryCase> {};

// A request is cut, asked again after the reconnect, and its try ends in one of three ways. Each
// branch waits for the last effect of its own outcome, since the whole list of notices is compared
// at the end and a late one would make it differ.
TEST_P(EfbClientCutTryTest, EachCauseIsToldInItsOwnWords) {
    using Outcome = CutTryCase::Outcome;
    publishWeather(2);
    notifications.clear();
    adapter.mConnected = false;
    client.CancelWxDownload();
    adapter.mConnected = true;
    ASSERT_TRUE(publishedAsTimePasses(2));
    ASSERT_TRUE(kivtest::eventually([&] { return client.pendingCount() == 1; }));
    const std::string askedAgain = adapter.published().back().mCorrelationId;
    switch (GetParam().outcome) {
    case Outcome::Answered:
        deliver(reply(7, askedAgain));
        deliver(reply(7, askedAgain));
        ASSERT_TRUE(kivtest::eventually([&] { return notifications.contents("WxDownload progress").back().empty(); }));
        break;
    case Outcome::Unrouted:
        client.onComEvent(zuz::com::COM_EVENT_NOT_ROUTED, askedAgain);
        ASSERT_TRUE(kivtest::eventually([&] { return client.interruptedCount() == 1; }));
        // The count goes up before the cause is told: the telling is waited for, not assumed done.
        ASSERT_TRUE(notifications.waitFor("WxDownload error", 2));
        break;
    case Outcome::NotDelivered:
        // The connection is up, yet the request is kept: it was cut before, so a try that does not
        // get through counts as another interruption. A first request that is not delivered on a
        // working connection is failed instead.
        client.onComEvent(zuz::com::COM_EVENT_NOT_DELIVERED, askedAgain);
        ASSERT_TRUE(kivtest::eventually([&] { return client.interruptedCount() == 1; }));
        ASSERT_TRUE(publishedAsTimePasses(3)) << "asked again";
        // The second progress is the end of the registration of the third publication. Comparing
        // the list before that could find the start notice without the 0 that follows it.
        ASSERT_TRUE(notifications.waitFor("WxDownload progress", 2));
        break;
    }
    EXPECT_EQ(downloadNotices(notifications), GetParam().told);
}

// The three notices that open the expected sequences below: the cut, then the start and the
// progress of 0 once the request is asked again. When a try is not delivered, the same three come
// a second time.
const Entry kCut{"WxDownload error", EfbClient::kInterruptedText};
const Entry kStart{"WxDownload start", ""};
const Entry kNothingYet{"WxDownload progress", "0"};

INSTANTIATE_TEST_SUITE_P(
    Outcomes, EfbClientCutTryTest,
    ::testing::Values(
        CutTryCase{"NoQueueTookIt", CutTryCase::Outcome::Unrouted,
                   {kCut, kStart, kNothingYet, {"WxDownload error", EfbClient::kNotAnsweringText}}},
        CutTryCase{"NotDelivered", CutTryCase::Outcome::NotDelivered,
                   {kCut, kStart, kNothingYet, kCut, kStart, kNothingYet}},
        CutTryCase{"Answered", CutTryCase::Outcome::Answered,
                   {kCut, kStart, kNothingYet, {"WxDownload progress", "50"}, {"WxDownload progress", "100"},
                    {"WxDownload progress", ""}}}),
    [](const ::testing::TestParamInfo<CutTryCase>& info) { return std::string(info.param.name); });

TEST_F(EfbClientRefusalTest, ACutRequestWhoseTriesDoNotGetThroughIsReportedFailedOnceTooOld) {
    publishWeather(2);
    adapter.mConnected = false;
    client.CancelWxDownload();
    adapter.mConnected = true;
    std::size_t tries = 0;
    while (true) {
        // Each try comes once the clock has passed the pause after the last one, or the request is given up.
        ASSERT_TRUE(kivtest::eventually([&] {
            // The first publication is the original request, so with a number of tries behind it
            // the next one is there when the publications exceed that number by one more. The poll
            // also ends when the failure is posted, otherwise the clock would run on with nothing
            // left to come.
            if (adapter.published().size() > tries + 1 || notifications.count("RequestFailed") > 0) {
                return true;
            }
            clock.advance(1);
            return false;
        }));
        if (notifications.count("RequestFailed") > 0) {
            break;
        }
        ++tries;
        // Successive tries are at least one pause apart and the request has a greatest age, so the
        // quotient of the two bounds their number. It also ends the loop if the request were never
        // given up.
        ASSERT_LE(tries, static_cast<std::size_t>(zuz::com::kAskAgainWithinSeconds / EfbClient::kLateReplyPauseSeconds));
        ASSERT_TRUE(kivtest::eventually([&] { return client.pendingCount() == 1; }));
        client.onComEvent(zuz::com::COM_EVENT_NOT_DELIVERED, adapter.published().back().mCorrelationId);
        ASSERT_TRUE(kivtest::eventually([&] { return client.interruptedCount() == 1; }));
    }
    EXPECT_GT(tries, 1u);
    // The bare name, without a cause: no refusal was reported for this request, its tries were
    // lost on the way.
    EXPECT_EQ(notifications.contents("RequestFailed"), (std::vector<std::string>{"WeatherData"}));
    const std::vector<std::string> errors = notifications.contents("WxDownload error");
    EXPECT_EQ(errors.size(), tries + 1) << "the cut, then each try that did not get through";
    EXPECT_EQ(std::set<std::string>(errors.begin(), errors.end()), std::set<std::string>{EfbClient::kInterruptedText});
    EXPECT_EQ(client.interruptedCount(), 0u);
}

/// The windows a weather request asks for, as they went out: "product|issue|from|to" per frame.
std::multiset<std::string> askedWindows(const Message& message) {
    rapidjson::Document document;
    document.Parse(message.getPayloadText().c_str());
    std::multiset<std::string> windows;
    // Expects a weather request. RapidJSON's operator[] must not be used for a member that is not
    // there, so another kind of message would break here and not give an empty result.
    for (const auto& product : document["Weather"]["Products"].GetArray()) {
        for (const auto& issue : product["Issues"].GetArray()) {
            for (const auto& frame : issue["Frames"].GetArray()) {
                windows.insert(std::string(product["Type"].GetString()) + "|" + issue["Time"].GetString() + "|" +
                               frame["Validity"]["From"].GetString() + "|" + frame["Validity"]["To"].GetString());
            }
        }
    }
    return windows;
}

TEST_F(EfbClientTest, ACutRequestIsAskedAgainWithTheWindowsItWasFirstAskedWithMovedOnToWhenItIsAsked) {
    // A text product's window ends at its issue's end, which the payload does not carry; SIGMETs are asked from
    // 1970, a gridded product for frames of a sample each.
    constexpr std::int64_t kAsked = 1797084000;
    WxDescriptor request;
    request["Metarsi"][WxTimeRange(kAsked - 7200, kAsked)][WxTimeRange(kAsked - 7200, kAsked)].tiles["23-5"];
    request["Sigmetsi"][WxTimeRange(0, kAsked)][WxTimeRange(0, kAsked)].tiles["23-5"];
    request["Pireps"][WxTimeRange(kAsked - 7190, kAsked + 10)][WxTimeRange(kAsked - 7190, kAsked + 10)].tiles["23-5"];
    // Both radar frames stand under one issue: the first from 600 to 300 seconds before the
    // asking, the second from 300 seconds before up to it. With the three text windows above, the
    // request expects five replies.
    for (int i = 0; i < 2; ++i) {
        request["MetRadar"][WxTimeRange(kAsked - 600, kAsked)]
               [WxTimeRange(kAsked - 600 + i * 300, kAsked - 300 + i * 300)]
                   .tiles["23-5"];
    }
    clock.set(kAsked);
    WxDescriptor store;  // nothing came
    delegates.setFinishedHandler(
        [&store](const WxDescriptor& asked, WxDescriptor& missing, bool) { store.computeMissing(asked, missing, 0); });
    activate();
    client.RequestWeatherData(request, "frame");
    ASSERT_TRUE(adapter.waitForPublished(1));
    ASSERT_TRUE(kivtest::eventually([&] { return client.pendingCount() == 1; }));
    EXPECT_EQ(client.expectedTotal(), 5);
    const std::multiset<std::string> first = askedWindows(adapter.published().front());

    // Asked again later, with every window moved on by the time passed since the request it stands for was made
    // (SIGMETs still from 1970).
    const auto movedOnAsAsked = [&request](const Message& asked) {
        const auto radarFrom = [](const WxDescriptor& weather) {
            return weather.at("MetRadar").begin()->second.begin()->first.start;
        };
        WxDescriptor decoded;
        zuz::com::DecodeWxDescriptor(asked.getPayloadText(), decoded);
        zuz::com::JsonDocument document;
        document.SetObject();
        zuz::com::EncodeWxDescriptor(
            WeatherRequestLedger::movedOn(request, radarFrom(decoded) - radarFrom(request)), document);
        return askedWindows(Message(6, zuz::com::JsonToString(document), nullptr, false));
    };

    adapter.mConnected = false;
    client.CancelWxDownload();
    adapter.mConnected = true;
    ASSERT_TRUE(publishedAsTimePasses(2));
    EXPECT_EQ(askedWindows(adapter.published().back()), movedOnAsAsked(adapter.published().back()));
    EXPECT_NE(askedWindows(adapter.published().back()), first);
    // Not delivered: tried again as it was, not as its own payload reads.
    ASSERT_TRUE(kivtest::eventually([&] { return client.pendingCount() == 1; }));
    EXPECT_EQ(client.expectedTotal(), 5);
    // The second try has to be built from the request as first asked. Decoding the published
    // payload would not do, as it lacks the end of the issue, so the same comparison with the
    // original is made after this outcome.
    client.onComEvent(zuz::com::COM_EVENT_NOT_DELIVERED, adapter.published().back().mCorrelationId);
    ASSERT_TRUE(kivtest::eventually([&] { return client.interruptedCount() == 1; }));
    ASSERT_TRUE(publishedAsTimePasses(3));
    EXPECT_EQ(askedWindows(adapter.published().back()), movedOnAsAsked(adapter.published().back()));
    EXPECT_TRUE(log.contains("asking again for 5 of 5 frames"));
    EXPECT_FALSE(log.contains("asking again for 6"));
}

TEST_F(EfbClientTest, LateRepliesOfACutRequestAreAnswersAndOnlyWhatNeitherCameNorIsComingIsAskedAgain) {
    activateWithTheClassThreadAsleep();
    delegates.setFinishedHandler([](const WxDescriptor& request, WxDescriptor& missing, bool) { missing = request; });
    const std::string whole = publishWeather(2);
    const std::string partly = publishWeather(3);
    deliver(reply(7, partly));
    adapter.mConnected = false;
    client.CancelWxDownload();
    client.askAgainInterruptedRequests();
    adapter.mConnected = true;
    // The first look after the reconnect starts the pause for late replies. The look made before,
    // while the adapter was down, is not the one the pause counts from.
    client.askAgainInterruptedRequests();  // back: the ground may go on answering
    clock.advance(EfbClient::kLateReplyPauseSeconds - 1);
    deliver(reply(7, whole));
    deliver(reply(7, whole));
    deliver(reply(7, partly));  // each late reply makes the wait longer
    // Nearly two pauses have passed since the reconnect, but one second less than a pause since
    // the last reply, so nothing may go out. The second that follows completes the pause.
    clock.advance(EfbClient::kLateReplyPauseSeconds - 1);
    client.askAgainInterruptedRequests();
    EXPECT_EQ(adapter.published().size(), 2u);
    EXPECT_EQ(client.interruptedCount(), 2u);

    clock.advance(1);
    client.askAgainInterruptedRequests();
    // The handler reports everything as missing, so it is not the store that spares the first
    // request. Its two replies were counted against it after the cut; the other one had two of its
    // three and is asked again.
    ASSERT_TRUE(adapter.waitForPublished(3));  // only the request still missing a frame
    EXPECT_EQ(client.interruptedCount(), 0u);
    EXPECT_TRUE(log.contains("all of a cut request arrived, nothing asked again"));
}

/// Replies to a cut request, by the product of their frame ("MetRadar0" and "MetRadar1" for the radar's two frames,
/// "unreadable" for a package that names nothing), before the cut and late after it, and the products then asked
/// again; none: nothing asked again.
struct LateTextCase {
    const char* name;
    std::vector<std::string> before;
    std::vector<std::string> late;
    std::set<std::string> askedAgain;
};

void PrintTo(const LateTextCase& item, std::ostream* out) { *out << item.name; }

class EfbClientLateTextTest : public EfbClientTest, public ::testing::WithParamInterface<LateTextCase> {};

TEST_P(EfbClientLateTextTest, EachTextProductIsAskedAgainOnlyIfItsReplyDidNotCome) {
    constexpr std::int64_t kAsked = 1797084000;
    constexpr std::int64_t kRadarIssue = kAsked - 600;
    WxDescriptor request;
    for (const char* text : {"Metarsi", "Tafsi"}) {
        request[text][WxTimeRange(kAsked - 7200, kAsked)][WxTimeRange(kAsked - 7200, kAsked)].tiles["23-5"];
    }
    request["Sigmetsi"][WxTimeRange(0, kAsked)][WxTimeRange(0, kAsked)].tiles["23-5"];
    for (int i = 0; i < 2; ++i) {
        request["MetRadar"][WxTimeRange(kRadarIssue, kAsked)][WxTimeRange(kRadarIssue + i * 300, kAsked - 300 + i * 300)]
            .tiles["23-5"];
    }
    // The store: a radar frame that came is held; a text window that came held no report for the tile, so the store
    // has nothing of it, as of a window that did not come.
    std::mutex storeMutex;
    std::set<std::int64_t> radarStored;
    delegates.setFinishedHandler([&](const WxDescriptor& asked, WxDescriptor& missing, bool) {
        WxDescriptor nothingStored;
        nothingStored.computeMissing(asked, missing, 0);
        std::lock_guard lock(storeMutex);
        if (const auto radar = missing.find("MetRadar"); radar != missing.end()) {
            for (auto& [key, issue] : radar->second) {
                // Starts from everything missing and takes away the radar frames that came. Frames
                // are asked again with moved windows, so they are matched by time, not by an equal
                // start. With the frame at kRadarIssue + 300 stored, one starting at + 310 is
                // held, as it lies before + 600; one starting at + 10 has no stored start at or
                // before it and stays missing.
                std::erase_if(issue, [&](const auto& frame) {
                    // A frame that came holds the moments of its five minutes.
                    const auto held = radarStored.upper_bound(frame.first.start);
                    return held != radarStored.begin() && frame.first.start < *std::prev(held) + 300;
                });
            }
            // Issues without frames are removed, and then the product if no issue is left. An
            // empty product left in the descriptor would still be named as missing.
            std::erase_if(radar->second, [](const auto& issue) { return issue.second.empty(); });
            if (radar->second.empty()) {
                missing.erase(radar);
            }
        }
    });
    const auto replyOf = [&](const std::string& correlationId, const std::string& frame) {
        kivtest::WxPackageBuilder package;
        if (frame.rfind("MetRadar", 0) == 0) {
            // The last character is the frame's number: "MetRadar1" gives 1 and a start 300
            // seconds after the issue. The frame is entered in the store as well, whereas a text
            // reply leaves no trace there, so the client itself must know that the text came.
            const std::int64_t from = kRadarIssue + (frame.back() - '0') * 300;
            package.tile("MetRadar", kRadarIssue, from, from + 300, {"23-5", "radar", false, "", "", ""});
            std::lock_guard lock(storeMutex);
            radarStored.insert(from);
        } else if (frame == "Sigmetsi") {
            package.tile(frame, 0, 0, kAsked, {"23-5", "", false, "", "", ""});
        } else if (frame != "unreadable") {
            package.tile(frame, kAsked - 7200, kAsked - 7200, kAsked, {"23-5", "", false, "", "", ""});
        }
        // The unreadable payload still carries the id of the request, so it is a reply that counts
        // as an arrival but tells no product. The products must then be judged by the other
        // replies.
        return reply(7, correlationId, frame == "unreadable" ? "PK not a package" : package.bytes());
    };
    clock.set(kAsked);
    activateWithTheClassThreadAsleep();
    client.RequestWeatherData(request, "frame");
    ASSERT_TRUE(adapter.waitForPublished(1));
    ASSERT_TRUE(kivtest::eventually([&] { return client.pendingCount() == 1; }));
    const std::string cut = adapter.published().front().mCorrelationId;
    for (const std::string& frame : GetParam().before) {
        deliver(replyOf(cut, frame));
    }
    adapter.mConnected = false;
    client.CancelWxDownload();
    client.askAgainInterruptedRequests();
    adapter.mConnected = true;
    client.askAgainInterruptedRequests();
    // These replies come after the look that saw the connection back, thus within the pause. The
    // clock does not move between them, so one full pause after the last of them the client
    // decides what to ask.
    for (const std::string& frame : GetParam().late) {
        deliver(replyOf(cut, frame));
    }
    clock.advance(EfbClient::kLateReplyPauseSeconds);
    client.askAgainInterruptedRequests();
    EXPECT_EQ(client.interruptedCount(), 0u);
    if (GetParam().askedAgain.empty()) {
        EXPECT_TRUE(log.contains("all of a cut request arrived, nothing asked again"));
        EXPECT_EQ(adapter.published().size(), 1u);
        return;
    }
    ASSERT_TRUE(adapter.waitForPublished(2));
    std::set<std::string> products;
    for (const std::string& window : askedWindows(adapter.published().back())) {
        // Cuts each window text at its first separator, which leaves the product. Collected in a
        // set, the two radar frames count as one product.
        products.insert(window.substr(0, window.find('|')));
    }
    EXPECT_EQ(products, GetParam().askedAgain);
}

// In "TextLate", for instance, the first radar frame, "Tafsi" and "Sigmetsi" came. "Metarsi" did
// not, and the radar still lacks its second frame, so these two products are asked again. In the
// last case the five replies are spread over both sides of the cut and nothing is left to ask.
INSTANTIATE_TEST_SUITE_P(
    Replies, EfbClientLateTextTest,
    ::testing::Values(
        LateTextCase{"NothingCame", {}, {}, {"Metarsi", "Tafsi", "Sigmetsi", "MetRadar"}},
        LateTextCase{"TextBeforeTheCut", {"Sigmetsi", "Tafsi"}, {}, {"Metarsi", "MetRadar"}},
        LateTextCase{"TextLate", {"MetRadar0"}, {"Tafsi", "Sigmetsi"}, {"Metarsi", "MetRadar"}},
        LateTextCase{"EveryTextButNoRadar", {"Metarsi"}, {"Sigmetsi", "Tafsi"}, {"MetRadar"}},
        LateTextCase{"RadarButNoText", {"MetRadar0"}, {"MetRadar1"}, {"Metarsi", "Tafsi", "Sigmetsi"}},
        LateTextCase{"AReplyThatCannotBeRead", {"unreadable"}, {"Tafsi"}, {"Metarsi", "Sigmetsi", "MetRadar"}},
        LateTextCase{"EverythingSomeOfItLate", {"Metarsi", "MetRadar1"}, {"Tafsi", "MetRadar0", "Sigmetsi"}, {}}),
    [](const ::testing::TestParamInfo<LateTextCase>& info) { return std::string(info.param.name); });

TEST_F(EfbClientTest, ACutRequestTooOldForItsFramesToBeOfUseIsNotAskedAgainAndReportedFailedUnlessAnotherIsAsked) {
    activateWithTheClassThreadAsleep();
    delegates.setFinishedHandler([](const WxDescriptor& request, WxDescriptor& missing, bool) { missing = request; });
    struct Case {
        const char* name;
        bool younger;  // a younger request cut with it, still of use
        std::vector<std::string> failed;
    };
    // With the younger one asked again, the crew is not told that the weather cannot be loaded: it is loading.
    // Alone first: it leaves nothing asked for the next case.
    const std::vector<Case> cases = {{"alone", false, {"WeatherData"}}, {"with a younger one", true, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t before = adapter.published().size();
        publishWeather(2);
        clock.advance(100);
        if (c.younger) {
            publishWeather(3);
        }
        adapter.mConnected = false;
        client.CancelWxDownload();
        // Sets the age of the first request to one second past the limit at the last look: 100
        // seconds, this step, and the pause below add up to the limit plus 1. The younger request
        // was made 100 seconds later, so it is 99 seconds inside the limit and is asked again.
        clock.advance(zuz::com::kAskAgainWithinSeconds - 100 - EfbClient::kLateReplyPauseSeconds + 1);
        adapter.mConnected = true;
        client.askAgainInterruptedRequests();
        clock.advance(EfbClient::kLateReplyPauseSeconds);
        // Cleared just before the deciding look, so the failures compared below are those of this
        // look and not of the cut.
        notifications.clear();
        client.askAgainInterruptedRequests();
        EXPECT_EQ(notifications.contents("RequestFailed"), c.failed);
        EXPECT_EQ(client.interruptedCount(), 0u);
        if (c.younger) {
            // The two requests of this case and one asked again make three. Its three windows
            // identify it as the younger one, as the older had two.
            ASSERT_TRUE(adapter.waitForPublished(before + 3));
            EXPECT_EQ(askedWindows(adapter.published().back()).size(), 3u);  // the younger one
        }
    }
}

// ------------------------------------------------------------ stopping

TEST_F(EfbClientTest, NothingRunsAfterDestroyThread) {
    activate();
    client.DestroyThread();
    // Work handed in after the stop is accepted without an error but goes nowhere, since the
    // threads that would take it from the queues have ended.
    client.RequestFeatures("late");
    client.onMessage(&adapter, reply(4, "c"));
    // No thread is left to publish or to call a delegate later.
    EXPECT_FALSE(client.hasThreads());
    EXPECT_TRUE(adapter.published().empty());
    EXPECT_TRUE(delegates.calls().empty());
    client.DestroyThread();  // a second stop is harmless
}

TEST_F(EfbClientTest, StopWithQueuedWorkEndsEveryThreadAndCallsNoDelegateAfterwards) {
    std::atomic<int> processed{0};
    delegates.onCall = [&](const std::string&) {
        ++processed;
        // A millisecond for each of the 200 replies makes the processing slower than the filling
        // of the queues, so the stop is meant to meet queued work. How much of it was done is left
        // open; what counts is that the figures do not change after the stop.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    activate();
    for (int i = 0; i < 200; ++i) {
        client.onMessage(&adapter, reply(4, "c"));
        client.RequestFeatures("x");
    }
    client.DestroyThread();
    const int atStop = processed.load();
    const std::size_t publishedAtStop = adapter.published().size();
    EXPECT_FALSE(client.hasThreads()) << "every thread joined: nothing can run afterwards";
    EXPECT_EQ(processed.load(), atStop);
    EXPECT_EQ(adapter.published().size(), publishedAtStop);
}

TEST_F(EfbClientTest, DestructionWithoutStopJoinsEveryThread) {
    std::atomic<int> processed{0};
    std::mutex callersMutex;
    std::set<pid_t> callers;  // the kernel's ids of the threads that called the delegate
    // Declared outside the inner block, like the counter, the lock and the set its hook uses. The
    // client in the block is destroyed before them, so its threads can use them to the end.
    kivtest::RecordingEfbDelegates slow;
    slow.onCall = [&](const std::string&) {
        ++processed;
        {
            const std::lock_guard lock(callersMutex);
            callers.insert(gettid());
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    {
        EfbClient local;
        local.mClassThreadSleep = std::chrono::milliseconds(5);
        local.setComAdapter(&adapter);
        local.setFplDelegate(&slow);
        local.setNotificationManager(&notifications);
        local.activate(zuz::ServiceProperties());
        for (int i = 0; i < 100; ++i) {
            local.onMessage(&adapter, reply(4, "c"));
            local.RequestFeatures("x");
        }
        // At least one call must have been made before the client is destroyed. Otherwise the set
        // of callers could be empty and the loop below would check nothing.
        ASSERT_TRUE(kivtest::eventually([&] { return processed.load() >= 1; }));
    }
    // A thread that outlived the client would still be listed among the process's tasks.
    const std::lock_guard lock(callersMutex);
    for (const pid_t caller : callers) {
        // Linux lists the threads of the process in this directory by the id that gettid() gives.
        // A thread that was joined has left it, so an entry still there belongs to a delegate
        // thread that the destructor did not wait for.
        EXPECT_FALSE(std::filesystem::exists("/proc/self/task/" + std::to_string(caller)))
            << "a delegate thread outlived the client";
    }
}

TEST_F(EfbClientTest, DestructionOfANeverActivatedClientIsClean) {
    EfbClient local;
    local.setComAdapter(&adapter);
    local.setFplDelegate(&delegates);
    // Accepted and queued, although no thread was ever started to send it. The client is then
    // destroyed with this request in its queue and must not wait for a thread that does not exist.
    EXPECT_TRUE(local.RequestFlightPlan(zuz::com::UniqueFlight()));
}

// ------------------------------------------------------------ other requests no ground service took

/// A request other than weather, by the name "RequestFailed" gives it.
struct OtherRequest {
    const char* name;
    std::function<void(EfbClient&)> send;
};

// The kinds that are kept and tried again when they are refused. Those in the last test of this
// group, such as the flight plan, are reported failed at once instead.
const std::vector<OtherRequest> kTriedAgain = {
    {"Features", [](EfbClient& c) { c.RequestFeatures("h1"); }},
    {"PreflightBriefing", [](EfbClient& c) { c.RequestPreflightBriefing(zuz::com::UniqueFlight("AB1", "", "", "")); }},
    {"AocEfbStateNotification",
     [](EfbClient& c) {
         zuz::com::AocEfbStateNotificationList states;
         states.notifications.emplace_back("profile", "", "P1_3", 1796904000, 1796904000);
         c.SendAocEfbStateNotification(states);
     }},
    {"SendAocProfileRequest", [](EfbClient& c) { c.SendAocProfileRequest(zuz::com::AocProfileRequest("x")); }},
};

constexpr const char* kStatesName = "AocEfbStateNotification";

/// The client with its class thread asleep: each test runs the tries itself.
class EfbClientOtherRefusalTest : public EfbClientTest {
protected:
    void SetUp() override {
        EfbClientTest::SetUp();
        // Unlike the weather fixture, nothing is tried again by itself here: moving the clock has
        // no effect until a test calls for a look. The tests can therefore check the exact second
        // at which a try becomes due.
        activateWithTheClassThreadAsleep();
    }

    /// Has the broker return the publication of that number unrouted, once the client awaits its outcome.
    void refuse(std::size_t publication) {
        ASSERT_TRUE(adapter.waitForPublished(publication));
        ASSERT_TRUE(kivtest::eventually([&] { return client.awaitedPublicationCount() >= 1; }));
        // A refusal shows in one of two ways, as one more waiting request or as one more failure,
        // so both counts are taken before the outcome is given. A refusal that joins a waiting
        // request changes neither; for those tests refuseOneOf is the one to use.
        const std::size_t waitingBefore = client.refusedCount();
        const std::size_t failedBefore = notifications.count("RequestFailed");
        client.onComEvent(zuz::com::COM_EVENT_NOT_ROUTED, adapter.published()[publication - 1].mCorrelationId);
        ASSERT_TRUE(kivtest::eventually([&] {
            return client.refusedCount() > waitingBefore || notifications.count("RequestFailed") > failedBefore;
        }));
    }

    /// Has the broker return publication `publication` unrouted once the client awaits the outcome of all
    /// `outstanding` publications, and waits until it has taken that outcome.
    void refuseOneOf(std::size_t publication, std::size_t outstanding) {
        ASSERT_TRUE(adapter.waitForPublished(publication));
        // The exact number is required, not just one or more. With two publications out, the one
        // to be refused might otherwise not be registered yet when the other already is.
        ASSERT_TRUE(kivtest::eventually([&] { return client.awaitedPublicationCount() == outstanding; }));
        const std::size_t taken = client.outcomesTaken();
        client.onComEvent(zuz::com::COM_EVENT_NOT_ROUTED, adapter.published()[publication - 1].mCorrelationId);
        // Out of the awaited ones is not yet counted, joined or told: the client deals with it after.
        ASSERT_TRUE(kivtest::eventually([&] { return client.outcomesTaken() == taken + 1; }));
        ASSERT_EQ(client.awaitedPublicationCount(), outstanding - 1);
    }

    /// The class thread's look `seconds` from now; true when it took a waiting request and published it again.
    bool triedAfter(std::int64_t seconds) {
        const std::size_t before = adapter.published().size();
        const std::size_t waiting = client.refusedCount();
        clock.advance(seconds);
        client.askAgainInterruptedRequests();
        // An unchanged count means that nothing was due. With the connection down the waiting
        // requests also leave the list, but as failures, so a changed count alone does not prove a
        // try.
        if (client.refusedCount() == waiting || !adapter.mConnected) {
            return false;
        }
        return adapter.waitForPublished(before + 1);
    }
};

TEST_F(EfbClientOtherRefusalTest, TheSettingsABriefingAndTheStatesAreToldOnceAndTriedAgainUntilTheGroundTakesThem) {
    for (const OtherRequest& request : kTriedAgain) {
        SCOPED_TRACE(request.name);
        notifications.clear();
        // Publications add up over the kinds, so the positions are taken from here. Numbers start
        // at one and the vector at zero: the request itself is at index first - 1 and its first
        // try at index first.
        const std::size_t first = adapter.published().size() + 1;
        request.send(client);
        refuse(first);
        // The refusal is counted before the crew is told, on the client's own thread.
        ASSERT_TRUE(notifications.waitFor(zuz::com::kRequestRefusedNotice, 1));
        EXPECT_EQ(notifications.entries(),
                  (std::vector<Entry>{{zuz::com::kRequestRefusedNotice,
                                       zuz::com::RequestFailure{request.name, zuz::com::kNoQueueTookIt}.content()}}))
            << "told at once, and not reported failed";
        EXPECT_FALSE(triedAfter(zuz::com::kRefusedRetrySeconds - 1)) << "not before its time";
        ASSERT_TRUE(triedAfter(1));
        const auto published = adapter.published();
        EXPECT_EQ(published[first].mMessageType, published[first - 1].mMessageType);
        EXPECT_EQ(published[first].getPayloadText(), published[first - 1].getPayloadText()) << "asked as it was";
        EXPECT_NE(published[first].mCorrelationId, published[first - 1].mCorrelationId);
        refuse(first + 1);
        ASSERT_TRUE(triedAfter(zuz::com::kRefusedRetrySeconds));
        const std::size_t taken = client.outcomesTaken();
        client.onComEvent(zuz::com::COM_EVENT_DELIVERED, adapter.published().back().mCorrelationId);
        ASSERT_TRUE(kivtest::eventually([&] { return client.outcomesTaken() == taken + 1; }));
        // After the delivery another full pause is let pass, to show that the request is gone and
        // not just between two tries.
        EXPECT_FALSE(triedAfter(zuz::com::kRefusedRetrySeconds)) << "taken: not asked again";
        // The states have no reply that would close the crew's notice: their being taken does.
        EXPECT_EQ(notifications.count(zuz::com::kRequestTakenNotice), request.name == std::string(kStatesName) ? 1u : 0u);
        EXPECT_EQ(notifications.count(zuz::com::kRequestRefusedNotice), 1u) << "told once";
        EXPECT_EQ(notifications.count("RequestFailed"), 0u);
        EXPECT_EQ(client.refusedCount(), 0u);
    }
}

/// A message of states, each given as type, subType and value.
zuz::com::AocEfbStateNotificationList statesOf(std::vector<std::array<const char*, 3>> states) {
    zuz::com::AocEfbStateNotificationList list;
    // The states get a fixed time, so two lists differ in nothing but type, subType and value.
    for (const auto& [type, subType, value] : states) {
        list.notifications.emplace_back(type, subType, value, 1796904000, 1796904000);
    }
    return list;
}

/// The values of the states a message carries, in its order.
std::vector<std::string> stateValues(const Message& message) {
    std::vector<std::string> values;
    const rapidjson::Document document = parse(message);
    // HasMember may be called on an object alone, so the type is tested first. A body that is no
    // object, or one without states, gives an empty list and no failure.
    if (!document.IsObject() || !document.HasMember("AocEfbStateNotifications")) {
        return values;
    }
    zuz::com::AocEfbStateNotificationList list;
    if (zuz::com::DecodeAocEfbStateNotifications(document["AocEfbStateNotifications"], list)) {
        for (const auto& state : list.notifications) {
            values.push_back(state.value);
        }
    }
    return values;
}

TEST_F(EfbClientOtherRefusalTest, StatesSentWhileEarlierOnesAreRefusedAreHeldWithThemAndTriedAsOneTheNewestOfEach) {
    client.SendAocEfbStateNotification(statesOf({{"fplan", "", "F_1"}, {"profile", "", "P1_3"}}));
    refuse(1);
    ASSERT_TRUE(notifications.waitFor(zuz::com::kRequestRefusedNotice, 1));
    // The later states are made three seconds into the pause. The try is then due after the
    // remaining part of it, which shows that joining does not put off the time set by the first
    // refusal.
    clock.advance(3);
    client.SendAocEfbStateNotification(statesOf({{"profile", "", "P1_5"}}));
    client.SendAocEfbStateNotification(statesOf({{"wx", "MetRadar", "W_1"}}));
    // Holding a state leaves no publication and does not change the count of waiting requests, so
    // the log is what shows that both messages have been taken in before the clock moves on.
    const auto held = [&] {
        const auto lines = log.lines();
        return std::count_if(lines.begin(), lines.end(), [](const auto& line) {
            return line.text.find("held with the states the broker has not taken yet") != std::string::npos;
        });
    };
    ASSERT_TRUE(kivtest::eventually([&] { return held() == 2; }));
    EXPECT_EQ(adapter.published().size(), 1u) << "neither goes beside the refused ones";
    EXPECT_EQ(client.refusedCount(), 1u);
    // At the first one's time, one message: the newest of each kind.
    ASSERT_TRUE(triedAfter(zuz::com::kRefusedRetrySeconds - 3));
    // A state is replaced by a later one with the same type and subType: "P1_5" takes the place of
    // "P1_3", while "F_1" stays and "W_1", of another kind, is added. The list keeps the place of
    // the replaced state.
    EXPECT_EQ(stateValues(adapter.published().back()), (std::vector<std::string>{"F_1", "P1_5", "W_1"}));
    EXPECT_EQ(client.refusedCount(), 0u);
    EXPECT_EQ(notifications.count(zuz::com::kRequestRefusedNotice), 1u);
}

TEST_F(EfbClientOtherRefusalTest, AStateRefusedAfterANewerOneOfItsKindWentOutIsNotSentAgain) {
    // Both out before the broker's word on either; the older one is refused, the newer one taken.
    client.SendAocEfbStateNotification(statesOf({{"fplan", "", "F_1"}, {"profile", "", "P1_3"}}));
    client.SendAocEfbStateNotification(statesOf({{"profile", "", "P1_5"}}));
    ASSERT_TRUE(adapter.waitForPublished(2));
    // Publication 1 is refused while both are still awaited. By then the newer profile state has
    // gone out, so of the older message "F_1" alone is worth keeping; sending "P1_3" again would
    // put the ground back to an older state.
    refuseOneOf(1, 2);
    const std::size_t taken = client.outcomesTaken();
    client.onComEvent(zuz::com::COM_EVENT_DELIVERED, adapter.published()[1].mCorrelationId);
    ASSERT_TRUE(kivtest::eventually([&] { return client.outcomesTaken() == taken + 1; }));
    ASSERT_TRUE(notifications.waitFor(zuz::com::kRequestTakenNotice, 1));
    // Taken again: what is held goes at the next look, without the profile state the newer one replaced.
    ASSERT_TRUE(triedAfter(0));
    EXPECT_EQ(stateValues(adapter.published().back()), std::vector<std::string>{"F_1"});
}

/// States made every few seconds through a refusal of every publication, on a moved clock.
class EfbClientStatesRefusalTest : public EfbClientOtherRefusalTest {
protected:
    void SetUp() override {
        EfbClientOtherRefusalTest::SetUp();
        // The hook plays the broker: it answers each states message from within the publish call,
        // by the flag as it is at that moment. Other types, such as the marker and the settings,
        // are left unanswered, so a test that publishes one has to give its outcome itself.
        adapter.setOnPublish([this](const Message& message) {
            if (message.mMessageType != kStatesType) {
                return;
            }
            const bool refused = refusing.load();
            published.push_back({clock.now(), stateValues(message), !refused});
            // Counted before the outcome is handed over. In the other order the client could have
            // dealt with it before the count rises, and the comparison in settled() would see a
            // mismatch.
            ++outcomesGiven;
            client.onComEvent(refused ? zuz::com::COM_EVENT_REFUSED : zuz::com::COM_EVENT_DELIVERED,
                              message.mCorrelationId);
        });
    }

    /// Waits until the publish thread has dealt with what the test and the class thread handed it.
    ::testing::AssertionResult settled() {
        const std::size_t before = adapter.published().size();
        // The marker goes into the queue behind what is already there, so when it is out the
        // earlier messages have been handled. As a response it is not awaited and adds no outcome.
        // The other two conditions cover outcomes given but not yet dealt with, and publications
        // not yet registered.
        client.PublishMessage(Message(kMarkerType, "", nullptr, true));
        if (!kivtest::eventually([&] {
                return adapter.published().size() > before && client.outcomesTaken() == outcomesGiven.load() &&
                       client.awaitedPublicationCount() == 0;
            })) {
            return ::testing::AssertionFailure() << "the publications did not settle";
        }
        return ::testing::AssertionSuccess();
    }

    /// Makes a state of one of `kinds` kinds every `every` seconds (0: none) for `seconds` seconds, a second at a
    /// time.
    ::testing::AssertionResult makeStates(int seconds, int every, int kinds) {
        for (int second = 1; second <= seconds; ++second) {
            clock.advance(1);
            if (every != 0 && second % every == 0) {
                ++made;
                // The running number is the value of the state and also picks its kind. With three
                // kinds the states 1, 2, 3 and 4 go to k1, k2, k0 and k1, so 4 replaces 1.
                const std::string kind = "k" + std::to_string(made % kinds);
                client.SendAocEfbStateNotification(statesOf({{"fplan", kind.c_str(), std::to_string(made).c_str()}}));
            }
            // The class thread is asleep, so the look it would make is made here once a second,
            // and everything it set off is waited for before the clock moves again.
            client.askAgainInterruptedRequests();
            if (::testing::AssertionResult done = settled(); !done) {
                return done << " at " << second << " s";
            }
        }
        return ::testing::AssertionSuccess();
    }

    /// The most states messages published in any minute from `from` on.
    std::size_t mostInAMinute(std::int64_t from) const {
        std::size_t most = 0;
        // Tries each publication as the start of a minute and counts those from it up to, but not
        // including, 60 seconds later. The fullest minute must begin at some publication, so no
        // other start has to be looked at.
        for (const Publication& first : published) {
            if (first.at < from) continue;
            const auto inTheMinute = std::count_if(published.begin(), published.end(), [&first](const auto& p) {
                return p.at >= first.at && p.at < first.at + 60;
            });
            most = std::max(most, static_cast<std::size_t>(inTheMinute));
        }
        return most;
    }

    static constexpr int kStatesType = 36;
    static constexpr int kMarkerType = 999;
    // Written by the test thread and read in the hook on the publish thread, hence atomic, like
    // the count of outcomes below.
    std::atomic<bool> refusing{true};
    std::atomic<std::size_t> outcomesGiven{0};
    int made = 0;
    struct Publication {
        std::int64_t at;
        std::vector<std::string> values;
        bool taken;
    };
    /// On the publish thread only, read once it has settled.
    std::vector<Publication> published;
};

TEST_F(EfbClientStatesRefusalTest, ALongRefusalCostsOneMessageEveryFewSecondsOneAlertAndNoStateAfterANewerOne) {
    const std::int64_t start = clock.now();
    // Eleven minutes, a state every 2 s of one of three kinds.
    ASSERT_TRUE(makeStates(660, 2, 3));
    // A try each pause gives 60 divided by the pause, and one more because a minute can begin
    // exactly on a try. The 330 states made in this time must not add to that number.
    EXPECT_LE(mostInAMinute(start), 60 / zuz::com::kRefusedRetrySeconds + 1)
        << "at the pace of one state, whatever the states made";
    EXPECT_EQ(notifications.count(zuz::com::kRequestRefusedNotice), 1u);
    const std::string givenUp =
        zuz::com::RequestFailure{"AocEfbStateNotification", zuz::com::kBrokerRefusedIt}.content();
    EXPECT_EQ(notifications.contents("RequestFailed"), std::vector<std::string>{givenUp})
        << "one give-up for the whole refusal";
    // States go again: what is held goes with the next try, and the crew's notices close.
    refusing = false;
    ASSERT_TRUE(makeStates(10, 2, 3));
    const auto firstTaken =
        std::find_if(published.begin(), published.end(), [](const Publication& p) { return p.taken; });
    ASSERT_NE(firstTaken, published.end());
    EXPECT_EQ(firstTaken->values.size(), 3u) << "the newest of each kind held";
    EXPECT_EQ(notifications.count(zuz::com::kRequestTakenNotice), 1u);
    EXPECT_EQ(notifications.count("RequestFailed"), 1u);
    EXPECT_EQ(client.refusedCount(), 0u);
    // No state goes after a newer one of its kind, and none reaches the ground twice.
    std::map<std::string, int> newestOut;
    std::map<std::string, int> newestTaken;
    for (const Publication& publication : published) {
        for (const std::string& value : publication.values) {
            const int number = std::stoi(value);
            const std::string kind = "k" + std::to_string(number % 3);
            // Equal is allowed here, because a refused state goes out again with the next try. A
            // smaller number would mean that an older state followed a newer one of its kind. The
            // numbers start at 1, so the zero a new map entry has is below them all.
            EXPECT_GE(number, newestOut[kind]) << "kind " << kind << " at " << publication.at;
            newestOut[kind] = number;
            if (publication.taken) {
                // Stricter than the check above: a state the broker has taken must not be taken a
                // second time.
                EXPECT_GT(number, newestTaken[kind]) << "kind " << kind << " at " << publication.at;
                newestTaken[kind] = number;
            }
        }
    }
}

TEST_F(EfbClientStatesRefusalTest, HeldPastTheGiveUpTheyGoOnceWhenTheBrokerTakesAnotherPublicationElseOnTheSlowClock) {
    for (const bool otherTaken : {true, false}) {
        SCOPED_TRACE(otherTaken ? "another publication taken" : "nothing else published");
        notifications.clear();
        refusing = true;
        // Past the give-up, a state every 2 s of one of three kinds; then nothing is made any more, and the last
        // ones made are tried and refused.
        ASSERT_TRUE(makeStates(zuz::com::kRefusedRetryLimitSeconds + 20, 2, 3));
        // No states are made during these two pauses, but the looks go on. The last states get
        // their try and are refused, so what is held no longer changes and the time of the last
        // try is known.
        ASSERT_TRUE(makeStates(2 * zuz::com::kRefusedRetrySeconds, 0, 3));
        ASSERT_EQ(notifications.count("RequestFailed"), 1u);
        const std::int64_t lastTry = published.back().at;
        const std::size_t before = published.size();
        refusing = false;
        std::int64_t takenBy = lastTry + zuz::com::kHeldStatesRetrySeconds;
        if (otherTaken) {
            const std::size_t out = adapter.published().size();
            client.RequestFeatures("h1");
            ASSERT_TRUE(adapter.waitForPublished(out + 1));
            ASSERT_TRUE(kivtest::eventually([&] { return client.awaitedPublicationCount() == 1; }));
            // The hook does not answer this type, so the outcome is given by hand and added to the
            // count that settled() compares with.
            ++outcomesGiven;
            client.onComEvent(zuz::com::COM_EVENT_DELIVERED, adapter.published()[out].mCorrelationId);
            ASSERT_TRUE(settled());
            // At the class thread's first look after it, not sooner than the pause after the last try.
            takenBy = std::max(clock.now() + 1, lastTry + zuz::com::kRefusedRetrySeconds);
        }
        ASSERT_TRUE(makeStates(zuz::com::kHeldStatesRetrySeconds + 10, 0, 3));
        ASSERT_EQ(published.size(), before + 1) << "the held go once";
        const Publication& went = published.back();
        EXPECT_TRUE(went.taken);
        EXPECT_LE(went.at, takenBy);
        EXPECT_GE(went.at, lastTry + zuz::com::kRefusedRetrySeconds) << "not sooner than the pause";
        std::vector<std::string> newest;
        for (int kind = 0; kind < 3; ++kind) {
            // Three numbers in a row differ in their remainder by three, so the last three made
            // are the newest of the three kinds. Both lists are sorted as text before the
            // comparison, since the order in the message is not what is checked.
            newest.push_back(std::to_string(made - kind));
        }
        std::sort(newest.begin(), newest.end());
        std::vector<std::string> values = went.values;
        std::sort(values.begin(), values.end());
        EXPECT_EQ(values, newest) << "the newest of each kind";
        EXPECT_EQ(notifications.count(zuz::com::kRequestTakenNotice), 1u) << "the alert closes";
        EXPECT_EQ(notifications.count("RequestFailed"), 1u) << "no second alert";
        EXPECT_EQ(client.refusedCount(), 0u);
    }
}

TEST_F(EfbClientOtherRefusalTest, ARefusedRequestIsReportedFailedWithItsCauseOnceTriedForTheBound) {
    client.RequestFeatures("h1");
    refuse(1);
    // The try falls exactly on the limit, and its refusal still keeps the request: the limit must
    // be exceeded. The next refusal, one pause later, is the one that ends it.
    ASSERT_TRUE(triedAfter(zuz::com::kRefusedRetryLimitSeconds));
    refuse(2);  // the bound has not passed yet
    ASSERT_TRUE(triedAfter(zuz::com::kRefusedRetrySeconds));
    refuse(3);
    ASSERT_TRUE(notifications.waitFor("RequestFailed", 1));
    EXPECT_EQ(notifications.contents("RequestFailed"),
              (std::vector<std::string>{zuz::com::RequestFailure{"Features", zuz::com::kNoQueueTookIt}.content()}));
    EXPECT_EQ(client.refusedCount(), 0u);
    EXPECT_FALSE(triedAfter(zuz::com::kRefusedRetrySeconds));
}

TEST_F(EfbClientOtherRefusalTest, ARefusedRequestWhoseConnectionIsLostIsReportedLostForItsOwnerToAskAgain) {
    client.RequestFeatures("h1");
    refuse(1);
    adapter.mConnected = false;
    // The look finds the connection gone, drops the waiting request and posts the bare name
    // without a cause, as for a request that was lost. It is not kept for the reconnect, so the
    // second look with the connection back must find nothing.
    EXPECT_FALSE(triedAfter(zuz::com::kRefusedRetrySeconds));
    ASSERT_TRUE(notifications.waitFor("RequestFailed", 1));
    EXPECT_EQ(notifications.contents("RequestFailed"), (std::vector<std::string>{"Features"}));
    adapter.mConnected = true;
    EXPECT_FALSE(triedAfter(zuz::com::kRefusedRetrySeconds)) << "the owner asks again at the reconnect";
}

TEST_F(EfbClientOtherRefusalTest, RequestsThatOthersTellOrAskAgainAreReportedFailedAtOnce) {
    const std::vector<OtherRequest> reported = {
        {"FlightPlan", [](EfbClient& c) { c.RequestFlightPlan(zuz::com::UniqueFlight("AB1", "", "", "")); }},
        {"AiracData", [](EfbClient& c) { c.RequestAiracData(zuz::com::AiracDescriptor{1, 0}); }},
        {"FlightsReq", [](EfbClient& c) { c.RequestFlights(zuz::com::RangeUpdateInfo()); }},
        {"AocAssignProfile", [](EfbClient& c) { c.AocAssignProfile(zuz::com::AocProfileAssignment()); }},
    };
    for (const OtherRequest& request : reported) {
        SCOPED_TRACE(request.name);
        notifications.clear();
        const std::size_t next = adapter.published().size() + 1;
        request.send(client);
        refuse(next);
        const std::string failure = zuz::com::RequestFailure{request.name, zuz::com::kNoQueueTookIt}.content();
        // Read without a further wait, because refuse() returns for these kinds when the failure
        // has been posted. No notice of a waiting request may come with it.
        EXPECT_EQ(notifications.contents("RequestFailed"), (std::vector<std::string>{failure}));
        EXPECT_EQ(notifications.count(zuz::com::kRequestRefusedNotice), 0u);
    }
    EXPECT_EQ(client.refusedCount(), 0u);
}

}  // namespace

namespace {

/// The settings asked three times (at the connection, at the sign-in, and after a give-up) while the ground service
/// is down, in the orders the asks and the refusals can come in.
enum class SettingsAsks {
    AllOutBeforeTheFirstRefusal,
    TwoWhileTheFirstWaits,
    OneWhileTheFirstIsTriedAgainRefusedAfterIt,
    OneWhileTheFirstIsTriedAgainRefusedBeforeIt,
};

class EfbClientSettingsAsksTest : public EfbClientOtherRefusalTest,
                                  public ::testing::WithParamInterface<SettingsAsks> {
protected:
    bool carriesHash(std::size_t publication, const std::string& hash) {
        return adapter.published()[publication - 1].getPayloadText().find("\"" + hash + "\"") != std::string::npos;
    }
};

TEST_P(EfbClientSettingsAsksTest, OneSettingsRequestIsOutstandingToldOnceAndGivenUpOnce) {
    // Every order has its first refusal now.
    const std::int64_t firstRefusal = currentTime();
    std::string latest;
    switch (GetParam()) {
    case SettingsAsks::AllOutBeforeTheFirstRefusal:
        client.RequestFeatures("h1");
        client.RequestFeatures("h2");
        client.RequestFeatures("h3");
        ASSERT_TRUE(adapter.waitForPublished(3));
        // The second argument is the number of publications still awaited: three, then two, then
        // one. The three refusals come for three requests on their way, and end as one waiting
        // request that carries what was asked last.
        refuseOneOf(1, 3);
        refuseOneOf(2, 2);
        refuseOneOf(3, 1);
        latest = "h3";
        break;
    case SettingsAsks::TwoWhileTheFirstWaits:
        client.RequestFeatures("h1");
        refuseOneOf(1, 1);
        client.RequestFeatures("h2");
        // With a request of their name waiting, these two are not published at all. They change
        // what the waiting one will ask, so its next try carries "h3".
        client.RequestFeatures("h3");
        EXPECT_EQ(adapter.published().size(), 1u) << "the later asks join the waiting one";
        latest = "h3";
        break;
    case SettingsAsks::OneWhileTheFirstIsTriedAgainRefusedAfterIt:
    case SettingsAsks::OneWhileTheFirstIsTriedAgainRefusedBeforeIt:
        client.RequestFeatures("h1");
        refuseOneOf(1, 1);
        // Publication 2 is the try of the first request, and the new ask becomes publication 3.
        // The two orders below refuse them in turn and in reverse; in both the newer "h2" must
        // win, also when the older try is refused last.
        ASSERT_TRUE(triedAfter(zuz::com::kRefusedRetrySeconds));
        // Nothing waits while the try is on its way: the ask goes out beside it.
        client.RequestFeatures("h2");
        ASSERT_TRUE(adapter.waitForPublished(3));
        if (GetParam() == SettingsAsks::OneWhileTheFirstIsTriedAgainRefusedAfterIt) {
            refuseOneOf(2, 2);
            refuseOneOf(3, 1);
        } else {
            refuseOneOf(3, 2);
            refuseOneOf(2, 1);
        }
        latest = "h2";
        break;
    }
    EXPECT_EQ(client.refusedCount(), 1u) << "one request waits";
    EXPECT_EQ(notifications.count(zuz::com::kRequestRefusedNotice), 1u) << "the crew is told once";

    const std::size_t beforeTry = adapter.published().size();
    ASSERT_TRUE(triedAfter(zuz::com::kRefusedRetrySeconds));
    EXPECT_EQ(client.refusedCount(), 0u) << "one request tried, and nothing else waits";
    EXPECT_TRUE(carriesHash(beforeTry + 1, latest)) << adapter.published()[beforeTry].getPayloadText();
    // Refuses the joined try as well, so that the request waits again before the step to the
    // limit.
    refuseOneOf(beforeTry + 1, 1);
    EXPECT_EQ(client.refusedCount(), 1u);

    // Given up once, as one request, as soon as the first refusal is older than the bound: the refusals of a later
    // ask joined to it do not start the bound again.
    const std::size_t beforeLast = adapter.published().size();
    // What is left until one second past the limit, counted from the first refusal. When the first
    // request was tried again before, two pauses have already passed at this point, otherwise one;
    // the subtraction makes all orders end at the same time.
    ASSERT_TRUE(triedAfter(firstRefusal + zuz::com::kRefusedRetryLimitSeconds + 1 - currentTime()));
    refuseOneOf(beforeLast + 1, 1);
    EXPECT_EQ(notifications.contents("RequestFailed"),
              (std::vector<std::string>{zuz::com::RequestFailure{"Features", zuz::com::kNoQueueTookIt}.content()}));
    EXPECT_EQ(client.refusedCount(), 0u);
    EXPECT_EQ(notifications.count(zuz::com::kRequestRefusedNotice), 1u);
}

INSTANTIATE_TEST_SUITE_P(Orders, EfbClientSettingsAsksTest,
                         ::testing::Values(SettingsAsks::AllOutBeforeTheFirstRefusal,
                                           SettingsAsks::TwoWhileTheFirstWaits,
                                           SettingsAsks::OneWhileTheFirstIsTriedAgainRefusedAfterIt,
                                           SettingsAsks::OneWhileTheFirstIsTriedAgainRefusedBeforeIt),
                         [](const ::testing::TestParamInfo<SettingsAsks>& info) {
                             switch (info.param) {
                             case SettingsAsks::AllOutBeforeTheFirstRefusal: return "AllOutBeforeTheFirstRefusal";
                             case SettingsAsks::TwoWhileTheFirstWaits: return "TwoWhileTheFirstWaits";
                             case SettingsAsks::OneWhileTheFirstIsTriedAgainRefusedAfterIt:
                                 return "OneWhileTheFirstIsTriedAgainRefusedAfterIt";
                             case SettingsAsks::OneWhileTheFirstIsTriedAgainRefusedBeforeIt:
                                 return "OneWhileTheFirstIsTriedAgainRefusedBeforeIt";
                             }
                             return "Unknown";
                         });

TEST_F(EfbClientOtherRefusalTest, OnlyTheSettingsJoinAWaitingRequestOfTheirNameThatAsksSomethingElse) {
    client.RequestPreflightBriefing(zuz::com::UniqueFlight("AB1", "", "", ""));
    refuse(1);
    // Same name, other flight. It is sent beside the waiting one, because joining them would lose
    // one of the two briefings.
    client.RequestPreflightBriefing(zuz::com::UniqueFlight("AB2", "", "", ""));
    EXPECT_TRUE(adapter.waitForPublished(2)) << "another flight's briefing asks something else";
    EXPECT_EQ(client.refusedRequestNames(), (std::vector<std::string>{"PreflightBriefing"}));
    client.RequestFeatures("h1");
    refuse(3);
    EXPECT_EQ(client.refusedRequestNames(), (std::vector<std::string>{"Features", "PreflightBriefing"}));
    // One look takes both waiting requests, the first briefing and the settings. Together with the
    // second briefing, whose outcome has not come, three publications are then awaited.
    ASSERT_TRUE(triedAfter(zuz::com::kRefusedRetrySeconds));
    // The second briefing's outcome and both tries'.
    ASSERT_TRUE(kivtest::eventually([&] { return client.awaitedPublicationCount() == 3; }));
    EXPECT_EQ(client.refusedCount(), 0u);
    EXPECT_EQ(client.refusedRequestNames(), (std::vector<std::string>{"Features", "PreflightBriefing"}))
        << "tried again and not back yet: still refused";
}

}  // namespace

namespace {

// Fills in one flight instead of a time since when updates are wanted. Both forms go out as the
// same kind of request, so whether two asks are the same has to be decided by what they carry, not
// by the name.
zuz::com::AocProfileRequest flightProfiles(const std::string& flightId) {
    zuz::com::AocProfileRequest request;
    request.profiles.FlightId = flightId;
    request.profiles.DepartureAirport = "EDDF";
    request.profiles.DepartureDate = "2026-12-17";
    request.profiles.DepartureTime = "0800";
    return request;
}

/// A kind of request tried again while refused, asked the same way twice, and asked for something else.
struct SameAskKind {
    // The label names the test instance and has to be different in each row. The name is the one
    // given in the notifications, and two rows share it.
    const char* label;
    const char* name;
    std::function<void(EfbClient&)> ask;
    /// Null: every ask of its name asks the same, whatever it carries.
    std::function<void(EfbClient&)> askOther;
};

const std::vector<SameAskKind> kSameAskKinds = {
    {"Briefing", "PreflightBriefing",
     [](EfbClient& c) { c.RequestPreflightBriefing(zuz::com::UniqueFlight("AB1", "2026-12-17", "0800", "EDDF")); },
     [](EfbClient& c) { c.RequestPreflightBriefing(zuz::com::UniqueFlight("AB2", "2026-12-17", "0800", "EDDF")); }},
    // The dispatcher's pass every few minutes asks for the updates since the last one stored, which an outage
    // leaves as it is.
    {"ProfileUpdates", "SendAocProfileRequest",
     [](EfbClient& c) { c.SendAocProfileRequest(zuz::com::AocProfileRequest("2026-12-17 09:00:00")); },
     [](EfbClient& c) { c.SendAocProfileRequest(zuz::com::AocProfileRequest("2026-12-17 09:05:00")); }},
    {"FlightProfiles", "SendAocProfileRequest", [](EfbClient& c) { c.SendAocProfileRequest(flightProfiles("AB1")); },
     [](EfbClient& c) { c.SendAocProfileRequest(flightProfiles("AB2")); }},
    {"Settings", "Features", [](EfbClient& c) { c.RequestFeatures("h1"); }, nullptr},
};

/// The asks the client has taken in with a waiting one so far.
std::size_t joinsLogged(const kivtest::CapturingLogWriter& log) {
    const auto lines = log.lines();
    return static_cast<std::size_t>(std::count_if(lines.begin(), lines.end(), [](const auto& line) {
        return line.text.find("asked with it") != std::string::npos;
    }));
}

/// When the same ask comes again, against the first one's refusals.
enum class SameAskOrder {
    WhileTheFirstWaits,
    BothOutBeforeTheFirstRefusal,
    WhileTheFirstIsTriedAgainRefusedBeforeIt,
};

class EfbClientSameAskTest : public EfbClientOtherRefusalTest,
                             public ::testing::WithParamInterface<std::tuple<std::size_t, SameAskOrder>> {
protected:
    const SameAskKind& kind() const { return kSameAskKinds[std::get<0>(GetParam())]; }
};

// Asks the same thing more than once, in one of three orders against the refusals, and then
// expects what a single ask would give: one waiting request, one notice, tries with the payload of
// the first, and one failure at the limit. After the switch the steps are the same for the three
// orders.
TEST_P(EfbClientSameAskTest, TheSameAskedAgainDuringAnOutageIsOneRequestToldOnceAndGivenUpOnce) {
    const std::int64_t firstRefusal = currentTime();
    switch (std::get<1>(GetParam())) {
    case SameAskOrder::WhileTheFirstWaits:
        kind().ask(client);
        refuseOneOf(1, 1);
        kind().ask(client);
        kind().ask(client);
        // The joins happen on the client's thread. Without this wait the check that nothing more
        // was published could pass before the later asks were even looked at.
        ASSERT_TRUE(kivtest::eventually([&] { return joinsLogged(log) == 2; }));
        EXPECT_EQ(adapter.published().size(), 1u) << "the later asks join the waiting one";
        break;
    case SameAskOrder::BothOutBeforeTheFirstRefusal:
        kind().ask(client);
        kind().ask(client);
        ASSERT_TRUE(adapter.waitForPublished(2));
        refuseOneOf(1, 2);
        refuseOneOf(2, 1);
        break;
    case SameAskOrder::WhileTheFirstIsTriedAgainRefusedBeforeIt:
        kind().ask(client);
        refuseOneOf(1, 1);
        ASSERT_TRUE(triedAfter(zuz::com::kRefusedRetrySeconds));
        kind().ask(client);
        ASSERT_TRUE(adapter.waitForPublished(3));
        // Publication 3, the second ask, is refused while publication 2, the try of the first, is
        // still out. The try's refusal then has to join the request already waiting and not become
        // a second one.
        refuseOneOf(3, 2);
        refuseOneOf(2, 1);
        break;
    }
    EXPECT_EQ(client.refusedCount(), 1u) << "one request waits";
    EXPECT_EQ(notifications.count(zuz::com::kRequestRefusedNotice), 1u) << "the crew is told once";

    const std::size_t beforeTry = adapter.published().size();
    ASSERT_TRUE(triedAfter(zuz::com::kRefusedRetrySeconds));
    EXPECT_EQ(client.refusedCount(), 0u) << "one request tried, and nothing else waits";
    EXPECT_EQ(adapter.published()[beforeTry].getPayloadText(), adapter.published()[0].getPayloadText());
    refuseOneOf(beforeTry + 1, 1);

    // Given up once, at the bound counted from the first refusal.
    const std::size_t beforeLast = adapter.published().size();
    // The limit counts from the first refusal, so the time already spent on pauses is taken off.
    // The single publication checked next shows that the joined asks did not leave tries of their
    // own.
    ASSERT_TRUE(triedAfter(firstRefusal + zuz::com::kRefusedRetryLimitSeconds + 1 - currentTime()));
    EXPECT_EQ(adapter.published().size(), beforeLast + 1);
    refuseOneOf(beforeLast + 1, 1);
    EXPECT_EQ(notifications.contents("RequestFailed"),
              (std::vector<std::string>{zuz::com::RequestFailure{kind().name, zuz::com::kNoQueueTookIt}.content()}));
    EXPECT_EQ(client.refusedCount(), 0u);
    EXPECT_EQ(notifications.count(zuz::com::kRequestRefusedNotice), 1u);
    EXPECT_FALSE(triedAfter(zuz::com::kRefusedRetrySeconds));
}

std::string sameAskCaseName(const ::testing::TestParamInfo<std::tuple<std::size_t, SameAskOrder>>& info) {
    std::string order;
    switch (std::get<1>(info.param)) {
    case SameAskOrder::WhileTheFirstWaits: order = "WhileTheFirstWaits"; break;
    case SameAskOrder::BothOutBeforeTheFirstRefusal: order = "BothOutBeforeTheFirstRefusal"; break;
    case SameAskOrder::WhileTheFirstIsTriedAgainRefusedBeforeIt: order = "WhileTheFirstIsTriedAgain"; break;
    }
    return std::string(kSameAskKinds[std::get<0>(info.param)].label) + "_" + order;
}

// Four kinds in three orders give twelve cases. The kinds are passed as indexes into the table,
// and the name function turns index and order into a readable name.
INSTANTIATE_TEST_SUITE_P(KindsAndOrders, EfbClientSameAskTest,
                         ::testing::Combine(::testing::Range<std::size_t>(0, kSameAskKinds.size()),
                                            ::testing::Values(SameAskOrder::WhileTheFirstWaits,
                                                              SameAskOrder::BothOutBeforeTheFirstRefusal,
                                                              SameAskOrder::WhileTheFirstIsTriedAgainRefusedBeforeIt)),
                         sameAskCaseName);

class EfbClientSameAskKindTest : public EfbClientOtherRefusalTest,
                                 public ::testing::WithParamInterface<std::size_t> {
protected:
    const SameAskKind& kind() const { return kSameAskKinds[GetParam()]; }
};

TEST_P(EfbClientSameAskKindTest, AnAskForSomethingElseIsTriedOnItsOwn) {
    // The settings have no other question to ask: whatever hash they carry, a later ask replaces
    // the waiting one. There is nothing to compare for them, so the case is skipped.
    if (!kind().askOther) {
        GTEST_SKIP() << "every ask of its name asks the same";
    }
    kind().ask(client);
    refuseOneOf(1, 1);
    kind().askOther(client);
    ASSERT_TRUE(adapter.waitForPublished(2)) << "it goes out beside the waiting one";
    refuseOneOf(2, 1);
    // The two stay apart and each keeps its own payload, yet the crew gets no second notice: that
    // the requests are not being taken has been told with the first.
    EXPECT_EQ(client.refusedCount(), 2u);
    EXPECT_EQ(notifications.count(zuz::com::kRequestRefusedNotice), 1u) << "the crew knows the ground is away";
    // Both were refused at the same clock time, so one look after the pause makes both due. The
    // look is made by hand because triedAfter() waits for one publication and here two are
    // expected, in the order of their first asking.
    clock.advance(zuz::com::kRefusedRetrySeconds);
    client.askAgainInterruptedRequests();
    ASSERT_TRUE(adapter.waitForPublished(4)) << "both are tried";
    const auto published = adapter.published();
    EXPECT_EQ(published[2].getPayloadText(), published[0].getPayloadText());
    EXPECT_EQ(published[3].getPayloadText(), published[1].getPayloadText());
    EXPECT_NE(published[0].getPayloadText(), published[1].getPayloadText());
}

TEST_P(EfbClientSameAskKindTest, TheSameAskedTwiceAndLostWithTheConnectionIsReportedLostOnce) {
    kind().ask(client);
    refuseOneOf(1, 1);
    kind().ask(client);
    kind().ask(client);
    ASSERT_TRUE(kivtest::eventually([&] { return joinsLogged(log) == 2; }));
    EXPECT_EQ(adapter.published().size(), 1u);
    EXPECT_EQ(client.refusedCount(), 1u);
    // The three asks have become one waiting request by now, so losing the connection must give
    // one failure notice. Three would make the owner ask the same thing three times after the
    // reconnect.
    adapter.mConnected = false;
    EXPECT_FALSE(triedAfter(zuz::com::kRefusedRetrySeconds));
    ASSERT_TRUE(notifications.waitFor("RequestFailed", 1));
    EXPECT_EQ(notifications.contents("RequestFailed"), (std::vector<std::string>{kind().name}))
        << "its owner asks again once, at the reconnect";
}

INSTANTIATE_TEST_SUITE_P(Kinds, EfbClientSameAskKindTest, ::testing::Range<std::size_t>(0, kSameAskKinds.size()),
                         [](const ::testing::TestParamInfo<std::size_t>& info) {
                             return std::string(kSameAskKinds[info.param].label);
                         });

}  // namespace
