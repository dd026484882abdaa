#include "Zava/Zava_Main/GuiManagerBase.h"

#include "Zava/Map/MapManager.h"
#include "framework/config/ZavaXMLConfigManager.h"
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

void GuiManagerBase::CheckButtonPressed(int identifier, bool state) {
    if (identifier < 0 || identifier > 9) {
        throw LoggedException("Bad CheckButtonPressed identifier " + std::to_string(identifier), kButtons);
    }
    runCheckButton(identifier, state);
}

void GuiManagerBase::runCheckButton(int identifier, bool state) {
    // The map-layer buttons: what each logs, the layer commands for on and off, and the remembered key.
    struct LayerButton {
        const char* pressed;
        const char* released;
        unsigned on;
        unsigned off;
        const char* key;
    };
    static const std::array<LayerButton, 5> layerButtons = {{
        {"ARPT button pressed", "ARPT button released", 0, 1, "AirportsVisible"},
        {"Nav Aid button pressed", "Nav Aid button released", 2, 3, "NavAidsVisible"},
        {"Waypoint button pressed", "Waypoint button released", 4, 5, "WaypointsVisible"},
        {"PLAIN button pressed", "PLAIN button released", 0, 0, "MonoTerrain"},
        {"Lat Lon grid button pressed", "Lat Lon grid button released", 16, 17, "LatLonGridVisible"},
    }};
    switch (identifier) {
    case 0:
        ZUZ_LOG(zuz::LOG_INFO, kButtons, (state ? "Airport List button pressed" : "Airport List closed"));
        if (mWindowManager) {
            mWindowManager->setAirportListOpen(state && !mWindowManager->isAirportListOpen());
        }
        return;
    case 1:
        ZUZ_LOG(zuz::LOG_INFO, kButtons, (state ? "Vertical button pressed" : "Vertical button released"));
        if (mWindowManager) {
            mWindowManager->setVerticalProfileOpen(state && !mWindowManager->isVerticalProfileOpen());
        }
        return;
    case 2:
        if (mWindowManager) {
            mWindowManager->setFlightListsVisible(state && !mWindowManager->isFlightListsVisible());
        }
        return;
    case 3:
        ZUZ_LOG(zuz::LOG_ERROR, kButtons, "Dispatcher profile view not implemented!");
        return;
    case 9:
        notBuiltYet("centreOnOwnPosition");
        return;
    default:
        break;
    }
    const LayerButton& button = layerButtons.at(static_cast<std::size_t>(identifier - 4));
    ZUZ_LOG(zuz::LOG_INFO, kButtons, (state ? button.pressed : button.released));
    if (mMapManager) {
        if (identifier == 7) {
            mMapManager->setPlainMap(state);
        } else {
            mMapManager->setLayerState(state ? button.on : button.off);
        }
    }
    if (zuz::IZavaConfigManager* config = getAppConfigManager()) {
        config->setBool(button.key, state, "Display");
    }
}
