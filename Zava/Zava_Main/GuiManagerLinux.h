#pragma once

#include "Zava/Graphics/GUI/Components/Geometry.h"
#include "Zava/Zava_Main/GuiManagerBase.h"
#include "Zava/Zava_Main/PinchZoom.h"
#include "Zava/Zava_Main/ShellHandOff.h"

#include <functional>
#include <memory>
#include <string>

namespace net {
class INetworkState;
}
namespace shell {
class IProcessLauncher;
}

/// The controller on Linux: the desktop hand-offs (links, documents, the
/// manual, issue reports) go through the process launcher, the network state
/// answers whether the internet is reachable, and a two-finger pinch zooms the map.
class GuiManagerLinux final : public GuiManagerBase {
public:
    /// What the controller takes from the system; tests hand in fakes.
    struct Platform {
        std::unique_ptr<shell::IProcessLauncher> launcher;
        std::unique_ptr<net::INetworkState> network;
        std::unique_ptr<DisplayDevice> display;
        ShellHandOff::Folders folders;
    };

    /// The running program's launcher, network state, display and folders.
    static Platform systemPlatform();

    explicit GuiManagerLinux(Platform platform, Environment environment = globalEnvironment());
    ~GuiManagerLinux() override;

    /// The window owns the clipboard; it lends it to the controller.
    void setClipboardManager(IClipboardManager* clipboard) { clipboardManager = clipboard; }

    /// The window's smallest size: the window manager's; none before the window tree exists.
    Gui::Size getMinimumSize();
    bool isFullscreen();
    void setFullscreen(bool fullscreen);
    /// The menu bar's full-screen button shows only while a callback is set.
    void setFullscreenCallback(std::function<void(bool)> callback);
    /// How the window manager sizes the main window's client area (the debug window's tablet simulation).
    void setClientSizeCallback(std::function<void(int, int)> callback);
    void setAgreementAcceptedCallback(std::function<void()> callback);

    void SystemMessage(const std::string& title, const std::string& text) override;
    bool OpenURL(const std::string& url) override;
    void OpenDPF(const std::string& path) override;
    void SendIssueReport(const std::string& address, const std::string& subject, const std::string& body,
                         const std::string& archivePath) override;
    void HandleTouchGesture(const TouchGesture& gesture) override;
    /// No usage event for a gesture's end on the desktop.
    void ZoomGestureEnded() override;
    bool IsInternetAvailable() override;
    void ShowManual() override;

private:
    /// On the GUI thread: tells the user that a link or document found no program to open it.
    void openFailed(const std::string& target);

    Platform mPlatform;
    ShellHandOff mShell;
    PinchZoom mPinch;
};
