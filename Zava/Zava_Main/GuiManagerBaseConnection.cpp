/*
 * Chooses the transport to the ground service, switches to it and keeps the settings, windows and
 * messages in step. Events and start-up go through pickAndSetConnectionType, which derives the
 * transport from the enabled features and flags, while applyConnectionTypeFromSettings derives it
 * from the stored name. Both end in switchCommunicationManager, which does nothing if the adapter
 * is already the wanted one and updates the settings only after a successful switch. The event
 * text and its flag are shared with other code under dispatchStateMutex.
 */
#include "Zava/Zava_Main/GuiManagerBase.h"

#include "Zava/Graphics/GUI/Components/ButtonDialog.h"
#include "Zava/Zava_Main/ConnectionServices.h"
#include "Zava/Zava_Main/ConnectionType.h"
#include "framework/config/AirbusClass2Settings.h"
#include "framework/config/ZavaXMLConfigManager.h"
#include "framework/logger/LogModules.h"
#include "framework/logger/Logger.h"
#include "framework/platform/ConfigurationError.h"
#include "framework/notifications/INotificationManager.h"
#include "screens/map/ZavaWindowManager.h"
#include "screens/startup/ConnectionWindow.h"
#include "screens/uplink/SettingsDialog.h"

#include <mutex>
#include <stdexcept>

// Connection management: which transport reaches the ground service, and what the crew is told
// when it changes.

namespace {

using zuz::modules::CORE;

// These numbers are handed to setComAdapterType and compared with getComAdapterType, so they must
// match the adapter's own numbering.
constexpr int kBroadband = 0;
constexpr int kAcars = 1;
constexpr int kAircraftCom = 2;

const char* const kTerminatedRequests = "\nAll pending uplink requests were terminated";

bool isAircraftLink(int type) {
    return type == kAcars || type == kAircraftCom;
}

/// The link event text that means "connected", from "AppState.xml".
std::string connectedEventValue() {
    return AirbusClass2Settings(getAppConfigManager()).getConnectedEventValue();
}

}  // namespace

// With the ACARS feature enabled, the Class 2 connection wins over the second state flag; with the
// feature off, or neither of them set, the result is broadband. For example, if both are set, the
// type is 2. The steps after the switch run even if the transport did not change.
void GuiManagerBase::pickAndSetConnectionType() {
    IConnectionServices& link = connectionServices();
    int type = kBroadband;
    if (link.isAcarsFeatureEnabled()) {
        if (isAirbusClass2ConnectionEnabled()) {
            type = kAircraftCom;
        } else if (isSecondStateFlagSet()) {
            type = kAcars;
        }
    }
    switchCommunicationManager(type);

    if (mWindowManager) {
        mWindowManager->getSettingsDialog().refreshConnectionTypes();
    } else {
        ZUZ_LOG(zuz::LOG_ERROR, CORE, "mWindowManager us nullptr in pickAndSetConnectionType");
    }
    // Asks the link itself and not the chosen type, because the switch may have failed. What
    // follows then fits the adapter that is really in use.
    if (!link.isAcarsAdapter()) {
        return;
    }
    // Over ACARS nothing is downloaded until the crew chooses tiles and products again.
    if (mWindowManager) {
        mWindowManager->getNewAiracDialog().hide();
    }
    wxDownloadSettings.clearAll();
    wxDownloadSettings.save();
    expectedDownloadSize = 0;
    if (!downloadAfterAidSelection) {
        return;
    }
    // Lowered before either way out, so the postponed download is taken up once and not again at
    // the next connection change.
    downloadAfterAidSelection = false;
    if (isLargeDownloadOverAcars()) {
        if (mWindowManager) {
            mWindowManager->getLargeDownloadDialog().show();
        }
        // With a large download the method stops at the question: neither the download nor
        // onStartupWindowClosed is run from here.
        return;
    }
    DownloadWeatherData();
    onStartupWindowClosed();
}

// Does nothing unless a changed preference is waiting. The lock covers only the copying of the
// text and the clearing of the flag, so it is not held during the slower switch.
void GuiManagerBase::handleConnectionEvent() {
    std::string text;
    {
        // Taken and cleared together, so an event arriving while this one is handled is kept for the next frame.
        const std::lock_guard lock(dispatchStateMutex);
        if (!connectionPreferenceChanged) {
            return;
        }
        text = connectionPreferenceText;
        connectionPreferenceChanged = false;
    }
    // Only the stored name comes from the event. The switch that follows decides by the link's
    // features and flags and, if it succeeds, overwrites this name.
    wxDownloadSettings.currentSettings().connectionType =
        connectionTypeById(text == connectedEventValue() ? kAircraftCom : kBroadband).name;
    pickAndSetConnectionType();
}

