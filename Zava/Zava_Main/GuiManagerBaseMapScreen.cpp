#include "Zava/Zava_Main/GuiManagerBase.h"

#include "Zava/Map/MapManager.h"
#include "Zava/Map/Profile/VerticalProfileManager.h"
#include "Zava/Zava_Main/RelatedAirports.h"
#include "screens/map/ZavaWindowManager.h"
#include "framework/logger/Logger.h"

#include <mutex>

// Map-screen buttons, own-position following, data events and status texts. Operations that call
// notBuiltYet are not carried out by this build yet.

namespace {

const zuz::ModuleId kMapScreen = zuz::moduleId("CORE");

constexpr int kAirportWeather = 5;
constexpr int kAirportWxListFavourites = 4;

bool affectsVerticalProfile(int productId) {
    return productId == 7 || productId == 8 || productId == 9;
}

}  // namespace

void GuiManagerBase::onFocusLost() {
    // Looping playback must not run on while the user works in another window.
    if (mWindowManager) {
        mWindowManager->stopObservationsAnimation();
    }
}

void GuiManagerBase::tryUpdateLocation() {
    notBuiltYet(__func__);
}

void GuiManagerBase::tryPerformDataEvent() {
    if (!mMapManager) {
        ZUZ_LOG(zuz::LOG_ERROR, kMapScreen, "mMapManager is nullptr in tryPerformDataEvent");
        return;
    }
    bool airportWeather = false;
    bool profileProducts = false;
    {
        // Weather threads only insert ids; the map is touched here, on the GUI thread.
        const std::lock_guard lock(eventMutex);
        for (const int event : pendingMapEvents) {
            mMapManager->setAirportWxListProducts(static_cast<unsigned>(event));
        }
        pendingMapEvents.clear();
        for (const int productId : pendingProductEvents) {
            mMapManager->SetProductChange(static_cast<unsigned>(productId));
            airportWeather = airportWeather || productId == kAirportWeather;
            profileProducts = profileProducts || affectsVerticalProfile(productId);
        }
        pendingProductEvents.clear();
    }
    if (airportWeather) {
        notifyAirportWxListProductChanged();
    }
    if (profileProducts) {
        notifyVerticalProfileProductChanged();
    }
}

void GuiManagerBase::notifyAirportWxListProductChanged() {
    if (relatedAirports) {
        relatedAirports->refreshFavoriteAirports();
    }
    if (!mMapManager) {
        ZUZ_LOG(zuz::LOG_ERROR, kMapScreen, "mMapManager is nullptr in notifyAirportWxListProductChanged");
        return;
    }
    mMapManager->setAirportWxListProducts(kAirportWxListFavourites);
}

void GuiManagerBase::notifyVerticalProfileProductChanged() {
    if (!mVertProfileManager) {
        ZUZ_LOG(zuz::LOG_ERROR, kMapScreen, "mVertProfileManager is nullptr in notifyVerticalProfileProductChanged");
        return;
    }
    mVertProfileManager->resampleProducts();
}

void GuiManagerBase::notifyVerticalProfileFlightPlanChanged(const TFlightPlanElements& /*plan*/) {
    notBuiltYet(__func__);
}

void GuiManagerBase::updateFlightLevelSelectorProducts() {
    notBuiltYet(__func__);
}

void GuiManagerBase::updateRouteVisibility() {
    notBuiltYet(__func__);
}

void GuiManagerBase::resetStatusWindow() {
    notBuiltYet(__func__);
}

void GuiManagerBase::showDownloadProgress(float /*fraction*/) {
    notBuiltYet(__func__);
}

void GuiManagerBase::showStatusText(const std::string& /*text*/, bool /*sticky*/) {
    notBuiltYet(__func__);
}

void GuiManagerBase::showOrHideIssueTime(int /*productId*/, bool /*show*/) {
    notBuiltYet(__func__);
}

void GuiManagerBase::sendPreflightAircraftState(const TFlightPlanElements& /*plan*/) {
    notBuiltYet(__func__);
}

void GuiManagerBase::sendPrimaryAircraftState() {
    notBuiltYet(__func__);
}

std::string GuiManagerBase::todayDateText() {
    notBuiltYet(__func__);
    return {};
}

std::string GuiManagerBase::flightPlanEditTime(const std::string& /*text*/) {
    notBuiltYet(__func__);
    return {};
}

void GuiManagerBase::onSignInResult(bool /*signedIn*/) {
    notBuiltYet(__func__);
}

void GuiManagerBase::RefreshWindows() {
    notBuiltYet(__func__);
}

void GuiManagerBase::ShowRouteText(bool /*force*/) {
    notBuiltYet(__func__);
}

void GuiManagerBase::ShowStatusMessage(bool /*inputValid*/, const std::string& /*text*/) {
    notBuiltYet(__func__);
}

void GuiManagerBase::SetUserInfo(bool /*signedIn*/) {
    notBuiltYet(__func__);
}
