/*
 * Assembles the map screen's windows into one tree and steers them from frame to frame. The
 * windows live in a shared implementation object, which the constructor creates before it builds
 * the tree; initialize() then hands over the map, the view and the controller. refresh() rebuilds
 * the tree and applies the customization again, while update() runs animations, the orientation
 * check, the idle reset and the modal queue. Changes of state mostly just request a layout, which
 * happens later. The vertical profile and the airport list take turns: opening one first closes
 * the other.
 */
#include "screens/map/ZavaWindowManager.h"

#include "Zava/Graphics/Drawer/GlState.h"
#include "Zava/Graphics/Drawer/MmToPx.h"
#include "Zava/Graphics/Drawer/TextRenderer.h"
#include "Zava/Graphics/GUI/Components/ZavaKeyboard.h"
#include "Zava/Map/Base/AdvanceProgress.h"
#include "Zava/Map/Base/RedrawDemand.h"
#include "Zava/Zava_Main/ApplicationGlobals.h"
#include "Zava/Zava_Main/interfaces/ApplicationDelegate.h"
#include "Zava/Zava_Main/interfaces/ApplicationMode.h"
#include "framework/display/DisplayScale.h"
#include "framework/exceptions/LoggedException.h"
#include "screens/map/ZavaWindowManagerImplementation.h"
#include "framework/logger/LogModules.h"

#include <algorithm>

