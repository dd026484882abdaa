#include "Zava/Graphics/GUI/Components/WindowManager.h"
#include "Zava/Map/services/IMapProductControl.h"
#include "Zava/Zava_Main/DispatcherController.h"
#include "Zava/Zava_Main/FlightManager.h"
#include "flightplan/records/TFlightPlanElements.h"
#include "flightplan/storage/IFlightPlanStorage.h"
#include "messaging/tiles/UplinkWxSettings.h"
#include "screens/uplink/WeatherDialogBase.h"
#include "screens/uplink/WeatherDialogWithFlights.h"
#include "services/dispatcher/IFlightPlanNumbers.h"
#include "tests/screens/uplink/ProfileTestSupport.h"
#include "tests/support/gui/GuiDriver.h"
#include "tests/support/gui/GuiTest.h"
#include "tests/support/gui/RenderComparison.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <future>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace weatherdialogtest {
namespace {

using Strings = std::vector<std::string>;

/// The map's product switches, set by the controller through its delegate.
class FakeMap final : public IMapProductControl {
public:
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
    void ButtonStateChanged(int productId, bool on) override { mMap.setProductState(static_cast<unsigned>(productId), on); }

private:
    FakeMap& mMap;
};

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
    void put(const std::string& name, const std::vector<std::pair<double, double>>& points) {
        TFlightPlanElements plan;
        for (const auto& [latitude, longitude] : points) {
            FlightPlanWaypoint waypoint;
            waypoint.geometry.position = LatLon(latitude, longitude);
            plan.waypoints.push_back(waypoint);
        }
        plans[name] = plan;
    }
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
        mEstimateLabel.setPosition(mMargin, mMargin + mEstimateLabel.getLineHeight() - mHeight);
        mEstimateLabel.setSize(mWidth - 2 * mMargin, mEstimateLabel.getLineHeight());
        return preferred;
    }
    void loadCurrentSettings() override {
        ++loads;
        WeatherDialogWithFlights::loadCurrentSettings();
    }
    void buildAll() {
        buildChildren();
        addChild(&mEstimateLabel);
        attachGroups();
    }

    int loads = 0;
};

TEST(WeatherDialogBaseTest, SizesAreShownInWholeUnits) {
    struct Case {
        int bytes;
        std::string text;
    };
    const Case cases[] = {
        {1048576, "1024kB"}, {1048577, "1MB"}, {1023, "less than 1 kB"}, {1024, "1kB"}, {1, "less than 1 kB"},
        {0, "0 B"},          {-5, "0 B"},      {-1, "N/A"},             {std::numeric_limits<int>::max(), "2047MB"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Gui::WeatherDialogBase::formatUplinkSize(c.bytes), c.text) << c.bytes;
    }
}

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
        delegate.setUplinkEstimate(2048);
        manager = makeManager();
        driver = std::make_unique<kivtest::GuiDriver>(*manager);
        dialog = std::make_unique<TestDialog>(&controller, profiles.services());
        dialog->buildAll();
        dialog->setVisibilityCallback([this](bool shown) { visibility.push_back(shown); });
        dialog->setSize(dialog->preferredWidth(), targetHeight() - 8);
        manager->addModal(dialog.get());
    }

    void TearDown() override {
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
        ASSERT_TRUE(dialog->isVisible());
    }

    void frame() {
        controller.update();
        drawFrame(*manager);
    }

    void click(const Gui::Window& window) {
        driver->click((window.left() + window.right()) / 2, (window.top() + window.bottom()) / 2);
        frame();
    }

    void clickBox(Gui::LabeledCheckBox& box) {
        const Gui::Bounds b = box.getBox().getBounds();
        driver->click((b.left + b.right) / 2, (b.bottom + b.top) / 2);
        frame();
    }

    /// The selector's cell of row r (0 the northern row) and column c.
    void clickTile(int r, int c) {
        const Gui::TileSelector& tiles = dialog->getAreaGroup().getTileSelector();
        const int x = tiles.left() + (2 * c + 1) * tiles.width() / 24;
        const int y = tiles.top() - (2 * r + 1) * tiles.height() / 16;
        driver->click(x, y);
        frame();
    }

    std::string estimateText() const { return dialog->getEstimateLabel().getText(); }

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
    std::vector<bool> visibility;
};

