/*
 * Takes the crew's weather choices from confirmation to download: settings are saved and re-read,
 * then the download starts, waits on a size question, or waits until a device is picked.
 * DownloadWeatherData is the common end of the confirm and uplink paths, and re-reads the settings
 * itself before asking the view for weather. A separate path picks tiles along a flight plan's
 * route and hands them to the settings dialog. autoTileSelectionDone links the two: the tile path
 * sets it, and confirming or cancelling clears it. Steps that need a view, map or window manager
 * are skipped while that pointer is null.
 */
#include "Zava/Zava_Main/GuiManagerBase.h"

#include "Zava/Graphics/GUI/Components/ButtonDialog.h"
#include "Zava/Zava_Main/ConnectionServices.h"
#include "Zava/Zava_Main/ZavaViewMain.h"
#include "Zava/Zava_Main/interfaces/ApplicationMode.h"
#include "Zava/Zava_Main/interfaces/UsageEventTracker.h"
#include "framework/logger/LogModules.h"
#include "framework/logger/Logger.h"
#include "screens/map/ZavaWindowManager.h"
#include "screens/dialogs/AidSelectionWindow.h"
#include "screens/uplink/SettingsDialog.h"
#include "flightplan/geodesy/TileIds.h"
#include "flightplan/records/TFlightPlanElements.h"
#include "flightplan/storage/IFlightPlanStorage.h"
#include "flightplan/utils/FlightPlanUtils.h"

#include <algorithm>
#include <sstream>

// Weather settings confirmation, download start and tile selection.

namespace {

using zuz::modules::CORE;

/// Above this estimate a download over the ACARS link asks first.
constexpr int kLargeAcarsDownloadBytes = 524288;
/// Tiles are chosen this far either side of a newly activated route.
constexpr double kRouteCorridorHalfWidthNm = 200.0;
/// The index of the received-dialog flag "tilesPending" among the controller's three masks.
constexpr std::size_t kTilesPendingMask = 2;

}  // namespace

// Saves before readDownloadSettings() and startDownloader() run, so both act after the confirmed
// values have been stored.
void GuiManagerBase::confirmSettings() {
    logSettingsConfirm();
    wxDownloadSettings.save();
    readDownloadSettings();
    if (mViewMain) {
        mViewMain->startDownloader();
    }
    autoTileSelectionDone = false;
    // Only ACARS without the second state flag has to wait for a device; other connection types go
    // straight on, whatever the flag says.
    if (wxDownloadSettings.currentSettings().connectionType != "ACARS" || isSecondStateFlagSet()) {
        // Must precede the size check, which asks the connection services for the adapter in use
        // and does not look at the settings.
        applyConnectionTypeFromSettings();
        if (isLargeDownloadOverAcars()) {
            if (mWindowManager) {
                // Neither the download nor onStartupWindowClosed() runs on this branch.
                mWindowManager->getLargeDownloadDialog().show();
            }
        } else {
            DownloadWeatherData();
            onStartupWindowClosed();
        }
        // A dispatcher's single uplink is spent: the crew's own settings are in force again.
        wxDownloadSettings.setSelector(true);
        return;
    }
    // The download waits until the crew has picked the aircraft interface device.
    if (mWindowManager) {
        mWindowManager->getAidSelectionWindow().show();
    }
    downloadAfterAidSelection = true;
}

void GuiManagerBase::readDownloadSettings() {
    if (mViewMain) {
        mViewMain->readDownloadSettings();
    }
    if (mMapManager) {
        mMapManager->updateCoverageLayers();
    }
}

// Unlike confirmSettings(), this saves nothing and applies no connection type: the size check goes
// by the adapter already in place.
void GuiManagerBase::confirmUplink() {
    ZUZ_LOG(zuz::LOG_INFO, CORE, "UPLINK CONFIRM pressed");
    if (isLargeDownloadOverAcars()) {
        if (mWindowManager) {
            mWindowManager->getLargeUplinkDialog().show();
        }
        return;
    }
    DownloadWeatherData();
}

void GuiManagerBase::cancelTiles(bool answer) {
    autoTileSelectionDone = false;
    if (mViewMain) {
        mViewMain->startDownloader();
    }
    ZUZ_LOG(zuz::LOG_INFO, CORE, "CANCEL TILES button pressed");
    onStartupWindowClosed();
    // State "6" goes out only outside dispatcher mode and with a true answer; the steps above run
    // in either case.
    if (!isDispatcherMode() && answer) {
        WeatherProfile current;
        findCurrentSettings(current);
        sendProfileState(current, "6");
    }
}

