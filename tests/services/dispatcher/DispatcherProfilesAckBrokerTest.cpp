// Acknowledgements and profile lists from the ground-service stand-in reach
// the dispatcher's profiles as the real service's would, through the real
// test broker: a sent profile's row becomes acknowledged (a deleted one
// disappears), and requested profiles are taken in under their own ids.
#include "framework/notifications/NotificationManager.h"
#include "messaging/amqp/AmqpComAdapter.h"
#include "messaging/efb/EfbClient.h"
#include "services/dispatcher/DispatcherManager.h"
#include "services/dispatcher/IProfilesManager.h"
#include "services/dispatcher/ProfilesManagerDB.h"
#include "tests/services/dispatcher/DispatcherFakes.h"
#include "tests/support/TempDir.h"
#include "tools/groundsim/lib/AmqpGroundService.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <thread>

namespace {

using namespace std::chrono_literals;

/// Counts the settings replies on their way to the dispatcher manager.
class CountingSettingsDelegate final : public zuz::com::IEfbAocSettingsDelegate {
public:
    explicit CountingSettingsDelegate(dispatcher::DispatcherManager& target) : mTarget(target) {}
    void ProcessAocSettingsData(zuz::com::IEfbClient* client, const zuz::com::Message& message) override {
        mTarget.ProcessAocSettingsData(client, message);
        ++lists;
    }
    void ProcessAocSettingsPushAck(zuz::com::IEfbClient* client, const zuz::com::Message& message) override {
        mTarget.ProcessAocSettingsPushAck(client, message);
        ++acks;
    }
    std::atomic<int> lists{0};
    std::atomic<int> acks{0};

private:
    dispatcher::DispatcherManager& mTarget;
};

template <typename Predicate>
bool eventually(Predicate predicate, std::chrono::milliseconds limit = 10s) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!predicate()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

class DispatcherProfilesAckBrokerTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* host = std::getenv("KIV_TEST_AMQP_HOST");
        const char* port = std::getenv("KIV_TEST_AMQP_PORT");
        ASSERT_TRUE(host != nullptr && port != nullptr)
            << "KIV_TEST_AMQP_HOST and KIV_TEST_AMQP_PORT name the test broker (scripts/test starts one)";
        broker.host = host;
        broker.port = std::atoi(port);
        broker.routingKey = "kiv.groundsim.profileacks." + std::to_string(::getpid()) + "." +
                            ::testing::UnitTest::GetInstance()->current_test_info()->name();
        ground = std::make_unique<groundsim::AmqpGroundService>(broker);
        ASSERT_TRUE(ground->start(10s));

        adapter.mReconnectWaitSeconds = 0.2;
        adapter.setNotificationManager(&adapterNotifications);
        adapter.setDelegate(&client);
        zuz::ServiceProperties props = groundsim::clientAdapterProperties(broker);
        adapter.activate(&props);
        ASSERT_TRUE(eventually([this] { return adapter.isConnected(); })) << "the client's adapter did not connect";

        client.mClassThreadSleep = 5ms;
        client.setComAdapter(&adapter);
        client.setNotificationManager(&notifications);
        client.setAocSettingsDelegate(&settings);
        client.setFlightsDelegate(&manager);
        client.setFlightPlansDelegate(&manager);
        client.activate(zuz::ServiceProperties{{"client_version", std::string("Kiv_V2.0.0.3")}});

        notifications.registerListener("DispatcherSettingsReceived", [this](const std::string&, const std::string&) {
            ++settingsReceived;
        });
        manager.mMicrosPerPeriodSecond = 1000;
        manager.setEfbClient(&client);
        manager.setNotificationManager(&notifications);
        manager.setFplManager(&fplManager);
        manager.setFlightPlanStorage(&storage);
        manager.activate(nullptr);
        ASSERT_TRUE(manager.getProfilesManager()->load((dir / "profiles.sqlite3").string()));
    }

    void TearDown() override {
        manager.deactivate();
        adapter.deactivate();
        if (ground) ground->stop();
        client.DestroyThread();
    }

    kivtest::TempDir dir;
    groundsim::BrokerSettings broker;
    zuz::NotificationManager adapterNotifications;
    zuz::NotificationManager notifications;
    std::atomic<int> settingsReceived{0};
    kivtest::FakeFlightPlanStorage storage;
    kivtest::FakeFplManager fplManager{storage};
    dispatcher::DispatcherManager manager;
    CountingSettingsDelegate settings{manager};
    zuz::com::EfbClient client;
    zuz::com::AmqpComAdapter adapter;
    std::unique_ptr<groundsim::AmqpGroundService> ground;
};

