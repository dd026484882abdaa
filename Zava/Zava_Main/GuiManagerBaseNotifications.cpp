#include "Zava/Zava_Main/GuiManagerBase.h"

#include "Zava/Zava_Main/FlightManager.h"
#include "Zava/Zava_Main/interfaces/ApplicationMode.h"

// Service notifications and the start-up window arbitration. Operations that call notBuiltYet are
// not carried out by this build yet.

void GuiManagerBase::ShowNotification(const Gui::NotificationData& /*notification*/) {
    notBuiltYet(__func__);
}

void GuiManagerBase::ShowNotificationText(const std::string& /*title*/, const std::string& /*text*/, const std::string& /*icon*/) {
    notBuiltYet(__func__);
}

void GuiManagerBase::HideNotification(const std::string& /*title*/, const std::string& /*text*/) {
    notBuiltYet(__func__);
}

void GuiManagerBase::OnCustomizationReceived() {
    notBuiltYet(__func__);
}

bool GuiManagerBase::claimAidSelection() {
    notBuiltYet(__func__);
    return false;
}

bool GuiManagerBase::claimWxSettings() {
    notBuiltYet(__func__);
    return false;
}

void GuiManagerBase::onStartupWindowClosed() {
    notBuiltYet(__func__);
}

bool GuiManagerBase::checkDelegate(const void* /*delegate*/, const std::string& /*prefix*/) const {
    notBuiltYet(__func__);
    return false;
}

bool GuiManagerBase::checkServices(const void* /*services*/, const std::string& /*prefix*/) const {
    notBuiltYet(__func__);
    return false;
}

void GuiManagerBase::onConnectionEvent(const std::string& /*name*/, const std::string& /*text*/) {
    notBuiltYet(__func__);
}

void GuiManagerBase::onCustomizationChanged(const std::string& /*name*/, const std::string& /*text*/) {
    notBuiltYet(__func__);
}

void GuiManagerBase::onCustomizationNotAvailable(const std::string& /*name*/, const std::string& /*text*/) {
    notBuiltYet(__func__);
}

void GuiManagerBase::onBriefingReceived(const std::string& /*name*/, const std::string& /*text*/) {
    notBuiltYet(__func__);
}

void GuiManagerBase::onBriefingFiles(const std::string& /*name*/, const std::string& /*text*/) {
    notBuiltYet(__func__);
}

void GuiManagerBase::onAiracEvent(const std::string& /*name*/, const std::string& /*text*/) {
    notBuiltYet(__func__);
}

void GuiManagerBase::onFlightPlanChange(const std::string& text) {
    if (!isDispatcherMode()) {
        if (text == "PRIMARY") {
            flightPlanStorageChanged = true;
            activeFlightPlanChanged = true;
            activeFlightPlanNameChanged = true;
        }
        return;
    }
    if (flightManager && text == flightManager->getSelectedFlight()) {
        activeFlightPlanChanged = true;
        activeFlightPlanNameChanged = false;
    }
}

void GuiManagerBase::showAidDeviceList(const std::vector<std::string>& /*devices*/) {
    notBuiltYet(__func__);
}

void GuiManagerBase::onAidDeviceSelected(const std::string& /*device*/) {
    notBuiltYet(__func__);
}
