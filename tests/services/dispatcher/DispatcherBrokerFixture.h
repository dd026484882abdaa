#pragma once

// The dispatcher manager wired to the ground-service stand-in through the real
// test broker: manager -> EfbClient -> AmqpComAdapter -> broker -> groundsim ->
// broker -> manager.
#include "framework/notifications/NotificationManager.h"
#include "messaging/amqp/AmqpComAdapter.h"
#include "messaging/efb/EfbClient.h"
#include "services/dispatcher/DispatcherManager.h"
#include "services/dispatcher/IProfilesManager.h"
#include "tests/services/dispatcher/DispatcherFakes.h"
#include "tests/support/Eventually.h"
#include "tests/support/TempDir.h"
#include "tools/groundsim/lib/AmqpGroundService.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

namespace kivtest {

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

using kivtest::eventually;

class DispatcherBrokerFixture : public ::testing::Test {
protected:
    /// The routing key's prefix, one per test suite so that suites running at once do not share requests.
    explicit DispatcherBrokerFixture(std::string routingPrefix) : mRoutingPrefix(std::move(routingPrefix)) {}

    void SetUp() override {
        const char* host = std::getenv("KIV_TEST_AMQP_HOST");
        const char* port = std::getenv("KIV_TEST_AMQP_PORT");
        ASSERT_TRUE(host != nullptr && port != nullptr)
            << "KIV_TEST_AMQP_HOST and KIV_TEST_AMQP_PORT name the test broker (scripts/test starts one)";
        broker.host = host;
        broker.port = std::atoi(port);
        broker.routingKey = mRoutingPrefix + "." + std::to_string(::getpid()) + "." +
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

private:
    std::string mRoutingPrefix;
};

}  // namespace kivtest
