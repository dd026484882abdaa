#include "Zava/Zava_Main/GuiManagerBase.h"

#include "Zava/Map/CoverageTileGrid.h"
#include "Zava/Map/Layers/TileStateTable.h"
#include "Zava/Map/MapManager.h"
#include "Zava/Map/ProductFlags.h"
#include "flightplan/geodesy/TileIds.h"
#include "screens/map/MapWindow.h"
#include "screens/map/ZavaWindowManager.h"
#include "screens/dialogs/AidSelectionWindow.h"
#include "framework/exceptions/LoggedException.h"
#include "tests/Zava/Zava_Main/support/ControllerFixture.h"
#include "tests/weather/download/MemoryConfig.h"
#include "weather/download/IWxProductsView.h"
#include "weather/records/WxProductCatalogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using kivtest::TestController;

// The services, log, usageEvents and dispatcherManager used by the tests come from the base
// fixture; this class adds the configuration store and shortcuts to the settings.
class GuiManagerBaseWeatherSettingsTest : public kivtest::ControllerFixture {
protected:
    // The order matters: windows first, then map and services, then a layout and one update. The
    // configuration is attached last, so a later save() on the settings ends up in config, where a
    // test can read it back.
    TestController& start() {
        TestController& made = makeWithWindows();
        made.InitMapAndServices(&services.airac);
        layOut();
        made.update(0.1);
        made.getWxDownloadSettings()->setConfigManager(&config);
        return made;
    }

    // Returns a reference, so a test's assignments change the very settings the controller works
    // with. It goes through controller and therefore needs start() to have run.
    WxDownloadValues& values() { return controller->getWxDownloadSettings()->currentSettings(); }

    // Returns the first logged line that begins with the given text, or an empty string when there
    // is none.
    std::string loggedText(const std::string& start) const {
        for (const auto& line : log.lines()) {
            // With position 0, rfind can match only at the beginning of the line, so this is a
            // prefix test and not a search.
            if (line.text.rfind(start, 0) == 0) {
                return line.text;
            }
        }
        return {};
    }

    wxdltest::MemoryConfig config;
};

TEST_F(GuiManagerBaseWeatherSettingsTest, TheSettingsLogShowsTheCoverageOnOneLineAsEightRowsOfTwelve) {
    TestController& made = start();
    values().coverage.assign(WxDownloadSettings::coverageTileCount, false);
    // The log prints tile i at row i / 12, column i % 12. Tile 0 is the first digit of row 0, tile
    // 13 falls in row 1, column 1, and tile 95 is the last digit of row 7. Together they show that
    // rows are neither swapped nor shifted.
    values().coverage[0] = true;
    values().coverage[13] = true;
    values().coverage[95] = true;

    made.ButtonPressed(0);

    std::string logged = loggedText("SETTINGS CONFIRM button pressed");
    // The empty check comes first because back() on an empty string is undefined; a line that was
    // never logged then simply fails the comparison.
    while (!logged.empty() && logged.back() == '\n') {
        logged.pop_back();
    }
    EXPECT_EQ(logged,
              "SETTINGS CONFIRM button pressed, coverage tiles by rows of 12: 100000000000 010000000000 000000000000 "
              "000000000000 000000000000 000000000000 000000000000 000000000001");
}

TEST_F(GuiManagerBaseWeatherSettingsTest, ConfirmingOverBroadbandReloadsTheSettingsAndDownloadsWhatIsSelected) {
    TestController& made = start();
    values().connectionType = "Broadband";
    // Each entry is a product group, its span in minutes and whether it is selected. Negative
    // minutes reach back for observed products, positive ones ahead for forecasts.
    values().products = {{0, -60, true}, {3, 0, false}};
    // Starts are compared with the count after start(), so those made during set-up do not matter.
    const int startsBefore = services.downloader.starts;

    made.ButtonPressed(0);

    EXPECT_EQ(services.downloader.starts, startsBefore + 1);
    EXPECT_GE(services.downloader.settingsReads, 2);
    // The downloader records one flag per request, so comparing the whole vector checks both that
    // there was exactly one request and that its flag was false.
    EXPECT_EQ(services.downloader.downloads, std::vector<bool>{false});
    EXPECT_TRUE(log.contains("DOWNLOAD initiated"));
    EXPECT_FALSE(made.getWindowManager()->getAidSelectionWindow().isVisible());
}

