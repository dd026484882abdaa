/*
 * Connects the shared controller to a Linux desktop. systemPlatform() gathers the launcher,
 * network state, display and folders, and the constructor takes ownership of them and builds the
 * shell hand-off on top. Links, documents, messages and issue reports then go through mShell,
 * whose failures come back by callback and end as notices to the user. Touch gestures run as down,
 * moves and up through mPinch, which turns finger movement into a map zoom. Window queries and
 * callbacks are forwarded to the window manager, which may not exist yet.
 */
#include "Zava/Zava_Main/GuiManagerLinux.h"

#include "Zava/Map/MapManager.h"
#include "Zava/Zava_Main/NoticePath.h"
#include "Zava/Zava_Main/ShellOpenPolicy.h"
#include "framework/display/DisplayDevice.h"
#include "framework/files/FallbackFolders.h"
#include "framework/platform/PlatformHelpers.h"
#include "platform/display/DisplayDeviceLinux.h"
#include "platform/net/INetworkState.h"
#include "platform/net/LinuxNetworkState.h"
#include "platform/shell/DetachedProcessLauncher.h"
#include "platform/shell/IProcessLauncher.h"
#include "screens/map/ZavaWindowManager.h"
#include "screens/map/ZoomSelector.h"

#include <filesystem>
#include <system_error>
#include <utility>

namespace {

// These are compared with the gesture's phase; a phase with any other value is ignored.
constexpr int kFingerMoved = 0;
constexpr int kFingerDown = 1;
constexpr int kFingerUp = 2;

// Follows the /proc link to the running program, so /opt/app/bin/prog gives /opt/app/bin. If the
// link cannot be read the result is ".", and paths built from it depend on the working directory.
std::string executableFolder() {
    std::error_code error;
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string(".") : executable.parent_path().string();
}

}  // namespace

GuiManagerLinux::Platform GuiManagerLinux::systemPlatform() {
    Platform platform;
    platform.launcher = std::make_unique<shell::DetachedProcessLauncher>();
    platform.network = std::make_unique<net::LinuxNetworkState>();
    platform.display = std::make_unique<kivplatform::DisplayDeviceLinux>();
    platform.folders.executable = executableFolder();
    // Needs folders.executable to be set already. With /opt/app/bin there, the last two entries
    // become /opt/app/UserManual and /opt/app/bin/UserManual, because lexically_normal() resolves
    // the ".." in the text without touching the disk.
    platform.folders.documents = {
        PlatformHelpers::getInstance().folderPath(1, "ZavaClient/PreflightBriefing"),
        (std::filesystem::path(platform.folders.executable) / ".." / "UserManual").lexically_normal().string(),
        (std::filesystem::path(platform.folders.executable) / "UserManual").lexically_normal().string(),
    };
    const zuz::FallbackFolders reportPlaces = zuz::FallbackFolders::forUserFiles();
    platform.folders.reports = reportPlaces.folders();
    platform.folders.temporary = reportPlaces.temporary();
    return platform;
}

// mShell is built on the launcher that mPlatform owns, so the launcher must not be null and
// mPlatform must stay declared before mShell: members are initialised in declaration order and
// destroyed in reverse, which keeps the launcher alive as long as the shell.
GuiManagerLinux::GuiManagerLinux(Platform platform, Environment environment)
    : GuiManagerBase(std::move(environment)),
      mPlatform(std::move(platform)),
      mShell(*mPlatform.launcher, mPlatform.folders) {
    // A borrowed pointer: mPlatform keeps ownership of the display.
    displayDevice = mPlatform.display.get();
    // The launcher's threads end with the platform, before the controller's task queue goes.
    mShell.setOnOpenFailed([this](const std::string& target) {
        // The task captures its own copy of target, because the referenced string may be gone by
        // the time the queue runs it.
        PostTask([this, target] { openFailed(target); });
    });
    // Shown directly, without going through PostTask as a failed open does.
    mShell.setOnReportNotWritten([this](const std::string& folder) {
        showFailure("Issue report not sent",
                    "The report cannot be written in this folder:\n" + wrappedNoticePath(folder) +
                        "\nAsk for access to that folder.");
    });
}

// Tells links from documents by the same policy class that decides what may be opened. For a
// document only the file name is shown: /a/b/guide.pdf gives "guide.pdf not opened".
void GuiManagerLinux::openFailed(const std::string& target) {
    const std::string name = std::filesystem::path(target).filename().string();
    if (ShellOpenPolicy::isOpenableLink(target)) {
        showFailure("Link not opened", "No web browser could open the link. Install or set a default web browser.");
    } else {
        showFailure(name + " not opened",
                    "No PDF viewer could open it. Install a PDF viewer (for example xpdf) and try again.");
    }
}

// This body runs before mPlatform is destroyed and before the base destructor, so the base is not
// left with a pointer to a display that no longer exists. The clipboard is only borrowed and is
// not deleted here.
GuiManagerLinux::~GuiManagerLinux() {
    displayDevice = nullptr;
    clipboardManager = nullptr;
}

