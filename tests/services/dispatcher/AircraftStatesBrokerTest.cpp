// The aircraft's states and its flight's profile request on their way to the ground service through the real
// test broker, while the ground service is away and while the connection is: AircraftStatusMsg or
// ProfilesManager -> EfbClient -> AmqpComAdapter -> broker -> groundsim. The ground folds the states of a flight
// in the order they come, so the last one to come stands.
#include "framework/notifications/NotificationManager.h"
#include "messaging/com/RequestFailure.h"
#include "messaging/payloads/DispatcherPayloads.h"
#include "messaging/payloads/JsonMembers.h"
#include "messaging/efb/IEfbClient.h"
#include "messaging/efb/IEfbDelegates.h"
#include "services/dispatcher/AircraftStatusMsg.h"
#include "services/dispatcher/ProfilesManager.h"
#include "tests/support/CapturingLogWriter.h"
#include "tests/support/Eventually.h"
#include "tests/support/FakeTime.h"
#include "tests/support/RecordingEfbDelegates.h"
#include "tests/support/TempDir.h"
#include "tests/support/broker/EfbGroundRig.h"
#include "tests/support/broker/RefusingQueuePolicy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using kivtest::eventually;
using zuz::com::AocEfbStateNotification;

constexpr std::int64_t kIssued = 1796904000;  // 2026-12-10 12:00:00

AocEfbStateNotification stateOf(const std::string& type, const std::string& value) {
    return AocEfbStateNotification(type, "", value, kIssued, kIssued);
}

/// The values of the states the ground service took, in the order it took them.
class GroundStates {
public:
    void take(int type, const std::string& payload) {
        if (type != 36) return;
        zuz::com::JsonDocument document;
        const zuz::com::JsonValue* list =
            zuz::com::StringToJson(payload, document) ? zuz::com::FindMember(document, "AocEfbStateNotifications")
                                                      : nullptr;
        zuz::com::AocEfbStateNotificationList states;
        if (list == nullptr || !zuz::com::DecodeAocEfbStateNotifications(*list, states)) return;
        std::lock_guard lock(mMutex);
        for (const auto& state : states.notifications) mValues.push_back(state.value);
    }
    std::vector<std::string> values() const {
        std::lock_guard lock(mMutex);
        return mValues;
    }

private:
    mutable std::mutex mMutex;
    std::vector<std::string> mValues;
};

/// How many times a notification of that type and content was posted.
class Counted {
public:
    Counted(zuz::INotificationManager& notifications, const std::string& type) : mNotifications(notifications), mType(type) {
        mHandle = notifications.registerListener(type, [this](const std::string&, const std::string& content) {
            std::lock_guard lock(mMutex);
            mContents.push_back(content);
        });
    }
    ~Counted() { mNotifications.unregister(mType, mHandle); }
    Counted(const Counted&) = delete;
    Counted& operator=(const Counted&) = delete;
    int count(const std::string& content) const {
        std::lock_guard lock(mMutex);
        return static_cast<int>(std::count(mContents.begin(), mContents.end(), content));
    }

private:
    zuz::INotificationManager& mNotifications;
    std::string mType;
    int mHandle = 0;
    mutable std::mutex mMutex;
    std::vector<std::string> mContents;
};

/// Hands the profile lists to the profiles manager, as the dispatcher manager does, and counts those of a flight.
class FlightProfiles final : public zuz::com::IEfbAocSettingsDelegate {
public:
    void ProcessAocSettingsData(zuz::com::IEfbClient*, const zuz::com::Message& message) override {
        if (dispatcher::ProfilesManager* profiles = target.load()) {
            profiles->processReceivedProfiles(message);
            if (profiles->isDispatched()) ++ofTheFlight;
        }
    }
    void ProcessAocSettingsPushAck(zuz::com::IEfbClient*, const zuz::com::Message&) override {}

    std::atomic<dispatcher::ProfilesManager*> target{nullptr};
    std::atomic<int> ofTheFlight{0};
};

