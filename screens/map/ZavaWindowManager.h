#pragma once

#include "Zava/Graphics/GUI/Components/WindowManager.h"
#include "Zava/Map/services/IMapScreen.h"

#include <functional>
#include <memory>
#include <string>

class DispatcherController;
class GuiManagerBase;
class IUserSettingsStore;
class MapManager;
class VerticalProfileManager;
class ZavaViewMain;

namespace Gui {

class AboutDialog;
class AidSelectionWindow;
class AiracFloatingWindow;
class AirportListWindow;
class AirportSearchWindow;
class ButtonDialog;
class ClearRouteDialog;
class ConnectionWindow;
class CredentialDialog;
class CustomizationNotAvailableDialog;
class CustomizationUpdatedDialog;
class DataRecencyWindow;
class DebugWindow;
class DelayModalWindow;
class DispatchedWindow;
class DispatcherProfilesDialog;
class DispatcherWeatherWindow;
class ExerciserActions;
class FlightLevelSelector;
class FlightListWindow;
class FlightListsContainer;
class FloatingWindowsContainer;
class ForecastsSliderWindow;
class LegendFloatingWindow;
class LoadInProgressDialog;
class LoadRouteDialog;
class ManualFplDialog;
class MapCenterButton;
class MapWindow;
class MenuBar;
class MetarFloatingWindow;
class NotificationWindowManager;
class ObservationsSliderWindow;
class PreflightDialog;
class ProductMenu;
class ProfileRenamedDialog;
class ReceivedSettingsDialog;
class SendWeatherToMany;
class SendWeatherToOne;
class SettingsDialog;
class StartupWarningDialog;
class StatusWindow;
class TextFloatingWindow;
class TimeBar;
class TopMenu;
class UnsupportedResolutionWindow;
class VerticalProfileWindow;
class WindowsEulaWindow;
class ZoomSelector;

/// The root of the application's window tree: owns every application window,
/// builds the tree for the application mode, lays the windows out for the
/// screen, queues the dialogs and runs the windows' per-frame update. Any
/// window reaches it through getManager. GUI thread only, except what the
/// toolkit's manager allows from other threads. It is also the map's screen.
class ZavaWindowManager : public WindowManager, public IMapScreen {
public:
    /// What one layout pass shares with the windows it places (lengths in pixels, y up).
    struct LayoutContext {
        /// Screen pixels per pixel of the 128-dpi reference design.
        double inverseScale = 1.0;
        int margin = 0;
        int width = 0;
        int height = 0;
        bool dispatcher = false;
        int airportListWidth = 0;
        int timeBarHeight = 0;
        /// The y of the vertical profile's top edge; it moves while the panel slides.
        int profileTop = 0;
        /// The y of the menu bar's bottom edge.
        int belowMenu = 0;
    };

    static constexpr double IDLE_RESET_SECONDS = 10800.0;
    static constexpr double COLLAPSE_RATE = 4.0;

    /// The tree is built at once; the keyboard factory defaults to the application's keyboard.
    ZavaWindowManager(VerticalProfileManager* profileManager, DispatcherController* dispatcherController,
                      const KeyboardFactory& keyboardFactory = {});

    /// Throws LoggedException when the map manager or the main view is missing.
    void initialize(MapManager* mapManager, ZavaViewMain* mainView, GuiManagerBase* controller);

    // The window manager's operations, in their order.
    std::string className() const override;
    ~ZavaWindowManager() override;
    void update(double seconds) override;
    /// After a customization change: the tree again, the panels' handles and the children.
    void refresh() override;
    bool isUpdateEnabled() override;
    Size getMinimumSize() override;
    int getModalCenterY() override;
    void relayout() override;
    /// Also the map's request; true when the playback ran.
    bool stopObservationsAnimation() override;