TEST_F(WeatherDialogTest, ShowingAndHidingIsToldAndTheActiveProfileIsLoaded) {
    WeatherProfile beta("Beta");
    beta.setProductsFromText("RADAR,SIGMET,FAV_AIRPORTS");
    beta.setTilesFromText("20-0,27-11");
    beta.observationsMinutes = -30;
    const std::string betaId = profiles.manager->addProfile(beta);
    ASSERT_TRUE(profiles.manager->setActiveProfile(betaId));
    frame();

    open();

    EXPECT_EQ(visibility, std::vector<bool>{true});
    EXPECT_TRUE(dialog->getObservationsGroup().getRadar().isChecked());
    EXPECT_TRUE(dialog->getObservationsGroup().isRelatedAirportsChecked());
    const std::vector<bool> tiles = dialog->getAreaGroup().getSelectedTiles();
    EXPECT_TRUE(tiles[84]) << "tile 20-0, the bottom-left cell";
    EXPECT_TRUE(tiles[11]) << "tile 27-11, the top-right cell";
    EXPECT_EQ(std::count(tiles.begin(), tiles.end(), true), 2);
    EXPECT_EQ(estimateText(), "Total estimated data to uplink: 2kB");
    EXPECT_EQ(delegate.count("getWxDownloadSettings"), 0) << "loading writes no download settings";
    EXPECT_EQ(dialog->getProfileListGroup().getSelectedProfileName(), betaId);

    dialog->hide();
    EXPECT_EQ(visibility, (std::vector<bool>{true, false}));
    EXPECT_TRUE(log.contains("WeatherDialogWithFlights hidden."));
}

TEST_F(WeatherDialogTest, RelatedAirportsAreWrittenBackOnlyWhileTheirBoxIsChecked) {
    zuz::com::UplinkWxSettings loaded;
    loaded.setProductsFromText("FAV_AIRPORTS,RADAR");
    dialog->applySettings(loaded);
    ASSERT_TRUE(dialog->getObservationsGroup().isRelatedAirportsChecked());
    zuz::com::UplinkWxSettings collected;
    dialog->collectSettings(collected);
    EXPECT_TRUE(collected.hasProduct("FAV_AIRPORTS"));
    EXPECT_TRUE(collected.hasProduct("RADAR"));

    dialog->getObservationsGroup().setRelatedAirportsChecked(false);
    dialog->collectSettings(collected);
    EXPECT_FALSE(collected.hasProduct("FAV_AIRPORTS"));
    EXPECT_EQ(delegate.count("getWxDownloadSettings"), 0);
}

TEST_F(WeatherDialogTest, TheTopLeftCellIsTheNorthWesternTileAndIdsSelectExactly) {
    open();
    clickTile(0, 0);
    zuz::com::UplinkWxSettings collected;
    dialog->collectTiles(collected);
    EXPECT_EQ(collected.tiles, (std::set<zuz::com::TileIndexes>{zuz::com::TileIndexes(0, 7)}));

    dialog->selectTilesById({"20-0", "28-0", "20-12", "nonsense", "23-4"});
    const std::vector<bool> tiles = dialog->getAreaGroup().getSelectedTiles();
    std::vector<int> set;
    for (int bit = 0; bit < static_cast<int>(tiles.size()); ++bit) {
        if (tiles[bit]) {
            set.push_back(bit);
        }
    }
    EXPECT_EQ(set, (std::vector<int>{52, 84}));
}

