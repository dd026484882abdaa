/*
 * Feeds GPS fixes to the controller as NMEA text and checks what becomes of the map centre, the
 * centre button, the own ship layer and the position held by the view. A sentence written to the
 * pseudo-terminal is read by the receiver, which publishes it into the data pool; the controller
 * takes it from there when a frame runs through update(). The fixture brings up services,
 * customization and receiver first, and each test then calls start() for the controller. The map
 * centre is read through the static MapManager, so start() puts it at a known place.
 */
#include "Zava/Zava_Main/GuiManagerBase.h"

#include "PeltoCore/PeltoSer/DataPool/include/DataPool.h"
#include "PeltoModules/DataPoolExtensions/include/DataPoolExtensions/DpConsumer.h"
#include "Zava/Map/Layers/Layer.h"
#include "Zava/Map/MapManager.h"
#include "Zava/Zava_Main/Services.h"
#include "Zava/Zava_Main/ZavaViewMain.h"
#include "Zava/Zava_Main/position/LocatorGpsBuiltIn.h"
#include "Zava/Zava_Main/position/Position.h"
#include "flightplan/geodesy/LatLon.h"
#include "screens/agreement/WindowsEulaWindow.h"
#include "screens/map/MapCenterButton.h"
#include "screens/map/NotificationWindowManager.h"
#include "screens/map/ZavaWindowManager.h"
#include "screens/startup/StartupWarningDialog.h"
#include "services/customization/CustomizationManager.h"
#include "tests/Zava/Zava_Main/support/ControllerFixture.h"
#include "tests/Zava/Zava_Main/support/FakeManagedComAdapter.h"
#include "tests/Zava/Zava_Main/support/NmeaSentences.h"
#include "tests/support/PseudoTerminal.h"
#include "tests/support/TempPlatformFolders.h"
#include "tests/support/gui/GuiDriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace ownpositiontest {

using kivtest::TestController;

/// A GGA sentence at whole hundredths of a degree, 100 m up.
std::string ggaAt(double latitude, double longitude) {
    // Builds the NMEA form of degrees followed by minutes, with the degrees padded to the given
    // width. 45.5 at width 2 gives 45 and 0.5 * 60 = 30, so "4530.000"; 7.25 at width 3 gives
    // "00715.000". A hundredth of a degree is 0.6 minutes, so three decimals lose nothing.
    const auto degreesAndMinutes = [](double degrees, int width) {
        const int whole = static_cast<int>(degrees);
        char text[16];
        std::snprintf(text, sizeof text, "%0*d%06.3f", width, whole, (degrees - whole) * 60.0);
        return std::string(text);
    };
    // The hemisphere letters are fixed to N and E, so latitude and longitude must not be negative.
    return kivtest::nmeaSentence("GPGGA,123519," + degreesAndMinutes(latitude, 2) + ",N," +
                                 degreesAndMinutes(longitude, 3) + ",E,1,08,0.9,100.0,M,46.9,M,,");
}

// The tolerance of a millionth of a degree, about 0.1 m of latitude, absorbs the rounding of the
// trip through minutes and back. Longitudes are compared as plain numbers, so 180 and -180 do not
// count as near.
bool near(const LatLon& a, const LatLon& b) {
    return std::abs(a.latitude - b.latitude) < 1e-6 && std::abs(a.longitude - b.longitude) < 1e-6;
}

/// The serial receiver on a pseudo-terminal publishing through the built-in
/// locator into a data pool, the controller reading it through that pool, and
/// the services' customization switching map centring and the own ship on.
class GuiManagerBaseOwnPositionTest : public kivtest::ControllerFixture {
protected:
    void SetUp() override {
        ControllerFixture::SetUp();
        Services::ComAdapterMakers makers;
        makers.amqp = [this] { return std::make_unique<kivtest::FakeManagedComAdapter>("amqp", events, 111.0); };
        makers.acars = [this] { return std::make_unique<kivtest::FakeManagedComAdapter>("acars", events, 666.0); };
        // The makers have to be filled in before this call, and customize() below needs the
        // instance it creates.
        Services::createInstance(makers);
        customize(R"({"map_centering":{"enabled":true},"ownship_position":{"enabled":true}})");

        gps.setDataPool(&pool);
        // The parameters tie the locator's value names to pool ids. The last test's probe connects
        // to the same latitude id to see what was published.
        gps.activate({{"NMEAPort", pty.name()},
                      {"NMEABaud", 4800},
                      {"DataPool", zuz::ServiceProperties{{"period", 10000},
                                                          {"parameters", zuz::ServiceProperties{
                                                                             {"latitude", Zava::Position::kLatitudeId},
                                                                             {"longitude", Zava::Position::kLongitudeId},
                                                                             {"altitude", Zava::Position::kAltitudeId}}}}}});
        ASSERT_TRUE(gps.isPublishing());
    }

