/*
 * Sets up a weather dialog with a real profiles manager, dispatcher controller and flight manager
 * over faked map switches, flight numbers and flight plans. Clicks go through the driver and the
 * window manager to the dialog; frame() then lets the controller update before drawing, so a test
 * sees the effects of an action after the next frame. SetUp wires the controller first, then
 * builds, sizes and adds the dialog, and open() has to be called before a test clicks in it. The
 * fakes keep what tests put into them and notify nobody.
 */
#pragma once

#include "Zava/Graphics/GUI/Components/WindowManager.h"
#include "Zava/Map/services/IMapProductControl.h"
#include "Zava/Zava_Main/DispatcherController.h"
#include "Zava/Zava_Main/FlightManager.h"
#include "flightplan/records/TFlightPlanElements.h"
#include "flightplan/storage/IFlightPlanStorage.h"
#include "screens/uplink/WeatherDialogWithFlights.h"
#include "services/dispatcher/IFlightPlanNumbers.h"
#include "tests/screens/uplink/ProfileTestSupport.h"
#include "tests/support/gui/GuiDriver.h"
#include "tests/support/gui/GuiTest.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace weatherdialogtest {

/// The map's product switches, set by the controller through its delegate.
class FakeMap final : public IMapProductControl {
public:
    // The bound is tested first, so a larger id reads as off without touching the array.
    bool GetProductState(unsigned id) const override { return id < 12 && states[id]; }
    void setProductState(unsigned id, bool on) override {
        if (id < states.size()) {
            states[id] = on;
        }
    }
    std::array<bool, 14> states{};
};

class MapSwitchingDelegate final : public kivtest::RecordingApplicationDelegate {
public:
    explicit MapSwitchingDelegate(FakeMap& map) : mMap(map) {}
    // A negative product id turns into a very large unsigned value, which the bound check in
    // setProductState then ignores.
    void ButtonStateChanged(int productId, bool on) override { mMap.setProductState(static_cast<unsigned>(productId), on); }

private:
    FakeMap& mMap;
};

// Serves flight entries that tests put in. Observers are not kept, so after put() a test has to
// call flightNumberUpdated on the flight manager itself. The mutex guards the entries in each
// method that touches them.
class FakeNumbers final : public flight::IFlightPlanNumbers {
public:
    void put(const std::string& key, const std::string& flightId) {
        FlightPlanEntry entry;
        entry.uniqueFlight.FlightID = flightId;
        entry.key = key;
        const std::lock_guard lock(mMutex);
        mEntries[key] = entry;
    }
    void addObserver(flight::FlightPlanNumbersObserver*) override {}
    void removeObserver(flight::FlightPlanNumbersObserver*) override {}
    void getFlightNumberKeys(std::vector<std::string>&) override {}
    bool getFlightPlan(const std::string&, TFlightPlanElements&) override { return false; }
    // An unknown key returns false and leaves the caller's entry as it was.
    bool getFlightPlanEntry(const std::string& key, FlightPlanEntry& entry) override {
        const std::lock_guard lock(mMutex);
        const auto it = mEntries.find(key);
        if (it == mEntries.end()) {
            return false;
        }
        entry = it->second;
        return true;
    }
    void getFlightPlanEntries(std::map<std::string, FlightPlanEntry>& entries) override {
        const std::lock_guard lock(mMutex);
        entries = mEntries;
    }
    // Searches in key order and returns the first key whose flight has this id, or an empty string
    // if there is none. Two keys with the same flight id therefore give the smaller key.
    std::string findKeyByFlightId(const std::string& flightId) override {
        const std::lock_guard lock(mMutex);
        for (const auto& [key, entry] : mEntries) {
            if (entry.uniqueFlight.FlightID == flightId) {
                return key;
            }
        }
        return {};
    }
    bool startAutoUpdate(std::int32_t) override { return false; }
    void stopAutoUpdate() override {}
    void requestFlightPlans() override {}
    void processReceivedData(const zuz::com::Message&) override {}

private:
    std::mutex mMutex;
    std::map<std::string, FlightPlanEntry> mEntries;
};

/// Plans by name, given as (latitude, longitude) lists.
class FakeStorage final : public fpln::IFlightPlanStorage {
public:
    // Marks each position as valid explicitly, and replaces an earlier plan of the same name.
    void put(const std::string& name, const std::vector<std::pair<double, double>>& points) {
        TFlightPlanElements plan;
        for (const auto& [latitude, longitude] : points) {
            FlightPlanWaypoint waypoint;
            waypoint.geometry.position = LatLon(latitude, longitude);
            waypoint.geometry.positionValid = true;
            plan.waypoints.push_back(waypoint);
        }
        plans[name] = plan;
    }
    // An unknown name gives an empty plan and no error; hasFlightPlan tells the two cases apart.
    TFlightPlanElements getFlightPlan(const std::string& name) override {
        const auto found = plans.find(name);
        return found == plans.end() ? TFlightPlanElements() : found->second;
    }
    bool hasFlightPlan(const std::string& name) override { return plans.contains(name); }
    std::vector<std::string> getFlightPlanNames() override { return {}; }
    void setFlightPlan(const std::string&, const TFlightPlanElements&) override {}
    void copyFlightPlan(const std::string&, const std::string&) override {}
    void clearFlightPlan(const std::string&) override {}
    void removeFlightPlan(const std::string&) override {}
    void setActiveFlightPlan(const std::string&) override {}
    std::string getActiveFlightPlanName() override { return {}; }

    std::map<std::string, TFlightPlanElements> plans;
};

/// Placed as the profiles manager dialog places its groups; counts its loads.
class TestDialog final : public Gui::WeatherDialogWithFlights {
public:
    using WeatherDialogWithFlights::WeatherDialogWithFlights;

