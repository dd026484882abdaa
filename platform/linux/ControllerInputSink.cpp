#include "platform/linux/ControllerInputSink.h"

#include "Zava/Zava_Main/GuiManagerBase.h"
#include "Zava/Zava_Main/GuiManagerLinux.h"
#include "framework/logger/Logger.h"
#include "platform/linux/ClosingSequence.h"
#include "platform/linux/IMainLoopApp.h"
#include "platform/linux/MainWindow.h"

#include <utility>

namespace kivplatform {

int ControllerInputSink::getScreenHeight() {
    if (mController != nullptr) {
        return mController->getScreenHeight();
    }
    int width = 0;
    int height = 0;
    mWindow.size(width, height);
    return height;
}

void ControllerInputSink::onCharacter(int code) {
    if (mController != nullptr) {
        mController->onCharacter(code);
    }
}

void ControllerInputSink::onKeyCommand(Gui::KeyEvent& event) {
    if (mController != nullptr) {
        mController->onKeyCommand(event);
    }
}

void ControllerInputSink::onMouseDown(Gui::PointerEvent& event) {
    if (mController != nullptr) {
        mController->onMouseDown(event);
    }
}

void ControllerInputSink::onMouseUp(Gui::PointerEvent& event) {
    if (mController != nullptr) {
        mController->onMouseUp(event);
    }
}

void ControllerInputSink::onMouseDrag(Gui::PointerEvent& event) {
    if (mController != nullptr) {
        mController->onMouseDrag(event);
    }
}

void ControllerInputSink::onMouseMove(Gui::PointerEvent& event) {
    if (mController != nullptr) {
        mController->onMouseMove(event);
    }
}

void ControllerInputSink::onMouseWheel(double notches) {
    if (mController != nullptr) {
        mController->onMouseWheel(notches);
    }
}

void ControllerInputSink::onMouseCancel() {
    if (mController != nullptr) {
        mController->onMouseCancel();
        mController->onFocusLost();
    }
}

void ControllerInputSink::zoomBy(double delta) {
    if (mController != nullptr) {
        mController->SetZoom(mController->getZoomLevel() + delta, false, true);
    }
}

void ControllerInputSink::onTouchGesture(const TouchGesture& gesture) {
    if (mController != nullptr) {
        mController->HandleTouchGesture(gesture);
    }
}

void ControllerInputSink::onScreenResized(int width, int height) {
    if (mController == nullptr) {
        return;
    }
    // Without a window manager a full-screen request reports the display's size while the
    // window keeps its own: the layout follows what the window really is.
    int realWidth = 0;
    int realHeight = 0;
    mWindow.size(realWidth, realHeight);
    if (realWidth > 0 && realHeight > 0) {
        width = realWidth;
        height = realHeight;
    }
    mController->onScreenResized(width, height);
}

bool ControllerInputSink::isFullScreen() {
    return mWindow.isFullScreen();
}

void ControllerInputSink::setFullScreen(bool on) {
    // Through the menu bar's button, which calls the window's switch and keeps its icon true to the state.
    if (auto* controller = dynamic_cast<GuiManagerLinux*>(mController)) {
        controller->setFullscreen(on);
        return;
    }
    mWindow.setFullScreenWindow(on);
}

bool ControllerInputSink::isWindowMinimized() {
    return mWindow.isMinimized();
}

void ControllerInputSink::onFocusLost() {
    // A drag the window no longer sees the end of must not stay pressed.
    if (mController != nullptr) {
        mController->onMouseCancel();
    }
}

void ControllerInputSink::onClose() {
    // Once only: the application is stopped and the controller gone after the first.
    if (GuiManagerBase* controller = std::exchange(mController, nullptr)) {
        runClosingSequence(*controller, mApp, mPresenter);
    }
    ZUZ_LOG(zuz::LOG_INFO, zuz::moduleId("CORE"), "Closing main window...");
}

}  // namespace kivplatform
