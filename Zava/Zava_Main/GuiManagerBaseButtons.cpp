#include "Zava/Zava_Main/GuiManagerBase.h"

#include "framework/exceptions/LoggedException.h"
#include "framework/logger/Logger.h"
#include "screens/map/ZavaWindowManager.h"

#include <array>
#include <string>

// Button dispatch. Operations that call notBuiltYet are not carried out by this build yet.

namespace {

const zuz::ModuleId kButtons = zuz::moduleId("CORE");

}  // namespace

void GuiManagerBase::ButtonStateChanged(int /*productId*/, bool /*on*/) {
    notBuiltYet(__func__);
}

void GuiManagerBase::ButtonPressed(int identifier) {
    using Action = void (*)(GuiManagerBase&);
    // Identifiers 12 and 23 are not assigned and are rejected like identifiers outside the table.
    static const std::array<Action, 25> actions = {
        [](GuiManagerBase& self) {
            self.acknowledgeSettings(true);
            self.confirmSettings();
            if (self.takePendingPeriodicDialog()) {
                self.showPreparedSettingsState();
            }
        },
        [](GuiManagerBase& self) {
            self.cancelTiles(false);
            if (self.takePendingPeriodicDialog()) {
                self.showPreparedSettingsState();
            }
        },
        [](GuiManagerBase& self) {
            self.acknowledgeSettings(false);
            self.confirmSettings();
        },
        [](GuiManagerBase& self) { self.cancelTiles(true); },
        [](GuiManagerBase& self) {
            self.acknowledgeSettings(true);
            self.confirmSettings();
        },
        [](GuiManagerBase& self) { self.confirmUplink(); },
        [](GuiManagerBase& self) { self.uplinkDispatcher(); },
        [](GuiManagerBase& self) { self.dispatcherAssociateProfileToOne("once"); },
        [](GuiManagerBase& self) { self.dispatcherAssociateProfileToOne("periodic"); },
        [](GuiManagerBase& self) { self.dispatcherAssociateProfileToMany("once"); },
        [](GuiManagerBase& self) { self.dispatcherAssociateProfileToMany("periodic"); },
        [](GuiManagerBase& self) { self.confirmAiracDownload(); },
        nullptr,
        [](GuiManagerBase& self) { self.notBuiltYet("requestFlightPlan"); },
        [](GuiManagerBase& self) { self.requestRunning = false; },
        [](GuiManagerBase& self) { self.notBuiltYet("requestPdfBriefing"); },
        [](GuiManagerBase& self) { self.ShowManual(); },
        [](GuiManagerBase& /*self*/) { ZUZ_LOG(zuz::LOG_INFO, kButtons, "Google analytics enabled."); },
        [](GuiManagerBase& /*self*/) { ZUZ_LOG(zuz::LOG_INFO, kButtons, "Google analytics disabled."); },
        [](GuiManagerBase& self) {
            if (self.mWindowManager) {
                self.mWindowManager->relayoutKeepingPanels();
            }
        },
        [](GuiManagerBase& self) { self.notBuiltYet("signIn"); },
        [](GuiManagerBase& /*self*/) {},
        [](GuiManagerBase& self) { self.notBuiltYet("openForgottenPasswordPage"); },
        nullptr,
        [](GuiManagerBase& self) { self.notBuiltYet("signOut"); },
    };
    if (identifier < 0 || identifier >= static_cast<int>(actions.size()) ||
        actions[static_cast<std::size_t>(identifier)] == nullptr) {
        throw LoggedException("Bad ButtonPressed identifier " + std::to_string(identifier), kButtons);
    }
    actions[static_cast<std::size_t>(identifier)](*this);
}

void GuiManagerBase::CheckButtonPressed(int /*identifier*/, bool /*state*/) {
    notBuiltYet(__func__);
}

void GuiManagerBase::runCheckButton(int /*identifier*/, bool /*state*/) {
    notBuiltYet(__func__);
}
