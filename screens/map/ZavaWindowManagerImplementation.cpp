/*
 * Connects the application's windows to their collaborators and gives the message dialogs their
 * words, buttons and actions. The constructor passes two collaborators on to the windows that need
 * them; initialize, called later, stores the rest, sets up the menus and dialogs, and brings up
 * the first windows. Button presses leave through the application delegate or through callbacks
 * stored in this object. The button actions hold references to the dialogs or to this object, so
 * it must stay at one address while they can run.
 */
#include "screens/map/ZavaWindowManagerImplementation.h"

#include "Zava/Graphics/GUI/Components/ButtonStylePresets.h"
#include "Zava/Zava_Main/ApplicationGlobals.h"
#include "Zava/Zava_Main/ZavaViewMain.h"
#include "Zava/Zava_Main/interfaces/ApplicationDelegate.h"
#include "framework/exceptions/LoggedException.h"
#include "platform/settings/AgreementRecord.h"
#include "framework/logger/LogModules.h"

namespace Gui {

namespace {

using zuz::modules::DRAW;

// Shared by the large download and the large uplink dialog, so a change of wording shows in both.
const std::string LARGE_DOWNLOAD_TEXT =
    "Amount of data to download exceeds 512 kB.\nIt may take a lot of time to uplink.\nConsider deselecting tiles or "
    "products.";

/// The delegate's operation, skipped when there is no delegate (as at shutdown).
void tellDelegate(const std::function<void(ApplicationDelegate&)>& call) {
    if (ApplicationDelegate* delegate = ApplicationDelegate::getInstance()) {
        call(*delegate);
    }
}

// The press is reported first and the dialog hides after it; without a delegate the dialog still
// hides. The dialog is captured by reference, which holds because the action is given to a button
// of that same dialog.
std::function<void()> pressAndHide(ButtonDialog& dialog, int identifier) {
    return [&dialog, identifier] {
        tellDelegate([identifier](ApplicationDelegate& delegate) { delegate.ButtonPressed(identifier); });
        dialog.hide();
    };
}

// For answers that need no report: the delegate hears nothing of them.
std::function<void()> hideOnly(ButtonDialog& dialog) {
    return [&dialog] { dialog.hide(); };
}

/// A dialog of one text and a single "OK".
void setUpNotice(ButtonDialog& dialog, const std::string& title, const std::string& message) {
    dialog.setTitleAndMessage(title, message);
    dialog.addButton("OK", hideOnly(dialog), makeMainButtonStyle());
}

}  // namespace

// Four windows share the one dispatcher controller. Neither pointer is checked here, and C++
// builds the members in the order of their declaration, whatever the order of this list.
ZavaWindowManager::Implementation::Implementation(VerticalProfileManager* profileManager,
                                                  DispatcherController* dispatcherController)
    : verticalProfile(profileManager),
      sendWeatherToMany(dispatcherController),
      sendWeatherToOne(dispatcherController),
      dispatcherProfiles(dispatcherController),
      dispatcherWeather(dispatcherController) {}

void ZavaWindowManager::Implementation::initialize(ZavaWindowManager* owner, MapManager* map, ZavaViewMain* view,
                                                   GuiManagerBase* guiController) {
    // Checked before anything is stored, so a refused call leaves the object as it was. The
    // controller is not checked: it may be null, and the download button tests for that.
    if (owner == nullptr || map == nullptr || view == nullptr) {
        throw LoggedException("ZavaWindowManager::Implementation: wrong initialization.", DRAW);
    }
    manager = owner;
    mapManager = map;
    mainView = view;
    controller = guiController;
    // The default captures the plain view pointer, so the view has to live as long as the query
    // can be asked.
    if (!airacUpdateQuery) {
        airacUpdateQuery = [view] { return view->isNewAiracDataPending(); };
    }
    floatingWindows.getMetarFloatingWindow().setSignedInQuery([view] { return view->isSignedIn(); });
    mapWindow.setMapManager(map);
    menuBar.setUp();
    productMenu.rebuild();
    setupMessageDialogs();
    // Both members are looked up when the agreement is accepted, not now, so they may still be set
    // or replaced after this call. The record is written before the callback runs.
    agreementWindow.setStoreAcceptance([this] {
        if (settingsStore != nullptr) {
            storeAgreementAccepted(*settingsStore);
        }
        if (agreementAccepted) {
            agreementAccepted();
        }
    });
    agreementWindow.setFullscreenAction([owner](bool fullscreen) { owner->setFullscreen(fullscreen); });
    // The store is read here, once, so it has to be set before initialize for an earlier
    // acceptance to count.
    const AgreementCheck agreement = settingsStore != nullptr ? checkAgreement(*settingsStore) : AgreementCheck{};
    if (!agreement.accepted) {
        // Asked again because the record did not read, not because the agreement changed: the file is named.
        agreementWindow.setUnreadableRecord(agreement.unreadableRecord);
        agreementWindow.show();
    }
    startupWarning.show();
    // Both panels start closed without a slide, before the first user input can reach them.
    airportList.closeImmediately();
    verticalProfile.closeImmediately();
    verticalProfile.setTabEnabled(getCustomizationBool("flightplan.enabled"));
    airportList.setHandleVisible(getCustomizationBool("airport_list.enabled"));
    // The same action serves both dialogs: showing either one turns the flight selection mode on,
    // hiding it turns the mode off.
    const auto selectFlights = [owner](bool selecting) { owner->setFlightSelectionMode(selecting); };
    dispatcherProfiles.setVisibilityCallback(selectFlights);
    sendWeatherToMany.setVisibilityCallback(selectFlights);
}

// The numbers given to pressAndHide reach the delegate's ButtonPressed unchanged, so a number may
// change only together with the delegate's handling of it.
void ZavaWindowManager::Implementation::setupMessageDialogs() {
    // The application mode is read at this moment; the dialog is set up for the mode that holds
    // during initialisation.
    clearRouteDialog.setup(!isPilotMode());

    uplinkConfirmDialog.setTitleAndMessage("", "Are you sure you want to uplink weather?");
    uplinkConfirmDialog.addButton("No", hideOnly(uplinkConfirmDialog), makeButtonStyle());
    uplinkConfirmDialog.addButton("Yes", pressAndHide(uplinkConfirmDialog, 5), makeMainButtonStyle());

    newAiracDialog.setTitleAndMessage(
        "", "New AIRAC data available.\nDo you want to download current navigation database?");
    newAiracDialog.addButton("No", hideOnly(newAiracDialog), makeButtonStyle());
    newAiracDialog.addButton("Yes", pressAndHide(newAiracDialog, 11), makeMainButtonStyle());

    usageStatisticsDialog.setTitleAndMessage("",
                                             "Velmora would like to collect usage statistics \nthat we use to make "
                                             "this product better. \nIs it okay to collect, store and send this "
                                             "data ? ");
    // Both answers are reported, 18 for a refusal and 17 for consent, unlike the questions above,
    // where "No" only hides the dialog.
    usageStatisticsDialog.addButton("Decline", pressAndHide(usageStatisticsDialog, 18), makeButtonStyle());
    usageStatisticsDialog.addButton("Accept", pressAndHide(usageStatisticsDialog, 17), makeMainButtonStyle());

    setUpNotice(airacSwitchedDialog, "", "AIRAC database was switched");
    // As many lines as the offer it replaces, so that its button row does not move under the crew's pointer.
    setUpNotice(airacUpToDateDialog, "", "Navigation data is up to date.\nThe AIRAC data offered came in meanwhile.");
    setUpNotice(airacUnavailableDialog, "", "AIRAC cycle corresponding to the loaded flight plan is unavailable");

    largeDownloadDialog.setTitleAndMessage("Large download", LARGE_DOWNLOAD_TEXT);
    largeDownloadDialog.addButton(
        "Back",
        [this] {
            // Hidden before the delegate is called, so whatever the call shows comes up with this
            // dialog already gone.
            largeDownloadDialog.hide();
            tellDelegate([](ApplicationDelegate& delegate) { delegate.ShowRouteText(false); });
        },
        makeButtonStyle());
    largeDownloadDialog.addButton(
        "Download",
        [this] {
            largeDownloadDialog.hide();
            tellDelegate([](ApplicationDelegate& delegate) { delegate.DownloadWeatherData(); });
            // Moves the start-up sequence on after the download was requested. It needs both a
            // controller and an installed action; the uplink dialog below requests the same
            // download without this step.
            if (controller != nullptr && startupWindowClosed) {
                startupWindowClosed();
            }
        },
        makeMainButtonStyle());

    largeUplinkDialog.setTitleAndMessage("Large download", LARGE_DOWNLOAD_TEXT);
    largeUplinkDialog.addButton("Cancel", hideOnly(largeUplinkDialog), makeButtonStyle());
    largeUplinkDialog.addButton(
        "Download",
        [this] {
            largeUplinkDialog.hide();
            tellDelegate([](ApplicationDelegate& delegate) { delegate.DownloadWeatherData(); });
        },
        makeMainButtonStyle());

    // The controller gives it its title and text before each showing.
    dispatchModeDialog.addButton("OK", hideOnly(dispatchModeDialog), makeMainButtonStyle());
    setUpNotice(actionNeededDialog, "Action Needed", "Please notify the EFB user(s) about the new update.");
    // Gets no button, so the user has nothing to press it away with.
    shutdownDialog.setTitleAndMessage("", "Application shutting down...");
    setUpNotice(noFlightDataDialog, "No data assigned for flight", "Please check with dispatcher about it.");

    signOutDialog.setTitleAndMessage("Sign Out",
                                     "You will not be able to retrieve data\n from server after you sign out.");
    signOutDialog.addButton("Cancel", hideOnly(signOutDialog), makeButtonStyle());
    signOutDialog.addButton("Sign Out", pressAndHide(signOutDialog, 24), makeMainButtonStyle());
}

// The layout gives each dialog in this list its button size, so a new dialog with buttons has to
// be added here or it keeps its own size. The shutdown dialog is absent because it has no button.
// The pointers lead to members and are valid as long as this object.
std::vector<ButtonDialog*> ZavaWindowManager::Implementation::buttonDialogs() {
    return {&clearRouteDialog,       &uplinkConfirmDialog,       &newAiracDialog,      &airacSwitchedDialog,
            &airacUpToDateDialog,    &airacUnavailableDialog,    &usageStatisticsDialog, &largeDownloadDialog,
            &largeUplinkDialog,      &dispatchModeDialog,        &actionNeededDialog,  &signOutDialog,
            &noFlightDataDialog,     &customizationUpdated,      &customizationNotAvailable, &profileRenamedDialog};
}

}  // namespace Gui