    void TearDown() override {
        // The controller goes first, while the pool and the services it was working with still
        // exist. The receiver publishes once more as it is deactivated, which the pool, a member
        // of the fixture, is still there to take.
        controller.reset();
        gps.deactivate();
        Services::destroyInstance();
        ControllerFixture::TearDown();
    }

    void customize(const std::string& json) {
        zuz::CustomizationManager& customization = *Services::existingInstance()->getCustomizationManager();
        // Goes through the file: the JSON is written and then read back as the default
        // customization. A failed ASSERT here leaves only this helper, not the test that called
        // it. The last test calls it again to switch features off while the controller is running.
        ASSERT_TRUE(customization.WriteCustomizationToFile("", "default", "cust", json.c_str()));
        ASSERT_TRUE(customization.ReadCustomizationFromDefaultFile());
        customization.SetInitialized(true);
    }

    TestController& start() {
        GuiManagerBase::Environment env = environment();
        // Hands the controller the same pool the receiver publishes into; this is the only link
        // between the two.
        env.dataPool = [this] { return &pool; };
        controller = std::make_unique<TestController>(env, &screen);
        controller->setWxDataManager(&services.weather);
        controller->setFlightPlanStorage(&services.storage);
        controller->setFlightPlanManager(&services.fplManager);
        controller->setPbManager(&services.briefings);
        controller->InitWindow(&services.airac, view.get());
        controller->InitMapAndServices(&services.airac);
        layOut();
        controller->SetZoom(6.0, false, true);
        // Zero, zero lies far from the fixes around 45 north, 7 east, so a map that has not moved
        // can be told from one that follows.
        controller->CenterMapOn(0.0, 0.0);
        controller->update(0.05);
        return *controller;
    }

    LatLon heldPosition() {
        LatLon held;
        view->getOwnPosition(held);
        return held;
    }

    /// Writes the sentence, again whenever a while has passed, until the condition holds; false after a generous bound.
    bool feedUntil(const std::string& sentence, const std::function<bool()>& condition) {
        // The bound is real time on the steady clock, because the receiver works on real serial
        // input and not on the frames' simulated time.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < end) {
            pty.write(sentence);
            const auto rewrite = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
            while (std::chrono::steady_clock::now() < rewrite) {
                // The condition is polled throughout the 300 ms between two writes and has to do
                // its own work, such as running a frame or updating a probe; nothing else here
                // moves the data on.
                if (condition()) {
                    return true;
                }
                std::this_thread::yield();
            }
        }
        // One last look, for a condition that came true after the final poll.
        return condition();
    }

    /// Sends the fix and runs frames until the main view holds it.
    bool receive(const LatLon& fix) {
        return feedUntil(ggaAt(fix.latitude, fix.longitude), [&] {
            // A frame of zero length lets the controller take the fix from the pool without giving
            // a map movement any time. Moving the map is left to centreReaches().
            controller->update(0.0);
            return near(heldPosition(), fix);
        });
    }

    /// Runs frames of 50 ms until the map centre is at the position; false after a generous number of frames.
    bool centreReaches(const LatLon& position) {
        // 200 frames of 0.05 s make 10 s of simulated time. The centre is compared before each
        // frame, so a map already in place runs none.
        for (int frame = 0; frame < 200; ++frame) {
            if (near(MapManager::getCenterRef(), position)) {
                return true;
            }
            controller->update(0.05);
        }
        return near(MapManager::getCenterRef(), position);
    }

    kivtest::TempPlatformFolders folders;
    std::shared_ptr<kivtest::AdapterEvents> events = std::make_shared<kivtest::AdapterEvents>();
    zuz::DataPool pool;
    kivtest::PseudoTerminal pty;
    // Declared last and so destroyed first, before the terminal it reads and the pool it publishes
    // into.
    LocatorGpsBuiltIn gps;
};

TEST_F(GuiManagerBaseOwnPositionTest, TheMapFollowsTheOwnPositionUntilTheLayersAreRefreshed) {
    TestController& made = start();
    const LatLon first(45.5, 7.25);
    const LatLon second(45.6, 7.35);
    const LatLon third(45.7, 7.45);
    Gui::MapCenterButton& centreButton = made.getWindowManager()->getMapCenterButton();

    ASSERT_TRUE(receive(first));
    EXPECT_TRUE(centreButton.isEnabled());
    EXPECT_TRUE(near(MapManager::getCenterRef(), LatLon(0.0, 0.0))) << "not following yet";

    // Reports the button as checked straight to the controller, without a mouse click. Following
    // starts here and not with the first fix, as the check above shows.
    made.CheckButtonPressed(Gui::MapCenterButton::CHECK_BUTTON_MAP_CENTER, true);
    ASSERT_TRUE(centreReaches(first));

    ASSERT_TRUE(receive(second));
    EXPECT_TRUE(centreReaches(second)) << "following";

    made.RefreshMapLayers();
    EXPECT_FALSE(centreButton.isSelected());
    // The third fix has to arrive in the view; otherwise a map that stays put could simply mean
    // that no new position came.
    ASSERT_TRUE(receive(third));
    // A follow step lasts 0.25 s: a second of frames would have reached the new fix.
    for (int frame = 0; frame < 20; ++frame) {
        made.update(0.05);
    }
    EXPECT_TRUE(near(MapManager::getCenterRef(), second)) << "stopped following";
}

