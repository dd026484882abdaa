/*
 * Starts a dispatcher manager against the ground rig for each test and shuts it down afterwards.
 * Flight and plan replies go straight to the manager, while settings replies pass through a
 * delegate that forwards and counts them. The counters are atomic, so a test can wait on them
 * while replies arrive on another thread.
 */
#pragma once

// The dispatcher manager wired to the ground-service stand-in through the real
// test broker: manager -> EfbClient -> AmqpComAdapter -> broker -> groundsim ->
// broker -> manager.
#include "framework/notifications/NotificationManager.h"
#include "services/dispatcher/DispatcherManager.h"
#include "services/dispatcher/IProfilesManager.h"
#include "tests/services/dispatcher/DispatcherFakes.h"
#include "tests/support/Eventually.h"
#include "tests/support/TempDir.h"
#include "tests/support/broker/EfbGroundRig.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>

namespace kivtest {

using namespace std::chrono_literals;

/// Counts the settings replies on their way to the dispatcher manager.
class CountingSettingsDelegate final : public zuz::com::IEfbAocSettingsDelegate {
public:
    explicit CountingSettingsDelegate(dispatcher::DispatcherManager& target) : mTarget(target) {}
    // Forwards first and counts afterwards, so a test that sees the counter rise knows the manager
    // has already handled the reply.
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
    explicit DispatcherBrokerFixture(std::string routingPrefix) : road(std::move(routingPrefix)) {}

    void SetUp() override {
        // The delegates are set before connecting, so that no reply can arrive without a receiver.
        client.setAocSettingsDelegate(&settings);
        client.setFlightsDelegate(&manager);
        client.setFlightPlansDelegate(&manager);
        ASSERT_TRUE(road.connect(notifications));

        notifications.registerListener("DispatcherSettingsReceived", [this](const std::string&, const std::string&) {
            ++settingsReceived;
        });
        // One period second lasts a millisecond. This and the services below are set before
        // activate, so the manager starts with everything in place.
        manager.mMicrosPerPeriodSecond = 1000;
        manager.setEfbClient(&client);
        manager.setNotificationManager(&notifications);
        manager.setFplManager(&fplManager);
        manager.setFlightPlanStorage(&storage);
        manager.activate(nullptr);
        ASSERT_TRUE(manager.getProfilesManager()->load((dir / "profiles.sqlite3").string()));
    }

    void TearDown() override {
        // The manager stops while the connection still exists; the road it sends through goes
        // last.
        manager.deactivate();
        road.stop();
    }

    // Declared first and so destroyed last: the directory outlives the manager that opened its
    // profile database there.
    kivtest::TempDir dir;
    zuz::NotificationManager notifications;
    std::atomic<int> settingsReceived{0};
    kivtest::FakeFlightPlanStorage storage;
    kivtest::FakeFplManager fplManager{storage};
    kivtest::EfbGroundRig<> road;
    zuz::com::EfbClient& client = road.client;
    dispatcher::DispatcherManager manager;
    CountingSettingsDelegate settings{manager};
};

}  // namespace kivtest
