#include "Zava/Zava_Main/GuiManagerBase.h"

// Dispatch flows. These operations are not carried out by this build yet.

void GuiManagerBase::startDispatch(const std::string& /*flightId*/) {
    notBuiltYet(__func__);
}

void GuiManagerBase::stopDispatch() {
    notBuiltYet(__func__);
}

void GuiManagerBase::dispatchToFpln(const std::string& /*flightPlanId*/) {
    notBuiltYet(__func__);
}

bool GuiManagerBase::checkAutoDispatchWindow(const std::string& /*etd*/, const std::string& /*eta*/) {
    notBuiltYet(__func__);
    return false;
}

void GuiManagerBase::handleAutoDispatchTimer() {
    notBuiltYet(__func__);
}

void GuiManagerBase::checkDispatcherSettingsReceived() {
    notBuiltYet(__func__);
}

void GuiManagerBase::handleProfileRename() {
    notBuiltYet(__func__);
}

void GuiManagerBase::processReceivedProfiles(const std::map<std::string, WeatherProfile>& /*profiles*/) {
    notBuiltYet(__func__);
}

void GuiManagerBase::applyReceivedProfile(const WeatherProfile& /*profile*/) {
    notBuiltYet(__func__);
}

void GuiManagerBase::showPreparedSettingsState() {
    notBuiltYet(__func__);
}

bool GuiManagerBase::takePendingPeriodicDialog() {
    notBuiltYet(__func__);
    return false;
}

bool GuiManagerBase::isPreparedSettingsCurrent(const WeatherProfile& /*profile*/, const WxDownloadValues& /*values*/) {
    notBuiltYet(__func__);
    return false;
}

void GuiManagerBase::sendProfileState(const WeatherProfile& /*profile*/, const std::string& /*code*/) {
    notBuiltYet(__func__);
}

void GuiManagerBase::acknowledgeSettings(bool /*accepted*/) {
    notBuiltYet(__func__);
}

void GuiManagerBase::resendSettingsState() {
    notBuiltYet(__func__);
}

void GuiManagerBase::dispatcherAssociateProfile(const zuz::com::AocProfileAssignment& /*assignment*/) {
    notBuiltYet(__func__);
}

void GuiManagerBase::dispatcherAssociateProfileToMany(const std::string& /*subType*/) {
    notBuiltYet(__func__);
}

void GuiManagerBase::dispatcherAssociateProfileToOne(const std::string& /*subType*/) {
    notBuiltYet(__func__);
}

void GuiManagerBase::uplinkDispatcher() {
    notBuiltYet(__func__);
}

void GuiManagerBase::findCurrentSettings(WeatherProfile& /*settings*/) {
    notBuiltYet(__func__);
}