TEST_F(WeatherDialogTest, TheEstimateFollowsEveryTileAndProductChange) {
    open();
    delegate.clear();
    delegate.setUplinkEstimate(3 * 1048576 + 5);
    clickBox(dialog->getObservationsGroup().getRadar());
    EXPECT_EQ(estimateText(), "Total estimated data to uplink: 3MB");
    delegate.setUplinkEstimate(-1);
    clickTile(1, 2);
    EXPECT_EQ(estimateText(), "Total estimated data to uplink: N/A");
    delegate.setUplinkEstimate(0);
    clickBox(dialog->getForecastsGroup().getWinds());
    EXPECT_EQ(estimateText(), "Total estimated data to uplink: 0 B");
    EXPECT_GE(delegate.count("EstimateUplinkSize"), 3);
}

TEST_F(WeatherDialogTest, AProductWithoutOffsetCountsZeroMinutes) {
    open();
    dialog->getObservationsGroup().selectNearestOffset(-30);
    for (Gui::ProductEntry entry : dialog->getProductEntries()) {
        entry.checkBox->setChecked(entry.productId.value == 0 || entry.productId.value == 5, false);
    }
    delegate.clear();
    dialog->updateUplinkEstimate();
    const Strings calls = delegate.calls();
    ASSERT_EQ(calls.size(), 1U);
    EXPECT_EQ(calls.front().rfind("EstimateUplinkSize(\"0:-30 5:0\", ", 0), 0U) << calls.front();
}

TEST_F(WeatherDialogTest, AProductChangeMakesOneWorkingCopyOfTheActiveProfile) {
    const std::string betaId = profiles.add("Beta");
    ASSERT_TRUE(profiles.manager->setActiveProfile(betaId));
    open();
    ASSERT_FALSE(profiles.manager->isActiveProfileModified());

    clickBox(dialog->getForecastsGroup().getWinds());
    clickBox(dialog->getObservationsGroup().getRadar());

    EXPECT_TRUE(profiles.manager->isActiveProfileModified());
    EXPECT_EQ(profiles.manager->getModifiedProfileId(), betaId);
    std::map<std::string, WeatherProfile> all;
    profiles.manager->getProfiles(all, true);
    EXPECT_EQ(all.count("WORKING_PROFILE"), 1U);
    EXPECT_EQ(all.size(), 3U) << "Beta, the default profile and the one working copy";
    EXPECT_TRUE(controller.getProfile().hasProduct("WINDS") || controller.getCurrentSettings().products.size() > 0);
    frame();
    const Strings items = dialog->getProfileListGroup().getComboBox().getCombo().getList().getItems();
    EXPECT_EQ(items, (Strings{"Beta", "*Beta", "DEFAULT PROFILE"}));
}

TEST_F(WeatherDialogTest, NotificationsBetweenFramesLoadOnce) {
    open();
    frame();
    dialog->loads = 0;
    profiles.notifications.notify("DispatcherActiveProfile", "changed");
    profiles.notifications.notify("DispatcherActiveProfile", "changed");
    frame();
    frame();
    EXPECT_EQ(dialog->loads, 1);
}

TEST_F(WeatherDialogTest, RemovingAFlightOutsideTheDefaultProfileOnlyMarksTheProfileModified) {
    WeatherProfile beta("Beta");
    beta.aircrafts = {"AB123"};
    const std::string betaId = profiles.manager->addProfile(beta);
    ASSERT_TRUE(profiles.manager->setActiveProfile(betaId));
    numbers.put("n1", "AB123");
    numbers.put("n2", "CD456");
    flights.flightNumberUpdated("n1", &numbers);
    flights.flightNumberUpdated("n2", &numbers);
    ASSERT_TRUE(flights.isFlightNumberInProfile("n1"));
    ASSERT_FALSE(flights.isFlightNumberInProfile("n2"));
    open();
    EXPECT_EQ(dialog->getFlightNumbersGroup().getFlightNumbers(), Strings{"AB123"});

    dialog->onFlightRemoved("CD456");
    EXPECT_TRUE(flights.isFlightNumberInProfile("n1"));
    EXPECT_FALSE(flights.isFlightNumberInProfile("n2"));
    EXPECT_TRUE(profiles.manager->isActiveProfileModified());

    dialog->onFlightRemoved("AB123");
    EXPECT_FALSE(flights.isFlightNumberInProfile("n1"));
    frame();
    EXPECT_EQ(dialog->getFlightNumbersGroup().getFlightNumbers(), Strings{});
}

