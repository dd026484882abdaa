#include "Zava/Zava_Main/GuiManagerBase.h"

// Map-screen buttons, own-position following, data events and status texts. These operations are not carried out by this build yet.

void GuiManagerBase::tryUpdateLocation() {
    notBuiltYet(__func__);
}

void GuiManagerBase::tryPerformDataEvent() {
    notBuiltYet(__func__);
}

void GuiManagerBase::notifyAirportWxListProductChanged() {
    notBuiltYet(__func__);
}

void GuiManagerBase::notifyVerticalProfileProductChanged() {
    notBuiltYet(__func__);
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