    // What the map asks of its screen.
    int getMapLeft() const override;
    int getMapBottom() const override;
    int getMapWidth() const override;
    int getMapHeight() const override;
    void initializeTextWindow(const std::vector<TextProductInfo>& items, const LatLon& anchor, int kind,
                              unsigned* index) override;
    void initializeMetarWindow(const LatLon& anchor, const AirportInfo& info) override;
    void initializeAiracWindow(const std::string& name, const LatLon& anchor, int pointType) override;
    void initializeLegendWindow(const LatLon& anchor, const LegendEnabledProducts& products) override;
    bool isFloatingWindowVisible(FloatingWindow window) const override;
    void hideFloatingWindow(FloatingWindow window) override;
    void setObservationsMode(int mode) override;
    void setObservationsNowcastMode(bool nowcast) override;
    void setObservationsProductMask(unsigned mask, bool force) override;
    bool stopObservationsPlayback(bool moveBack) override;
    int getForecastIntervalCount() const override;
    std::int64_t getForecastIntervalTime(int index) const override;
    void setForecastIntervalValid(int index, bool valid) override;
    void setForecastsMode(int mode) override;
    void onMapMoved() override;
    void addConsoleCommand(const std::string& name, ConsoleHandler handler, const std::string& help) override;

    /// The manager of the window's tree; throws LoggedException when it is another kind.
    static ZavaWindowManager* getManager(Window& window);

    /// Rebuilds the children in drawing order for the current application mode.
    void buildWindowTree();

    AboutDialog& getAboutDialog();
    AidSelectionWindow& getAidSelectionWindow();
    AiracFloatingWindow& getAiracFloatingWindow();
    LegendFloatingWindow& getLegendFloatingWindow();
    MetarFloatingWindow& getMetarFloatingWindow();
    TextFloatingWindow& getTextFloatingWindow();
    AirportListWindow& getAirportListWindow();
    AirportSearchWindow& getAirportSearchWindow();
    ClearRouteDialog& getClearRouteDialog();
    ConnectionWindow& getConnectionWindow();
    CredentialDialog& getCredentialDialog();
    CustomizationNotAvailableDialog& getCustomizationNotAvailableDialog();
    CustomizationUpdatedDialog& getCustomizationUpdatedDialog();
    DataRecencyWindow& getDataRecencyWindow();
    DebugWindow& getDebugWindow();
    DelayModalWindow& getDelayModalWindow();
    DispatchedWindow& getDispatchedWindow();
    DispatcherProfilesDialog& getDispatcherProfilesDialog();
    DispatcherWeatherWindow& getDispatcherWeatherWindow();
    FlightLevelSelector& getFlightLevelSelector();
    FlightListWindow& getFlightListWindow();
    FlightListsContainer& getFlightListsContainer();
    FloatingWindowsContainer& getFloatingWindowsContainer();
    ForecastsSliderWindow& getForecastsSliderWindow();
    ObservationsSliderWindow& getObservationsSliderWindow();
    LoadInProgressDialog& getLoadInProgressDialog();
    LoadRouteDialog& getLoadRouteDialog();
    ManualFplDialog& getManualFplDialog();
    MapCenterButton& getMapCenterButton();
    MapWindow& getMapWindow();
    MenuBar& getMenuBar();
    NotificationWindowManager& getNotificationWindowManager();
    ReceivedSettingsDialog& getPeriodicReceivedSettingsDialog();
    ReceivedSettingsDialog& getOnceReceivedSettingsDialog();
    PreflightDialog& getPreflightDialog();
    ProductMenu& getProductMenu();
    ProfileRenamedDialog& getProfileRenamedDialog();
    SendWeatherToMany& getSendWeatherToMany();
    SendWeatherToOne& getSendWeatherToOne();
    SettingsDialog& getSettingsDialog();
    StartupWarningDialog& getStartupWarningDialog();
    StatusWindow& getStatusWindow();
    TimeBar& getTimeBar();
    TopMenu& getTopMenu();
    UnsupportedResolutionWindow& getUnsupportedResolutionWindow();
    VerticalProfileWindow& getVerticalProfileWindow();
    WindowsEulaWindow& getAgreementWindow();
    ZoomSelector& getZoomSelector();
    GuiManagerBase* getController() const;

