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
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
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

const std::string kPendingLine = "CustomizationRequester::Request(...): There's already a pending request, returning.";

/// The message types groundsim received, in order; written on its thread.
class Recorded {
public:
    void add(int type) {
        std::lock_guard lock(mMutex);
        mTypes.push_back(type);
    }
    /// The types of interest received from position `from` on, in order.
    std::vector<int> since(std::size_t from, const std::set<int>& interesting) const {
        std::lock_guard lock(mMutex);
        std::vector<int> result;
        for (std::size_t i = from; i < mTypes.size(); ++i) {
            if (interesting.count(mTypes[i]) != 0) {
                result.push_back(mTypes[i]);
            }
        }
        return result;
    }
    std::size_t size() const {
        std::lock_guard lock(mMutex);
        return mTypes.size();
    }
    std::size_t count(int type) const {
        std::lock_guard lock(mMutex);
        return static_cast<std::size_t>(std::count(mTypes.begin(), mTypes.end(), type));
    }

private:
    mutable std::mutex mMutex;
    std::vector<int> mTypes;
};

/// The services' EFB client as the customization manager sees it, with one
/// difference: while held, a features request waits inside the client until
/// released. That keeps the manager's send under way for as long as the test
/// needs it to be, without depending on how fast the machine is.
class HoldingEfbClient final : public zuz::com::IEfbClient {
public:
    explicit HoldingEfbClient(zuz::com::IEfbClient& real) : mReal(real) {}

    void hold() {
        std::lock_guard lock(mMutex);
        mHeld = true;
    }
    void release() {
        {
            std::lock_guard lock(mMutex);
            mHeld = false;
        }
        mChanged.notify_all();
    }
    /// Features requests that have come in, held or not.
    int featuresEntered() const {
        std::lock_guard lock(mMutex);
        return mEntered;
    }

    void RequestFeatures(const std::string& hash) override {
        {
            std::unique_lock lock(mMutex);
            ++mEntered;
            mChanged.wait(lock, [this] { return !mHeld; });
        }
        mReal.RequestFeatures(hash);
    }

    bool isReady() override { return mReal.isReady(); }
    void PublishMessage(const zuz::com::Message& message) override { mReal.PublishMessage(message); }
    void onMessage(zuz::com::IAbstractComAdapter* sender, const zuz::com::Message& message) override {
        mReal.onMessage(sender, message);
    }
    void onComEvent(int eventId, const std::string& eventData) override { mReal.onComEvent(eventId, eventData); }
    void RequestWeatherData(const WxDescriptor& request, const std::string& policy) override {
        mReal.RequestWeatherData(request, policy);
    }
    bool RequestFlightPlan(const zuz::com::UniqueFlight& flight) override { return mReal.RequestFlightPlan(flight); }
    bool RequestFlightPlanList(const zuz::com::FlightPlanListReq& request) override {
        return mReal.RequestFlightPlanList(request);
    }
    bool RequestPreflightBriefing(const zuz::com::UniqueFlight& flight) override {
        return mReal.RequestPreflightBriefing(flight);
    }
    std::string RequestAiracData(const zuz::com::AiracDescriptor& descriptor) override {
        return mReal.RequestAiracData(descriptor);
    }
    void SendFlightTrackData(const zuz::com::FlightTrackData& track) override { mReal.SendFlightTrackData(track); }
    void SendAocStatusMsg(const zuz::com::AocStatusMsg& status) override { mReal.SendAocStatusMsg(status); }
    void SendAocProfileRequest(const zuz::com::AocProfileRequest& request) override {
        mReal.SendAocProfileRequest(request);
    }
    void SendAocProfiles(const zuz::com::AocFlightProfiles& profiles) override { mReal.SendAocProfiles(profiles); }
    void AocAssignProfile(const zuz::com::AocProfileAssignment& assignment) override {
        mReal.AocAssignProfile(assignment);
    }
    void SendAocEfbStateNotification(const zuz::com::AocEfbStateNotificationList& list) override {
        mReal.SendAocEfbStateNotification(list);
    }
    void RequestFlights(const zuz::com::RangeUpdateInfo& range) override { mReal.RequestFlights(range); }
    void RequestFlightPlans(const zuz::com::RangeUpdateInfo& range) override { mReal.RequestFlightPlans(range); }
    void CancelWxDownload() override { mReal.CancelWxDownload(); }
    double requestExpiration() const override { return mReal.requestExpiration(); }

private:
    zuz::com::IEfbClient& mReal;
    mutable std::mutex mMutex;
    std::condition_variable mChanged;
    bool mHeld = false;
    int mEntered = 0;
};

/// Releases a held client when the test ends, passed or failed: the services join the
/// manager's send at their end, which a held features request would keep from ending.
class ReleaseAtEnd {
public:
    explicit ReleaseAtEnd(std::optional<HoldingEfbClient>& client) : mClient(client) {}
    ~ReleaseAtEnd() {
        if (mClient) {
            mClient->release();
        }
    }
    ReleaseAtEnd(const ReleaseAtEnd&) = delete;
    ReleaseAtEnd& operator=(const ReleaseAtEnd&) = delete;

private:
    std::optional<HoldingEfbClient>& mClient;
};