TEST_F(WeatherDialogTest, PickingAProfileDropsTheWorkingCopy) {
    const std::string betaId = profiles.add("Beta");
    const std::string alphaId = profiles.add("alpha");
    ASSERT_TRUE(profiles.manager->setActiveProfile(betaId));
    open();
    clickBox(dialog->getObservationsGroup().getRadar());
    frame();
    ASSERT_EQ(dialog->getProfileListGroup().getComboBox().getCombo().getList().getItems().size(), 4U);

    const Gui::ComboBox& combo = dialog->getProfileListGroup().getComboBox().getCombo();
    click(combo);
    ASSERT_TRUE(combo.isOpen());
    const Gui::SimpleList& list = combo.getList();
    driver->click(list.left() + 10, list.top() - 3 * list.getRowHeight() - list.getRowHeight() / 2);
    frame();

    EXPECT_EQ(profiles.manager->getActiveProfileId(), alphaId);
    EXPECT_EQ(combo.getList().getItems(), (Strings{"Beta", "DEFAULT PROFILE", "alpha"}));
}

TEST_F(WeatherDialogTest, ProfilesChangedOnAnotherThreadWhileTheDialogUpdatesNeitherDeadlockNorRace) {
    const std::string betaId = profiles.add("Beta");
    numbers.put("n1", "AB123");
    open();
    std::atomic<bool> stop{false};
    auto changer = std::async(std::launch::async, [&] {
        for (int round = 0; round < 40 && !stop; ++round) {
            const std::string name = "P" + std::to_string(round);
            const std::string id = profiles.add(name);
            profiles.manager->setActiveProfile(id);
            profiles.manager->setActiveProfileModified();
            profiles.manager->renameProfile(id, name + "x");
            profiles.manager->setActiveProfile(betaId);
            flights.setFlightNumberInProfile("n1", round % 2 == 0);
            flights.flightNumberUpdated("n1", &numbers);
        }
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (changer.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready &&
           std::chrono::steady_clock::now() < deadline) {
        frame();
        dialog->onSettingsChanged();
    }
    stop = true;
    ASSERT_EQ(changer.wait_for(std::chrono::seconds(5)), std::future_status::ready) << "deadlock";
    frame();
    EXPECT_EQ(dialog->getProfileListGroup().getComboBox().getCombo().getList().getItems().size(), 42U + 1U);
}

TEST_F(WeatherDialogTest, RendersTheGroupsWithTheEstimateLine) {
    FakeStorage storage;
    storage.put("n1", {{48.0, 11.0}, {40.6, -73.8}});
    storage.put("n2", {{10.0, 10.0}});
    dialog->setFlightPlanStorage(&storage);
    open();
    for (Gui::ProductEntry entry : dialog->getProductEntries()) {
        entry.checkBox->setChecked(entry.productId.value % 2 == 0, false);
    }
    dialog->selectTilesById({"26-5", "26-6", "25-6", "26-2"});
    dialog->showRoutes({"n1", "n2", "missing"});
    delegate.setUplinkEstimate(5 * 1048576);
    dialog->updateUplinkEstimate();
    frame();
    EXPECT_GE(dialog->getBounds().bottom, 0);
    EXPECT_LE(dialog->getBounds().right, targetWidth());
    kivtest::expectRendering(target(), "weather-dialog-base", {4, 0.002});
}

}  // namespace
}  // namespace weatherdialogtest
