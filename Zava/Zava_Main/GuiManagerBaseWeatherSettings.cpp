#include "Zava/Zava_Main/GuiManagerBase.h"

// Weather settings confirmation, download start and tile selection. These operations are not carried out by this build yet.

void GuiManagerBase::confirmSettings() {
    notBuiltYet(__func__);
}

void GuiManagerBase::confirmUplink() {
    notBuiltYet(__func__);
}

void GuiManagerBase::cancelTiles(bool /*answer*/) {
    notBuiltYet(__func__);
}

void GuiManagerBase::DownloadWeatherData() {
    notBuiltYet(__func__);
}

bool GuiManagerBase::isLargeDownloadOverAcars() {
    notBuiltYet(__func__);
    return false;
}

bool GuiManagerBase::autoTileSelection(const std::string& /*flightPlanId*/) {
    notBuiltYet(__func__);
    return false;
}

void GuiManagerBase::selectTilesForActivePlan(const std::string& /*flightPlanId*/) {
    notBuiltYet(__func__);
}

void GuiManagerBase::logSettingsConfirm() {
    notBuiltYet(__func__);
}
