#pragma once

#include "platform/linux/IFramePresenter.h"

#include <SDL.h>

#include <functional>
#include <string>
#include <utility>

namespace kivplatform {

/// How the window starts, from the "Display" settings.
struct StartWindowSettings {
    bool startInFullScreen = true;
    /// The agreement of this client version was accepted: otherwise the
    /// program starts framed so that the agreement is shown in a window.
    bool agreementAccepted = false;
    /// Both at least 1: the framed window's start size instead of maximised.
    int width = 0;
    int height = 0;
};

/// The program's one window with its OpenGL context (compatibility profile,
/// double buffered, RGBA 8, depth 24, stencil 8), from creation until the
/// object goes. Shows the splash until the first frame is presented.
class MainWindow final : public IFramePresenter {
public:
    static constexpr const char* TITLE = "Aurivel";
    static constexpr const char* ICON_PATH = "Data/GUI/Ziv/kiv.png";
    static constexpr const char* SPLASH_PATH = "Data/Images/Splashscreens/kiv.png";

    /// SDL's video subsystem must be up. Creates, maximises and shows the
    /// window, makes its context current with no swap interval and routes the
    /// drawing layer's GL lookups to it; throws LoggedException when the
    /// window cannot be created.
    MainWindow();
    ~MainWindow() override;
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    SDL_Window* window() const { return mWindow; }
    void size(int& width, int& height) const;

    bool hasGlContext() const override { return mContext != nullptr; }
    void presentFrame() override;
    void firstFrameDrawn() override { mFirstFrameDrawn = true; }
    bool isFirstFrameDrawn() const { return mFirstFrameDrawn; }

    /// Paints the splash until the first frame; nothing when it is missing.
    void paintSplash();
    /// The splash into the back buffer; false when there is none to draw.
    bool drawSplash();

    void setFullScreenWindow(bool on);
    /// Leaves full screen and sizes the client area; returns the size the
    /// window has afterwards (the desktop's window manager may refuse some).
    std::pair<int, int> setClientSize(int width, int height);
    bool isFullScreen() const;
    bool isMinimized() const;
    /// Full screen first, then the frame unless the settings keep full screen, each through the
    /// switch; the program's switch is the controller's, so the menu bar's button learns the state.
    void applyStartupWindowState(const StartWindowSettings& settings, const std::function<void(bool)>& setFullScreen);
    /// The window manager's smallest layout, after each layout.
    void setMinimumSize(int width, int height);

    /// The system's touch keyboard closes itself on Linux; kept for the log.
    static void closeTouchKeyboard();

private:
    void setIcon();
    /// Full screen where no window manager grants it: the window itself is laid over the whole display.
    void coverDisplay();
    /// Back to where and how large the window was before coverDisplay.
    void uncoverDisplay();

    SDL_Window* mWindow = nullptr;
    SDL_GLContext mContext = nullptr;
    bool mFirstFrameDrawn = false;
    bool mMaximizedBeforeFullScreen = true;
    bool mCoveringDisplay = false;
    SDL_Rect mFramedBounds{};
};

}  // namespace kivplatform