/// Reads the profile rows the manager wrote, through a connection of its own.
/// A read that meets the manager's write lock counts as "not yet" for every
/// question, so a wait only ends on a real answer.
class StoredRows {
public:
    explicit StoredRows(const std::string& path) { mGood = mDb.open(path.c_str()); }

    /// Whether the row is certainly gone.
    bool gone(const std::string& id) { return count(id) == 0; }
    /// Whether the row is stored and acknowledged.
    bool acknowledged(const std::string& id) {
        const auto result = mDb.Execute("SELECT ack_status FROM Profile WHERE profileId = ?", {id}, true);
        return result.ok && result.rows.size() == 1 && result.rows[0].at(0) == std::string("ACK");
    }
    bool good() const { return mGood; }

private:
    /// The rows with the id; -1 when the read failed.
    int count(const std::string& id) {
        const auto result = mDb.Execute("SELECT profileId FROM Profile WHERE profileId = ?", {id}, true);
        return result.ok ? static_cast<int>(result.rows.size()) : -1;
    }

    dispatcher::ProfilesManagerDB mDb;
    bool mGood = false;
};

TEST_F(DispatcherProfilesAckBrokerTest, ASentProfileBecomesAcknowledgedAndADeletedOneDisappears) {
    ASSERT_TRUE(eventually([this] { return client.isReady(); })) << "the EFB client did not become ready";
    const auto profiles = manager.getProfilesManager();
    StoredRows rows((dir / "profiles.sqlite3").string());
    ASSERT_TRUE(rows.good());

    WeatherProfile profile("Acked");
    profile.setProductsFromText("RADAR");
    const std::string id = profiles->addProfile(profile);
    ASSERT_FALSE(id.empty());
    ASSERT_TRUE(eventually([&] { return rows.acknowledged(id); })) << "the sent profile's row stayed unacknowledged";
    // Acknowledged by id alone: nothing was renamed.
    WeatherProfile stored;
    ASSERT_TRUE(profiles->getProfile(id, stored));
    EXPECT_EQ(stored.name, "Acked");

    ASSERT_TRUE(profiles->deleteProfile(id));
    ASSERT_TRUE(eventually([&] { return rows.gone(id); })) << "the deleted profile's row was not removed";
}

TEST_F(DispatcherProfilesAckBrokerTest, RequestedProfilesAreTakenInUnderTheirIds) {
    ASSERT_TRUE(eventually([this] { return client.isReady(); })) << "the EFB client did not become ready";
    const auto profiles = manager.getProfilesManager();
    profiles->requestProfileUpdates();
    ASSERT_TRUE(eventually([this] { return settings.lists.load() >= 1; })) << "no profile list came back";

    std::map<std::string, WeatherProfile> all;
    profiles->getProfiles(all, true);
    ASSERT_EQ(all.count("sim-p1"), 1u);
    ASSERT_EQ(all.count("sim-p2"), 1u);
    EXPECT_EQ(all["sim-p1"].name, "Standard");
    EXPECT_EQ(all["sim-p2"].name, "Winter");
    EXPECT_FALSE(all["sim-p1"].tiles.empty());
    EXPECT_FALSE(all["sim-p1"].products.empty());
    EXPECT_TRUE(all["sim-p1"].acked);

    // Received profiles are stored as acknowledged: nothing goes back out for them.
    StoredRows rows((dir / "profiles.sqlite3").string());
    ASSERT_TRUE(rows.good());
    EXPECT_TRUE(eventually([&] { return rows.acknowledged("sim-p1") && rows.acknowledged("sim-p2"); }));
}

}  // namespace
