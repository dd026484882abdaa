/*
 * Gathers the application's windows and the state that the window manager's operations share into
 * one object, which keeps the many window headers out of the manager's own header. It comes to
 * life in two steps: the constructor builds the windows, and initialize connects them to the map,
 * the main view and the controller. The layout pass works directly on these members, reading some
 * windows' positions to place others, and uses the flags at the end to carry decisions from one
 * pass to the next.
 */
#pragma once

#include "Zava/Graphics/GUI/Components/BlackBoxWindow.h"
#include "Zava/Graphics/GUI/Components/ButtonDialog.h"
#include "Zava/Graphics/GUI/Components/DelayModalWindow.h"
#include "screens/airportlist/AirportListWindow.h"
#include "screens/dialogs/AboutDialog.h"
#include "screens/dialogs/CustomizationNotAvailableDialog.h"
#include "screens/dialogs/CustomizationUpdatedDialog.h"
#include "screens/agreement/WindowsEulaWindow.h"
#include "screens/map/DataRecencyWindow.h"
#include "screens/map/ExerciserActions.h"
#include "screens/map/FlightLevelSelector.h"
#include "screens/map/MapCenterButton.h"
#include "screens/map/MapWindow.h"
#include "screens/map/NotificationWindowManager.h"
#include "screens/map/StatusWindow.h"
#include "screens/map/TimeBar.h"
#include "screens/map/ZavaWindowManager.h"
#include "screens/dialogs/AidSelectionWindow.h"
#include "screens/map/AirbusToolbar.h"
#include "screens/dialogs/ClearRouteDialog.h"
#include "screens/startup/ConnectionWindow.h"
#include "screens/dialogs/CredentialDialog.h"
#include "screens/debug/DebugWindow.h"
#include "screens/uplink/DispatchedWindow.h"
#include "screens/uplink/DispatcherProfilesDialog.h"
#include "screens/uplink/DispatcherWeatherWindow.h"
#include "screens/flightlists/FlightListsContainer.h"
#include "screens/map/FloatingWindowsContainer.h"
#include "screens/menus/MenuBar.h"
#include "screens/menus/ProductMenu.h"
#include "screens/dialogs/LoadInProgressDialog.h"
#include "screens/dialogs/LoadRouteDialog.h"
#include "screens/dialogs/ManualFplDialog.h"
#include "screens/dialogs/PreflightDialog.h"
#include "screens/uplink/ProfileRenamedDialog.h"
#include "screens/uplink/ReceivedSettingsDialog.h"
#include "screens/uplink/SendWeatherToMany.h"
#include "screens/uplink/SendWeatherToOne.h"
#include "screens/uplink/SettingsDialog.h"
#include "screens/startup/StartupWarningDialog.h"
#include "screens/startup/UnsupportedResolutionWindow.h"
#include "screens/map/VerticalProfileWindow.h"
#include "screens/map/ZoomSelector.h"

#include <functional>
#include <optional>
#include <vector>

namespace Gui {

/// Every application window, held by value in construction order, and the
/// manager's own state. Destruction runs in reverse, so no window outlives one
/// it refers to.
class ZavaWindowManager::Implementation {
public:
    // The map manager, main view and controller are still null after this, so code that can run
    // before initialize has to test them, as the layout does with the map manager.
    Implementation(VerticalProfileManager* profileManager, DispatcherController* dispatcherController);

    /// Stores the collaborators, sets the windows up and asks for the agreement when it is not accepted.
    void initialize(ZavaWindowManager* owner, MapManager* mapManager, ZavaViewMain* mainView,
                    GuiManagerBase* controller);
    /// Titles, texts and buttons of the message dialogs; once.
    void setupMessageDialogs();
    /// The dialogs whose buttons take the screen's dialog button size.
    std::vector<ButtonDialog*> buttonDialogs();