class AircraftStatesBrokerTest : public ::testing::Test {
protected:
    void SetUp() override {
        road.client.setAocSettingsDelegate(&flightProfiles);
        road.client.setWxDelegate(&weatherStore);
        ASSERT_TRUE(road.prepare());
        road.ground->simulator().setRecorder([this](int type, const std::string& payload) {
            if (type == kProfileRequestType) ++profileRequestsTaken;
            ground.take(type, payload);
        });
        // One manager for the adapter's word on the connection and the client's on its requests, as in the program.
        ASSERT_TRUE(road.connect(notifications));
        status.setEnabled(true);
    }

    void TearDown() override {
        status.setEnabled(false);
        road.stop();
    }

    /// Stops the ground service; returns once the broker returns what is sent to it, as no queue takes it.
    ::testing::AssertionResult groundServiceGone() {
        road.ground->stop();
        Counted failures(notifications, "RequestFailed");
        const std::string refused =
            zuz::com::RequestFailure{"SendAocProfiles", zuz::com::kNoQueueTookIt}.content();
        // The broker drops the ground's queue a moment after its connection: a probe of the test's own, which
        // is not tried again, is returned once it is gone.
        if (!eventually(
                [&] {
                    road.client.SendAocProfiles(zuz::com::AocFlightProfiles());
                    return eventually([&] { return failures.count(refused) > 0; }, 500ms);
                },
                20s)) {
            return ::testing::AssertionFailure() << "the broker kept taking requests for the stopped ground service";
        }
        return ::testing::AssertionSuccess();
    }

    /// Sets the policy under which the ground's queue refuses every publication; returns once the broker
    /// refuses a probe of the test's own, which is not tried again.
    ::testing::AssertionResult groundQueueRefuses(kivtest::RefusingQueuePolicy& policy) {
        if (::testing::AssertionResult applied = policy.apply(); !applied) return applied;
        std::atomic<int> refusals{0};
        const int handle = notifications.registerListener(
            "RequestFailed", [&refusals](const std::string&, const std::string& content) {
                const auto failure = zuz::com::RequestFailure::fromContent(content);
                if (failure.name == "SendAocProfiles" && failure.cause != zuz::com::kNoQueueTookIt) ++refusals;
            });
        const bool refused = eventually(
            [&] {
                road.client.SendAocProfiles(zuz::com::AocFlightProfiles());
                return eventually([&] { return refusals.load() > 0; }, 500ms);
            },
            20s);
        notifications.unregister("RequestFailed", handle);
        if (!refused) return ::testing::AssertionFailure() << "the broker kept taking what the policy refuses";
        return ::testing::AssertionSuccess();
    }

    /// Waits until the client has looked at the clock twice since now, published nothing still unanswered and
    /// holds `waiting` refused requests: what a move of the clock made due has gone out and been refused again.
    ::testing::AssertionResult clientSettled(std::size_t waiting) {
        const std::uint64_t looks = road.client.classThreadLooks();
        if (!eventually(
                [&] {
                    return road.client.classThreadLooks() >= looks + 2 && road.client.awaitedPublicationCount() == 0 &&
                           road.client.refusedCount() == waiting;
                },
                10s)) {
            return ::testing::AssertionFailure() << "the client did not settle: " << road.client.refusedCount()
                                                 << " refused requests wait, "
                                                 << road.client.awaitedPublicationCount() << " awaited";
        }
        return ::testing::AssertionSuccess();
    }

    static constexpr int kProfileRequestType = 23;

    kivtest::FakeTime time{kIssued};
    GroundStates ground;
    std::atomic<int> profileRequestsTaken{0};
    FlightProfiles flightProfiles;
    kivtest::RecordingEfbDelegates weatherStore;
    kivtest::EfbGroundRig<> road{"kiv.groundsim.states"};
    zuz::NotificationManager& notifications = road.adapterNotifications;
    dispatcher::AircraftStatusMsg status{&road.client, &road.adapterNotifications};
};

