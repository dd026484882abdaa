/*
 * Checks how the tiles for a weather download are chosen from a stored flight plan and how the
 * settings dialog is brought up for them. A plan goes into the fixture's storage, the controller
 * looks it up by name, works out the tiles near its route and hands them to the dialog, whose
 * selection is compared with a bit vector built here. One subclass records the requests to reopen
 * the dialog; the other keeps the real reopening for the last test, which follows the tiles
 * through to the saved settings. The weather manager has to be set before InitWindow().
 */
#include "Zava/Zava_Main/GuiManagerBase.h"

#include "Zava/Graphics/GUI/Components/ButtonDialog.h"
#include "flightplan/records/TFlightPlanElements.h"
#include "screens/map/ZavaWindowManager.h"
#include "screens/uplink/SettingsDialog.h"
#include "tests/Zava/Zava_Main/support/ControllerFixture.h"
#include "tests/weather/download/MemoryConfig.h"
#include "weather/download/WxDownloadSettings.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

/// The controller as the program runs it: it reopens the settings dialog itself.
class OpeningController : public GuiManagerBase {
public:
    // The base constructor takes only the environment, so the inherited display pointer is set
    // here. It has to be in place before InitWindow(), which reads the resolution from it.
    OpeningController(Environment environment, DisplayDevice* display) : GuiManagerBase(std::move(environment)) {
        displayDevice = display;
    }

    using GuiManagerBase::selectTilesForActivePlan;

    void SystemMessage(const std::string&, const std::string&) override {}
    bool OpenURL(const std::string&) override { return true; }
    void OpenDPF(const std::string&) override {}
    void SendIssueReport(const std::string&, const std::string&, const std::string&, const std::string&) override {}
    void ShowManual() override {}
    void SetUserInfo(bool) override {}
    void ShowStatusMessage(bool, const std::string&) override {}
    void LoadInitialPosition() override {}
};

/// The controller with its tile selection reachable and the settings dialog's reopening recorded.
class TileController final : public OpeningController {
public:
    using OpeningController::OpeningController;

    using GuiManagerBase::autoTileSelection;

    // Recording replaces the base class's reopening, so tests can see how often it was asked for
    // and with which force value, without a dialog being shown.
    void ShowRouteText(bool force) override { routeTexts.push_back(force); }

    std::vector<bool> routeTexts;
};

using Tiles = std::vector<bool>;
// Eight rows of twelve columns make 96 tiles. Row 0 is the southernmost.
constexpr int kRows = 8;
constexpr int kColumns = 12;

/// The dialog's bit of the tile "2<row>-<column>".
std::size_t tileBit(int row, int column) {
    // Bits run row by row from the north, so row 7 comes first. For tile "24-6" this gives (8 - 1
    // - 4) * 12 + 6 = 42.
    return static_cast<std::size_t>((kRows - 1 - row) * kColumns + column);
}

// Builds a plan that has nothing but positions. Each one must be marked valid, because the tile
// selection skips waypoints that are not.
TFlightPlanElements planThrough(const std::vector<LatLon>& points) {
    TFlightPlanElements plan;
    for (const LatLon& point : points) {
        FlightPlanWaypoint waypoint;
        waypoint.geometry.position = point;
        waypoint.geometry.positionValid = true;
        plan.waypoints.push_back(waypoint);
    }
    return plan;
}

class GuiManagerBaseTileSelectionTest : public kivtest::ControllerFixture {
protected:
    // The controller holds pointers to the fixture's services, screen and view, so it is destroyed
    // before the fixture takes those down.
    void TearDown() override {
        made.reset();
        ControllerFixture::TearDown();
    }

    TileController& start() {
        made = std::make_unique<TileController>(environment(), &screen);
        made->setWxDataManager(&services.weather);
        made->setFlightPlanStorage(&services.storage);
        made->setFlightPlanManager(&services.fplManager);
        made->setPbManager(&services.briefings);
        made->InitWindow(&services.airac, view.get());
        made->getWxDownloadSettings()->setConfigManager(&config);
        return *made;
    }

    Gui::SettingsDialog& dialog() { return made->getWindowManager()->getSettingsDialog(); }

    // Declared before the controller and therefore destroyed after it, since the controller's
    // download settings hold a pointer to it.
    wxdltest::MemoryConfig config;
    std::unique_ptr<TileController> made;
};

