// The Connect page's buttons -> the program's services -> test broker -> groundsim.
#include "Zava/Graphics/GUI/Components/TextButton.h"
#include "Zava/Graphics/GUI/Components/WindowManager.h"
#include "Zava/Zava_Main/Services.h"
#include "framework/console/DebugConsole.h"
#include "framework/notifications/NotificationManager.h"
#include "messaging/efb/EfbClient.h"
#include "messaging/payloads/DispatcherPayloads.h"
#include "screens/debug/ConnectTab.h"
#include "services/customization/CustomizationManager.h"
#include "services/dispatcher/DispatcherManager.h"
#include "tests/Zava/Zava_Main/support/ServicesFixture.h"
#include "tests/support/Eventually.h"
#include "tests/support/gui/GuiDriver.h"
#include "tests/support/gui/GuiTest.h"
#include "tools/groundsim/lib/AmqpGroundService.h"
#include "tools/groundsim/lib/TestBroker.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace connecttabbrokertest {
namespace {

using namespace std::chrono_literals;

// The request types groundsim sees, as the EFB client sends them.
constexpr int kFeaturesRequest = 15;
constexpr int kFlightsRequest = 30;
constexpr int kFlightPlansRequest = 32;
constexpr int kEfbState = 36;
// The dispatcher manager's mode of a pilot's client, as the program sets it at sign-in.
constexpr int kPilotClientMode = 2;

/// The message types groundsim received, in order; written on its thread.
class Recorded {
public:
    void add(int type) {
        std::lock_guard lock(mMutex);
        mTypes.push_back(type);
    }
    void clear() {
        std::lock_guard lock(mMutex);
        mTypes.clear();
    }
    std::vector<int> types() const {
        std::lock_guard lock(mMutex);
        return mTypes;
    }
    int count(int type) const {
        std::lock_guard lock(mMutex);
        return static_cast<int>(std::count(mTypes.begin(), mTypes.end(), type));
    }

private:
    mutable std::mutex mMutex;
    std::vector<int> mTypes;
};

/// The services' fixture, held by the GUI test rather than being its base.
class ServicesOnDisk : public kivtest::ServicesFixture {
public:
    using ServicesFixture::build;
    using ServicesFixture::settings;
    using ServicesFixture::writeProperties;
    void TestBody() override {}
};

class ConnectTabBrokerTest : public kivtest::GuiTest {
protected:
    ConnectTabBrokerTest() : GuiTest(400, 200) {}

    void TearDown() override {
        driver.reset();
        if (manager != nullptr) {
            manager->removeChild(&*tab);
        }
        tab.reset();
        manager.reset();
        GuiTest::TearDown();
    }

    /// Shows the page in a manager of its own.
    void showPage() {
        manager = makeManager();
        tab.emplace(console, [] {});
        tab->setPosition(0, 200);
        tab->setSize(400, 200);
        manager->addChild(&*tab);
        drawFrame(*manager);
        driver.emplace(*manager);
    }

    void press(const std::string& label) {
        Gui::TextButton* button = nullptr;
        for (Gui::Window* child : tab->children()) {
            if (auto* candidate = dynamic_cast<Gui::TextButton*>(child); candidate && candidate->getText() == label) {
                button = candidate;
            }
        }
        ASSERT_NE(button, nullptr) << "no button " << label;
        const Gui::Bounds b = button->getBounds();
        driver->click((b.left + b.right) / 2, (b.bottom + b.top) / 2);
        drawFrame(*manager);
    }

    DebugConsole console;
    std::unique_ptr<Gui::WindowManager> manager;
    std::optional<Gui::Private::ConnectTab> tab;
    std::optional<kivtest::GuiDriver> driver;
};

TEST_F(ConnectTabBrokerTest, TheServiceButtonsReachTheGroundThroughTheBroker) {
    groundsim::BrokerSettings broker;
    std::string whyNot;
    if (!groundsim::testBrokerFromEnvironment(broker, "kiv.groundsim.connecttab." + std::to_string(::getpid()),
                                              whyNot)) {
        GTEST_SKIP() << whyNot;
    }
    ServicesOnDisk disk;
    Recorded recorded;
    groundsim::AmqpGroundService ground(broker);
    ground.simulator().setRecorder([&](int type, const std::string&) { recorded.add(type); });
    ASSERT_TRUE(ground.start(10s));
    zuz::ServiceProperties adapter = groundsim::clientAdapterProperties(broker);
    adapter["connectOnActivate"] = true;
    disk.writeProperties("zuz__com__AmqpComAdapter.json", adapter);

    Services& s = disk.build(true);
    ASSERT_TRUE(s.Init(disk.settings()));
    s.ConnectComAdapter();
    ASSERT_TRUE(kivtest::eventually([&] { return s.getEfbClient()->isReady(); }, 20s));
    // The first connection asks for the customization on its own; the page's presses come after it.
    ASSERT_TRUE(kivtest::eventually([&] { return recorded.count(kFeaturesRequest) == 1; }, 20s));
    ASSERT_TRUE(kivtest::eventually([&] { return !s.getCustomizationManager()->isRequestNeeded(); }, 20s));
    showPage();

    // A pilot's client holds an aircraft state for the next EFB state notification.
    s.getDispatcherManager()->setMode(kPilotClientMode);
    s.getNotificationManager()->notify(
        "AircraftState", zuz::com::EncodeAocEfbStateNotification({"phase", "gate", "boarding", 1000, 1000}));

    recorded.clear();
    press("Req.Cust.");
    ASSERT_TRUE(kivtest::eventually([&] { return recorded.count(kFeaturesRequest) == 1; }, 20s));
    press("EfbState");
    ASSERT_TRUE(kivtest::eventually([&] { return recorded.count(kEfbState) == 1; }, 20s));
    press("Req.AC.");
    ASSERT_TRUE(kivtest::eventually([&] { return recorded.count(kFlightPlansRequest) == 1; }, 20s));
    EXPECT_EQ(recorded.types(), (std::vector<int>{kFeaturesRequest, kEfbState, kFlightsRequest, kFlightPlansRequest}));

    s.shutdown();
    EXPECT_TRUE(kivtest::eventually([&] { return !s.getEfbClient()->isReady(); }, 20s));
    Services::destroyInstance();
    ground.stop();
}

}  // namespace
}  // namespace connecttabbrokertest