TEST_F(AircraftStatesBrokerTest, StatesRefusedAtDifferentTimesReachTheGroundServiceAsTheNewestOfEachKind) {
    kivtest::CapturingLogWriter log;
    const auto held = [&] {
        const auto lines = log.lines();
        return std::count_if(lines.begin(), lines.end(), [](const auto& line) {
            return line.text.find("held with the states the broker has not taken yet") != std::string::npos;
        });
    };
    ASSERT_TRUE(groundServiceGone());

    // The flight plan's state, then the profile pending; modified by the pilot 3 s later.
    status.addState(stateOf("fplan", "F_1"));
    status.addState(stateOf("profile", "P1_3"));
    ASSERT_TRUE(eventually([&] { return road.client.refusedCount() == 1; }, 10s));
    time.advance(3);
    status.addState(stateOf("profile", "P1_5"));
    ASSERT_TRUE(eventually([&] { return held() == 1; }, 10s));

    // The ground service is back before their next try, and the crew takes the settings meanwhile.
    ASSERT_TRUE(road.ground->start(10s));
    status.addState(stateOf("profile", "P1_2"));
    ASSERT_TRUE(eventually([&] { return held() == 2 || !ground.values().empty(); }, 10s));
    EXPECT_TRUE(ground.values().empty()) << "the newest state went ahead of the held ones";

    // The next try: one message, the newest of each kind.
    time.advance(2);
    ASSERT_TRUE(eventually([&] { return ground.values().size() >= 2; }, 10s)) << ground.values().size();
    ASSERT_TRUE(eventually([&] { return road.client.refusedCount() == 0; }, 10s));
    EXPECT_EQ(ground.values(), (std::vector<std::string>{"F_1", "P1_2"}));
}

TEST_F(AircraftStatesBrokerTest, StatesLostWithTheConnectionAreSentOnceItIsBackTheNewestOfEach) {
    ASSERT_TRUE(groundServiceGone());
    status.addState(stateOf("fplan", "F_1"));
    status.addState(stateOf("profile", "P1_3"));
    ASSERT_TRUE(eventually([&] { return road.client.refusedCount() == 1; }, 10s));

    // The connection goes while they wait to be tried again: the client gives them up as lost with it.
    Counted connection(notifications, "Connection");
    Counted failures(notifications, "RequestFailed");
    road.adapter.Disconnect();
    ASSERT_TRUE(eventually([&] { return failures.count("AocEfbStateNotification") == 1; }, 20s));
    EXPECT_EQ(road.client.refusedCount(), 0u);
    // A newer profile state while the connection is away waits for it.
    status.addState(stateOf("profile", "P1_5"));

    ASSERT_TRUE(road.ground->start(10s));
    road.adapter.Connect();
    ASSERT_TRUE(eventually([&] { return connection.count("ESTABLISHED") > 0; }, 20s));
    ASSERT_TRUE(eventually([&] { return ground.values().size() >= 2; }, 10s)) << ground.values().size();
    EXPECT_EQ(ground.values(), (std::vector<std::string>{"F_1", "P1_5"}))
        << "the lost fplan state, and of the profile states only the newest";
}

TEST_F(AircraftStatesBrokerTest, AFlightsProfileRequestLostWithTheConnectionIsAskedAgainOnceItIsBack) {
    kivtest::TempDir dir;
    dispatcher::ProfilesManager profiles(&road.client, &notifications);
    ASSERT_TRUE(profiles.load((dir / "profiles.sqlite3").string()));
    flightProfiles.target = &profiles;
    // The dispatcher assigned the flight a profile: the ground answers its profile request.
    zuz::com::AocProfileAssignment assignment;
    assignment.flightNumbers = {"AB123"};
    assignment.profileId = "sim-p1";
    road.client.AocAssignProfile(assignment);
    ASSERT_TRUE(eventually([&] { return road.ground->simulator().assignments().assignmentOf("AB123").has_value(); }));

    ASSERT_TRUE(groundServiceGone());
    profiles.requestProfiles(zuz::com::UniqueFlight("AB123", "2026-12-10", "1200", "EFHK"));
    ASSERT_TRUE(eventually([&] { return road.client.refusedCount() == 1; }, 10s));

    Counted failures(notifications, "RequestFailed");
    road.adapter.Disconnect();
    ASSERT_TRUE(eventually([&] { return failures.count("SendAocProfileRequest") == 1; }, 20s));
    ASSERT_TRUE(road.ground->start(10s));
    road.adapter.Connect();
    ASSERT_TRUE(eventually([&] { return flightProfiles.ofTheFlight.load() == 1; }, 20s))
        << "the flight's profiles did not come";
    flightProfiles.target = nullptr;
}