    // The message dialogs.
    ButtonDialog& getUplinkConfirmDialog();
    ButtonDialog& getNewAiracDialog();
    ButtonDialog& getAiracSwitchedDialog();
    /// Takes the place of an offer of navigation data that came meanwhile.
    ButtonDialog& getAiracUpToDateDialog();
    ButtonDialog& getAiracUnavailableDialog();
    ButtonDialog& getShutdownDialog();
    ButtonDialog& getUsageStatisticsDialog();
    ButtonDialog& getLargeDownloadDialog();
    ButtonDialog& getLargeUplinkDialog();
    ButtonDialog& getDispatchModeDialog();
    ButtonDialog& getActionNeededDialog();
    ButtonDialog& getSignOutDialog();
    ButtonDialog& getNoFlightDataDialog();

    /// Open means resting open; a panel on its way counts as not open.
    bool isVerticalProfileOpen() const;
    bool isAirportListOpen() const;
    /// Opening one panel while the other rests open closes that one first and opens this one after.
    void setVerticalProfileOpen(bool open);
    void setAirportListOpen(bool open);
    /// The closed callback of both panels: opens the panel that waited for the other to close.
    void reopenPendingPanel();
    bool isFlightListsVisible() const;
    void setFlightListsVisible(bool visible);
    /// While the dispatcher picks flights the lists sit above the modal backdrop.
    void setFlightSelectionMode(bool selecting);
    bool isAnyFloatingWindowVisible() const;
    void updateFloatingWindowPositions();
    /// Places the connection badge under the "Dispatched as" banner.
    void setLayoutMode(bool underBanner);
    /// The next layout leaves the sliding panels where they are.
    void relayoutKeepingPanels();
    void setFullscreen(bool fullscreen);
    bool isFullscreen() const;
    void setFullscreenCallback(std::function<void(bool)> callback);
    /// The main window's client area in pixels, through the platform's sizer; nothing without one.
    void setClientSize(int width, int height);
    void setClientSizeCallback(std::function<void(int, int)> callback);
    void setAgreementAcceptedCallback(std::function<void()> callback);
    /// The application's actions of the random-input stress mode.
    ExerciserActions& getExerciserActions();
    void setIgnoreExternal(bool ignore);
    bool getIgnoreExternal() const;
    /// The same option under the names the debug window's pages use.
    void setFrenzyIgnoreExternal(bool ignore) { setIgnoreExternal(ignore); }
    bool getFrenzyIgnoreExternal() const { return getIgnoreExternal(); }
    /// The application came back: the screen is laid out afresh over a quarter second.
    void resetMenuCollapse();
    void fillTestAirportList();

    /// Where the accepted agreement is recorded; without one the agreement is asked for.
    void setUserSettingsStore(IUserSettingsStore* store);
    /// Whether the navigation database has an update waiting, asked by the idle reset;
    /// the main view answers unless another query is installed before initialisation.
    void setAiracUpdateQuery(std::function<bool()> query);
    /// The controller's hand-over to its next start-up window, run after a download from the settings.
    void setStartupWindowClosedAction(std::function<void()> action);

    bool isLaidOut() const;
    bool getLayoutMode() const;
    float getCollapseProgress() const;

private:
    class Implementation;

    void placePanelsAndStatus(const LayoutContext& context);
    void placeSelectors(const LayoutContext& context, int productMenuHeight);
    void placeDispatcherWindows(const LayoutContext& context);
    /// The map's layers keep their edge texts out from under the controls over the map.
    void tellMapItsControls(int mapLeft, int mapBottom);
    void sizeDialogButtons();
    void checkOrientation();
    void checkIdleReset();
    void updateBackdropMode();

    std::shared_ptr<Implementation> mImpl;
};

}  // namespace Gui
