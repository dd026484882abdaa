// The dispatcher's updates while the broker refuses them, through the real pollers, EFB client and notifier: one
// notice for all the sends refused, gone once what it waits for comes, the updates going on as before.

#include "Zava/Zava_Main/RequestFailureNotifier.h"

#include "Zava/Zava_Main/interfaces/ApplicationMode.h"
#include "messaging/com/IComDelegate.h"
#include "messaging/com/RequestFailure.h"
#include "messaging/efb/EfbClient.h"
#include "services/dispatcher/DispatcherManager.h"
#include "services/dispatcher/IProfilesManager.h"
#include "tests/Zava/Zava_Main/support/ServicesFixture.h"
#include "tests/services/dispatcher/DispatcherFakes.h"
#include "tests/services/dispatcher/DispatcherPayloadBuilder.h"
#include "tests/support/Eventually.h"
#include "tests/support/FakeComAdapter.h"
#include "tests/support/FakeTime.h"
#include "tests/support/gui/RecordingApplicationDelegate.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <set>
#include <string>

namespace dispatcherupdatenoticestest {
namespace {

// Message types of the requests and sends that the tests refuse. The answers fed in below carry
// the number after each: 31, 33, 24 and 26.
constexpr int kFlightsRequestType = 30;
constexpr int kFlightPlansRequestType = 32;
constexpr int kProfileRequestType = 23;
constexpr int kProfilesType = 25;

const std::string kIcon = R"(, "Misc/AlertCircle.png", -1))";
const std::string kRefusing = R"(("Data center refusing requests", ")";

// These two give the exact text the recording delegate keeps for a call, so whole call lists can
// be compared. Showing ends with the icon and -1, while hiding ends after the notice's text:
// HideNotification("Data center refusing requests", "...").
std::string shown(const std::string& text) { return "ShowNotification" + kRefusing + text + "\"" + kIcon; }
std::string closed(const std::string& text) { return "HideNotification" + kRefusing + text + "\")"; }

const std::string kListText = "The flight list shown is not up to date.\nIt is asked for again at each update.";
const std::string kNumbersText =
    "The flight numbers list shown is not up to date.\nIt is asked for again at each update.";
const std::string kProfilesText =
    "The weather profiles changed here have not reached the data center.\nThey are sent again at each update.";
const std::string kProfileWaitText = "The weather profiles are asked again until the data center takes them.";

// Connects the real client, manager and notifier to a fake adapter that stands in for the broker.
// Each published message is counted and, if its type is on the refused list, refused at once. The
// client reports the failure as a notification, the notifier turns it into a notice, and the
// delegate records that. Answers are fed straight into the manager, so a notice that closes can be
// checked right after the call.
class DispatcherUpdateNoticesTest : public kivtest::ServicesFixture {
protected:
    void SetUp() override {
        build();
        setApplicationModeText("dispatcher");
        zuz::INotificationManager* notifications = services->getNotificationManager();
        adapter.setOnPublish([this](const zuz::com::Message& message) {
            {
                // The lock ends with this block. refused() takes the same mutex, and so does the
                // listener for failures below; holding it any longer would lock it twice on one
                // thread.
                std::lock_guard lock(mMutex);
                ++mPublished[message.mMessageType];
            }
            if (refused(message.mMessageType)) {
                // The refusal names the message by its correlation id, which is how the client
                // finds the send it belongs to.
                client.onComEvent(zuz::com::COM_EVENT_REFUSED, message.mCorrelationId);
            }
        });
        client.mClassThreadSleep = std::chrono::milliseconds(5);
        // Everything is connected before activate(), so the client does not start working with a
        // missing adapter or delegate.
        client.setComAdapter(&adapter);
        client.setNotificationManager(notifications);
        client.setFlightsDelegate(&manager);
        client.setFlightPlansDelegate(&manager);
        client.activate(zuz::ServiceProperties());

        // A poll of the flight list every 6 ms rather than every minute, of the rest every 30 ms.
        manager.mMicrosPerPeriodSecond = 100;
        manager.setEfbClient(&client);
        manager.setNotificationManager(notifications);
        const zuz::ServiceProperties none;
        manager.activate(&none);
        ASSERT_TRUE(manager.getProfilesManager()->load(userData("profiles.sqlite3")));
        notifier.registerListeners([] { return std::vector<std::string>{}; });
        // After the notifier and the profiles manager: a failure counted here was heard by them.
        notifications->registerListener("RequestFailed", [this](const std::string&, const std::string& content) {
            std::lock_guard lock(mMutex);
            ++mFailed[zuz::com::RequestFailure::fromContent(content).name];
        });
    }
    void TearDown() override {
        // The manager stops first so that it hands nothing new to the client, whose thread ends
        // next. Only then does the application mode go back to the empty text.
        manager.deactivate();
        client.DestroyThread();
        setApplicationModeText("");
    }