namespace Gui {

namespace {

using zuz::modules::DRAW;

/// The dispatcher screen needs the lists, the map and the weather panel side by side.
constexpr Size DISPATCHER_MINIMUM_SIZE{1000, 730};

// The base class takes the factory in its constructor, so an empty one has to be replaced here,
// before any member of the derived class exists.
WindowManager::KeyboardFactory keyboardOrDefault(const WindowManager::KeyboardFactory& factory) {
    if (factory) {
        return factory;
    }
    return [] { return std::unique_ptr<Keyboard>(std::make_unique<ZavaKeyboard>()); };
}

bool isResting(const FlickWindow& panel, int state) {
    return panel.getFlickState() == state;
}

}  // namespace

ZavaWindowManager::ZavaWindowManager(VerticalProfileManager* profileManager, DispatcherController* dispatcherController,
                                     const KeyboardFactory& keyboardFactory)
    : WindowManager(keyboardOrDefault(keyboardFactory)),
      mImpl(std::make_shared<Implementation>(profileManager, dispatcherController)) {
    // Needs mImpl, which the initializer list has just created. The exerciser follows, as it
    // receives a reference to this manager and registers its actions on it.
    buildWindowTree();
    mImpl->exerciser.emplace(*this);
    mImpl->exerciser->registerActions();
}

void ZavaWindowManager::initialize(MapManager* mapManager, ZavaViewMain* mainView, GuiManagerBase* controller) {
    mImpl->initialize(this, mapManager, mainView, controller);
}

std::string ZavaWindowManager::className() const {
    return "ZavaWindowManager";
}

ZavaWindowManager::~ZavaWindowManager() {
    // The windows go before the base, which still lets go of each one as it is destroyed.
    removeAllChildren();
    mImpl.reset();
}

// Throws instead of returning null, both for a window without a manager and for one under another
// manager type, so callers can use the result unchecked.
ZavaWindowManager* ZavaWindowManager::getManager(Window& window) {
    auto* manager = dynamic_cast<ZavaWindowManager*>(window.getWindowManager());
    if (manager == nullptr) {
        throw LoggedException("ZavaWindowManager::getManager: The app is using an unsupported window manager.", DRAW);
    }
    return manager;
}

// Can run again at any time, as refresh() does. The windows are members of the implementation, so
// clearing the tree only detaches them and the same objects are added back. The order of the calls
// is the stacking order: a later child lies over an earlier one, so moving a line changes what
// covers what.
void ZavaWindowManager::buildWindowTree() {
    Implementation& m = *mImpl;
    // Read once, so that all the branches below build the tree for the same mode.
    const bool dispatcher = isDispatcherMode();
    removeAllChildren();

    addChild(&m.mapWindow);
    addChild(&m.flightLevelSelector.getNotificationWindow());
    addChild(&m.mapCenterButton);
    addChild(&m.zoomSelector);
    addChild(&m.flightLevelSelector);
    addChild(&m.connectionWindow);
    addChild(&m.dispatchedWindow);
    addChild(&m.statusWindow);
    addChild(&m.verticalProfile);
    // The two modes have different side panels. Those of the other mode still exist as objects and
    // can be reached through their accessors, but they are not in the tree.
    if (dispatcher) {
        addChild(&m.flightLists);
        addChild(&m.dispatcherWeather);
    } else {
        addChild(&m.dataRecency);
        addChild(&m.airportList);
    }
    addChild(&m.timeBar);
    addChild(&m.notifications);
    // This backdrop lies over the panels added so far and under the menu bar, the product menu and
    // the pop-ups.
    addChild(&getBackdrop());
    addChild(&m.menuBar);
    if (!dispatcher) {
        addChild(&m.productMenu);
    }
    // A pop-up opened on the map is drawn over the panels and buttons that stand on the map, which would
    // otherwise hide what it tells; it closes when any of them is pressed, and the dialogs stay above it.
    addChild(&m.floatingWindows);
    // Added after the pop-ups and before the dialogs, so it separates the two.
    addChild(&getModalBackdrop());

    for (Window* modal : std::initializer_list<Window*>{
             &m.clearRouteDialog, &m.uplinkConfirmDialog, &m.newAiracDialog, &m.airacSwitchedDialog,
             &m.airacUpToDateDialog, &m.airacUnavailableDialog, &m.loadRouteDialog, &m.manualFplDialog, &m.loadInProgressDialog,
             &m.settingsDialog, &m.periodicReceivedSettings, &m.onceReceivedSettings, &m.noFlightDataDialog,
             &m.delayDialog, &m.preflightDialog}) {
        addModal(modal);
    }
    // These dialogs belong to dispatcher mode alone, so they are registered only there.
    if (dispatcher) {
        addModal(&m.dispatcherProfiles);
        addModal(&m.sendWeatherToOne);
        addModal(&m.sendWeatherToMany);
    }
    // The controller shows the rename warning in either mode.
    addModal(&m.profileRenamedDialog);
    for (Window* modal : std::initializer_list<Window*>{
             &m.customizationNotAvailable, &m.customizationUpdated, &m.usageStatisticsDialog, &m.aidSelection,
             &m.largeUplinkDialog, &m.largeDownloadDialog, &m.dispatchModeDialog, &m.actionNeededDialog, &m.aboutDialog,
             &m.signOutDialog, &m.credentialDialog, &m.startupWarning, &m.agreementWindow}) {
        addModal(modal);
    }

    addChild(&m.debugWindow);
    // The keyboard joins after the dialogs, and there may be none, in which case nothing is added.
    if (Keyboard* keyboard = getKeyboard()) {
        addChild(keyboard);
    }
    // Stands after the debug window and the keyboard, so it covers them too when the screen is in
    // portrait.
    addChild(&m.unsupportedResolution);
    // Not in the modal layer: shown by the closing handler, it never waits in the queue.
    addChild(&m.shutdownDialog);

    // False while the constructor runs, as there is no layout to adapt yet. On a later rebuild the
    // windows just added back are brought to the current scale, and the vertical profile also gets
    // the current screen size.
    if (m.laidOut) {
        rescale();
        m.verticalProfile.screenResized(width(), height());
    }
    m.mapCenterButton.setEnabled(getCustomizationBool("map_centering.enabled"));
}

// The tree is rebuilt first because the mode may have changed; the settings that depend on the
// customization are then applied to the windows, and the base refresh comes after them.
void ZavaWindowManager::refresh() {
    Implementation& m = *mImpl;
    buildWindowTree();
    requestRelayout();
    const bool flightPlans = getCustomizationBool("flightplan.enabled");
    // With flight plans switched off, whatever works on a route has to go: the profile slides shut
    // and the three route dialogs are hidden.
    if (!flightPlans) {
        // A panel already closed is left alone, so no needless slide starts.
        if (!isResting(m.verticalProfile, FlickWindow::CLOSED)) {
            m.verticalProfile.slideClose();
        }
        m.clearRouteDialog.hide();
        m.loadRouteDialog.hide();
        m.loadInProgressDialog.hide();
    }
    m.verticalProfile.setTabEnabled(flightPlans);
    m.airportList.setHandleVisible(getCustomizationBool("airport_list.enabled"));
    WindowCollection::refresh();
    if (getCustomizationBool("preflightbriefing.enabled")) {
        m.preflightDialog.hide();
    }
}

// Updates are held back until the first layout has been done.
bool ZavaWindowManager::isUpdateEnabled() {
    return mImpl->laidOut;
}

// Outside dispatcher mode the window has to hold the settings dialog with 4 mm to spare in each
// direction. The dispatcher size is a fixed number of pixels and does not follow the scale.
Size ZavaWindowManager::getMinimumSize() {
    if (isDispatcherMode()) {
        return DISPATCHER_MINIMUM_SIZE;
    }
    SettingsDialog& settings = mImpl->settingsDialog;
    // The dialog's size is only current after a layout, so a pending one is done before it is
    // read.
    settings.layoutIfDirty();
    const int border = mmToPx(4.0);
    return {settings.width() + border, settings.height() + border};
}

// Gives the middle of the space between the keyboard and the menu bar, measured from the bottom.
// With a screen of 768, a menu of 48 and a keyboard of 300, the free space is 420 and the result
// is 768 - 48 - 210 = 510, halfway between 300 and 720. The keyboard's space is kept free whether
// or not it is showing.
int ZavaWindowManager::getModalCenterY() {
    const int screenHeight = height();
    const int menuHeight = mImpl->menuBar.height();
    Keyboard* keyboard = getKeyboard();
    const int keyboardHeight = keyboard != nullptr ? keyboard->getPageHeight(2) : 0;
    return screenHeight - menuHeight - (screenHeight - menuHeight - keyboardHeight) / 2;
}

bool ZavaWindowManager::stopObservationsAnimation() {
    return mImpl->timeBar.stopObservationPlayback();
}

void ZavaWindowManager::update(double seconds) {
    Implementation& m = *mImpl;
    WindowManager::update(seconds);
    checkOrientation();
    checkIdleReset();

    // Both animations are advanced in statements of their own. Written straight into the
    // condition, the second would be skipped in each frame in which the first still moves.
    const bool collapsing = advanceProgress(seconds, static_cast<float>(COLLAPSE_RATE), m.collapseProgress);
    const bool searchMoved = m.menuBar.animate(seconds);
    if (collapsing || searchMoved) {
        // The animated values take effect through the layout, so each step needs a new one as well
        // as a redraw.
        requestRelayout();
        RedrawDemand::instance().request(RedrawDemand::STANDARD_LEVEL);
    }
    showNextModal();
    // Worked out after the idle reset and the modal queue, both of which can change what is
    // visible, so the backdrop matches this frame's windows.
    updateBackdropMode();
    // The text renderer is purged only while there is a GL state.
    if (glState != nullptr) {
        TextRenderer::instance().purge();
    }
}

void ZavaWindowManager::checkOrientation() {
    Implementation& m = *mImpl;
    // A square screen counts as landscape, and dispatcher mode is exempt: 800 by 1280 brings up
    // the notice, 1000 by 1000 does not.
    const bool portrait = height() > width() && !isDispatcherMode();
    // The notice's own visibility serves as the memory of the last orientation, so the steps below
    // run only when it changes and not in every frame.
    if (portrait == m.unsupportedResolution.isVisible()) {
        return;
    }
    m.unsupportedResolution.setVisible(portrait);
    if (m.agreementWindow.isVisible()) {
        m.agreementWindow.refreshTextView(!portrait);
    }
}

void ZavaWindowManager::checkIdleReset() {
    Implementation& m = *mImpl;
    // Any idle time up to the limit arms the reset again for the next spell.
    if (getIdleSeconds() <= IDLE_RESET_SECONDS) {
        m.idleResetDone = false;
        return;
    }
    // Once per idle spell: the reset offers the settings again, and offering them every frame would pile up.
    if (m.idleResetDone || m.startupWarning.isVisible() || m.settingsDialog.isVisible()) {
        return;
    }
    m.idleResetDone = true;
    // All dialogs are hidden before the new one is offered; the other way round it would be hidden
    // at once.
    hideAllModals();
    // The query is tested before the call because calling an empty std::function throws.
    if (m.airacUpdateQuery && m.airacUpdateQuery()) {
        m.newAiracDialog.show();
    }
    if (ApplicationDelegate* delegate = ApplicationDelegate::getInstance()) {
        delegate->ShowRouteText(false);
    }
}

void ZavaWindowManager::updateBackdropMode() {
    Implementation& m = *mImpl;
    int mode = 0;
    // A visible child takes precedence over a focused menu, so mode 1 is used only when nothing
    // asks for mode 2.
    if (hasVisibleChild()) {
        mode = 2;
    } else if (m.menuBar.isMenuFocused() || m.productMenu.isFocused()) {
        mode = 1;
    }
    setBackdropMode(mode);
}

// The accessors from here on return references to objects inside the implementation, some of them
// through a container such as the menu bar or the time bar. They stay valid until the manager is
// destroyed, also across refresh(), and they work for windows that the current mode leaves out of
// the tree.
AboutDialog& ZavaWindowManager::getAboutDialog() {
    return mImpl->aboutDialog;
}
AidSelectionWindow& ZavaWindowManager::getAidSelectionWindow() {
    return mImpl->aidSelection;
}
AiracFloatingWindow& ZavaWindowManager::getAiracFloatingWindow() {
    return mImpl->floatingWindows.getAiracFloatingWindow();
}
LegendFloatingWindow& ZavaWindowManager::getLegendFloatingWindow() {
    return mImpl->floatingWindows.getLegendFloatingWindow();
}
MetarFloatingWindow& ZavaWindowManager::getMetarFloatingWindow() {
    return mImpl->floatingWindows.getMetarFloatingWindow();
}
TextFloatingWindow& ZavaWindowManager::getTextFloatingWindow() {
    return mImpl->floatingWindows.getTextFloatingWindow();
}
AirportListWindow& ZavaWindowManager::getAirportListWindow() {
    return mImpl->airportList;
}
AirportSearchWindow& ZavaWindowManager::getAirportSearchWindow() {
    return mImpl->menuBar.getSearchWindow();
}
ClearRouteDialog& ZavaWindowManager::getClearRouteDialog() {
    return mImpl->clearRouteDialog;
}
ConnectionWindow& ZavaWindowManager::getConnectionWindow() {
    return mImpl->connectionWindow;
}
CredentialDialog& ZavaWindowManager::getCredentialDialog() {
    return mImpl->credentialDialog;
}
CustomizationNotAvailableDialog& ZavaWindowManager::getCustomizationNotAvailableDialog() {
    return mImpl->customizationNotAvailable;
}
CustomizationUpdatedDialog& ZavaWindowManager::getCustomizationUpdatedDialog() {
    return mImpl->customizationUpdated;
}
DataRecencyWindow& ZavaWindowManager::getDataRecencyWindow() {
    return mImpl->dataRecency;
}
DebugWindow& ZavaWindowManager::getDebugWindow() {
    return mImpl->debugWindow;
}
DelayModalWindow& ZavaWindowManager::getDelayModalWindow() {
    return mImpl->delayDialog;
}
DispatchedWindow& ZavaWindowManager::getDispatchedWindow() {
    return mImpl->dispatchedWindow;
}
DispatcherProfilesDialog& ZavaWindowManager::getDispatcherProfilesDialog() {
    return mImpl->dispatcherProfiles;
}
DispatcherWeatherWindow& ZavaWindowManager::getDispatcherWeatherWindow() {
    return mImpl->dispatcherWeather;
}
FlightLevelSelector& ZavaWindowManager::getFlightLevelSelector() {
    return mImpl->flightLevelSelector;
}
FlightListWindow& ZavaWindowManager::getFlightListWindow() {
    return mImpl->flightLists.getFlightListWindow();
}
FlightListsContainer& ZavaWindowManager::getFlightListsContainer() {
    return mImpl->flightLists;
}
FloatingWindowsContainer& ZavaWindowManager::getFloatingWindowsContainer() {
    return mImpl->floatingWindows;
}
ForecastsSliderWindow& ZavaWindowManager::getForecastsSliderWindow() {
    return mImpl->timeBar.getForecastsSlider();
}
ObservationsSliderWindow& ZavaWindowManager::getObservationsSliderWindow() {
    return mImpl->timeBar.getObservationsSlider();
}
LoadInProgressDialog& ZavaWindowManager::getLoadInProgressDialog() {
    return mImpl->loadInProgressDialog;
}
LoadRouteDialog& ZavaWindowManager::getLoadRouteDialog() {
    return mImpl->loadRouteDialog;
}
ManualFplDialog& ZavaWindowManager::getManualFplDialog() {
    return mImpl->manualFplDialog;
}
MapCenterButton& ZavaWindowManager::getMapCenterButton() {
    return mImpl->mapCenterButton;
}
MapWindow& ZavaWindowManager::getMapWindow() {
    return mImpl->mapWindow;
}
MenuBar& ZavaWindowManager::getMenuBar() {
    return mImpl->menuBar;
}
NotificationWindowManager& ZavaWindowManager::getNotificationWindowManager() {
    return mImpl->notifications;
}
ReceivedSettingsDialog& ZavaWindowManager::getPeriodicReceivedSettingsDialog() {
    return mImpl->periodicReceivedSettings;
}
ReceivedSettingsDialog& ZavaWindowManager::getOnceReceivedSettingsDialog() {
    return mImpl->onceReceivedSettings;
}
PreflightDialog& ZavaWindowManager::getPreflightDialog() {
    return mImpl->preflightDialog;
}
ProductMenu& ZavaWindowManager::getProductMenu() {
    return mImpl->productMenu;
}
ProfileRenamedDialog& ZavaWindowManager::getProfileRenamedDialog() {
    return mImpl->profileRenamedDialog;
}
SendWeatherToMany& ZavaWindowManager::getSendWeatherToMany() {
    return mImpl->sendWeatherToMany;
}
SendWeatherToOne& ZavaWindowManager::getSendWeatherToOne() {
    return mImpl->sendWeatherToOne;
}
SettingsDialog& ZavaWindowManager::getSettingsDialog() {
    return mImpl->settingsDialog;
}
StartupWarningDialog& ZavaWindowManager::getStartupWarningDialog() {
    return mImpl->startupWarning;
}
StatusWindow& ZavaWindowManager::getStatusWindow() {
    return mImpl->statusWindow;
}
TimeBar& ZavaWindowManager::getTimeBar() {
    return mImpl->timeBar;
}
TopMenu& ZavaWindowManager::getTopMenu() {
    return mImpl->menuBar.getTopMenu();
}
UnsupportedResolutionWindow& ZavaWindowManager::getUnsupportedResolutionWindow() {
    return mImpl->unsupportedResolution;
}
VerticalProfileWindow& ZavaWindowManager::getVerticalProfileWindow() {
    return mImpl->verticalProfile;
}
WindowsEulaWindow& ZavaWindowManager::getAgreementWindow() {
    return mImpl->agreementWindow;
}
ZoomSelector& ZavaWindowManager::getZoomSelector() {
    return mImpl->zoomSelector;
}
GuiManagerBase* ZavaWindowManager::getController() const {
    return mImpl->controller;
}

// The dialogs below share one plain type, so the compiler does not notice if two of them are mixed
// up; the accessor's name is the only distinction.
ButtonDialog& ZavaWindowManager::getUplinkConfirmDialog() {
    return mImpl->uplinkConfirmDialog;
}
ButtonDialog& ZavaWindowManager::getNewAiracDialog() {
    return mImpl->newAiracDialog;
}
ButtonDialog& ZavaWindowManager::getAiracSwitchedDialog() {
    return mImpl->airacSwitchedDialog;
}
ButtonDialog& ZavaWindowManager::getAiracUpToDateDialog() {
    return mImpl->airacUpToDateDialog;
}
ButtonDialog& ZavaWindowManager::getAiracUnavailableDialog() {
    return mImpl->airacUnavailableDialog;
}
ButtonDialog& ZavaWindowManager::getShutdownDialog() {
    return mImpl->shutdownDialog;
}
ButtonDialog& ZavaWindowManager::getUsageStatisticsDialog() {
    return mImpl->usageStatisticsDialog;
}
ButtonDialog& ZavaWindowManager::getLargeDownloadDialog() {
    return mImpl->largeDownloadDialog;
}
ButtonDialog& ZavaWindowManager::getLargeUplinkDialog() {
    return mImpl->largeUplinkDialog;
}
ButtonDialog& ZavaWindowManager::getDispatchModeDialog() {
    return mImpl->dispatchModeDialog;
}
ButtonDialog& ZavaWindowManager::getActionNeededDialog() {
    return mImpl->actionNeededDialog;
}
ButtonDialog& ZavaWindowManager::getSignOutDialog() {
    return mImpl->signOutDialog;
}
ButtonDialog& ZavaWindowManager::getNoFlightDataDialog() {
    return mImpl->noFlightDataDialog;
}

// True only once the panel has reached its open state, so it is not a measure of whether any part
// of it shows.
bool ZavaWindowManager::isVerticalProfileOpen() const {
    return isResting(mImpl->verticalProfile, FlickWindow::OPEN);
}

bool ZavaWindowManager::isAirportListOpen() const {
    return isResting(mImpl->airportList, FlickWindow::OPEN);
}

// With the airport list open, the profile does not open at once: the list starts to close and the
// profile is noted as pending until reopenPendingPanel() is called.
void ZavaWindowManager::setVerticalProfileOpen(bool open) {
    Implementation& m = *mImpl;
    if (!open) {
        m.verticalProfile.slideClose();
    } else if (isAirportListOpen()) {
        m.airportList.slideClose();
        m.panelToReopen = &m.verticalProfile;
    } else {
        m.verticalProfile.slideOpen();
    }
}

// Mirrors setVerticalProfileOpen() with the roles exchanged; a change to the rule belongs in both.
void ZavaWindowManager::setAirportListOpen(bool open) {
    Implementation& m = *mImpl;
    if (!open) {
        m.airportList.slideClose();
    } else if (isVerticalProfileOpen()) {
        m.verticalProfile.slideClose();
        m.panelToReopen = &m.airportList;
    } else {
        m.airportList.slideOpen();
    }
}

// The pending panel is cleared before it opens, so one request opens it once and a further call
// does nothing.
void ZavaWindowManager::reopenPendingPanel() {
    FlickWindow* panel = mImpl->panelToReopen;
    if (panel != nullptr) {
        mImpl->panelToReopen = nullptr;
        panel->slideOpen();
    }
}

bool ZavaWindowManager::isFlightListsVisible() const {
    return mImpl->flightLists.isVisible();
}

// Visibility alone does not move the neighbouring windows, so a layout is requested with it.
void ZavaWindowManager::setFlightListsVisible(bool visible) {
    mImpl->flightLists.setVisible(visible);
    requestRelayout();
}

// Moves the flight lists between two depths of the tree. Entering the selection records whether
// the profile was open and the lists were visible, and leaving it restores both from that record,
// so a call with false relies on an earlier one with true.
void ZavaWindowManager::setFlightSelectionMode(bool selecting) {
    Implementation& m = *mImpl;
    // Taken out in both cases, because the window is inserted again at another place and must not
    // stand in the tree twice.
    removeChild(&m.flightLists);
    if (selecting) {
        // Placed right after the preflight dialog, the lists lie over it and can be used while it
        // is open.
        insertChildAfter(&m.flightLists, &m.preflightDialog);
        m.flightLists.showList(FlightListsContainer::FLIGHT_NUMBER_LIST);
        // Recorded before the profile is closed, or the answer would be lost.
        m.profileWasOpen = isVerticalProfileOpen();
        if (m.profileWasOpen) {
            m.verticalProfile.slideClose();
        }
        m.listsWereVisible = m.flightLists.isVisible();
        if (!m.listsWereVisible) {
            m.flightLists.setVisible(true);
            requestRelayout();
        }
        return;
    }
    // Back down among the panels, directly above the dispatcher's weather window and below the
    // dialogs.
    insertChildAfter(&m.flightLists, &m.dispatcherWeather);
    m.flightLists.showList(FlightListsContainer::FLIGHT_LIST);
    if (m.profileWasOpen) {
        // Goes through the setter and not straight to slideOpen(), so an airport list opened
        // meanwhile is closed first.
        setVerticalProfileOpen(true);
    }
    if (!m.listsWereVisible) {
        m.flightLists.setVisible(false);
        requestRelayout();
    }
}

bool ZavaWindowManager::isAnyFloatingWindowVisible() const {
    return mImpl->floatingWindows.isAnyWindowVisible();
}

void ZavaWindowManager::updateFloatingWindowPositions() {
    mImpl->floatingWindows.updateVisibleWindowPositions();
}

// Only stores the mode; the windows move when the requested layout runs.
void ZavaWindowManager::setLayoutMode(bool underBanner) {
    mImpl->layoutMode = underBanner;
    requestRelayout();
}

// Requests the same layout as other changes do, but with placePanelsOnLayout switched off.
void ZavaWindowManager::relayoutKeepingPanels() {
    requestRelayout();
    mImpl->placePanelsOnLayout = false;
}

// The menu bar holds the fullscreen state, and isFullscreen() reads it from there, so there is no
// second copy to keep in step.
void ZavaWindowManager::setFullscreen(bool fullscreen) {
    mImpl->menuBar.setFullscreenState(fullscreen);
}

bool ZavaWindowManager::isFullscreen() const {
    return mImpl->menuBar.isFullscreen();
}

void ZavaWindowManager::setFullscreenCallback(std::function<void(bool)> callback) {
    mImpl->menuBar.setFullscreenCallback(std::move(callback));
    requestRelayout();
}

// Does nothing until a callback has been set; the manager cannot resize the client area by itself.
void ZavaWindowManager::setClientSize(int width, int height) {
    if (mImpl->clientSizer) {
        mImpl->clientSizer(width, height);
    }
}

void ZavaWindowManager::setClientSizeCallback(std::function<void(int, int)> callback) {
    mImpl->clientSizer = std::move(callback);
}

// The exerciser is created in the constructor, so it can be dereferenced here and in the two
// methods below without a test.
ExerciserActions& ZavaWindowManager::getExerciserActions() {
    return *mImpl->exerciser;
}

void ZavaWindowManager::setIgnoreExternal(bool ignore) {
    mImpl->exerciser->setIgnoreExternal(ignore);
}

bool ZavaWindowManager::getIgnoreExternal() const {
    return mImpl->exerciser->getIgnoreExternal();
}

void ZavaWindowManager::setAgreementAcceptedCallback(std::function<void()> callback) {
    mImpl->agreementAccepted = std::move(callback);
}

// Starts the collapse over: the following update() calls advance the progress from 0 again and
// request layouts while it moves.
void ZavaWindowManager::resetMenuCollapse() {
    mImpl->collapseProgress = 0.0f;
}

void ZavaWindowManager::fillTestAirportList() {
    mImpl->airportList.fillWithTestAirports();
}

// Only the pointer is stored, so the store has to outlive its use by the windows.
void ZavaWindowManager::setUserSettingsStore(IUserSettingsStore* store) {
    mImpl->settingsStore = store;
}

// Asked once per idle spell by checkIdleReset(); a true answer brings up the new AIRAC dialog, and
// an empty function means the question is skipped.
void ZavaWindowManager::setAiracUpdateQuery(std::function<bool()> query) {
    mImpl->airacUpdateQuery = std::move(query);
}

void ZavaWindowManager::setStartupWindowClosedAction(std::function<void()> action) {
    mImpl->startupWindowClosed = std::move(action);
}

// The same flag that lets updates run and makes a rebuild rescale the windows.
bool ZavaWindowManager::isLaidOut() const {
    return mImpl->laidOut;
}

bool ZavaWindowManager::getLayoutMode() const {
    return mImpl->layoutMode;
}

float ZavaWindowManager::getCollapseProgress() const {
    return mImpl->collapseProgress;
}

}  // namespace Gui