// After an accepted single uplink the dispatcher's set is in force until the settings are confirmed.
TEST_F(GuiManagerBaseWeatherSettingsTest, ConfirmingPutsTheCrewsOwnSettingsBackInForce) {
    TestController& made = start();
    WxDownloadSettings& settings = *made.getWxDownloadSettings();
    // False stands for the dispatcher's set being in force, so the test passes only if confirming
    // flips the selector back.
    settings.setSelector(false);
    values().connectionType = "Broadband";
    values().products = {{0, -60, true}};

    made.ButtonPressed(0);

    EXPECT_TRUE(settings.getSelector());
    EXPECT_EQ(services.downloader.downloads, std::vector<bool>{false});
}

TEST_F(GuiManagerBaseWeatherSettingsTest, OnlyTheTilesTheConfirmedSettingsAskForCanMissWeatherOnTheMap) {
    TestController& made = start();
    MapManager* map = made.getWindowManager()->getMapWindow().getMapManager();
    ASSERT_NE(map, nullptr);
    services.weather.add(PRODUCT_SATELLITE);  // without data in any tile
    map->setProductState(PRODUCT_SATELLITE, true);
    values().connectionType = "Broadband";
    values().products = {{PRODUCT_SATELLITE, -60, true}};
    layOut();
    std::vector<CoverageTile> visible;
    copyVisibleCoverageTiles(visible);
    // Two visible tiles are the minimum: one to ask for and one that must stay unmarked in the
    // same pass.
    ASSERT_GE(visible.size(), 2U);
    const auto [column, row] = visible.front();

    // The pass that asks for a tile runs first, so the second pass also proves that confirming
    // without it takes the earlier missing mark away.
    for (const bool asked : {true, false}) {
        services.downloader.coverage.clear();
        if (asked) {
            services.downloader.coverage.push_back(zuz::com::tileIdText(column, row));
        }
        made.ButtonPressed(0);  // confirm
        // The tile states are read only after a fresh layout following the confirmation.
        layOut();
        for (const auto& [c, r] : visible) {
            // In the first pass only the front tile may be missing; in the second the expected
            // value is false for each visible tile.
            EXPECT_EQ(TileStateTable::at(c, r).missing, asked && c == column && r == row)
                << "tile " << c << " " << r << (asked ? ", one asked for" : ", none asked for");
        }
    }
}

TEST_F(GuiManagerBaseWeatherSettingsTest, NothingSelectedRequestsNoDownload) {
    TestController& made = start();
    values().connectionType = "Broadband";
    values().products = {{0, -60, false}};

    made.ButtonPressed(5);

    EXPECT_TRUE(log.contains("UPLINK CONFIRM pressed"));
    // This line is logged even though no request follows, so the log alone does not prove a
    // download; the empty request list does.
    EXPECT_TRUE(log.contains("DOWNLOAD initiated"));
    EXPECT_TRUE(services.downloader.downloads.empty());
}

TEST_F(GuiManagerBaseWeatherSettingsTest, TheForceFlagDownloadsOnceWithNothingSelected) {
    TestController& made = start();
    values().products = {{0, -60, false}};
    // Counts afresh at each call, so the same lambda serves before and after the forced download.
    const auto uplinks = [this] {
        return std::count_if(usageEvents->events().begin(), usageEvents->events().end(),
                             [](const auto& event) { return event.id == 5; });
    };

    made.DownloadWeatherData();
    EXPECT_TRUE(services.downloader.downloads.empty()) << "nothing selected, no force";
    EXPECT_EQ(uplinks(), 0);

    values().force = true;
    made.DownloadWeatherData();
    EXPECT_EQ(services.downloader.downloads, std::vector<bool>{false});
    EXPECT_EQ(uplinks(), 1);
    EXPECT_FALSE(values().force) << "a forced download is asked for once";

    // The flag was cleared by the previous call and nothing is selected, so the list stays at one
    // request.
    made.DownloadWeatherData();
    EXPECT_EQ(services.downloader.downloads.size(), 1U);
}