TEST_F(GuiManagerBaseTileSelectionTest, TheTilesWithinTwoHundredMilesOfAStoredPlanAreSelected) {
    struct Case {
        const char* name;
        std::vector<LatLon> route;
        std::vector<std::pair<int, int>> tiles;  // row, column
    };
    // 200 NM is 3 1/3 degrees of latitude; rows are 20 degrees from 80 S, columns 30 degrees from 186 W.
    const std::vector<Case> cases = {
        {"along the equator", {LatLon(0, -20), LatLon(0, 40)}, {{3, 5}, {3, 6}, {3, 7}, {4, 5}, {4, 6}, {4, 7}}},
        {"inside one tile", {LatLon(10, 0), LatLon(12, 5)}, {{4, 6}}},
        {"over the corner of four tiles", {LatLon(19, 23), LatLon(21, 25)}, {{4, 6}, {4, 7}, {5, 6}, {5, 7}}},
        {"across the date line", {LatLon(-10, 170), LatLon(-10, -170)}, {{3, 11}, {3, 0}}},
    };
    TileController& controller = start();

    for (const Case& item : cases) {
        // For the equator route, latitude 0 plus and minus 3 1/3 degrees touches rows 3 and 4, and
        // longitudes -20 to 40 give columns (-20 + 186) / 30 = 5 to (40 + 186) / 30 = 7.
        services.storage.setFlightPlan(item.name, planThrough(item.route));

        EXPECT_TRUE(controller.autoTileSelection(item.name)) << item.name;

        Tiles expected(kRows * kColumns, false);
        for (const auto& [row, column] : item.tiles) {
            expected[tileBit(row, column)] = true;
        }
        // The whole vector is compared, so tiles left over from the previous case would fail the
        // test too.
        EXPECT_EQ(dialog().getAreaGroup().getSelectedTiles(), expected) << item.name;
    }
}

TEST_F(GuiManagerBaseTileSelectionTest, AWaypointWithoutAPositionAddsNoTile) {
    TileController& controller = start();
    TFlightPlanElements plan = planThrough({LatLon(), LatLon(10, 0), LatLon(12, 5)});
    // The two points that remain valid still form a leg, and both lie well inside tile "24-6".
    plan.waypoints.front().geometry.positionValid = false;
    services.storage.setFlightPlan("unknown departure", plan);

    EXPECT_TRUE(controller.autoTileSelection("unknown departure"));

    Tiles expected(kRows * kColumns, false);
    expected[tileBit(4, 6)] = true;
    EXPECT_EQ(dialog().getAreaGroup().getSelectedTiles(), expected);
}

TEST_F(GuiManagerBaseTileSelectionTest, AnUnknownPlanIsReportedAndLeavesTheDialogsTiles) {
    TileController& controller = start();
    // Something is selected beforehand so that a selection wrongly cleared on failure would be
    // noticed.
    dialog().selectTilesById({"24-6"});
    const Tiles before = dialog().getAreaGroup().getSelectedTiles();

    EXPECT_FALSE(controller.autoTileSelection("NOT STORED"));

    EXPECT_TRUE(log.contains("autoTileSelection - mFlightPlanStorage not set or flight plan not exist!"));
    EXPECT_EQ(dialog().getAreaGroup().getSelectedTiles(), before);
}

TEST_F(GuiManagerBaseTileSelectionTest, APlanWithoutALegSelectsNoTile) {
    TileController& controller = start();
    dialog().selectTilesById({"24-6"});
    const Tiles before = dialog().getAreaGroup().getSelectedTiles();

    for (const auto& [name, points] : std::vector<std::pair<std::string, std::vector<LatLon>>>{
             {"empty", {}}, {"one point", {LatLon(50, 8)}}}) {
        services.storage.setFlightPlan(name, planThrough(points));
        // A route needs two points. The single point at 50 N, 8 E lies in tile "26-6", not in the
        // preselected "24-6", so selecting it by mistake would show.
        EXPECT_FALSE(controller.autoTileSelection(name)) << name;
        EXPECT_EQ(dialog().getAreaGroup().getSelectedTiles(), before) << name;
    }
}