    int layout() override {
        const int preferred = WeatherDialogWithFlights::layout();
        layoutProfilesAndFlights(getContentTop() - mMargin, 0, true);
        // Positions count downwards from the dialog's top as negative y. With a height of 500, a
        // margin of 10 and a line of 20 the label's top is at -470 and its bottom at -490, one
        // margin above the dialog's lower edge.
        mEstimateLabel.setPosition(mMargin, mMargin + mEstimateLabel.getLineHeight() - mHeight);
        mEstimateLabel.setSize(mWidth - 2 * mMargin, mEstimateLabel.getLineHeight());
        return preferred;
    }
    // Counts before passing the call on, so a test can set loads to 0 and see how many loads a
    // sequence of notifications causes.
    void loadCurrentSettings() override {
        ++loads;
        WeatherDialogWithFlights::loadCurrentSettings();
    }
    // Runs as a separate step after construction. The estimate label is added between the base's
    // children and the attaching of the groups, and SetUp calls this before it sizes the dialog.
    void buildAll() {
        buildChildren();
        addChild(&mEstimateLabel);
        attachGroups();
    }

    int loads = 0;
};

/// The dialog over the real profiles manager and dispatcher controller, the
/// application's flight manager on fake flight numbers, on a screen of its own.
class WeatherDialogTest : public kivtest::GuiTest {
protected:
    WeatherDialogTest() : GuiTest(720, 560) {}

    void SetUp() override {
        GuiTest::SetUp();
        if (IsSkipped()) {
            return;
        }
        controller.setMapManager(&map);
        controller.setFlightManager(&flights);
        delegate.setFlightManager(&flights);
        // 2048 bytes is the estimate that tests see until they set another; the dialog shows it as
        // 2kB.
        delegate.setUplinkEstimate(2048);
        manager = makeManager();
        driver = std::make_unique<kivtest::GuiDriver>(*manager);
        dialog = std::make_unique<TestDialog>(&controller, profiles.services());
        dialog->buildAll();
        dialog->setVisibilityCallback([this](bool shown) { visibility.push_back(shown); });
        dialog->setSize(dialog->preferredWidth(), targetHeight() - 8);
        // Adding the dialog does not show it yet; open() does that, which lets a test prepare
        // profiles and flights beforehand.
        manager->addModal(dialog.get());
    }

    void TearDown() override {
        // The dialog is null after a skipped SetUp and when a test has destroyed it itself.
        // Otherwise it has to leave the manager before it is deleted, as the manager was given a
        // raw pointer.
        if (dialog) {
            manager->removeChild(dialog.get());
        }
        dialog.reset();
        driver.reset();
        manager.reset();
        controller.setFlightManager(nullptr);
        GuiTest::TearDown();
    }

    void open() {
        dialog->centerInParent();
        dialog->show();
        manager->showNextModal();
        frame();
        // A failing ASSERT returns from open() and not from the test that called it.
        ASSERT_TRUE(dialog->isVisible());
    }

    void frame() {
        // The update comes first, so that changes waiting in the controller reach the dialog
        // before it is drawn in the same frame.
        controller.update();
        drawFrame(*manager);
    }

    void click(const Gui::Window& window) {
        driver->click((window.left() + window.right()) / 2, (window.top() + window.bottom()) / 2);
        frame();
    }

    // Aims at the middle of the box itself and not of the whole control, whose middle may lie on
    // the label.
    void clickBox(Gui::LabeledCheckBox& box) {
        const Gui::Bounds b = box.getBox().getBounds();
        driver->click((b.left + b.right) / 2, (b.bottom + b.top) / 2);
        frame();
    }

    /// The selector's cell of row r (0 the northern row) and column c.
    void clickTile(int r, int c) {
        const Gui::TileSelector& tiles = dialog->getAreaGroup().getTileSelector();
        const int x = tiles.left() + (2 * c + 1) * tiles.width() / 24;
        // Splits the height into eight even bands, although the selector's end rows are one and a
        // half tiles tall, nine tile heights in all. The points still hit their rows: r = 1 lies 3
        // / 16 * 9 = 1.69 tile heights down, within row 1 from 1.5 to 2.5, and r = 6 lies 7.31
        // down, within 6.5 to 7.5.
        const int y = tiles.top() - (2 * r + 1) * tiles.height() / 16;
        driver->click(x, y);
        frame();
    }

    std::string estimateText() const { return dialog->getEstimateLabel().getText(); }

    // Members are built in this order and destroyed in reverse. The profiles, the map and the
    // numbers must stay above the flight manager and the controller, which receive pointers to
    // them or reach them through the lambdas.
    profiletest::RealProfiles profiles;
    FakeMap map;
    MapSwitchingDelegate controllerDelegate{map};
    FakeNumbers numbers;
    FlightManager flights{nullptr, &numbers,
                          FlightManager::Sources{
                              [this] { return std::shared_ptr<dispatcher::IProfilesManager>(profiles.manager); },
                              [this] { return &profiles.notifications; }}};
    DispatcherController controller{DispatcherController::Sources{
        [this] { return std::shared_ptr<dispatcher::IProfilesManager>(profiles.manager); },
        [this] { return &profiles.notifications; }, [] { return nullptr; }, [this] { return &controllerDelegate; }}};
    std::unique_ptr<Gui::WindowManager> manager;
    std::unique_ptr<kivtest::GuiDriver> driver;
    std::unique_ptr<TestDialog> dialog;
    // Gets one entry for each call of the visibility callback, in order, so tests can check the
    // sequence and not just the last state.
    std::vector<bool> visibility;
};

}  // namespace weatherdialogtest