    // Works for messages published from now on; one that was already refused stays refused. It can
    // be called while the polls are running.
    void refuse(int type, bool on) {
        std::lock_guard lock(mMutex);
        if (on) {
            mRefused.insert(type);
        } else {
            mRefused.erase(type);
        }
    }
    bool refused(int type) const {
        std::lock_guard lock(mMutex);
        return mRefused.count(type) != 0;
    }
    int failed(const std::string& name) const {
        std::lock_guard lock(mMutex);
        // A name without failures counts as 0. find() is used because operator[] would insert an
        // entry and cannot be called on a const map.
        const auto found = mFailed.find(name);
        return found != mFailed.end() ? found->second : 0;
    }
    int published(int type) const {
        std::lock_guard lock(mMutex);
        const auto found = mPublished.find(type);
        return found != mPublished.end() ? found->second : 0;
    }
    /// Waits until that many more sends of the name were refused and heard.
    bool moreFailed(const std::string& name, int more) { return failedAtLeast(name, failed(name) + more); }
    /// Waits until that many sends of the name were refused and heard in all.
    bool failedAtLeast(const std::string& name, int count) {
        // moreFailed() counts from the moment it is called and so suits polls that keep coming. A
        // single send may be refused before the wait starts; waiting for a total, as here, does
        // not miss it.
        return kivtest::eventually([&] { return failed(name) >= count; });
    }
    /// A flight list as the ground service answers a poll.
    void listComes() {
        const zuz::com::TimeRange range(1796900000, 1796910000);
        // An empty list is enough: what closes the notice is that an answer came, not what it
        // holds.
        manager.ProcessFlightsData(&client, kivtest::replyWith(31, kivtest::flightListPayload({}, range, 1)));
    }