TEST_F(GuiManagerBaseTileSelectionTest, ANewlyActivePlanWithTilesReopensTheSettingsForIt) {
    TileController& controller = start();
    services.storage.setFlightPlan("PRIMARY", planThrough({LatLon(10, 0), LatLon(12, 5)}));

    controller.selectTilesForActivePlan("PRIMARY");

    EXPECT_EQ(dialog().getTargetFlightPlanId(), "PRIMARY");
    EXPECT_TRUE(dialog().isAreaKeptOnNextShow());
    // One request, made without force.
    EXPECT_EQ(controller.routeTexts, std::vector<bool>{false});
}

TEST_F(GuiManagerBaseTileSelectionTest, ANewlyActivePlanWithoutTilesLeavesTheSettingsAlone) {
    TileController& controller = start();
    services.storage.setFlightPlan("PRIMARY", planThrough({LatLon(10, 0)}));

    // Both ways to end without tiles are covered: a stored plan that has no leg and a name that is
    // not in the storage.
    controller.selectTilesForActivePlan("PRIMARY");
    controller.selectTilesForActivePlan("MISSING");

    EXPECT_EQ(dialog().getTargetFlightPlanId(), "");
    EXPECT_FALSE(dialog().isAreaKeptOnNextShow());
    EXPECT_TRUE(controller.routeTexts.empty());
}

// At the first start the restored plan's tiles are chosen while the settings wait behind another dialog, and
// the sign-in's customization, found current, asks for the settings again: the crew's "Uplink" must download
// the plan's tiles, not the empty stored area (which asked the ground for nothing, without a word).
TEST_F(GuiManagerBaseTileSelectionTest, TheRestoredPlansTilesAreConfirmedWhenTheSettingsAreAskedForTwiceBeforeShowing) {
    signedIn = true;
    // A local controller is used instead of start() because this test needs the real reopening of
    // the dialog. It goes out of scope before TearDown() runs.
    OpeningController controller(environment(), &screen);
    controller.setWxDataManager(&services.weather);
    controller.setFlightPlanStorage(&services.storage);
    controller.setFlightPlanManager(&services.fplManager);
    controller.setPbManager(&services.briefings);
    controller.InitWindow(&services.airac, view.get());
    WxDownloadSettings& settings = *controller.getWxDownloadSettings();
    settings.setConfigManager(&config);
    settings.setSelector(true);
    // An empty stored area, so any tile confirmed at the end must come from the plan.
    settings.currentSettings().coverage.assign(kRows * kColumns, false);
    settings.currentSettings().connectionType = "Broadband";
    Gui::ZavaWindowManager& windows = *controller.getWindowManager();
    Gui::ButtonDialog& notice = windows.getAiracUnavailableDialog();
    notice.show();
    // The notice now occupies the screen, so the settings dialog has to wait behind it.
    windows.showNextModal();
    ASSERT_TRUE(notice.isVisible());
    // Frankfurt to Paris.
    services.storage.setFlightPlan("PRIMARY", planThrough({LatLon(50.03, 8.57), LatLon(49.01, 2.55)}));

    controller.selectTilesForActivePlan("PRIMARY");
    // The second request, arriving while the first is still waiting. It must not bring the stored,
    // empty area back.
    controller.ShowRouteText(false);
    notice.hide();
    // With the notice hidden, the next waiting dialog gets its turn.
    windows.showNextModal();
    Gui::SettingsDialog& settingsDialog = windows.getSettingsDialog();
    ASSERT_TRUE(settingsDialog.isVisible());
    settingsDialog.uplink();

    Tiles expected(kRows * kColumns, false);
    // Frankfurt and Paris both fall into row (50 + 80) / 20 = 6 and column (8 + 186) / 30 = 6. The
    // bit is (7 - 6) * 12 + 6 = 18, the seventh digit of the second group in the log text below.
    expected[tileBit(6, 6)] = true;
    EXPECT_EQ(settings.currentSettings().coverage, expected);
    EXPECT_TRUE(
        log.contains("SETTINGS CONFIRM button pressed, coverage tiles by rows of 12: 000000000000 "
                     "000000100000 000000000000"));
    std::string saved;
    EXPECT_TRUE(config.getString("Coverage", saved, "Internet"));
    // The area is saved as tile names, each followed by a comma, not as bits.
    EXPECT_EQ(saved, "26-6,");
}

}  // namespace
