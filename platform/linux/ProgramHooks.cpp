#include "platform/linux/Entry.h"

#include "Zava/Graphics/Utils/ResourceFolder.h"
#include "Zava/Map/CoverageTileGrid.h"
#include "Zava/Map/Layers/TileStateTable.h"
#include "Zava/Map/Layers/WeatherTilesDrawn.h"
#include "Zava/Map/MapManager.h"
#include "Zava/Zava_Main/GuiManagerLinux.h"
#include "Zava/Zava_Main/Services.h"
#include "Zava/Zava_Main/ZavaApp.h"
#include "screens/agreement/WindowsEulaWindow.h"
#include "screens/debug/DebugWindow.h"
#include "screens/map/ZavaWindowManager.h"
#include "framework/config/ZavaXMLConfigManager.h"
#include "framework/display/DisplayScale.h"
#include "framework/exceptions/LoggedException.h"
#include "framework/logger/Logger.h"
#include "framework/platform/PlatformHelpers.h"
#include "platform/display/DisplayDeviceLinux.h"
#include "PeltoCore/PeltoSer/LoggerRotatingFileWriter/LoggerRotatingFileWriter.h"
#include "platform/linux/AgreementTextView.h"
#include "platform/linux/ClipboardManagerSdl.h"
#include "platform/linux/ControllerInputSink.h"
#include "platform/linux/EnvironmentNumber.h"
#include "platform/linux/FrenzySoak.h"
#include "framework/time/MonotonicClock.h"
#include "messaging/efb/EfbClient.h"
#include "screens/map/MapWindow.h"
#include "platform/linux/IEventSource.h"
#include "platform/linux/Logging.h"
#include "platform/linux/MainLoop.h"
#include "platform/linux/MainWindow.h"
#include "platform/linux/PanMeasure.h"
#include "platform/linux/ScreenshotPresenter.h"
#include "platform/linux/WeatherScreenshotMoment.h"
#include "platform/linux/SdlEventTranslator.h"
#include "platform/linux/ZavaLoopApp.h"
#include "platform/settings/AgreementRecord.h"
#include "platform/settings/SettingsFileStore.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace kivplatform {