    // A new window that refers to another belongs below it in this list, so that it is built later
    // and destroyed earlier.
    MapWindow mapWindow;
    FloatingWindowsContainer floatingWindows;
    // Its top edge is the lower limit of the map, the airport list and the flight lists, so the
    // layout must place this panel before them.
    VerticalProfileWindow verticalProfile;
    // Slides in from the right edge. It lies over the map without narrowing it; only the floating
    // windows' area gives way to it.
    AirportListWindow airportList;
    // Takes part in the layout only in dispatcher mode and while visible; the map then begins at
    // its right edge.
    FlightListsContainer flightLists;
    MapCenterButton mapCenterButton;
    ZoomSelector zoomSelector{0.0, 12.0, 1.0};
    FlightLevelSelector flightLevelSelector;
    DataRecencyWindow dataRecency;
    ConnectionWindow connectionWindow;
    DispatchedWindow dispatchedWindow;
    AidSelectionWindow aidSelection;
    StatusWindow statusWindow;
    TimeBar timeBar;
    MenuBar menuBar;
    ProductMenu productMenu;
    // Counts as a button dialog: it takes the common button size through buttonDialogs.
    ClearRouteDialog clearRouteDialog;
    ButtonDialog uplinkConfirmDialog;
    ButtonDialog newAiracDialog;
    ButtonDialog airacSwitchedDialog;
    ButtonDialog airacUpToDateDialog;
    ButtonDialog airacUnavailableDialog;
    ButtonDialog shutdownDialog;
    ButtonDialog usageStatisticsDialog;
    ButtonDialog largeDownloadDialog;
    ButtonDialog largeUplinkDialog;
    ButtonDialog dispatchModeDialog;
    ButtonDialog actionNeededDialog;
    ButtonDialog signOutDialog;
    ProfileRenamedDialog profileRenamedDialog;
    AboutDialog aboutDialog;
    CredentialDialog credentialDialog;
    LoadRouteDialog loadRouteDialog;
    ManualFplDialog manualFplDialog;
    LoadInProgressDialog loadInProgressDialog;
    SendWeatherToMany sendWeatherToMany;
    SendWeatherToOne sendWeatherToOne;
    SettingsDialog settingsDialog;
    // Two objects of one class, so the periodic and the one-time settings each keep a dialog of
    // their own.
    ReceivedSettingsDialog periodicReceivedSettings;
    ReceivedSettingsDialog onceReceivedSettings;
    ButtonDialog noFlightDataDialog;
    DelayModalWindow delayDialog;
    DispatcherProfilesDialog dispatcherProfiles;
    DispatcherWeatherWindow dispatcherWeather;
    PreflightDialog preflightDialog;
    CustomizationUpdatedDialog customizationUpdated;
    CustomizationNotAvailableDialog customizationNotAvailable;
    StartupWarningDialog startupWarning;
    WindowsEulaWindow agreementWindow;
    BlackBoxWindow clickCatcher;
    AirbusToolbar airbusToolbar;
    UnsupportedResolutionWindow unsupportedResolution;
    DebugWindow debugWindow;
    NotificationWindowManager notifications;

    // These four pointers are not owned. They are null until initialize, which insists on the
    // first three; the controller may stay null.
    ZavaWindowManager* manager = nullptr;
    MapManager* mapManager = nullptr;
    ZavaViewMain* mainView = nullptr;
    GuiManagerBase* controller = nullptr;
    // The panel that opens once the other has closed, null when none waits. It refers to one of
    // the windows above and is not owned.
    FlickWindow* panelToReopen = nullptr;
    // Works for one layout: when false, the next pass leaves the panels, the status window and the
    // notification anchor alone and sets it back to true. A pass that stops early on an empty
    // screen does not use it up.
    bool placePanelsOnLayout = true;
    bool profileWasOpen = false;
    bool listsWereVisible = false;
    // Set at the end of a complete layout; a pass stopped by a minimised window does not set it.
    bool laidOut = false;
    float collapseProgress = 1.0f;
    // While true, the layout lowers the connection badge by the height of the dispatched banner.
    bool layoutMode = false;
    /// Set once the idle reset ran; cleared by the next input.
    bool idleResetDone = false;
    // Not owned. While it is null, an accepted agreement is not recorded, though the callback
    // below still runs.
    IUserSettingsStore* settingsStore = nullptr;
    std::function<void()> agreementAccepted;
    // Filled by initialize when still empty, so it can be called after that.
    std::function<bool()> airacUpdateQuery;
    // Run by the "Download" button of largeDownloadDialog; an empty one is skipped.
    std::function<void()> startupWindowClosed;
    std::function<void(int, int)> clientSizer;
    // Empty at first. As the last member it is destroyed before the windows.
    std::optional<ExerciserActions> exerciser;
};

}  // namespace Gui