/// The services' fixture, held by the GUI test rather than being its base.
class ServicesOnDisk : public kivtest::ServicesFixture {
public:
    using ServicesFixture::build;
    using ServicesFixture::log;
    using ServicesFixture::settings;
    using ServicesFixture::writeProperties;
    void TestBody() override {}

    /// How often the customization manager logged that a request was still pending.
    int pendingLines() const {
        const auto lines = log.lines();
        return static_cast<int>(std::count_if(lines.begin(), lines.end(), [](const auto& line) {
            return line.module == zuz::moduleId("CUST") && line.text == kPendingLine + "\n";
        }));
    }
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
    // Outlives the services, whose threads may be inside it.
    std::optional<HoldingEfbClient> holding;
    ServicesOnDisk disk;
    const ReleaseAtEnd releaseAtEnd(holding);
    Recorded recorded;
    groundsim::AmqpGroundService ground(broker);
    ground.simulator().setRecorder([&](int type, const std::string&) { recorded.add(type); });
    ASSERT_TRUE(ground.start(10s));
    zuz::ServiceProperties adapter = groundsim::clientAdapterProperties(broker);
    // One connection, the one the program asks for. With a first one made at activation,
    // the adapter replaces it whenever its thread gets to the program's request, on a busy
    // machine after the start's customization reply; a press then finds it reconnecting
    // and its request is not sent.
    adapter["connectOnActivate"] = false;
    disk.writeProperties("zuz__com__AmqpComAdapter.json", adapter);

    Services& s = disk.build(true);
    zuz::CustomizationManager& customization = *s.getCustomizationManager();
    zuz::CustomizationRequester& requester = customization.requester();
    ASSERT_TRUE(s.Init(disk.settings()));
    s.ConnectComAdapter();
    ASSERT_TRUE(kivtest::eventually([&] { return s.getEfbClient()->isReady(); }, 20s));
    // The connection asks for the customization on its own. The page's press must come
    // once that send has reached the ground and ended: until then the manager takes a
    // press for a pending request and sends nothing.
    ASSERT_TRUE(kivtest::eventually([&] { return !customization.isRequestNeeded(); }, 20s));
    ASSERT_TRUE(kivtest::eventually(
        [&] { return requester.isGateOpen() && recorded.count(kFeaturesRequest) == requester.sendsStarted(); }, 20s))
        << recorded.count(kFeaturesRequest) << " of " << requester.sendsStarted() << " sends arrived";
    const std::size_t sendsBefore = requester.sendsStarted();
    showPage();

    // A pilot's client holds an aircraft state for the next EFB state notification.
    s.getDispatcherManager()->setMode(kPilotClientMode);
    s.getNotificationManager()->notify(
        "AircraftState", zuz::com::EncodeAocEfbStateNotification({"phase", "gate", "boarding", 1000, 1000}));

    holding.emplace(*s.getEfbClient());
    customization.setEfbClient(&*holding);
    holding->hold();
    const std::size_t from = recorded.size();
    const int pendingBefore = disk.pendingLines();

    press("Req.Cust.");
    ASSERT_TRUE(kivtest::eventually([&] { return holding->featuresEntered() == 1; }, 20s));
    EXPECT_EQ(requester.sendsStarted(), sendsBefore + 1);
    // The first send is still under way: the second press is turned away.
    press("Req.Cust.");
    EXPECT_EQ(disk.pendingLines(), pendingBefore + 1);
    EXPECT_EQ(requester.sendsStarted(), sendsBefore + 1);
    holding->release();
    ASSERT_TRUE(kivtest::eventually([&] { return recorded.count(kFeaturesRequest) == sendsBefore + 1; }, 20s));
    ASSERT_TRUE(kivtest::eventually([&] { return requester.isGateOpen(); }, 20s));

    press("EfbState");
    ASSERT_TRUE(kivtest::eventually([&] { return recorded.count(kEfbState) == 1; }, 20s));
    press("Req.AC.");
    ASSERT_TRUE(kivtest::eventually([&] { return recorded.count(kFlightPlansRequest) == 1; }, 20s));
    // One client publishes them all in turn, so a second features request would show before the others.
    EXPECT_EQ(recorded.since(from, {kFeaturesRequest, kEfbState, kFlightsRequest, kFlightPlansRequest}),
              (std::vector<int>{kFeaturesRequest, kEfbState, kFlightsRequest, kFlightPlansRequest}));
    EXPECT_EQ(holding->featuresEntered(), 1);

    customization.setEfbClient(s.getEfbClient());
    s.shutdown();
    EXPECT_TRUE(kivtest::eventually([&] { return !s.getEfbClient()->isReady(); }, 20s));
    Services::destroyInstance();
    ground.stop();
}

}  // namespace
}  // namespace connecttabbrokertest