namespace {

/// SDL's video subsystem for the scope; its signal handlers turn SIGINT and
/// SIGTERM into a quit event, so they end the loop through the closing sequence.
class SdlVideo {
public:
    SdlVideo() {
        if (SDL_Init(SDL_INIT_VIDEO) != 0) {
            throw LoggedException(std::string("SDL video could not start: ") + SDL_GetError() + "\n",
                                  zuz::moduleId("CORE"));
        }
    }
    ~SdlVideo() { SDL_Quit(); }
    SdlVideo(const SdlVideo&) = delete;
    SdlVideo& operator=(const SdlVideo&) = delete;
};

/// The display device for the scope, known to the display scale meanwhile.
class ScopedDisplay {
public:
    ScopedDisplay() { DisplayScale::getInstance().setDisplayDevice(&mDevice); }
    ~ScopedDisplay() { DisplayScale::getInstance().setDisplayDevice(nullptr); }
    ScopedDisplay(const ScopedDisplay&) = delete;
    ScopedDisplay& operator=(const ScopedDisplay&) = delete;

private:
    DisplayDeviceLinux mDevice;
};

StartWindowSettings readStartWindowSettings() {
    StartWindowSettings settings;
    if (zuz::IZavaConfigManager* config = getAppConfigManager()) {
        config->getBool("StartInFullScreen", settings.startInFullScreen, "Display");
        config->getInt("StartWindowWidth", settings.width, "Display");
        config->getInt("StartWindowHeight", settings.height, "Display");
    }
    const SettingsFileStore store(
        PlatformHelpers::getInstance().folderPath(IPlatformHelpers::FOLDER_APP_DATA, "."));
    settings.agreementAccepted = isAgreementAccepted(store);
    return settings;
}

bool isMapDrawn() {
    const MapManager* map = MapManager::getInstance();
    return map != nullptr && map->isInitialised();
}

/// Whether the map fills a tile in view black because a switched-on product lacks data there.
bool mapMissesData() {
    std::vector<CoverageTile> tiles;
    copyVisibleCoverageTiles(tiles);
    return std::any_of(tiles.begin(), tiles.end(),
                       [](const CoverageTile& tile) { return TileStateTable::at(tile.first, tile.second).missing; });
}

/// The moment a test asked for its picture: "map", the first frame with the map drawn;
/// "weather", once the map has drawn weather tiles with data, or at the request's limit.
std::function<bool()> screenshotMoment(const ScreenshotRequest& request) {
    if (request.when == "map") {
        return isMapDrawn;
    }
    if (request.when == "weather") {
        auto moment =
            std::make_shared<WeatherScreenshotMoment>(&WeatherTilesDrawn::count, &mapMissesData, request.limit);
        return [moment] { return isMapDrawn() && moment->isReady(); };
    }
    ZUZ_LOG(zuz::LOG_WARN, zuz::moduleId("CORE"), "No screenshot moment called " << request.when);
    return [] { return false; };
}

ScreenshotPresenter::Hooks screenshotHooks(MainWindow& window, const ScreenshotRequest& request) {
    ScreenshotPresenter::Hooks hooks;
    hooks.ready = screenshotMoment(request);
    hooks.frameSize = [&window](int& width, int& height) { window.size(width, height); };
    hooks.requestClose = [] {
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
    };
    return hooks;
}

/// Lays the window tree out for the size the window really has.
void layOutForWindow(GuiManagerLinux& controller, const MainWindow& window) {
    int width = 0;
    int height = 0;
    window.size(width, height);
    if (width > 0 && height > 0) {
        controller.onScreenResized(width, height);
    }
}

/// The window's part in the controller: its size, clipboard, full-screen switch and smallest size.
void connectController(GuiManagerBase* controller, MainWindow& window, ClipboardManagerSdl& clipboard) {
    auto* linuxController = dynamic_cast<GuiManagerLinux*>(controller);
    if (linuxController == nullptr) {
        return;
    }
    // The window tree was laid out for the display; the window may already differ.
    layOutForWindow(*linuxController, window);
    linuxController->setClipboardManager(&clipboard);
    linuxController->setFullscreenCallback([&window, linuxController](bool on) {
        window.setFullScreenWindow(on);
        // The request may be granted, changed or ignored (no window manager): lay out for the size taken.
        layOutForWindow(*linuxController, window);
    });
    linuxController->setClientSizeCallback([&window, linuxController](int clientWidth, int clientHeight) {
        // Through the controller, so the menu bar's full-screen button learns that full screen was left.
        linuxController->setFullscreen(false);
        const auto [actualWidth, actualHeight] = window.setClientSize(clientWidth, clientHeight);
        linuxController->onScreenResized(actualWidth, actualHeight);
    });
    const Gui::Size minimum = linuxController->getMinimumSize();
    if (minimum.width > 0 && minimum.height > 0) {
        window.setMinimumSize(minimum.width, minimum.height);
    }
}

/// The full-screen switch of the start: the controller's, which runs it through the menu bar's button so
/// the button shows the state the window starts in; the window's own without a Linux controller.
std::function<void(bool)> startFullScreenSwitch(GuiManagerBase* controller, MainWindow& window) {
    if (auto* linuxController = dynamic_cast<GuiManagerLinux*>(controller)) {
        return [linuxController](bool on) { linuxController->setFullscreen(on); };
    }
    return [&window](bool on) { window.setFullScreenWindow(on); };
}

/// The agreement window places the platform's text view through this callable.
void installAgreementText(GuiManagerBase* controller, AgreementTextView& view) {
    Gui::ZavaWindowManager* windows = controller != nullptr ? controller->getWindowManager() : nullptr;
    if (windows == nullptr) {
        return;
    }
    Gui::WindowsEulaWindow& agreement = windows->getAgreementWindow();
    agreement.setTextViewCallback(makeAgreementTextCallable(view, [&agreement] { return &agreement; }));
}

/// The debug console lists what the on-screen log writer collects.
void installConsoleLog(GuiManagerBase* controller) {
    if (Gui::ZavaWindowManager* windows = controller != nullptr ? controller->getWindowManager() : nullptr) {
        windows->getDebugWindow().setLoggerGraphicsWriter(getLoggerGraphicsWriter());
    }
}

/// A test's hook: KIV_REQUEST_EXPIRATION (whole seconds) shortens how long the ground service has for a
/// request, so that an outage can outlast it within a test. Read once, after the services bound their adapter.
void applyRequestExpiration() {
    const std::optional<std::uint64_t> seconds = environmentNumber(std::getenv("KIV_REQUEST_EXPIRATION"));
    Services* services = Services::existingInstance();
    if (!seconds || *seconds == 0 || services == nullptr || services->getEfbClient() == nullptr) {
        return;
    }
    services->getEfbClient()->SetRequestExpiration(static_cast<double>(*seconds));
}

void runWindowAndLoop(const StartupPaths& paths) {
    setResourceFolder(PlatformHelpers::getInstance().folderPath(IPlatformHelpers::FOLDER_RESOURCES, "."));
    MainWindow::closeTouchKeyboard();
    const SdlVideo video;
    MainWindow window;
    const ScopedDisplay display;

    SdlEventTranslator translator;
    int width = 0;
    int height = 0;
    window.size(width, height);
    translator.setWindowSize(width, height);
    translator.setExposedHandler([&window] { window.paintSplash(); });
    translator.setWindowSizeSource([&window] {
        std::pair<int, int> real;
        window.size(real.first, real.second);
        return real;
    });
    window.paintSplash();

    // The clipboard is lent to the controller, so it outlives the application.
    ClipboardManagerSdl clipboard;
    // The agreement's text view joins the window tree while the agreement shows: it outlives the application.
    std::unique_ptr<AgreementTextView> agreementText;
    ZavaApp app(paths.applicationRoot, [] { return createGuiManager(); });
    applyRequestExpiration();
    agreementText = createAgreementTextWindow(resourcePath(AgreementTextView::EULA_PATH));
    installAgreementText(app.controller(), *agreementText);
    installConsoleLog(app.controller());
    app.setAfterDraw([] {
        if (zuz::LoggerRotatingFileWriter* writer = getFileLogWriter()) {
            writer->endStartupLog();
        }
    });
    connectController(app.controller(), window, clipboard);
    ZavaLoopApp zavaLoop(app, window);
    std::optional<FrenzySoak> soak;
    if (auto request = FrenzySoakRequest::fromEnvironment([](const char* name) { return std::getenv(name); })) {
        soak.emplace(zavaLoop, *request, [&app]() -> Gui::WindowManager* {
            GuiManagerBase* controller = app.controller();
            return controller != nullptr ? controller->getWindowManager() : nullptr;
        });
    }
    IMainLoopApp& soakOrApp = soak ? static_cast<IMainLoopApp&>(*soak) : zavaLoop;
    std::optional<PanMeasure> panMeasure;
    if (auto request = PanMeasureRequest::fromEnvironment([](const char* name) { return std::getenv(name); })) {
        PanMeasure::Hooks hooks;
        hooks.mapWindow = [&app]() -> Gui::MapWindow* {
            GuiManagerBase* controller = app.controller();
            Gui::ZavaWindowManager* manager = controller != nullptr ? controller->getWindowManager() : nullptr;
            return manager != nullptr ? &manager->getMapWindow() : nullptr;
        };
        hooks.hideDialogs = [&app] {
            GuiManagerBase* controller = app.controller();
            if (Gui::ZavaWindowManager* manager = controller != nullptr ? controller->getWindowManager() : nullptr) {
                manager->hideAllModals();
            }
        };
        // The height the input sink turns the pointer's y back with, so that a press lands where it was aimed.
        hooks.windowHeight = [&app, &window] {
            if (GuiManagerBase* controller = app.controller()) {
                return controller->getScreenHeight();
            }
            int width = 0;
            int height = 0;
            window.size(width, height);
            return height;
        };
        hooks.pushEvent = [](SDL_Event& event) { SDL_PushEvent(&event); };
        hooks.now = monotonicNanoseconds;
        hooks.processCpu = [] {
            timespec cpu{};
            clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
            return static_cast<std::int64_t>(cpu.tv_sec) * 1000000000 + cpu.tv_nsec;
        };
        panMeasure.emplace(soakOrApp, *request, std::move(hooks));
    }
    IMainLoopApp& loop = panMeasure ? static_cast<IMainLoopApp&>(*panMeasure) : soakOrApp;
    SdlEventSource events;
    std::optional<ScreenshotPresenter> screenshot;
    if (auto request = ScreenshotRequest::fromEnvironment([](const char* name) { return std::getenv(name); })) {
        ScreenshotPresenter::Hooks hooks = screenshotHooks(window, *request);
        screenshot.emplace(window, std::move(*request), std::move(hooks));
    }
    IFramePresenter& presenter = screenshot ? static_cast<IFramePresenter&>(*screenshot) : window;
    ControllerInputSink sink(window, loop, presenter, app.controller());
    runMainLoop(loop, sink, events, translator, presenter,
                [&window, fullScreen = startFullScreenSwitch(app.controller(), window)] {
                    window.applyStartupWindowState(readStartWindowSettings(), fullScreen);
                });
}

}  // namespace

EntryHooks programHooks() {
    EntryHooks hooks;
    hooks.resolvePaths = [] {
        // The folders' first use: relative folder settings are resolved here, from the folder the
        // program was started in, before the user-data folder is entered.
        return resolveProgramPaths(PlatformHelpers::getInstance(), PlatformHelpers::processEnvironment,
                                   [](const std::string& name, const std::string& value) {
                                       ::setenv(name.c_str(), value.c_str(), 1);
                                   });
    };
    hooks.runWindowAndLoop = runWindowAndLoop;
    hooks.startProgram = startDetached;
    return hooks;
}

}  // namespace kivplatform
