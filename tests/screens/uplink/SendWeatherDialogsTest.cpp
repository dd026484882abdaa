/*
 * Tests the two dialogs that send weather or settings, one to several flights and one to a single
 * aircraft. Both sit on the real dispatcher controller, flight manager and profiles manager, while
 * the map, the flight numbers and the flight plans are fakes. Active profile and flights flow
 * through the controller into the dialogs with each frame, so a test changes the state, draws a
 * frame and then reads the widgets. Button presses come back as calls recorded by the delegate.
 */
#include "screens/uplink/SendWeatherToMany.h"
#include "screens/uplink/SendWeatherToOne.h"
#include "tests/screens/uplink/WeatherDialogFixture.h"
#include "tests/support/gui/RenderComparison.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace sendweathertest {
namespace {

using Strings = std::vector<std::string>;

/// Both send dialogs over the real profiles manager and dispatcher controller,
/// the application's flight manager on fake flight numbers.
class SendWeatherTest : public kivtest::GuiTest {
protected:
    SendWeatherTest() : GuiTest(1280, 800) {}

    void SetUp() override {
        GuiTest::SetUp();
        if (IsSkipped()) {
            return;
        }
        // The controller and the recording delegate both need the flight manager before a dialog
        // is built or shown. The callback is set before the first show too, so the list of
        // visibility changes is complete.
        controller.setMapManager(&map);
        controller.setFlightManager(&flights);
        delegate.setFlightManager(&flights);
        delegate.setUplinkEstimate(2048);
        manager = makeManager();
        driver = std::make_unique<kivtest::GuiDriver>(*manager);
        many = std::make_unique<Gui::SendWeatherToMany>(&controller, profiles.services());
        many->setVisibilityCallback([this](bool shown) { visibility.push_back(shown); });
        many->setSize(many->preferredWidth(), targetHeight() - 8);
        one = std::make_unique<Gui::SendWeatherToOne>(&controller, profiles.services());
        manager->addModal(many.get());
        manager->addModal(one.get());
    }

    void TearDown() override {
        // The casts give both pointers one type for the loop. After a skipped SetUp both are null,
        // and so is the manager, which the null check then keeps from being used.
        for (Gui::Window* dialog : {static_cast<Gui::Window*>(many.get()), static_cast<Gui::Window*>(one.get())}) {
            if (dialog != nullptr) {
                manager->removeChild(dialog);
            }
        }
        // The dialogs are destroyed before the window manager and the controller they were built
        // on.
        many.reset();
        one.reset();
        driver.reset();
        manager.reset();
        controller.setFlightManager(nullptr);
        GuiTest::TearDown();
    }

    void open(Gui::ModalWindow& dialog) {
        dialog.centerInParent();
        dialog.show();
        manager->showNextModal();
        frame();
        ASSERT_TRUE(dialog.isVisible());
    }

    void frame() {
        // The controller is updated before drawing, so the frame shows what the last click or
        // change led to, such as a button becoming enabled.
        controller.update();
        drawFrame(*manager);
    }

    void click(const Gui::Window& window) {
        driver->click((window.left() + window.right()) / 2, (window.top() + window.bottom()) / 2);
        frame();
    }

    void clickBox(Gui::LabeledCheckBox& box) {
        // Aims at the small box itself and not at the middle of the whole control, which may lie
        // on the label.
        const Gui::Bounds b = box.getBox().getBounds();
        driver->click((b.left + b.right) / 2, (b.bottom + b.top) / 2);
        frame();
    }

    /// Clicks the cross of the first flight of the send-to-many dialog.
    void removeFirstFlight() {
        const Gui::CrossBoxList& list = many->getFlightNumbersGroup().getList();
        const Gui::Bounds b = list.getBounds();
        // The position of the cross is not exposed, so the list is searched pixel by pixel from
        // the top left until one belongs to entry 0. No frame is drawn after the click, so the
        // caller can see what changed at once. If no cross is found, FAIL returns from this
        // function but does not stop the caller.
        for (int y = b.top; y >= b.bottom; --y) {
            for (int x = b.left; x <= b.right; ++x) {
                if (list.crossBoxAt(x, y) == 0) {
                    driver->click(x, y);
                    return;
                }
            }
        }
        FAIL() << "no cross box on screen";
    }