// Asks the view for weather when at least one product is enabled or force is set. With neither, a
// pending user request outside dispatcher mode is answered with state "1" and cleared instead.
void GuiManagerBase::DownloadWeatherData() {
    ZUZ_LOG(zuz::LOG_INFO, CORE, "DOWNLOAD initiated");
    readDownloadSettings();
    // Held by reference, so that clearing force below changes the settings themselves and not a
    // copy.
    WxDownloadValues& values = wxDownloadSettings.currentSettings();
    const bool anySelected = std::any_of(values.products.begin(), values.products.end(),
                                         [](const WxProductChoice& choice) { return choice.enabled; });
    if (anySelected || values.force) {
        UsageEventTracker::getInstance().trackEvent(UsageEventTracker::UPLINK);
        if (mViewMain) {
            mViewMain->downloadWeather(false);
        }
        // A forced download is asked for once.
        values.force = false;
        return;
    }
    if (!isDispatcherMode() && downloadRequestedByUser) {
        WeatherProfile current;
        findCurrentSettings(current);
        // A profile whose id stayed empty gets no state message, yet the request is still cleared
        // below.
        if (!current.profileId.empty()) {
            sendProfileState(current, "1");
        }
        downloadRequestedByUser = false;
    }
}

// The limit itself still passes: an estimate of 524288 bytes does not ask, 524289 does. With any
// other adapter the size does not matter.
bool GuiManagerBase::isLargeDownloadOverAcars() {
    return connectionServices().isAcarsAdapter() && expectedDownloadSize > kLargeAcarsDownloadBytes;
}

// A missing storage or plan leaves autoTileSelectionDone as it was, while a failed corridor search
// sets it to false. Without a window manager the result can still be true, though no dialog
// receives the tiles.
bool GuiManagerBase::autoTileSelection(const std::string& flightPlanId) {
    if (mFlightPlanStorage == nullptr || !mFlightPlanStorage->hasFlightPlan(flightPlanId)) {
        ZUZ_LOG(zuz::LOG_WARN, CORE, "autoTileSelection - mFlightPlanStorage not set or flight plan not exist!");
        return false;
    }
    const TFlightPlanElements plan = mFlightPlanStorage->getFlightPlan(flightPlanId);
    const std::vector<LatLon> route = FlightPlanUtils::knownPositions(plan.waypoints);
    std::vector<std::string> tiles;
    autoTileSelectionDone = zuz::com::routeCorridorTileIds(route, tiles, kRouteCorridorHalfWidthNm);
    if (!autoTileSelectionDone) {
        return false;
    }
    if (mWindowManager) {
        mWindowManager->getSettingsDialog().selectTilesById(tiles);
    }
    return true;
}

void GuiManagerBase::selectTilesForActivePlan(const std::string& flightPlanId) {
    if (!autoTileSelection(flightPlanId)) {
        return;
    }
    // Reached only after a successful selection, so a plan without tiles never raises the flag. It
    // is raised even while there is no window manager.
    settingsDialogState.set(settingsDialogState.mask(kTilesPendingMask), true);
    if (mWindowManager) {
        Gui::SettingsDialog& dialog = mWindowManager->getSettingsDialog();
        dialog.setTargetFlightPlanId(flightPlanId);
        dialog.keepAreaOnNextShow();
    }
    ShowRouteText(false);
}

void GuiManagerBase::logSettingsConfirm() {
    const std::vector<bool>& coverage = wxDownloadSettings.currentSettings().coverage;
    // One line, so that the logger stamps it: the tiles as rows of twelve in index order.
    std::ostringstream text;
    text << "SETTINGS CONFIRM button pressed, coverage tiles by rows of " << WxDownloadSettings::coverageColumns << ":";
    for (int bit = 0; bit < WxDownloadSettings::coverageTileCount; ++bit) {
        if (bit % WxDownloadSettings::coverageColumns == 0) {
            text << ' ';
        }
        // Tiles past the end of coverage are logged as 0, so a short vector is not read out of
        // range. Thirteen entries, all true, give 111111111111 for the first row and a second row
        // that starts with 10.
        const bool on = static_cast<std::size_t>(bit) < coverage.size() && coverage[static_cast<std::size_t>(bit)];
        text << (on ? '1' : '0');
    }
    ZUZ_LOG(zuz::LOG_INFO, CORE, text.str());
}