TEST_F(GuiManagerBaseOwnPositionTest, TheCentreButtonWithoutAPositionSaysWhyItDoesNothing) {
    TestController& made = start();
    Gui::MapCenterButton& centreButton = made.getWindowManager()->getMapCenterButton();
    ASSERT_FALSE(centreButton.isEnabled());
    // The agreement accepted and the warning confirmed: the map is in front.
    made.getWindowManager()->getAgreementWindow().hide();
    // The click below goes through the window manager, so a window lying in front of the map would
    // take it in place of the button.
    made.getWindowManager()->getStartupWarningDialog().hide();
    made.update(0.05);
    made.draw();
    ASSERT_TRUE(centreButton.isVisible(true));
    kivtest::GuiDriver driver(*made.getWindowManager());
    const Gui::Bounds b = centreButton.getBounds();
    // Clicks the middle of the button's bounds, which also holds if the layout moves it.
    driver.click((b.left + b.right) / 2, (b.bottom + b.top) / 2);
    made.update(0.05);

    EXPECT_FALSE(centreButton.isSelected());
    const std::vector<Gui::NotificationData> shown =
        made.getWindowManager()->getNotificationWindowManager().getShown();
    EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [](const Gui::NotificationData& notification) {
        return notification.title == "No own position yet";
    }));
    EXPECT_TRUE(near(MapManager::getCenterRef(), LatLon(0.0, 0.0)));
}

TEST_F(GuiManagerBaseOwnPositionTest, ALostFixDisablesTheCentreButtonAndHidesTheOwnShip) {
    TestController& made = start();
    Gui::MapCenterButton& centreButton = made.getWindowManager()->getMapCenterButton();
    Layer* ownShip = MapManager::getInstance()->findLayer("Ownship");
    ASSERT_NE(ownShip, nullptr);
    ASSERT_TRUE(receive(LatLon(45.5, 7.25)));
    ASSERT_TRUE(centreButton.isEnabled());
    // Switched on by hand, so that the hidden layer at the end can only come from the lost fix and
    // not from how the layer started.
    ownShip->setVisible(true);

    gps.deactivate();  // publishes invalid values last
    // A single frame without waiting: the test counts on deactivate() having put the invalid
    // values into the pool by the time it returns.
    made.update(0.0);

    EXPECT_FALSE(centreButton.isEnabled());
    EXPECT_FALSE(ownShip->isVisible());
}

TEST_F(GuiManagerBaseOwnPositionTest, WithoutCentringAndOwnShipFeaturesThePositionIsNotTaken) {
    TestController& made = start();
    Gui::MapCenterButton& centreButton = made.getWindowManager()->getMapCenterButton();
    const LatLon first(45.5, 7.25);
    ASSERT_TRUE(receive(first));
    // Switched off only after the first fix was taken, so there is a held position that a wrongly
    // accepted second fix would overwrite.
    customize(R"({"map_centering":{"enabled":false},"ownship_position":{"enabled":false}})");

    // A second reader of the pool tells when the next fix has been published.
    auto latitude = std::make_shared<zuz::DpPairDoubleBool>(0.0, false);
    zuz::DpConsumer probe;
    probe.connect("OwnPositionProbe", &pool);
    probe.add(latitude, zuz::TYPE_PAIR_DOUBLE_BOOL, "latitude", zuz::TYPE_PAIR_DOUBLE_BOOL, Zava::Position::kLatitudeId);
    // The condition updates the probe and not the controller, so the controller has not run a
    // frame since the features went off. The one below is its first chance to take the new fix.
    ASSERT_TRUE(feedUntil(ggaAt(45.6, 7.35), [&] {
        probe.update();
        return latitude->second && std::abs(latitude->first - 45.6) < 1e-6;
    }));

    made.update(0.0);

    EXPECT_FALSE(centreButton.isEnabled());
    // Still 45.5, 7.25, although 45.6, 7.35 was in the pool when the frame ran.
    EXPECT_TRUE(near(heldPosition(), first));
}

}  // namespace ownpositiontest
