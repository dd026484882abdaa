#pragma once

#include "platform/linux/IInputSink.h"

namespace kivplatform {

class MainWindow;
class WindowOnlyApp;

/// The input entry points while no controller exists: the window's own keys
/// (full screen, close) work, everything else is dropped.
class WindowInputSink final : public IInputSink {
public:
    WindowInputSink(MainWindow& window, WindowOnlyApp& app) : mWindow(window), mApp(app) {}

    int getScreenHeight() override;
    void onCharacter(int /*code*/) override {}
    void onKeyCommand(Gui::KeyEvent& /*event*/) override {}
    void onMouseDown(Gui::PointerEvent& /*event*/) override {}
    void onMouseUp(Gui::PointerEvent& /*event*/) override {}
    void onMouseDrag(Gui::PointerEvent& /*event*/) override {}
    void onMouseMove(Gui::PointerEvent& /*event*/) override {}
    void onMouseWheel(double /*notches*/) override {}
    void onMouseCancel() override {}
    void zoomBy(double /*delta*/) override {}
    void onTouchGesture(const TouchGesture& /*gesture*/) override {}
    void onScreenResized(int width, int height) override;
    bool isFullScreen() override;
    void setFullScreen(bool on) override;
    bool isWindowMinimized() override;
    void onFocusLost() override {}
    void onClose() override;

private:
    MainWindow& mWindow;
    WindowOnlyApp& mApp;
};

}  // namespace kivplatform