void GuiManagerLinux::SystemMessage(const std::string& title, const std::string& text) {
    mShell.systemMessage(title, text);
}

// The result is the shell's immediate answer; a failed open is reported separately through the
// callback set in the constructor.
bool GuiManagerLinux::OpenURL(const std::string& url) {
    return mShell.openUrl(url);
}

void GuiManagerLinux::OpenDPF(const std::string& path) {
    mShell.openDocument(path);
}

void GuiManagerLinux::SendIssueReport(const std::string& address, const std::string& subject, const std::string& body,
                                      const std::string& archivePath) {
    // The reporter's window must not open behind a full-screen map.
    if (Gui::ZavaWindowManager* manager = getWindowManager()) {
        manager->setFullscreen(false);
    }
    mShell.sendIssueReport(IssueReport{address, subject, body, archivePath});
}

void GuiManagerLinux::HandleTouchGesture(const TouchGesture& gesture) {
    const TouchGesture measured = PinchZoom::measured(gesture, getScreenHeight());
    switch (measured.phase) {
    case kFingerDown:
        // The zoom at touch-down is handed over here, so a pinch has to begin with this phase
        // before its moves are measured.
        mPinch.begin(measured, MapManager::getZoom());
        break;
    case kFingerUp:
        mPinch.end();
        ZoomChangeEnded();
        break;
    case kFingerMoved: {
        // Both fingers must pass this test; if either fails, the move is dropped but the pinch is
        // not ended, so a later move can still zoom.
        if (!isWindowOnTop(static_cast<int>(measured.x1), static_cast<int>(measured.y1)) ||
            !isWindowOnTop(static_cast<int>(measured.x2), static_cast<int>(measured.y2))) {
            return;
        }
        const double pixelsPerInch = displayDevice != nullptr ? displayDevice->getPixelsPerInch() : 0.0;
        // Without a display, or with a density of zero, finger distance has no physical scale, so
        // the move is ignored.
        if (pixelsPerInch <= 0.0) {
            return;
        }
        const double zoom = mPinch.zoomFor(measured, pixelsPerInch);
        // An unchanged zoom skips both the map update and the selector.
        if (zoom == MapManager::getZoom()) {
            return;
        }
        zoomAt(zoom, measured.centreX, measured.centreY);
        if (Gui::ZavaWindowManager* manager = getWindowManager()) {
            // Brings the selector in line with the zoom that the pinch has just applied to the
            // map.
            manager->getZoomSelector().setValueFromRange(zoom, false);
        }
        break;
    }
    default:
        break;
    }
}

void GuiManagerLinux::ZoomGestureEnded() {
    ZoomChangeEnded();
}

Gui::Size GuiManagerLinux::getMinimumSize() {
    Gui::ZavaWindowManager* manager = getWindowManager();
    return manager != nullptr ? manager->getMinimumSize() : Gui::Size{};
}

bool GuiManagerLinux::isFullscreen() {
    Gui::ZavaWindowManager* manager = getWindowManager();
    return manager != nullptr && manager->isFullscreen();
}

void GuiManagerLinux::setFullscreen(bool fullscreen) {
    if (Gui::ZavaWindowManager* manager = getWindowManager()) {
        manager->setFullscreen(fullscreen);
    }
}

// Without a window manager the callback is dropped and not kept for later, so it must be set once
// the window tree exists. The two setters below behave the same way.
void GuiManagerLinux::setFullscreenCallback(std::function<void(bool)> callback) {
    if (Gui::ZavaWindowManager* manager = getWindowManager()) {
        manager->setFullscreenCallback(std::move(callback));
    }
}

void GuiManagerLinux::setClientSizeCallback(std::function<void(int, int)> callback) {
    if (Gui::ZavaWindowManager* manager = getWindowManager()) {
        manager->setClientSizeCallback(std::move(callback));
    }
}

void GuiManagerLinux::setAgreementAcceptedCallback(std::function<void()> callback) {
    if (Gui::ZavaWindowManager* manager = getWindowManager()) {
        manager->setAgreementAcceptedCallback(std::move(callback));
    }
}

bool GuiManagerLinux::IsInternetAvailable() {
    return mPlatform.network != nullptr && mPlatform.network->isInternetAvailable();
}

void GuiManagerLinux::ShowManual() {
    std::error_code error;
    // The error_code overload does not throw: a path that cannot be examined counts as not
    // installed.
    const bool installed = std::filesystem::is_regular_file(mShell.manualPath(), error);
    // The log says what is missing; a manual that finds no viewer is told through the open-failure path.
    mShell.showManual();
    if (!installed) {
        showFailure("User manual not found",
                    "The manual is not installed with this copy of Kiv. Reinstall Kiv or ask your administrator.");
    }
}

// The environment is left to the constructor's default, globalEnvironment(); the caller owns the
// result.
std::unique_ptr<GuiManagerBase> createGuiManager() {
    return std::make_unique<GuiManagerLinux>(GuiManagerLinux::systemPlatform());
}
