#pragma once

#include "platform/linux/IInputSink.h"

class GuiManagerBase;

namespace kivplatform {

class IFramePresenter;
class IMainLoopApp;
class MainWindow;

/// The window's input for the GUI controller; the window's own state (full
/// screen, minimised) from the window. A close request runs the closing
/// sequence once, while the window and its context still exist.
class ControllerInputSink final : public IInputSink {
public:
    /// controller: none once the application stopped.
    /// presenter: shows the closing frame.
    ControllerInputSink(MainWindow& window, IMainLoopApp& app, IFramePresenter& presenter, GuiManagerBase* controller)
        : mWindow(window), mApp(app), mPresenter(presenter), mController(controller) {}

    int getScreenHeight() override;
    void onCharacter(int code) override;
    void onKeyCommand(Gui::KeyEvent& event) override;
    void onMouseDown(Gui::PointerEvent& event) override;
    void onMouseUp(Gui::PointerEvent& event) override;
    void onMouseDrag(Gui::PointerEvent& event) override;
    void onMouseMove(Gui::PointerEvent& event) override;
    void onMouseWheel(double notches) override;
    void onMouseCancel() override;
    void zoomBy(double delta) override;
    void onTouchGesture(const TouchGesture& gesture) override;
    void onScreenResized(int width, int height) override;
    bool isFullScreen() override;
    void setFullScreen(bool on) override;
    bool isWindowMinimized() override;
    void onFocusLost() override;
    void onClose() override;

private:
    MainWindow& mWindow;
    IMainLoopApp& mApp;
    IFramePresenter& mPresenter;
    GuiManagerBase* mController;
};

}  // namespace kivplatform
