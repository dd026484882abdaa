#include "Zava/Zava_Main/GuiManagerBase.h"

#include "Zava/Graphics/GUI/Components/ButtonDialog.h"
#include "Zava/Zava_Main/Services.h"
#include "Zava/Zava_Main/ZavaViewMain.h"
#include "Zava/Zava_Main/interfaces/ApplicationMode.h"
#include "Zava/Zava_Main/interfaces/UsageEventTracker.h"
#include "framework/logger/Logger.h"
#include "screens/map/ZavaWindowManager.h"
#include "screens/standins/AidSelectionWindow.h"

#include <algorithm>
#include <sstream>

// Weather settings confirmation, download start and tile selection. Operations that call notBuiltYet
// are not carried out by this build yet.

namespace {

const zuz::ModuleId kSettings = zuz::moduleId("CORE");

/// Above this estimate a download over the ACARS link asks first.
constexpr int kLargeAcarsDownloadBytes = 524288;

}  // namespace

void GuiManagerBase::confirmSettings() {
    logSettingsConfirm();
    wxDownloadSettings.save();
    if (mViewMain) {
        mViewMain->readDownloadSettings();
        mViewMain->startDownloader();
    }
    autoTileSelectionDone = false;
    if (wxDownloadSettings.currentSettings().connectionType != "ACARS" || isSecondStateFlagSet()) {
        applyConnectionTypeFromSettings();
        if (isLargeDownloadOverAcars()) {
            if (mWindowManager) {
                mWindowManager->getLargeDownloadDialog().show();
            }
        } else {
            DownloadWeatherData();
            onStartupWindowClosed();
        }
        return;
    }
    // The download waits until the crew has picked the aircraft interface device.
    if (mWindowManager) {
        mWindowManager->getAidSelectionWindow().show();
    }
    downloadAfterAidSelection = true;
}

void GuiManagerBase::confirmUplink() {
    ZUZ_LOG(zuz::LOG_INFO, kSettings, "UPLINK CONFIRM pressed");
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
    ZUZ_LOG(zuz::LOG_INFO, kSettings, "CANCEL TILES button pressed");
    onStartupWindowClosed();
    if (!isDispatcherMode() && answer) {
        WeatherProfile current;
        findCurrentSettings(current);
        sendProfileState(current, "6");
    }
}

void GuiManagerBase::DownloadWeatherData() {
    ZUZ_LOG(zuz::LOG_INFO, kSettings, "DOWNLOAD initiated");
    if (mViewMain) {
        mViewMain->readDownloadSettings();
    }
    const std::vector<WxProductChoice>& products = wxDownloadSettings.currentSettings().products;
    const bool anySelected =
        std::any_of(products.begin(), products.end(), [](const WxProductChoice& choice) { return choice.enabled; });
    if (anySelected) {
        UsageEventTracker::getInstance().trackEvent(UsageEventTracker::UPLINK);
        if (mViewMain) {
            mViewMain->downloadWeather(false);
        }
        return;
    }
    if (!isDispatcherMode() && downloadRequestedByUser) {
        WeatherProfile current;
        findCurrentSettings(current);
        if (!current.profileId.empty()) {
            sendProfileState(current, "1");
        }
        downloadRequestedByUser = false;
    }
}

bool GuiManagerBase::isLargeDownloadOverAcars() {
    const Services* services = Services::existingInstance();
    return services != nullptr && services->isAcarsAdapter() && expectedDownloadSize > kLargeAcarsDownloadBytes;
}

bool GuiManagerBase::autoTileSelection(const std::string& /*flightPlanId*/) {
    notBuiltYet(__func__);
    return false;
}

void GuiManagerBase::selectTilesForActivePlan(const std::string& /*flightPlanId*/) {
    notBuiltYet(__func__);
}

void GuiManagerBase::logSettingsConfirm() {
    const std::vector<bool>& coverage = wxDownloadSettings.currentSettings().coverage;
    std::ostringstream text;
    text << "SETTINGS CONFIRM button pressed\n";
    for (int bit = 0; bit < WxDownloadSettings::coverageTileCount; ++bit) {
        const bool on = static_cast<std::size_t>(bit) < coverage.size() && coverage[static_cast<std::size_t>(bit)];
        text << (on ? "1" : "0") << "  ";
        if ((bit + 1) % WxDownloadSettings::coverageColumns == 0) {
            text << "\n";
        }
    }
    ZUZ_LOG(zuz::LOG_INFO, kSettings, text.str());
}