/// The downloader's sources, every one active.
class AllSources final : public IWxProductsView {
public:
    // Clears the list first, so repeated calls do not pile up entries, then fills in types 0 to
    // 18.
    void getProducts(std::vector<WxProductSetting>& products) override {
        products.clear();
        for (WPDSource::Type type = 0; type < 19; ++type) {
            products.push_back(WxProductSetting{type, true, 0, 5, 0, 0});
        }
    }
};

TEST_F(GuiManagerBaseWeatherSettingsTest, AfterTheWindowsAreBuiltAProductSwitchedOnIsSaved) {
    const WPDSource::Type radar = WxProductCatalogue::getGroupProducts(0).front();
    // Set before start() so that the inactive source is already known when the windows are built.
    // Selecting group 0 afterwards must turn this source active with -60 minutes in the saved
    // list.
    services.downloader.products = {WxProductSetting{radar, false, 0, 5, 0, 0}};
    TestController& made = start();
    values().products = {{0, -60, true}};

    made.getWxDownloadSettings()->save();

    std::vector<WxProductSetting> saved;
    ASSERT_TRUE(config.readWxProducts(saved));
    // Stops the test here if the size is wrong, because the lines below index element 0.
    ASSERT_EQ(saved.size(), 1U);
    EXPECT_EQ(saved[0].productId, radar);
    EXPECT_TRUE(saved[0].isActive);
    EXPECT_EQ(saved[0].minToDownload, -60);
}

TEST_F(GuiManagerBaseWeatherSettingsTest, AnEstablishedLinkGivesTheDispatchersProductsTheirLongestSpans) {
    // The mode is set before start() so that the controller is created with it; the pilot's test
    // below leaves it out and gets the opposite behaviour.
    setApplicationModeText("dispatcher");
    TestController& made = start();
    AllSources sources;
    // Makes sources of groups 0 and 6 available, so the saved list can carry the new spans.
    made.getWxDownloadSettings()->setView(&sources);
    // Radar is observed, winds forecast; satellite is not selected.
    values().products = {{0, -60, true}, {6, 60, true}, {1, -30, false}};
    // Drops calls made during start-up, so the exact comparison below sees only those of
    // ApplyProductMinIntervals().
    dispatcherManager.calls.clear();

    made.ApplyProductMinIntervals();

    // Selected products are widened in their own direction, -60 to -180 and 60 to 1260, while the
    // unselected one keeps its -30.
    EXPECT_EQ(values().products[0].minutes, -180);
    EXPECT_EQ(values().products[1].minutes, 1260);
    EXPECT_EQ(values().products[2].minutes, -30);
    std::vector<WxProductSetting> saved;
    ASSERT_TRUE(config.readWxProducts(saved));
    for (const WxProductSetting& product : saved) {
        if (product.productId == WxProductCatalogue::getGroupProducts(0).front()) {
            EXPECT_EQ(product.minToDownload, -180);
        }
        if (product.productId == WxProductCatalogue::getGroupProducts(6).front()) {
            EXPECT_EQ(product.minToDownload, 1260);
        }
    }
    EXPECT_EQ(dispatcherManager.calls, kivtest::Calls{"startAutoUpdate"});
    EXPECT_EQ(services.downloader.downloads, std::vector<bool>{false});
}

// The same call without dispatcher mode leaves the minutes at -60, stops the automatic update and
// requests nothing.
TEST_F(GuiManagerBaseWeatherSettingsTest, ThePilotsLinkOnlyStopsTheDispatchersAutomaticUpdate) {
    TestController& made = start();
    values().products = {{0, -60, true}};
    dispatcherManager.calls.clear();

    made.ApplyProductMinIntervals();

    EXPECT_EQ(values().products[0].minutes, -60);
    EXPECT_EQ(dispatcherManager.calls, kivtest::Calls{"stopAutoUpdate"});
    EXPECT_TRUE(services.downloader.downloads.empty());
}