    /// A saved profile sent to these flight identifiers, made active; each
    /// identifier's flight number is "n" + its place.
    void activateProfileFor(const Strings& identifiers) {
        // For {"KIV2", "KIV1"} this stores n1 as KIV2 and n2 as KIV1.
        WeatherProfile profile("Beta");
        profile.setProductsFromText("RADAR");
        profile.aircrafts = {identifiers.begin(), identifiers.end()};
        const std::string id = profiles.manager->addProfile(profile);
        ASSERT_TRUE(profiles.manager->setActiveProfile(id));
        for (std::size_t i = 0; i < identifiers.size(); ++i) {
            const std::string number = "n" + std::to_string(i + 1);
            // The number is stored before the flight manager is told about it, because the update
            // hands over the same store to look it up in.
            numbers.put(number, identifiers[i]);
            flights.flightNumberUpdated(number, &numbers);
        }
        frame();
    }

    Strings pressed() const {
        Strings buttons;
        for (const std::string& call : delegate.calls()) {
            if (call.rfind("ButtonPressed(", 0) == 0) {
                buttons.push_back(call);
            }
        }
        return buttons;
    }

    // The order of these members matters: the profiles, the map and the numbers are used by the
    // flight manager and the controller below, so they are created before them and destroyed after
    // them.
    profiletest::RealProfiles profiles;
    weatherdialogtest::FakeMap map;
    weatherdialogtest::MapSwitchingDelegate controllerDelegate{map};
    weatherdialogtest::FakeNumbers numbers;
    FlightManager flights{nullptr, &numbers,
                          FlightManager::Sources{
                              [this] { return std::shared_ptr<dispatcher::IProfilesManager>(profiles.manager); },
                              [this] { return &profiles.notifications; }}};
    // The controller has a delegate of its own, which is given the map. It is not the one that
    // records the button presses.
    DispatcherController controller{DispatcherController::Sources{
        [this] { return std::shared_ptr<dispatcher::IProfilesManager>(profiles.manager); },
        [this] { return &profiles.notifications; }, [] { return nullptr; }, [this] { return &controllerDelegate; }}};
    std::unique_ptr<Gui::WindowManager> manager;
    std::unique_ptr<kivtest::GuiDriver> driver;
    std::unique_ptr<Gui::SendWeatherToMany> many;
    std::unique_ptr<Gui::SendWeatherToOne> one;
    std::vector<bool> visibility;
};

TEST_F(SendWeatherTest, TheSendModeDecidesTitleButtonAndAutomaticUpdate) {
    struct Case {
        int mode;
        const char* title;
        const char* send;
        bool autoUpdate;
    };
    for (const Case& c : {Case{1, "Send Settings", "Send Settings", true}, Case{0, "Send Weather", "Send Wx", false}}) {
        many->setSendMode(c.mode);
        ASSERT_NO_FATAL_FAILURE(open(*many));
        EXPECT_EQ(many->getTitle(), c.title);
        EXPECT_EQ(many->getSendButton().getText(), c.send);
        EXPECT_EQ(many->getAutoUpdateGroup().isVisible(), c.autoUpdate) << c.mode;
        // Which group ends the product column depends on the mode: the automatic update is hidden
        // when plain weather is sent, so the forecasts come last then.
        const Gui::Window& products =
            c.autoUpdate ? static_cast<const Gui::Window&>(many->getAutoUpdateGroup()) : many->getForecastsGroup();
        const Gui::Window& message = many->getMessageGroup();
        // Vertical coordinates grow upwards, so the smaller bottom is the lower one. With columns
        // ending at 200 and 150, the top of the estimate must be under 150.
        const int lowest = std::min(products.bottom(), message.bottom());
        EXPECT_LT(many->getEstimateLabel().top(), lowest) << "the estimate sits below both columns";
        EXPECT_GT(many->getEstimateLabel().bottom(), many->getSendButton().top()) << "and above the buttons";
        many->hide();
    }
}

TEST_F(SendWeatherTest, SendToManyReportsItsModeAndLeavesTheFlightsAndMessageToTheController) {
    activateProfileFor({"KIV2", "KIV1"});
    for (const auto& [mode, identifier] : {std::pair{0, "ButtonPressed(9)"}, std::pair{1, "ButtonPressed(10)"}}) {
        many->setSendMode(mode);
        ASSERT_NO_FATAL_FAILURE(open(*many));
        // The profile lists KIV2 first, but the dialog gives the flights in sorted order.
        EXPECT_EQ(many->getTargetFlights(), (Strings{"KIV1", "KIV2"}));
        // Quotes, markup characters, line breaks and non-ASCII text stay as they are.
        const std::string message = "\"FUEL\" & <KEF>\nÅLAND 10°C";
        many->getMessageGroup().setText(message);
        EXPECT_EQ(many->getMessageText(), message);
        ASSERT_TRUE(many->getSendButton().isEnabled());
        delegate.clear();
        click(many->getSendButton());
        EXPECT_EQ(pressed(), Strings{identifier});
        EXPECT_FALSE(many->isVisible());
        EXPECT_EQ(many->getMessageText(), "") << "hiding clears the message";
    }
    // Sending hides the dialog, and this is reported like any other hiding, so two rounds give two
    // pairs.
    EXPECT_EQ(visibility, (std::vector<bool>{true, false, true, false}));
}

TEST_F(SendWeatherTest, AnUnknownSendModeSendsNothing) {
    many->setSendMode(2);
    delegate.clear();
    // The exception has to come before anything is reported, so no button press may be recorded.
    EXPECT_THROW(many->send(), std::runtime_error);
    EXPECT_TRUE(pressed().empty());
}

TEST_F(SendWeatherTest, RemovingTheLastFlightDisablesSendAtOnce) {
    activateProfileFor({"KIV1"});
    ASSERT_NO_FATAL_FAILURE(open(*many));
    ASSERT_TRUE(many->getSendButton().isEnabled());
    removeFirstFlight();
    EXPECT_TRUE(many->getFlightNumbersGroup().isEmpty());
    // Checked before the next frame, so the dialog itself must react to the click. The second
    // check after a frame makes sure that the controller's update does not enable the button
    // again.
    EXPECT_FALSE(many->getSendButton().isEnabled());
    frame();
    EXPECT_FALSE(many->getSendButton().isEnabled());
    delegate.clear();
    click(many->getSendButton());
    EXPECT_TRUE(pressed().empty());
}

TEST_F(SendWeatherTest, ADialogWithoutFlightsOpensWithSendDisabled) {
    ASSERT_NO_FATAL_FAILURE(open(*many));
    EXPECT_FALSE(many->getSendButton().isEnabled());
}

TEST_F(SendWeatherTest, CancelForgetsTheTypedMessage) {
    ASSERT_NO_FATAL_FAILURE(open(*one));
    one->getMessageGroup().setText("EXPECT TURBULENCE");
    delegate.clear();
    click(one->getCancelButton());
    EXPECT_FALSE(one->isVisible());
    EXPECT_TRUE(pressed().empty());
    // Opened again because a message kept by the hidden dialog would show up here.
    ASSERT_NO_FATAL_FAILURE(open(*one));
    EXPECT_EQ(one->getMessageText(), "");
}

TEST_F(SendWeatherTest, ASecondShowWhileShownIsIgnoredAndEachChangeIsLoggedOnce) {
    const auto lines = [this](const std::string& text) {
        int count = 0;
        for (const kivtest::CapturingLogWriter::Line& line : log.lines()) {
            count += line.text.find(text) != std::string::npos ? 1 : 0;
        }
        return count;
    };
    // Both dialogs must behave alike, so the log text is built from the class name each one gives.
    for (Gui::ModalWindow* dialog : {static_cast<Gui::ModalWindow*>(many.get()), static_cast<Gui::ModalWindow*>(one.get())}) {
        const std::string name = dialog->className();
        ASSERT_NO_FATAL_FAILURE(open(*dialog));
        delegate.clear();
        // The dialog is already visible, so this call must neither ask for another estimate nor
        // write another log line. The counts after hiding cover the whole round.
        dialog->show();
        EXPECT_EQ(delegate.count("EstimateUplinkSize"), 0) << name << ": no second estimate";
        dialog->hide();
        EXPECT_EQ(lines(name + " shown."), 1) << name;
        EXPECT_EQ(lines(name + " hidden."), 1) << name;
    }
}

TEST_F(SendWeatherTest, TheTargetNamesTheTitle) {
    // Without a target the title shows a placeholder, but getTarget still answers with an empty
    // string, so the placeholder cannot be taken for an aircraft.
    EXPECT_EQ(one->getTitle(), "Send to A/C-PLACEHOLDER");
    EXPECT_EQ(one->getTarget(), "");
    one->setTarget("AB123");
    EXPECT_EQ(one->getTitle(), "Send to AB123");
    EXPECT_EQ(one->getTarget(), "AB123");
}

TEST_F(SendWeatherTest, TheUnchangedDefaultProfileCannotBeSentToOneAircraft) {
    ASSERT_TRUE(profiles.manager->setActiveProfile(profiles.manager->getDefaultProfileId()));
    ASSERT_NO_FATAL_FAILURE(open(*one));
    EXPECT_FALSE(one->getSendWxButton().isEnabled());
    EXPECT_FALSE(one->getSendSettingsButton().isEnabled());
    // Switching the radar box goes through to the profiles manager and marks the default profile
    // as modified. Both send buttons depend on that and are enabled by the frame drawn after the
    // click.
    clickBox(one->getObservationsGroup().getRadar());
    EXPECT_TRUE(profiles.manager->isActiveProfileModified());
    EXPECT_TRUE(one->getSendWxButton().isEnabled());
    EXPECT_TRUE(one->getSendSettingsButton().isEnabled());
}

TEST_F(SendWeatherTest, SendToOneReportsWeatherOrSettings) {
    const std::string betaId = profiles.add("Beta");
    ASSERT_TRUE(profiles.manager->setActiveProfile(betaId));
    // The dialog is opened twice, once for each button: sending weather reports 7 and sending
    // settings 8. The message is gone after either.
    for (const bool settings : {false, true}) {
        one->setTarget("AB123");
        ASSERT_NO_FATAL_FAILURE(open(*one));
        ASSERT_TRUE(one->getSendWxButton().isEnabled());
        one->getMessageGroup().setText("CHECK THE TAF");
        EXPECT_EQ(one->getMessageText(), "CHECK THE TAF");
        delegate.clear();
        click(settings ? one->getSendSettingsButton() : one->getSendWxButton());
        EXPECT_EQ(pressed(), Strings{settings ? "ButtonPressed(8)" : "ButtonPressed(7)"});
        EXPECT_FALSE(one->isVisible());
        EXPECT_EQ(one->getMessageText(), "");
    }
}

TEST_F(SendWeatherTest, SendToOneDrawsOnlyItsTargetsRoute) {
    weatherdialogtest::FakeStorage storage;
    storage.put("n1", {{60.3, 24.9}, {59.6, 17.9}});
    storage.put("n2", {{55.6, 12.6}, {52.3, 4.8}});
    one->setFlightPlanStorage(&storage);
    // The route is found in two steps: from the target to its flight number, then from that number
    // to the stored plan. CD456 leads to n2, and the plan of n1 must not be drawn.
    numbers.put("n1", "AB123");
    numbers.put("n2", "CD456");
    one->setTarget("CD456");
    ASSERT_NO_FATAL_FAILURE(open(*one));
    const auto& routes = one->getAreaGroup().getTileSelector().getRoutes();
    ASSERT_EQ(routes.size(), 1U);
    // A route point holds the second number of the stored pair first, so {55.6, 12.6} gives 12.6.
    // This also shows that the route is the one of n2.
    EXPECT_FLOAT_EQ(routes.front().front().first, 12.6F);

    // No flight number belongs to this identifier. The route drawn for the former target must
    // disappear with the next frame and not linger.
    one->setTarget("ZZ999");
    frame();
    EXPECT_TRUE(one->getAreaGroup().getTileSelector().getRoutes().empty()) << "no flight number, no route";
}

TEST_F(SendWeatherTest, TheRouteLeavesOutAWaypointWithoutAPosition) {
    weatherdialogtest::FakeStorage storage;
    storage.put("n2", {{0.0, 0.0}, {55.6, 12.6}, {52.3, 4.8}});
    // The waypoint is marked as having no position after the plan was stored. Of the three
    // waypoints two remain, and the route begins with the second one.
    storage.plans["n2"].waypoints.front().geometry.positionValid = false;
    one->setFlightPlanStorage(&storage);
    numbers.put("n2", "CD456");
    one->setTarget("CD456");
    ASSERT_NO_FATAL_FAILURE(open(*one));
    const auto& routes = one->getAreaGroup().getTileSelector().getRoutes();
    ASSERT_EQ(routes.size(), 1U);
    ASSERT_EQ(routes.front().size(), 2U);
    EXPECT_FLOAT_EQ(routes.front().front().first, 12.6F);
}

TEST_F(SendWeatherTest, RendersTheManyDialogInSettingsMode) {
    activateProfileFor({"KIV2", "KIV1", "AB123"});
    many->setSendMode(1);
    // The height is set before opening, because opening centres the dialog by its size.
    many->setSize(many->preferredWidth(), 760);
    ASSERT_NO_FATAL_FAILURE(open(*many));
    many->getMessageGroup().setText("Storms along the route");
    // The message was set after opening, so further frames are drawn to have it in the picture.
    frame();
    frame();
    kivtest::expectRendering(target(), "send-to-many-settings", {4, 0.002});
}

TEST_F(SendWeatherTest, RendersTheOneDialog) {
    const std::string betaId = profiles.add("Beta");
    // A saved profile is made active before the dialog opens, because with the unchanged default
    // profile both send buttons would be drawn disabled.
    ASSERT_TRUE(profiles.manager->setActiveProfile(betaId));
    one->setTarget("AB123");
    ASSERT_NO_FATAL_FAILURE(open(*one));
    frame();
    frame();
    kivtest::expectRendering(target(), "send-to-one", {4, 0.002});
}

}  // namespace
}  // namespace sendweathertest
