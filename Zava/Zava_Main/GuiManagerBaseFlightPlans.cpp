#include "Zava/Zava_Main/GuiManagerBase.h"

// Flight-plan operations. These operations are not carried out by this build yet.

bool GuiManagerBase::ConfirmFlightPlanFromFile(const std::string& /*path*/) {
    notBuiltYet(__func__);
    return false;
}

void GuiManagerBase::ClearRoute() {
    notBuiltYet(__func__);
}

void GuiManagerBase::OnFlightPlanStorageChange() {
    notBuiltYet(__func__);
}

void GuiManagerBase::OnActiveFPChange() {
    notBuiltYet(__func__);
}

bool GuiManagerBase::LoadFullIcaoFlightPlan(const std::string& /*message*/, int& /*errorCode*/, int& /*errorPosition*/) {
    notBuiltYet(__func__);
    return false;
}

bool GuiManagerBase::LoadIcaoFlightPlanRoute(const std::string& /*departure*/, const std::string& /*destination*/, const std::string& /*route*/, int& /*errorPart*/, int& /*errorCode*/, int& /*errorPosition*/) {
    notBuiltYet(__func__);
    return false;
}

void GuiManagerBase::GetManualFlightPlanFields(std::string& /*departure*/, std::string& /*destination*/, std::string& /*route*/) {
    notBuiltYet(__func__);
}

void GuiManagerBase::requestFlightPlanThread() {
    notBuiltYet(__func__);
}