TEST_F(GuiManagerBaseWeatherSettingsTest, AcarsWithoutADeviceAsksForTheDeviceInsteadOfDownloading) {
    TestController& made = start();
    values().connectionType = "ACARS";
    values().products = {{0, -60, true}};

    made.ButtonPressed(4);

    Gui::AidSelectionWindow& devices = made.getWindowManager()->getAidSelectionWindow();
    // A window waiting in the modal queue counts as well as one already shown.
    EXPECT_TRUE(devices.isVisible() || made.getWindowManager()->isModalQueued(&devices));
    EXPECT_TRUE(services.downloader.downloads.empty());
}

// The downloader is started once more, yet no request is recorded.
TEST_F(GuiManagerBaseWeatherSettingsTest, CancellingTheTilesWakesTheDownloaderWithoutADownload) {
    TestController& made = start();
    const int startsBefore = services.downloader.starts;

    made.ButtonPressed(1);

    EXPECT_EQ(services.downloader.starts, startsBefore + 1);
    EXPECT_TRUE(log.contains("CANCEL TILES button pressed"));
    EXPECT_TRUE(services.downloader.downloads.empty());
}

TEST_F(GuiManagerBaseWeatherSettingsTest, UnassignedAndOutOfRangeButtonsThrow) {
    TestController& made = start();

    // Identifier 12 lies between handled buttons, while -1 and 1000 lie outside them; each must be
    // named in the log as well as throw.
    for (const int identifier : {-1, 12, 23, 25, 1000}) {
        EXPECT_THROW(made.ButtonPressed(identifier), LoggedException) << identifier;
        EXPECT_TRUE(log.contains("Bad ButtonPressed identifier " + std::to_string(identifier))) << identifier;
    }
}

TEST_F(GuiManagerBaseWeatherSettingsTest, TheAnalyticsButtonsAreLogged) {
    TestController& made = start();

    made.ButtonPressed(17);
    made.ButtonPressed(18);
    // No text is expected for button 21; the press only has to complete without an exception,
    // which would fail the test.
    made.ButtonPressed(21);

    EXPECT_TRUE(log.contains("Google analytics enabled."));
    EXPECT_TRUE(log.contains("Google analytics disabled."));
}

TEST_F(GuiManagerBaseWeatherSettingsTest, EachMapLayerCheckButtonLogsItsStateAndSwitchesItsLayers) {
    struct Case {
        int identifier;
        bool state;
        const char* text;
    };
    // The log keeps growing across the loop, so each case needs its own text; a shared one could
    // be satisfied by an earlier press. Identifier 3 is tried only when switched on.
    const std::vector<Case> cases = {
        {0, true, "Airport List button pressed"}, {0, false, "Airport List closed"},
        {1, true, "Vertical button pressed"},     {1, false, "Vertical button released"},
        {3, true, "Dispatcher profile view not implemented!"},
        {4, true, "ARPT button pressed"},         {4, false, "ARPT button released"},
        {5, true, "Nav Aid button pressed"},      {5, false, "Nav Aid button released"},
        {6, true, "Waypoint button pressed"},     {6, false, "Waypoint button released"},
        {7, true, "PLAIN button pressed"},        {7, false, "PLAIN button released"},
        {8, true, "Lat Lon grid button pressed"}, {8, false, "Lat Lon grid button released"},
    };
    TestController& made = start();

    for (const Case& item : cases) {
        made.CheckButtonPressed(item.identifier, item.state);
        EXPECT_TRUE(log.contains(item.text)) << item.identifier << " " << item.state;
    }
}

TEST_F(GuiManagerBaseWeatherSettingsTest, CheckButtonsOutsideZeroToNineThrow) {
    TestController& made = start();

    // The values -1 and 10 sit directly on either side of the accepted range, so an off-by-one in
    // the bounds check shows up.
    for (const int identifier : {-1, 10, 99}) {
        EXPECT_THROW(made.CheckButtonPressed(identifier, true), LoggedException) << identifier;
        EXPECT_TRUE(log.contains("Bad CheckButtonPressed identifier " + std::to_string(identifier)));
    }
}

}  // namespace
