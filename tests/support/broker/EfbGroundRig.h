#pragma once

// The client's end of the road to a ground-service stand-in on the test broker,
// wired as the composition root wires it:
// EfbClient -> AmqpComAdapter -> broker -> ground -> broker -> EfbClient.
#include "framework/notifications/NotificationManager.h"
#include "messaging/amqp/AmqpComAdapter.h"
#include "messaging/efb/EfbClient.h"
#include "tests/support/Eventually.h"
#include "tools/groundsim/lib/AmqpGroundService.h"
#include "tools/groundsim/lib/TestBroker.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <utility>

namespace kivtest {

/// The longest a step of the set-up may take on a loaded, instrumented machine.
/// Every step waits for its state (ground bound, adapter connected, client
/// ready), so a passing set-up never waits it out.
inline constexpr std::chrono::seconds kGroundRoadLimit{60};

/// Broker settings from the environment, the ground service, the client's
/// adapter connected to the broker and the EFB client bound to it and activated.
/// The test sets the client's delegates (and may set the ground up) before
/// connect; it stops its own services before stop, which ends the rest in the
/// composition root's order: the transport, the ground, the client's threads.
template <class Ground = groundsim::AmqpGroundService>
class EfbGroundRig {
public:
    /// The routing key is the prefix, the process, a counter and the test's name:
    /// tests running at once never share requests.
    explicit EfbGroundRig(std::string routingPrefix) : mRoutingPrefix(std::move(routingPrefix)) {}
    ~EfbGroundRig() { stop(); }
    EfbGroundRig(const EfbGroundRig&) = delete;
    EfbGroundRig& operator=(const EfbGroundRig&) = delete;

    /// The broker settings and the ground service, not yet started.
    template <class... Arguments>
    ::testing::AssertionResult prepare(Arguments&&... groundArguments) {
        std::string whyNot;
        if (!groundsim::testBrokerFromEnvironment(broker, routingKey(), whyNot)) {
            return ::testing::AssertionFailure() << whyNot;
        }
        ground = std::make_unique<Ground>(broker, std::forward<Arguments>(groundArguments)...);
        return ::testing::AssertionSuccess();
    }

    /// Starts the ground (prepared with its defaults unless the test did), connects
    /// the adapter and activates the client; returns once the client is ready.
    ::testing::AssertionResult connect(zuz::INotificationManager& notifications) {
        if (!ground) {
            if (::testing::AssertionResult prepared = prepare(); !prepared) return prepared;
        }
        // Returns once the ground's queue is declared and bound: no request can miss it.
        if (!ground->start(kGroundRoadLimit)) {
            return ::testing::AssertionFailure() << "the ground service did not connect";
        }
        adapter.mReconnectWaitSeconds = 0.2;
        adapter.setNotificationManager(&adapterNotifications);
        adapter.setDelegate(&client);
        const zuz::ServiceProperties props = groundsim::clientAdapterProperties(broker);
        adapter.activate(&props);
        if (!eventually([this] { return adapter.isConnected(); }, kGroundRoadLimit)) {
            return ::testing::AssertionFailure() << "the client's adapter did not connect";
        }
        client.mClassThreadSleep = std::chrono::milliseconds(5);
        client.setComAdapter(&adapter);
        client.setNotificationManager(&notifications);
        client.activate(zuz::ServiceProperties{{"client_version", std::string("Kiv_V2.0.0.3")}});
        if (!eventually([this] { return client.isReady(); }, kGroundRoadLimit)) {
            return ::testing::AssertionFailure() << "the EFB client did not become ready";
        }
        return ::testing::AssertionSuccess();
    }

    /// Ends the transport, the ground and the client's threads; safe to repeat.
    void stop() {
        adapter.deactivate();
        if (ground) ground->stop();
        client.DestroyThread();
    }

    groundsim::BrokerSettings broker;
    zuz::NotificationManager adapterNotifications;
    zuz::com::EfbClient client;
    zuz::com::AmqpComAdapter adapter;
    std::unique_ptr<Ground> ground;

private:
    std::string routingKey() const {
        static std::atomic<int> counter{0};
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        return mRoutingPrefix + "." + std::to_string(::getpid()) + "." + std::to_string(++counter) + "." +
               (test != nullptr ? test->name() : "none");
    }

    std::string mRoutingPrefix;
};

}  // namespace kivtest