TEST_F(AircraftStatesBrokerTest, TheSameProfileRequestOfEachPassThroughAnOutageReachesTheGroundServiceOnce) {
    kivtest::TempDir dir;
    kivtest::CapturingLogWriter log;
    dispatcher::ProfilesManager profiles(&road.client, &notifications);
    ASSERT_TRUE(profiles.load((dir / "profiles.sqlite3").string()));
    ASSERT_TRUE(groundServiceGone());
    Counted told(notifications, zuz::com::kRequestRefusedNotice);

    // The dispatcher's passes ask for the same updates while the ground service is away.
    profiles.requestProfileUpdates();
    ASSERT_TRUE(eventually([&] { return road.client.refusedCount() == 1; }, 10s));
    time.advance(2);
    profiles.requestProfileUpdates();
    profiles.requestProfileUpdates();
    const auto joins = [&] {
        const auto lines = log.lines();
        return std::count_if(lines.begin(), lines.end(), [](const auto& line) {
            return line.text.find("SendAocProfileRequest") != std::string::npos &&
                   line.text.find("asked with it") != std::string::npos;
        });
    };
    ASSERT_TRUE(eventually([&] { return joins() == 2; }, 10s));
    EXPECT_EQ(road.client.refusedCount(), 1u);

    ASSERT_TRUE(road.ground->start(10s));
    time.advance(3);
    ASSERT_TRUE(eventually([&] { return profileRequestsTaken.load() >= 1; }, 10s));
    ASSERT_TRUE(eventually(
        [&] { return road.client.refusedCount() == 0 && road.client.awaitedPublicationCount() == 0; }, 10s));
    EXPECT_EQ(profileRequestsTaken.load(), 1) << "one request for the three asks";
    EXPECT_EQ(told.count(zuz::com::RequestFailure{"SendAocProfileRequest", zuz::com::kNoQueueTookIt}.content()), 1);
}

/// The publications of one message type that the broker refused, as the client's connector logs each one.
std::size_t refusedPublications(const kivtest::CapturingLogWriter& log, const std::string& typeText) {
    const auto lines = log.lines();
    return static_cast<std::size_t>(std::count_if(lines.begin(), lines.end(), [&typeText](const auto& line) {
        return line.text.find("message (" + typeText + ") ") != std::string::npos &&
               line.text.find("not delivered: the broker refused it") != std::string::npos;
    }));
}