    // Before the client: its threads read the clock until they end.
    kivtest::FakeTime clock{1796900000};
    kivtest::RecordingApplicationDelegate delegate;
    kivtest::FakeComAdapter adapter;
    zuz::com::EfbClient client;
    dispatcher::DispatcherManager manager;
    RequestFailureNotifier notifier{&delegate};

private:
    // Guards the refused types and both counters, which the test's thread shares with the threads
    // that publish and report failures. It is mutable so that the const readers can lock it.
    mutable std::mutex mMutex;
    std::set<int> mRefused;
    std::map<std::string, int> mFailed;
    std::map<int, int> mPublished;
};

TEST_F(DispatcherUpdateNoticesTest, TheDispatcherIsToldOnceForAllTheFlightListPollsRefusedUntilAListComes) {
    refuse(kFlightsRequestType, true);
    manager.startAutoUpdate();
    // Four refusals must have been heard before the calls are looked at; a notice repeated for
    // each poll would show up by then.
    ASSERT_TRUE(moreFailed("FlightsReq", 4));
    EXPECT_EQ(delegate.calls(), std::vector<std::string>{shown(kListText)}) << "one notice for all the polls";

    delegate.clear();
    // Accepting comes before the list: a poll goes out every 6 ms, and one refused after the list
    // would open the notice again.
    refuse(kFlightsRequestType, false);
    listComes();
    EXPECT_EQ(delegate.calls(), std::vector<std::string>{closed(kListText)});

    // Refused again later: a new refusal, told again, once.
    delegate.clear();
    refuse(kFlightsRequestType, true);
    ASSERT_TRUE(moreFailed("FlightsReq", 3));
    EXPECT_EQ(delegate.calls(), std::vector<std::string>{shown(kListText)});
    EXPECT_TRUE(log.contains("Sending of FlightsReq request failed: the broker refused it."));
}

TEST_F(DispatcherUpdateNoticesTest, TheFlightNumbersPollsRefusedAreToldOnceUntilTheNextFlightNumbersListComes) {
    refuse(kFlightPlansRequestType, true);
    manager.startAutoUpdate();
    ASSERT_TRUE(moreFailed("FlightPlansReq", 3));
    EXPECT_EQ(delegate.calls(), std::vector<std::string>{shown(kNumbersText)}) << "one notice for all the polls";

    delegate.clear();
    // The flight numbers are still refused here, so this also shows that further refusals do not
    // repeat the notice.
    listComes();
    EXPECT_TRUE(delegate.calls().empty()) << "the flight list is another list";
    refuse(kFlightPlansRequestType, false);
    manager.ProcessFlightPlansData(&client, kivtest::replyWith(33, kivtest::flightPlanListPayload({}, 1)));
    EXPECT_EQ(delegate.calls(), std::vector<std::string>{closed(kNumbersText)});
}

TEST_F(DispatcherUpdateNoticesTest, ARefusedSendOfChangedProfilesIsToldOnceUntilTheyAreAcknowledgedAndOneOfNoneNot) {
    refuse(kProfilesType, true);
    const auto profiles = manager.getProfilesManager();
    // The update's send of what is not acknowledged, none yet.
    profiles->sendProfiles();
    // The refusal was heard, so the empty call list is a decision of the notifier and not a matter
    // of looking too early.
    ASSERT_TRUE(failedAtLeast("SendAocProfiles", 1));
    EXPECT_TRUE(delegate.calls().empty()) << "nothing changed here was lost";

    WeatherProfile profile("Mine");
    const std::string id = profiles->addProfile(profile);
    // The total reaches 2 without another sendProfiles(), so adding a profile sends it by itself.
    ASSERT_TRUE(failedAtLeast("SendAocProfiles", 2));
    for (int update = 0; update < 2; ++update) {
        profiles->sendProfiles();
        // Waits for 3 and then 4 refusals in all, so that each send is refused before the next one
        // starts.
        ASSERT_TRUE(failedAtLeast("SendAocProfiles", 3 + update));
    }
    EXPECT_EQ(delegate.calls(), std::vector<std::string>{shown(kProfilesText)}) << "one notice for all the sends";

    delegate.clear();
    refuse(kProfilesType, false);
    zuz::com::AocFlightProfiles ack;
    // The acknowledgement names the profile by its id alone; all other fields stay empty.
    ack.profiles.emplace_back(id, "", "", "", "", "", "", "");
    zuz::com::JsonDocument document;
    document.SetObject();
    zuz::com::AppendAocProfiles(document, ack, document.GetAllocator());
    manager.ProcessAocSettingsPushAck(&client, kivtest::replyWith(26, zuz::com::JsonToString(document)));
    EXPECT_EQ(delegate.calls(), std::vector<std::string>{closed(kProfilesText)});
}

TEST_F(DispatcherUpdateNoticesTest, TheProfileRequestsWaitStaysThroughMinutesOfRefusalAndGoesWhenTheProfilesCome) {
    refuse(kProfileRequestType, true);
    manager.getProfilesManager()->requestProfileUpdates();
    // Waits for the notice and also until the client has taken the refusal: nothing is awaited any
    // more and one message counts as refused. Moving the clock earlier could come before the next
    // try is set.
    ASSERT_TRUE(kivtest::eventually([&] {
        return delegate.count("ShowNotification") == 1 && client.awaitedPublicationCount() == 0 &&
               client.refusedCount() == 1;
    }));
    // Four minutes, a try every few seconds, each refused again: the clock moves on once the last try's refusal
    // was taken, which sets the next.
    for (int step = 1; step <= 24; ++step) {
        // Read before the clock moves, because the next try may go out during advance() itself.
        // Each of the 24 steps adds 10 seconds, 240 in all.
        const int before = published(kProfileRequestType);
        clock.advance(10);
        ASSERT_TRUE(kivtest::eventually([&] {
            return published(kProfileRequestType) > before && client.awaitedPublicationCount() == 0 &&
                   client.refusedCount() == 1;
        })) << step;
    }
    EXPECT_EQ(delegate.count("ShowNotification"), 1) << ::testing::PrintToString(delegate.calls());
    const std::vector<std::string> calls = delegate.calls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), shown(kProfileWaitText)), 1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), closed(kProfileWaitText)), 0) << "the wait is still up";
    // Polls report each refusal as a failure, but this request is tried again and reports none so
    // far. That is why the test watches the client's counters instead of waiting with
    // failedAtLeast().
    EXPECT_EQ(failed("SendAocProfileRequest"), 0) << "not given up yet";

    delegate.clear();
    refuse(kProfileRequestType, false);
    // The list is empty and nothing is dispatched, yet it is an answer to the request, and that
    // ends the wait.
    const std::string payload = R"({"AocProfiles":{"List":[],"Dispatched":"False"}})";
    manager.ProcessAocSettingsData(&client, kivtest::replyWith(24, payload));
    EXPECT_EQ(delegate.calls(), std::vector<std::string>{closed(kProfileWaitText)});
}

}  // namespace
}  // namespace dispatcherupdatenoticestest
