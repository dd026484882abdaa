// Services -> AMQP adapter -> test broker -> groundsim -> broker -> EFB client ->
// customization manager, with every service of the program running.
#include "Zava/Zava_Main/Services.h"

#include "framework/notifications/NotificationManager.h"
#include "messaging/efb/EfbClient.h"
#include "services/customization/CustomizationManager.h"
#include "tests/Zava/Zava_Main/support/ProcessThreads.h"
#include "tests/Zava/Zava_Main/support/ServicesFixture.h"
#include "tests/support/Eventually.h"
#include "tools/groundsim/lib/AmqpGroundService.h"
#include "tools/groundsim/lib/TestBroker.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace {

using namespace std::chrono_literals;

/// Counts one notification of the services' manager.
class Arrivals {
public:
    // The listener captures this, so the object can be neither copied nor moved, and the manager,
    // held by reference, must outlive it because the destructor unregisters there.
    Arrivals(zuz::INotificationManager& notifications, std::string name)
        : mNotifications(notifications), mName(std::move(name)) {
        mHandle = mNotifications.registerListener(mName, [this](const std::string&, const std::string&) {
            {
                std::lock_guard lock(mMutex);
                ++mCount;
            }
            // The lock is released before the notify, so the woken waiter can take the mutex at
            // once.
            mChanged.notify_all();
        });
    }
    ~Arrivals() { mNotifications.unregister(mName, mHandle); }
    Arrivals(const Arrivals&) = delete;
    Arrivals& operator=(const Arrivals&) = delete;

    // Counts since construction, not since the call: a notification that came before the wait
    // already satisfies waitFor(1, ...). Returns false when the limit passes first.
    bool waitFor(int count, std::chrono::milliseconds limit) {
        std::unique_lock lock(mMutex);
        return mChanged.wait_for(lock, limit, [&] { return mCount >= count; });
    }

private:
    zuz::INotificationManager& mNotifications;
    std::string mName;
    int mHandle = 0;
    std::mutex mMutex;
    std::condition_variable mChanged;
    int mCount = 0;
};

class ServicesBrokerTest : public kivtest::ServicesFixture {};

TEST_F(ServicesBrokerTest, TheProgramsServicesTalkToTheGroundThroughTheBroker) {
    groundsim::BrokerSettings broker;
    std::string whyNot;
    // The process id in the prefix keeps concurrent runs against one broker apart.
    ASSERT_TRUE(groundsim::testBrokerFromEnvironment(broker, "kiv.groundsim.services." + std::to_string(::getpid()),
                                                     whyNot))
        << whyNot;
    // Taken before the ground service and the services exist, so the comparison at the end covers
    // the threads of both.
    const std::size_t threadsBefore = kivtest::processThreadNames().size();
    {
        groundsim::AmqpGroundService ground(broker);
        ASSERT_TRUE(ground.start(10s));
        zuz::ServiceProperties adapter = groundsim::clientAdapterProperties(broker);
        adapter["connectOnActivate"] = true;
        writeProperties("zuz__com__AmqpComAdapter.json", adapter);

        Services& s = build(true);
        // Registered before Init, so a customization that arrives during the start is counted too.
        auto customization = std::make_unique<Arrivals>(*s.getNotificationManager(), "CustomizationReceived");
        s.getCustomizationManager()->requester().mFirstReplyWait = 20s;
        ASSERT_TRUE(s.Init(settings()));
        s.ConnectComAdapter();

        EXPECT_TRUE(kivtest::eventually([&] { return s.getEfbClient()->isReady(); }, 20s));
        EXPECT_TRUE(customization->waitFor(1, 20s));
        // Must go while the services still live, since its destructor calls into their
        // notification manager.
        customization.reset();
        EXPECT_FALSE(s.getCustomizationManager()->isRequestNeeded());
        EXPECT_NE(s.getStatusText().find("    port: " + std::to_string(broker.port) + "\n"), std::string::npos);

        s.shutdown();
        // The adapter disconnects on its own thread.
        EXPECT_TRUE(kivtest::eventually([&] { return !s.getEfbClient()->isReady(); }, 20s));
        // The ground keeps running until the services are destroyed, so the client's disconnection
        // happens against a live peer.
        Services::destroyInstance();
        ground.stop();
    }
    // Released before the threads are counted, as the baseline was taken without the services.
    releaseAppConfigManager();
    EXPECT_EQ(kivtest::waitForThreadCountAtMost(threadsBefore), threadsBefore)
        << ::testing::PrintToString(kivtest::processThreadNames());
}

}  // namespace
