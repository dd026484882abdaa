#include "Zava/Zava_Main/GuiManagerBase.h"

// Saved flight plan, favourite airports and navigation data events. These operations are not carried out by this build yet.

std::string GuiManagerBase::latestFlightPlanPath() const {
    notBuiltYet(__func__);
    return {};
}

void GuiManagerBase::saveLatestFlightPlan(const TFlightPlanElements& /*plan*/) {
    notBuiltYet(__func__);
}

void GuiManagerBase::restoreSavedFlightPlan() {
    notBuiltYet(__func__);
}

void GuiManagerBase::restoreFavouriteAirports() {
    notBuiltYet(__func__);
}

void GuiManagerBase::addRouteFavourites(const TFlightPlanElements& /*plan*/) {
    notBuiltYet(__func__);
}

void GuiManagerBase::initAiracAndSavedPlan() {
    notBuiltYet(__func__);
}

void GuiManagerBase::postAiracEvent(const std::string& /*name*/, const std::string& /*text*/) {
    notBuiltYet(__func__);
}

void GuiManagerBase::postPendingAiracEvent() {
    notBuiltYet(__func__);
}

void GuiManagerBase::confirmAiracDownload() {
    notBuiltYet(__func__);
}

void GuiManagerBase::checkAiracCycleOfPlan(const TFlightPlanElements& /*plan*/) {
    notBuiltYet(__func__);
}

std::string GuiManagerBase::routeKey(const TFlightPlanElements& /*plan*/) {
    notBuiltYet(__func__);
    return {};
}