TEST_F(AircraftStatesBrokerTest, StatesAnAskAndWeatherAFullGroundQueueRefusesAreToldByTheRefusalAndTriedOnItsRule) {
    kivtest::TempDir dir;
    kivtest::CapturingLogWriter log(zuz::LOG_WARN);
    dispatcher::ProfilesManager profiles(&road.client, &notifications);
    ASSERT_TRUE(profiles.load((dir / "profiles.sqlite3").string()));
    flightProfiles.target = &profiles;
    // The dispatcher assigned the flight a profile: the ground answers its profile request once it takes it.
    zuz::com::AocProfileAssignment assignment;
    assignment.flightNumbers = {"AB123"};
    assignment.profileId = "sim-p1";
    road.client.AocAssignProfile(assignment);
    ASSERT_TRUE(eventually([&] { return road.ground->simulator().assignments().assignmentOf("AB123").has_value(); }));

    // The ground's queue is full and set to reject publishes: the broker nacks, the connection stays up.
    kivtest::RefusingQueuePolicy full("groundsim." + road.broker.routingKey);
    ASSERT_TRUE(groundQueueRefuses(full));
    Counted told(notifications, zuz::com::kRequestRefusedNotice);
    Counted failures(notifications, "RequestFailed");
    Counted weatherErrors(notifications, "WxDownload error");
    const std::size_t probes = refusedPublications(log, "SendAocProfiles");

    status.addState(stateOf("profile", "P1_3"));
    profiles.requestProfiles(zuz::com::UniqueFlight("AB123", "2026-12-10", "1200", "EFHK"));
    WxDescriptor weather;
    weather["MetRadar"][WxTimeRange(kIssued)][WxTimeRange(kIssued, kIssued + 300)].tiles["21-3"] = WxTileEntry();
    road.client.RequestWeatherData(weather, "frame");
    ASSERT_TRUE(clientSettled(2));
    ASSERT_TRUE(eventually([&] { return weatherErrors.count(zuz::com::IEfbClient::kRefusingText) == 1; }, 10s))
        << "the weather is told as refused by the data center";
    // 18 s on the client's clock, a second at a time, a state made every 3 s of another kind each time: each move
    // waits until what it made due was refused again.
    for (int second = 1; second <= 18; ++second) {
        time.advance(1);
        if (second % 3 == 0) {
            status.addState(stateOf("fplan", "F_" + std::to_string(second)));
            status.addState(stateOf("profile", "P1_" + std::to_string(second % 2 == 0 ? 2 : 3)));
        }
        ASSERT_TRUE(clientSettled(2)) << "at " << second << " s: " << refusedPublications(log, "AocEfbStateNotification")
                                      << " state messages, " << refusedPublications(log, "SendAocProfileRequest")
                                      << " profile requests";
    }
    // Sent at 0 s, then tried every 5 s: at 5, 10 and 15 s, whatever the states made meanwhile.
    EXPECT_EQ(refusedPublications(log, "AocEfbStateNotification"), 4u);
    EXPECT_EQ(refusedPublications(log, "SendAocProfileRequest"), 4u);
    EXPECT_EQ(refusedPublications(log, "SendAocProfiles"), probes) << "the probe is not tried again";
    EXPECT_EQ(told.count(zuz::com::RequestFailure{"AocEfbStateNotification", zuz::com::kBrokerRefusedIt}.content()), 1);
    EXPECT_EQ(told.count(zuz::com::RequestFailure{"SendAocProfileRequest", zuz::com::kBrokerRefusedIt}.content()), 1);
    EXPECT_EQ(failures.count("AocEfbStateNotification"), 0) << "told as a lost connection";
    EXPECT_EQ(failures.count("SendAocProfileRequest"), 0) << "told as a lost connection";
    EXPECT_EQ(weatherErrors.count(zuz::com::IEfbClient::kNotAnsweringText), 0);
    EXPECT_EQ(weatherErrors.count(zuz::com::IEfbClient::kRefusingText), 1) << "told once";

    // A newer state while the queue still refuses: held with the older one, in its place.
    status.addState(stateOf("profile", "P1_5"));
    ASSERT_TRUE(clientSettled(2));
    ASSERT_TRUE(full.lift());
    time.advance(5);
    ASSERT_TRUE(eventually([&] { return ground.values().size() >= 2 && flightProfiles.ofTheFlight.load() >= 1; }, 20s))
        << ground.values().size() << " states came";
    ASSERT_TRUE(clientSettled(0));
    EXPECT_EQ(ground.values(), (std::vector<std::string>{"F_18", "P1_5"})) << "the newest of each kind, once";
    EXPECT_EQ(profileRequestsTaken.load(), 1);
    flightProfiles.target = nullptr;
}

}  // namespace