void GuiManagerBase::switchCommunicationManager(int connectionType) {
    IConnectionServices& link = connectionServices();
    // Read before the switch, because the messages below need to know which link was left.
    const int old = link.getComAdapterType();
    if (connectionType == old) {
        return;
    }
    const ConnectionType& target = connectionTypeById(connectionType);
    bool switched = false;
    std::string reason;
    try {
        switched = link.setComAdapterType(connectionType);
    } catch (const std::runtime_error&) {
        // The refusal of a transport this build cannot use is one more failed switch.
        switched = false;
    } catch (const zuz::ConfigurationError& error) {
        // The crew cannot mend the file, but can tell support which one it is.
        ZUZ_LOG(zuz::LOG_ERROR, CORE, "Switch of the communication adapter failed: " << error.what());
        reason = "\nThe configuration in " + error.fileName() + " is damaged.";
    } catch (const zuz::BaseException& error) {
        ZUZ_LOG(zuz::LOG_ERROR, CORE, "Switch of the communication adapter failed: " << error.what());
    }
    // A refusal by return value and the caught exceptions meet here. The crew is told, and the
    // window and the stored connection type stay as they were.
    if (!switched) {
        ZUZ_LOG(zuz::LOG_DEBG, CORE, "Communication manager was not switched");
        ShowNotificationText("Error", "Switch to " + target.name + " unsuccessful" + reason, "Misc/AlertCircle.png");
        return;
    }
    // Leaving and entering are reported separately. From 1 to 0 only this message appears, from 0
    // to 2 only the next one, and from 1 to 2 both in this order.
    if (isAircraftLink(old)) {
        ShowNotificationText(connectionTypeById(old).label + " disconnected",
                             "Connection set to " + connectionTypeById(kBroadband).name + kTerminatedRequests,
                             "Misc/AlertCircle.png");
        if (isSecondStateFlagSet()) {
            disconnectAid();
        }
    }
    if (isAircraftLink(connectionType)) {
        ShowNotificationText(target.label + " connected", "Connection set to " + target.name + kTerminatedRequests,
                             "Misc/Checkmark.png");
    }
    showConnectionWindowFor(connectionType);
    // Changes only the current settings in memory; this method does not save them.
    wxDownloadSettings.currentSettings().connectionType = target.name;
    if (!link.isAcarsAdapter()) {
        postPendingAiracEvent();
    }
}

// A name that matches neither aircraft link, an empty one included, leads to broadband.
void GuiManagerBase::applyConnectionTypeFromSettings() {
    const std::string& name = wxDownloadSettings.currentSettings().connectionType;
    if (name == connectionTypeById(kAcars).name) {
        switchCommunicationManager(kAcars);
    } else if (name == connectionTypeById(kAircraftCom).name) {
        switchCommunicationManager(kAircraftCom);
    } else {
        switchCommunicationManager(kBroadband);
    }
}

bool GuiManagerBase::isAirbusClass2ConnectionEnabled() {
    std::string value;
    // The lookup has to come first because it fills value. A missing entry or a text other than
    // exactly "1" counts as disabled.
    return connectionServices().findStartupValue("airbusClass2Connection", value) && value == "1";
}

void GuiManagerBase::showConnectionWindowFor(int connectionType) {
    if (!mWindowManager) {
        return;
    }
    Gui::ConnectionWindow& window = mWindowManager->getConnectionWindow();
    if (isAircraftLink(connectionType)) {
        window.setText(connectionType == kAcars ? "AID" : "A/C COM");
        window.show();
    } else {
        window.hide();
    }
}

// Only sends a notification with an empty value; the link itself is not touched here.
void GuiManagerBase::disconnectAid() {
    zuz::INotificationManager* notifications = environment.notifications ? environment.notifications() : nullptr;
    if (notifications == nullptr) {
        ZUZ_LOG(zuz::LOG_ERROR, CORE, "notifications are nullptr in disconnectAid");
        return;
    }
    notifications->notify("UTAS: device selected", "");
}

// Simulates a change of link by sending the opposite of the present state. With adapter type 2 in
// use, "CLASS2" sends "0", otherwise "1". Arguments other than the two names are ignored.
void GuiManagerBase::debugWindowToggleConnection(const std::string& argument) {
    if (argument == "AID") {
        aidRelay.pushState(!isSecondStateFlagSet());
        return;
    }
    if (argument != "CLASS2") {
        return;
    }
    zuz::INotificationManager* notifications = environment.notifications ? environment.notifications() : nullptr;
    if (notifications == nullptr) {
        ZUZ_LOG(zuz::LOG_ERROR, CORE, "notifications is nullptr in debugWindowToggleConnection");
        return;
    }
    notifications->notify("airbusClass2Connection",
                          connectionServices().getComAdapterType() == kAircraftCom ? "0" : "1");
}
